/*
 * Stores budgets (label, year, currency, comment) and their monthly amounts per category, and
 * builds the in-memory work tables that the budget page and the budget reports show, one per
 * edition type. ConstruitEditionBudget reads the stored amounts and the two-level category tree
 * into ordered rows: receipts header, categories, totals, balance and cumulative balance.
 * CalculeCumulsBudget then fills the parent, total and balance rows from the editable rows.
 * SaisitLigneBudget writes one edited row and recomputes it. CalculeRealiseBudget rebuilds the
 * report table and adds realised amounts from the operations, converted into the budget currency.
 * Creating a budget or changing its properties is checked first and returns a Verdict naming the
 * field to focus.
 */
#include "budgets/LibBudgets.h"

#include "accounts/LibOperations.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "app/Refus.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "reports/AnalysesPeriodes.h"
#include "store/Database.h"
#include "store/TableDossier.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kTitreCreation = QStringLiteral("Créer un nouveau budget");
const QString kTitreProprietes = QStringLiteral("Propriétés du budget");
const QString kRetraitSousCategorie = QStringLiteral("        ");
const QString kSuffixePropre = QStringLiteral(" (hors sous-catégories)");

// One row per sub-category (level 2, carrying its parent's code and label) and one per top-level
// category (level 1, with its count of children). Only categories with SousCategorie = 0 act as
// parents. The sort is by parent type, descending, then parent label, level and child label, so
// each top-level category comes just before its own sub-categories.
const char* const kArbreCategories =
    "SELECT C2.CodeCategorie, C2.TypeCategorie, C1.CodeCategorie AS CodeCategorie1, C1.LibelleCategorie AS "
    "LibelleCategorie1, C1.TypeCategorie AS TypeCategorie1, 2 AS NiveauCategorie, 0 AS NombreSousCategories, "
    "C2.CodeCategorie AS CodeCategorie2, C2.LibelleCategorie AS LibelleCategorie2, C2.TypeCategorie AS "
    "TypeCategorie2 FROM Categories C1, Categories C2 WHERE C2.CodeCategorieParente = C1.CodeCategorie AND "
    "C1.SousCategorie = 0 "
    "UNION ALL "
    "SELECT C1.CodeCategorie, C1.TypeCategorie, C1.CodeCategorie, C1.LibelleCategorie, C1.TypeCategorie, 1, "
    "(SELECT COUNT(*) FROM Categories C3 WHERE C3.CodeCategorieParente = C1.CodeCategorie), NULL, NULL, NULL "
    "FROM Categories C1 WHERE C1.SousCategorie = 0 "
    "ORDER BY TypeCategorie1 DESC, LibelleCategorie1, NiveauCategorie, LibelleCategorie2";

// Sums each category's split amounts for each month of the operation date, debits counted
// negative. Operations from different years in the same calendar month are added together. %1 is
// appended to the operation conditions and %2 is the category condition. The left join keeps
// categories without operations, as one row with a null month. The order by category code keeps
// each category's rows together, which CumulMensuelCategories relies on.
const char* const kCumulMensuel =
    "SELECT C.CodeCategorie, C.TypeCategorie, S.Mois, S.Cumul FROM Categories C LEFT OUTER JOIN ("
    "SELECT V.CodeCategorie, CAST(substr(O.DateOperation, 6, 2) AS INTEGER) AS Mois, SUM(CASE WHEN "
    "V.SensVentilation = :Debit THEN -V.MontantDeviseDossier ELSE V.MontantDeviseDossier END) AS Cumul "
    "FROM Operations O, Ventilation V WHERE O.DateOperation >= :dtDeb AND O.DateOperation <= :dtFin AND "
    "V.CodeVentilation = O.CodeVentilation %1 GROUP BY Mois, V.CodeCategorie) S "
    "ON (S.CodeCategorie = C.CodeCategorie) WHERE %2 ORDER BY C.CodeCategorie";

const char* const kInsertionLigneBudget =
    "INSERT INTO LignesBudgets (CodeBudget, CodeCategorie, Montant01, Montant02, Montant03, Montant04, "
    "Montant05, "
    "Montant06, Montant07, Montant08, Montant09, Montant10, Montant11, Montant12) VALUES (:CodeBudget, "
    ":CodeCategorie, :M01, :M02, :M03, :M04, :M05, :M06, :M07, :M08, :M09, :M10, :M11, :M12)";

// Placeholder names of the twelve month columns, index 0 for January, shared by the update and
// insert statements.
const char* const kNomsMois[12] = {":M01", ":M02", ":M03", ":M04", ":M05", ":M06",
                                   ":M07", ":M08", ":M09", ":M10", ":M11", ":M12"};

// An empty month counts as 0 in every sum.
double valeur(const std::optional<double>& montant) {
    return montant.value_or(0.0);
}

double sommeMois(const MontantsMois& montants) {
    double somme = 0.0;
    for (const std::optional<double>& m : montants)
        somme += valeur(m);
    return somme;
}

