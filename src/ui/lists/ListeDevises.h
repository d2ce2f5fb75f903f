#pragma once

#include "lists/ListeSaisie.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class TChampNombre;
class TModeleDevises;
class TdmDossier;

// "Liste des devises": the currencies by name, the description and display of the one shown,
// and, for any currency but the euro, the rate against the euro that applies today with the
// button that opens its rate history. The code is typed only when a currency is created.
class TfListeDevises final : public TfListeSaisie {
    Q_OBJECT
public:
    explicit TfListeDevises(TdmDossier& dossier, QWidget* parent = nullptr);

private:
    void remplitListe() override;
    void chargeLigne(const QVariant& cle) override;
    QVariant enregistre() override;
    bool supprimeLigne(const QVariant& cle) override;
    void reprendSaisie() override;
    void afficheTaux();
    void modifieTaux();
    void codeModifiable(bool modifiable);

    TdmDossier& m_dossier;
    TModeleDevises* m_modele;
    QTableView* m_grille;
    QWidget* m_champs;
    QLineEdit* m_eCode;
    QLineEdit* m_eLibelle;
    QCheckBox* m_cbZoneEuro;
    QLineEdit* m_eSymbole;
    QSpinBox* m_eNombreDecimales;
    QGroupBox* m_gbTaux;
    QLineEdit* m_eDateTaux;
    QLabel* m_lTauxDeviseEnPivot;
    QLabel* m_lTauxPivotEnDevise;
    TChampNombre* m_eTauxDeviseEnPivot;
    TChampNombre* m_eTauxPivotEnDevise;
    QString m_libelleInitial; // the name the currency had when its modification began
};
