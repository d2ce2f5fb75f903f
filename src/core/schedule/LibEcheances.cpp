/*
 * Keeps the scheduled operations of the Echeances table: reading them, working out their next
 * occurrence, moving one on after an occurrence is entered, and deleting one with its split lines
 * and loan link. For the scheduled operation and transfer dialogs, Charge or Prepare fills the
 * values, Controle trims them and checks them in a fixed order, asking questions through a
 * callback, and Enregistre trims again and writes. A loan's schedule moves on by the loan's
 * amortisation table instead of its frequency. Multi-row writes run in a Transaction committed
 * last, so an early return skips the commit.
 */
#include "schedule/LibEcheances.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "accounts/LibVentilation.h"
#include "app/Dates.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "app/Refus.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "lists/LibTiers.h"
#include "loans/LibEmprunts.h"
#include "store/Database.h"
#include "store/LibParametres.h"
#include "store/TableDossier.h"

#include <QHash>
#include <algorithm>

namespace {

// Longest label the schedule list keeps.
constexpr int LONGUEUR_LIBELLE_ECHEANCE = 50;

// The columns litEcheance reads, then the tables they come from.
const char* const kColonnesEcheance =
    "SELECT E.CodeEcheance, E.LibelleEcheance, E.PeriodiciteEcheance, E.NombreEcheancesRestantes, "
    "E.DateDerniereEcheance, E.TypeEcheance, E.CodeCompte, E.DateProchaineEcheance, E.CodeTiers, "
    "E.LibelleTiers, "
    "E.ModePaiement, E.NombreLignesVentilation, E.CodeVentilation, E.CodeDevise, E.MontantDeviseEcheance, "
    "E.CodeCompteCredit, E.Commentaires, E.CodeEmprunt, C.LibelleCompte, CC.LibelleCompte ";
// E is the schedule, C its account and CC its credit account; the outer joins keep a schedule
// whose account is gone, with its labels reading NULL.
const char* const kTablesEcheance =
    "FROM Echeances E LEFT OUTER JOIN Comptes C ON (C.CodeCompte = E.CodeCompte) "
    "LEFT OUTER JOIN Comptes CC ON (CC.CodeCompte = E.CodeCompteCredit) ";
const QString kSelectionEcheance = QString::fromUtf8(kColonnesEcheance) + QString::fromUtf8(kTablesEcheance);
// Must equal the number of columns in kColonnesEcheance, whose order is the index order
// litEcheance reads; the schedule page reads its extra columns from this index on.
constexpr int kNombreColonnesEcheance = 20;

// Keys read per statement of the page's lines, well under the engine's limit of bound values.
constexpr int kClesParLecture = 400;

// Reads the row by position, in kColonnesEcheance order; the remaining count is optional, so a
// NULL count stays absent.
Echeance litEcheance(const Statement& st) {
    Echeance e;
    e.codeEcheance = st.getInt(0);
    e.libelleEcheance = st.getText(1);
    e.periodicite = st.getInt(2);
    e.echeancesRestantes = st.getOptionalInt(3);
    e.dateDerniereEcheance = st.getDate(4);
    e.typeEcheance = st.getInt(5);
    e.codeCompte = st.getInt(6);
    e.dateProchaineEcheance = st.getDate(7);
    e.codeTiers = st.getInt(8);
    e.libelleTiers = st.getText(9);
    e.modePaiement = st.getText(10);
    e.nombreLignesVentilation = st.getInt(11);
    e.codeVentilation = st.getInt(12);
    e.codeDevise = st.getText(13);
    e.montantDeviseEcheance = st.getDouble(14);
    e.codeCompteCredit = st.getInt(15);
    e.commentaires = st.getText(16);
    e.codeEmprunt = st.getInt(17);
    e.libelleCompte = st.getText(18);
    e.libelleCompteCredit = st.getText(19);
    return e;
}

QString commentaireRemboursement(const QString& motif, int numero, int dernier) {
    // With motif "Maison", instalment 3 of 240: "Maison - Remboursement 3/240".
    return QStringLiteral("%1 - Remboursement %2/%3").arg(motif).arg(numero).arg(dernier);
}

// The foot icon shows only when a foot text is given; ligne carries the split row at fault, -1 for
// the main fields.
ControleEcheance refus(ChampEcheance champ, const QString& titre, const QString& instruction,
                       const QString& texte, const QString& pied = {}, int ligne = -1) {
    return {
        false,
        ContenuMessage{
            titre, instruction, texte, pied, pied.isEmpty() ? IconePied::Aucune : IconePied::Information, {}},
        champ, ligne};
}

ControleEcheance accepte() {
    return {true, std::nullopt, ChampEcheance::Aucun, -1};
}

// Asks the question; a No stops the checks without a further message.
std::optional<ControleEcheance> demande(const ConfirmationEcheance& confirme, ChampEcheance champ,
                                        const QString& titre, const QString& instruction,
                                        const QString& texte) {
    // An empty callback counts as a No.
    const ContenuMessage question{titre, instruction, texte, {}, IconePied::Aucune, {}};
    if (confirme && confirme(question))
        return std::nullopt;
    return ControleEcheance{false, std::nullopt, champ, -1};
}

ControleEcheance refusLibelle(const QString& titre) {
    return refus(
        ChampEcheance::Libelle, titre, QStringLiteral("Saisissez le libellé de cette opération planifiée"),
        QStringLiteral("Le libellé d'une opération planifiée permet de les identifier rapidement dans "
                       "l'échéancier des paiements. Le libellé doit être unique."));
}

ControleEcheance refusPeriodicite(const QString& titre) {
    return refus(
        ChampEcheance::Periodicite, titre,
        QStringLiteral("Sélectionnez la périodicité de cette opération planifiée"),
        QStringLiteral("La périodicité permet de répeter les opérations planifiées régulièrement. Choisissez "
                       "la périodicité dans la liste déroulante."));
}

ControleEcheance refusCompte(ChampEcheance champ, const QString& titre) {
    return {false, RefusCompteOperation(titre), champ, -1};
}

ContenuMessage refusDisparue(const QString& titre) {
    return RefusDisparu(titre, QStringLiteral("Cette opération planifiée n'existe plus"));
}

ControleEcheance refusDevise(const QString& titre) {
    return {
        false,
        RefusDeviseOperation(
            titre, QStringLiteral("La devise du compte est proposée par défaut dès la sélection du compte")),
        ChampEcheance::Devise, -1};
}

// The first checks of both dialogs: a label, then a known frequency.
std::optional<ControleEcheance> controleLibellePeriodicite(const ValeursPlanification& valeurs,
                                                           const QString& titre) {
    if (valeurs.libelleEcheance.isEmpty())
        return refusLibelle(titre);
    // Valid frequencies run from 0 to NOMBRE_PERIODICITES - 1.
    if (valeurs.periodicite < 0 || valeurs.periodicite >= NOMBRE_PERIODICITES)
        return refusPeriodicite(titre);
    return std::nullopt;
}

std::optional<ControleEcheance> demandeDatePassee(const ConfirmationEcheance& confirme,
                                                  const QString& titre) {
    return demande(confirme, ChampEcheance::DateProchaineEcheance, titre,
                   QStringLiteral("Confirmez-vous la saisie planification dans le passé ?"),
                   QStringLiteral("La date de prochaine échéance est antérieure à la date du jour."));
}

std::optional<ControleEcheance> demandeMontantNul(const ConfirmationEcheance& confirme,
                                                  const QString& titre) {
    return demande(
        confirme, ChampEcheance::Montant, titre,
        QStringLiteral("Le montant de l'opération est nul. Confirmez-vous la saisie ?"),
        QStringLiteral("Le montant de l'opération bancaire est nul ou non saisi. A moins d'effectuer des "
                       "transferts de fonds entre catégories, saisir des opérations à montant nul ne se "
                       "justifie pas."));
}

// Amounts are typed without sign (the side gives it): a negative one, which only a caller or a
// paste can bring, or one beyond the bound is refused as in the entry dialogs.
std::optional<ControleEcheance> refusMontants(double debit, double credit, ChampEcheance champ,
                                              const QString& titre, int ligne = -1) {
    // RefusMontants writes the message; this only ties it to the field and to the split row.
    if (std::optional<ContenuMessage> m = RefusMontants(debit, credit, titre))
        return ControleEcheance{false, std::move(*m), champ, ligne};
    return std::nullopt;
}

// The fields both dialogs take from a stored schedule (modes 1 and 2).
void chargeValeurs(const Echeance& e, ModeSaisieEcheance mode, ValeursPlanification& v) {
    v.mode = mode;
    // Only a modification keeps the code, so saving a copy inserts a new row.
    v.codeEcheance = mode == ModeSaisieEcheance::Modification ? e.codeEcheance : 0;
    v.libelleEcheance = e.libelleEcheance;
    v.periodicite = e.periodicite;
    v.echeancesRestantes = e.echeancesRestantes;
    v.dateDerniereEcheance = e.dateDerniereEcheance;
    v.dateProchaineEcheance = e.dateProchaineEcheance;
    v.modePaiement = e.modePaiement;
    v.libelleTiers = e.libelleTiers;
    v.codeDevise = e.codeDevise;
    v.commentaires = e.commentaires;
}

bool ligneVide(const SaisieLigneVentilation& ligne) {
    // Nothing typed after trimming and neither amount given; the split checks skip such a row.
    return ligne.categorie.trimmed().isEmpty() && ligne.sousCategorie.trimmed().isEmpty() && !ligne.debit &&
           !ligne.credit && ligne.libelle.trimmed().isEmpty();
}

bool periodiciteConnue(int periodicite) {
    return periodicite >= 0 && periodicite < NOMBRE_PERIODICITES;
}

// A refused check carried up by a save that gives the schedule's code.
ResultatEcheance rejet(const ControleEcheance& controle) {
    // Used only with the refusals built above, which always carry a message.
    return ResultatEcheance::rejet(controle.champ, *controle.avertissement);
}

} // namespace