// Builds a header, total, separator or balance row: only the edition, row type, category type and
// display text are set, and the other fields keep their defaults.
LigneEditionBudget ligneFixe(int typeEdition, int typeLigne, int typeCategorie, const QString& texte) {
    LigneEditionBudget l;
    l.typeEdition = typeEdition;
    l.typeLigne = typeLigne;
    l.typeCategorie = typeCategorie;
    l.libelleCategorieAffiche = texte;
    return l;
}

// Both groups of amounts of a row, to be set column by column.
struct Colonnes {
    MontantsMois* mois;
    std::optional<double>* total;
};

// Group 0 is the budgeted columns and group 1 the realised ones; sommeLignes and the cumulative
// balance walk both groups by this index.
std::array<Colonnes, 2> colonnes(LigneEditionBudget& l) {
    return {Colonnes{&l.budgete, &l.budgeteTotal}, Colonnes{&l.realise, &l.realiseTotal}};
}

// Sets every column of both groups of `cible` to the sum of the rows with their signs.
void sommeLignes(LigneEditionBudget& cible,
                 const std::vector<std::pair<const LigneEditionBudget*, double>>& termes) {
    for (int groupe = 0; groupe < 2; ++groupe) {
        MontantsMois mois;
        double total = 0.0;
        // Example: terms (A, +1) and (B, -1), with January budgeted at 100 and 30, give the target
        // 70 in January; an empty month of either term counts 0.
        for (int m = 0; m < 12; ++m) {
            double somme = 0.0;
            for (const auto& [ligne, signe] : termes) {
                const MontantsMois& source = groupe == 0 ? ligne->budgete : ligne->realise;
                somme += signe * valeur(source[std::size_t(m)]);
            }
            mois[std::size_t(m)] = somme;
        }
        // The total is the signed sum of the terms' own totals, not a sum of the twelve months
        // just computed, so a term with an empty total adds 0 here.
        for (const auto& [ligne, signe] : termes)
            total += signe * valeur(groupe == 0 ? ligne->budgeteTotal : ligne->realiseTotal);
        const Colonnes c = colonnes(cible)[std::size_t(groupe)];
        *c.mois = mois;
        *c.total = total;
    }
}

// True when a month holds an amount other than 0.
bool aMontants(const MontantsMois& montants) {
    for (const std::optional<double>& m : montants)
        if (valeur(m) != 0.0)
            return true;
    return false;
}

// The row of a top-level category's own amounts, shown under it like one of its sub-categories.
LigneEditionBudget lignePropre(const LigneEditionBudget& parent) {
    // The copy keeps the parent's budgeted and realised amounts and its codeCategorie, so saving
    // this row writes the parent's stored line. codeCategorie1 stays the parent's code, so
    // CalculeCumulsBudget counts the row among the parent's children. Its type equals the
    // parent's, so it is added with sign +1. Level 2 with no sub-categories makes it editable.
    LigneEditionBudget l = parent;
    l.niveauCategorie = 2;
    l.nombreSousCategories = 0;
    l.codeCategorie2 = parent.codeCategorie;
    l.libelleCategorie2 = parent.libelleCategorie1;
    l.typeCategorie2 = parent.typeCategorie1;
    l.libelleCategorieAffiche = kRetraitSousCategorie + parent.libelleCategorie1 + kSuffixePropre;
    l.lignePropre = true;
    l.ligneModifiable = true;
    return l;
}

// Reads the columns in the order both budget SELECTs list them: code, label, year, currency,
// comment.
Budget litBudget(const Statement& st) {
    return {st.getInt(0), st.getText(1), st.getInt(2), st.getText(3), st.getText(4)};
}

// How many times each calendar month (January first) falls, in whole or in part, within the
// period.
std::array<int, 12> occurrencesMois(const QDate& du, const QDate& au) {
    // The walk starts on the first of the start month, so a partial first month counts, and stops
    // once the first of a month passes the end. Example: 15 November of one year to 10 February
    // two years later counts November, December, January and February twice and every other month
    // once. An end before the start gives all zeros.
    std::array<int, 12> occurrences{};
    for (QDate mois(du.year(), du.month(), 1); mois <= au; mois = mois.addMonths(1))
        ++occurrences[std::size_t(mois.month() - 1)];
    return occurrences;
}

} // namespace

// Blank text is accepted as an empty amount, which clears the month. NaN as the fallback tells a
// text that cannot be read apart from one that reads as 0.
MontantSaisiBudget LitMontantBudget(const QString& texte, const QString& titre) {
    if (texte.trimmed().isEmpty())
        return {};
    const double montant = TexteEnReel(texte, std::nan(""));
    if (std::isnan(montant))
        return {ContenuMessage{titre,
                               QStringLiteral("Le montant saisi n'est pas un nombre"),
                               QStringLiteral("Saisissez un montant en chiffres, par exemple 1250,50, ou "
                                              "effacez la cellule pour ne rien budgéter ce mois-ci."),
                               {},
                               IconePied::Aucune,
                               {}},
                std::nullopt};
    // A number that MontantAdmis refuses is rejected; the message quotes TEXTE_MONTANT_MAXIMUM as
    // the bound on both sides.
    if (!MontantAdmis(montant))
        return {ContenuMessage{titre,
                               QStringLiteral("Le montant saisi est trop élevé"),
                               QStringLiteral("Un montant budgété doit être compris entre -%1 et %1.")
                                   .arg(TEXTE_MONTANT_MAXIMUM),
                               {},
                               IconePied::Aucune,
                               {}},
                std::nullopt};
    // Accepted: no refusal and the parsed amount.
    return {std::nullopt, montant};
}

