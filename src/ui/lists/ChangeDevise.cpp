/*
 * Runs the rate-history dialog for one currency. The grid model is filled from HistoriqueTaux, and
 * choosing a row copies its date and rate pair into the edit fields. "Actualiser" stores the
 * fields through EnregistreTaux, and "Supprimer" deletes the current row's date; both run as
 * commands and then reload the history. The two rate fields are linked so that typing one clears
 * the other until it is refilled as the inverse.
 */
#include "lists/ChangeDevise.h"

#include "app/Horloge.h"
#include "base/Commande.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "lists/ChampsSaisie.h"
#include "lists/LibDevises.h"
#include "lists/ModelesListes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

TfChangeDevise::TfChangeDevise(TdmDossier& dossier, const QString& codeDevise, const QDate& reference,
                               QWidget* parent)
    : TfAncModale(parent), m_dossier(dossier), m_code(codeDevise) {
    setObjectName(QStringLiteral("fChangeDevise"));
    setWindowTitle(QStringLiteral("Taux de change de la devise"));
    TdmDevises& devises = m_dossier.dmDevises();
    // An unknown code is shown with the code as both its label and its symbol.
    const Devise devise = devises.RechercheDevise(m_code).value_or(Devise{m_code, m_code});
    const auto [titreDeviseEnPivot, titrePivotEnDevise] = devises.LibellesTaux(m_code);

    auto* lDevise =
        new QLabel(QStringLiteral("%1 (%2)").arg(devise.libelleDevise, devise.symboleDevise), this);
    lDevise->setObjectName(QStringLiteral("lDevise"));
    QFont gras = lDevise->font();
    gras.setBold(true);
    lDevise->setFont(gras);
    auto* ligneDevise = new QHBoxLayout;
    ligneDevise->addWidget(new QLabel(QStringLiteral("Devise:"), this));
    ligneDevise->addWidget(lDevise, 1);

    m_modele = new TModeleTaux(this);
    m_grille = new QTableView(this);
    m_grille->setObjectName(QStringLiteral("cxgTaux"));
    m_grille->setModel(m_modele);
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grille->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CompacteGrille(m_grille);
    m_grille->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grille->setMinimumSize(380, 200);
    connect(m_grille->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfChangeDevise::ligneChoisie);

    auto* gbActualiser = new QGroupBox(QStringLiteral("Actualiser"), this);
    gbActualiser->setObjectName(QStringLiteral("gbActualiser"));
    m_eDate = new TChampDate(gbActualiser);
    m_eDate->setObjectName(QStringLiteral("eDate"));
    m_cxceDeviseEnPivot = new TChampNombre(DECIMALES_DEVISE_EN_PIVOT, gbActualiser);
    m_cxceDeviseEnPivot->setObjectName(QStringLiteral("cxceDeviseEnPivot"));
    m_cxcePivotEnDevise = new TChampNombre(DECIMALES_PIVOT_EN_DEVISE, gbActualiser);
    m_cxcePivotEnDevise->setObjectName(QStringLiteral("cxcePivotEnDevise"));
    auto* lDate = new QLabel(QStringLiteral("&Date:"), gbActualiser);
    lDate->setBuddy(m_eDate);
    auto* form = new QFormLayout;
    form->addRow(lDate, m_eDate);
    form->addRow(titreDeviseEnPivot, m_cxceDeviseEnPivot);
    form->addRow(titrePivotEnDevise, m_cxcePivotEnDevise);
    m_bActualiser = new QPushButton(QStringLiteral("Actualiser"), gbActualiser);
    m_bActualiser->setObjectName(QStringLiteral("bActualiser"));
    // "Actualiser" is the default button so that Enter saves the pair, and "Fermer" does not take
    // over Enter.
    m_bActualiser->setDefault(true);
    m_bSupprimer = new QPushButton(QStringLiteral("Supprimer"), gbActualiser);
    m_bSupprimer->setObjectName(QStringLiteral("bSupprimer"));
    auto* colonneBoutons = new QVBoxLayout;
    colonneBoutons->addWidget(m_bActualiser);
    colonneBoutons->addWidget(m_bSupprimer);
    colonneBoutons->addStretch(1);
    auto* ligneActualiser = new QHBoxLayout(gbActualiser);
    ligneActualiser->addLayout(form, 1);
    ligneActualiser->addLayout(colonneBoutons);

    auto* bFermer = new QPushButton(QStringLiteral("Fermer"), this);
    bFermer->setObjectName(QStringLiteral("bFermer"));
    bFermer->setAutoDefault(false);
    auto* ligneFermer = new QHBoxLayout;
    ligneFermer->addStretch(1);
    ligneFermer->addWidget(bFermer);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ligneDevise);
    layout->addWidget(m_grille, 1);
    layout->addWidget(gbActualiser);
    layout->addLayout(ligneFermer);

    // Typing one rate makes the other the inverse to be: it is emptied, and filled back when
    // it is entered or the pair is saved.
    const auto lie = [](TChampNombre* champ, TChampNombre* autre) {
        // Typing in one rate clears the other; the cleared field holds 0 and shows as empty.
        connect(champ, &TChampNombre::saisi, autre, [autre] { autre->setValeur(0.0); });
        // On entering a field that holds 0 while the other does not, the field is filled with
        // CompleteTauxInverse of the other's value; a field the user has filled in is left alone.
        connect(champ, &TChampNombre::entre, champ, [champ, autre] {
            if (champ->valeur() == 0.0 && autre->valeur() != 0.0)
                champ->setValeur(CompleteTauxInverse(0.0, autre->valeur()));
        });
    };
    lie(m_cxceDeviseEnPivot, m_cxcePivotEnDevise);
    lie(m_cxcePivotEnDevise, m_cxceDeviseEnPivot);
    // Leaving the date box without a valid date puts today's date in it.
    connect(m_eDate, &TChampDate::quitte, this, [this] {
        if (!m_eDate->date().isValid())
            m_eDate->setDate(m_dossier.horloge().aujourdhui());
    });
    connect(m_bActualiser, &QPushButton::clicked, this, [this] {
        ExecuteCommande({QStringLiteral("Actualiser le taux"), [this] {
                             actualise();
                             // Names the lists as changed so that other views can refresh them.
                             return Donnees(Donnee::Listes);
                         }});
    });
    connect(m_bSupprimer, &QPushButton::clicked, this, [this] {
        ExecuteCommande({QStringLiteral("Supprimer le taux"), [this] {
                             supprime();
                             return Donnees(Donnee::Listes);
                         }});
    });
    connect(bFermer, &QPushButton::clicked, this, &QDialog::accept);

    // Fills the history without choosing a row, then selects the row LigneTauxReference gives for
    // the reference date, which also loads that row into the fields.
    remplitHistorique(-1);
    m_grille->setCurrentIndex(m_modele->index(LigneTauxReference(m_modele->historique(), reference), 0));
    m_grille->setFocus();
}

