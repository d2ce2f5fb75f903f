/*
 * Keeps two lookup tables keyed by command id, one to QActions and one to functions taking a code
 * and a parent widget, and runs a command through whichever is registered. A fixed table also
 * pairs some ids with the object names of the window's actions, and is searched linearly in both
 * directions.
 */
#include "base/RegistreCommandes.h"

#include <QAction>
#include <cstring>
#include <utility>

namespace {

struct CommandeFenetre {
    IdCommande id;
    const char* nom;
};

// Each id and each name appears once, so both lookups give a single answer; a new window command
// needs its pair added here.
const CommandeFenetre kCommandesFenetre[] = {
    {IdCommande::PageTableauBord, "aPageTableauBord"},
    {IdCommande::PageGestionnaireComptes, "aPageGestionnaireComptes"},
    {IdCommande::PageLivreComptes, "aPageLivreComptes"},
    {IdCommande::PageEcheancier, "aPageEcheancier"},
    {IdCommande::PageBudgets, "aPageBudgets"},
    {IdCommande::PageEmprunts, "aPageEmprunts"},
    {IdCommande::PageTaches, "aPageTaches"},
    {IdCommande::ResultatsSoldesComptes, "aResultatsSoldesComptes"},
    {IdCommande::ResultatsEvolutionSoldes, "aResultatsEvolutionSoldes"},
    {IdCommande::ResultatsReleveComptes, "aResultatsReleveComptes"},
    {IdCommande::ResultatsRecettesDepensesCategorie, "aResultatsRecettesDepensesCategorie"},
    {IdCommande::ResultatsEvolutionRecettesDepenses, "aResultatsEvolutionRecettesDepenses"},
    {IdCommande::ResultatsSuiviBudget, "aResultatsSuiviBudget"},
    {IdCommande::OutilsCategories, "aOutilsCategories"},
    {IdCommande::OutilsTiers, "aOutilsTiers"},
    {IdCommande::OutilsDevises, "aOutilsDevises"},
    {IdCommande::OutilsPreferences, "aOutilsPreferences"},
    {IdCommande::OutilsCalculatrice, "aOutilsCalculatrice"},
    {IdCommande::FichierMotPasse, "aFichierMotPasse"},
    {IdCommande::AidePageWeb, "aAidePageWeb"},
};

} // namespace

void TRegistreCommandes::enregistre(IdCommande id, QAction* action) {
    // Registering the same id again replaces the earlier action.
    m_actions[id] = action;
}

void TRegistreCommandes::enregistre(IdCommande id, Fonction fonction) {
    m_fonctions[id] = std::move(fonction);
}

QAction* TRegistreCommandes::action(IdCommande id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second.data();
}

bool TRegistreCommandes::execute(IdCommande id, int code, QWidget* parent) const {
    // A registered action wins: if it is disabled, the call returns false without trying a
    // function, and the code and parent are not passed to it.
    if (QAction* a = action(id)) {
        if (!a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    const auto it = m_fonctions.find(id);
    // Returns false both when no function is registered and when the function itself answers
    // false.
    return it != m_fonctions.end() && it->second(code, parent);
}

std::optional<IdCommande> TRegistreCommandes::IdCommandeFenetre(const char* nom) {
    for (const CommandeFenetre& c : kCommandesFenetre)
        if (std::strcmp(c.nom, nom) == 0)
            return c.id;
    return std::nullopt;
}

const char* TRegistreCommandes::NomCommandeFenetre(IdCommande id) {
    for (const CommandeFenetre& c : kCommandesFenetre)
        if (c.id == id)
            return c.nom;
    return nullptr;
}