// Spreads one month's amount evenly over the whole year, rounded to two decimals. For example,
// 1000 in month index 3 gives 83.33 in each of the twelve months, a year total of 999.96. An index
// outside 0–11 or an empty month returns the amounts unchanged.
MontantsMois RepartitMontant(const MontantsMois& montants, int mois) {
    if (mois < 0 || mois > 11 || !montants[std::size_t(mois)])
        return montants;
    MontantsMois resultat;
    resultat.fill(ArrondiDecimales(2, *montants[std::size_t(mois)] / 12.0));
    return resultat;
}

// Copies month `mois` into itself and every later month, and earlier months keep their values. For
// example, 50 at index 2 puts 50 in March through December. The same guard as RepartitMontant
// applies.
MontantsMois RecopieADroite(const MontantsMois& montants, int mois) {
    if (mois < 0 || mois > 11 || !montants[std::size_t(mois)])
        return montants;
    MontantsMois resultat = montants;
    for (std::size_t m = std::size_t(mois); m < 12; ++m)
        resultat[m] = montants[std::size_t(mois)];
    return resultat;
}

// Mirror of RecopieADroite: months 0 through `mois` take that month's amount, and later months are
// unchanged.
MontantsMois RecopieAGauche(const MontantsMois& montants, int mois) {
    if (mois < 0 || mois > 11 || !montants[std::size_t(mois)])
        return montants;
    MontantsMois resultat = montants;
    for (std::size_t m = 0; m <= std::size_t(mois); ++m)
        resultat[m] = montants[std::size_t(mois)];
    return resultat;
}

TdmBudgets::TdmBudgets(Database& db, const Horloge& horloge, TTableDossier& tDossier, TdmDevises& devises)
    : m_db(db), m_horloge(horloge), m_tDossier(tDossier), m_devises(devises) {}

// The label is compared without regard to case. It returns -1 both when no budget has the label
// and when several do, so only a single match gives a code.
int TdmBudgets::CodeBudgetParLibelle(const QString& libelle) {
    Statement st =
        m_db.prepare("SELECT CodeBudget FROM Budgets WHERE Upper(LibelleBudget) = Upper(:LibelleBudget)");
    st.bind(":LibelleBudget", libelle);
    if (!st.next())
        return -1;
    const int code = st.getInt(0);
    return st.next() ? -1 : code;
}

std::optional<Budget> TdmBudgets::RechercheBudget(int codeBudget) {
    Statement st = m_db.prepare("SELECT CodeBudget, LibelleBudget, Annee, CodeDevise, Commentaire "
                                "FROM Budgets WHERE CodeBudget = :CodeBudget");
    st.bind(":CodeBudget", codeBudget);
    if (!st.next())
        return std::nullopt;
    return litBudget(st);
}

QList<Budget> TdmBudgets::ListeBudgets() {
    QList<Budget> budgets;
    Statement st = m_db.prepare("SELECT CodeBudget, LibelleBudget, Annee, CodeDevise, Commentaire "
                                "FROM Budgets ORDER BY LibelleBudget");
    while (st.next())
        budgets.append(litBudget(st));
    return budgets;
}

// Rows keep the query's order. A level-2 row's display text is its own label indented by eight
// spaces, and a level-1 row shows its label unindented.
std::vector<LigneEditionBudget> TdmBudgets::ArbreCategories() {
    std::vector<LigneEditionBudget> arbre;
    Statement st = m_db.prepare(kArbreCategories);
    while (st.next()) {
        LigneEditionBudget l;
        l.codeCategorie = st.getInt(0);
        l.typeCategorie = st.getInt(1);
        l.codeCategorie1 = st.getInt(2);
        l.libelleCategorie1 = st.getText(3);
        l.typeCategorie1 = st.getInt(4);
        l.niveauCategorie = st.getInt(5);
        l.nombreSousCategories = st.getInt(6);
        l.codeCategorie2 = st.getInt(7);
        l.libelleCategorie2 = st.getText(8);
        l.typeCategorie2 = st.getInt(9);
        l.libelleCategorieAffiche =
            l.niveauCategorie == 2 ? kRetraitSousCategorie + l.libelleCategorie2 : l.libelleCategorie1;
        arbre.push_back(std::move(l));
    }
    return arbre;
}