ProchaineEcheance ProchaineEcheanceDe(const Echeance& e) {
    // A single occurrence, and any lower code, has no next one.
    if (e.periodicite <= PERIODICITE_UNIQUE)
        return {};
    // A count of 1 means the current occurrence is the last; no count means no limit.
    if (e.echeancesRestantes && *e.echeancesRestantes <= 1)
        return {};
    const QDate candidate = DecalePeriodicite(e.periodicite, e.dateProchaineEcheance);
    // An unknown frequency gives an invalid date and so no next occurrence.
    if (!candidate.isValid())
        return {};
    // A candidate past the end date is no occurrence: it is never handed out, so no caller can
    // show it, reschedule to it or advance the schedule onto it.
    if (e.dateDerniereEcheance.isValid() && candidate > e.dateDerniereEcheance)
        return {};
    return {true, candidate};
}

bool EcheanceTerminee(const Echeance& e) {
    // A null end date or a null next date never counts as finished.
    return e.dateDerniereEcheance.isValid() && e.dateProchaineEcheance.isValid() &&
           e.dateProchaineEcheance > e.dateDerniereEcheance;
}

QStringList LibellesPeriodicites() {
    // Indexed by frequency code: LibellePeriodicite reads label i for code i.
    return {QStringLiteral("1 seule échéance"),    QStringLiteral("Tous les jours"),
            QStringLiteral("Tous les 5 jours"),    QStringLiteral("Tous les 10 jours"),
            QStringLiteral("Toutes les semaines"), QStringLiteral("Toutes les 2 semaines"),
            QStringLiteral("Tous les mois"),       QStringLiteral("Tous les 2 mois"),
            QStringLiteral("Tous les 3 mois"),     QStringLiteral("Tous les 4 mois"),
            QStringLiteral("Tous les 6 mois"),     QStringLiteral("Tous les ans")};
}

QString LibellePeriodicite(int periodicite) {
    const QStringList libelles = LibellesPeriodicites();
    // A code outside the twelve labels gives an empty string.
    return periodicite >= 0 && periodicite < libelles.size() ? libelles[periodicite] : QString();
}

QDate DecalePeriodicite(int periodicite, const QDate& date) {
    // Each known frequency maps to a shift in days, months or years; the single occurrence and
    // unknown codes fall to an invalid date.
    switch (periodicite) {
    case PERIODICITE_JOUR:
        return DecaleDate(1, DECALAGE_JOURS, date);
    case PERIODICITE_5_JOURS:
        return DecaleDate(5, DECALAGE_JOURS, date);
    case PERIODICITE_10_JOURS:
        return DecaleDate(10, DECALAGE_JOURS, date);
    case PERIODICITE_SEMAINE:
        return DecaleDate(7, DECALAGE_JOURS, date);
    case PERIODICITE_2_SEMAINES:
        return DecaleDate(14, DECALAGE_JOURS, date);
    case PERIODICITE_MOIS:
        return DecaleDate(1, DECALAGE_MOIS, date);
    case PERIODICITE_2_MOIS:
        return DecaleDate(2, DECALAGE_MOIS, date);
    case PERIODICITE_3_MOIS:
        return DecaleDate(3, DECALAGE_MOIS, date);
    case PERIODICITE_4_MOIS:
        return DecaleDate(4, DECALAGE_MOIS, date);
    case PERIODICITE_6_MOIS:
        return DecaleDate(6, DECALAGE_MOIS, date);
    case PERIODICITE_AN:
        return DecaleDate(1, DECALAGE_ANNEES, date);
    default:
        return {};
    }
}

bool EcheanceDue(const QDate& prochaine, const QDate& aujourdhui, int nombreJoursAvantRappel) {
    // Strictly before today plus the reminder days: today 10 June with 5 days gives the limit 15
    // June, so 14 June is due and 15 June is not.
    return prochaine.isValid() && prochaine < aujourdhui.addDays(nombreJoursAvantRappel);
}

