/*
 * Builds period analyses of the operations: sums per category, income against expense, and account
 * balances at the end of each month or year. Each public method first settles its date range
 * through PlageOperations, which fills an open bound from the oldest or newest operation. It then
 * cuts the range into periods and runs one grouped query. rangPeriode turns that query's bucket
 * text (month, year or none) back into a column index counted from the range's start.
 * CumulsCategories and CumulsRecettesDepenses share cumulsParCategorie and categories().
 * SoldesComptes instead starts from each account's balances at the first period's end and adds
 * each later period's movements in turn.
 */
#include "reports/AnalysesPeriodes.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "store/Database.h"
#include "store/TableDossier.h"

#include <map>

namespace {

// The text by which the grouped queries bucket an operation date ("yyyy-MM-dd"), chosen by our
// code only: its month, its year, or nothing for a single period.
const char* cleRegroupement(int regroupement) {
    if (regroupement == REGROUPEMENT_MOIS)
        return "substr(O.DateOperation, 1, 7)";
    if (regroupement == REGROUPEMENT_ANNEE)
        return "substr(O.DateOperation, 1, 4)";
    return "''";
}

// The rank from `debut` of the period a bucket text names; -1 when it cannot be read.
int rangPeriode(const QString& cle, int regroupement, const QDate& debut) {
    // Without grouping every row falls in the single column 0, so the key text '' is never parsed.
    if (regroupement == REGROUPEMENT_AUCUN)
        return 0;
    bool okAnnee = false;
    const int annee = cle.left(4).toInt(&okAnnee);
    if (!okAnnee)
        return -1;
    if (regroupement == REGROUPEMENT_ANNEE)
        return annee - debut.year();
    bool okMois = false;
    const int mois = cle.mid(5, 2).toInt(&okMois);
    // A month key "2024-03" against a start of 2023-11 gives (2024 - 2023) * 12 + 3 - 11 = 4, the
    // fifth column. A key before the start gives a negative rank, which callers drop.
    return okMois ? (annee - debut.year()) * 12 + mois - debut.month() : -1;
}

// Any type other than CATEGORIE_DEPENSE is labelled as income.
QString libelleType(int type) {
    return type == CATEGORIE_DEPENSE ? QStringLiteral("Dépense") : QStringLiteral("Recette");
}

// The signed amount of the operation in each balance, as the account store counts it.
const char* const kMouvementsSoldes =
    "SUM(CASE WHEN O.EtatOperation IN (:NonPointee, :Pointee) THEN CASE WHEN O.SensOperation = :Debit THEN "
    "-O.MontantDeviseCompte ELSE O.MontantDeviseCompte END ELSE 0 END), "
    "SUM(CASE WHEN O.EtatOperation IN (:NonPointee, :Pointee, :Differee) THEN CASE WHEN O.SensOperation = "
    ":Debit THEN -O.MontantDeviseCompte ELSE O.MontantDeviseCompte END ELSE 0 END), "
    "SUM(CASE WHEN O.EtatOperation = :Pointee THEN CASE WHEN O.SensOperation = :Debit THEN "
    "-O.MontantDeviseCompte ELSE O.MontantDeviseCompte END ELSE 0 END), COUNT(*) ";

} // namespace

AnalysesPeriodes::AnalysesPeriodes(Database& db, const Horloge& horloge, TTableDossier& tDossier,
                                   TdmDevises& devises, TdmComptes& comptes)
    : m_db(db), m_horloge(horloge), m_tDossier(tDossier), m_devises(devises), m_comptes(comptes) {}