// Rebuilds the whole table of one edition type. Rows already in it are replaced, so edits not yet
// saved and realised amounts are lost. It returns the row to select: the first receipt category,
// or the row just after it when that category is top-level with more than one sub-category. It
// returns -1 when there is no receipt category.
int TdmBudgets::ConstruitEditionBudget(int typeEdition, int codeBudget) {
    std::map<int, MontantsMois> montants;
    {
        Statement st = m_db.prepare("SELECT CodeCategorie, Montant01, Montant02, Montant03, "
                                    "Montant04, Montant05, Montant06, Montant07, "
                                    "Montant08, Montant09, Montant10, Montant11, Montant12 FROM "
                                    "LignesBudgets WHERE CodeBudget = :CodeBudget");
        st.bind(":CodeBudget", codeBudget);
        while (st.next()) {
            // Stored amounts are keyed by category code, and a null column becomes an empty month.
            MontantsMois& m = montants[st.getInt(0)];
            for (int i = 0; i < 12; ++i)
                m[std::size_t(i)] = st.getOptionalDouble(i + 1);
        }
    }
    std::vector<LigneEditionBudget> nouvelles;
    nouvelles.push_back(
        ligneFixe(typeEdition, LIGNE_ENTETE_RECETTES, CATEGORIE_RECETTE, QStringLiteral("RECETTES")));
    bool depenses = false;
    for (LigneEditionBudget& l : ArbreCategories()) {
        // This relies on the query listing every receipt category first. Any category whose parent
        // is not a receipt is treated as an expense. With no such category, the receipts total,
        // its separator and the expenses header are never added.
        if (!depenses && l.typeCategorie1 != CATEGORIE_RECETTE) {
            nouvelles.push_back(ligneFixe(typeEdition, LIGNE_TOTAL_RECETTES, CATEGORIE_RECETTE,
                                          QStringLiteral("TOTAL RECETTES")));
            nouvelles.push_back(ligneFixe(typeEdition, LIGNE_SEPARATEUR_RECETTES, 0, QString()));
            nouvelles.push_back(
                ligneFixe(typeEdition, LIGNE_ENTETE_DEPENSES, CATEGORIE_DEPENSE, QStringLiteral("DEPENSES")));
            depenses = true;
        }
        l.typeEdition = typeEdition;
        l.typeLigne =
            l.typeCategorie1 == CATEGORIE_RECETTE ? LIGNE_CATEGORIE_RECETTE : LIGNE_CATEGORIE_DEPENSE;
        if (const auto it = montants.find(l.codeCategorie); it != montants.end()) {
            l.budgete = it->second;
            l.budgeteTotal = sommeMois(it->second);
        } else {
            // A category with no stored line keeps empty months but shows a total of 0.
            l.budgeteTotal = 0.0;
        }
        // Editable: every sub-category and every top-level category without sub-categories. A
        // top-level category with sub-categories is computed from them.
        l.ligneModifiable = l.niveauCategorie == 2 || l.nombreSousCategories == 0;
        // A top-level category with sub-categories shows their sum: its own stored amounts go to
        // a row of their own under it, so that they count and can be cleared.
        const bool propres = !l.ligneModifiable && aMontants(l.budgete);
        LigneEditionBudget propre = propres ? lignePropre(l) : LigneEditionBudget();
        // The copy is taken before the parent is cleared. The stored amounts then show only on the
        // own-amounts row, and CalculeCumulsBudget fills the parent with the sum of its children,
        // that row included.
        if (propres) {
            l.budgete = {};
            l.budgeteTotal = 0.0;
        }
        nouvelles.push_back(std::move(l));
        if (propres)
            nouvelles.push_back(std::move(propre));
    }
    nouvelles.push_back(
        ligneFixe(typeEdition, LIGNE_TOTAL_DEPENSES, CATEGORIE_DEPENSE, QStringLiteral("TOTAL DEPENSES")));
    nouvelles.push_back(ligneFixe(typeEdition, LIGNE_SEPARATEUR_SOLDE, 0, QString()));
    nouvelles.push_back(ligneFixe(typeEdition, LIGNE_SOLDE, 0, QStringLiteral("SOLDE")));
    nouvelles.push_back(ligneFixe(typeEdition, LIGNE_SOLDE_CUMULE, 0, QStringLiteral("SOLDE CUMULE")));
    lignes(typeEdition) = std::move(nouvelles);
    // Code 0 recomputes every parent, then the totals and balances.
    CalculeCumulsBudget(typeEdition, 0);

    const std::vector<LigneEditionBudget>& rangees = lignes(typeEdition);
    for (std::size_t i = 0; i < rangees.size(); ++i) {
        if (rangees[i].typeLigne != LIGNE_CATEGORIE_RECETTE)
            continue;
        if (rangees[i].niveauCategorie == 1 && rangees[i].nombreSousCategories > 1)
            return int(i + 1);
        return int(i);
    }
    return -1;
}

