/*
 * Drives the scheduled-operation and scheduled-transfer entry dialogs through their widgets, on
 * dossiers built by DossierEcheancier, and checks both what the dialogs show and what ends up in
 * the Echeances and Operations tables. A Repondeurs object stands in for the person: its
 * surDialogue and surBoite callbacks answer each dialog and message box as it appears, and it
 * records them in ordre and boites. Most tests open the dossier, call oublie to drop what opening
 * showed, trigger one action, then compare the recorded sequence with the stored rows. The
 * anonymous-namespace helpers fill forms and seed operations, transfers and loans, and throw if
 * the dossier refuses a seed.
 */
#include "EcheancierTest.h"
#include "SaisieClavier.h"
#include "accounts/CadreLivreComptes.h"
#include "accounts/LibOperations.h"
#include "base/EditeurDate.h"
#include "base/EditeurMontant.h"
#include "loans/LibEmprunts.h"
#include "saisie/GrilleVentilation.h"
#include "schedule/ModeleEcheancier.h"
#include "schedule/SaisieOperationPlanifiee.h"
#include "schedule/SaisieVirementPlanifie.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Account labels shared by the form fillers and by compte(), which turns a label into the
// dossier's account code. The assertions compare the dialogs' account combo text against these
// same strings.
const QString kCourant = QStringLiteral("Compte courant");
const QString kLivret = QStringLiteral("Livret");

// The fields every scheduled debit of these tests fills, as a person would leave them.
void remplitOperation(QWidget& dialogue, const QString& libelle, int periodicite, const QDate& prochaine,
                      double debit) {
    enfant<QLineEdit>(dialogue, "eLibelleEcheance")->setText(libelle);
    enfant<QComboBox>(dialogue, "cbPeriodiciteEcheance")->setCurrentIndex(periodicite);
    enfant<TChampDate>(dialogue, "cxdeDateOperation")->setDate(prochaine);
    enfant<QComboBox>(dialogue, "cbCompte")->setEditText(kCourant);
    enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(debit);
    enfant<QComboBox>(dialogue, "cbDevise")->setCurrentText(QStringLiteral("Euro"));
}

// Fills a valid monthly transfer of the given amount from the current account to the savings
// account, with its first occurrence on 1 June 2024. The currency is left as the dialog set it, so
// transferChecksRefuseInOrder can check that default before calling this.
void remplitVirement(QWidget& dialogue, double montant) {
    enfant<QLineEdit>(dialogue, "eLibelleEcheance")->setText(QStringLiteral("Epargne"));
    enfant<QComboBox>(dialogue, "cbPeriodiciteEcheance")->setCurrentIndex(PERIODICITE_MOIS);
    enfant<TChampDate>(dialogue, "cxdeDateOperation")->setDate(QDate(2024, 6, 1));
    enfant<QComboBox>(dialogue, "cbDuCompte")->setEditText(kCourant);
    enfant<QComboBox>(dialogue, "cbSurCompte")->setEditText(kLivret);
    enfant<TEditeurMontant>(dialogue, "cxceMontant")->setMontant(montant);
}

// Forgets what opening the dossier showed.
void oublie(Repondeurs& r) {
    r.ordre.clear();
    r.boites.clear();
}

// Clicks the named button and hands back the dialog's result. The surDialogue callbacks return
// this value, so the button pressed decides whether the caller sees the dialog as accepted or
// cancelled.
int clique(QDialog& dialogue, const char* bouton) {
    enfant<QPushButton>(dialogue, bouton)->click();
    return dialogue.result();
}

