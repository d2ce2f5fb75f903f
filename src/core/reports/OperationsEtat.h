#pragma once

#include "app/Verdict.h"
#include "reports/FiltreOperations.h"
#include "reports/Periodes.h"
#include "reports/TextesPartages.h"
#include "reports/VentilationsEtat.h"

#include <QDate>
#include <QString>
#include <vector>

class Database;

// The rows of the operation-list reports of one account: the statement and the lists by payee,
// by payment method and by category. Read in one pass each (no query per row), in the order the
// report prints them; the running balance and the totals are computed here so that every report
// agrees with the pages.

// What the report dialogs ask: one account, a period whose bounds may be null, and the states,
// directions and amount range of the filter (its account selection is not used).
struct CriteresEtatOperations {
    int codeCompte = -1;
    BornesDates periode;
    FiltreOperations filtre;
};

// One printed line. In the category list it is one split line: `sens` and `montant` are the
// split line's, `categorie` and `commentaireVentilation` its category and comment. Its texts are
// numbers among the report's texts (OperationsEtat::texte), 0 for an empty one: many lines share
// a payee, a payment method or a category, and a report of many lines stays small in memory.
struct LigneOperationEtat {
    QDate date;
    QDate dateValeur;     // null when it is the operation's date
    double montant = 0.0; // in the account's currency
    double solde = 0.0;   // the statement's running balance after this line
    int codeOperation = 0;
    int sens = 0;
    int etat = 0;
    int codeVentilation = 0;
    int nombreVentilations = 0;
    int modePaiement = 0;
    int numeroCheque = 0;
    int tiers = 0;
    int commentaires = 0;
    int categorie = 0;
    int commentaireVentilation = 0;
};

// How the lines are grouped: by date for the statement, else by the group's label in French
// order, each group by date and code.
enum class GroupementEtat { Aucun, Tiers, ModePaiement, Categorie };

// The lines of a report. Their split lines are read only when asked for, by blocks of lines, so
// that a report opens on its first page without reading the split lines of every operation.
class OperationsEtat {
public:
    std::vector<LigneOperationEtat> lignes;

    // A text of the lines by its number.
    const QString& texte(int numero) const { return m_textes.texte(numero); }
    // The split lines of line i, as counted with its operation (0 when they were not asked for).
    int nombreVentilations(int ligne) const { return m_ventilations.nombre(ligne); }
    // One of them; an empty line when the dossier holds fewer than counted.
    const LigneVentilationEtat& ventilation(int ligne, int rang) const {
        return m_ventilations.ligne(ligne, rang);
    }

private:
    friend OperationsEtat LitOperationsEtat(Database& db, const CriteresEtatOperations& criteres,
                                            GroupementEtat groupement, bool avecVentilations);

    TextesPartages m_textes;
    VentilationsEtat m_ventilations;
};

// The lines of the account that pass the criteria. Grouped by payee or payment method, lines
// without one are left out; grouped by category, there is one line per split line, and
// operations without split lines are left out. `avecVentilations` makes the split lines
// readable (not for the category list).
OperationsEtat LitOperationsEtat(Database& db, const CriteresEtatOperations& criteres,
                                 GroupementEtat groupement, bool avecVentilations);

// Fills each line's running balance from `soldeDebut`: only current and cleared operations
// move it; deferred and cancelled ones show the balance unchanged.
void CalculeSoldesEnCours(std::vector<LigneOperationEtat>& lignes, double soldeDebut);

// The debits and credits of lines [premiere, derniere], counting only current and cleared
// operations (a deferred or cancelled one is printed, not totalled).
struct TotauxEtat {
    double debits = 0.0;
    double credits = 0.0;
    double solde() const { return credits - debits; }
};
TotauxEtat TotalisePlage(const std::vector<LigneOperationEtat>& lignes, int premiere, int derniere);

// The state letter printed beside a line: "P" cleared, "V" deferred, "A" cancelled, else none.
QString LettreEtat(int etat);

// The warning "Sélectionner un compte" of a report dialog whose account text names no account.
ContenuMessage MessageCompteEtatAbsent();
// The warning "Saisie de la date d'arrêté" of the balances report dated after today.
ContenuMessage MessageDateArreteFuture();
