#pragma once

#include "accounts/LibOperations.h"
#include "accounts/LibVentilation.h"
#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class Horloge;
class TTableDossier;
class TdmParametres;
class TdmDevises;
class TdmCategories;
class TdmTiers;
class TdmComptes;
class TdmEmprunts;

// TypeEcheance: the first two are the operation directions.
inline constexpr int ECHEANCE_DEBIT = 1;
inline constexpr int ECHEANCE_CREDIT = 2;
inline constexpr int ECHEANCE_VIREMENT = 7;

// PeriodiciteEcheance: the index in the frequency list.
inline constexpr int PERIODICITE_UNIQUE = 0;
inline constexpr int PERIODICITE_JOUR = 1;
inline constexpr int PERIODICITE_5_JOURS = 2;
inline constexpr int PERIODICITE_10_JOURS = 3;
inline constexpr int PERIODICITE_SEMAINE = 4;
inline constexpr int PERIODICITE_2_SEMAINES = 5;
inline constexpr int PERIODICITE_MOIS = 6;
inline constexpr int PERIODICITE_2_MOIS = 7;
inline constexpr int PERIODICITE_3_MOIS = 8;
inline constexpr int PERIODICITE_4_MOIS = 9;
inline constexpr int PERIODICITE_6_MOIS = 10;
inline constexpr int PERIODICITE_AN = 11;
inline constexpr int NOMBRE_PERIODICITES = 12;

// The twelve frequency labels in code order ("1 seule échéance" .. "Tous les ans").
QStringList LibellesPeriodicites();
// The label of a frequency code; empty text outside 0-11.
QString LibellePeriodicite(int periodicite);
// `date` plus one step of the frequency: days as calendar days, months keeping the day or falling
// back to the month's last day, a year keeping month and day (29 February → 28 in a common year).
// Invalid for code 0, a code outside 1-11 or an invalid date.
QDate DecalePeriodicite(int periodicite, const QDate& date);
// The due rule: a schedule whose next occurrence is on `prochaine` is due when that date is
// strictly before today + N days. An invalid (NULL) date is never due.
bool EcheanceDue(const QDate& prochaine, const QDate& aujourdhui, int nombreJoursAvantRappel);

// One row of Echeances, with the labels of its accounts.
struct Echeance {
    int codeEcheance = 0;
    QString libelleEcheance;
    int periodicite = PERIODICITE_UNIQUE;
    std::optional<int> echeancesRestantes; // none: no limit
    QDate dateDerniereEcheance;            // invalid: no end
    int typeEcheance = ECHEANCE_DEBIT;
    int codeCompte = 0;
    QDate dateProchaineEcheance;
    int codeTiers = 0;
    QString libelleTiers;
    QString modePaiement;
    int nombreLignesVentilation = 0;
    int codeVentilation = 0;
    QString codeDevise;
    double montantDeviseEcheance = 0.0;
    int codeCompteCredit = 0;
    QString commentaires;
    int codeEmprunt = 0;
    QString libelleCompte;       // empty when the account is gone
    QString libelleCompteCredit; // empty for a debit or credit
};

// The occurrence that follows the one at DateProchaineEcheance. `existe` false: the schedule
// ends there, and `date` is then always invalid (a candidate past the end date is not given).
struct ProchaineEcheance {
    bool existe = false;
    QDate date;
};

// CalculeProchaineEcheance on a row already read (for lists, without a query per row).
ProchaineEcheance ProchaineEcheanceDe(const Echeance& echeance);
// True when the next occurrence itself falls after the end date (the end date was moved before
// it): such a schedule has ended; it is neither due nor entered.
bool EcheanceTerminee(const Echeance& echeance);

// One row of the due list.
struct EcheanceASaisir {
    int codeEcheance = 0;
    QDate dateProchaineEcheance;
};

// "Catégories" of the schedule page: empty without split line; with one, "Parent : label" or
// the label, "#REF!" when that line or its category cannot be found; with several,
// "(Plusieurs catégories)".
inline constexpr const char* kCategorieIntrouvable = "#REF!";
QString LibelleCategoriesEcheance(int nombreLignes, const std::optional<QString>& libelleCategorie,
                                  const QString& libelleParente);

// One line of the schedule page: the schedule with its currency symbol and categories text.
struct LigneEcheancier {
    Echeance echeance;
    QString symboleDevise;
    QString categories;
};

// One schedule in the month calendar, on its next date.
struct EcheanceCalendrier {
    int codeEcheance = 0;
    QDate date;
    QString libelle;
};

// Modes of the scheduled operation and scheduled transfer dialogs.
enum class ModeSaisieEcheance {
    Nouvelle = 0,
    Modification = 1,
    Copie = 2,
    Planification = 3,        // from an operation (or a transfer) of the ledger
    RemboursementEmprunt = 5, // the repayment of a loan; scheduled operations only
};

// "Nouvelles opérations planifiées", "Modifier l'opération planifiée"... by mode.
QString TitreSaisieOperationPlanifiee(ModeSaisieEcheance mode);
// "Nouveaux virements planifiés", "Modifier le virement planifié"... by mode.
QString TitreSaisieVirementPlanifie(ModeSaisieEcheance mode);

