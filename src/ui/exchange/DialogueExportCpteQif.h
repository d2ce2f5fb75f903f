#pragma once

#include "exchange/DialogueExportCpte.h"

class QCheckBox;

// "Exporter au format QIF": the account's operations as a QIF bank file, with their split lines
// when asked; the import wizard reads it back.
class TfExportCpteQif final : public TfAncExportCpte {
    Q_OBJECT
public:
    TfExportCpteQif(TdmDossier& dossier, int codeCompte, QWidget* parent);

protected:
    QString pageAide() const override;
    DemandeFichier demandeFichier() const override;
    std::unique_ptr<AncExportCpte> creeExport() override;

private:
    QCheckBox* m_cbExporterCategories;
};
