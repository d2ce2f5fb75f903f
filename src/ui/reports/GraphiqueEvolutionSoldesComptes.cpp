/*
 * Turns each account's balances per month or year into the table of the evolution curve, one
 * series per account. The rows are stably sorted by account label, then account code, then year
 * and month, so each account's rows are together and in time order. The accounts are listed in
 * that same order, each once, and passed to fixeTable with several periods.
 */
#include "reports/GraphiqueEvolutionSoldesComptes.h"

#include "app/Dates.h"
#include "app/OrdreFrancais.h"

#include <QSet>
#include <algorithm>

TfGraphiqueEvolutionSoldesComptes::TfGraphiqueEvolutionSoldesComptes(const QString& periode, Source source,
                                                                     QWidget* parent)
    : TfGraphique(QStringLiteral("Courbe d'évolution des soldes des comptes"),
                  QStringLiteral("Courbe d'évolution des soldes"), periode, parent),
      m_source(std::move(source)) {
    setObjectName(QStringLiteral("fGraphiqueEvolutionSoldesComptes"));
    demarre();
}

void TfGraphiqueEvolutionSoldesComptes::lit() {
    QList<LigneSoldeCompte> soldes = m_source();
    std::stable_sort(soldes.begin(), soldes.end(), [](const LigneSoldeCompte& a, const LigneSoldeCompte& b) {
        if (a.libelleCompte != b.libelleCompte)
            return LibelleAvant(a.libelleCompte, b.libelleCompte);
        // Two accounts with the same label are kept apart by their code, so their rows never
        // interleave.
        if (a.codeCompte != b.codeCompte)
            return a.codeCompte < b.codeCompte;
        return std::pair(a.annee, a.mois) < std::pair(b.annee, b.mois);
    });
    QList<LigneGraphique> lignes;
    lignes.reserve(soldes.size());
    QList<ElementGraphique> comptes;
    QSet<int> vus;
    for (const LigneSoldeCompte& s : std::as_const(soldes)) {
        // A row with month 0 is labelled with its year alone; any other row gets the month's name
        // from NomMois, a space and the year.
        const QString point = s.mois == 0
                                  ? QString::number(s.annee)
                                  : NomMois(s.mois, true) + QLatin1Char(' ') + QString::number(s.annee);
        lignes << LigneGraphique{s.codeCompte, point, s.soldeDeviseDossier};
        // The set keeps the first row of each account, so the check list follows the sorted order
        // without duplicates.
        if (!vus.contains(s.codeCompte)) {
            vus.insert(s.codeCompte);
            comptes << ElementGraphique{s.codeCompte, s.libelleCompte};
        }
    }
    fixeTable(std::move(lignes), comptes, false);
}
