#pragma once

#include "base/CadrePage.h"

#include <QStringList>
#include <memory>

class QAction;
class QCheckBox;
class QChartView;
class QLabel;
class QStandardItemModel;
class QTableView;
class TGrilleLecture;
class TGroupeVolet;
class TModeleComptesTableauBord;
class TModeleEcheancesTableauBord;
class TModeleTaches;
class TVoletCommandes;
class TdmTableauBord;

// The dashboard: two columns of collapsible panels. On the left the financial situation, the
// tasks, the entry, report and tool links and the news; on the right the accounts with their
// converted balances, the next schedules and the chart of the last 60 days by category. It only
// reads; every change goes through the dialogs and pages it opens. The situation and the chart
// are computed only while their panel is shown, and the chart is kept until the dossier changes.
class TfrmTableauBord final : public TCadrePage {
    Q_OBJECT
public:
    TfrmTableauBord(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre = nullptr);
    ~TfrmTableauBord() override;

    void Rafraichit() override;
    Donnees DonneesMontrees() const override { return ToutesDonnees() & ~Donnees(Donnee::Budgets); }
    void DonneFocusGrille() override;

    // "Nouvelle opération..." and "Nouveau virement...": the entry dialog on the account selected
    // in "Mes comptes"; without any account, the offer to create one first.
    Donnees NouvelleOperation();
    Donnees NouveauVirement();
    // "Importer un fichier...": the import wizard on the selected account; without any account,
    // the offer to create one (the wizard is not opened then).
    Donnees ImporterFichier();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void construitGauche(TVoletCommandes* colonne);
    void construitDroite(TVoletCommandes* colonne);
    void calculePanneaux();
    void calculeSituation();
    void calculeGraphique();
    void synchronisePied();
    // True when the dossier has an account; otherwise asks (titled `titre`, explained by
    // `texte`) whether to create one and, on Yes, runs the accounts page's creation command;
    // true when an account exists then.
    bool compteDisponible(const QString& titre, const QString& texte);

    std::unique_ptr<TdmTableauBord> m_tableauBord;
    bool m_panneauxPerimes = false; // set by Rafraichit, so that nothing is computed before the first load

    TGroupeVolet* m_gbSituationFinanciere = nullptr;
    TGroupeVolet* m_gbInformationsDirect = nullptr;
    TGroupeVolet* m_gbAnalyseExpress = nullptr;
    QLabel* m_lLiquidites = nullptr;
    QLabel* m_lEmprunts = nullptr;
    QLabel* m_lSolde = nullptr;

    TGrilleLecture* m_cxgTaches = nullptr;
    TModeleTaches* m_modeleTaches = nullptr;
    TVoletCommandes* m_voletGauche = nullptr;
    TGrilleLecture* m_cxgComptes = nullptr;
    TModeleComptesTableauBord* m_modeleComptes = nullptr;
    QTableView* m_cxgComptesPied = nullptr;
    QStandardItemModel* m_modelePied = nullptr;
    TGrilleLecture* m_cxgEcheances = nullptr;
    TModeleEcheancesTableauBord* m_modeleEcheances = nullptr;
    QChartView* m_graphique = nullptr;
    QCheckBox* m_cb3D = nullptr;
    bool m_graphiqueAffiche = false;
    QStringList m_signatureGraphique;

    QAction* m_aNouvelleOperation = nullptr;
    QAction* m_aNouveauVirement = nullptr;
    QAction* m_aImporterFichier = nullptr;
};