// Recomputes derived rows in dependency order. Top-level categories are filled from their
// sub-categories: only the one whose code is codeCategorie, or all when it is 0. Then come the
// receipts and expenses totals from top-level rows, the balance as receipts minus expenses, and
// the cumulative balance. The pointers gathered in Termes point into rangees, which is not resized
// here.
void TdmBudgets::CalculeCumulsBudget(int typeEdition, int codeCategorie) {
    std::vector<LigneEditionBudget>& rangees = lignes(typeEdition);
    using Termes = std::vector<std::pair<const LigneEditionBudget*, double>>;

    for (LigneEditionBudget& parent : rangees) {
        if (parent.niveauCategorie != 1 || parent.nombreSousCategories == 0)
            continue;
        if (codeCategorie != 0 && parent.codeCategorie != codeCategorie)
            continue;
        Termes termes;
        for (const LigneEditionBudget& l : rangees)
            if (l.niveauCategorie == 2 && l.codeCategorie1 == parent.codeCategorie)
                termes.emplace_back(&l, l.typeCategorie2 != parent.typeCategorie1 ? -1.0 : 1.0);
        sommeLignes(parent, termes);
    }

    Termes recettes;
    Termes depenses;
    for (const LigneEditionBudget& l : rangees) {
        // Only level-1 rows feed the totals. Parents have just been refreshed, so each
        // sub-category counts once, through its parent.
        if (l.niveauCategorie != 1)
            continue;
        if (l.typeLigne == LIGNE_CATEGORIE_RECETTE)
            recettes.emplace_back(&l, 1.0);
        else if (l.typeLigne == LIGNE_CATEGORIE_DEPENSE)
            depenses.emplace_back(&l, 1.0);
    }
    Termes totaux;
    for (LigneEditionBudget& l : rangees) {
        // Totals are filled in this pass and balances only in the next one, so the balance always
        // reads up-to-date totals: receipts with +1, expenses with -1.
        if (l.typeLigne == LIGNE_TOTAL_RECETTES) {
            sommeLignes(l, recettes);
            totaux.emplace_back(&l, 1.0);
        } else if (l.typeLigne == LIGNE_TOTAL_DEPENSES) {
            sommeLignes(l, depenses);
            totaux.emplace_back(&l, -1.0);
        }
    }
    LigneEditionBudget* solde = nullptr;
    for (LigneEditionBudget& l : rangees)
        if (l.typeLigne == LIGNE_SOLDE) {
            sommeLignes(l, totaux);
            solde = &l;
        }
    // Without a balance row, the cumulative balance is left as it was.
    if (!solde)
        return;
    for (LigneEditionBudget& l : rangees) {
        if (l.typeLigne != LIGNE_SOLDE_CUMULE)
            continue;
        // A running sum of the balance, month by month. For example, 100, -30 and then an empty
        // March give 100, 70, 70. The total column is cleared, so the row has no yearly total.
        for (int groupe = 0; groupe < 2; ++groupe) {
            const MontantsMois& source = groupe == 0 ? solde->budgete : solde->realise;
            const Colonnes c = colonnes(l)[std::size_t(groupe)];
            double cumul = 0.0;
            for (std::size_t m = 0; m < 12; ++m) {
                cumul += valeur(source[m]);
                (*c.mois)[m] = cumul;
            }
            c.total->reset();
        }
    }
}

void TdmBudgets::VideEditionBudget(int typeEdition) {
    // After this, EditionBudget returns the shared empty table for this type.
    m_editions.erase(typeEdition);
}

// An unknown edition type gets a reference to one static empty vector. It lives for the whole
// program, so the caller never holds a dangling reference.
const std::vector<LigneEditionBudget>& TdmBudgets::EditionBudget(int typeEdition) const {
    static const std::vector<LigneEditionBudget> aucune;
    const auto it = m_editions.find(typeEdition);
    return it == m_editions.end() ? aucune : it->second;
}

// Sets the budgeted months of the first editable row with this category code, in memory only.
// Nothing is written to the database and no sums are recomputed. Rows of level 0 and computed
// parents are skipped. For a parent with its own amounts, the match is its own-amounts row, which
// carries the parent's code.
bool TdmBudgets::FixeBudgete(int typeEdition, int codeCategorie, const MontantsMois& montants) {
    for (LigneEditionBudget& l : lignes(typeEdition)) {
        if (l.codeCategorie != codeCategorie || l.niveauCategorie == 0 || !l.ligneModifiable)
            continue;
        l.budgete = montants;
        l.budgeteTotal = sommeMois(montants);
        return true;
    }
    return false;
}

// With all twelve months empty, the stored line is deleted. Otherwise the line is updated, and a
// new one is inserted only when the update changed no row. Both statements are bound before either
// runs.
void TdmBudgets::EnregistreLigneBudget(int codeBudget, int codeCategorie, const MontantsMois& montants) {
    const bool vide = std::none_of(montants.begin(), montants.end(),
                                   [](const std::optional<double>& m) { return m.has_value(); });
    if (vide) {
        m_db.prepare(
                "DELETE FROM LignesBudgets WHERE CodeBudget = :CodeBudget AND CodeCategorie = :CodeCategorie")
            .bind(":CodeBudget", codeBudget)
            .bind(":CodeCategorie", codeCategorie)
            .exec();
        return;
    }
    Statement miseAJour = m_db.prepare(
        "UPDATE LignesBudgets SET Montant01 = :M01, Montant02 = :M02, Montant03 = :M03, Montant04 = :M04, "
        "Montant05 = :M05, Montant06 = :M06, Montant07 = :M07, Montant08 = :M08, Montant09 = :M09, "
        "Montant10 = :M10, Montant11 = :M11, Montant12 = :M12 WHERE CodeBudget = :CodeBudget AND "
        "CodeCategorie = :CodeCategorie");
    Statement insertion = m_db.prepare(kInsertionLigneBudget);
    for (Statement* st : {&miseAJour, &insertion}) {
        st->bind(":CodeBudget", codeBudget).bind(":CodeCategorie", codeCategorie);
        for (std::size_t m = 0; m < 12; ++m)
            st->bind(kNomsMois[m], montants[m]);
    }
    if (miseAJour.exec() == 0)
        insertion.exec();
}