// A ligne of -1 leaves the selection to the caller. A larger value is clamped to the last row:
// deleting row 4 of 5 reloads 4 rows and selects row 3.
void TfChangeDevise::remplitHistorique(int ligne) {
    TdmDevises& devises = m_dossier.dmDevises();
    const auto [titreDeviseEnPivot, titrePivotEnDevise] = devises.LibellesTaux(m_code);
    m_modele->remplit(devises.HistoriqueTaux(m_code), titreDeviseEnPivot, titrePivotEnDevise);
    if (ligne >= 0 && m_modele->rowCount() > 0)
        m_grille->setCurrentIndex(m_modele->index(std::min(ligne, m_modele->rowCount() - 1), 0));
}

void TfChangeDevise::ligneChoisie(const QModelIndex& index) {
    // Ignores indices outside the loaded history, such as an invalid index while the model is
    // being refilled.
    if (!index.isValid() || index.row() >= m_modele->historique().size())
        return;
    const TauxDevise& taux = m_modele->historique().at(index.row());
    m_eDate->setDate(taux.date);
    m_cxceDeviseEnPivot->setValeur(taux.deviseEnPivot);
    m_cxcePivotEnDevise->setValeur(taux.pivotEnDevise);
}

void TfChangeDevise::actualise() {
    // The entry is read back after EnregistreTaux, so whatever completion EnregistreTaux puts in
    // it is shown.
    SaisieTaux saisie{m_eDate->date(), m_cxceDeviseEnPivot->valeur(), m_cxcePivotEnDevise->valeur()};
    const Verdict<ChampTaux> verdict = m_dossier.dmDevises().EnregistreTaux(m_code, saisie);
    // The completed entry is what was stored, or what the user corrects.
    m_eDate->setDate(saisie.date);
    // A rate field is reset only when its value changed, because setValeur also clears the field's
    // typed state.
    if (saisie.deviseEnPivot != m_cxceDeviseEnPivot->valeur())
        m_cxceDeviseEnPivot->setValeur(saisie.deviseEnPivot);
    if (saisie.pivotEnDevise != m_cxcePivotEnDevise->valeur())
        m_cxcePivotEnDevise->setValeur(saisie.pivotEnDevise);
    if (!verdict.accepte()) {
        MessageErreur(*verdict.refus);
        (verdict.champ == ChampTaux::PivotEnDevise ? m_cxcePivotEnDevise : m_cxceDeviseEnPivot)->setFocus();
        return;
    }
    remplitHistorique(-1);
    const QList<TauxDevise>& historique = m_modele->historique();
    // Selects the row with the saved date; the loop does not stop at a match, so the last matching
    // row wins.
    for (int i = 0; i < historique.size(); ++i)
        if (historique.at(i).date == saisie.date)
            m_grille->setCurrentIndex(m_modele->index(i, 0));
}

void TfChangeDevise::supprime() {
    const QModelIndex courant = m_grille->currentIndex();
    if (!courant.isValid())
        return;
    TdmDevises& devises = m_dossier.dmDevises();
    // The deletion check runs before the question, so a refused deletion never asks for
    // confirmation.
    const Verdict<ChampTaux> controle = devises.ControleSuppressionTaux(m_code);
    if (!controle.accepte()) {
        MessageErreur(*controle.refus);
        return;
    }
    if (QuestionOuiNon(TdmDevises::QuestionSuppressionTaux()) != QDialogButtonBox::Yes)
        return;
    // The current row's date identifies the rate to delete, and the selection stays at the same
    // row position after the reload.
    devises.SupprimeTaux(m_code, m_modele->historique().at(courant.row()).date);
    remplitHistorique(courant.row());
}
