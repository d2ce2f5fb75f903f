/*
 * Dialog that moves accounts between an available list and a selected list. The rows live in
 * m_lignes, one per account with its selection flag. Every button and double-click only changes
 * those flags through deplace, and remplit then rebuilds both widgets from them. On OK, valide
 * turns the flags into decimal code texts and sets the all-accounts flag.
 */
#include "reports/SelectionComptes.h"

#include "accounts/LibComptes.h"
#include "base/Formulaire.h"
#include "base/TexteVideGrille.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QListWidget* liste(const char* nom, const QString& vide) {
    auto* l = new QListWidget;
    l->setObjectName(QLatin1String(nom));
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setMinimumSize(220, 260);
    InstalleTexteVide(l, vide);
    return l;
}

// Codes of the highlighted items, read from the code that remplit stores under Qt::UserRole.
QList<int> codesChoisis(const QListWidget* liste) {
    QList<int> codes;
    for (const QListWidgetItem* item : liste->selectedItems())
        codes << item->data(Qt::UserRole).toInt();
    return codes;
}

// Codes of every item in the list, highlighted or not, for the "Tous >" and "< Aucun" buttons.
QList<int> codesTous(const QListWidget* liste) {
    QList<int> codes;
    for (int i = 0; i < liste->count(); ++i)
        codes << liste->item(i)->data(Qt::UserRole).toInt();
    return codes;
}

} // namespace

TfSelectionComptes::TfSelectionComptes(TdmComptes& comptes, const QStringList& codes, QWidget* parent)
    : TfAncModale(parent), m_disponibles(liste("lbDisponibles", QStringLiteral("Aucun compte disponible"))),
      m_selectionnes(liste("lbSelectionnes", QStringLiteral("Aucune sélection effectuée"))), m_codes(codes) {
    setObjectName(QStringLiteral("fSelectionComptes"));
    setWindowTitle(QStringLiteral("Sélection des comptes"));
    // The starting selection is matched on the decimal text of each code, so an entry of `codes`
    // that matches no account is dropped.
    for (const Compte& c : comptes.ListeComptes())
        m_lignes << Ligne{c.codeCompte, c.libelleCompte, codes.contains(QString::number(c.codeCompte))};
    const auto choisies =
        std::count_if(m_lignes.cbegin(), m_lignes.cend(), [](const Ligne& l) { return l.selection; });
    // None chosen and all chosen both mean every account: with 5 accounts, 0 or 5 preselected
    // gives true, 3 gives false.
    m_tous = choisies == 0 || choisies == m_lignes.size();

    auto* principal = new QVBoxLayout(this);
    QLabel* note1 = Libelle(QStringLiteral("Sélectionnez dans la liste de gauche les comptes à prendre en "
                                           "considération dans l'état ou le graphique."));
    note1->setWordWrap(true);
    principal->addWidget(note1);
    auto* grille = new QGridLayout;
    grille->addWidget(LibelleChamp(QStringLiteral("Comptes disponibles:"), m_disponibles), 0, 0);
    grille->addWidget(LibelleChamp(QStringLiteral("Comptes sélectionnés:"), m_selectionnes), 0, 2);
    grille->addWidget(m_disponibles, 1, 0);
    grille->addWidget(m_selectionnes, 1, 2);
    auto* boutons = new QVBoxLayout;
    boutons->addStretch(1);
    const auto bouton = [this, boutons](const QString& texte, const char* nom,
                                        void (TfSelectionComptes::*faire)()) {
        auto* b = new QPushButton(texte);
        b->setObjectName(QLatin1String(nom));
        // Not auto-default, so a focused arrow button does not take the Enter key from the
        // dialog's default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, faire);
        boutons->addWidget(b);
    };
    bouton(QStringLiteral(">"), "bAjouter", &TfSelectionComptes::ajouteSelection);
    bouton(QStringLiteral("<"), "bRetirer", &TfSelectionComptes::retireSelection);
    bouton(QStringLiteral("Tous >"), "bAjouterTous", &TfSelectionComptes::ajouteTous);
    bouton(QStringLiteral("< Aucun"), "bRetirerTous", &TfSelectionComptes::retireTous);
    boutons->addStretch(1);
    grille->addLayout(boutons, 1, 1);
    principal->addLayout(grille);
    QLabel* note2 =
        Libelle(QStringLiteral("L'absence de sélection revient à prendre en compte l'ensemble des comptes."));
    note2->setWordWrap(true);
    principal->addWidget(note2);
    principal->addWidget(creeBoutonsOKAnnuler([this] { valide(); }));

    // A double-click moves just that row to the other side.
    connect(m_disponibles, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { deplace({item->data(Qt::UserRole).toInt()}, true); });
    connect(m_selectionnes, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { deplace({item->data(Qt::UserRole).toInt()}, false); });
    remplit();
}

void TfSelectionComptes::ajouteSelection() {
    deplace(codesChoisis(m_disponibles), true);
}

void TfSelectionComptes::retireSelection() {
    deplace(codesChoisis(m_selectionnes), false);
}

void TfSelectionComptes::ajouteTous() {
    deplace(codesTous(m_disponibles), true);
}

void TfSelectionComptes::retireTous() {
    deplace(codesTous(m_selectionnes), false);
}

// Codes missing from m_lignes are ignored and repeated codes do no harm; rows already on the
// target side stay there.
void TfSelectionComptes::deplace(const QList<int>& codes, bool selection) {
    for (Ligne& l : m_lignes)
        if (codes.contains(l.code))
            l.selection = selection;
    remplit();
}

void TfSelectionComptes::remplit() {
    // Both lists are rebuilt from m_lignes, so each keeps the rows' order and any highlight in
    // them is lost.
    m_disponibles->clear();
    m_selectionnes->clear();
    for (const Ligne& l : std::as_const(m_lignes)) {
        auto* item = new QListWidgetItem(l.libelle);
        item->setData(Qt::UserRole, l.code);
        (l.selection ? m_selectionnes : m_disponibles)->addItem(item);
    }
}

void TfSelectionComptes::valide() {
    m_codes.clear();
    for (const Ligne& l : std::as_const(m_lignes))
        if (l.selection)
            m_codes << QString::number(l.code);
    // Either list empty means every account: moving all to the right gives all codes and true,
    // moving none gives no codes and true.
    m_tous = m_disponibles->count() == 0 || m_selectionnes->count() == 0;
    accept();
}
