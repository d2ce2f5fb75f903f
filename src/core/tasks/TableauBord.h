#pragma once

#include "accounts/LibComptes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Horloge;
class TTableDossier;
class TdmDevises;

// One row of "Mes comptes": the three balances converted into the dossier currency, the
// operation count, and which balances break the account's limits in its own currency.
struct CompteTableauBord {
    int codeCompte = 0;
    QString libelleCompte;
    double soldeEnCours = 0.0;
    double soldePointe = 0.0;
    double soldeAVenir = 0.0;
    int nombreOperations = 0;
    AlertesSoldes alertes;
};

// "Ma situation financière", in the dossier currency, rounded to the cent.
struct SituationFinanciere {
    double liquidites = 0.0;
    double empruntsARembourser = 0.0; // negative: what is still owed
    double solde = 0.0;
};

// One bar of the 60-day chart: a top-level category and its total, positive for what was spent
// in an expense category and for what was earned in an income category.
struct BarreCategorie {
    int codeCategorie = 0;
    QString libelleCategorie;
    int typeCategorie = 0;
    double montant = 0.0;
};

// The figures of the dashboard, read from the stored balances, the amortisation tables and the
// operations. Reads only; database failures throw DbError.
class TdmTableauBord final {
public:
    TdmTableauBord(Database& db, const Horloge& horloge, TTableDossier& tDossier, TdmDevises& devises,
                   TdmComptes& comptes);

    // Every account by label, its balances converted at today's rates.
    QList<CompteTableauBord> ComptesConvertis();
    // Minus what the loans' instalments dated after today still add up to (capital, interest and
    // insurance), each loan's currency converted into the dossier currency at today's rate; one
    // aggregate grouped by currency. 0 without any.
    double ResteARembourserEmprunts();
    // Liquidities (the converted current balances), loans to repay and their sum.
    SituationFinanciere CalculeSituation(const QList<CompteTableauBord>& comptes);

    // The spending and income of the operations dated from `debut` to `fin` (both included), by
    // top-level category (a sub-category counts for its parent), cancelled operations left out;
    // by category label. One grouped query over the operation-date index.
    QList<BarreCategorie> SyntheseExpressCategories(const QDate& debut, const QDate& fin);
    // The same over the last 60 days, kept until the dossier is written to or the day changes.
    QList<BarreCategorie> SyntheseExpress60Jours();
    // The engine's plan of the grouped query, one line per step.
    QStringList PlanSyntheseExpress();

private:
    Database& m_db;
    const Horloge& m_horloge;
    TTableDossier& m_tDossier;
    TdmDevises& m_devises;
    TdmComptes& m_comptes;
    struct Cache {
        qint64 modifications = -1;
        QDate jour;
        QString devise;
        QList<BarreCategorie> barres;
    };
    std::optional<Cache> m_cache;
};
