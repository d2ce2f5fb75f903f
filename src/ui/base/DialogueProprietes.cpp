/*
 * Base of the tabbed property dialogs. The single tab widget is created lazily and filled by
 * ajouteOnglet and ajouteOngletNotes. creeBoutons adds an Aide button only when pageAide names a
 * topic. montreRefus shows the message box, then brings forward the tab that holds the refused
 * field and focuses that field.
 */
#include "base/DialogueProprietes.h"

#include "base/Aide.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfDialogueProprietes::TfDialogueProprietes(QWidget* parent) : TfAncModale(parent) {}

QTabWidget* TfDialogueProprietes::creeOnglets(const char* nom) {
    // Only the first call creates the widget; a name given by a later call is ignored.
    if (!m_onglets) {
        m_onglets = new QTabWidget(this);
        m_onglets->setObjectName(QLatin1String(nom));
    }
    return m_onglets;
}

void TfDialogueProprietes::ajouteOnglet(QWidget* page, const QString& titre) {
    // creeOnglets must have run first, since m_onglets starts as null.
    m_onglets->addTab(page, titre);
}

QPlainTextEdit* TfDialogueProprietes::ajouteOngletNotes(const char* nom, const QString& legende) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsNotes"));
    auto* notes = new QPlainTextEdit(page);
    notes->setObjectName(QLatin1String(nom));
    // Notes are rarely tabbed text, and keyboard users expect Tab to move on.
    notes->setTabChangesFocus(true);
    auto* colonne = new QVBoxLayout(page);
    // Without a caption, the editor fills the page alone.
    if (!legende.isEmpty())
        colonne->addWidget(LibelleChamp(legende, notes));
    colonne->addWidget(notes, 1);
    ajouteOnglet(page, QStringLiteral("Notes"));
    return notes;
}

QDialogButtonBox* TfDialogueProprietes::creeBoutons(const std::function<void()>& valide) {
    QDialogButtonBox* boutons = creeBoutonsOKAnnuler(valide);
    // With no help topic, only OK and Annuler are added.
    if (pageAide().isEmpty())
        return boutons;
    QPushButton* aide = boutons->addButton(QStringLiteral("Aide"), QDialogButtonBox::HelpRole);
    aide->setObjectName(QStringLiteral("bAide"));
    // pageAide is read again at each click, through the virtual call.
    connect(aide, &QPushButton::clicked, this, [this] { AfficheAidePage(pageAide()); });
    return boutons;
}

void TfDialogueProprietes::montreRefus(const ContenuMessage& refus, QWidget* champ, GraviteRefus gravite) {
    if (gravite == GraviteRefus::Erreur)
        MessageErreur(refus);
    else
        MessageAvertissement(refus);
    // The box shows first; then the tab whose page contains champ is selected, and if no page
    // contains it the current tab stays.
    if (m_onglets)
        for (int i = 0; i < m_onglets->count(); ++i)
            if (m_onglets->widget(i)->isAncestorOf(champ))
                m_onglets->setCurrentIndex(i);
    champ->setFocus(Qt::OtherFocusReason);
}
