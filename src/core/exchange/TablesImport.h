#pragma once

#include "lists/LibTiers.h"
#include "store/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The staging tables of a bank-file import: MEMORY.Import, MEMORY.ImportVentilation and
// MEMORY.Rapprochements, in an in-memory database attached to the dossier's connection under the
// name MEMORY, so they can be joined with the dossier's tables but never enter the dossier file.

// One row of Import: one operation read from the file, and the existing operation matched to it.
struct LigneImport {
    static constexpr int SensDebit = 1;
    static constexpr int SensCredit = 2;
    static constexpr int LongueurPaiement = 30;
    static constexpr int LongueurTiers = kLongueurLibelleTiers;
    static constexpr int LongueurDevise = 3;

    int numeroLigne = 0; // QIF record rank from 1, OFX transaction index from 0
    QDateTime date;
    QString paiement; // cut to LongueurPaiement when written
    QString tiers;    // cut to LongueurTiers when written
    int sens = SensCredit;
    double montant = 0.0; // never negative
    QString codeDevise;   // cut to LongueurDevise when written
    QString commentaires;
    int codeVentilation = 0; // 0 (QIF) or -1 (OFX) when the row has no split line
    int nbreLignesVentilation = 0;
    bool operationAImporter = false;
    bool operationARapprocher = false;
    int codeOperation = 0; // the matched operation, 0 when none
    bool pointee = false;  // the file marks it cleared: it is booked cleared
    // Copy of the matched operation; null (invalid, nullopt) when none.
    QDate dateOperation;
    QString paiementOperation;
    QString tiersOperation;
    std::optional<double> debitOperation;
    std::optional<double> creditOperation;
    QString commentairesOperation;

    // The amount in the column of its direction, the other one null.
    std::optional<double> debit() const { return sens == SensCredit ? std::nullopt : std::optional(montant); }
    std::optional<double> credit() const {
        return sens == SensCredit ? std::optional(montant) : std::nullopt;
    }
};

// One row of ImportVentilation: a split line of an Import row.
struct LigneImportVentilation {
    static constexpr int LongueurLibelleCategorie = 80;

    int codeVentilation = 0;
    int numeroLigne = 0;      // from 1 within its Import row
    QString libelleCategorie; // "Parent:Enfant" path as read; cut to LongueurLibelleCategorie when written
    double montant = 0.0;     // signed as in the file: negative for an expense
    QString commentaires;
};

// What the matching copies from an existing operation into its Import row.
struct OperationRapprochee {
    int codeOperation = 0;
    QDate dateOperation;
    QString modePaiement;
    QString libelleTiers;
    int sensOperation = LigneImport::SensDebit;
    double montantDeviseOperation = 0.0;
    QString commentaires;
};

// Asked after each row of a long read; answering false stops it.
using PoursuiteLecture = std::function<bool()>;

// The three tables for one import dialog: created empty on construction and by Vide(), dropped by
// Supprime() and on destruction. One owner at a time per connection. Every method but the
// destructor throws DbError when the engine fails; reads and writes need the tables to exist.
class TablesImport final {
public:
    // Attaches MEMORY when the connection does not have it yet, then creates the tables empty.
    explicit TablesImport(Database& db);
    // Drops the tables (MEMORY stays attached: other work tables may live there).
    ~TablesImport();
    TablesImport(const TablesImport&) = delete;
    TablesImport& operator=(const TablesImport&) = delete;

    Database& db() { return m_db; }
    bool existent() const { return m_existent; }

    // Drops and recreates the three tables empty, before each read of a file.
    void Vide();
    // Drops the three tables; does nothing when they are already gone.
    void Supprime();

    // Bulk writes, each in one transaction with one prepared statement.
    void AjouteLignes(const std::vector<LigneImport>& lignes);
    void AjouteVentilations(const std::vector<LigneImportVentilation>& lignes);

    // Import rows by NumeroLigne, or by date then NumeroLigne (the grid's order).
    std::vector<LigneImport> LitLignes();
    std::vector<LigneImport> LitLignesParDate();
    // Import rows by NumeroLigne, asking poursuite after each: nothing once it answers false.
    std::optional<std::vector<LigneImport>> LitLignes(const PoursuiteLecture& poursuite);
    // The row keys in the grid's order (date then NumeroLigne), and rows by key in the order
    // given (a key no longer staged left out), so that a view fetches only the rows it shows.
    QList<int> LitNumerosParDate();
    QList<LigneImport> LitLignes(const QList<int>& numerosLignes);
    int NombreLignes();
    // Split lines of one Import row by NumeroLigne; all of them by key when code is omitted.
    std::vector<LigneImportVentilation> LitVentilations(int codeVentilation);
    std::vector<LigneImportVentilation> LitVentilations();
    std::optional<std::vector<LigneImportVentilation>> LitVentilations(const PoursuiteLecture& poursuite);

    // Before a matching pass: every row ticked for import, unmatched, copied fields null.
    void ReinitialiseRapprochements();
    // Records the match of one Import row with an existing operation, and that operation in
    // Rapprochements so it matches no other row.
    void EnregistreRapprochement(int numeroLigne, const OperationRapprochee& operation);
    bool EstRapprochee(int codeOperation);
    void VideRapprochements();
    std::vector<int> LitRapprochements();

    // The "I" tick of one row; of every row: all, none, or each one inverted.
    void FixeOperationAImporter(int numeroLigne, bool aImporter);
    enum class Selection { Tout, Rien, Inverse };
    void SelectionneTout(Selection selection);

private:
    Database& m_db;
    bool m_existent = false;
};

// Writes Import rows through one prepared statement; the caller brackets a batch in a Transaction.
class EcritureImport final {
public:
    explicit EcritureImport(TablesImport& tables);
    void ajoute(const LigneImport& ligne);

private:
    Statement m_insertion;
};

// Writes ImportVentilation rows through one prepared statement, like EcritureImport.
class EcritureImportVentilation final {
public:
    explicit EcritureImportVentilation(TablesImport& tables);
    void ajoute(const LigneImportVentilation& ligne);

private:
    Statement m_insertion;
};
