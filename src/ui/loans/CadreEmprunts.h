#pragma once

#include "base/CadrePage.h"
#include "loans/LibEmprunts.h"

#include <QMap>

class QAction;
class QCheckBox;
class QChartView;
class QComboBox;
class QFormLayout;
class QLabel;
class QTableView;
class TChampDate;
class TGroupeVolet;
class TModeleAmortissements;
class TPiedGrille;

// The loans page: one loan chosen in the pane, its characteristics and costs with a pie chart,
// its situation at a date, its amortisation table with footer sums and a curve chart; the loan
// commands in the pane and the grid's context menu.
class TfrmEmprunts final : public TCadrePage {
    Q_OBJECT
public:
    TfrmEmprunts(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre = nullptr);

    // Re-reads the loans and shows the one chosen again (the first when none is).
    void Rafraichit() override;
    Donnees DonneesMontrees() const override {
        return Donnee::Emprunts | Donnee::Echeances | Donnee::Comptes;
    }
    void DonneFocusGrille() override;

    // Shows that loan (0: none): detail, situation, table and charts; the commands follow.
    void ChoisitEmprunt(int codeEmprunt);
    int EmpruntChoisi() const { return m_emprunt.codeEmprunt; }
    int empruntCourant() const override { return m_emprunt.codeEmprunt > 0 ? m_emprunt.codeEmprunt : -1; }

    // The commands, as their actions run them.
    Donnees NouvelEmprunt();
    Donnees ProprietesEmprunt();
    Donnees CopierEmprunt();
    Donnees SupprimerEmprunt();
    Donnees EcheanceRemboursement();

protected:
    void ActualiseCommandes() override;

private:
    Donnees creeEmprunt(ModeEmprunt mode, int codeModele);
    QWidget* creeDetail();
    QWidget* creeSituation();
    QWidget* creeContenu();
    QLabel* valeur(QWidget* parent, QFormLayout* formulaire, const QString& libelle, const char* nom);
    void remplitListe();
    void afficheDetail();
    void afficheSituation();
    void afficheGraphiques();
    void videPanneaux();
    bool verifieChoix(const QString& titre, const QString& instruction);
    QString montant(double valeur) const;

    TModeleAmortissements* m_modele = nullptr;
    QTableView* m_grille = nullptr;
    TPiedGrille* m_pied = nullptr;
    QComboBox* m_cbEmprunts = nullptr;
    QLabel* m_iLogo = nullptr;
    QLabel* m_lMotif = nullptr;
    QMap<QString, QLabel*> m_valeurs; // by object name
    QChartView* m_vueCamembert = nullptr;
    QWidget* m_legendeCamembert = nullptr;
    QChartView* m_vueCourbes = nullptr;
    QCheckBox* m_cb3D = nullptr;
    TChampDate* m_deSituation = nullptr;
    TGroupeVolet* m_gpRemboursements = nullptr;

    QAction* m_aNouvelEmprunt = nullptr;
    QAction* m_aProprietesEmprunt = nullptr;
    QAction* m_aCopierEmprunt = nullptr;
    QAction* m_aSupprimerEmprunt = nullptr;
    QAction* m_aEcheanceRemboursement = nullptr;
    QAction* m_aImprimerEmprunt = nullptr;

    Emprunt m_emprunt; // codeEmprunt 0: none chosen
    QString m_masque;
};
