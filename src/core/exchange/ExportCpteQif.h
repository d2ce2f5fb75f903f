#pragma once

#include "exchange/AncExportCpte.h"

#include <QString>
#include <unordered_map>
#include <vector>

// The QIF format of the account export: "!Type:Bank", then per operation its D, T, C (a cleared
// operation's "C*"), N, P, split (S, $, E), M and ^ lines. Cancelled operations are left out: a
// QIF file has no such state, and read back they would count. Cheque number and value date are
// not written. Every value stays
// on its line: line breaks inside a payee, payment method, category or split comment become blanks,
// and the comment is cut at its first line break, so the file reads back record by record.
class ExportCpteQif final : public AncExportCpte {
public:
    // exporterCategories: "Exporter le détail des catégories affectées aux opérations".
    explicit ExportCpteQif(bool exporterCategories = true) : m_categories(exporterCategories) {}

protected:
    // Reads every split line of the period's operations in one query.
    void Prepare(Database& db, const ParametresExport& parametres) override;
    void EcrireEntete() override;
    void EcrireOperation(const OperationExportee& operation) override;
    bool ExporteAnnulees() const override { return false; }

private:
    struct LigneQif {
        QString categorie; // "Parent : Enfant" for a sub-category
        double montant = 0.0;
        QString commentaires;
    };

    bool m_categories;
    std::unordered_map<int, std::vector<LigneQif>> m_ventilations;
};
