#pragma once

#include "app/Verdict.h"
#include "reports/FiltreOperations.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The longest budget label its field accepts.
inline constexpr int kLongueurLibelleBudget = 50;

class Database;
class Horloge;
class TTableDossier;
class TdmDevises;

// TypeEdition of the work table: the budget page, the budget reports.
inline constexpr int EDITION_PAGE_BUDGET = 1;
inline constexpr int EDITION_ETATS_BUDGET = 2;

// TypeLigne of the work table, in display order.
inline constexpr int LIGNE_ENTETE_RECETTES = 10;
inline constexpr int LIGNE_CATEGORIE_RECETTE = 20;
inline constexpr int LIGNE_TOTAL_RECETTES = 30;
inline constexpr int LIGNE_SEPARATEUR_RECETTES = 40;
inline constexpr int LIGNE_ENTETE_DEPENSES = 50;
inline constexpr int LIGNE_CATEGORIE_DEPENSE = 60;
inline constexpr int LIGNE_TOTAL_DEPENSES = 70;
inline constexpr int LIGNE_SEPARATEUR_SOLDE = 80;
inline constexpr int LIGNE_SOLDE = 90;
inline constexpr int LIGNE_SOLDE_CUMULE = 95;

inline constexpr int ANNEE_BUDGET_MINIMUM = 1950;
inline constexpr int ANNEE_BUDGET_MAXIMUM = 2099;

using MontantsMois = std::array<std::optional<double>, 12>; // January to December; empty: NULL

// One row of Budgets.
struct Budget {
    int codeBudget = 0; // 0 until saved
    QString libelleBudget;
    int annee = 0;
    QString codeDevise;
    QString commentaire;
};

// What the dialog "Créer un nouveau budget" holds.
struct SaisieCreationBudget {
    QString libelle;
    int annee = 0;
    QString codeDevise;
    bool alimenterParPeriodePassee = false; // "Alimenter le budget en utilisant la situation réalisée..."
    QDate du;                               // null: the field is empty
    QDate au;
};

// The fields of the budget dialogs that a refused save puts the focus on.
enum class ChampBudget { Aucun, Libelle, Annee, DateDebut, DateFin };

// One row of the work table EditionBudget.
struct LigneEditionBudget {
    int typeEdition = 0;
    int codeCategorie = 0; // the category of a category row; 0 otherwise
    int typeCategorie = 0; // the category's own type; for headers and totals 2 income, 1 expense, else 0
    int typeLigne = 0;
    int codeCategorie1 = 0; // the top-level category of a category row
    QString libelleCategorie1;
    int typeCategorie1 = 0;
    int niveauCategorie = 0; // 1 top level, 2 sub-category; 0 for the other rows
    int nombreSousCategories = 0;
    int codeCategorie2 = 0; // the sub-category of a level-2 row; 0 otherwise
    QString libelleCategorie2;
    int typeCategorie2 = 0;
    QString libelleCategorieAffiche;
    MontantsMois budgete;
    std::optional<double> budgeteTotal;
    MontantsMois realise;
    std::optional<double> realiseTotal;
    bool ligneModifiable = false;
    // The own amounts of a top-level category that has sub-categories, shown under it as a level-2
    // row (its own code in CodeCategorie and CodeCategorie2) and counted in its sum.
    bool lignePropre = false;
};

// Monthly cumul of one category: the signed sum of its split lines per month of the year.
struct CumulMensuelCategorie {
    int codeCategorie = 0;
    int typeCategorie = 0;
    std::array<double, 12> cumulDeviseDossier{};
};

// A month typed into the budget page: an empty text is an empty month; refused with a warning
// titled `titre` (`montant` then empty) when it is not a number or beyond ±MONTANT_MAXIMUM.
struct MontantSaisiBudget {
    std::optional<ContenuMessage> refus;
    std::optional<double> montant;
};
MontantSaisiBudget LitMontantBudget(const QString& texte, const QString& titre);

// The filling helpers of the page, from the month `mois` (0 for January) that holds a value:
// every month gets that value divided by 12 and rounded to the cent (halves to even); the month
// and every later one get it; every month up to it gets it. An empty focused month changes nothing.
MontantsMois RepartitMontant(const MontantsMois& montants, int mois);
MontantsMois RecopieADroite(const MontantsMois& montants, int mois);
MontantsMois RecopieAGauche(const MontantsMois& montants, int mois);

// Told, during a long computation, how many steps of how many are done.
using ProgressionBudget = std::function<void(int fait, int total)>;

// The data module of budgets and of their work table, alive while the dossier is open. The work
// table is held in memory, one list of rows per edition type. Look-ups never fail (−1, nothing or
// an empty list); database failures throw DbError.
class TdmBudgets final {
public:
    TdmBudgets(Database& db, const Horloge& horloge, TTableDossier& tDossier, TdmDevises& devises);

