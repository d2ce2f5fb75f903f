/*
 * Budget print dialog with a single budget list. prepareEtat finds the chosen budget, then has
 * TdmBudgets build its edition under EDITION_ETATS_BUDGET. It copies the edition's rows into
 * m_lignes and returns a report whose master band draws row i from m_lignes.
 */
#include "reports/EtatBudget.h"

#include "base/Formulaire.h"
#include "base/Sablier.h"
#include "budgets/EtatsBudget.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "reports/BandesBudget.h"
#include "reports/ChoixBudget.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TfEtatBudget::TfEtatBudget(TdmDossier& dossier, int codeBudget, QWidget* parent)
    : TfDialogueEtat(dossier, QStringLiteral("Imprimer un budget"), parent),
      m_budgets(new TChoixBudget(dossier.dmBudgets(), codeBudget)) {
    setObjectName(QStringLiteral("fEtatBudget"));
    setMinimumWidth(440); // the note on one line
    ajouteNote(QStringLiteral("Sélectionner le budget à imprimer dans la liste des budgets."));
    auto* ligne = new QFormLayout;
    ligne->addRow(LibelleChamp(QStringLiteral("&Budget:"), m_budgets), m_budgets);
    corps()->addLayout(ligne);
    termine();
}

std::optional<DescriptionEtat> TfEtatBudget::prepareEtat() {
    TdmBudgets& budgets = dossier().dmBudgets();
    // An empty choice gives -1. Whenever the lookup finds no budget, the warning is shown with the
    // focus on the list, and nothing is printed.
    const std::optional<Budget> budget = budgets.RechercheBudget(m_budgets->codeBudget());
    if (!budget) {
        refuse(MessageBudgetEtatAbsent(), m_budgets);
        return std::nullopt;
    }
    {
        const SablierActif sablier;
        // The edition must be built before EditionBudget reads it back; swapping these two steps
        // would read a stale or empty edition.
        budgets.ConstruitEditionBudget(EDITION_ETATS_BUDGET, budget->codeBudget);
        m_lignes = LignesEtatBudget(budgets.EditionBudget(EDITION_ETATS_BUDGET), false);
    }

    DescriptionEtat etat = nouvelEtat(budget->libelleBudget);
    etat.variables.insert(QStringLiteral("LibelleDeviseBudget"),
                          dossier().dmDevises().LibelleDeviseParCode(budget->codeDevise));
    etat.variables.insert(QStringLiteral("LibelleCategories"), QString());
    BandesBudget::Cadre(etat, false, {QStringLiteral("En [LibelleDeviseBudget]")});
    etat.nomMaitre = QStringLiteral("MaitreBudget");
    // The row count and the master lambda both rely on m_lignes. The lambda captures this, so the
    // rows are read from the dialog until the next prepareEtat replaces them.
    etat.nombreLignes = int(m_lignes.size());
    etat.maitre = [this](int i) {
        const LigneEditionBudget& l = m_lignes[std::size_t(i)];
        LigneEtat ligne{{BandesBudget::Libelle(l)}};
        // The last argument is true only for the cumulative balance row.
        ligne.cellules << BandesBudget::Montants(l.budgeteTotal, l.budgete, BandesBudget::ColonneTotal(false),
                                                 l.typeLigne == LIGNE_SOLDE_CUMULE);
        ligne.fond = BandesBudget::Fond(l);
        return QList<LigneEtat>{ligne};
    };
    return etat;
}
