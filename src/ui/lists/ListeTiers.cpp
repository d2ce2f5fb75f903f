/*
 * Builds the payee dialog on TfListeSaisie: a list of labels from TdmTiers beside tabs holding the
 * description and address fields and the notes. chargeLigne copies a Tiers record into the fields
 * and enregistre builds one back from them, field for field. A new column therefore needs a champ
 * call, a line in each of those two methods and a form row. Every line edit comes from champ,
 * which connects textEdited to commenceModification; the notes field is connected by creeNotes.
 * Enabling or disabling the tab widget as a whole makes every field follow champsActifs together.
 */
#include "lists/ListeTiers.h"

#include "lists/LibTiers.h"
#include "lists/ModelesListes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

TfListeTiers::TfListeTiers(TdmTiers& tiers, QWidget* parent)
    : TfListeSaisie(QStringLiteral("TiersListe"), &TdmTiers::QuestionEnregistrement, parent), m_tiers(tiers) {
    setObjectName(QStringLiteral("fListeTiers"));
    setWindowTitle(QStringLiteral("Liste des tiers"));

    m_modele = new TModeleLibelles(this);
    m_liste = new QListView(this);
    m_liste->setObjectName(QStringLiteral("lbTiers"));
    m_liste->setModel(m_modele);
    m_liste->setMinimumWidth(200);

    // Both pages come back empty; the description page is laid out below and the notes page by
    // creeNotes.
    const OngletsFiche onglets = creeOnglets("pcTiers");
    m_onglets = onglets.onglets;
    QWidget* description = onglets.description;

    // Lengths of the Tiers columns.
    m_eLibelle = champ("eLibelleTiers", kLongueurLibelleTiers);
    m_eAdresse1 = champ("eAdresse1", 50);
    m_eAdresse2 = champ("eAdresse2", 50);
    m_eAdresse3 = champ("eAdresse3", 50);
    m_eCodePostal = champ("eCodePostal", 10);
    m_eVille = champ("eVille", 50);
    m_eTelephone = champ("eTelephone", 30);
    m_ePortable = champ("ePortable", 30);
    m_eMail = champ("eMail", 128);
    m_eURL = champ("eURL", 128);
    // A postal code is short, so its field is kept narrow instead of stretching to the form's
    // width.
    m_eCodePostal->setMaximumWidth(90);
    // The town is written in capitals as it is typed.
    connect(m_eVille, &QLineEdit::textEdited, this, [this](const QString& texte) {
        const int curseur = m_eVille->cursorPosition();
        m_eVille->setText(texte.toUpper());
        m_eVille->setCursorPosition(curseur);
    });

    // Labels are created with the dialog as parent; adding them to a form layout later moves them
    // into that layout's group box.
    const auto libelle = [this](const QString& texte, QWidget* buddy) {
        auto* l = new QLabel(texte, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* gbDescription = new QGroupBox(QStringLiteral("Description"), description);
    gbDescription->setObjectName(QStringLiteral("gbDescription"));
    auto* formDescription = new QFormLayout(gbDescription);
    formDescription->addRow(libelle(QStringLiteral("Libellé:"), m_eLibelle), m_eLibelle);

    auto* gbAdresse = new QGroupBox(QStringLiteral("Adresse"), description);
    gbAdresse->setObjectName(QStringLiteral("gbAdresse"));
    auto* formAdresse = new QFormLayout(gbAdresse);
    formAdresse->addRow(libelle(QStringLiteral("Adresse:"), m_eAdresse1), m_eAdresse1);
    formAdresse->addRow(QString(), m_eAdresse2);
    formAdresse->addRow(QString(), m_eAdresse3);
    formAdresse->addRow(libelle(QStringLiteral("Code postal:"), m_eCodePostal), m_eCodePostal);
    formAdresse->addRow(libelle(QStringLiteral("Ville:"), m_eVille), m_eVille);
    formAdresse->addRow(libelle(QStringLiteral("Téléphone:"), m_eTelephone), m_eTelephone);
    formAdresse->addRow(libelle(QStringLiteral("Portable:"), m_ePortable), m_ePortable);
    formAdresse->addRow(libelle(QStringLiteral("Adresse Mail:"), m_eMail), m_eMail);
    formAdresse->addRow(libelle(QStringLiteral("Site internet:"), m_eURL), m_eURL);

    // The labels of both groups share one width, so their fields line up.
    int largeur = 0;
    // findChildren searches recursively, so it reaches the labels inside both group boxes. If
    // "Site internet:" is the widest, every label takes its width.
    for (const QLabel* l : description->findChildren<QLabel*>())
        largeur = std::max(largeur, l->sizeHint().width());
    for (QLabel* l : description->findChildren<QLabel*>())
        l->setMinimumWidth(largeur);

    auto* colonne = new QVBoxLayout(description);
    colonne->addWidget(gbDescription);
    colonne->addWidget(gbAdresse);
    colonne->addStretch(1);

    // creeNotes connects the notes field to commenceModification, like the line edits made by
    // champ.
    m_eCommentaire = creeNotes(onglets.notes);

    auto* haut = new QHBoxLayout;
    haut->addWidget(m_liste);
    haut->addWidget(m_onglets, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(haut, 1);
    layout->addWidget(creeBoutons(QStringLiteral("Ajouter"), QStringLiteral("Supprimer")));

    // With true, entering the list from the keyboard also checks for unsaved changes.
    installeListe(m_liste, true);
    rechargeListe(QVariant());
    m_liste->setFocus();
}

QLineEdit* TfListeTiers::champ(const char* nom, int longueur) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(nom));
    e->setMaxLength(longueur);
    e->setMinimumWidth(260);
    connect(e, &QLineEdit::textEdited, this, &TfListeTiers::commenceModification);
    return e;
}

void TfListeTiers::remplitListe() {
    m_modele->remplit(m_tiers.ListeTiers());
}

void TfListeTiers::chargeLigne(const QVariant& cle) {
    // An invalid key and a code the module cannot find both give a blank Tiers, so every field is
    // cleared.
    const Tiers t = cle.isValid() ? m_tiers.DonneTiers(cle.toInt()).value_or(Tiers{}) : Tiers{};
    m_eLibelle->setText(t.libelle);
    m_eAdresse1->setText(t.adresse1);
    m_eAdresse2->setText(t.adresse2);
    m_eAdresse3->setText(t.adresse3);
    m_eCodePostal->setText(t.codePostal);
    m_eVille->setText(t.ville);
    m_eTelephone->setText(t.telephone);
    m_ePortable->setText(t.portable);
    m_eMail->setText(t.mail);
    m_eURL->setText(t.url);
    m_eCommentaire->setPlainText(t.commentaire);
    // The whole tab widget, notes included, is enabled only when a row is shown or one is being
    // created.
    m_onglets->setEnabled(champsActifs(cle));
}

QVariant TfListeTiers::enregistre() {
    Tiers t;
    // −1 during a creation, the shown row's code otherwise.
    t.code = codeEnSaisie();
    t.libelle = m_eLibelle->text();
    t.adresse1 = m_eAdresse1->text();
    t.adresse2 = m_eAdresse2->text();
    t.adresse3 = m_eAdresse3->text();
    t.codePostal = m_eCodePostal->text();
    t.ville = m_eVille->text();
    t.telephone = m_eTelephone->text();
    t.portable = m_ePortable->text();
    t.mail = m_eMail->text();
    t.url = m_eURL->text();
    t.commentaire = m_eCommentaire->toPlainText();
    // A refused save returns an invalid key after its message is shown and focus is back in the
    // fields.
    return cleEnregistree(m_tiers.EnregistreTiers(t));
}

bool TfListeTiers::supprimeLigne(const QVariant& cle) {
    return supprimeSiConfirme(TdmTiers::QuestionSuppression(),
                              [&] { return m_tiers.SupprimeTiers(cle.toInt()); });
}

void TfListeTiers::reprendSaisie() {
    // The description tab is brought forward first, because the label field lies on it and could
    // not take focus otherwise.
    m_onglets->setCurrentIndex(0);
    m_eLibelle->setFocus();
}
