#pragma once

class Database;

// The ledger's text filters and search compare the payee, payment method, comments and cheque
// number of every operation of an account, with letter case folded. Folding and reading the
// wide operation rows cost several hundred milliseconds on an account of 200,000 operations, so
// the folded texts are kept in a narrow table, TextesOperations, in the ledger's order
// (CodeCompte, DateOperation, CodeOperation), with the direction, state and amount the other
// filters and the totals read, maintained by triggers on Operations with the connection's
// upper(). About a fifth of the dossier's size.

// Creates the table and its triggers and fills it from Operations when the dossier lacks them
// (a new dossier, or one written by an earlier version); does nothing otherwise. The caller runs
// it inside a transaction.
void CompleteTextesOperations(Database& db);

// Refills the table from Operations (repair).
void RefaitTextesOperations(Database& db);

// False when the table holds another number of rows than Operations (a dossier written without
// the triggers); true when it does, or when the dossier has no such table yet.
bool TextesOperationsComplets(Database& db);