QString TitreSaisieOperationPlanifiee(ModeSaisieEcheance mode) {
    switch (mode) {
    case ModeSaisieEcheance::Modification:
        return QStringLiteral("Modifier l'opération planifiée");
    case ModeSaisieEcheance::Copie:
        return QStringLiteral("Copier l'opération planifiée");
    case ModeSaisieEcheance::Planification:
        return QStringLiteral("Planifier l'opération bancaire");
    case ModeSaisieEcheance::RemboursementEmprunt:
        return QStringLiteral("Planifier l'opération de remboursement d'emprunt");
    case ModeSaisieEcheance::Nouvelle:
        // Nouvelle, and any value outside the enum, take the wording after the switch.
        break;
    }
    return QStringLiteral("Nouvelles opérations planifiées");
}

QString TitreSaisieVirementPlanifie(ModeSaisieEcheance mode) {
    switch (mode) {
    case ModeSaisieEcheance::Modification:
        return QStringLiteral("Modifier le virement planifié");
    case ModeSaisieEcheance::Copie:
        return QStringLiteral("Copier le virement planifié");
    case ModeSaisieEcheance::Planification:
        return QStringLiteral("Planifier le virement");
    case ModeSaisieEcheance::Nouvelle:
    // A loan repayment has no transfer wording of its own.
    case ModeSaisieEcheance::RemboursementEmprunt:
        break;
    }
    return QStringLiteral("Nouveaux virements planifiés");
}

// Keeps references only: every one of these must outlive the object.
TdmEcheances::TdmEcheances(Database& db, const Horloge& horloge, TTableDossier& tDossier,
                           TdmParametres& parametres, TdmDevises& devises, TdmCategories& categories,
                           TdmTiers& tiers, TdmComptes& comptes, TdmVentilation& ventilation,
                           TdmOperations& operations, TdmEmprunts& emprunts)
    : m_db(db), m_horloge(horloge), m_tDossier(tDossier), m_parametres(parametres), m_devises(devises),
      m_categories(categories), m_tiers(tiers), m_comptes(comptes), m_ventilation(ventilation),
      m_operations(operations), m_emprunts(emprunts) {}

std::optional<Echeance> TdmEcheances::RechercheEcheance(int codeEcheance) {
    // nullopt when no row has that code.
    Statement st = m_db.prepare(kSelectionEcheance + QStringLiteral("WHERE E.CodeEcheance = :CodeEcheance"));
    st.bind(":CodeEcheance", codeEcheance);
    if (!st.next())
        return std::nullopt;
    return litEcheance(st);
}

QList<Echeance> TdmEcheances::ListeEcheances() {
    QList<Echeance> echeances;
    // The code breaks ties between equal dates, so the order is stable.
    Statement st =
        m_db.prepare(kSelectionEcheance + QStringLiteral("ORDER BY E.DateProchaineEcheance, E.CodeEcheance"));
    while (st.next())
        echeances.append(litEcheance(st));
    return echeances;
}

ProchaineEcheance TdmEcheances::CalculeProchaineEcheance(int codeEcheance) {
    const std::optional<Echeance> echeance = RechercheEcheance(codeEcheance);
    // A schedule that is gone has no next occurrence.
    return echeance ? ProchaineEcheanceDe(*echeance) : ProchaineEcheance{};
}

int TdmEcheances::DonneTypeEcheance(int codeEcheance) {
    Statement st = m_db.prepare("SELECT TypeEcheance FROM Echeances WHERE CodeEcheance = :CodeEcheance");
    st.bind(":CodeEcheance", codeEcheance);
    // -1 when the schedule is gone.
    return st.next() ? st.getInt(0) : -1;
}

void TdmEcheances::supprimeLigne(int codeEcheance, int codeVentilation) {
    // The split group goes first; 0 means the row has none.
    if (codeVentilation > 0)
        m_ventilation.SupprimeVentilation(codeVentilation);
    m_db.prepare("DELETE FROM Echeances WHERE CodeEcheance = :CodeEcheance")
        .bind(":CodeEcheance", codeEcheance)
        .exec();
}

void TdmEcheances::detacheEmprunt(int codeEmprunt, int codeEcheance) {
    // The condition on CodeEcheance leaves alone a loan already linked to another schedule.
    m_db.prepare("UPDATE Emprunts SET CodeEcheance = 0 WHERE CodeEmprunt = :CodeEmprunt AND CodeEcheance = "
                 ":CodeEcheance")
        .bind(":CodeEmprunt", codeEmprunt)
        .bind(":CodeEcheance", codeEcheance)
        .exec();
}

// Copies what both dialogs share; the payee code is looked up from its label, 0 for no payee.
// Type, account, amount, split and loan are left for the caller to set.
Echeance TdmEcheances::ligneSaisie(const ValeursPlanification& v) {
    Echeance ligne;
    ligne.codeEcheance = v.codeEcheance;
    ligne.libelleEcheance = v.libelleEcheance;
    ligne.periodicite = v.periodicite;
    ligne.echeancesRestantes = v.echeancesRestantes;
    ligne.dateDerniereEcheance = v.dateDerniereEcheance;
    ligne.dateProchaineEcheance = v.dateProchaineEcheance;
    ligne.codeTiers = v.libelleTiers.isEmpty() ? 0 : m_tiers.CodeTiersParLibelle(v.libelleTiers);
    ligne.libelleTiers = v.libelleTiers;
    ligne.modePaiement = v.modePaiement;
    ligne.codeDevise = v.codeDevise;
    ligne.commentaires = v.commentaires;
    return ligne;
}

