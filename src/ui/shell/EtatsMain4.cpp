/*
 * Holds the table of the "Résultats" menu's reports and opens them by command name. Each entry
 * pairs a command's name, caption, tip, separator flag and help topic with a factory; the small
 * templates fit each dialog constructor to the one factory signature by handing it the account,
 * the budget or nothing from the context. OuvreEtat scans the table for a name and runs that
 * dialog modally, and EnregistreEtatsPages registers page commands that build a context from the
 * page's current code and go through OuvreEtat.
 */
#include "shell/EtatsMain4.h"

#include "base/RegistreCommandes.h"
#include "reports/EtatBudget.h"
#include "reports/EtatEcheancier.h"
#include "reports/EtatEmprunt.h"
#include "reports/EtatEvolutionRecettesDepenses.h"
#include "reports/EtatEvolutionSoldesComptes.h"
#include "reports/EtatOperationsGroupees.h"
#include "reports/EtatRIB.h"
#include "reports/EtatReleveComptes.h"
#include "reports/EtatRepartitionCategorie.h"
#include "reports/EtatSoldesComptes.h"
#include "reports/EtatSuiviBudget.h"

#include <cstring>
#include <memory>

namespace {

template <typename Dialogue>
TfDialogueEtat* surCompte(TdmDossier& dossier, const ContexteEtat& contexte, QWidget* parent) {
    return new Dialogue(dossier, contexte.compte, parent);
}

template <typename Dialogue>
TfDialogueEtat* surBudget(TdmDossier& dossier, const ContexteEtat& contexte, QWidget* parent) {
    return new Dialogue(dossier, contexte.budget, parent);
}

// The context is unused: these reports cover the whole dossier.
template <typename Dialogue>
TfDialogueEtat* surDossier(TdmDossier& dossier, const ContexteEtat&, QWidget* parent) {
    return new Dialogue(dossier, parent);
}

// The loan report takes the loan from the context, a field none of the templates reads.
TfDialogueEtat* emprunt(TdmDossier& dossier, const ContexteEtat& contexte, QWidget* parent) {
    return new TfEtatEmprunt(dossier, contexte.emprunt, parent);
}

// Entry order is menu order; the help topic is "Etats" for every entry here.
constexpr DescriptionEtatMenu kEtats[] = {
    {"aResultatsSoldesComptes", "Soldes des comptes...", "Edition des soldes des comptes à date donnée",
     false, "Etats", surDossier<TfEtatSoldesComptes>},
    {"aResultatsEvolutionSoldes", "Evolution des soldes des comptes...",
     "Edition de l'évolution des soldes des comptes dans le temps", false, "Etats",
     surDossier<TfEtatEvolutionSoldesComptes>},
    {"aResultatsReleveComptes", "Relevé de comptes...", "Edition d'un relevé de compte", true, "Etats",
     surCompte<TfEtatReleveComptes>},
    {"aResultatsOperationsTiers", "Opérations par tiers...", "Edition des opérations classées par tiers",
     false, "Etats", surCompte<TfEtatOperationsTiers>},
    {"aResultatsOperationsModePaiement", "Opérations par mode de paiement...",
     "Edition des opérations par mode de paiement", false, "Etats", surCompte<TfEtatOperationsPaiement>},
    {"aResultatsOperationsCategorie", "Opérations par catégorie...", "Edition des opérations par catégorie",
     false, "Etats", surCompte<TfEtatOperationsCategorie>},
    {"aResultatsEcheancier", "Echéancier...", "Edition de l'échéancier des paiements", true, "Etats",
     surDossier<TfEtatEcheancier>},
    {"aResultatsEmprunts", "Tableau d'amortissement d'emprunts...",
     "Edition du tableau d'amortissement d'un emprunt", false, "Etats", emprunt},
    {"aResultatsRecettesDepensesCategorie", "Recettes et dépenses par catégorie...",
     "Edition des recettes et dépenses par catégorie", true, "Etats", surDossier<TfEtatRepartitionCategorie>},
    {"aResultatsEvolutionRecettesDepenses", "Evolution des recettes et dépenses...",
     "Edition de l'évolution dans le temps des recettes et dépenses", false, "Etats",
     surDossier<TfEtatEvolutionRecettesDepenses>},
    {"aResultatsBudgets", "Budgets...", "Impression des budgets", true, "Etats", surBudget<TfEtatBudget>},
    {"aResultatsSuiviBudget", "Suivi budgétaire...",
     "Suivi du budget permettant de comparer le budgété et le réalisé", false, "Etats",
     surBudget<TfEtatSuiviBudget>},
    {"aResultatsRIB", "Relevé d'Identité Bancaire ou postal...",
     "Editer un relevé d'identité bancaire ou postal d'un compte", true, "Etats", surCompte<TfEtatRIB>},
};

} // namespace

std::span<const DescriptionEtatMenu> EtatsMain4() {
    // The span views a static array, so it stays valid for the life of the program.
    return kEtats;
}

bool OuvreEtat(const char* nom, TdmDossier& dossier, const ContexteEtat& contexte, QWidget* parent) {
    for (const DescriptionEtatMenu& e : kEtats) {
        // nom must not be null, since strcmp reads it; the first entry with that name and a
        // factory wins.
        if (std::strcmp(e.nom, nom) != 0 || !e.cree)
            continue;
        // The dialog is owned here and deleted once execute returns, after its help page has been
        // set.
        const std::unique_ptr<TfDialogueEtat> dialogue(e.cree(dossier, contexte, parent));
        dialogue->fixePageAide(QString::fromUtf8(e.aide));
        dialogue->execute();
        return true;
    }
    return false;
}

void EnregistreEtatsPages(TRegistreCommandes& registre, TdmDossier& dossier) {
    // The page's code goes where the report reads it: its account, loan or budget.
    const auto enregistre = [&registre, &dossier](IdCommande id, const char* nom,
                                                  int ContexteEtat::*champ = &ContexteEtat::compte) {
        // Each command keeps a reference to dossier, which must outlive the registry's commands;
        // nom is a string literal and lives as long.
        registre.enregistre(id, [&dossier, nom, champ](int code, QWidget* parent) {
            ContexteEtat contexte;
            contexte.*champ = code;
            // Whether a report was opened is not passed on.
            OuvreEtat(nom, dossier, contexte, parent);
            return false; // a report writes nothing
        });
    };
    enregistre(IdCommande::EtatReleveComptes, "aResultatsReleveComptes");
    enregistre(IdCommande::EtatSoldesComptes, "aResultatsSoldesComptes");
    enregistre(IdCommande::EtatEcheancier, "aResultatsEcheancier");
    enregistre(IdCommande::EtatEmprunt, "aResultatsEmprunts", &ContexteEtat::emprunt);
    enregistre(IdCommande::EtatBudget, "aResultatsBudgets", &ContexteEtat::budget);
    enregistre(IdCommande::EtatSuiviBudget, "aResultatsSuiviBudget", &ContexteEtat::budget);
}
