#pragma once

#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class TdmCategories;
class TdmDevises;

// One row of the split grid of the entry dialogs: "Catégorie", "Sous catégorie", "Débit",
// "Crédit", "Libellé". An empty amount cell has no value.
struct SaisieLigneVentilation {
    QString categorie;
    QString sousCategorie;
    std::optional<double> debit;
    std::optional<double> credit;
    QString libelle;
    // A category already known by its code (the bank-file import): used as is, the two labels
    // are then ignored.
    std::optional<int> codeCategorie;

    friend bool operator==(const SaisieLigneVentilation&, const SaisieLigneVentilation&) = default;
};

// The split totals the dialog shows: allocated (line debits minus line credits when the header
// debit is not zero, the reverse otherwise) and what remains of the header amount.
struct TotauxVentilation {
    double affecte = 0.0;
    double reste = 0.0;
};
TotauxVentilation CalculeTotauxVentilation(double debit, double credit,
                                           const QList<SaisieLigneVentilation>& lignes);

// One stored split line (table Ventilation).
struct LigneVentilation {
    int codeVentilation = 0;
    int numeroLigne = 0;
    int codeCategorie = 0;
    int sensVentilation = 1;
    double montantDeviseOperation = 0.0;
    double montantDeviseCompte = 0.0;
    double montantDeviseDossier = 0.0;
    QString commentaires;
};

// A split line the checks refuse: the error box, the 0-based row and the cell to focus
// (0 "Catégorie", 1 "Sous catégorie", 2 the amounts).
struct RefusVentilation {
    ContenuMessage message;
    int ligne = -1;
    int colonne = 0;
};

// The refusal of the amounts typed without sign (operation, transfer, split line, schedule), an
// empty cell counting as 0, titled `titre`: a negative one, or one that is not a number within
// ±MONTANT_MAXIMUM. Nothing when both are taken.
std::optional<ContenuMessage> RefusMontants(double debit, double credit, const QString& titre);

// True for a grid row whose five cells are empty (blanks count as empty).
bool LigneVentilationVide(const SaisieLigneVentilation& ligne);

// The data module of split lines of operations and schedules, alive while the dossier is open.
// Look-ups never fail (0 or an empty list); writes throw DbError and run in the caller's
// transaction.
class TdmVentilation final {
public:
    TdmVentilation(Database& db, TdmCategories& categories, TdmDevises& devises);

    // A split-group code not used yet: the largest stored code plus one, or 1. Not reserved.
    int CalculeCodeVentilation();
    // Deletes every line of the group.
    void SupprimeVentilation(int codeVentilation);

    // Writes the grid's lines under the group, numbered 1..n in grid order; a line without
    // category, or whose category (or sub-category of that category) is not found, is skipped
    // and takes no number; debit when its "Débit" cell is filled, else credit; amounts rounded to 2
    // decimals and converted from deviseOperation to deviseCompte and deviseDossier at `date`,
    // each rounded to 2 decimals. Gives the number of lines written.
    int EnregistreLignesVentilation(int codeVentilation, const QList<SaisieLigneVentilation>& lignes,
                                    const QString& deviseOperation, const QString& deviseCompte,
                                    const QString& deviseDossier, const QDate& date);

    // The entry dialogs' checks of the grid rows, in order, stopping at the first refusal: a row
    // without category must be wholly empty; a category must be a top-level category's label and
    // a sub-category one of that category's; a row with a category needs a debit or a credit; no
    // amount may be negative. Reads only; `titre` is the boxes' title.
    std::optional<RefusVentilation> ControleLignesVentilation(const QList<SaisieLigneVentilation>& lignes,
                                                              const QString& titre);

    // The grid rows of a group in line order, as the entry dialogs show them: a sub-category
    // under its parent's label, the operation-currency amount in "Débit" or "Crédit". Lines whose
    // category no longer exists are left out.
    QList<SaisieLigneVentilation> ChargeVentilation(int codeVentilation);
    // The stored lines of a group in line order.
    QList<LigneVentilation> DonneLignesVentilation(int codeVentilation);

private:
    int codeCategorieLigne(const SaisieLigneVentilation& ligne);

    Database& m_db;
    TdmCategories& m_categories;
    TdmDevises& m_devises;
};
