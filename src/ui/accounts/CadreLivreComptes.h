#pragma once

#include "accounts/LibOperations.h"
#include "accounts/RequetesLivre.h"
#include "base/CadrePage.h"

#include <QHash>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QTableWidget;
class QTimer;
class QToolButton;
class TModeleLivreComptes;
class TOngletsLivreComptes;

// The ledger page: the operations of one account, its balances, the filters, the search, the
// balances at an operation and the reconciliation aid, and the commands on the operations.
class TfrmLivreComptes final : public TCadrePage {
    Q_OBJECT
public:
    TfrmLivreComptes(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre = nullptr);
    ~TfrmLivreComptes() override;

    // Reloads every view, keeping the account, the filter and the selected operation.
    void Rafraichit() override;
    Donnees DonneesMontrees() const override {
        return Donnee::Comptes | Donnee::Operations | Donnee::Listes | Donnee::Preferences;
    }
    void DonneFocusGrille() override;
    // Makes current the deferred operations whose value date has come, after the reminder box
    // (while its preference is on), then reloads.
    void RappelOuverture() override;
    // Shows that account's operations (the page is shown by the main window); an unknown code
    // changes nothing.
    void AfficheCompte(int codeCompte);

    int compteAffiche() const { return m_codeCompte; }
    int compteCourant() const override { return m_codeCompte; }
    // The operation of the selected row; -1 when none is.
    int operationSelectionnee() const;
    // Selects the row of that operation; false when the filter leaves it out.
    bool SelectionneOperation(int codeOperation);

protected:
    void ActualiseCommandes() override;

private:
    void creeCommandes();
    QWidget* creeContenu();
    void creeVolet(QWidget* contenu);
    void apresCommande() override;
    QAction* commande(const char* nom, const QString& libelle, const QKeySequence& touche,
                      void (TfrmLivreComptes::*effet)());

    void chargeComptes();
    void changeCompte(int codeCompte);
    void appliqueFiltre();
    void razFiltres();
    void chargeOperations(int codeASelectionner, int ligneParDefaut);
    void selectionneLigne(int ligne);
    void afficheEntete();
    void afficheApercu();
    void afficheResteAPointer();
    void afficheTotaux();
    void selectionChangee();
    void calculeSoldesADate();
    void afficheContrevaleur();
    // After a command wrote: every page reloads (this one too), then the selection is placed.
    void apresEcriture(int codeASelectionner, int ligneParDefaut);

    bool verifieCompte();
    bool verifieLignes(const QString& titre, const QString& instruction, const QString& texte);
    bool proposeCreationCompte(const QString& titre, const QString& texte);
    void saisit(ModeSaisie mode, int code, bool virement);

    void commandeProprietesCompte();
    void commandeNouvelleOperation();
    void commandeNouveauVirement();
    void commandeCopierOperation();
    void commandeModifierOperation();
    void commandePlanifierOperation();
    void commandeSupprimerOperation();
    void commandePointerOperation();
    void commandeAnnulerOperation();
    void commandeServiceEnLigne();
    void commandeImporterFichier();
    void commandeContrepartieVirement();
    void commandeNouveauCompte();

    TRequetesLivre m_requetes;
    int m_codeCompte = 0;
    FiltreLivre m_filtre;
    std::optional<Compte> m_compte;

    QHash<QString, QAction*> m_actions;
    QMenu* m_menuContextuel = nullptr;

    QComboBox* m_lcbComptes = nullptr;
    QToolButton* m_imgLogo = nullptr;
    QLabel* m_lSoldeEnCours = nullptr;
    QLabel* m_lSoldePointe = nullptr;
    QLabel* m_lSoldeAVenir = nullptr;
    QLabel* m_lNombreOperations = nullptr;
    QLineEdit* m_eSoldeReleve = nullptr;
    QLabel* m_lResteAPointer = nullptr;
    QTableWidget* m_apercu = nullptr;

    TModeleLivreComptes* m_modele = nullptr;
    QTableView* m_grille = nullptr;
    TOngletsLivreComptes* m_onglets = nullptr;
    QTimer* m_minuterieSoldes = nullptr;
};
