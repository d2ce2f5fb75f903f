#pragma once

#include "exchange/DialogueExportCpte.h"

// "Exporter dans un fichier texte": the account's operations as delimited text, one line of
// thirteen fields per operation joined by the chosen column separator.
class TfExportCpteCSV final : public TfAncExportCpte {
    Q_OBJECT
public:
    TfExportCpteCSV(TdmDossier& dossier, int codeCompte, QWidget* parent);

protected:
    QString pageAide() const override;
    DemandeFichier demandeFichier() const override;
    Verdict<ChampExport> controleFormat() override;
    std::unique_ptr<AncExportCpte> creeExport() override;
    QWidget* champFormat(ChampExport champ) override;

private:
    QComboBox* m_cbSeparateurColonne;
};
