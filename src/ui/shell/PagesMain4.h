#pragma once

#include <QRgb>
#include <span>

class QWidget;
class TCadrePage;
class TdmDossier;
class TRegistreCommandes;

// The pages of the main window, in the navigation cycle's order: the Page menu, the navigation
// toolbar, Alt+digit and the previous/next commands follow it.
enum class IndexPage {
    TableauBord,
    GestionnaireComptes,
    LivreComptes,
    Echeancier,
    Budgets,
    Emprunts,
    Taches
};

// One page: its command, its header and how it is built.
struct DescriptionPage {
    IndexPage index;
    const char* nom;     // object name of the command that shows it
    const char* menu;    // caption in the Page menu
    const char* bouton;  // caption under the navigation button
    const char* conseil; // status tip
    int chiffre;         // the key pressed with Alt
    int image;           // large icon
    const char* titre;   // page header
    QRgb couleur;        // header background
    QRgb couleurTitre;   // header's shadow title
    TCadrePage* (*cree)(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre);
};

// Every page, the row of index i describing IndexPage(i).
std::span<const DescriptionPage> PagesMain4();

// The order in which the pages are built when a dossier opens.
std::span<const IndexPage> OrdreCreationPages();

// The pages whose opening reminder runs, in the order of the opening sequence.
std::span<const IndexPage> OrdreRappelsOuverture();

// Registers in `registre` the dialogs the pages open for one another, given a code: the import
// wizard and the scheduled entry filled from an operation.
void EnregistreDialoguesPages(TRegistreCommandes& registre, TdmDossier& dossier);
