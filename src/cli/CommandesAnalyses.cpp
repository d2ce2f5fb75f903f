/*
 * Provides two command-line reports on a dossier: a budget set against what was realised, and
 * category totals grouped by period. Each command reads and checks its date options first,
 * returning Usage or Refuse before the dossier is opened. It then opens the file named by the
 * first positional argument, asks the budget or analysis model for its lines, and writes them
 * through ecritLigne. The output is either tab-separated fields for other programs or a titled
 * table in fixed-width columns. Both commands return Fait once the output is written.
 */
#include "CommandesAnalyses.h"

#include "Tableau.h"
#include "app/Dates.h"
#include "app/Horloge.h"
#include "budgets/LibBudgets.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "reports/AnalysesPeriodes.h"

#include <QDate>
#include <map>
#include <optional>
#include <vector>

namespace {

// The date of an option (null when absent); false after telling the user it cannot be read.
bool litDate(const ArgumentsCommande& a, const char* option, QDate& date, Console& console) {
    // An absent option leaves date untouched, which is null as the callers declare it, and is not
    // an error.
    if (!a.a(option))
        return true;
    date = QDate::fromString(a.valeur(option), FORMAT_DATE);
    if (date.isValid())
        return true;
    console.err << "Date incorrecte pour --" << option << " : « " << a.valeur(option)
                << " » (attendu JJ/MM/AAAA).\n";
    return false;
}

// Returns true once the refusal has been printed, so callers only have to return Refuse.
bool plageRefusee(const QDate& du, const QDate& au, Console& console) {
    if (!PlageDatesIncorrecte(du, au))
        return false;
    AfficheRefus(console, MessagePlageDatesIncorrecte());
    return true;
}

QString montant(const std::optional<double>& valeur, bool tsv) {
    if (!valeur)
        return {};
    // TSV gets a plain two-decimal number (1234.5 gives 1234.50) that other programs can parse,
    // while the text table uses the amount mask. A missing value yields an empty cell.
    return tsv ? QString::number(*valeur, 'f', 2) : FormateMontant(*valeur, MasqueMontant());
}

// One line of a table: the label then the cells, tab-separated or in fixed-width columns.
void ecritLigne(Console& console, bool tsv, const QString& libelle, const QStringList& cellules) {
    if (tsv) {
        console.out << Tableau::ChampTsv(libelle);
        for (const QString& c : cellules)
            console.out << '\t' << c;
    } else {
        // leftJustified does not truncate, so a label over 40 characters pushes that row's cells
        // to the right.
        console.out << libelle.leftJustified(40);
        for (const QString& c : cellules)
            console.out << ' ' << c.rightJustified(15);
    }
    console.out << '\n';
}

} // namespace

int CommandeBudget(const ArgumentsCommande& a, Console& console) {
    const bool tsv = a.a("tsv");
    QDate du;
    QDate au;
    if (!litDate(a, "du", du, console) || !litDate(a, "au", au, console))
        return Usage;
    if (plageRefusee(du, au, console))
        return Refuse;

    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, a.positionnel(0)))
        return Refuse;
    TdmBudgets& budgets = dossier.dmBudgets();
    // The second positional argument is the budget's label, matched after trimming.
    const QString libelle = a.positionnel(1);
    const std::optional<Budget> budget =
        budgets.RechercheBudget(budgets.CodeBudgetParLibelle(libelle.trimmed()));
    if (!budget) {
        console.err << "Aucun budget ne porte le libellé « " << libelle << " ».\n";
        return Refuse;
    }
    // Without dates, the budget's own year.
    if (!du.isValid() && !au.isValid()) {
        // This applies only when both dates are absent; a single given date leaves the other one
        // null.
        du = QDate(budget->annee, 1, 1);
        au = QDate(budget->annee, 12, 31);
    }
    // Computes the realised amounts over du to au before EditionBudget builds the printed lines.
    budgets.CalculeRealiseBudget(budget->codeBudget, FiltreOperations::DefautAnalyses(), du, au);
    const std::vector<LigneEditionBudget>& lignes = budgets.EditionBudget(EDITION_ETATS_BUDGET);

    // TSV keeps every line, separators and headings included, with its type number in the first
    // column so a reader can tell them apart. The headers name twelve months and a total, for
    // budgeted and then for realised.
    if (tsv) {
        QStringList entetes;
        for (const char* groupe : {"Budgété", "Réalisé"}) {
            for (int m = 1; m <= 12; ++m)
                entetes << QString::fromUtf8(groupe) + QLatin1Char(' ') + NomMois(m, true);
            entetes << QString::fromUtf8(groupe) + QStringLiteral(" total");
        }
        ecritLigne(console, true, QStringLiteral("Catégorie"),
                   QStringList{QStringLiteral("Type de ligne")} + entetes);
        for (const LigneEditionBudget& l : lignes) {
            QStringList cellules{QString::number(l.typeLigne)};
            for (const auto* groupe : {&l.budgete, &l.realise}) {
                for (const std::optional<double>& m : *groupe)
                    cellules << montant(m, true);
                // The pointer comparison picks which total follows each group's months.
                cellules << montant(groupe == &l.budgete ? l.budgeteTotal : l.realiseTotal, true);
            }
            ecritLigne(console, true, l.libelleCategorieAffiche, cellules);
        }
        return Fait;
    }

    console.out << "Budget « " << budget->libelleBudget << " » " << budget->annee << ", en "
                << dossier.dmDevises().LibelleDeviseParCode(budget->codeDevise) << " — réalisé "
                << PlageDates(du, au).toLower() << "\n\n";
    ecritLigne(console, false, QStringLiteral("Catégorie"),
               {QStringLiteral("Budgété"), QStringLiteral("Réalisé"), QStringLiteral("Écart")});
    for (const LigneEditionBudget& l : lignes) {
        // Separator lines become blank lines and headings are printed alone. Every other line gets
        // budgeted, realised and their gap.
        if (l.typeLigne == LIGNE_SEPARATEUR_RECETTES || l.typeLigne == LIGNE_SEPARATEUR_SOLDE) {
            console.out << '\n';
            continue;
        }
        if (l.typeLigne == LIGNE_ENTETE_RECETTES || l.typeLigne == LIGNE_ENTETE_DEPENSES) {
            ecritLigne(console, false, l.libelleCategorieAffiche, {});
            continue;
        }
        // The running balance has no yearly total: its December value is the year's.
        const std::optional<double> budgete =
            l.typeLigne == LIGNE_SOLDE_CUMULE ? l.budgete[11] : l.budgeteTotal;
        const std::optional<double> realise =
            l.typeLigne == LIGNE_SOLDE_CUMULE ? l.realise[11] : l.realiseTotal;
        // The gap is realised minus budgeted (620 against 500 gives 120) and is left empty when
        // either value is missing.
        const std::optional<double> ecart =
            budgete && realise ? std::optional<double>(*realise - *budgete) : std::nullopt;
        ecritLigne(console, false, l.libelleCategorieAffiche,
                   {montant(budgete, false), montant(realise, false), montant(ecart, false)});
    }
    return Fait;
}