// Only an invalid bound is replaced; a valid one is kept as given, even if no operation lies near
// it.
BornesDates PlageOperations(Database& db, const QDate& aujourdhui, const QDate& debut, const QDate& fin) {
    BornesDates plage{debut, fin};
    // When the query returns no valid date, as with no operations, the bound falls back to today,
    // so the range is never left open.
    const auto borne = [&db, &aujourdhui](const char* sql) {
        Statement st = db.prepare(sql);
        const QDate date = st.next() ? st.getDate(0) : QDate();
        return date.isValid() ? date : aujourdhui;
    };
    if (!plage.debut.isValid())
        plage.debut = borne("SELECT MIN(DateOperation) FROM Operations");
    if (!plage.fin.isValid())
        plage.fin = borne("SELECT MAX(DateOperation) FROM Operations");
    return plage;
}

BornesDates AnalysesPeriodes::PlageEffective(const QDate& debut, const QDate& fin) {
    return PlageOperations(m_db, m_horloge.aujourdhui(), debut, fin);
}

std::vector<AnalysesPeriodes::CategorieAnalyse> AnalysesPeriodes::categories() {
    std::vector<CategorieAnalyse> liste;
    // Sorting by the grouping label puts each sub-category right after its parent (the parent's
    // label for a sub-category is the one it groups under). The parent's code then separates two
    // parents that share a label.
    Statement st = m_db.prepare(
        "SELECT C.CodeCategorie, C.LibelleCategorie, C.TypeCategorie, C.SousCategorie, "
        "C.CodeCategorieParente, "
        "C.LibelleCategorieParente, CASE WHEN C.SousCategorie = 1 THEN C.LibelleCategorieParente ELSE "
        "C.LibelleCategorie END LibelleRegroupement FROM Categories C "
        "ORDER BY LibelleRegroupement, C.CodeCategorieParente, C.LibelleCategorie");
    while (st.next())
        liste.push_back({st.getInt(0), st.getText(1), st.getInt(2), st.getInt(3) == 1, st.getInt(4),
                         st.getText(5), st.getText(6)});
    return liste;
}

// Returns, per category code, one signed sum per period: debit splits count negative. Categories
// with no split in range get no entry, and each entry's vector is exactly nombrePeriodes long.
AnalysesPeriodes::Cumuls AnalysesPeriodes::cumulsParCategorie(const BornesDates& plage, int regroupement,
                                                              int nombrePeriodes,
                                                              const FiltreOperations& filtre) {
    const FragmentSql conditions = FragmentSql::ConditionsOperations(filtre);
    const QString cle = QLatin1String(cleRegroupement(regroupement));
    // Grouped by period first: the sorter then settles most keys on the period text, which
    // measures a third faster than grouping by category first.
    Statement st = m_db.prepare(
        QStringLiteral(
            "SELECT V.CodeCategorie, %1 AS Periode, SUM(CASE WHEN V.SensVentilation = :Debit THEN "
            "-V.MontantDeviseDossier ELSE V.MontantDeviseDossier END) FROM Operations O, Ventilation V "
            "WHERE O.DateOperation >= :dtDeb AND O.DateOperation <= :dtFin AND V.CodeVentilation = "
            "O.CodeVentilation%2 GROUP BY Periode, V.CodeCategorie")
            .arg(cle, conditions.texte()));
    st.bind(":dtDeb", plage.debut).bind(":dtFin", plage.fin).bind(":Debit", SENS_DEBIT);
    conditions.lie(st);
    Cumuls cumuls;
    while (st.next()) {
        const int rang = rangPeriode(st.getText(1), regroupement, plage.debut);
        // Buckets outside the columns are skipped rather than growing the vector.
        if (rang < 0 || rang >= nombrePeriodes)
            continue;
        std::vector<double>& montants = cumuls[st.getInt(0)];
        // resize keeps sums already added to this category, and only pads a new entry with zeros.
        montants.resize(std::size_t(nombrePeriodes), 0.0);
        montants[std::size_t(rang)] += st.getDouble(2);
    }
    return cumuls;
}

