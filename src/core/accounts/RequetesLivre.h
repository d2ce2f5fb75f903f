#pragma once

#include "accounts/LibComptes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

class Database;

// What the ledger's filters keep of one account's operations. Every empty criterion keeps
// everything; every value reaches the engine as a bound parameter, never as SQL text.
struct FiltreLivre {
    int codeCompte = 0; // 0: no account, no row
    bool debits = false;
    bool credits = false; // both or neither: no condition on the direction
    QDate dateDebut;      // invalid: no bound
    QDate dateFin;
    std::optional<double> montantMinimum; // on MontantDeviseCompte, bounds included
    std::optional<double> montantMaximum;
    QList<int> etats; // EtatOperation codes of the ticked boxes; empty: every state
    QString tiers;    // "contains", letter case ignored
    QString paiement;
    QString commentaire;
    int codeCategorie = 0; // a split line on exactly this category (or sub-category); 0: none
};

// The fields a search tests; the row matches when any ticked field does.
struct RechercheLivre {
    QString texte;
    bool respecterCasse = false;
    bool date = false; // the operation date written dd/MM/yyyy equals the text
    bool modePaiement = true;
    bool tiers = true;
    bool commentaires = true;
    bool numeroCheque = true;
    bool montantDebit = false; // a debit whose amount equals the text read as a number (0 otherwise)
    bool montantCredit = false;
};

// Where a row stands in the ledger's order (DateOperation, then CodeOperation).
struct PositionLivre {
    QDate date;
    int codeOperation = 0;
};

// One row of the ledger grid, with its calculated columns.
struct LigneLivre {
    int codeOperation = 0;
    int typeOperation = 0;
    QDate dateOperation;
    QDate dateDebit;
    QString modePaiement;
    QString numeroCheque;
    QString libelleTiers;
    QString codeDevise;
    int sensOperation = 1;
    double montantDeviseOperation = 0.0;
    double montantDeviseCompte = 0.0;
    std::optional<int> etatOperation;
    QString commentaires;
    // Empty without split line, the one line's category ("Parent : Enfant" for a sub-category),
    // "#REF!" when that line or its category is gone, "(Plusieurs catégories)" for several.
    QString libelleCategorie;

    // The comment up to its first line break, followed by "..." when there is more.
    QString commentairesTexte() const;
};

// Debits and credits of the filtered rows, cancelled ones left out.
struct TotauxLivre {
    double debit = 0.0;
    double credit = 0.0;
    double solde() const { return credit - debit; }
};

// The account's balances as they stood at one of its operations (that operation included).
struct SoldesADate {
    SoldesCompte soldes;
    bool alerteEnCours = false; // at or beyond a limit, compared to the cent
    bool alertePointe = false;
    bool alerteAVenir = false;
};

// The at-date alert rule: a set limit reached or crossed, amounts compared to the cent.
bool SoldeADateEnAlerte(double solde, const std::optional<double>& minimal,
                        const std::optional<double>& maximal);
// "Reste à pointer": the statement balance minus the cleared balance, to the cent; 0 without a
// statement balance.
double ResteAPointer(const std::optional<double>& soldeReleve, double soldePointe);

// The queries of the account ledger page, on the open dossier. Reads only; database failures
// throw DbError.
class TRequetesLivre final {
public:
    TRequetesLivre(Database& db, TdmComptes& comptes);

    // The codes of the filtered operations in ledger order: one query.
    QVector<int> CodesOperations(const FiltreLivre& filtre);
    // The rows of these operations, in the order given; a code no longer stored is left out.
    QList<LigneLivre> DonneLignes(const QVector<int>& codes);
    std::optional<LigneLivre> DonneLigne(int codeOperation);
    // The totals of the filtered rows: one query.
    TotauxLivre Totaux(const FiltreLivre& filtre);
    // The first filtered row after (enAvant) or before `depuis` that matches the search; its code,
    // or -1 when there is none. An empty search text matches nothing.
    int RechercheSuivante(const FiltreLivre& filtre, const RechercheLivre& recherche,
                          const PositionLivre& depuis, bool enAvant);
    // The balances and operation count of the account at that operation, from the stored ones
    // minus what the later operations brought: one query over the later operations. Every later
    // operation leaves the count, cancelled ones included; a later operation counts in a balance
    // exactly as it counts in the stored one.
    SoldesADate SoldesAOperation(int codeCompte, const PositionLivre& position);

private:
    Database& m_db;
    TdmComptes& m_comptes;
};