int CommandeAnalyse(const ArgumentsCommande& a, Console& console) {
    const bool tsv = a.a("tsv");
    static const std::map<QString, int> regroupements = {{QStringLiteral("mois"), REGROUPEMENT_MOIS},
                                                         {QStringLiteral("an"), REGROUPEMENT_ANNEE},
                                                         {QStringLiteral("periode"), REGROUPEMENT_AUCUN}};
    const QString par = a.valeur("par");
    // An unknown --par value goes to the usage message, which names the three accepted words.
    if (!regroupements.contains(par))
        return a.usage(console, QStringLiteral("Regroupement inconnu : %1 (mois, an ou periode).").arg(par));
    OptionsAnalyse options;
    options.regroupement = regroupements.at(par);
    if (!litDate(a, "du", options.debut, console) || !litDate(a, "au", options.fin, console))
        return Usage;
    if (plageRefusee(options.debut, options.fin, console))
        return Refuse;

    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, a.positionnel(0)))
        return Refuse;
    AnalysesPeriodes analyses = dossier.analysesPeriodes();
    // The range is checked a second time after PlageEffective turns the typed bounds into the
    // range actually used.
    const BornesDates plage = analyses.PlageEffective(options.debut, options.fin);
    if (plageRefusee(plage.debut, plage.fin, console))
        return Refuse;
    const QList<LigneCumulCategorie> lignes = analyses.CumulsCategories(options);

    // The cross table: rows and columns in the order the rows first name them.
    QStringList colonnes;
    std::map<int, qsizetype> rangColonne;
    std::vector<std::pair<int, QString>> rangees;
    std::map<int, qsizetype> rangRangee;
    // Cells are keyed by row and column rank, and a later line for the same pair overwrites the
    // earlier one. With lines (Food, Jan), (Rent, Feb), (Food, Feb), the columns are Jan then Feb,
    // the rows are Food then Rent, and Rent under Jan stays empty.
    std::map<std::pair<qsizetype, qsizetype>, std::optional<double>> cellules;
    for (const LigneCumulCategorie& l : lignes) {
        if (!rangColonne.contains(l.codePeriode)) {
            rangColonne[l.codePeriode] = colonnes.size();
            colonnes.append(l.libellePeriode);
        }
        if (!rangRangee.contains(l.codeCategorie)) {
            rangRangee[l.codeCategorie] = qsizetype(rangees.size());
            rangees.emplace_back(l.codeCategorie, l.libelleCategorie);
        }
        cellules[{rangRangee[l.codeCategorie], rangColonne[l.codePeriode]}] = l.cumulDeviseDossier;
    }
    // The title goes to text output only, so TSV is the header row followed by one row per
    // category.
    if (!tsv)
        console.out << "Répartition des recettes et dépenses par catégorie — "
                    << PlageDates(plage.debut, plage.fin) << ", en "
                    << dossier.dmDevises().LibelleDeviseParCode(dossier.DonneDeviseDossier()) << "\n\n";
    ecritLigne(console, tsv, QStringLiteral("Catégorie"), colonnes);
    for (std::size_t r = 0; r < rangees.size(); ++r) {
        QStringList valeurs;
        for (qsizetype c = 0; c < colonnes.size(); ++c) {
            const auto it = cellules.find({qsizetype(r), c});
            valeurs << (it == cellules.end() ? QString() : montant(it->second, tsv));
        }
        ecritLigne(console, tsv, rangees[r].second, valeurs);
    }
    return Fait;
}
