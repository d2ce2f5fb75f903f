#pragma once

#include "accounts/LibVentilation.h"
#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FonctionTauxOperation;
class Database;
class Horloge;
class TTableDossier;
class TdmDevises;
class TdmTiers;
class TdmComptes;

// EtatOperation: current (not cleared), cleared, deferred (value date to come), cancelled.
inline constexpr int ETAT_NON_POINTEE = 0;
inline constexpr int ETAT_POINTEE = 1;
inline constexpr int ETAT_DIFFEREE = 7;
inline constexpr int ETAT_ANNULEE = 9;

// SensOperation and SensVentilation.
inline constexpr int SENS_DEBIT = 1;
inline constexpr int SENS_CREDIT = 2;

// TypeOperation: an ordinary operation, one half of a transfer.
inline constexpr int TYPE_ORDINAIRE = 0;
inline constexpr int TYPE_VIREMENT = 7;

// What an entry dialog does with what it saves.
enum class ModeSaisie {
    Nouveau = 0,
    Modification = 1,
    Copie = 2,
    Echeance = 4, // books the next occurrence of a scheduled operation
};

// The fields a refused booking or check puts the focus on: the account ("Compte:" or "Du
// compte:"), the credited account of a transfer ("Sur le compte:"), the currency, the amount
// ("Débit:", or the transfer's amount), the value date (of the debited half), the value date of
// the credited half, the cheque number, a cell of the split grid (with its row) or the grid.
enum class ChampOperation {
    Aucun,
    Compte,
    CompteCredit,
    Devise,
    Montant,
    DateDebit,
    DateDebitCredit,
    NumeroCheque,
    VentilationCategorie,
    VentilationSousCategorie,
    VentilationMontant,
    Ventilation,
};

// One row of the table Operations.
struct Operation {
    int codeOperation = -1;
    int typeOperation = TYPE_ORDINAIRE;
    int codeCompte = -1;
    QDate dateOperation;
    int codeTiers = -1;
    QString libelleTiers;
    QString modePaiement;
    QString numeroCheque;
    int nombreLignesVentilation = 0;
    int codeVentilation = 0;
    QString codeDevise;
    int sensOperation = SENS_DEBIT;
    double montantDeviseOperation = 0.0;
    double montantDeviseCompte = 0.0;
    double montantDeviseDossier = 0.0;
    std::optional<int> etatOperation; // NULL in hand-edited files: then in no balance
    QString commentaires;
    QDate dateDebit;

    // Minus the account-currency amount for a debit, plus it otherwise.
    double montantSigne() const {
        return sensOperation == SENS_DEBIT ? -montantDeviseCompte : montantDeviseCompte;
    }
};

// What the operation entry dialog (and the schedule, and the import) hands to EnregistreOperation.
// Mode Echeance only titles the dialog: the schedule module books the occurrence and moves the
// schedule on (TdmEcheances::SaisitOccurrence).
struct SaisieOperation {
    ModeSaisie mode = ModeSaisie::Nouveau;
    // Modification: the operation changed. After a booking: the operation written.
    int codeOperation = -1;
    // The account: codeCompte when positive, else the one account named libelleCompte.
    int codeCompte = 0;
    QString libelleCompte;
    QDate dateOperation; // invalid: today
    QString libelleTiers;
    QString modePaiement;
    QString numeroCheque;
    // The currency: codeDevise when not empty, else the one currency named libelleDevise.
    QString codeDevise;
    QString libelleDevise;
    double debit = 0.0; // a non-zero debit makes a debit, otherwise the credit makes a credit
    double credit = 0.0;
    QDate dateDebit; // the value date; invalid: the operation date
    bool pointee = false;
    QString commentaires; // may hold automatic-label tags
    int carnetCheque = 0; // 1 to 3: the cheque book whose button proposed the number
    QList<SaisieLigneVentilation> ventilation;
    // A bank statement's text is kept as read: its "<...>" are not tags.
    bool remplacerBalises = true;
    // The payee when the caller already resolved it; else looked up from libelleTiers.
    std::optional<int> codeTiers;
};

// What the transfer entry dialog (and the schedule) hands to EnregistreVirement.
struct SaisieVirement {
    ModeSaisie mode = ModeSaisie::Nouveau;
    // Modification: the two halves changed. After a booking: the halves written.
    int codeOperationDebit = -1;
    int codeOperationCredit = -1;
    QDate dateOperation;
    QString libelleTiers;
    QString modePaiement;
    QString numeroCheque;
    QString codeDevise;
    QString libelleDevise;
    double montant = 0.0;
    QString commentaires;
    int carnetCheque = 0; // a book of the debited account
    // The debited account ("Du compte:") and the credited one ("Sur le compte:"), each given as
    // in SaisieOperation, with its own value date and cleared flag.
    int codeCompteDebit = 0;
    QString libelleCompteDebit;
    QDate dateDebitDebit;
    bool debitPointe = false;
    int codeCompteCredit = 0;
    QString libelleCompteCredit;
    QDate dateDebitCredit;
    bool creditPointe = false;
};

// Both halves of a booked transfer.
struct MoitiesVirement {
    Operation debit;
    Operation credit;
};

// The entry dialogs' captions by mode: "Nouvelles opérations bancaires", "Modifier l'opération
// bancaire"... and "Nouveaux virements", "Modifier le virement"...; the boxes of their checks
// carry them as title.
QString TitreSaisieOperation(ModeSaisie mode);
QString TitreSaisieVirement(ModeSaisie mode);

