/*
 * Holds the pieces shared by the scheduling dialogs: error and Yes/No boxes, the save sequence
 * that follows the checks, the choice of help page, and the "Planification" group box. That box
 * edits the label, frequency, remaining count, last date and next date. A dialog fills the group
 * with montre and reads it back with lit through a ValeursPlanification. It calls
 * verrouilleCalendrier for loan schedules, videPourSuivante after a save that continues, and
 * focalise to point at a field named by a check.
 */
#include "schedule/ChampsPlanification.h"

#include "app/Horloge.h"
#include "base/Commande.h"
#include "base/EditeurDate.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "saisie/ChampsOperation.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kLongueurLibelle = 50;

} // namespace

void AnnonceDepartDisparu(const QString& titre, ModeSaisieEcheance mode) {
    // The message follows the mode: Planification means the source operation is gone,
    // RemboursementEmprunt means the loan is gone, and any other mode means the stored schedule is
    // gone.
    MessageErreur(titre,
                  mode == ModeSaisieEcheance::Planification
                      ? QStringLiteral("Cette opération n'existe plus")
                      : (mode == ModeSaisieEcheance::RemboursementEmprunt
                             ? QStringLiteral("Cet emprunt n'existe plus")
                             : QStringLiteral("Cette opération planifiée n'existe plus")),
                  QStringLiteral("Elle a été supprimée entre temps. Actualisez la liste puis recommencez."));
}

bool ConfirmeEcheance(const ContenuMessage& question) {
    return QuestionOuiNon(question) == QDialogButtonBox::Yes;
}

std::optional<int>
EnregistreApresControle(const ControleEcheance& controle, const std::function<ResultatEcheance()>& enregistre,
                        const std::function<void(ChampEcheance champ, int ligne)>& focalise) {
    // A refused check never reaches the save: the optional warning is shown, the faulty field and
    // row get the focus, and no code is returned.
    if (!controle.accepte) {
        if (controle.avertissement)
            MessageAvertissement(*controle.avertissement);
        focalise(controle.champ, controle.ligne);
        return std::nullopt;
    }
    ResultatEcheance resultat;
    // The lambda captures resultat by reference, so the save's outcome is read after
    // ExecuteCommande returns; if the command itself fails, nothing is reported here beyond
    // returning no code.
    if (!ExecuteCommande({QStringLiteral("Enregistrer l'échéance"), [&] {
                              resultat = enregistre();
                              return Donnees();
                          }}))
        return std::nullopt;
    // A refusal at save time is shown and focuses the named field, with -1 as the row.
    if (!resultat) {
        MessageErreur(*resultat.refus);
        focalise(resultat.champ, -1);
        return std::nullopt;
    }
    return resultat.valeur;
}

TGroupePlanification::TGroupePlanification(TdmDossier& dossier, QWidget* parent)
    : QGroupBox(QStringLiteral("Planification"), parent), m_dossier(dossier) {
    setObjectName(QStringLiteral("gbPlanification"));
    m_eLibelleEcheance = new QLineEdit(this);
    m_eLibelleEcheance->setObjectName(QStringLiteral("eLibelleEcheance"));
    m_eLibelleEcheance->setMaxLength(kLongueurLibelle);
    m_cbPeriodiciteEcheance = new QComboBox(this);
    m_cbPeriodiciteEcheance->setObjectName(QStringLiteral("cbPeriodiciteEcheance"));
    m_cbPeriodiciteEcheance->addItems(LibellesPeriodicites());
    // Nothing is chosen until montre or the user sets it. The index change is connected later in
    // this constructor, so this call does not run periodiciteChoisie.
    m_cbPeriodiciteEcheance->setCurrentIndex(-1);
    m_cxseEcheancesRestantes = new QLineEdit(this);
    m_cxseEcheancesRestantes->setObjectName(QStringLiteral("cxseEcheancesRestantes"));
    // The validator only bounds typing to -9999..9999; the exit handler below empties what is not
    // positive, so "0" or "-3" become empty while "12" stays.
    m_cxseEcheancesRestantes->setValidator(new QIntValidator(-9999, 9999, m_cxseEcheancesRestantes));
    m_cxseEcheancesRestantes->setMaximumWidth(80);
    m_cxdeDateDerniereEcheance = CreeChamp<TChampDate>("cxdeDateDerniereEcheance", this);
    m_cxdeDateOperation = CreeChamp<TChampDate>("cxdeDateOperation", this);

    auto* grille = new QGridLayout(this);
    AjouteChamp(grille, 0, 0, QStringLiteral("Libellé:"), m_eLibelleEcheance, u'L', 3);
    m_lPeriodicite = AjouteChamp(grille, 1, 0, QStringLiteral("Périodicité:"), m_cbPeriodiciteEcheance, u'P');
    m_lRestantes =
        AjouteChamp(grille, 1, 2, QStringLiteral("Echéances restantes:"), m_cxseEcheancesRestantes, u'r');
    m_lProchaine =
        AjouteChamp(grille, 2, 0, QStringLiteral("Prochaine échéance:"), m_cxdeDateOperation, u'o');
    m_lDerniere =
        AjouteChamp(grille, 2, 2, QStringLiteral("Dernière échéance:"), m_cxdeDateDerniereEcheance, u'i');
    grille->setColumnStretch(1, 1);

    // The tab goes to the last date before the next date, though the next date is laid out first
    // on its row.
    setTabOrder(m_eLibelleEcheance, m_cbPeriodiciteEcheance);
    setTabOrder(m_cbPeriodiciteEcheance, m_cxseEcheancesRestantes);
    setTabOrder(m_cxseEcheancesRestantes, m_cxdeDateDerniereEcheance);
    setTabOrder(m_cxdeDateDerniereEcheance, m_cxdeDateOperation);

    connect(m_cbPeriodiciteEcheance, &QComboBox::currentIndexChanged, this,
            &TGroupePlanification::periodiciteChoisie);
    SurSortie(m_cxseEcheancesRestantes, [this] {
        bool nombre = false;
        const int restantes = m_cxseEcheancesRestantes->text().trimmed().toInt(&nombre);
        if (!nombre || restantes <= 0)
            m_cxseEcheancesRestantes->clear();
    });
    // Leaving the next date empty or invalid puts in the dossier clock's today.
    connect(m_cxdeDateOperation, &TChampDate::quitte, this, [this] {
        if (!m_cxdeDateOperation->date().isValid())
            m_cxdeDateOperation->setDate(m_dossier.horloge().aujourdhui());
    });
}

