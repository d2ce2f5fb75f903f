#pragma once

#include "base/AncModale.h"
#include "exchange/ImportFichier.h"

#include <QElapsedTimer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TGrilleImport;
class TModeleImport;

// "Importer un fichier": the three-step wizard that brings the operations of a QIF or OFX bank file
// into one account. Step 1 chooses and reads the file into the staging tables, step 2 chooses
// between reconciling with the account's operations and creating every row, step 3 shows the rows
// with their matches and writes the ticked ones in one transaction through the core. While a file
// is read, a matching pass or the import runs, the window repaints through the core's progress
// callback (events processed at most every 30 ms) with every control but "Annuler" disabled;
// "Annuler", Escape or closing the window then cancels the work, which the core rolls back, and the
// wizard stays open on its step. A failure is shown and leaves the dossier as it was and the wizard
// open.
class TfImportFichier final : public TfAncModale {
    Q_OBJECT
public:
    // Opens on the account codeCompte (no account chosen when it names none).
    TfImportFichier(TdmDossier& dossier, int codeCompte, QWidget* parent = nullptr);
    ~TfImportFichier() override;

    // 0, 1 or 2.
    int etape() const { return m_etape; }
    bool occupe() const { return m_occupe; }
    ImportFichier& import() { return m_import; }
    ParametresImportFichier parametres() const;

    // "Suivant >" / "Terminer", and "< Précédent".
    void Suivant();
    void Precedent();
    // Chooses the file as "Parcourir..." does once a path is given.
    void ChoisitFichier(const QString& chemin);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Layout (AssistantImport.cpp).
    QWidget* creeEtape1();
    QWidget* creeEtape2();
    QWidget* creeEtape3();
    QWidget* creeBas();

    // Behaviour (AssistantImportEtapes.cpp).
    void parcourir();
    void basculeType(bool ofx);
    void compteDestinationChoisi();
    void chargeApercu(const QString& chemin);
    void montreEtape(int etape);
    bool litFichier();
    void prepareLignes();
    void importe();
    void disposeGrille();
    void focusSur(ChampImport champ);
    // The core's callback: false once the work is to be cancelled.
    bool progression(int fait, int total);
    void debutOccupation(const QString& texte);
    void finOccupation();

    friend class OccupationImport;

    TdmDossier& m_dossier;
    ImportFichier m_import;
    TModeleImport* m_modele = nullptr;
    int m_etape = 0;
    bool m_occupe = false;
    bool m_annulation = false;
    QElapsedTimer m_depuisPeinture;

    QLabel* m_lTitreEtape = nullptr;
    QLabel* m_lNumeroEtape = nullptr;
    QStackedWidget* m_pcEtapes = nullptr;

    QGroupBox* m_gbTypeFichier = nullptr;
    QRadioButton* m_rbQIF = nullptr;
    QRadioButton* m_rbOFX = nullptr;
    QGroupBox* m_gbFichier = nullptr;
    QLineEdit* m_eNomFichier = nullptr;
    QPushButton* m_bParcourir = nullptr;
    QComboBox* m_cbCompteSource = nullptr;
    QComboBox* m_cbCompteDestination = nullptr;
    QComboBox* m_cbDevise = nullptr;
    QComboBox* m_cbSeparateurDecimal = nullptr;
    QComboBox* m_cbSeparateurMilliers = nullptr;
    QComboBox* m_cbFormatDate = nullptr;
    QGroupBox* m_gbOptions = nullptr;
    QCheckBox* m_cbImporterTiers = nullptr;
    QCheckBox* m_cbImporterCategories = nullptr;
    QCheckBox* m_cbControleStrict = nullptr;
    QCheckBox* m_cbInverser = nullptr;
    QLabel* m_lNoteCategories = nullptr;
    QLabel* m_lNoteControle = nullptr;
    QLabel* m_lNoteInverser = nullptr;
    QPlainTextEdit* m_mmApercu = nullptr;

    QRadioButton* m_rbRapprocher = nullptr;
    QRadioButton* m_rbCreer = nullptr;
    QSpinBox* m_seTolerance = nullptr;

    QLabel* m_lCompte = nullptr;
    QLabel* m_lNombreOperations = nullptr;
    TGrilleImport* m_cxgImport = nullptr;
    QLabel* m_lLegende = nullptr;
    QCheckBox* m_cbPointer = nullptr;
    QPushButton* m_bToutSelectionner = nullptr;
    QPushButton* m_bInverser = nullptr;
    QPushButton* m_bToutDeselectionner = nullptr;

    QProgressBar* m_pbProgression = nullptr;
    QLabel* m_lStatut = nullptr;
    QPushButton* m_bAide = nullptr;
    QPushButton* m_bPrecedent = nullptr;
    QPushButton* m_bSuivant = nullptr;
    QPushButton* m_bAnnuler = nullptr;
};