// The fields both scheduling dialogs share.
struct ValeursPlanification {
    ModeSaisieEcheance mode = ModeSaisieEcheance::Nouvelle;
    int codeEcheance = 0; // the schedule modified (mode 1)
    QString libelleEcheance;
    int periodicite = -1;                  // -1: none chosen
    std::optional<int> echeancesRestantes; // none: no limit; 0 or less counts as none
    QDate dateDerniereEcheance;            // invalid: no end
    QDate dateProchaineEcheance;           // invalid: empty, becomes today
    QString modePaiement;
    QString libelleTiers;
    QString codeDevise; // empty: none chosen
    QString commentaires;
};

// What the scheduled operation dialog gathers.
struct ValeursOperationPlanifiee : ValeursPlanification {
    int codeEmprunt = 0; // the loan repaid (mode 5)
    QString libelleCompte;
    double debit = 0.0;
    double credit = 0.0;
    QList<SaisieLigneVentilation> ventilation; // the grid shared with the operation entry
};

// What the scheduled transfer dialog gathers.
struct ValeursVirementPlanifie : ValeursPlanification {
    QString libelleCompteDebit;
    QString libelleCompteCredit;
    double montant = 0.0;
};

// The fields (and split-grid cells) a refused check puts the focus on.
enum class ChampEcheance {
    Aucun,
    Libelle,
    Periodicite,
    Compte, // the account, or "Du compte:" of a transfer
    CompteCredit,
    DateProchaineEcheance,
    Montant, // the debit field, or the amount of a transfer
    Devise,
    Ventilation, // the grid as a whole
    VentilationCategorie,
    VentilationSousCategorie,
    VentilationMontant,
};

// The outcome of a dialog's checks. Refused: `avertissement` is the warning to show, or nothing
// when the user answered No to a question; `champ` (and `ligne`, 0-based, for a split cell) is
// where the focus goes.
struct [[nodiscard]] ControleEcheance {
    bool accepte = false;
    std::optional<ContenuMessage> avertissement;
    ChampEcheance champ = ChampEcheance::Aucun;
    int ligne = -1;
};

// A saved schedule's code, or the refusal that left nothing written.
using ResultatEcheance = Resultat<int, ChampEcheance>;

// Asks a Yes/No question; true to go on.
using ConfirmationEcheance = std::function<bool(const ContenuMessage& question)>;

// The data module of scheduled operations and transfers, alive while the dossier is open.
// Every operation takes a schedule by code and does nothing (or gives the empty answer) for one
// that does not exist. Writes throw DbError and leave nothing half-done.
class TdmEcheances final {
public:
    TdmEcheances(Database& db, const Horloge& horloge, TTableDossier& tDossier, TdmParametres& parametres,
                 TdmDevises& devises, TdmCategories& categories, TdmTiers& tiers, TdmComptes& comptes,
                 TdmVentilation& ventilation, TdmOperations& operations, TdmEmprunts& emprunts);

    // The occurrence after the stored next one: none for a one-off schedule or an unknown code,
    // when at most one occurrence remains, or when the candidate falls after the end date.
    ProchaineEcheance CalculeProchaineEcheance(int codeEcheance);
    // TypeEcheance, or -1 for an unknown schedule.
    int DonneTypeEcheance(int codeEcheance);
    // Advances the schedule past the occurrence just entered, inside the CALLER's transaction
    // (it opens none): an ordinary one moves one step (its count down by one) or, when none
    // follows, is deleted with its split lines; a loan's moves to the loan's next instalment
    // after the one entered, or is deleted and unhooked from the loan once the loan is repaid.
    // Throws DbError.
    void PasseEcheanceSuivante(int codeEcheance);
    // Books the occurrence of the schedule as entered (TdmOperations::EnregistreOperation or
    // EnregistreVirement), then moves the schedule on, in one transaction: refused, nothing
    // written, as the booking would be.
    Verdict<ChampOperation> SaisitOccurrence(int codeEcheance, SaisieOperation& saisie);
    Verdict<ChampOperation> SaisitOccurrence(int codeEcheance, SaisieVirement& saisie);
    // Deletes the loan with its table, the schedule it names and every schedule that repays it
    // (their split lines too), in one transaction. Operations already booked stay.
    void SupprimeEmprunt(int codeEmprunt);
    // Moves the next occurrence to `date` without entering anything (the count stays), in its
    // own transaction. An invalid date changes nothing.
    void ReplanifieEcheance(int codeEcheance, const QDate& date);
    // Deletes the schedule with its split lines and unhooks its loan, in its own transaction.
    void SupprimeEcheance(int codeEcheance);

    // Today plus the reminder delay N of the preferences.
    QDate DateLimiteEcheances();
    // EcheanceDue with today and N.
    bool EstDue(const QDate& prochaine);
    // The same for a schedule, which is never due once it has ended (EcheanceTerminee).
    bool EstDue(const Echeance& echeance);
    // The due schedules: next date strictly before `dateLimite` (today + N when invalid), by
    // date then code; an ended schedule is left out.
    QList<EcheanceASaisir> qEcheancesASaisir(const QDate& dateLimite = {});