QList<LigneCumulCategorie> AnalysesPeriodes::CumulsCategories(const OptionsAnalyse& options) {
    QList<LigneCumulCategorie> lignes;
    const BornesDates plage = PlageEffective(options.debut, options.fin);
    const QList<Periode> periodes = DecoupePeriodes(options.regroupement, plage.debut, plage.fin);
    if (periodes.isEmpty())
        return lignes;
    const std::size_t nombre = std::size_t(periodes.size());
    const std::vector<CategorieAnalyse> liste = categories();
    const Cumuls cumuls = cumulsParCategorie(plage, options.regroupement, int(nombre), options.filtre);

    // Amounts per category row, then each sub-category's added to its parent's, period by period.
    std::vector<std::vector<double>> montants(liste.size(), std::vector<double>(nombre, 0.0));
    // Only top-level categories are parents. A sub-category whose parent code is not among them
    // adds to no row.
    std::map<int, std::size_t> parents;
    for (std::size_t i = 0; i < liste.size(); ++i) {
        if (const auto it = cumuls.find(liste[i].code); it != cumuls.end())
            montants[i] = it->second;
        if (!liste[i].sousCategorie)
            parents.emplace(liste[i].code, i);
    }
    // This runs as a second pass so that every parent index is known first. It only reads
    // sub-category rows, which this loop never changes, so the order of rows does not matter.
    for (std::size_t i = 0; i < liste.size(); ++i) {
        if (!liste[i].sousCategorie)
            continue;
        if (const auto it = parents.find(liste[i].codeParente); it != parents.end())
            for (std::size_t p = 0; p < nombre; ++p)
                montants[it->second][p] += montants[i][p];
    }

    const auto ligneCategorie = [](const CategorieAnalyse& c) {
        LigneCumulCategorie l;
        l.codeCategorie = c.code;
        // The six spaces indent sub-categories in the displayed label. libelleCategorieNonIndente
        // keeps the plain text.
        l.libelleCategorie = c.sousCategorie ? QStringLiteral("      ") + c.libelle : c.libelle;
        l.libelleCategorieNonIndente = c.libelle;
        l.typeCategorie = c.type;
        l.sousCategorie = c.sousCategorie;
        l.codeCategorieParente = c.codeParente;
        l.libelleCategorieParente = c.libelleParente;
        l.libelleRegroupement = c.libelleRegroupement;
        return l;
    };
    // A single period needs no total column, since it would repeat that period.
    const bool total = nombre > 1;
    // Per column (the periods, then the total), the sum of the top-level rows.
    std::vector<double> soldes(nombre + (total ? 1 : 0), 0.0);
    const auto ajouteColonne = [&](int codePeriode, const QString& libellePeriode, std::size_t colonne,
                                   const auto& montant) {
        for (std::size_t i = 0; i < liste.size(); ++i) {
            // Hiding sub-categories does not change the balances: their amounts are already inside
            // their parents' rows, and only top-level rows are summed below.
            if (options.masquerSousCategories && liste[i].sousCategorie)
                continue;
            LigneCumulCategorie l = ligneCategorie(liste[i]);
            l.codePeriode = codePeriode;
            l.libellePeriode = libellePeriode;
            l.cumulDeviseDossier = montant(i);
            // Summing only top-level rows counts each split once, because parents already carry
            // their sub-categories.
            if (!liste[i].sousCategorie)
                soldes[colonne] += *l.cumulDeviseDossier;
            lignes.append(std::move(l));
        }
    };
    for (std::size_t p = 0; p < nombre; ++p)
        ajouteColonne(periodes[qsizetype(p)].code, periodes[qsizetype(p)].libelle, p,
                      [&](std::size_t i) { return montants[i][p]; });
    if (total)
        ajouteColonne(CODE_PERIODE_TOTAL, QStringLiteral("Total"), nombre, [&](std::size_t i) {
            double somme = 0.0;
            for (double m : montants[i])
                somme += m;
            return somme;
        });

    const auto ligneSolde = [](int code, const QString& libelle, int codePeriode,
                               const QString& libellePeriode, std::optional<double> montant) {
        LigneCumulCategorie l;
        l.codeCategorie = code;
        l.libelleCategorie = libelle;
        l.libelleCategorieNonIndente = libelle;
        l.codePeriode = codePeriode;
        l.libellePeriode = libellePeriode;
        l.cumulDeviseDossier = montant;
        return l;
    };
    double cumule = 0.0;
    for (std::size_t colonne = 0; colonne < soldes.size(); ++colonne) {
        const bool colonneTotal = colonne == nombre;
        const int code = colonneTotal ? CODE_PERIODE_TOTAL : periodes[qsizetype(colonne)].code;
        const QString libelle = colonneTotal ? QStringLiteral("Total") : periodes[qsizetype(colonne)].libelle;
        // With top-level sums of 100 and -30 over two months, the balance rows read 100, -30 and
        // 70 (total). The running balance reads 100, 70 and then nothing for the total column.
        cumule += soldes[colonne];
        lignes.append(ligneSolde(CODE_LIGNE_SOLDE, QStringLiteral("Solde"), code, libelle, soldes[colonne]));
        // A running balance that adds the total column to the periods it sums means nothing.
        lignes.append(ligneSolde(CODE_LIGNE_SOLDE_CUMULE, QStringLiteral("Solde cumulé"), code, libelle,
                                 colonneTotal ? std::nullopt : std::optional<double>(cumule)));
    }
    return lignes;
}

