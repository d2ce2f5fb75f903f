/*
 * Prints or charts a budget's follow-up against the realised amounts. The dialog gathers a budget,
 * the accounts, a period, the reconciliation states, an amount range and whether to hide
 * sub-categories. budgetControle checks the period and the budget. calcul freezes the criteria
 * into a closure that computes the realised amounts and returns the report lines. prepareEtat runs
 * that closure under a progress bar before decrisEtat lays out three lines per category;
 * prepareResultat hands the same closure to the chart instead when the chart option is chosen.
 */
#include "reports/EtatSuiviBudget.h"

#include "accounts/LibOperations.h"
#include "base/Formulaire.h"
#include "base/Sablier.h"
#include "budgets/EtatsBudget.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "reports/BandesBudget.h"
#include "reports/BoutonSelectionComptes.h"
#include "reports/ChoixBudget.h"
#include "reports/GraphiqueSuiviBudget.h"
#include "reports/GroupePeriode.h"
#include "reports/GroupesFiltre.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Light grey handed to BandesBudget::Fond, which picks each row's label background.
const QColor kGrisCategories(0xF5, 0xF5, 0xF5);

// A left-aligned text cell spanning etendue columns, used for the B/R/E keys and the legend.
CelluleEtat texte(const QString& valeur, int colonne, int etendue = 1, bool gras = false) {
    CelluleEtat c = Cellule(valeur, colonne, etendue);
    c.genre = GenreCellule::Texte;
    c.alignement = Qt::AlignLeft;
    c.gras = gras;
    return c;
}

// Each of the twelve monthly gaps comes from EcartBudget on that month's budgeted and realised
// amounts.
MontantsMois Ecarts(const LigneEditionBudget& l) {
    MontantsMois ecarts;
    for (std::size_t m = 0; m < 12; ++m)
        ecarts[m] = EcartBudget(l.budgete[m], l.realise[m]);
    return ecarts;
}

} // namespace

TfEtatSuiviBudget::TfEtatSuiviBudget(TdmDossier& dossier, int codeBudget, QWidget* parent)
    : TfDialogueEtat(dossier, QStringLiteral("Suivi budgétaire"), parent),
      m_budgets(new TChoixBudget(dossier.dmBudgets(), codeBudget)),
      m_comptes(new TBoutonSelectionComptes(dossier.dmComptes())),
      m_periode(new TGroupePeriode(dossier.horloge(), PERIODE_MOIS_EN_COURS)),
      m_etats(new TGroupeEtats({{"Rapprochées", "cbRapprochees", ETAT_POINTEE},
                                {"Non rapprochées", "cbNonRapprochees", ETAT_NON_POINTEE},
                                {"A venir", "cbAVenir", ETAT_DIFFEREE}})),
      m_montants(new TGroupeMontants(QStringLiteral("Montant compris entre"))),
      m_tableau(new QRadioButton(QStringLiteral("Tableau croisé détaillé"))),
      m_graphique(new QRadioButton(QStringLiteral("Représentation graphique"))),
      m_sansSousCategories(new QCheckBox(QStringLiteral("Masquer les sous catégories"))),
      m_progression(new QProgressBar) {
    setObjectName(QStringLiteral("fEtatSuiviBudget"));
    ajouteNote(QStringLiteral("Sélectionner le budget de référence à utiliser et la période de réalisé à "
                              "comparer à celui-ci."));
    auto* ligne = new QFormLayout;
    ligne->addRow(LibelleChamp(QStringLiteral("&Budget:"), m_budgets), m_budgets);
    corps()->addLayout(ligne);
    corps()->addWidget(m_comptes);

    auto* colonnes = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_periode);
    auto* gbPresentation = new QGroupBox(QStringLiteral("Présentation des résultats"));
    gbPresentation->setObjectName(QStringLiteral("gbPresentation"));
    auto* presentation = new QVBoxLayout(gbPresentation);
    m_tableau->setObjectName(QStringLiteral("rbTableau"));
    m_tableau->setChecked(true);
    m_graphique->setObjectName(QStringLiteral("rbGraphique"));
    presentation->addWidget(m_tableau);
    presentation->addWidget(m_graphique);
    gauche->addWidget(gbPresentation);
    gauche->addStretch(1);
    auto* droite = new QVBoxLayout;
    droite->addWidget(m_etats);
    droite->addWidget(m_montants);
    m_sansSousCategories->setObjectName(QStringLiteral("cbMasquerSousCategories"));
    droite->addWidget(m_sansSousCategories);
    droite->addStretch(1);
    colonnes->addLayout(gauche);
    colonnes->addLayout(droite);
    corps()->addLayout(colonnes);
    m_progression->setObjectName(QStringLiteral("pbProgression"));
    m_progression->hide();
    corps()->addWidget(m_progression);
    termine();
}