// Works only on the budget page's table. The database is written before the row in memory changes.
// Only the row's parent (codeCategorie1) is recomputed, along with totals and balances. For a
// top-level category without children, codeCategorie1 is its own code, which the parent step
// skips, since it has no sub-categories. It returns false when no editable row has the code.
bool TdmBudgets::SaisitLigneBudget(int codeBudget, int codeCategorie, const MontantsMois& montants) {
    std::vector<LigneEditionBudget>& rangees = lignes(EDITION_PAGE_BUDGET);
    const auto ligne =
        std::find_if(rangees.begin(), rangees.end(), [codeCategorie](const LigneEditionBudget& l) {
            return l.codeCategorie == codeCategorie && l.niveauCategorie != 0 && l.ligneModifiable;
        });
    if (ligne == rangees.end())
        return false;
    EnregistreLigneBudget(codeBudget, codeCategorie, montants);
    ligne->budgete = montants;
    ligne->budgeteTotal = sommeMois(montants);
    CalculeCumulsBudget(EDITION_PAGE_BUDGET, ligne->codeCategorie1);
    return true;
}

// Gathers the query rows into one entry per category. A new entry starts whenever the code
// changes, which needs the query's order by code. Each month's cumul is added at index month - 1,
// starting from zero. A category without operations arrives with a null month that fails the 1–12
// test, so it still gets an entry, with twelve zeros. Each fragment's text is spliced into the
// query and its parameters are bound through lie.
std::vector<CumulMensuelCategorie>
TdmBudgets::CumulMensuelCategories(const QDate& dtDeb, const QDate& dtFin,
                                   const FragmentSql& conditionsOperations,
                                   const FragmentSql& conditionCategories) {
    std::vector<CumulMensuelCategorie> cumuls;
    Statement st = m_db.prepare(
        QString::fromLatin1(kCumulMensuel).arg(conditionsOperations.texte(), conditionCategories.texte()));
    st.bind(":dtDeb", dtDeb).bind(":dtFin", dtFin).bind(":Debit", SENS_DEBIT);
    conditionsOperations.lie(st);
    conditionCategories.lie(st);
    while (st.next()) {
        const int code = st.getInt(0);
        if (cumuls.empty() || cumuls.back().codeCategorie != code)
            cumuls.push_back({code, st.getInt(1), {}});
        const int mois = st.getInt(2);
        if (mois >= 1 && mois <= 12)
            cumuls.back().cumulDeviseDossier[std::size_t(mois - 1)] += st.getDouble(3);
    }
    return cumuls;
}

void TdmBudgets::CalculeRealiseBudget(int codeBudget, const FiltreOperations& filtre, const QDate& du,
                                      const QDate& au, const ProgressionBudget& progression) {
    // The report table is rebuilt first, so earlier realised amounts are dropped. When the budget
    // does not exist, the freshly built table is left without realised amounts.
    ConstruitEditionBudget(EDITION_ETATS_BUDGET, codeBudget);
    const std::optional<Budget> budget = RechercheBudget(codeBudget);
    if (!budget)
        return;
    const QDate aujourdhui = m_horloge.aujourdhui();
    // Rate from the dossier currency to the budget's currency at today's date, applied to every
    // month.
    const double taux = m_devises.TauxChange(m_tDossier.DonneDeviseDossier(), budget->codeDevise, aujourdhui);
    const BornesDates plage = PlageOperations(m_db, aujourdhui, du, au);
    const std::vector<CumulMensuelCategorie> cumuls = CumulMensuelCategories(
        plage.debut, plage.fin, FragmentSql::ConditionsOperations(filtre), FragmentSql::Vrai());

    std::vector<LigneEditionBudget>& rangees = lignes(EDITION_ETATS_BUDGET);
    const int total = int(cumuls.size());
    int fait = 0;
    for (const CumulMensuelCategorie& cumul : cumuls) {
        const bool mouvements = std::any_of(cumul.cumulDeviseDossier.begin(), cumul.cumulDeviseDossier.end(),
                                            [](double montant) { return montant != 0.0; });
        for (std::size_t i = 0; i < rangees.size(); ++i) {
            if (rangees[i].niveauCategorie == 0 || rangees[i].codeCategorie != cumul.codeCategorie)
                continue;
            // Each row is found by its index rather than a pointer. The own-amounts row inserted
            // at i + 1 has the same code and is editable, so this same loop reaches it next and
            // fills its realised months.
            if (!rangees[i].ligneModifiable) {
                // Operations booked on a top-level category with sub-categories count on the row
                // of its own amounts, added under it when it has none yet.
                if (!mouvements || (i + 1 < rangees.size() && rangees[i + 1].lignePropre &&
                                    rangees[i + 1].codeCategorie == cumul.codeCategorie))
                    continue;
                rangees.insert(rangees.begin() + std::ptrdiff_t(i + 1), lignePropre(rangees[i]));
                continue;
            }
            LigneEditionBudget& l = rangees[i];
            // Expense rows are negated, so debits, summed as negative, show as positive spending.
            // For example, a debit of 40 in May on an expense category, at rate 1, gives 40
            // realised in May.
            const double signe = l.typeCategorie == CATEGORIE_DEPENSE ? -1.0 : 1.0;
            double somme = 0.0;
            for (std::size_t m = 0; m < 12; ++m) {
                const double montant = cumul.cumulDeviseDossier[m] * taux * signe;
                l.realise[m] = montant;
                somme += montant;
            }
            l.realiseTotal = somme;
        }
        if (progression)
            progression(++fait, total);
    }
    CalculeCumulsBudget(EDITION_ETATS_BUDGET, 0);
}