int TdmEcheances::ecritLigne(const Echeance& ligne, bool modification) {
    // One bind list serves both statements; only the UPDATE names :CodeEcheance.
    Statement st =
        modification
            ? m_db.prepare(
                  "UPDATE Echeances SET LibelleEcheance = :LibelleEcheance, PeriodiciteEcheance = "
                  ":PeriodiciteEcheance, NombreEcheancesRestantes = :NombreEcheancesRestantes, "
                  "DateDerniereEcheance = :DateDerniereEcheance, TypeEcheance = :TypeEcheance, CodeCompte = "
                  ":CodeCompte, DateProchaineEcheance = :DateProchaineEcheance, CodeTiers = :CodeTiers, "
                  "LibelleTiers = :LibelleTiers, ModePaiement = :ModePaiement, NombreLignesVentilation = "
                  ":NombreLignesVentilation, CodeVentilation = :CodeVentilation, CodeDevise = :CodeDevise, "
                  "MontantDeviseEcheance = :MontantDeviseEcheance, CodeCompteCredit = :CodeCompteCredit, "
                  "Commentaires = :Commentaires, CodeEmprunt = :CodeEmprunt WHERE CodeEcheance = "
                  ":CodeEcheance")
            : m_db.prepare(
                  "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, NombreEcheancesRestantes, "
                  "DateDerniereEcheance, TypeEcheance, CodeCompte, DateProchaineEcheance, CodeTiers, "
                  "LibelleTiers, ModePaiement, NombreLignesVentilation, CodeVentilation, CodeDevise, "
                  "MontantDeviseEcheance, CodeCompteCredit, Commentaires, CodeEmprunt) VALUES "
                  "(:LibelleEcheance, :PeriodiciteEcheance, :NombreEcheancesRestantes, "
                  ":DateDerniereEcheance, :TypeEcheance, :CodeCompte, :DateProchaineEcheance, :CodeTiers, "
                  ":LibelleTiers, :ModePaiement, :NombreLignesVentilation, :CodeVentilation, :CodeDevise, "
                  ":MontantDeviseEcheance, :CodeCompteCredit, :Commentaires, :CodeEmprunt)");
    st.bind(":LibelleEcheance", ligne.libelleEcheance)
        .bind(":PeriodiciteEcheance", ligne.periodicite)
        .bind(":NombreEcheancesRestantes", ligne.echeancesRestantes)
        .bind(":DateDerniereEcheance", ligne.dateDerniereEcheance)
        .bind(":TypeEcheance", ligne.typeEcheance)
        .bind(":CodeCompte", ligne.codeCompte)
        .bind(":DateProchaineEcheance", ligne.dateProchaineEcheance)
        .bind(":CodeTiers", ligne.codeTiers)
        .bind(":LibelleTiers", ligne.libelleTiers)
        .bind(":ModePaiement", ligne.modePaiement)
        .bind(":NombreLignesVentilation", ligne.nombreLignesVentilation)
        .bind(":CodeVentilation", ligne.codeVentilation)
        .bind(":CodeDevise", ligne.codeDevise)
        .bind(":MontantDeviseEcheance", ligne.montantDeviseEcheance)
        .bind(":CodeCompteCredit", ligne.codeCompteCredit)
        .bind(":Commentaires", ligne.commentaires)
        .bind(":CodeEmprunt", ligne.codeEmprunt);
    if (modification)
        st.bind(":CodeEcheance", ligne.codeEcheance);
    st.exec();
    // The existing code on update, the new row's id on insert.
    return modification ? ligne.codeEcheance : int(m_db.lastInsertId());
}

void TdmEcheances::PasseEcheanceSuivante(int codeEcheance) {
    const std::optional<Echeance> echeance = RechercheEcheance(codeEcheance);
    if (!echeance)
        return;

    // An ordinary schedule moves on by its frequency.
    if (echeance->codeEmprunt < 1) {
        const ProchaineEcheance prochaine = ProchaineEcheanceDe(*echeance);
        if (!prochaine.existe) {
            // No further occurrence: the schedule and its split lines are deleted.
            supprimeLigne(codeEcheance, echeance->codeVentilation);
            return;
        }
        // In SQL, NULL - 1 stays NULL, so a schedule without a count stays unlimited.
        m_db.prepare("UPDATE Echeances SET DateProchaineEcheance = :DateProchaineEcheance, "
                     "NombreEcheancesRestantes = "
                     "NombreEcheancesRestantes - 1 WHERE CodeEcheance = :CodeEcheance")
            .bind(":DateProchaineEcheance", prochaine.date)
            .bind(":CodeEcheance", codeEcheance)
            .exec();
        return;
    }

    // The instalment just entered is the one the schedule stood on: the next one is the first
    // dated after it, whatever date the user gave the operation, so that entering a repayment a
    // few days early never offers the same instalment again.
    QDate reference = echeance->dateProchaineEcheance;
    // A null stored date falls back to today as the reference.
    if (!reference.isValid())
        reference = m_horloge.aujourdhui();
    const ProchaineEcheanceEmprunt suivante =
        m_emprunts.DonneProchaineEcheanceEmprunt(echeance->codeEmprunt, reference);
    // The loan has no instalment left: its schedule goes and the loan loses its link.
    if (!suivante.existe()) {
        supprimeLigne(codeEcheance, echeance->codeVentilation);
        detacheEmprunt(echeance->codeEmprunt, codeEcheance);
        return;
    }
    QString motif;
    // The motif stays empty when the loan can't be read.
    if (const std::optional<Emprunt> emprunt = m_emprunts.RechercheEmprunt(echeance->codeEmprunt))
        motif = emprunt->motifEmprunt;
    // Both dates, the amount and the comment come from the loan's next instalment.
    m_db.prepare("UPDATE Echeances SET DateDerniereEcheance = :DateDerniereEcheance, DateProchaineEcheance = "
                 ":DateProchaineEcheance, MontantDeviseEcheance = :MontantDeviseEcheance, Commentaires = "
                 ":Commentaires WHERE CodeEcheance = :CodeEcheance")
        .bind(":DateDerniereEcheance", suivante.dateDerniere)
        .bind(":DateProchaineEcheance", suivante.date)
        .bind(":MontantDeviseEcheance", suivante.montantEcheance)
        .bind(":Commentaires", commentaireRemboursement(motif, suivante.numero, suivante.numeroDerniere))
        .bind(":CodeEcheance", codeEcheance)
        .exec();
}

Verdict<ChampOperation>
TdmEcheances::saisitOccurrence(int codeEcheance, const std::function<Verdict<ChampOperation>()>& reserve) {
    Transaction transaction(m_db);
    // reserve records the operation inside the same transaction: a refusal returns before the
    // commit and the schedule is not moved on; on success both are committed together.
    Verdict<ChampOperation> verdict = reserve();
    if (!verdict)
        return verdict;
    PasseEcheanceSuivante(codeEcheance);
    transaction.commit();
    return verdict;
}

Verdict<ChampOperation> TdmEcheances::SaisitOccurrence(int codeEcheance, SaisieOperation& saisie) {
    return saisitOccurrence(codeEcheance, [&] { return m_operations.EnregistreOperation(saisie); });
}

Verdict<ChampOperation> TdmEcheances::SaisitOccurrence(int codeEcheance, SaisieVirement& saisie) {
    return saisitOccurrence(codeEcheance, [&] { return m_operations.EnregistreVirement(saisie); });
}

void TdmEcheances::SupprimeEmprunt(int codeEmprunt) {
    Transaction transaction(m_db);
    const std::optional<Emprunt> emprunt = m_emprunts.RechercheEmprunt(codeEmprunt);
    // Nothing is done when the loan is gone.
    if (!emprunt)
        return;
    // The linked schedule goes through SupprimeEcheance, which clears the link and deletes its
    // split group.
    if (emprunt->codeEcheance > 0)
        SupprimeEcheance(emprunt->codeEcheance);
    // Their split groups belong to them alone: left behind, the lines would be orphans.
    m_db.prepare("DELETE FROM Ventilation WHERE CodeVentilation IN (SELECT CodeVentilation FROM Echeances "
                 "WHERE CodeEmprunt = :CodeEmprunt AND CodeVentilation > 0)")
        .bind(":CodeEmprunt", codeEmprunt)
        .exec();
    // Then every schedule still naming the loan, linked from it or not.
    m_db.prepare("DELETE FROM Echeances WHERE CodeEmprunt = :CodeEmprunt")
        .bind(":CodeEmprunt", codeEmprunt)
        .exec();
    // The loan row goes last, once nothing refers to it.
    m_emprunts.SupprimeEmprunt(codeEmprunt);
    transaction.commit();
}

