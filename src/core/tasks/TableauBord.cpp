/*
 * Computes the dashboard figures in the dossier currency. Account rows come from TdmComptes, with
 * their balances converted at today's rate; the loan remainder sums future instalments per
 * currency before converting. CalculeSituation combines the converted current balances with that
 * remainder. The 60-day category chart runs one grouped query and caches its result in m_cache,
 * keyed by the connection's change counter, the day and the dossier currency, so repeated calls
 * skip the query until one of the three changes.
 */
#include "tasks/TableauBord.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "store/Database.h"
#include "store/TableDossier.h"

namespace {

// Sub-categories are rolled up into their parent, whose own row gives the label and the type.
// The operation-date index is read first, covering the state and the split code, so that only
// the lines of the period are visited.
const char* const kSyntheseExpress =
    "SELECT CASE WHEN C.SousCategorie = 0 THEN C.CodeCategorie ELSE C.CodeCategorieParente END AS Code, "
    "CASE WHEN C.SousCategorie = 0 THEN C.LibelleCategorie ELSE C.LibelleCategorieParente END AS Libelle, "
    "C.TypeCategorie, "
    "SUM(CASE WHEN V.SensVentilation = :Debit THEN -V.MontantDeviseDossier ELSE V.MontantDeviseDossier END) "
    "FROM Operations O INDEXED BY \"Operations.I_DateVentilation\" "
    "JOIN Ventilation V ON V.CodeVentilation = O.CodeVentilation "
    "JOIN Categories C ON C.CodeCategorie = V.CodeCategorie "
    "WHERE O.DateOperation BETWEEN :DateDebut AND :DateFin AND O.EtatOperation <> :Annulee "
    "AND O.CodeVentilation > 0 "
    "GROUP BY Code ORDER BY Libelle, Code";

// The window runs from today minus 60 days to today, both included: 61 dates.
constexpr int kJoursSynthese = 60;

} // namespace

TdmTableauBord::TdmTableauBord(Database& db, const Horloge& horloge, TTableDossier& tDossier,
                               TdmDevises& devises, TdmComptes& comptes)
    : m_db(db), m_horloge(horloge), m_tDossier(tDossier), m_devises(devises), m_comptes(comptes) {}

// The three converted balances fill soldeEnCours, soldePointe and soldeAVenir in array order.
QList<CompteTableauBord> TdmTableauBord::ComptesConvertis() {
    const QString deviseDossier = m_tDossier.DonneDeviseDossier();
    const QDate aujourdhui = m_horloge.aujourdhui();
    QList<CompteTableauBord> lignes;
    for (const Compte& c : m_comptes.ListeComptes()) {
        const std::array<double, 3> soldes = m_comptes.SoldesConvertis(c, deviseDossier, aujourdhui);
        lignes.append({c.codeCompte, c.libelleCompte, soldes[0], soldes[1], soldes[2], c.nombreOperations,
                       AlertesCompte(c)});
    }
    return lignes;
}

double TdmTableauBord::ResteARembourserEmprunts() {
    Statement st = m_db.prepare(
        "SELECT E.CodeDevise, SUM(A.MontantAmortissement + A.MontantInterets + A.MontantAssurance) "
        "FROM Amortissements A JOIN Emprunts E ON E.CodeEmprunt = A.CodeEmprunt "
        "WHERE A.DateEcheance > :Aujourdhui GROUP BY E.CodeDevise");
    const QDate aujourdhui = m_horloge.aujourdhui();
    st.bind(":Aujourdhui", aujourdhui);
    const QString deviseDossier = m_tDossier.DonneDeviseDossier();
    double total = 0.0;
    // Each currency's total is converted separately, then the converted totals are added.
    while (st.next())
        total += m_devises.ConvertitMontant(st.getText(0), deviseDossier, aujourdhui, st.getDouble(1));
    // The result is negative because it is owed; for example, a total of 1200 returns -1200. A
    // zero total returns 0 rather than -0.
    return total == 0.0 ? 0.0 : -ArrondiDecimales(2, total);
}

SituationFinanciere TdmTableauBord::CalculeSituation(const QList<CompteTableauBord>& comptes) {
    double liquidites = 0.0;
    for (const CompteTableauBord& c : comptes)
        liquidites += c.soldeEnCours;
    SituationFinanciere situation;
    // Adding 0.0 turns -0.0 into 0.0.
    situation.liquidites = ArrondiDecimales(2, liquidites) + 0.0; // never a negative zero
    situation.empruntsARembourser = ResteARembourserEmprunts();
    // The loan remainder is already negative, so the sum is the liquidities minus what is owed.
    situation.solde = ArrondiDecimales(2, situation.liquidites + situation.empruntsARembourser) + 0.0;
    return situation;
}

QList<BarreCategorie> TdmTableauBord::SyntheseExpressCategories(const QDate& debut, const QDate& fin) {
    Statement st = m_db.prepare(kSyntheseExpress);
    st.bind(":DateDebut", debut)
        .bind(":DateFin", fin)
        .bind(":Debit", SENS_DEBIT)
        .bind(":Annulee", ETAT_ANNULEE);
    QList<BarreCategorie> barres;
    while (st.next()) {
        // The query already signs debits negative and credits positive.
        BarreCategorie b{st.getInt(0), st.getText(1), st.getInt(2), ArrondiDecimales(2, st.getDouble(3))};
        // Flipping the sign makes spending positive. For example, an expense category with debits
        // of 80 and a credit of 20 sums to -60 and shows 60.
        if (b.typeCategorie == CATEGORIE_DEPENSE)
            b.montant = -b.montant;
        b.montant += 0.0;
        barres.append(b);
    }
    return barres;
}

QList<BarreCategorie> TdmTableauBord::SyntheseExpress60Jours() {
    // Every write through the connection moves its change counter, rolled-back ones included.
    const qint64 modifications = m_db.totalChanges();
    const QDate aujourdhui = m_horloge.aujourdhui();
    const QString devise = m_tDossier.DonneDeviseDossier();
    // The cache is used only when the change counter, the day and the currency all match.
    if (m_cache && m_cache->modifications == modifications && m_cache->jour == aujourdhui &&
        m_cache->devise == devise)
        return m_cache->barres;
    QList<BarreCategorie> barres = SyntheseExpressCategories(aujourdhui.addDays(-kJoursSynthese), aujourdhui);
    // The cache is replaced with the new result and the keys it was computed for.
    m_cache = Cache{modifications, aujourdhui, devise, barres};
    return barres;
}

QStringList TdmTableauBord::PlanSyntheseExpress() {
    Statement st = m_db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(kSyntheseExpress));
    const QDate aujourdhui = m_horloge.aujourdhui();
    st.bind(":DateDebut", aujourdhui.addDays(-kJoursSynthese)).bind(":DateFin", aujourdhui);
    QStringList plan;
    while (st.next())
        plan << st.getText(st.columnCount() - 1);
    return plan;
}
