/*
 * Describes the main window's pages in one constant table and supplies two orderings of them: the
 * order in which pages are built when a dossier opens, and the order of their opening reminders.
 * Each row holds a page's command names, captions, Alt digit, icon, header colours and title, plus
 * a factory that builds its frame. Compile-time checks tie the table to IndexPage.
 */
#include "shell/PagesMain4.h"

#include "accounts/CadreGestionnaireComptes.h"
#include "accounts/CadreLivreComptes.h"
#include "base/Res.h"
#include "budgets/CadreBudgets.h"
#include "exchange/OuvertureEchange.h"
#include "loans/CadreEmprunts.h"
#include "schedule/CadreEcheancier.h"
#include "schedule/SaisieOperationPlanifiee.h"
#include "tasks/CadreTableauBord.h"
#include "tasks/CadreTaches.h"

#include <array>

namespace {

// Adapts each frame class's constructor to the plain function pointer that DescriptionPage::cree
// expects, so the table can stay constexpr. The new frame receives parent as its Qt parent.
template <typename Cadre>
TCadrePage* creeCadre(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre) {
    return new Cadre(dossier, parent, registre);
}

constexpr std::array<DescriptionPage, 7> kPages{{
    {IndexPage::TableauBord, "aPageTableauBord", "Tableau de bord", "Tableau de bord",
     "Tableau de bord de synthèse de vos finances", Qt::Key_1, ImageRes::TableauBord, "Tableau de bord  ",
     0x1658A9, 0x1A6ACC, creeCadre<TfrmTableauBord>},
    {IndexPage::GestionnaireComptes, "aPageGestionnaireComptes", "Comptes", "Comptes",
     "Gestionnaire de comptes", Qt::Key_2, ImageRes::Comptes, "Gestionnaire de comptes  ", 0x5D5D5D, 0x6F6F6F,
     creeCadre<TfrmGestionnaireComptes>},
    {IndexPage::LivreComptes, "aPageLivreComptes", "Livre de comptes", "Livre de comptes",
     "Livre de comptes pour saisir vos opérations", Qt::Key_3, ImageRes::LivreComptes, "Livre de comptes  ",
     0x006400, 0x007500, creeCadre<TfrmLivreComptes>},
    {IndexPage::Echeancier, "aPageEcheancier", "Echéancier", "Echéancier", "Echéancier des paiements",
     Qt::Key_4, ImageRes::Echeancier, "Echéancier des paiements  ", 0xFDBE02, 0xFDCA31,
     creeCadre<TfrmEcheancier>},
    {IndexPage::Budgets, "aPageBudgets", "Suivi budgétaire", "Budget", "Suivi budgétaire", Qt::Key_5,
     ImageRes::Budgets, "Suivi budgétaire  ", 0x0080C0, 0x0091D7, creeCadre<TfrmBudgets>},
    {IndexPage::Emprunts, "aPageEmprunts", "Emprunts", "Emprunts", "Calcul d'emprunts", Qt::Key_7,
     ImageRes::Emprunts, "Suivi des emprunts  ", 0xB30000, 0xCE0000, creeCadre<TfrmEmprunts>},
    {IndexPage::Taches, "aPageTaches", "Tâches planifiées", "Tâches", "Liste des tâches à effectuer",
     Qt::Key_8, ImageRes::Taches, "Tâches planifiées  ", 0x800080, 0x9D009D, creeCadre<TfrmTaches>},
}};

// Checked at compile time: row i must carry IndexPage(i). For example, kPages[4] must be Budgets,
// so callers can index the span with size_t(index).
constexpr bool indexesALaSuite() {
    for (size_t i = 0; i < kPages.size(); ++i)
        if (size_t(kPages[i].index) != i)
            return false;
    return true;
}
static_assert(indexesALaSuite(), "the page table must list the pages in the order of IndexPage");

// The build order differs from the display order. The assertion below only checks that this list
// has as many entries as the table.
constexpr std::array kCreation{
    IndexPage::TableauBord, IndexPage::LivreComptes, IndexPage::GestionnaireComptes,
    IndexPage::Echeancier,  IndexPage::Emprunts,     IndexPage::Taches,
    IndexPage::Budgets};
static_assert(kCreation.size() == kPages.size(), "every page is built");

// Tasks, then deferred operations come due, then due schedules.
constexpr std::array kRappels{IndexPage::Taches, IndexPage::LivreComptes, IndexPage::Echeancier};

} // namespace

std::span<const DescriptionPage> PagesMain4() {
    return kPages;
}

std::span<const IndexPage> OrdreCreationPages() {
    return kCreation;
}

std::span<const IndexPage> OrdreRappelsOuverture() {
    return kRappels;
}

// Both lambdas hold dossier by reference, so the dossier must outlive these registrations. The
// scheduled-entry dialog counts as done only when PlanifieOperation returns a positive value.
void EnregistreDialoguesPages(TRegistreCommandes& registre, TdmDossier& dossier) {
    registre.enregistre(IdCommande::ImporterFichier, [&dossier](int code, QWidget* parent) {
        return OuvreImportFichier(dossier, code, parent);
    });
    registre.enregistre(IdCommande::PlanifierOperation, [&dossier](int code, QWidget* parent) {
        return TfSaisieOperationPlanifiee::PlanifieOperation(dossier, code, parent) > 0;
    });
}