void TdmEcheances::ReplanifieEcheance(int codeEcheance, const QDate& date) {
    // An invalid date leaves the schedule unchanged.
    if (!date.isValid())
        return;
    Transaction transaction(m_db);
    m_db.prepare("UPDATE Echeances SET DateProchaineEcheance = :DateProchaineEcheance WHERE CodeEcheance = "
                 ":CodeEcheance")
        .bind(":DateProchaineEcheance", date)
        .bind(":CodeEcheance", codeEcheance)
        .exec();
    transaction.commit();
}

void TdmEcheances::SupprimeEcheance(int codeEcheance) {
    Transaction transaction(m_db);
    Statement st =
        m_db.prepare("SELECT CodeEmprunt, CodeVentilation FROM Echeances WHERE CodeEcheance = :CodeEcheance");
    st.bind(":CodeEcheance", codeEcheance);
    // A schedule already gone: nothing to do.
    if (!st.next())
        return;
    const int codeEmprunt = st.getInt(0);
    const int codeVentilation = st.getInt(1);
    st.reset();
    // Only a loan that points at this schedule loses its link; another schedule of it stays linked.
    if (codeEmprunt > 0)
        detacheEmprunt(codeEmprunt, codeEcheance);
    // Split group and row are deleted after the loan link is cleared.
    supprimeLigne(codeEcheance, codeVentilation);
    transaction.commit();
}

QDate TdmEcheances::DateLimiteEcheances() {
    // Today plus the reminder days of the preferences.
    return m_horloge.aujourdhui().addDays(m_parametres.preferences.echeancesNbJoursAvantRappel);
}

bool TdmEcheances::EstDue(const QDate& prochaine) {
    return prochaine.isValid() && prochaine < DateLimiteEcheances();
}

bool TdmEcheances::EstDue(const Echeance& echeance) {
    // A finished schedule is never due, whatever its next date.
    return !EcheanceTerminee(echeance) && EstDue(echeance.dateProchaineEcheance);
}

QList<EcheanceASaisir> TdmEcheances::qEcheancesASaisir(const QDate& dateLimite) {
    QList<EcheanceASaisir> echeances;
    // The same rule as EstDue, in SQL: before the limit and not past the end date.
    Statement st = m_db.prepare("SELECT CodeEcheance, DateProchaineEcheance FROM Echeances WHERE "
                                "DateProchaineEcheance < :DateLimite AND (DateDerniereEcheance IS NULL OR "
                                "DateProchaineEcheance <= DateDerniereEcheance) ORDER BY "
                                "DateProchaineEcheance, CodeEcheance");
    // An invalid limit falls back to the limit from the preferences.
    st.bind(":DateLimite", dateLimite.isValid() ? dateLimite : DateLimiteEcheances());
    while (st.next())
        echeances.append({st.getInt(0), st.getDate(1)});
    return echeances;
}

// --- Scheduled operation dialog ---

std::optional<ValeursOperationPlanifiee> TdmEcheances::ChargeOperationPlanifiee(int codeEcheance,
                                                                                ModeSaisieEcheance mode) {
    const std::optional<Echeance> e = RechercheEcheance(codeEcheance);
    if (!e)
        return std::nullopt;
    ValeursOperationPlanifiee v;
    chargeValeurs(*e, mode, v);
    // Only a modification keeps the loan link; a copy becomes an ordinary schedule.
    v.codeEmprunt = mode == ModeSaisieEcheance::Modification ? e->codeEmprunt : 0;
    v.libelleCompte = e->libelleCompte;
    // The stored amount goes to the debit or the credit field by the schedule's type.
    if (e->typeEcheance == ECHEANCE_DEBIT)
        v.debit = e->montantDeviseEcheance;
    else
        v.credit = e->montantDeviseEcheance;
    if (e->codeVentilation > 0)
        v.ventilation = m_ventilation.ChargeVentilation(e->codeVentilation);
    return v;
}

std::optional<ValeursOperationPlanifiee> TdmEcheances::PrepareOperationPlanifiee(int codeOperation) {
    const std::optional<Operation> operation = m_operations.DonneOperation(codeOperation);
    if (!operation)
        return std::nullopt;
    ValeursOperationPlanifiee v;
    // The label and frequency are left for the user; the rest comes from the operation.
    v.mode = ModeSaisieEcheance::Planification;
    v.libelleCompte = m_comptes.DonneLibelleCompte(operation->codeCompte);
    v.dateProchaineEcheance = operation->dateOperation;
    v.modePaiement = operation->modePaiement;
    v.libelleTiers = operation->libelleTiers;
    if (operation->sensOperation == SENS_DEBIT)
        v.debit = operation->montantDeviseOperation;
    else
        v.credit = operation->montantDeviseOperation;
    v.codeDevise = operation->codeDevise;
    v.commentaires = operation->commentaires;
    if (operation->codeVentilation > 0)
        v.ventilation = m_ventilation.ChargeVentilation(operation->codeVentilation);
    return v;
}

std::optional<ValeursOperationPlanifiee> TdmEcheances::PrepareRemboursementEmprunt(int codeEmprunt) {
    const std::optional<Emprunt> emprunt = m_emprunts.RechercheEmprunt(codeEmprunt);
    if (!emprunt)
        return std::nullopt;
    // Dates and amount are taken only if the loan has an instalment left; otherwise they stay
    // empty and the comment is the motif alone.
    const ProchaineEcheanceEmprunt prochaine = m_emprunts.ProchaineEcheanceAPayer(codeEmprunt);
    ValeursOperationPlanifiee v;
    v.mode = ModeSaisieEcheance::RemboursementEmprunt;
    v.codeEmprunt = codeEmprunt;
    v.libelleEcheance = emprunt->libelleEmprunt;
    // A repayment is planned monthly, as a direct debit, on the debit side.
    v.periodicite = PERIODICITE_MOIS;
    v.libelleTiers = emprunt->organismePreteur;
    v.modePaiement = QStringLiteral("Prélèvement");
    v.codeDevise = emprunt->codeDevise;
    v.commentaires = emprunt->motifEmprunt;
    if (prochaine.existe()) {
        v.dateDerniereEcheance = prochaine.dateDerniere;
        v.dateProchaineEcheance = prochaine.date;
        v.debit = prochaine.montantEcheance;
        v.commentaires =
            commentaireRemboursement(emprunt->motifEmprunt, prochaine.numero, prochaine.numeroDerniere);
    }
    return v;
}