std::optional<Budget> TfEtatSuiviBudget::budgetControle() {
    // The period's own check comes first; when it refuses, nothing else is checked.
    if (!m_periode->controle())
        return std::nullopt;
    const std::optional<Budget> budget = dossier().dmBudgets().RechercheBudget(m_budgets->codeBudget());
    // A missing budget is refused, but the period's range is still checked before nothing is
    // returned.
    if (!budget)
        refuse(MessageSuiviBudgetAbsent(), m_budgets);
    if (!m_periode->controlePlage() || !budget)
        return std::nullopt;
    return budget;
}

std::function<std::vector<LigneEditionBudget>(const ProgressionBudget&)>
TfEtatSuiviBudget::calcul(int codeBudget) const {
    // The filter, bounds and hide option are read from the widgets now and copied into the
    // closure. Only the budgets model is held by reference, so it must outlive the closure.
    FiltreOperations filtre;
    filtre.etats = m_etats->etats();
    m_montants->appliqueA(filtre);
    filtre.comptes = m_comptes->comptes();
    const BornesDates bornes = m_periode->bornes();
    TdmBudgets& budgets = dossier().dmBudgets();
    const bool sansSousCategories = m_sansSousCategories->isChecked();
    return [&budgets, codeBudget, filtre, bornes, sansSousCategories](const ProgressionBudget& progression) {
        // The realised amounts must be computed before EditionBudget reads the edition lines,
        // which are then passed to LignesEtatBudget with the hide option.
        budgets.CalculeRealiseBudget(codeBudget, filtre, bornes.debut, bornes.fin, progression);
        return LignesEtatBudget(budgets.EditionBudget(EDITION_ETATS_BUDGET), sansSousCategories);
    };
}

std::optional<DescriptionEtat> TfEtatSuiviBudget::prepareEtat() {
    const std::optional<Budget> budget = budgetControle();
    if (!budget)
        return std::nullopt;
    {
        // The hourglass and the progress bar last only for the computation block; the scope guard
        // hides the bar however that block is left, even through an exception.
        const SablierActif sablier;
        m_progression->setValue(0);
        m_progression->show();
        const auto cacheProgression = qScopeGuard([this] { m_progression->hide(); });
        // Each progress call sets the bar to done out of total, e.g. 30 of 120 shows a quarter.
        m_lignes = calcul(budget->codeBudget)([this](int fait, int total) {
            m_progression->setMaximum(total);
            m_progression->setValue(fait);
            m_progression->repaint(); // no event is processed meanwhile
        });
    }
    DescriptionEtat etat = decrisEtat(*budget);
    const BornesDates bornes = m_periode->bornes();
    etat.variables.insert(QStringLiteral("PlageDates"), PlageDates(bornes.debut, bornes.fin));
    return etat;
}