// Case-insensitive. Any budget except codeExclu counts; creation passes 0.
bool TdmBudgets::libelleUtilise(const QString& libelle, int codeExclu) {
    Statement st = m_db.prepare("SELECT EXISTS (SELECT 1 FROM Budgets WHERE Upper(LibelleBudget) = "
                                "Upper(:LibelleBudget) AND CodeBudget <> :CodeBudget)");
    st.bind(":LibelleBudget", libelle).bind(":CodeBudget", codeExclu);
    return st.next() && st.getInt(0) > 0;
}

// Checks run in order: blank label, label already used (on the trimmed text), then year. champ is
// set before each check, so on return it names the field of the refusal, or Aucun when all pass.
std::optional<ContenuMessage> TdmBudgets::controleLibelleAnnee(const QString& titre, const QString& libelle,
                                                               int annee, bool testerUnicite, int codeExclu,
                                                               ChampBudget& champ) {
    champ = ChampBudget::Libelle;
    if (libelle.trimmed().isEmpty())
        return ContenuMessage{
            titre,
            QStringLiteral("Entrez un libellé pour ce budget"),
            QStringLiteral("Chaque budget est caractérisé par un libellé unique. Choisissez un "
                           "libellé court et explicite, de façon à pouvoir facilement sélectionner "
                           "ce budget dans les listes."),
            {},
            IconePied::Aucune,
            {}};
    if (testerUnicite && libelleUtilise(libelle.trimmed(), codeExclu))
        return ContenuMessage{
            titre,
            QStringLiteral("Le libellé de ce budget a déjà été utilisé"),
            QStringLiteral("Ce libellé a déjà été utilisé pour un autre budget. Les libellés de "
                           "budgets doivent être uniques. Choisissez un autre libellé pour ce "
                           "budget."),
            {},
            IconePied::Aucune,
            {}};
    champ = ChampBudget::Annee;
    if (annee < ANNEE_BUDGET_MINIMUM || annee > ANNEE_BUDGET_MAXIMUM)
        return ContenuMessage{titre,
                              QStringLiteral("L'année du budget est incorrecte"),
                              QStringLiteral("L'année doit être comprise entre 1950 et 2099"),
                              {},
                              IconePied::Aucune,
                              {}};
    champ = ChampBudget::Aucun;
    return std::nullopt;
}

Verdict<ChampBudget> TdmBudgets::ControleCreationBudget(const SaisieCreationBudget& saisie) {
    ChampBudget champ = ChampBudget::Aucun;
    if (std::optional<ContenuMessage> refus =
            controleLibelleAnnee(kTitreCreation, saisie.libelle, saisie.annee, true, 0, champ))
        return Verdict<ChampBudget>::rejet(champ, std::move(*refus));
    // Reference dates are checked only when the new budget is to be pre-filled from a past period.
    if (!saisie.alimenterParPeriodePassee)
        return Verdict<ChampBudget>::accord();
    const QString periode =
        QStringLiteral("Si vous choisissez de préalimenter le budget par des données d'une "
                       "période passée, vous devez saisir la date de %1");
    const auto refus = [](ChampBudget c, const QString& instruction, const QString& texte) {
        return Verdict<ChampBudget>::rejet(c,
                                           {kTitreCreation, instruction, texte, {}, IconePied::Aucune, {}});
    };
    if (!saisie.du.isValid())
        return refus(ChampBudget::DateDebut,
                     QStringLiteral("Saisir la date de début de la période de référence"),
                     periode.arg(QStringLiteral("début de cette période")));
    if (!saisie.au.isValid())
        return refus(ChampBudget::DateFin, QStringLiteral("Saisir la date de fin de la période de référence"),
                     periode.arg(QStringLiteral("fin de cette période")));
    // Equal dates are refused as well, with the focus on the start date.
    if (saisie.au <= saisie.du)
        return refus(
            ChampBudget::DateDebut,
            QStringLiteral("La date de début de la période de référence doit être antérieure à la date de "
                           "fin"),
            periode.arg(QStringLiteral("début et de fin de cette période")));
    return Verdict<ChampBudget>::accord();
}

