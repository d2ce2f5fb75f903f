#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QWidget;

// The commands one part of the window runs for another, under typed ids: a page reaches the main
// window's commands, another page's command or a dialog of another folder through them, never
// through that page's header nor an object name.
enum class IdCommande {
    // The main window's commands.
    PageTableauBord,
    PageGestionnaireComptes,
    PageLivreComptes,
    PageEcheancier,
    PageBudgets,
    PageEmprunts,
    PageTaches,
    ResultatsSoldesComptes,
    ResultatsEvolutionSoldes,
    ResultatsReleveComptes,
    ResultatsRecettesDepensesCategorie,
    ResultatsEvolutionRecettesDepenses,
    ResultatsSuiviBudget,
    OutilsCategories,
    OutilsTiers,
    OutilsDevises,
    OutilsPreferences,
    OutilsCalculatrice,
    FichierMotPasse,
    AidePageWeb,
    // Commands of one page that others run.
    NouveauCompte,    // the accounts page: the properties dialog of a new account
    NouvelleEcheance, // the schedule page: a new scheduled operation
    // Dialogs of one folder that pages of another open, given a code.
    ImporterFichier,    // the import wizard on an account (code, or -1 for none)
    PlanifierOperation, // the scheduled entry filled from an operation (code)
    // Reports that pages print, given their current account (or -1).
    EtatReleveComptes,
    EtatSoldesComptes,
    // ... and given their loan or budget (or -1).
    EtatEcheancier,
    EtatEmprunt,
    EtatBudget,
    EtatSuiviBudget
};

// Owned by the main window and handed to its pages; a page standing alone (in a test) has none,
// and its links to other commands are then disabled. Actions are held weakly: a page's commands
// go with the page when the dossier closes.
class TRegistreCommandes final {
public:
    // A command taking a code; true when it wrote to the dossier.
    using Fonction = std::function<bool(int code, QWidget* parent)>;

    void enregistre(IdCommande id, QAction* action);
    void enregistre(IdCommande id, Fonction fonction);

    // The action registered under `id`; null when there is none (or no longer).
    QAction* action(IdCommande id) const;
    // Runs the command: an action when it is enabled, a function with `code` and `parent`.
    // True when an action ran or the function wrote.
    bool execute(IdCommande id, int code = -1, QWidget* parent = nullptr) const;

    // The id of the main window's command named `nom`, for the window to register its commands,
    // and the other way round (null for a command that is not the window's).
    static std::optional<IdCommande> IdCommandeFenetre(const char* nom);
    static const char* NomCommandeFenetre(IdCommande id);

private:
    std::map<IdCommande, QPointer<QAction>> m_actions;
    std::map<IdCommande, Fonction> m_fonctions;
};
