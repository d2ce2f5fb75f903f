/*
 * Builds the delimited-text variant of the export dialog. It adds an editable column-separator
 * box, preset to "|", to the file group. It supplies the help page, a ".txt" save request, the
 * separator check run after the shared checks, and a writer built from the separator text.
 */
#include "exchange/DialogueExportCpteCsv.h"

#include "exchange/ExportCpteCsv.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TfExportCpteCSV::TfExportCpteCSV(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfAncExportCpte(dossier, codeCompte, parent) {
    setObjectName(QStringLiteral("fExportCpteCSV"));
    setWindowTitle(QStringLiteral("Exporter dans un fichier texte"));
    m_cbSeparateurColonne = new QComboBox;
    m_cbSeparateurColonne->setObjectName(QStringLiteral("cbSeparateurColonne"));
    m_cbSeparateurColonne->setEditable(true);
    m_cbSeparateurColonne->setInsertPolicy(QComboBox::NoInsert);
    // The length limit caps what can be typed; the separator check still decides whether the text
    // is accepted.
    m_cbSeparateurColonne->lineEdit()->setMaxLength(LONGUEUR_SEPARATEUR_MAXIMUM);
    m_cbSeparateurColonne->addItems(ExportCpteCsv::SeparateursProposes());
    m_cbSeparateurColonne->setCurrentText(QStringLiteral("|"));
    auto* lColonne = new QLabel(QStringLiteral("Séparateur &colonne:"));
    lColonne->setBuddy(m_cbSeparateurColonne);
    m_lignesFichier->addRow(lColonne, m_cbSeparateurColonne);
}

QString TfExportCpteCSV::pageAide() const {
    return QStringLiteral("OperationsExporterCSV");
}

DemandeFichier TfExportCpteCSV::demandeFichier() const {
    DemandeFichier d;
    d.titre = QStringLiteral("Exporter dans un fichier texte");
    d.filtre = QStringLiteral("Fichier texte (*.txt)");
    d.suffixe = QStringLiteral("txt");
    return d;
}

Verdict<ChampExport> TfExportCpteCSV::controleFormat() {
    // A refusal naming SeparateurColonne brings the focus back to this box through champFormat.
    return ExportCpteCsv::ControleSeparateur(m_cbSeparateurColonne->currentText());
}

std::unique_ptr<AncExportCpte> TfExportCpteCSV::creeExport() {
    // The writer gets the box text as it stands when "OK" is pressed.
    return std::make_unique<ExportCpteCsv>(m_cbSeparateurColonne->currentText());
}

QWidget* TfExportCpteCSV::champFormat(ChampExport champ) {
    return champ == ChampExport::SeparateurColonne ? m_cbSeparateurColonne : nullptr;
}