std::optional<ControleEcheance> TdmEcheances::controleDateMontantDevise(const ValeursPlanification& valeurs,
                                                                        bool montantNul,
                                                                        const ConfirmationEcheance& confirme,
                                                                        const QString& titre) {
    // Asked first: a No stops here without a message.
    if (valeurs.dateProchaineEcheance < m_horloge.aujourdhui()) {
        if (auto arret = demandeDatePassee(confirme, titre))
            return arret;
    }
    if (montantNul) {
        if (auto arret = demandeMontantNul(confirme, titre))
            return arret;
    }
    // The currency is checked only after both questions.
    if (valeurs.codeDevise.isEmpty() || !m_devises.RechercheDevise(valeurs.codeDevise))
        return refusDevise(titre);
    return std::nullopt;
}

void TdmEcheances::normalise(ValeursPlanification& valeurs) {
    // The label is trimmed and cut to 50 characters.
    valeurs.libelleEcheance = valeurs.libelleEcheance.trimmed().left(LONGUEUR_LIBELLE_ECHEANCE);
    valeurs.libelleTiers = valeurs.libelleTiers.trimmed();
    valeurs.modePaiement = valeurs.modePaiement.trimmed();
    // An empty next date becomes today, so the later date check always has a date.
    if (!valeurs.dateProchaineEcheance.isValid())
        valeurs.dateProchaineEcheance = m_horloge.aujourdhui();
    // A count of 0 or less means no count at all.
    if (valeurs.echeancesRestantes && *valeurs.echeancesRestantes <= 0)
        valeurs.echeancesRestantes.reset();
}

ControleEcheance TdmEcheances::ControleOperationPlanifiee(ValeursOperationPlanifiee& valeurs,
                                                          const ConfirmationEcheance& confirme) {
    const QString titre = TitreSaisieOperationPlanifiee(valeurs.mode);
    // valeurs is changed in place, so the dialog gets the trimmed values back.
    normalise(valeurs);
    // normalise leaves account labels untouched.
    valeurs.libelleCompte = valeurs.libelleCompte.trimmed();

    // Order of checks: label, frequency, account, amounts, past date and zero amount, currency,
    // split rows, split total; the first failure is returned.
    if (auto refuse = controleLibellePeriodicite(valeurs, titre))
        return *refuse;
    if (valeurs.libelleCompte.isEmpty() || m_comptes.CodeCompteParLibelle(valeurs.libelleCompte) < 0)
        return refusCompte(ChampEcheance::Compte, titre);
    if (auto refus = refusMontants(valeurs.debit, valeurs.credit, ChampEcheance::Montant, titre))
        return *refus;
    // The amount counts as zero only when both sides are zero.
    if (auto arret = controleDateMontantDevise(valeurs, valeurs.debit == 0.0 && valeurs.credit == 0.0,
                                               confirme, titre))
        return *arret;

    for (int i = 0; i < valeurs.ventilation.size(); ++i) {
        const SaisieLigneVentilation& ligne = valeurs.ventilation[i];
        const QString categorie = ligne.categorie.trimmed();
        const QString sousCategorie = ligne.sousCategorie.trimmed();
        // A row without a category is skipped only if nothing else is typed in it; otherwise it is
        // refused at its index.
        if (categorie.isEmpty()) {
            if (ligneVide(ligne))
                continue;
            return refus(
                ChampEcheance::VentilationCategorie, titre,
                QStringLiteral("Vous devez spécifier une catégorie sur chaque ligne de ventilation de "
                               "l'opération"),
                QStringLiteral("La ventilation de l'opération permet de répartir le montant d'une opération "
                               "sur plusieurs catégories de recettes ou dépenses. Vous devez saisir une "
                               "catégorie pour chaque ligne de ventilation."),
                {}, i);
        }
        const int codeCategorie = m_categories.CodeCategorieParLibelle(categorie);
        if (codeCategorie < 0)
            return {false, RefusCategorieInconnue(titre, categorie), ChampEcheance::VentilationCategorie, i};
        if (!sousCategorie.isEmpty() &&
            m_categories.CodeSousCategorieParLibelle(codeCategorie, sousCategorie) < 0)
            return {false, RefusSousCategorieInconnue(titre, sousCategorie, categorie),
                    ChampEcheance::VentilationSousCategorie, i};
        // debit and credit are optional: a typed 0 counts as given, an empty cell does not.
        if (!ligne.debit && !ligne.credit)
            return refus(
                ChampEcheance::VentilationMontant, titre,
                QStringLiteral("Aucun montant de ventilation n'est saisi sur une ou plusieurs lignes de "
                               "ventilation."),
                QStringLiteral("La ventilation de l'opération permet de répartir le montant d'une opération "
                               "sur plusieurs catégories de recettes ou dépenses. Vous devez saisir un "
                               "montant sur chaque ligne de ventilation"),
                {}, i);
        if (auto refus = refusMontants(ligne.debit.value_or(0.0), ligne.credit.value_or(0.0),
                                       ChampEcheance::VentilationMontant, titre, i))
            return *refus;
    }

    const TotauxVentilation totaux =
        CalculeTotauxVentilation(valeurs.debit, valeurs.credit, valeurs.ventilation);
    // Asked only when part of the amount is assigned and a rest remains; an unused split or a
    // complete one passes without a question.
    if (totaux.affecte != 0.0 && totaux.reste != 0.0) {
        if (auto arret =
                demande(confirme, ChampEcheance::Ventilation, titre,
                        QStringLiteral("La répartition du montant sur les catégories n'est pas complète. "
                                       "Confirmez vous la saisie ?"),
                        QStringLiteral("Vous n'avez pas terminé la saisie des catégories sur la totalité du "
                                       "montant de l'opération. Normalement, vous devriez répartir la "
                                       "totalité du montant sur des catégories sans écart pour une gestion "
                                       "équilibrée.")))
            return *arret;
    }
    return accepte();
}