// A deferred operation whose value date has come.
struct OperationDifferee {
    int codeCompte = -1;
    int codeOperation = -1;
    friend bool operator==(const OperationDifferee&, const OperationDifferee&) = default;
};

// Told after each slice of the refresh with the operations done and the total; false stops it.
using ProgressionActualisation = std::function<bool(int faites, int total)>;

// The state a booking gives: deferred (7) when the value date is after both the operation
// date and today, whatever the cleared flag; else cleared (1) or current (0).
int EtatOperationSaisie(const QDate& dateOperation, const QDate& dateDebit, const QDate& aujourdhui,
                        bool pointee);

// The data module of the operations booked in accounts and of the transfer links, alive while
// the dossier is open. Every change runs in one transaction with its split lines, link row,
// cheque counter and balance increments, and is rolled back whole when the engine fails
// (DbError passed on). Commands given an operation that no longer exists do nothing; look-ups
// never fail (-1, false or nothing).
class TdmOperations final {
public:
    TdmOperations(Database& db, const Horloge& horloge, TTableDossier& tDossier, TdmDevises& devises,
                  TdmTiers& tiers, TdmComptes& comptes, TdmVentilation& ventilation);
    ~TdmOperations();
    TdmOperations(const TdmOperations&) = delete;
    TdmOperations& operator=(const TdmOperations&) = delete;

    // Books an ordinary operation: converted amounts at the operation date rounded to 2
    // decimals, the state (EtatOperationSaisie), the comment's tags replaced, the split lines,
    // the cheque counter, the balance increments. A cancelled operation that is modified stays
    // cancelled (AnnuleOperation reactivates it).
    // Refused, writing nothing, for an unknown account or currency or an operation to modify
    // that is gone or is a transfer half. On success saisie.codeOperation is the row written.
    Verdict<ChampOperation> EnregistreOperation(SaisieOperation& saisie);
    // Books a transfer: the debit half then the credit half (TypeOperation 7, no split lines),
    // each converted to its own account's currency with its own state (a cancelled half stays
    // cancelled), and the link row for a new one. Refused, writing nothing, like EnregistreOperation. On
    // success the two codes of the saisie are the halves written.
    Verdict<ChampOperation> EnregistreVirement(SaisieVirement& saisie);

    // The two halves of the transfer that `codeOperation` (either half) belongs to, found through
    // the link row. Refused, with the message the transfer dialog shows on opening (titled after
    // `mode`), when the operation is gone or is not a transfer half, or when its other half or
    // the link is missing (an incomplete transfer cannot be modified or copied, only deleted).
    Verdict<ChampOperation> ChargeVirement(int codeOperation, ModeSaisie mode, MoitiesVirement& moities);

    // The credit half linked to a debit half, the debit half linked to a credit half; -1 when
    // no link row exists.
    int DonneCreditVirement(int codeOperationDebit);
    int DonneDebitVirement(int codeOperationCredit);
    // The operation's account; -1 when the operation does not exist.
    int DonneCompteOperation(int codeOperation);
    std::optional<Operation> DonneOperation(int codeOperation);

    // Clears a current, deferred or cancelled operation; un-clears a cleared one, back to
    // deferred while its value date is after its operation date and today, else to current.
    // Only this row changes, also for a transfer half.
    void PointeOperation(int codeOperation);
    // Makes a deferred operation current once today has reached its value date.
    void ValideOperationDifferee(int codeOperation);
    // Cancels a current, cleared or deferred operation; reactivates a cancelled one as deferred
    // while its value date is after its operation date and today, else as current. Both halves
    // of a transfer, each after its own state.
    void AnnuleOperation(int codeOperation);
    // Deletes an operation with its split lines, or both halves of a transfer and their link.
    void SupprimeOperation(int codeOperation);

    // Deferred operations whose value date is today or earlier, by account then code.
    QList<OperationDifferee> OperationsDiffereesAEcheance();
    // Makes each of them current (ValideOperationDifferee), in that order and in one
    // transaction; gives how many were found.
    int IntegreOperationsDiffereesEchues();

    // The most recent ordinary operation of the account whose payee label is exactly this one
    // (latest date, then latest entered).
    std::optional<Operation> RechercheDerniereOperationParTiers(int codeCompte, const QString& libelleTiers);
    // The most recent transfer half, in any account, whose payee label is exactly this one.
    std::optional<Operation> RechercheDernierVirementParTiers(const QString& libelleTiers);
    // True when another operation of the account than codeOperation (-1 for a new one) carries
    // exactly this cheque number.
    bool NumeroChequeUtilise(int codeCompte, const QString& numeroCheque, int codeOperation);

    // Recomputes the account- and dossier-currency amounts of every operation and of its split
    // lines from the operation-currency amount, at the rates now stored for the operation date
    // (unrounded), in slices of tailleTranche operations, each committed on its own: what is
    // done stays done when the progression stops it (false) or the engine fails. Changes no
    // balance (run CalculeSoldesComptes after it). True when every operation was refreshed.
    bool ActualiseOperations(const ProgressionActualisation& progression = {}, int tailleTranche = 2000);

private:
    // The debit and credit halves of the transfer one half belongs to, found through the link
    // row; -1 for a half that has none.
    std::pair<int, int> moitiesVirement(int codeOperation);

    Database& m_db;
    const Horloge& m_horloge;
    TTableDossier& m_tDossier;
    TdmDevises& m_devises;
    TdmTiers& m_tiers;
    TdmComptes& m_comptes;
    TdmVentilation& m_ventilation;
    std::unique_ptr<FonctionTauxOperation> m_fonctionTaux; // the refresh's rate function, once installed
};
