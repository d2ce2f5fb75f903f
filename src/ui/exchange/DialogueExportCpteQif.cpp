/*
 * Builds the QIF variant of the export dialog. It adds a category-detail checkbox, checked by
 * default, to the file group and supplies the help page and a ".qif" save request. It has no
 * format check of its own, so only the shared checks apply.
 */
#include "exchange/DialogueExportCpteQif.h"

#include "exchange/ExportCpteQif.h"

#include <QCheckBox>
#include <QFormLayout>

TfExportCpteQif::TfExportCpteQif(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfAncExportCpte(dossier, codeCompte, parent) {
    setObjectName(QStringLiteral("fExportCpteQif"));
    setWindowTitle(QStringLiteral("Exporter au format QIF"));
    m_cbExporterCategories =
        new QCheckBox(QStringLiteral("Exporter le détail des catégories affectées aux opérations"));
    m_cbExporterCategories->setObjectName(QStringLiteral("cbExporterCategories"));
    m_cbExporterCategories->setChecked(true);
    m_lignesFichier->addRow(m_cbExporterCategories);
}

QString TfExportCpteQif::pageAide() const {
    return QStringLiteral("OperationsExporterQIF");
}

DemandeFichier TfExportCpteQif::demandeFichier() const {
    DemandeFichier d;
    d.titre = QStringLiteral("Exporter dans un fichier QIF");
    d.filtre = QStringLiteral("Fichier QIF (*.qif)");
    d.suffixe = QStringLiteral("qif");
    return d;
}

std::unique_ptr<AncExportCpte> TfExportCpteQif::creeExport() {
    // The checkbox is read when "OK" is pressed, so each export uses its state at that moment.
    return std::make_unique<ExportCpteQif>(m_cbExporterCategories->isChecked());
}