ResultatEcheance TdmEcheances::EnregistreOperationPlanifiee(const ValeursOperationPlanifiee& saisie) {
    Transaction transaction(m_db);
    ValeursOperationPlanifiee v = saisie;
    // Trimmed again, since the values may not have passed the checks.
    normalise(v);
    const QString titre = TitreSaisieOperationPlanifiee(v.mode);
    // The account is looked up again by its label.
    const int codeCompte = m_comptes.CodeCompteParLibelle(v.libelleCompte.trimmed());
    if (codeCompte < 0)
        return rejet(refusCompte(ChampEcheance::Compte, titre));
    const bool modification = v.mode == ModeSaisieEcheance::Modification;

    int codeVentilation = 0;
    int codeEmprunt = v.mode == ModeSaisieEcheance::RemboursementEmprunt ? v.codeEmprunt : 0;
    // A non-zero debit makes a debit schedule, otherwise a credit one: debit 0 and credit 25 give
    // a credit of 25.
    int typeEcheance = v.debit != 0.0 ? ECHEANCE_DEBIT : ECHEANCE_CREDIT;
    double montant = v.debit != 0.0 ? v.debit : v.credit;
    if (modification) {
        const std::optional<Echeance> trouvee = RechercheEcheance(v.codeEcheance);
        if (!trouvee)
            return ResultatEcheance::rejet(ChampEcheance::Aucun, refusDisparue(titre));
        const Echeance& existante = *trouvee;
        codeEmprunt = existante.codeEmprunt;
        // The old split lines go, and the new ones are written under the same code.
        if (existante.codeVentilation >= 1) {
            codeVentilation = existante.codeVentilation;
            m_ventilation.SupprimeVentilation(codeVentilation);
        }
        // A loan schedule follows its amortisation table: only its description may change here.
        if (codeEmprunt != 0) {
            v.periodicite = existante.periodicite;
            v.echeancesRestantes = existante.echeancesRestantes;
            v.dateDerniereEcheance = existante.dateDerniereEcheance;
            v.dateProchaineEcheance = existante.dateProchaineEcheance;
            v.codeDevise = existante.codeDevise;
            typeEcheance = existante.typeEcheance;
            montant = existante.montantDeviseEcheance;
        }
    }
    // Checked after a loan's stored frequency has been put back.
    if (!periodiciteConnue(v.periodicite))
        return rejet(refusPeriodicite(titre));
    // A new split code only when the row had none.
    if (codeVentilation == 0)
        codeVentilation = m_ventilation.CalculeCodeVentilation();

    // Split lines: converted at the next due date, numbered by their row in the grid.
    const int lignesEcrites = m_ventilation.EnregistreLignesVentilation(
        codeVentilation, v.ventilation, v.codeDevise, m_comptes.DonneDeviseCompte(codeCompte),
        m_tDossier.DonneDeviseDossier(), v.dateProchaineEcheance);

    Echeance ligne = ligneSaisie(v);
    ligne.typeEcheance = typeEcheance;
    ligne.codeCompte = codeCompte;
    ligne.nombreLignesVentilation = lignesEcrites;
    // With no line written, the row keeps no split code.
    ligne.codeVentilation = lignesEcrites > 0 ? codeVentilation : 0;
    ligne.montantDeviseEcheance = montant;
    ligne.codeEmprunt = codeEmprunt;
    const int code = ecritLigne(ligne, modification);
    // The loan learns its schedule in the same transaction, so neither can be left without the other.
    if (v.mode == ModeSaisieEcheance::RemboursementEmprunt && codeEmprunt > 0)
        m_db.prepare("UPDATE Emprunts SET CodeEcheance = :CodeEcheance WHERE CodeEmprunt = :CodeEmprunt")
            .bind(":CodeEcheance", code)
            .bind(":CodeEmprunt", codeEmprunt)
            .exec();
    transaction.commit();
    return ResultatEcheance::succes(code);
}

// --- Scheduled transfer dialog ---

std::optional<ValeursVirementPlanifie> TdmEcheances::ChargeVirementPlanifie(int codeEcheance,
                                                                            ModeSaisieEcheance mode) {
    const std::optional<Echeance> e = RechercheEcheance(codeEcheance);
    if (!e)
        return std::nullopt;
    ValeursVirementPlanifie v;
    chargeValeurs(*e, mode, v);
    v.montant = e->montantDeviseEcheance;
    v.libelleCompteDebit = e->libelleCompte;
    // The credit account is read only from a stored transfer; any other type loads its account as
    // the debit one.
    if (e->typeEcheance == ECHEANCE_VIREMENT)
        v.libelleCompteCredit = e->libelleCompteCredit;
    return v;
}

std::optional<ValeursVirementPlanifie> TdmEcheances::PrepareVirementPlanifie(int codeOperation) {
    const std::optional<Operation> choisie = m_operations.DonneOperation(codeOperation);
    if (!choisie)
        return std::nullopt;
    const bool estDebit = choisie->sensOperation == SENS_DEBIT;
    // The chosen operation may be either half; its partner's code is above 0 only when one is
    // found.
    const int autre = estDebit ? m_operations.DonneCreditVirement(codeOperation)
                               : m_operations.DonneDebitVirement(codeOperation);
    const std::optional<Operation> autreMoitie =
        autre > 0 ? m_operations.DonneOperation(autre) : std::nullopt;
    const std::optional<Operation> debit = estDebit ? choisie : autreMoitie;
    const std::optional<Operation> credit = estDebit ? autreMoitie : choisie;
    // Without its debit half, the chosen credit half still gives the shared values.
    const Operation& source = debit ? *debit : *choisie;

    TdmComptes& comptes = m_comptes;
    ValeursVirementPlanifie v;
    v.mode = ModeSaisieEcheance::Planification;
    if (debit)
        v.libelleCompteDebit = comptes.DonneLibelleCompte(debit->codeCompte);
    if (credit)
        v.libelleCompteCredit = comptes.DonneLibelleCompte(credit->codeCompte);
    v.dateProchaineEcheance = source.dateOperation;
    v.modePaiement = source.modePaiement;
    v.libelleTiers = source.libelleTiers;
    v.montant = source.montantDeviseOperation;
    v.codeDevise = source.codeDevise;
    v.commentaires = source.commentaires;
    return v;
}

ControleEcheance TdmEcheances::ControleVirementPlanifie(ValeursVirementPlanifie& valeurs,
                                                        const ConfirmationEcheance& confirme) {
    const QString titre = TitreSaisieVirementPlanifie(valeurs.mode);
    normalise(valeurs);
    valeurs.libelleCompteDebit = valeurs.libelleCompteDebit.trimmed();
    valeurs.libelleCompteCredit = valeurs.libelleCompteCredit.trimmed();

    if (auto refuse = controleLibellePeriodicite(valeurs, titre))
        return *refuse;
    // The transfer amount is checked as a debit with no credit.
    if (auto refus = refusMontants(valeurs.montant, 0.0, ChampEcheance::Montant, titre))
        return *refus;
    if (auto arret = controleDateMontantDevise(valeurs, valeurs.montant == 0.0, confirme, titre))
        return *arret;
    // Unlike the operation dialog, the accounts are checked last: debit account, then credit
    // account.
    if (valeurs.libelleCompteDebit.isEmpty() ||
        m_comptes.CodeCompteParLibelle(valeurs.libelleCompteDebit) < 0)
        return refusCompte(ChampEcheance::Compte, titre);
    if (valeurs.libelleCompteCredit.isEmpty() ||
        m_comptes.CodeCompteParLibelle(valeurs.libelleCompteCredit) < 0)
        return refusCompte(ChampEcheance::CompteCredit, titre);
    return accepte();
}

