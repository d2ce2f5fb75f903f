#pragma once

#include "exchange/AncExportCpte.h"

#include <QString>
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
    void EcrireEntete() override;
    void EcrireOperation(const OperationExportee& operation) override;
    bool ExporteAnnulees() const override { return false; }

private:
    struct LigneQif {
        QString categorie; // "Parent : Enfant" for a sub-category
        double montant = 0.0;
        QString commentaires;
    };

    // The split lines of one operation, in their order.
    std::vector<LigneQif> Ventilations(int codeVentilation);

    bool m_categories;
};