    // The code of the only budget whose label equals `libelle` ignoring case; −1 when none or several.
    int CodeBudgetParLibelle(const QString& libelle);
    std::optional<Budget> RechercheBudget(int codeBudget);
    // Every budget, by label.
    QList<Budget> ListeBudgets();

    // The category tree as the work table lists it: income first, each top-level category by
    // label followed by its sub-categories by label. Amounts empty.
    std::vector<LigneEditionBudget> ArbreCategories();
    // Rebuilds the rows of that edition type for that budget with the budgeted amounts and every
    // sum; realised amounts stay empty. Gives the index of the row the page starts on (the first
    // income category, or the row after it when it has more than one sub-category), −1 for none.
    int ConstruitEditionBudget(int typeEdition, int codeBudget);
    // Recomputes the sums of the level-1 rows with sub-categories (only category c's when c is not
    // 0), the two totals, "SOLDE" and "SOLDE CUMULE", budgeted and realised alike.
    void CalculeCumulsBudget(int typeEdition, int codeCategorie = 0);
    // Drops the rows of that edition type.
    void VideEditionBudget(int typeEdition);
    // The rows of that edition type in display order; empty when none were built.
    const std::vector<LigneEditionBudget>& EditionBudget(int typeEdition) const;
    // Sets the budgeted months of the category's editable row and its total (NULL months counted
    // as 0); false when it has no such row. The caller then runs CalculeCumulsBudget.
    bool FixeBudgete(int typeEdition, int codeCategorie, const MontantsMois& montants);
    // Stores the budget's line of a category without transaction: deleted when all twelve months
    // are empty, else updated, or inserted when missing (empty months as NULL).
    void EnregistreLigneBudget(int codeBudget, int codeCategorie, const MontantsMois& montants);
    // What typing into the page does: the category's editable page row takes the months and their
    // total, its line is stored (EnregistreLigneBudget), then its top-level category's sum and the
    // totals and balances are recomputed, nothing else. False, nothing written, when the page has
    // no editable row for the category.
    bool SaisitLigneBudget(int codeBudget, int codeCategorie, const MontantsMois& montants);

    // The signed sums of split lines (−amount for a debit line), in the dossier currency, per
    // category and month of the year over the operations dated from dtDeb to dtFin that pass the
    // operation conditions; every category kept by the category condition is listed, by code,
    // with zeros when nothing moved. Months of different years add up.
    std::vector<CumulMensuelCategorie> CumulMensuelCategories(const QDate& dtDeb, const QDate& dtFin,
                                                              const FragmentSql& conditionsOperations,
                                                              const FragmentSql& conditionCategories);
    // Builds the report rows (edition type 2) of the budget and fills their realised amounts from
    // the operations kept by the filter between du and au (null: the earliest, respectively latest,
    // operation, or today), converted at today's rate from the dossier currency to the budget's and
    // signed so that spending on an expense category is positive; then every sum.
    void CalculeRealiseBudget(int codeBudget, const FiltreOperations& filtre, const QDate& du,
                              const QDate& au, const ProgressionBudget& progression = {});

    // The checks of "Créer un nouveau budget", in order. Reads only.
    Verdict<ChampBudget> ControleCreationBudget(const SaisieCreationBudget& saisie);
    // Checks, then writes the budget in one transaction: its row (label trimmed, empty comment)
    // and, when filled from the past, one line per category with the realised amounts of the
    // period (uncleared, cleared and deferred operations) at today's rate, unrounded, each month
    // the average of that calendar month over the years the period covers in whole or in part
    // (a period of 24 months gives one year's worth, not two). An error
    // leaves nothing written. The new code goes to `codeBudget`.
    Verdict<ChampBudget> CreeBudget(const SaisieCreationBudget& saisie, int* codeBudget = nullptr,
                                    const ProgressionBudget& progression = {});
    // The checks of "Propriétés du budget": label required and unique (tested only when it changed
    // other than in case), year range. Reads only.
    Verdict<ChampBudget> ControleProprietesBudget(const Budget& saisie);
    // Checks, then updates label (trimmed), year, currency and comment; the amounts are not
    // converted. Throws DbError when the budget no longer exists.
    Verdict<ChampBudget> EnregistreProprietesBudget(const Budget& saisie);
    // Deletes the budget's lines, then its row, in one transaction; an unknown code changes nothing.
    void SupprimeBudget(int codeBudget);

private:
    std::vector<LigneEditionBudget>& lignes(int typeEdition) { return m_editions[typeEdition]; }
    bool libelleUtilise(const QString& libelle, int codeExclu);
    std::optional<ContenuMessage> controleLibelleAnnee(const QString& titre, const QString& libelle,
                                                       int annee, bool testerUnicite, int codeExclu,
                                                       ChampBudget& champ);

    Database& m_db;
    const Horloge& m_horloge;
    TTableDossier& m_tDossier;
    TdmDevises& m_devises;
    std::map<int, std::vector<LigneEditionBudget>> m_editions;
};
