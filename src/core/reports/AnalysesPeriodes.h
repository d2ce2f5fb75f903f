#pragma once

#include "app/Dates.h"
#include "reports/FiltreOperations.h"
#include "reports/Periodes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

class Database;
class Horloge;
class TTableDossier;
class TdmDevises;
class TdmComptes;

// CodeCategorie of the two balance rows of the category analysis.
inline constexpr int CODE_LIGNE_SOLDE = -1;
inline constexpr int CODE_LIGNE_SOLDE_CUMULE = -2;

// The choices of the two totalling dialogs.
struct OptionsAnalyse {
    QDate debut; // null: the date of the earliest operation (today when there is none)
    QDate fin;   // null: the date of the latest operation (today when there is none)
    int regroupement = REGROUPEMENT_AUCUN; // REGROUPEMENT_AUCUN, _ANNEE or _MOIS (app/Dates.h)
    FiltreOperations filtre = FiltreOperations::DefautAnalyses();
    bool masquerSousCategories = false;
};

// One row of CumulsCategories: a category's total over one period, in the dossier currency.
struct LigneCumulCategorie {
    int codeCategorie = 0;    // CODE_LIGNE_SOLDE, CODE_LIGNE_SOLDE_CUMULE for the balance rows
    QString libelleCategorie; // six leading blanks for a sub-category
    QString libelleCategorieNonIndente;
    int typeCategorie = 0;
    bool sousCategorie = false;
    int codeCategorieParente = 0;
    QString libelleCategorieParente;
    QString libelleRegroupement;
    int codePeriode = 0; // from 0; CODE_PERIODE_TOTAL for the total column
    QString libellePeriode;
    // Empty only for the running balance of the total column, which has no meaning.
    std::optional<double> cumulDeviseDossier;
};

// One row of CumulsRecettesDepenses: the signed total of one category type over one period.
struct LigneCumulRecettesDepenses {
    int typeCategorie = 0;
    QString libelleCategorie; // "Dépense" for type 1, "Recette" otherwise
    int codePeriode = 0;
    QString libellePeriode;
    double cumulDeviseDossier = 0.0;
};

enum class TypeSolde { EnCours, AVenir, Pointe };

// One point of SoldesComptes: an account's balance at the end of a year or a month.
struct LigneSoldeCompte {
    int codeCompte = 0;
    QString libelleCompte;
    int annee = 0;
    int mois = 0;                    // 1-12, 0 for a yearly point (31 December)
    double soldeDeviseDossier = 0.0; // at today's rate, rounded to the cent
    int nombreOperations = 0;        // operations dated up to the point
};

// The range from `debut` to `fin`, each null bound replaced by the date of the earliest (latest)
// operation of the dossier, or `aujourdhui` when there is none.
BornesDates PlageOperations(Database& db, const QDate& aujourdhui, const QDate& debut, const QDate& fin);

// The period analyses: category totals, income and expense totals, account balances, each over
// a range cut into periods. Each analysis reads the operations in one grouped pass, whatever
// the number of periods. A range whose end is before its start gives no row; database failures
// throw DbError.
class AnalysesPeriodes final {
public:
    AnalysesPeriodes(Database& db, const Horloge& horloge, TTableDossier& tDossier, TdmDevises& devises,
                     TdmComptes& comptes);

    // The range the analyses cover: PlageOperations as of today.
    BornesDates PlageEffective(const QDate& debut, const QDate& fin);

    // Every category per period (a parent with its sub-categories' movements added), the total
    // column when there is more than one period, then "Solde" and "Solde cumulé" per period.
    QList<LigneCumulCategorie> CumulsCategories(const OptionsAnalyse& options);
    // Per period, one row per category type found among the categories, by type.
    QList<LigneCumulRecettesDepenses> CumulsRecettesDepenses(const OptionsAnalyse& options);
    // Per account (by code) the chosen balance at each year's or month's end from the start's
    // year or month to the end's, converted at today's rate from its currency to the dossier's.
    QList<LigneSoldeCompte> SoldesComptes(const QDate& debut, const QDate& fin, bool mensuel, TypeSolde type);

private:
    struct CategorieAnalyse {
        int code = 0;
        QString libelle;
        int type = 0;
        bool sousCategorie = false;
        int codeParente = 0;
        QString libelleParente;
        QString libelleRegroupement;
    };
    using Cumuls = std::unordered_map<int, std::vector<double>>; // category → amount per period

    std::vector<CategorieAnalyse> categories();
    Cumuls cumulsParCategorie(const BornesDates& plage, int regroupement, int nombrePeriodes,
                              const FiltreOperations& filtre);

    Database& m_db;
    const Horloge& m_horloge;
    TTableDossier& m_tDossier;
    TdmDevises& m_devises;
    TdmComptes& m_comptes;
};
