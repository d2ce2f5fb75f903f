#pragma once

#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>
#include <vector>

class Database;
class TdmDevises;

// EtatCompte: an open account, a closed ("soldé") one.
inline constexpr int COMPTE_OUVERT = 0;
inline constexpr int COMPTE_SOLDE = 1;

// One row of the table Comptes. A code of 0 is an account not yet written.
struct Compte {
    int codeCompte = 0;
    QString libelleCompte;
    QString codeDevise;
    QString modePaiementDefaut;
    double soldeInitial = 0.0;
    double soldeEnCours = 0.0;
    double soldePointe = 0.0;
    double soldeAVenir = 0.0;
    int nombreOperations = 0;
    int etatCompte = COMPTE_OUVERT;
    std::optional<double> soldeMinimal; // no alert limit when empty (NULL)
    std::optional<double> soldeMaximal;
    int dernierNumeroCheque1 = 0;
    int dernierNumeroCheque2 = 0;
    int dernierNumeroCheque3 = 0;
    QString intituleCompte;
    QString adresseDomiciliation1;
    QString adresseDomiciliation2;
    QString adresseDomiciliation3;
    QString codePostalDomiciliation;
    QString villeDomiciliation;
    QString libelleBanque;
    QString codeBanque;
    QString codeGuichet;
    QString numeroCompte;
    QString cleRIB;
    QString codeIBAN;
    QString codeSWIFT;
    QString logoBanque;
    QString adresseServiceEnLigne;
    QString identifiantServiceEnLigne;
    QString commentaire;
};

// The three balances of an account and its number of operations.
struct SoldesCompte {
    double soldeEnCours = 0.0;
    double soldePointe = 0.0;
    double soldeAVenir = 0.0;
    int nombreOperations = 0;
};

// An account whose stored figures no longer match its operations.
struct EcartSoldes {
    int codeCompte = 0;
    QString libelleCompte;
    SoldesCompte stockes;
    SoldesCompte recalcules;
};

// Which of an account's balances are drawn as alerts.
struct AlertesSoldes {
    bool soldeEnCours = false;
    bool soldePointe = false;
    bool soldeAVenir = false;
};

// What the interface does to open the bank's online service: put the identifier on the
// clipboard, then open the web address.
struct ServiceEnLigne {
    QString identifiant;
    QUrl adresse;
};

// The fields of the account properties dialog that a refused save puts the focus on.
enum class ChampCompte { Aucun, LibelleCompte, CodeDevise, SoldeInitial };

// True when the balance (in the account's currency) is strictly below the minimum or strictly
// above the maximum; an absent limit never alerts. Compared to the ten-thousandth, so that the
// float drift of summed amounts does not turn a balance equal to its limit into an alert.
bool SoldeEnAlerte(double solde, const std::optional<double>& minimal, const std::optional<double>& maximal);
// The alert rule applied to each of the account's three stored balances.
AlertesSoldes AlertesCompte(const Compte& compte);

// The data module of accounts and their balances, alive while the dossier is open.
// Look-ups never fail (-1, an empty text, zeros or nothing); database failures throw DbError and
// leave the caller's transaction to roll back.
class TdmComptes final {
public:
    TdmComptes(Database& db, TdmDevises& devises);

    // Recomputes the balances and operation count of every account from its operations with one
    // grouped query, then writes them in one transaction. The caller shows the busy cursor.
    void CalculeSoldesComptes();
    // The accounts whose stored balances or count differ from that recomputation (by a cent or
    // more, or not finite), with both values; reads only.
    std::vector<EcartSoldes> EcartsSoldes();
    // Overwrites the four values of one account; an unknown code changes nothing.
    void InitialiseSoldesCompte(int codeCompte, double soldeEnCours, double soldePointe, double soldeAVenir,
                                int nombreOperations);
    // Adds the deltas to the account in one statement; an unknown code changes nothing.
    void MiseAJourSoldeCompte(int codeCompte, int deltaNombreOperations, double deltaSoldeEnCours,
                              double deltaSoldePointe, double deltaSoldeAVenir);
    // The balances counting only the operations dated on or before dateArrete (in their present
    // state), from the opening balance; zeros for an unknown account.
    SoldesCompte SoldesCompteDate(int codeCompte, const QDate& dateArrete);
    // Every account as ListeComptes gives it, its three balances and its count of operations
    // (cancelled ones included) taken at the end of dateArrete, with one grouped query.
    QList<Compte> ComptesADate(const QDate& dateArrete);

    // The code of the only account with that label (case ignored); -1 when
    // none or several.
    int CodeCompteParLibelle(const QString& libelleCompte);
    // The account's currency / label; empty text for an unknown account.
    QString DonneDeviseCompte(int codeCompte);
    QString DonneLibelleCompte(int codeCompte);
    // The account's row, or nothing.
    std::optional<Compte> RechercheCompte(int codeCompte);
    // Every account, in the French order of their labels (LibelleAvant).
    QList<Compte> ListeComptes();

    // Stores the last cheque number used in cheque book 1, 2 or 3; any other book or an unknown
    // account changes nothing.
    void FixeDernierNumeroCheque(int codeCompte, int carnet, int numeroCheque);
    // The number proposed for the next cheque of book 1, 2 or 3 of the account named `libelle`
    // (seven digits, the last one used plus one); empty for an unknown account.
    QString ProchainNumeroCheque(const QString& libelleCompte, int carnet);
    // The current, cleared and future balances of `c` converted into `devise` at the rate of
    // `date`: the figures every page and report shows for an account in another currency.
    std::array<double, 3> SoldesConvertis(const Compte& c, const QString& devise, const QDate& date);
    // Closes an open account (EtatCompte 0) and reopens any other; an unknown code changes nothing.
    void BasculeEtatCompte(int codeCompte);
    // True when a scheduled operation (debit or credit account) or an operation uses the account.
    bool CompteUtilise(int codeCompte);
    // Deletes the account when nothing uses it; false (nothing deleted) when it is used or unknown.
    bool SupprimeCompte(int codeCompte);
    // Refused (with its message) when CompteUtilise.
    Verdict<ChampCompte> ControleSuppressionCompte(int codeCompte);
    // The identifier and the web address of the bank's online service; nothing when the account
    // is unknown or has no address, or when the address is not an http(s) web address.
    std::optional<ServiceEnLigne> AccedeServiceEnLigne(int codeCompte);

    // The properties dialog's checks, in order: a label (trimmed), not carried by another
    // account (case ignored) unless unchanged apart from case, a known currency, and an opening
    // balance within ±MONTANT_MAXIMUM. Reads only.
    Verdict<ChampCompte> ControleCompte(const Compte& saisie);
    // Runs ControleCompte and, when accepted, writes the account. A new one (code 0) starts with
    // its opening balance in all three balances and no operation, and gets its code in `compte`.
    // An existing one keeps its currency and its operation count, and its three balances move by
    // the change of its opening balance. Throws DbError when an existing account is gone.
    Verdict<ChampCompte> EnregistreCompte(Compte& compte);

private:
    Database& m_db;
    TdmDevises& m_devises;
};
