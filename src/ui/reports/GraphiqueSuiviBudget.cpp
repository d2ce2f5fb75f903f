/*
 * Draws the budget follow-up as four series: budgeted and realised income, then budgeted and
 * realised expenses, each with one point per month. For each series, lit takes the total line of
 * its type from the follow-up rows. It reads that line's budgeted or realised monthly amounts and
 * passes the rows to fixeTable with several periods. The window also rereads the data when budgets
 * change.
 */
#include "reports/GraphiqueSuiviBudget.h"

#include "app/Dates.h"

namespace {

// The items, in list order: each total line of the follow-up, budgeted then realised.
struct SerieSuivi {
    int cle;
    int typeLigne;
    bool realise;
    const char* libelle;
};
// The keys 1 to 4 tie the rows to their items, and this order is the check list's order.
constexpr SerieSuivi kSeries[] = {
    {1, LIGNE_TOTAL_RECETTES, false, "Recettes budgétées"},
    {2, LIGNE_TOTAL_RECETTES, true, "Recettes réalisées"},
    {3, LIGNE_TOTAL_DEPENSES, false, "Dépenses budgétées"},
    {4, LIGNE_TOTAL_DEPENSES, true, "Dépenses réalisées"},
};

} // namespace

TfGraphiqueSuiviBudget::TfGraphiqueSuiviBudget(const QString& budget, const QString& periode, Source source,
                                               QWidget* parent)
    : TfGraphique(QStringLiteral("Suivi budgétaire"), QStringLiteral("Suivi budgétaire : ") + budget, periode,
                  parent),
      m_source(std::move(source)) {
    setObjectName(QStringLiteral("fGraphiqueSuiviBudget"));
    demarre();
}

void TfGraphiqueSuiviBudget::lit() {
    const std::vector<LigneEditionBudget> suivi = m_source();
    QList<LigneGraphique> lignes;
    QList<ElementGraphique> elements;
    for (const SerieSuivi& s : kSeries) {
        elements << ElementGraphique{s.cle, QString::fromUtf8(s.libelle)};
        const LigneEditionBudget* total = nullptr;
        // If several rows carry the type, the last one is used.
        for (const LigneEditionBudget& l : suivi)
            if (l.typeLigne == s.typeLigne)
                total = &l;
        // A budget without income or expense categories has no total line: its months are 0.
        const MontantsMois aucun{};
        const MontantsMois& mois = total ? (s.realise ? total->realise : total->budgete) : aucun;
        for (std::size_t m = 0; m < mois.size(); ++m)
            lignes << LigneGraphique{s.cle, NomMois(int(m) + 1, true), mois[m] ? *mois[m] : 0.0};
    }
    fixeTable(std::move(lignes), elements, false);
}