ResultatEcheance TdmEcheances::EnregistreVirementPlanifie(const ValeursVirementPlanifie& saisie) {
    Transaction transaction(m_db);
    ValeursVirementPlanifie v = saisie;
    normalise(v);
    const QString titre = TitreSaisieVirementPlanifie(v.mode);
    const int codeCompte = m_comptes.CodeCompteParLibelle(v.libelleCompteDebit.trimmed());
    if (codeCompte < 0)
        return rejet(refusCompte(ChampEcheance::Compte, titre));
    const int codeCompteCredit = m_comptes.CodeCompteParLibelle(v.libelleCompteCredit.trimmed());
    if (codeCompteCredit < 0)
        return rejet(refusCompte(ChampEcheance::CompteCredit, titre));
    if (!periodiciteConnue(v.periodicite))
        return rejet(refusPeriodicite(titre));
    const bool modification = v.mode == ModeSaisieEcheance::Modification;
    if (modification) {
        // A row gone since the dialog opened is refused with no field marked.
        const std::optional<Echeance> existante = RechercheEcheance(v.codeEcheance);
        if (!existante)
            return ResultatEcheance::rejet(ChampEcheance::Aucun, refusDisparue(titre));
        // A transfer has no split and repays no loan: what the row had of either goes.
        if (existante->codeVentilation > 0)
            m_ventilation.SupprimeVentilation(existante->codeVentilation);
        if (existante->codeEmprunt > 0)
            detacheEmprunt(existante->codeEmprunt, v.codeEcheance);
    }

    Echeance ligne = ligneSaisie(v);
    // Type, accounts and amount are set here; ligneSaisie filled the shared fields.
    ligne.typeEcheance = ECHEANCE_VIREMENT;
    ligne.codeCompte = codeCompte;
    ligne.montantDeviseEcheance = v.montant;
    ligne.codeCompteCredit = codeCompteCredit;
    const int code = ecritLigne(ligne, modification);
    transaction.commit();
    return ResultatEcheance::succes(code);
}

// --- Schedule page ---

QString LibelleCategoriesEcheance(int nombreLignes, const std::optional<QString>& libelleCategorie,
                                  const QString& libelleParente) {
    // No split lines: an empty label.
    if (nombreLignes <= 0)
        return QString();
    // Several lines: one fixed wording, no category read.
    if (nombreLignes > 1)
        return QStringLiteral("(Plusieurs catégories)");
    // One line whose category can't be read gives kCategorieIntrouvable.
    if (!libelleCategorie)
        return QString::fromLatin1(kCategorieIntrouvable);
    // A parent label gives the full name built by NomCompletCategorie.
    return libelleParente.isEmpty() ? *libelleCategorie
                                    : TdmCategories::NomCompletCategorie(libelleParente, *libelleCategorie);
}

QList<int> TdmEcheances::CodesEcheancier() {
    QList<int> codes;
    // The same order as ListeEcheances.
    Statement st =
        m_db.prepare("SELECT CodeEcheance FROM Echeances ORDER BY DateProchaineEcheance, CodeEcheance");
    while (st.next())
        codes.append(st.getInt(0));
    return codes;
}

QList<LigneEcheancier> TdmEcheances::LignesEcheancier(const QList<int>& codes) {
    QHash<int, LigneEcheancier> lues;
    lues.reserve(codes.size());
    // Codes are read 400 at a time.
    for (qsizetype debut = 0; debut < codes.size(); debut += kClesParLecture) {
        // 450 codes give a first read of 400 places and a second of 50 codes in 64 places, the 14
        // extra places bound to 0.
        const qsizetype nombre = std::min<qsizetype>(kClesParLecture, codes.size() - debut);
        // A few fixed list sizes, padded with the code 0 that no schedule has, keep the number of
        // statements the connection caches small.
        const qsizetype places = nombre <= 8 ? 8 : nombre <= 64 ? 64 : kClesParLecture;
        QStringList parametres;
        for (qsizetype i = 0; i < places; ++i)
            parametres << QStringLiteral(":C%1").arg(i);
        // The one split line's category (and its parent) is read only for a schedule that has
        // exactly one line; a line or category gone reads as NULL.
        Statement st = m_db.prepare(
            QString::fromUtf8(kColonnesEcheance) +
            QStringLiteral(
                ", D.SymboleDevise, "
                "(SELECT K.LibelleCategorie FROM Ventilation V JOIN Categories K ON (K.CodeCategorie = "
                "V.CodeCategorie) WHERE E.NombreLignesVentilation = 1 AND V.CodeVentilation = "
                "E.CodeVentilation ORDER BY V.NumeroLigne LIMIT 1), "
                "(SELECT P.LibelleCategorie FROM Ventilation V JOIN Categories K ON (K.CodeCategorie = "
                "V.CodeCategorie) JOIN Categories P ON (P.CodeCategorie = K.CodeCategorieParente) WHERE "
                "E.NombreLignesVentilation = 1 AND V.CodeVentilation = E.CodeVentilation AND "
                "K.CodeCategorieParente > 0 ORDER BY V.NumeroLigne LIMIT 1) ") +
            QString::fromUtf8(kTablesEcheance) +
            QStringLiteral(
                "LEFT OUTER JOIN Devises D ON (D.CodeDevise = E.CodeDevise) WHERE E.CodeEcheance IN "
                "(%1)")
                .arg(parametres.join(QLatin1Char(','))));
        for (qsizetype i = 0; i < places; ++i)
            st.bind(parametres[i].toLatin1().constData(), i < nombre ? codes[debut + i] : 0);
        while (st.next()) {
            LigneEcheancier ligne;
            ligne.echeance = litEcheance(st);
            // The columns after the schedule's own.
            constexpr int symbole = kNombreColonnesEcheance;
            constexpr int categorie = kNombreColonnesEcheance + 1;
            constexpr int parente = kNombreColonnesEcheance + 2;
            ligne.symboleDevise = st.getText(symbole);
            // A NULL category becomes absent, so a single line whose category is gone reads as
            // kCategorieIntrouvable.
            ligne.categories = LibelleCategoriesEcheance(
                ligne.echeance.nombreLignesVentilation,
                st.isNull(categorie) ? std::nullopt : std::optional<QString>(st.getText(categorie)),
                st.getText(parente));
            // Keyed by code, since rows come back in any order.
            lues.insert(ligne.echeance.codeEcheance, std::move(ligne));
        }
    }
    QList<LigneEcheancier> lignes;
    lignes.reserve(lues.size());
    // The result follows the caller's order; a code no longer in the table gives no row.
    for (const int code : codes) {
        auto trouvee = lues.find(code);
        if (trouvee != lues.end())
            lignes.append(*trouvee);
    }
    return lignes;
}

QList<EcheanceCalendrier> TdmEcheances::EcheancesCalendrier(const QDate& debut, const QDate& fin) {
    QList<EcheanceCalendrier> echeances;
    // Both bounds are included; a finished schedule is left out.
    Statement st = m_db.prepare(
        "SELECT CodeEcheance, DateProchaineEcheance, LibelleEcheance FROM Echeances WHERE "
        "DateProchaineEcheance >= :Debut AND DateProchaineEcheance <= :Fin AND (DateDerniereEcheance IS NULL "
        "OR DateProchaineEcheance <= DateDerniereEcheance) ORDER BY DateProchaineEcheance, "
        "CodeEcheance");
    st.bind(":Debut", debut).bind(":Fin", fin);
    while (st.next())
        echeances.append({st.getInt(0), st.getDate(1), st.getText(2)});
    return echeances;
}
