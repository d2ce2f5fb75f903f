#pragma once

#include "base/AncModale.h"

#include <QDate>

class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class TChampDate;
class TChampNombre;
class TModeleTaux;
class TdmDossier;

// "Taux de change de la devise": the rate history of one currency against the euro, and the
// "Actualiser" fields that add or replace the pair of rates of a date. Typing one rate empties
// the other, which is then filled with its inverse when entered or saved; the last rate of a
// currency cannot be deleted. Database failures are shown by the general error box.
class TfChangeDevise final : public TfAncModale {
    Q_OBJECT
public:
    // Opens on the rate that applies on `reference` (the first rate when none does yet).
    TfChangeDevise(TdmDossier& dossier, const QString& codeDevise, const QDate& reference,
                   QWidget* parent = nullptr);

private:
    void remplitHistorique(int ligne);
    void ligneChoisie(const QModelIndex& index);
    void actualise();
    void supprime();

    TdmDossier& m_dossier;
    QString m_code;
    TModeleTaux* m_modele;
    QTableView* m_grille;
    TChampDate* m_eDate;
    TChampNombre* m_cxceDeviseEnPivot;
    TChampNombre* m_cxcePivotEnDevise;
    QPushButton* m_bActualiser;
    QPushButton* m_bSupprimer;
};