void TGroupePlanification::periodiciteChoisie() {
    const bool unique = m_cbPeriodiciteEcheance->currentIndex() == PERIODICITE_UNIQUE;
    // The count and end are emptied before they are hidden, so lit then reads no count and a null
    // end for a one-off schedule.
    if (unique) {
        m_cxseEcheancesRestantes->clear();
        m_cxdeDateDerniereEcheance->setDate({});
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_lRestantes, m_cxseEcheancesRestantes, m_lDerniere,
                                                      m_cxdeDateDerniereEcheance})
        w->setVisible(!unique);
}

void TGroupePlanification::montre(const ValeursPlanification& v) {
    m_eLibelleEcheance->setText(v.libelleEcheance);
    // An out-of-range code shows no choice; when the index changes, periodiciteChoisie runs at
    // once, before the count and dates below are set.
    m_cbPeriodiciteEcheance->setCurrentIndex(
        v.periodicite >= 0 && v.periodicite < NOMBRE_PERIODICITES ? v.periodicite : -1);
    m_cxseEcheancesRestantes->setText(v.echeancesRestantes ? QString::number(*v.echeancesRestantes)
                                                           : QString());
    m_cxdeDateDerniereEcheance->setDate(v.dateDerniereEcheance);
    m_cxdeDateOperation->setDate(v.dateProchaineEcheance);
}

void TGroupePlanification::lit(ValeursPlanification& v) const {
    v.libelleEcheance = m_eLibelleEcheance->text();
    v.periodicite = m_cbPeriodiciteEcheance->currentIndex();
    bool nombre = false;
    const int restantes = m_cxseEcheancesRestantes->text().trimmed().toInt(&nombre);
    // Empty or non-numeric text gives no count; a positive value is not required here.
    v.echeancesRestantes = nombre ? std::optional<int>(restantes) : std::nullopt;
    v.dateDerniereEcheance = m_cxdeDateDerniereEcheance->date();
    v.dateProchaineEcheance = m_cxdeDateOperation->date();
}

// The frequency and the next date are kept for the following entry.
void TGroupePlanification::videPourSuivante() {
    m_eLibelleEcheance->clear();
    m_cxseEcheancesRestantes->clear();
    m_cxdeDateDerniereEcheance->setDate({});
}

void TGroupePlanification::verrouilleCalendrier(bool verrouille) {
    // Only the label stays editable.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_lPeriodicite, m_cbPeriodiciteEcheance, m_lRestantes, m_cxseEcheancesRestantes, m_lDerniere,
             m_cxdeDateDerniereEcheance, m_lProchaine, m_cxdeDateOperation})
        w->setEnabled(!verrouille);
}

bool TGroupePlanification::focalise(ChampEcheance champ) {
    // Only the label, frequency and next date are mapped; the other fields of this group cannot be
    // focused through here.
    return FocaliseChamp(champ, {{ChampEcheance::Libelle, m_eLibelleEcheance},
                                 {ChampEcheance::Periodicite, m_cbPeriodiciteEcheance},
                                 {ChampEcheance::DateProchaineEcheance, m_cxdeDateOperation}});
}

QString PageAideEcheance(ModeSaisieEcheance mode, const QString& pageCreation) {
    // Nouvelle and RemboursementEmprunt fall through to the caller's page for creation.
    switch (mode) {
    case ModeSaisieEcheance::Modification:
        return QStringLiteral("EcheancesModifier");
    case ModeSaisieEcheance::Copie:
        return QStringLiteral("EcheancesCopier");
    case ModeSaisieEcheance::Planification:
        return QStringLiteral("OperationsPlanifier");
    case ModeSaisieEcheance::Nouvelle:
    case ModeSaisieEcheance::RemboursementEmprunt:
        break;
    }
    return pageCreation;
}