// Counts rows directly in the table, bypassing the data modules, so a refused save can be shown to
// have written nothing.
int nombreEcheances(TdmDossier& dossier) {
    return int(dossier.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Echeances")));
}

int nombreOperations(TdmDossier& dossier) {
    return int(dossier.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Operations")));
}

int compte(TdmDossier& dossier, const QString& libelle) {
    return dossier.dmComptes().CodeCompteParLibelle(libelle);
}

// Books one operation in the current account dated 28 April 2024, with the given debit, credit and
// split lines, through the same EnregistreOperation path the application uses. The comment carries
// two angle-bracket tags, so the stored text can differ from what was typed.
// planningALedgerOperationPrefillsTheDialog therefore compares against the stored value and not
// this literal. The new operation's code is read back from s after the save.
int reserve(TdmDossier& dossier, double debit, double credit, const QList<SaisieLigneVentilation>& lignes) {
    SaisieOperation s;
    s.codeCompte = compte(dossier, kCourant);
    s.codeDevise = QStringLiteral("EUR");
    s.dateOperation = QDate(2024, 4, 28);
    s.libelleTiers = QStringLiteral("Club de tennis");
    s.modePaiement = QStringLiteral("Chèque");
    s.commentaires = QStringLiteral("Cotisation <nmo> <ao>");
    s.debit = debit;
    s.credit = credit;
    s.ventilation = lignes;
    if (!dossier.dmOperations().EnregistreOperation(s).accepte())
        throw std::runtime_error("opération refusée");
    return s.codeOperation;
}

// Records a 250.0 transfer from the current account to the savings account on 25 April 2024. It
// returns the codes of its two halves, debit first, which are read back from v after
// EnregistreVirement accepts it.
std::pair<int, int> vire(TdmDossier& dossier) {
    SaisieVirement v;
    v.codeCompteDebit = compte(dossier, kCourant);
    v.codeCompteCredit = compte(dossier, kLivret);
    v.codeDevise = QStringLiteral("EUR");
    v.montant = 250.0;
    v.dateOperation = QDate(2024, 4, 25);
    v.modePaiement = QStringLiteral("Virement");
    v.commentaires = QStringLiteral("Epargne du mois");
    if (!dossier.dmOperations().EnregistreVirement(v).accepte())
        throw std::runtime_error("virement refusé");
    return {v.codeOperationDebit, v.codeOperationCredit};
}

// Creates a new loan of 1000.0 at 12% a year, repaid in monthly instalments of 340.02 from the
// given first date. With the defaults, 1% a month over three payments gives 1000 × 0.01 / (1 −
// 1.01⁻³) ≈ 340.02, and the instalments fall on 15 June, 15 July and 15 August 2024, which is the
// last date checked in aLoanRepaymentIsPrefilledAndFollowsItsTable.
int empruntVoiture(TdmDossier& dossier, int nombreEcheances = 3, const QDate& premiere = QDate(2024, 6, 15)) {
    Emprunt e;
    e.libelleEmprunt = QStringLiteral("Voiture");
    e.organismePreteur = QStringLiteral("Banque Solène");
    e.motifEmprunt = QStringLiteral("Achat voiture");
    e.codeDevise = QStringLiteral("EUR");
    e.montantEmprunte = 1000.0;
    e.tauxNominalAnnuel = 12.0;
    e.nombreEcheances = nombreEcheances;
    e.montantEcheance = 340.02;
    e.datePremiereEcheance = premiere;
    if (!dossier.dmEmprunts().EnregistreEmprunt(e, ModeEmprunt::Nouveau, {}).accepte())
        throw std::runtime_error("emprunt refusé");
    return e.codeEmprunt;
}

} // namespace

// QTest data columns and QTEST need a registered metatype. Without this declaration the
// restantesStockees column of type std::optional<int> would not compile.
Q_DECLARE_METATYPE(std::optional<int>)

// The scheduled operation and transfer dialogs, planning from the ledger, entering due occurrences
// from the schedule page and the reminder at opening, on real dossiers answered by the test.
class TestEcheancierSaisie final : public QObject {
    Q_OBJECT

    ReglagesTest m_reglages;

private Q_SLOTS:
    // Runs before every test function and data row. It wipes the stored settings so a preference
    // changed by one row, such as the opening reminder, cannot leak into the next.
    void init() { ReglagesTest::efface(); }

    // Every frequency gets a row with an expected next occurrence. Month and year steps clamp to
    // the end of the target month: 31 May plus one month gives 30 June, 31 December plus two
    // months gives 28 February 2025, and 29 February 2028 plus a year gives 28 February 2029. An
    // empty "suivante" means the engine reports no next occurrence. The restantes column holds
    // text exactly as typed, while restantesStockees holds what the table should keep: a typed "0"
    // is stored as no limit.
    void eachFrequencyCreatesAScheduleTheEngineFollows_data() {
        QTest::addColumn<int>("periodicite");
        QTest::addColumn<QDate>("prochaine");
        QTest::addColumn<QString>("restantes"); // as typed
        QTest::addColumn<QDate>("derniere");
        QTest::addColumn<bool>("limitesVisibles");
        QTest::addColumn<std::optional<int>>("restantesStockees");
        QTest::addColumn<QDate>("suivante"); // invalid: none
        const QDate mai15(2024, 5, 15);
        const std::optional<int> aucune;
        // A one-off schedule hides both limit fields. The test then types nothing into them, so
        // the stored count stays empty and no next occurrence exists.
        QTest::newRow("one-off hides count and end")
            << PERIODICITE_UNIQUE << mai15 << QString() << QDate() << false << aucune << QDate();
        QTest::newRow("daily") << PERIODICITE_JOUR << mai15 << QString() << QDate() << true << aucune
                               << QDate(2024, 5, 16);
        QTest::newRow("every 5 days")
            << PERIODICITE_5_JOURS << mai15 << QString() << QDate() << true << aucune << QDate(2024, 5, 20);
        QTest::newRow("every 10 days")
            << PERIODICITE_10_JOURS << mai15 << QString() << QDate() << true << aucune << QDate(2024, 5, 25);
        QTest::newRow("weekly") << PERIODICITE_SEMAINE << mai15 << QString() << QDate() << true << aucune
                                << QDate(2024, 5, 22);
        QTest::newRow("fortnightly") << PERIODICITE_2_SEMAINES << mai15 << QString() << QDate() << true
                                     << aucune << QDate(2024, 5, 29);
        QTest::newRow("monthly from the 31st falls back to the 30th")
            << PERIODICITE_MOIS << QDate(2024, 5, 31) << QStringLiteral("12") << QDate() << true
            << std::optional(12) << QDate(2024, 6, 30);
        QTest::newRow("every 2 months into February")
            << PERIODICITE_2_MOIS << QDate(2024, 12, 31) << QString() << QDate() << true << aucune
            << QDate(2025, 2, 28);
        QTest::newRow("quarterly") << PERIODICITE_3_MOIS << mai15 << QString() << QDate() << true << aucune
                                   << QDate(2024, 8, 15);
        QTest::newRow("every 4 months")
            << PERIODICITE_4_MOIS << mai15 << QString() << QDate() << true << aucune << QDate(2024, 9, 15);
        QTest::newRow("half-yearly") << PERIODICITE_6_MOIS << mai15 << QString() << QDate() << true << aucune
                                     << QDate(2024, 11, 15);
        QTest::newRow("yearly from 29 February") << PERIODICITE_AN << QDate(2028, 2, 29) << QString()
                                                 << QDate() << true << aucune << QDate(2029, 2, 28);
        // With one occurrence left, the current one is the last. The engine reports none even
        // though the frequency alone would give 15 June.
        QTest::newRow("one occurrence left has no following one")
            << PERIODICITE_MOIS << mai15 << QStringLiteral("1") << QDate() << true << std::optional(1)
            << QDate();
        QTest::newRow("a count of 0 means no limit") << PERIODICITE_MOIS << mai15 << QStringLiteral("0")
                                                     << QDate() << true << aucune << QDate(2024, 6, 15);
        // The next candidate is 15 June. An end date of 14 June falls before it, so none follows,
        // while an end date on 15 June itself still allows it.
        QTest::newRow("an end before the candidate stops it")
            << PERIODICITE_MOIS << mai15 << QString() << QDate(2024, 6, 14) << true << aucune << QDate();
        QTest::newRow("an end on the candidate keeps it")
            << PERIODICITE_MOIS << mai15 << QString() << QDate(2024, 6, 15) << true << aucune
            << QDate(2024, 6, 15);
    }
    // Creates the schedule through the schedule page's "new" action rather than by building the
    // dialog directly. This covers the action wiring, the dialog and storage together. The new
    // schedule's code is then taken from the page's selection, which assumes the page selects what
    // it just created.
    void eachFrequencyCreatesAScheduleTheEngineFollows() {
        QFETCH(int, periodicite);
        QFETCH(QDate, prochaine);
        QFETCH(QString, restantes);
        QFETCH(QDate, derniere);
        QFETCH(QDate, suivante);
        Repondeurs r;
        DossierEcheancier d;
        d.ouvre();
        oublie(r);
        bool limitesVisibles = false;
        r.surDialogue = [&](QDialog& dialogue) {
            remplitOperation(dialogue, QStringLiteral("Cotisation"), periodicite, prochaine, 30.0);
            // The limit fields are typed into only when both are visible, exactly as a person
            // could. For the one-off row nothing is typed, so its stored count is empty because
            // the field was never filled, not because the text was cleared.
            auto* eRestantes = enfant<QLineEdit>(dialogue, "cxseEcheancesRestantes");
            limitesVisibles = !eRestantes->isHidden() &&
                              !enfant<TChampDate>(dialogue, "cxdeDateDerniereEcheance")->isHidden();
            if (limitesVisibles) {
                eRestantes->setText(restantes);
                enfant<TChampDate>(dialogue, "cxdeDateDerniereEcheance")->setDate(derniere);
            }
            return clique(dialogue, "bEnregistrerQuitter");
        };
        // The action runs the dialog to completion; surDialogue fills it and clicks save before
        // trigger returns. Only one entry may be recorded, so any extra box raised during the save
        // fails the ordre comparison.
        d.action("aNouvelleOperation")->trigger();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fSaisieOperationPlanifiee")});
        QTEST(limitesVisibles, "limitesVisibles");
        const int code = d.page().EcheanceSelectionnee();
        const std::optional<Echeance> e = d.echeances().RechercheEcheance(code);
        QVERIFY(e);
        QCOMPARE(e->periodicite, periodicite);
        QCOMPARE(e->dateProchaineEcheance, prochaine);
        QTEST(e->echeancesRestantes, "restantesStockees");
        QCOMPARE(e->typeEcheance, ECHEANCE_DEBIT);
        // The same expectation is checked three ways: the engine's next-occurrence result, the
        // bare DecalePeriodicite date step from the first date, and the text the schedule model
        // shows in its next-occurrence column. When no next occurrence exists, the model cell must
        // be empty.
        const ProchaineEcheance moteur = d.echeances().CalculeProchaineEcheance(code);
        QCOMPARE(moteur.existe, suivante.isValid());
        QCOMPARE(moteur.date, suivante);
        // DecalePeriodicite ignores the count and the end date. It is only compared on rows where
        // a next occurrence exists, since on the "stops it" rows it would still return a date.
        if (suivante.isValid())
            QCOMPARE(DecalePeriodicite(periodicite, prochaine), suivante);
        QCOMPARE(d.cellule(code, TModeleEcheancier::ColEcheanceSuivante),
                 suivante.isValid() ? suivante.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    }

    // One row per dialog and mode. Only Nouvelle shows "Enregistrer et continuer" and labels its
    // main button "Enregistrer et quitter"; every other mode shows a single "OK". Transfers have
    // no loan repayment row.
    void eachModeHasItsTitleAndButtons_data() {
        QTest::addColumn<bool>("virement");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<bool>("continuer");
        using M = ModeSaisieEcheance;
        QTest::newRow("new operations")
            << false << int(M::Nouvelle) << QStringLiteral("Nouvelles opérations planifiées")
            << QStringLiteral("Enregistrer et quitter") << true;
        QTest::newRow("modify operation")
            << false << int(M::Modification) << QStringLiteral("Modifier l'opération planifiée")
            << QStringLiteral("OK") << false;
        QTest::newRow("copy operation")
            << false << int(M::Copie) << QStringLiteral("Copier l'opération planifiée")
            << QStringLiteral("OK") << false;
        QTest::newRow("plan operation")
            << false << int(M::Planification) << QStringLiteral("Planifier l'opération bancaire")
            << QStringLiteral("OK") << false;
        QTest::newRow("loan repayment") << false << int(M::RemboursementEmprunt)
                                        << QStringLiteral("Planifier l'opération de remboursement d'emprunt")
                                        << QStringLiteral("OK") << false;
        QTest::newRow("new transfers")
            << true << int(M::Nouvelle) << QStringLiteral("Nouveaux virements planifiés")
            << QStringLiteral("Enregistrer et quitter") << true;
        QTest::newRow("modify transfer")
            << true << int(M::Modification) << QStringLiteral("Modifier le virement planifié")
            << QStringLiteral("OK") << false;
        QTest::newRow("copy transfer")
            << true << int(M::Copie) << QStringLiteral("Copier le virement planifié") << QStringLiteral("OK")
            << false;
        QTest::newRow("plan transfer")
            << true << int(M::Planification) << QStringLiteral("Planifier le virement")
            << QStringLiteral("OK") << false;
    }
    // Each mode opens on a different kind of code. Modification and Copie take a schedule code,
    // Planification takes a ledger operation code, which for a transfer is its debit half, and
    // RemboursementEmprunt takes a loan code. Nouvelle keeps -1. The dialog is only built, never
    // shown, and the empty boites check proves that building it in any mode asks the person
    // nothing.
    void eachModeHasItsTitleAndButtons() {
        QFETCH(bool, virement);
        QFETCH(int, mode);
        Repondeurs r;
        DossierEcheancier d;
        TdmDossier& dossier = d.preparation();
        const auto m = ModeSaisieEcheance(mode);
        int code = -1;
        if (m == ModeSaisieEcheance::Modification || m == ModeSaisieEcheance::Copie)
            code = virement ? d.virement(QStringLiteral("Epargne"), QDate(2024, 6, 1), 100.0)
                            : d.operation(QStringLiteral("Loyer"), QDate(2024, 6, 1), 700.0);
        else if (m == ModeSaisieEcheance::Planification)
            code = virement ? vire(dossier).first : reserve(dossier, 20.0, 0.0, {});
        else if (m == ModeSaisieEcheance::RemboursementEmprunt)
            code = empruntVoiture(dossier);
        std::unique_ptr<QDialog> dialogue;
        if (virement)
            dialogue = std::make_unique<TfSaisieVirementPlanifie>(dossier, m, code);
        else
            dialogue = std::make_unique<TfSaisieOperationPlanifiee>(dossier, m, code);
        QVERIFY(r.boites.isEmpty());
        QTEST(dialogue->windowTitle(), "titre");
        QTEST(!enfant<QPushButton>(*dialogue, "bEnregistrerContinuer")->isHidden(), "continuer");
        QTEST(enfant<QPushButton>(*dialogue, "bEnregistrerQuitter")->text(), "ok");
        QCOMPARE(enfant<QPushButton>(*dialogue, "bAnnulerQuitter")->text(),
                 m == ModeSaisieEcheance::Nouvelle ? QStringLiteral("Annuler et quitter")
                                                   : QStringLiteral("Annuler"));
        // The default: "Enregistrer et continuer" where it shows, "OK" elsewhere.
        QCOMPARE(enfant<QPushButton>(*dialogue, "bEnregistrerQuitter")->isDefault(),
                 m != ModeSaisieEcheance::Nouvelle);
        // A loan repayment has no help topic.
        QCOMPARE(enfant<QPushButton>(*dialogue, "bAide")->isHidden(),
                 m == ModeSaisieEcheance::RemboursementEmprunt);
    }

    // faute picks the single field each row breaks after a valid fill, in the order the dialog
    // checks them. The "answered No" rows are questions rather than refusals; with no surBoite
    // set, the row names expect a No. Row 14 breaks both the label and the account, and only the
    // label message may appear, which pins the label check ahead of the account check.
    void operationChecksRefuseInOrder_data() {
        QTest::addColumn<int>("faute");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no label") << 0 << QStringLiteral("Saisissez le libellé de cette opération planifiée")
                                  << QStringLiteral("eLibelleEcheance");
        QTest::newRow("no frequency")
            << 1 << QStringLiteral("Sélectionnez la périodicité de cette opération planifiée")
            << QStringLiteral("cbPeriodiciteEcheance");
        QTest::newRow("no account") << 2
                                    << QStringLiteral("Sélectionner un compte dans lequel passer l'opération")
                                    << QStringLiteral("cbCompte");
        QTest::newRow("unknown account")
            << 3 << QStringLiteral("Sélectionner un compte dans lequel passer l'opération")
            << QStringLiteral("cbCompte");
        QTest::newRow("negative amount")
            << 4 << QStringLiteral("Un montant ne peut pas être négatif") << QStringLiteral("cxceDebit");
        QTest::newRow("date in the past answered No")
            << 5 << QStringLiteral("Confirmez-vous la saisie planification dans le passé ?")
            << QStringLiteral("cxdeDateOperation");
        QTest::newRow("zero amount answered No")
            << 6 << QStringLiteral("Le montant de l'opération est nul. Confirmez-vous la saisie ?")
            << QStringLiteral("cxceDebit");
        QTest::newRow("no currency") << 7 << QStringLiteral("Sélectionner la devise de l'opération")
                                     << QStringLiteral("cbDevise");
        QTest::newRow("split line without category")
            << 8
            << QStringLiteral(
                   "Vous devez spécifier une catégorie sur chaque ligne de ventilation de l'opération")
            << QStringLiteral("tvVentilation");
        QTest::newRow("unknown category")
            << 9 << QStringLiteral("La catégorie 'Vacances' n'existe pas") << QStringLiteral("tvVentilation");
        QTest::newRow("unknown sub-category")
            << 10 << QStringLiteral("La sous catégorie 'Golf' n'existe pas pour la catégorie 'Loisirs'")
            << QStringLiteral("tvVentilation");
        QTest::newRow("split line without amount")
            << 11
            << QStringLiteral(
                   "Aucun montant de ventilation n'est saisi sur une ou plusieurs lignes de ventilation.")
            << QStringLiteral("tvVentilation");
        QTest::newRow("negative split line")
            << 12 << QStringLiteral("Un montant ne peut pas être négatif") << QStringLiteral("tvVentilation");
        QTest::newRow("incomplete split answered No")
            << 13
            << QStringLiteral("La répartition du montant sur les catégories n'est pas complète. Confirmez "
                              "vous la saisie ?")
            << QStringLiteral("tvVentilation");
        QTest::newRow("the label is checked before the account")
            << 14 << QStringLiteral("Saisissez le libellé de cette opération planifiée")
            << QStringLiteral("eLibelleEcheance");
    }
    // Refusals must come from the dialog itself, so it is built in Nouvelle mode and shown with
    // montre instead of being run by an action. After clicking save, the last recorded box must
    // carry the row's message, focus must sit on the offending widget, the dialog must still be
    // visible, and Echeances must stay empty.
    void operationChecksRefuseInOrder() {
        QFETCH(int, faute);
        Repondeurs r;
        DossierEcheancier d;
        TdmDossier& dossier = d.preparation();
        TfSaisieOperationPlanifiee dialogue(dossier, ModeSaisieEcheance::Nouvelle, -1);
        montre(dialogue);
        remplitOperation(dialogue, QStringLiteral("Tennis"), PERIODICITE_MOIS, QDate(2024, 6, 1), 50.0);
        auto* grille = dialogue.findChild<TGrilleVentilation*>();
        // Builds a split line with only a category, a sub-category and a debit; the remaining
        // members stay empty. The dialog's own debit is 50.0, so a single line of 20.0 under row
        // 13 leaves the split incomplete.
        const auto ligne = [](const char* categorie, const char* sous, std::optional<double> debit) {
            return SaisieLigneVentilation{
                QString::fromUtf8(categorie), QString::fromUtf8(sous), debit, {}, {}, {}};
        };
        switch (faute) {
        case 0:
            enfant<QLineEdit>(dialogue, "eLibelleEcheance")->setText(QStringLiteral("  "));
            break;
        case 1:
            enfant<QComboBox>(dialogue, "cbPeriodiciteEcheance")->setCurrentIndex(-1);
            break;
        case 2:
            // An empty account text and a label that names no account in the dossier, row 3, give
            // the same message and focus. The checks only tell them apart by the order in which
            // they run.
            enfant<QComboBox>(dialogue, "cbCompte")->setEditText(QString());
            break;
        case 3:
            enfant<QComboBox>(dialogue, "cbCompte")->setEditText(QStringLiteral("Compte joint"));
            break;
        case 4:
            enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(-50.0);
            break;
        case 5:
            // 9 May 2024 sits before the dates other tests save without a question, such as 1 June
            // 2024, so it triggers the question about planning in the past.
            enfant<TChampDate>(dialogue, "cxdeDateOperation")->setDate(QDate(2024, 5, 9));
            break;
        case 6:
            enfant<TEditeurMontant>(dialogue, "cxceDebit")->setMontant(std::nullopt);
            break;
        case 7:
            enfant<QComboBox>(dialogue, "cbDevise")->setCurrentIndex(-1);
            break;
        case 8:
            // The first line is complete. The second has an amount but no category, so the refusal
            // concerns that one line.
            grille->setLignes({ligne("Loisirs", "", 50.0), ligne("", "", 10.0)});
            break;
        case 9:
            grille->setLignes({ligne("Vacances", "", 50.0)});
            break;
        case 10:
            grille->setLignes({ligne("Loisirs", "Golf", 50.0)});
            break;
        case 11:
            grille->setLignes({ligne("Loisirs", "Sport", std::nullopt)});
            break;
        case 12:
            grille->setLignes({ligne("Loisirs", "Sport", -50.0)});
            break;
        case 13:
            grille->setLignes({ligne("Loisirs", "Sport", 20.0)});
            break;
        case 14:
            enfant<QLineEdit>(dialogue, "eLibelleEcheance")->clear();
            enfant<QComboBox>(dialogue, "cbCompte")->setEditText(QString());
            break;
        }
        clique(dialogue, "bEnregistrerQuitter");
        QVERIFY(!r.boites.isEmpty());
        QCOMPARE(r.boites.last().titre, QStringLiteral("Nouvelles opérations planifiées"));
        QTEST(r.boites.last().instruction, "instruction");
        QTEST(focusNom(), "focus");
        QVERIFY(dialogue.isVisible());
        QCOMPARE(nombreEcheances(dossier), 0);
    }

    // Transfer checks mirror the operation checks for amount, currency and the two accounts. Row 1
    // blanks both the currency and the debited account, and only the currency message may appear.
    void transferChecksRefuseInOrder_data() {
        QTest::addColumn<int>("faute");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("focus");
        QTest::newRow("negative amount")
            << 0 << QStringLiteral("Un montant ne peut pas être négatif") << QStringLiteral("cxceMontant");
        QTest::newRow("the currency is checked before the accounts")
            << 1 << QStringLiteral("Sélectionner la devise de l'opération") << QStringLiteral("cbDevise");
        QTest::newRow("no debited account")
            << 2 << QStringLiteral("Sélectionner un compte dans lequel passer l'opération")
            << QStringLiteral("cbDuCompte");
        QTest::newRow("unknown credited account")
            << 3 << QStringLiteral("Sélectionner un compte dans lequel passer l'opération")
            << QStringLiteral("cbSurCompte");
    }
    // Before filling, the dialog must already show "Virement" and the currency "Euro", because
    // remplitVirement leaves the currency as found. A test relying on that default would pass for
    // the wrong reason if the default changed.
    void transferChecksRefuseInOrder() {
        QFETCH(int, faute);
        Repondeurs r;
        DossierEcheancier d;
        TfSaisieVirementPlanifie dialogue(d.preparation(), ModeSaisieEcheance::Nouvelle, -1);
        montre(dialogue);
        // A new scheduled transfer starts with "Virement" and the dossier currency.
        QCOMPARE(enfant<QComboBox>(dialogue, "cbModePaiement")->currentText(), QStringLiteral("Virement"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDevise")->currentText(), QStringLiteral("Euro"));
        remplitVirement(dialogue, 100.0);
        switch (faute) {
        case 0:
            enfant<TEditeurMontant>(dialogue, "cxceMontant")->setMontant(-100.0);
            break;
        case 1:
            enfant<QComboBox>(dialogue, "cbDevise")->setCurrentIndex(-1);
            enfant<QComboBox>(dialogue, "cbDuCompte")->setEditText(QString());
            break;
        case 2:
            enfant<QComboBox>(dialogue, "cbDuCompte")->setEditText(QString());
            break;
        case 3:
            enfant<QComboBox>(dialogue, "cbSurCompte")->setEditText(QStringLiteral("Compte joint"));
            break;
        }
        clique(dialogue, "bEnregistrerQuitter");
        QVERIFY(!r.boites.isEmpty());
        QCOMPARE(r.boites.last().titre, QStringLiteral("Nouveaux virements planifiés"));
        QTEST(r.boites.last().instruction, "instruction");
        QTEST(focusNom(), "focus");
        QCOMPARE(nombreEcheances(d.preparation()), 0);
    }

    // "Enregistrer et continuer" must save one schedule with its count, comment and split, then
    // reset the form for the next entry. Account, frequency, date and currency are kept, while
    // label, count, payee, amount, comment and split lines are emptied. Focus moves to the date,
    // the field most likely to change between similar entries. No box may appear, and the dialog
    // stays open.
    void saveAndContinueKeepsAccountFrequencyDateAndCurrency() {
        Repondeurs r;
        DossierEcheancier d;
        TdmDossier& dossier = d.preparation();
        TfSaisieOperationPlanifiee dialogue(dossier, ModeSaisieEcheance::Nouvelle, -1);
        montre(dialogue);
        remplitOperation(dialogue, QStringLiteral("Tennis"), PERIODICITE_SEMAINE, QDate(2024, 6, 1), 50.0);
        enfant<QLineEdit>(dialogue, "cxseEcheancesRestantes")->setText(QStringLiteral("10"));
        enfant<QComboBox>(dialogue, "cbTiers")->setEditText(QStringLiteral("Club"));
        enfant<QPlainTextEdit>(dialogue, "mCommentaires")->setPlainText(QStringLiteral("Cours <nmo>"));
        dialogue.findChild<TGrilleVentilation*>()->setLignes(
            {{QStringLiteral("Loisirs"), QStringLiteral("Sport"), 50.0, {}, {}, {}}});
        clique(dialogue, "bEnregistrerContinuer");
        QVERIFY(r.boites.isEmpty());
        QVERIFY(dialogue.isVisible());
        QCOMPARE(nombreEcheances(dossier), 1);
        // codeEcheance reports the schedule just saved even though the form has been cleared. That
        // lets the stored row be read back by code.
        const Echeance e = *dossier.dmEcheances().RechercheEcheance(dialogue.codeEcheance());
        QCOMPARE(e.echeancesRestantes, std::optional(10));
        QCOMPARE(e.commentaires, QStringLiteral("Cours <nmo>"));
        QCOMPARE(e.nombreLignesVentilation, 1);
        QCOMPARE(focusNom(), QStringLiteral("cxdeDateOperation"));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbCompte")->currentText(), kCourant);
        QCOMPARE(enfant<QComboBox>(dialogue, "cbPeriodiciteEcheance")->currentIndex(), PERIODICITE_SEMAINE);
        QCOMPARE(enfant<TChampDate>(dialogue, "cxdeDateOperation")->date(), QDate(2024, 6, 1));
        QCOMPARE(enfant<QComboBox>(dialogue, "cbDevise")->currentText(), QStringLiteral("Euro"));
        QVERIFY(enfant<QLineEdit>(dialogue, "eLibelleEcheance")->text().isEmpty());
        QVERIFY(enfant<QLineEdit>(dialogue, "cxseEcheancesRestantes")->text().isEmpty());
        QVERIFY(enfant<QComboBox>(dialogue, "cbTiers")->currentText().isEmpty());
        QVERIFY(enfant<TEditeurMontant>(dialogue, "cxceDebit")->estVide());
        QVERIFY(enfant<QPlainTextEdit>(dialogue, "mCommentaires")->toPlainText().isEmpty());
        // The grid may keep blank rows after the reset, so every line is checked to have no
        // category and no amount instead of asserting the grid is empty.
        for (const SaisieLigneVentilation& l : dialogue.findChild<TGrilleVentilation*>()->lignes())
            QVERIFY(l.categorie.isEmpty() && !l.debit && !l.credit);
    }

    // Plans from a selected ledger line: the ledger's aPlanifierOperation action, on F9, must open
    // the planning dialog filled from the operation. Account, date, payee, payment mode, amounts,
    // currency, stored comment and split are copied. Label, frequency, count and end stay empty,
    // since the operation has none; periodicite -1 means no frequency is picked. The callback
    // fills those three fields and saves.
    void planningALedgerOperationPrefillsTheDialog() {
        Repondeurs r;
        DossierEcheancier d;
        const int operation =
            reserve(d.preparation(), 0.0, 80.0,
                    {{QStringLiteral("Loisirs"), QStringLiteral("Sport"), {}, 80.0, {}, {}}});
        d.ouvre();
        oublie(r);
        auto* livre = d.fenetre().findChild<TfrmLivreComptes*>();
        livre->AfficheCompte(compte(d.fenetre().dossier(), kCourant));
        QVERIFY(livre->SelectionneOperation(operation));
        ValeursOperationPlanifiee vu;
        QString titre;
        r.surDialogue = [&](QDialog& dialogue) {
            titre = dialogue.windowTitle();
            // The prefilled values are captured before the callback writes anything, so they
            // reflect only what planning copied from the operation.
            vu = static_cast<TfSaisieOperationPlanifiee&>(dialogue).valeurs();
            enfant<QLineEdit>(dialogue, "eLibelleEcheance")->setText(QStringLiteral("Remboursement club"));
            enfant<QComboBox>(dialogue, "cbPeriodiciteEcheance")->setCurrentIndex(PERIODICITE_MOIS);
            enfant<TChampDate>(dialogue, "cxdeDateOperation")->setDate(QDate(2024, 5, 28));
            return clique(dialogue, "bEnregistrerQuitter");
        };
        QAction* planifier = livre->findChild<QAction*>(QStringLiteral("aPlanifierOperation"));
        QCOMPARE(planifier->shortcut(), QKeySequence(Qt::Key_F9));
        QVERIFY(planifier->isEnabled());
        planifier->trigger();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fSaisieOperationPlanifiee")});
        QCOMPARE(titre, QStringLiteral("Planifier l'opération bancaire"));
        QCOMPARE(vu.libelleCompte, kCourant);
        QCOMPARE(vu.dateProchaineEcheance, QDate(2024, 4, 28));
        QCOMPARE(vu.libelleTiers, QStringLiteral("Club de tennis"));
        QCOMPARE(vu.modePaiement, QStringLiteral("Chèque"));
        QCOMPARE(vu.debit, 0.0);
        QCOMPARE(vu.credit, 80.0);
        QCOMPARE(vu.codeDevise, QStringLiteral("EUR"));
        // The operation was stored with its tags expanded; the plan starts from what it holds.
        QCOMPARE(vu.commentaires, reserveCommentaire(d.fenetre().dossier(), operation));
        QCOMPARE(vu.ventilation.size(), 1);
        QCOMPARE(vu.ventilation[0].sousCategorie, QStringLiteral("Sport"));
        QVERIFY(vu.libelleEcheance.isEmpty());
        QCOMPARE(vu.periodicite, -1);
        QVERIFY(!vu.echeancesRestantes);
        QVERIFY(!vu.dateDerniereEcheance.isValid());

        // An 80.0 credit produces a credit-type schedule of 80.0 that is not linked to any loan.
        // It is the only row in the table, so no duplicate was created.
        const QList<Echeance> echeances = d.echeances().ListeEcheances();
        QCOMPARE(echeances.size(), 1);
        QCOMPARE(echeances[0].typeEcheance, ECHEANCE_CREDIT);
        QCOMPARE(echeances[0].montantDeviseEcheance, 80.0);
        QCOMPARE(echeances[0].codeEmprunt, 0);
        QCOMPARE(echeances[0].nombreLignesVentilation, 1);
        // The schedule page shows it at once.
        QVERIFY(d.page().SelectionneEcheance(echeances[0].codeEcheance));
    }

    void planningFromAnEmptyAccountOffersANewSchedule_data() {
        QTest::addColumn<bool>("oui");
        QTest::newRow("yes: the schedule page and its new operation") << true;
        QTest::newRow("no: nothing") << false;
    }
    // The savings account holds no operations in this dossier, so the ledger disables planning.
    // The test enables the action by hand to reach the handler's empty-list branch. That branch
    // must ask once whether to open a new schedule entry. Yes shows the schedule page and the
    // new-operation dialog, and No shows neither.
    void planningFromAnEmptyAccountOffersANewSchedule() {
        QFETCH(bool, oui);
        Repondeurs r;
        r.surBoite = [oui](TaskDialog&) { return oui ? QDialogButtonBox::Yes : QDialogButtonBox::No; };
        DossierEcheancier d;
        d.ouvre();
        d.fenetre().findChild<QAction*>(QStringLiteral("aPageLivreComptes"))->trigger();
        auto* livre = d.fenetre().findChild<TfrmLivreComptes*>();
        livre->AfficheCompte(compte(d.fenetre().dossier(), kLivret));
        oublie(r);
        // The page disables the command on an empty list; the question stays its answer when it runs.
        QAction* planifier = livre->findChild<QAction*>(QStringLiteral("aPlanifierOperation"));
        QVERIFY(!planifier->isEnabled());
        planifier->setEnabled(true);
        planifier->trigger();
        QCOMPARE(r.boites.size(), 1);
        QCOMPARE(r.boites[0].titre, QStringLiteral("Planifier une opération"));
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Voulez-vous saisir une nouvelle opération dans l'échéancier ?"));
        QCOMPARE(r.ordre.contains(QStringLiteral("dialogue:fSaisieOperationPlanifiee")), oui);
        QCOMPARE(d.page().isVisible(), oui);
    }

    void planningEitherHalfOfATransferGivesTheSameSchedule_data() {
        QTest::addColumn<bool>("moitieCredit");
        QTest::newRow("the debit half") << false;
        QTest::newRow("the credit half") << true;
    }
    // Planning from either half of a transfer must open the transfer dialog, not the operation
    // dialog, with the same debited and credited accounts, amount, date and comment. The callback
    // cancels, so the table must stay empty.
    void planningEitherHalfOfATransferGivesTheSameSchedule() {
        QFETCH(bool, moitieCredit);
        Repondeurs r;
        DossierEcheancier d;
        const auto [debit, credit] = vire(d.preparation());
        d.ouvre();
        oublie(r);
        ValeursVirementPlanifie vu;
        QString titre;
        r.surDialogue = [&](QDialog& dialogue) {
            titre = dialogue.windowTitle();
            vu = static_cast<TfSaisieVirementPlanifie&>(dialogue).valeurs();
            return int(QDialog::Rejected);
        };
        // PlanifieOperation is given only an operation code and must find out for itself that it
        // belongs to a transfer and which side is which.
        TfSaisieOperationPlanifiee::PlanifieOperation(d.fenetre().dossier(), moitieCredit ? credit : debit);
        QCOMPARE(r.ordre, QStringList{QStringLiteral("dialogue:fSaisieVirementPlanifie")});
        QCOMPARE(titre, QStringLiteral("Planifier le virement"));
        QCOMPARE(vu.libelleCompteDebit, kCourant);
        QCOMPARE(vu.libelleCompteCredit, kLivret);
        QCOMPARE(vu.montant, 250.0);
        QCOMPARE(vu.dateProchaineEcheance, QDate(2024, 4, 25));
        QCOMPARE(vu.commentaires, QStringLiteral("Epargne du mois"));
        QCOMPARE(nombreEcheances(d.fenetre().dossier()), 0);
    }

    // Deleting every Virements row leaves both halves in Operations but breaks the link between
    // them. Planning the credit half must then stop before any dialog with a single box, return -1
    // and store nothing.
    void aTransferWithoutItsLinkIsRefusedBeforeTyping() {
        Repondeurs r;
        DossierEcheancier d;
        const auto [debit, credit] = vire(d.preparation());
        d.preparation().db().prepare("DELETE FROM Virements").exec();
        Q_UNUSED(debit);
        const int code = TfSaisieOperationPlanifiee::PlanifieOperation(d.preparation(), credit);
        QCOMPARE(code, -1);
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Planifier le virement")});
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Ce virement est incomplet"));
        QCOMPARE(nombreEcheances(d.preparation()), 0);
    }

    // A repayment schedule is prefilled from the loan: its label, monthly frequency, first and
    // last instalment dates, lender as payee, "Prélèvement" as payment mode, and a comment
    // counting the instalment as 1 of 3. No account is chosen. Timing, amounts and currency are
    // locked; label, account, payee, payment mode and comment stay editable. Once saved, the loan
    // and the schedule must point at each other.
    void aLoanRepaymentIsPrefilledAndFollowsItsTable() {
        Repondeurs r;
        DossierEcheancier d;
        TdmDossier& dossier = d.preparation();
        const int emprunt = empruntVoiture(dossier);
        TfSaisieOperationPlanifiee dialogue(dossier, ModeSaisieEcheance::RemboursementEmprunt, emprunt);
        const ValeursOperationPlanifiee v = dialogue.valeurs();
        QCOMPARE(v.libelleEcheance, QStringLiteral("Voiture"));
        QCOMPARE(v.periodicite, PERIODICITE_MOIS);
        QVERIFY(!v.echeancesRestantes);
        QCOMPARE(v.dateProchaineEcheance, QDate(2024, 6, 15));
        QCOMPARE(v.dateDerniereEcheance, QDate(2024, 8, 15));
        QCOMPARE(v.libelleTiers, QStringLiteral("Banque Solène"));
        QCOMPARE(v.modePaiement, QStringLiteral("Prélèvement"));
        QCOMPARE(v.commentaires, QStringLiteral("Achat voiture - Remboursement 1/3"));
        QVERIFY(v.libelleCompte.isEmpty());
        QVERIFY(v.debit > 0.0);
        // Timing, amount and currency follow the amortisation table.
        for (const char* nom : {"cbPeriodiciteEcheance", "cxseEcheancesRestantes", "cxdeDateDerniereEcheance",
                                "cxdeDateOperation", "cxceDebit", "cxceCredit", "cbDevise"})
            QVERIFY2(!enfant<QWidget>(dialogue, nom)->isEnabled(), nom);
        for (const char* nom : {"eLibelleEcheance", "cbCompte", "cbTiers", "cbModePaiement", "mCommentaires"})
            QVERIFY2(enfant<QWidget>(dialogue, nom)->isEnabled(), nom);
        // The account is the only field the person must supply. Without it, the save would be
        // refused like the "no account" row of operationChecksRefuseInOrder.
        enfant<QComboBox>(dialogue, "cbCompte")->setEditText(kCourant);
        clique(dialogue, "bEnregistrerQuitter");
        QVERIFY(r.boites.isEmpty());
        const int code = dialogue.codeEcheance();
        QCOMPARE(dossier.dmEmprunts().RechercheEmprunt(emprunt)->codeEcheance, code);
        QCOMPARE(dossier.dmEcheances().RechercheEcheance(code)->codeEmprunt, emprunt);

        // Modified later, it keeps the same locks.
        TfSaisieOperationPlanifiee modification(dossier, ModeSaisieEcheance::Modification, code);
        QVERIFY(!enfant<QWidget>(modification, "cxdeDateOperation")->isEnabled());
        QVERIFY(!enfant<QWidget>(modification, "cxceDebit")->isEnabled());
        QVERIFY(enfant<QWidget>(modification, "cbCompte")->isEnabled());
    }

    // Six schedules cover each case of "enter all due". Rent, the daily paper, the salary and the
    // transfer are due. "Plus tard" is not due yet. "Fini" ends on 30 April, before its 1 May
    // occurrence. The dialogs must come in date order, and the third, the salary, is cancelled.
    // After the run, entered schedules move on one step, while the salary, "Plus tard" and "Fini"
    // keep their dates. The daily paper moves only to 6 May even though that may also be due,
    // because each schedule is entered at most once per run.
    void enterAllBooksEachDueScheduleOnceAndACancelLeavesItAlone() {
        Repondeurs r;
        // Every question box is answered Yes, so confirmation prompts raised while entering cannot
        // block the run and change the dialog count.
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        DossierEcheancier d;
        const int loyer = d.operation(QStringLiteral("Loyer"), QDate(2024, 5, 1), 700.0);
        const int journal = d.operation(QStringLiteral("Journal"), QDate(2024, 5, 5), 2.0, PERIODICITE_JOUR);
        const int salaire = d.operation(QStringLiteral("Salaire"), QDate(2024, 5, 8), -2000.0);
        const int epargne = d.virement(QStringLiteral("Epargne"), QDate(2024, 5, 9), 100.0);
        const int plusTard = d.operation(QStringLiteral("Plus tard"), QDate(2024, 5, 20), 10.0);
        const int fini = d.operation(QStringLiteral("Fini"), QDate(2024, 5, 1), 10.0, PERIODICITE_MOIS,
                                     std::nullopt, QDate(2024, 4, 30));
        d.ouvre();
        oublie(r);
        TdmDossier& dossier = d.fenetre().dossier();
        QStringList titres;
        // Each offered occurrence is recorded as the dialog title followed by its ISO date. The
        // test then checks the dates in order without depending on the title wording.
        r.surDialogue = [&](QDialog& dialogue) {
            titres << dialogue.windowTitle() + QStringLiteral(" ") +
                          enfant<TChampDate>(dialogue, "cxdeDateOperation")->date().toString(Qt::ISODate);
            // The third one offered (the salary) is cancelled.
            return clique(dialogue, titres.size() == 3 ? "bAnnulerQuitter" : "bEnregistrerQuitter");
        };
        d.action("aSaisirEcheances")->trigger();
        QCOMPARE(titres.size(), 4);
        QVERIFY2(titres[0].endsWith(QStringLiteral("2024-05-01")), qPrintable(titres[0]));
        QVERIFY2(titres[1].endsWith(QStringLiteral("2024-05-05")), qPrintable(titres[1]));
        QVERIFY2(titres[2].endsWith(QStringLiteral("2024-05-08")), qPrintable(titres[2]));
        QVERIFY2(titres[3].endsWith(QStringLiteral("2024-05-09")), qPrintable(titres[3]));
        // Rent, the daily paper and both halves of the transfer.
        QCOMPARE(nombreOperations(dossier), 4);
        const auto prochaine = [&](int code) {
            return d.echeances().RechercheEcheance(code)->dateProchaineEcheance;
        };
        QCOMPARE(prochaine(loyer), QDate(2024, 6, 1));
        // Still due after its entry, it waits for the next run.
        QCOMPARE(prochaine(journal), QDate(2024, 5, 6));
        QCOMPARE(prochaine(salaire), QDate(2024, 5, 8));
        QCOMPARE(prochaine(epargne), QDate(2024, 6, 9));
        QCOMPARE(prochaine(plusTard), QDate(2024, 5, 20));
        QCOMPARE(prochaine(fini), QDate(2024, 5, 1));
        QCOMPARE(d.cellule(loyer, TModeleEcheancier::ColDate), QStringLiteral("01/06/2024"));
    }

    // With only a future schedule and an ended one, "enter all" must open no dialog and show
    // exactly one box saying nothing is due.
    void enterAllWithNothingDueSaysSo() {
        Repondeurs r;
        DossierEcheancier d;
        d.operation(QStringLiteral("Plus tard"), QDate(2024, 5, 20), 10.0);
        d.operation(QStringLiteral("Fini"), QDate(2024, 5, 1), 10.0, PERIODICITE_MOIS, std::nullopt,
                    QDate(2024, 4, 30));
        d.ouvre();
        oublie(r);
        d.action("aSaisirEcheances")->trigger();
        QCOMPARE(r.ordre,
                 QStringList{QStringLiteral("boite:Saisir les opérations à échéance dans les comptes")});
        QCOMPARE(r.boites[0].instruction,
                 QStringLiteral("Il n'y a aucune opération arrivée à échance à saisir dans les comptes"));
    }

    // An ended schedule, one whose end date falls before its next date, must be refused by "enter
    // this one" with its own message. It must add no operation, appear on no calendar day of May,
    // and show an empty next-occurrence cell.
    void anEndedScheduleIsNeverBookedNorShownOnADate() {
        Repondeurs r;
        DossierEcheancier d;
        const int fini = d.operation(QStringLiteral("Fini"), QDate(2024, 5, 14), 10.0, PERIODICITE_MOIS,
                                     std::nullopt, QDate(2024, 5, 13));
        d.ouvre();
        oublie(r);
        QVERIFY(d.page().SelectionneEcheance(fini));
        d.action("aSaisirOperation")->trigger();
        QCOMPARE(r.ordre, QStringList{QStringLiteral("boite:Saisir l'opération dans le compte")});
        QCOMPARE(r.boites[0].instruction, QStringLiteral("Cette opération planifiée est terminée"));
        QCOMPARE(nombreOperations(d.fenetre().dossier()), 0);
        QVERIFY(d.echeances().EcheancesCalendrier(QDate(2024, 5, 1), QDate(2024, 5, 31)).isEmpty());
        QVERIFY(d.cellule(fini, TModeleEcheancier::ColEcheanceSuivante).isEmpty());
    }

    // "Enter this one" books the selected schedule even though it is not yet due. With a remaining
    // count of 1, that entry is its last, so the schedule must be deleted and the page's model
    // must drop its row at once.
    void enterOneBooksTheSelectedScheduleDueOrNot() {
        Repondeurs r;
        repondAuxQuestions(r, QDialogButtonBox::Yes);
        DossierEcheancier d;
        const int plusTard =
            d.operation(QStringLiteral("Plus tard"), QDate(2024, 5, 20), 10.0, PERIODICITE_MOIS, 1);
        d.ouvre();
        oublie(r);
        QVERIFY(d.page().SelectionneEcheance(plusTard));
        r.surDialogue = [](QDialog& dialogue) { return clique(dialogue, "bEnregistrerQuitter"); };
        d.action("aSaisirOperation")->trigger();
        QCOMPARE(nombreOperations(d.fenetre().dossier()), 1);
        // Its last occurrence entered, the schedule is gone.
        QVERIFY(!d.echeances().RechercheEcheance(plusTard));
        QCOMPARE(d.page().findChild<TModeleEcheancier*>()->rowCount(), 0);
    }

    // The reminder at opening offers two choices: 0 enters now and 1 enters later. Its checkbox,
    // when ticked, must turn the preference off whatever button closes it. Only "enter now" with
    // Ok opens an entry dialog; "saisies" counts those dialogs. A schedule dated 13 May counts as
    // not due, so no reminder appears and the preference stays on.
    void theReminderOffersToEnterAndItsCheckBoxTurnsItOff_data() {
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("coche");
        QTest::addColumn<int>("bouton");
        QTest::addColumn<int>("choix");
        QTest::addColumn<int>("saisies");
        QTest::addColumn<bool>("rappelApres");
        const int ok = QDialogButtonBox::Ok;
        const int annuler = QDialogButtonBox::Cancel;
        QTest::newRow("enter now") << true << false << ok << 0 << 1 << true;
        QTest::newRow("later") << true << false << ok << 1 << 0 << true;
        QTest::newRow("cancel") << true << false << annuler << 0 << 0 << true;
        QTest::newRow("ticked, enter now") << true << true << ok << 0 << 1 << false;
        QTest::newRow("ticked, later") << true << true << ok << 1 << 0 << false;
        QTest::newRow("ticked, cancel") << true << true << annuler << 0 << 0 << false;
        QTest::newRow("nothing due: no reminder") << false << false << ok << 0 << 0 << true;
    }
    void theReminderOffersToEnterAndItsCheckBoxTurnsItOff() {
        QFETCH(bool, due);
        QFETCH(bool, coche);
        QFETCH(int, bouton);
        QFETCH(int, choix);
        Repondeurs r;
        // Only the reminder, recognised by its object name, gets the row's checkbox, choice and
        // button. Any other box is answered Ok so it cannot change the outcome.
        r.surBoite = [&](TaskDialog& t) {
            if (t.objectName() == QStringLiteral("tdRappelEcheances")) {
                t.setVerificationCochee(coche);
                t.setChoix(choix);
                return QDialogButtonBox::StandardButton(bouton);
            }
            return QDialogButtonBox::Ok;
        };
        int saisies = 0;
        // Entry dialogs are counted and cancelled, so "enter now" proves the dialog opened without
        // booking anything.
        r.surDialogue = [&](QDialog& dialogue) {
            ++saisies;
            return clique(dialogue, "bAnnulerQuitter");
        };
        DossierEcheancier d;
        d.operation(QStringLiteral("Loyer"), due ? QDate(2024, 5, 11) : QDate(2024, 5, 13), 700.0);
        // The preference is switched on in the prepared dossier before opening, so the reminder
        // depends only on whether something is due.
        d.preparation().dmParametres().preferences.echeancesRappelOuverture = true;
        d.ouvre();
        // Other boxes may be shown while opening, so the reminder is picked out by object name
        // rather than by position in boites.
        const QList<BoiteVue> rappels = [&] {
            QList<BoiteVue> l;
            for (const BoiteVue& b : std::as_const(r.boites))
                if (b.nom == QStringLiteral("tdRappelEcheances"))
                    l << b;
            return l;
        }();
        QCOMPARE(rappels.size(), due ? 1 : 0);
        if (due) {
            const BoiteVue& b = rappels[0];
            QCOMPARE(b.titre, QStringLiteral("Des opérations planifiées arrivent à échéance"));
            QCOMPARE(
                b.instruction,
                QStringLiteral("Des opérations planifiées arrivent à échéance dans les 3 prochains jours"));
            QCOMPARE(
                b.choix,
                (QStringList{QStringLiteral("Saisir ces opérations arrivées à échéance immédiatement"),
                             QStringLiteral("Saisir ces opérations arrivées à échéance ultérieurement")}));
            QCOMPARE(b.verification, QStringLiteral("Ne plus afficher ce message à l'avenir"));
            QVERIFY(!b.details.isEmpty());
        }
        QTEST(saisies, "saisies");
        QTEST(d.fenetre().dossier().dmParametres().preferences.echeancesRappelOuverture, "rappelApres");
    }

private:
    // Reads the stored comment of the operation, after whatever the save did to its tags. The
    // planning test compares the dialog's prefilled comment against this value.
    static QString reserveCommentaire(TdmDossier& dossier, int operation) {
        return dossier.dmOperations().DonneOperation(operation)->commentaires;
    }
};

// The test class declares Q_OBJECT in this source file, so the moc output for it must be included
// here for the class to link.
QTEST_MAIN(TestEcheancierSaisie)
#include "tst_EcheancierSaisie.moc"