// One row per period and category type, in period order, then in the ascending order of the type
// codes.
QList<LigneCumulRecettesDepenses> AnalysesPeriodes::CumulsRecettesDepenses(const OptionsAnalyse& options) {
    QList<LigneCumulRecettesDepenses> lignes;
    const BornesDates plage = PlageEffective(options.debut, options.fin);
    const QList<Periode> periodes = DecoupePeriodes(options.regroupement, plage.debut, plage.fin);
    if (periodes.isEmpty())
        return lignes;
    const std::size_t nombre = std::size_t(periodes.size());
    const Cumuls cumuls = cumulsParCategorie(plage, options.regroupement, int(nombre), options.filtre);
    std::map<int, std::vector<double>> parType;
    // Unlike CumulsCategories, no sub-category is folded into its parent here. Each category's own
    // sums are added once to its type, so no split is counted twice.
    for (const CategorieAnalyse& c : categories()) {
        std::vector<double>& montants = parType[c.type];
        montants.resize(nombre, 0.0);
        if (const auto it = cumuls.find(c.code); it != cumuls.end())
            for (std::size_t p = 0; p < nombre; ++p)
                montants[p] += it->second[p];
    }
    for (std::size_t p = 0; p < nombre; ++p)
        for (const auto& [type, montants] : parType)
            lignes.append({type, libelleType(type), periodes[qsizetype(p)].code,
                           periodes[qsizetype(p)].libelle, montants[p]});
    return lignes;
}