// Without the chart option the base's behaviour applies. The chart path rechecks the criteria and
// returns nullptr when they are refused.
std::unique_ptr<TfAncModale> TfEtatSuiviBudget::prepareResultat() {
    if (!m_graphique->isChecked())
        return TfDialogueEtat::prepareResultat();
    const std::optional<Budget> budget = budgetControle();
    if (!budget)
        return nullptr;
    const BornesDates bornes = m_periode->bornes();
    // The chart receives a closure that runs the frozen computation with an empty progression, so
    // it can recompute without this dialog's bar.
    return std::make_unique<TfGraphiqueSuiviBudget>(
        budget->libelleBudget, PlageDates(bornes.debut, bornes.fin),
        [calcule = calcul(budget->codeBudget)] { return calcule({}); }, this);
}

DescriptionEtat TfEtatSuiviBudget::decrisEtat(const Budget& budget) {
    DescriptionEtat etat = nouvelEtat(QStringLiteral("Suivi budgétaire"));
    etat.variables.insert(QStringLiteral("LibelleDeviseBudget"),
                          dossier().dmDevises().LibelleDeviseParCode(budget.codeDevise));
    // No category is chosen here: the line of [LibelleCategories] would stay blank.
    etat.variables.insert(QStringLiteral("LibelleCategories"), QString());
    BandesBudget::Cadre(etat, true,
                        {QStringLiteral("[PlageDates]"), QStringLiteral("En [LibelleDeviseBudget]")});
    // Column 1 holds the B/R/E key; column 0 holds the category label.
    constexpr int kCle = 1;
    const int total = BandesBudget::ColonneTotal(true);
    etat.nomMaitre = QStringLiteral("MaitreBudget");
    etat.nombreLignes = int(m_lignes.size());
    // Each master row prints three lines: budgeted (B), realised (R) and gap (E).
    etat.lignesParMaitre = 3;
    etat.maitre = [this, total](int i) {
        const LigneEditionBudget& l = m_lignes[std::size_t(i)];
        // Running-balance rows are flagged with sansTotal for BandesBudget::Montants.
        const bool sansTotal = l.typeLigne == LIGNE_SOLDE_CUMULE;
        const QColor fond = BandesBudget::Fond(l, kGrisCategories);
        // The gap's total is worked out from the two totals, and its months come from Ecarts,
        // month by month.
        const struct {
            const char* cle;
            std::optional<double> total;
            MontantsMois mois;
        } figures[] = {{"B", l.budgeteTotal, l.budgete},
                       {"R", l.realiseTotal, l.realise},
                       {"E", EcartBudget(l.budgeteTotal, l.realiseTotal), Ecarts(l)}};
        QList<LigneEtat> lignes;
        for (const auto& f : figures) {
            // Only the first of the three lines carries the category label; the next two get an
            // empty cell with the same background, so the block reads as one.
            CelluleEtat libelle = lignes.isEmpty() ? BandesBudget::Libelle(l) : texte(QString(), 0);
            libelle.fond = fond;
            CelluleEtat cle = texte(QString::fromLatin1(f.cle), kCle);
            cle.alignement = Qt::AlignRight;
            LigneEtat ligne{{libelle, cle}};
            ligne.cellules << BandesBudget::Montants(f.total, f.mois, total, sansTotal);
            lignes << ligne;
        }
        // The rule goes under the E line only, separating one category's block from the next.
        lignes.last().filetDessous = true;
        return lignes;
    };
    // The summary is an empty line, then a bold "Légende", then one line per key: the key
    // right-aligned in column 1 and its meaning spanning four columns from column 2.
    etat.resume = [](int) {
        QList<LigneEtat> resume{LigneEtat{{}, 3}, LigneEtat{{texte(QStringLiteral("Légende"), 0, 1, true)}}};
        for (const auto& [cle, libelle] : {std::pair("B", "- Budget"), std::pair("R", "- Réalisé"),
                                           std::pair("E", "- Ecart Budget/Réalisé")}) {
            CelluleEtat c = texte(QString::fromUtf8(cle), kCle);
            c.alignement = Qt::AlignRight;
            resume << LigneEtat{{c, texte(QString::fromUtf8(libelle), kCle + 1, 4)}};
        }
        return resume;
    };
    return etat;
}