// Nothing is written when the check refuses. The new budget and its pre-filled lines are committed
// together, at the end. The new code is given back only through a non-null codeBudget.
Verdict<ChampBudget> TdmBudgets::CreeBudget(const SaisieCreationBudget& saisie, int* codeBudget,
                                            const ProgressionBudget& progression) {
    Verdict<ChampBudget> verdict = ControleCreationBudget(saisie);
    if (!verdict.accepte())
        return verdict;
    Transaction transaction(m_db);
    m_db.prepare(
            "INSERT INTO Budgets (LibelleBudget, Annee, CodeDevise, Commentaire) VALUES (:LibelleBudget, "
            ":Annee, "
            ":CodeDevise, '')")
        .bind(":LibelleBudget", saisie.libelle.trimmed())
        .bind(":Annee", saisie.annee)
        .bind(":CodeDevise", saisie.codeDevise)
        .exec();
    // Read right after the insert, so it is the new budget's code.
    const int code = int(m_db.lastInsertId());
    if (saisie.alimenterParPeriodePassee) {
        const double taux =
            m_devises.TauxChange(m_tDossier.DonneDeviseDossier(), saisie.codeDevise, m_horloge.aujourdhui());
        FiltreOperations realisees;
        realisees.etats = {1, 0, 7};
        const std::vector<CumulMensuelCategorie> cumuls = CumulMensuelCategories(
            saisie.du, saisie.au, FragmentSql::ConditionsOperations(realisees), FragmentSql::Vrai());
        // Each month's sum is divided by the number of times that month falls within the period.
        // For example, two Januaries with expenses totalling 600 budget 300 for January. max(1, …)
        // keeps months outside the period, whose sum is 0, from being divided by zero.
        const std::array<int, 12> annees = occurrencesMois(saisie.du, saisie.au);
        Statement insertion = m_db.prepare(kInsertionLigneBudget);
        int fait = 0;
        // Every category from the query gets a line, so categories without operations are stored
        // with twelve zeros rather than no line.
        for (const CumulMensuelCategorie& cumul : cumuls) {
            const double signe = cumul.typeCategorie == CATEGORIE_DEPENSE ? -1.0 : 1.0;
            insertion.bind(":CodeBudget", code).bind(":CodeCategorie", cumul.codeCategorie);
            for (std::size_t m = 0; m < 12; ++m)
                insertion.bind(kNomsMois[m],
                               cumul.cumulDeviseDossier[m] * taux * signe / std::max(1, annees[m]));
            insertion.exec();
            if (progression)
                progression(++fait, int(cumuls.size()));
        }
    }
    transaction.commit();
    if (codeBudget)
        *codeBudget = code;
    return verdict;
}

// The label is tested for uniqueness only when its trimmed text differs from the stored one,
// regardless of case, or when the budget cannot be found. It is then checked against every other
// budget.
Verdict<ChampBudget> TdmBudgets::ControleProprietesBudget(const Budget& saisie) {
    const std::optional<Budget> enregistre = RechercheBudget(saisie.codeBudget);
    const bool libelleChange =
        !enregistre || enregistre->libelleBudget.toUpper() != saisie.libelleBudget.trimmed().toUpper();
    ChampBudget champ = ChampBudget::Aucun;
    if (std::optional<ContenuMessage> refus = controleLibelleAnnee(
            kTitreProprietes, saisie.libelleBudget, saisie.annee, libelleChange, saisie.codeBudget, champ))
        return Verdict<ChampBudget>::rejet(champ, std::move(*refus));
    return Verdict<ChampBudget>::accord();
}

Verdict<ChampBudget> TdmBudgets::EnregistreProprietesBudget(const Budget& saisie) {
    Verdict<ChampBudget> verdict = ControleProprietesBudget(saisie);
    if (!verdict.accepte())
        return verdict;
    const int modifies =
        m_db.prepare("UPDATE Budgets SET LibelleBudget = :LibelleBudget, Annee = :Annee, CodeDevise "
                     "= :CodeDevise, Commentaire = :Commentaire WHERE CodeBudget = :CodeBudget")
            .bind(":LibelleBudget", saisie.libelleBudget.trimmed())
            .bind(":Annee", saisie.annee)
            .bind(":CodeDevise", saisie.codeDevise)
            .bind(":Commentaire", saisie.commentaire)
            .bind(":CodeBudget", saisie.codeBudget)
            .exec();
    // No row updated means the budget no longer exists; the refusal built by RefusDisparu names no
    // field.
    if (modifies == 0)
        return Verdict<ChampBudget>::rejet(
            ChampBudget::Aucun, RefusDisparu(kTitreProprietes, QStringLiteral("Ce budget n'existe plus")));
    return verdict;
}

// The budget's lines are deleted before the budget itself, both in one transaction.
void TdmBudgets::SupprimeBudget(int codeBudget) {
    Transaction transaction(m_db);
    m_db.prepare("DELETE FROM LignesBudgets WHERE CodeBudget = :CodeBudget")
        .bind(":CodeBudget", codeBudget)
        .exec();
    m_db.prepare("DELETE FROM Budgets WHERE CodeBudget = :CodeBudget").bind(":CodeBudget", codeBudget).exec();
    transaction.commit();
}