// One row per account and period end, holding the chosen balance at that date in the dossier
// currency. The rows run account by account, in code order.
QList<LigneSoldeCompte> AnalysesPeriodes::SoldesComptes(const QDate& debut, const QDate& fin, bool mensuel,
                                                        TypeSolde type) {
    QList<LigneSoldeCompte> lignes;
    const BornesDates plage = PlageEffective(debut, fin);
    if (PlageDatesIncorrecte(plage.debut, plage.fin))
        return lignes;
    const int regroupement = mensuel ? REGROUPEMENT_MOIS : REGROUPEMENT_ANNEE;
    const int nombre = NombreColonnesPeriode(regroupement, plage.debut, plage.fin);
    std::vector<PeriodeAnneeMois> points;
    std::vector<QDate> dates;
    for (int i = 0; i < nombre; ++i) {
        const PeriodeAnneeMois am = PeriodeColonne(i, regroupement, plage.debut);
        points.push_back(am);
        // Each point is the last day of its column's month, or 31 December when the column is a
        // year (mois 0). The last point can fall after the range's end, and the query below reads
        // up to it.
        dates.push_back(am.mois == 0 ? QDate(am.annee, 12, 31)
                                     : QDate(am.annee, am.mois, NombreJoursMois(am.annee, am.mois)));
    }
    if (points.empty())
        return lignes;

    // The movements after the first point, per account and per period, in one pass.
    struct Mouvement {
        double enCours = 0.0;
        double aVenir = 0.0;
        double pointe = 0.0;
        int nombre = 0;
    };
    std::map<int, std::vector<Mouvement>> mouvements;
    {
        // Ranks are counted from the first day of the first period. A bucket in that first period
        // gets rank 0.
        const QDate origine(plage.debut.year(), mensuel ? plage.debut.month() : 1, 1);
        Statement st = m_db.prepare(
            QStringLiteral("SELECT O.CodeCompte, %1 AS Periode, %2 FROM Operations O WHERE O.DateOperation > "
                           ":Premier AND O.DateOperation <= :Dernier GROUP BY O.CodeCompte, Periode")
                .arg(QLatin1String(cleRegroupement(regroupement)), QLatin1String(kMouvementsSoldes)));
        st.bind(":Premier", dates.front())
            .bind(":Dernier", dates.back())
            .bind(":NonPointee", ETAT_NON_POINTEE)
            .bind(":Pointee", ETAT_POINTEE)
            .bind(":Differee", ETAT_DIFFEREE)
            .bind(":Debit", SENS_DEBIT);
        while (st.next()) {
            const int rang = rangPeriode(st.getText(1), regroupement, origine);
            // Rank 0 is skipped, as the opening balances at the first point already cover the
            // first period; anything out of range is skipped too.
            if (rang < 1 || rang >= nombre)
                continue;
            std::vector<Mouvement>& m = mouvements[st.getInt(0)];
            m.resize(std::size_t(nombre));
            // The columns follow kMouvementsSoldes: current (unreconciled and reconciled),
            // upcoming (these plus deferred), reconciled only, and the count of every operation in
            // the group. Periods with no operations stay at zero.
            m[std::size_t(rang)] = {st.getDouble(2), st.getDouble(3), st.getDouble(4), st.getInt(5)};
        }
    }

    struct CompteSolde {
        int code;
        QString libelle;
        QString devise;
    };
    std::vector<CompteSolde> comptes;
    {
        Statement st = m_db.prepare("SELECT CodeCompte, LibelleCompte, CodeDevise FROM Comptes ORDER BY "
                                    "CodeCompte");
        while (st.next())
            comptes.push_back({st.getInt(0), st.getText(1), st.getText(2)});
    }
    const QString deviseDossier = m_tDossier.DonneDeviseDossier();
    const QDate aujourdhui = m_horloge.aujourdhui();
    for (const CompteSolde& compte : comptes) {
        const double taux = m_devises.TauxChange(compte.devise, deviseDossier, aujourdhui);
        // The balances at the first point's date are the starting values. Each later point adds
        // the movements of its own period, so the balances build up from column to column.
        SoldesCompte soldes = m_comptes.SoldesCompteDate(compte.code, dates.front());
        const auto it = mouvements.find(compte.code);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0 && it != mouvements.end()) {
                const Mouvement& m = it->second[i];
                soldes.soldeEnCours += m.enCours;
                soldes.soldeAVenir += m.aVenir;
                soldes.soldePointe += m.pointe;
                soldes.nombreOperations += m.nombre;
            }
            // Every point is converted at today's exchange rate rather than the rate at its own
            // date, then rounded to two decimals. The operation count is carried over unconverted.
            const double solde = type == TypeSolde::EnCours  ? soldes.soldeEnCours
                                 : type == TypeSolde::AVenir ? soldes.soldeAVenir
                                                             : soldes.soldePointe;
            lignes.append({compte.code, compte.libelle, points[i].annee, points[i].mois,
                           ArrondiDecimales(2, solde * taux), soldes.nombreOperations});
        }
    }
    return lignes;
}