    // --- Schedule page ---

    // The keys of every schedule in the page's order (next date, then code), read from the
    // next-date index alone.
    QList<int> CodesEcheancier();
    // The page's lines of these schedules, in the order given, in one read; a code that no
    // longer exists is left out.
    QList<LigneEcheancier> LignesEcheancier(const QList<int>& codes);
    // The schedules whose next date lies from `debut` to `fin`, by date then code; an ended one
    // has no next date to show.
    QList<EcheanceCalendrier> EcheancesCalendrier(const QDate& debut, const QDate& fin);

    std::optional<Echeance> RechercheEcheance(int codeEcheance);
    // Every schedule by next date (then code), with the labels of its accounts.
    QList<Echeance> ListeEcheances();

    // --- Scheduled operation dialog ---

    // The dialog's values for a schedule (modes 1 and 2): amount on the side of its type, split
    // lines with their category and sub-category labels. Nothing for an unknown schedule.
    std::optional<ValeursOperationPlanifiee> ChargeOperationPlanifiee(int codeEcheance,
                                                                      ModeSaisieEcheance mode);
    // Mode 3: the values of a booked operation (the date becoming the next date); label,
    // frequency, count and end stay empty. Nothing for an unknown operation.
    std::optional<ValeursOperationPlanifiee> PrepareOperationPlanifiee(int codeOperation);
    // Mode 5: the repayment of the loan from its first instalment dated today or later: monthly,
    // up to the last instalment, paid to the lender by "Prélèvement", no account chosen. Nothing
    // for an unknown loan; no next date nor amount when every instalment is past.
    std::optional<ValeursOperationPlanifiee> PrepareRemboursementEmprunt(int codeEmprunt);
    // The checks of the dialog, in its order, after trimming the texts, turning an empty next
    // date into today and a count of 0 or less into none (written back into `valeurs`).
    ControleEcheance ControleOperationPlanifiee(ValeursOperationPlanifiee& valeurs,
                                                const ConfirmationEcheance& confirme);
    // Writes the schedule (TypeEcheance 1 or 2 by the debit, split lines converted at the next
    // date, CodeEmprunt by mode) in one transaction and gives its code. A loan schedule in mode 1
    // keeps its timing, amount and currency; a mode-5 one becomes its loan's schedule. Refused,
    // nothing written, when the account is unknown, the frequency outside 0-11 or the schedule
    // modified gone.
    ResultatEcheance EnregistreOperationPlanifiee(const ValeursOperationPlanifiee& valeurs);

    // --- Scheduled transfer dialog ---

    // Modes 1 and 2; the credited account only for a transfer schedule.
    std::optional<ValeursVirementPlanifie> ChargeVirementPlanifie(int codeEcheance, ModeSaisieEcheance mode);
    // Mode 3 from either half of a booked transfer: the debit half gives everything but the
    // credited account. Nothing when the operation is unknown.
    std::optional<ValeursVirementPlanifie> PrepareVirementPlanifie(int codeOperation);
    ControleEcheance ControleVirementPlanifie(ValeursVirementPlanifie& valeurs,
                                              const ConfirmationEcheance& confirme);
    // Writes the scheduled transfer (TypeEcheance 7, no split, no loan) in one transaction and
    // gives its code. Refused, nothing written, on an unknown account or frequency or a
    // schedule modified that is gone.
    ResultatEcheance EnregistreVirementPlanifie(const ValeursVirementPlanifie& valeurs);

private:
    // Books the occurrence with `reserve`, then moves the schedule on, in one transaction.
    Verdict<ChampOperation> saisitOccurrence(int codeEcheance,
                                             const std::function<Verdict<ChampOperation>()>& reserve);
    void supprimeLigne(int codeEcheance, int codeVentilation);
    // Unhooks the loan from this schedule, when it still points at it.
    void detacheEmprunt(int codeEmprunt, int codeEcheance);
    // The columns both dialogs fill alike (the payee's code looked up by its label); the
    // account, type, amount, split and loan are the caller's.
    Echeance ligneSaisie(const ValeursPlanification& valeurs);
    // Inserts the row, or with `modification` rewrites the row of its code, and gives its code.
    int ecritLigne(const Echeance& ligne, bool modification);
    void normalise(ValeursPlanification& valeurs);
    // The questions on a next date in the past and on a zero amount, then the currency check, as
    // both dialogs make them; nothing when all pass.
    std::optional<ControleEcheance> controleDateMontantDevise(const ValeursPlanification& valeurs,
                                                              bool montantNul,
                                                              const ConfirmationEcheance& confirme,
                                                              const QString& titre);

    Database& m_db;
    const Horloge& m_horloge;
    TTableDossier& m_tDossier;
    TdmParametres& m_parametres;
    TdmDevises& m_devises;
    TdmCategories& m_categories;
    TdmTiers& m_tiers;
    TdmComptes& m_comptes;
    TdmVentilation& m_ventilation;
    TdmOperations& m_operations;
    TdmEmprunts& m_emprunts;
};
