#pragma once

#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The longest code, label and symbol of a currency, as its fields accept them.
inline constexpr int kLongueurCodeDevise = 3;
inline constexpr int kLongueurLibelleDevise = 50;
inline constexpr int kLongueurSymboleDevise = 5;

class Database;
class Horloge;
class TTableDossier;

// One row of the table Devises.
struct Devise {
    QString codeDevise;
    QString libelleDevise;
    bool zoneEuro = false;
    QString symboleDevise;
    int positionSymbole = 0;
    int nombreDecimales = 2;
};

// The fields of the currency list that a refused save puts the focus on.
enum class ChampDevise { Aucun, CodeDevise, LibelleDevise };

// The fields of the rate dialog: one currency unit in euros, one euro in the currency.
enum class ChampTaux { Aucun, DeviseEnPivot, PivotEnDevise };

// A rate pair as the dialogs show it: from `date`, one unit of the currency is worth
// `deviseEnPivot` euros and one euro is worth `pivotEnDevise` units of the currency.
struct TauxDevise {
    QDate date; // invalid when no rate applies
    double deviseEnPivot = 1.0;
    double pivotEnDevise = 1.0;
};

// What the rate dialog's "Actualiser" fields hold; an invalid date is an empty field and a
// rate of 0 an empty rate.
struct SaisieTaux {
    QDate date;
    double deviseEnPivot = 0.0;
    double pivotEnDevise = 0.0;
};

// Applies a display mask to an amount: "0" a required digit, "#" an optional one, "," groups
// the thousands and the first "." places the decimal point; text around the number part is
// copied. French separators are written: a comma for the decimals and a no-break space
// (U+00A0, as the French number format of the system shows them, and never broken across two
// lines) between thousands; a negative amount gets a leading "-", a zero never does. A mask
// without decimal digits writes no decimal comma. NaN and infinities give an empty text.
QString FormateMontant(double montant, const QString& masque);
// The mask of an amount shown without its currency's: two decimals, thousands grouped.
QString MasqueMontant();

// The inverse of a rate; 0 for a rate of 0.
double TauxInverse(double taux);
// What a rate field holds once the user enters it: the inverse of the other field when it is
// empty (0) and the other is not, otherwise its own value.
double CompleteTauxInverse(double champ, double autre);
// The row of the rate history the dialog first selects: the last one dated on or before
// `reference` (searching from the end), the first row when none is, -1 for an empty history.
int LigneTauxReference(const QList<TauxDevise>& historique, const QDate& reference);

// The data module of currencies, exchange rates and amount masks, alive while the dossier is open.
// Rates are held in memory once read: every change of the table Change goes through this module.
// Look-ups never fail (1, an empty text or nothing); database failures throw DbError.
class TdmDevises final {
public:
    TdmDevises(Database& db, const Horloge& horloge, TTableDossier& tDossier);

    // Units of `vers` worth one unit of `de` on `date`, through the euro for two other
    // currencies: the pair's latest rate dated on or before the date, else its latest rate,
    // else 1.
    double TauxChange(const QString& de, const QString& vers, const QDate& date);
    // montant × TauxChange(de, vers, date), unrounded.
    double ConvertitMontant(const QString& de, const QString& vers, const QDate& date, double montant);

    // The code of the only currency named `libelle` (case ignored); empty
    // text when none or several are.
    QString CodeDeviseParLibelle(const QString& libelle);
    // The name of the currency; empty text when it does not exist.
    QString LibelleDeviseParCode(const QString& code);
    // The currency's row, or nothing when it does not exist.
    std::optional<Devise> RechercheDevise(const QString& code);
    // Every currency, by name.
    QList<Devise> ListeDevises();

    // True when the code is the dossier currency, the euro, the counter-value currency, or the
    // currency of an account, an operation, a scheduled operation, a loan or a budget (tested in
    // that order, stopping at the first use).
    bool DeviseUtilisee(const QString& code);

    // Replaces, in one transaction, the pair of rates of that date: pivot → devise at
    // tauxPivotDevise and devise → pivot at tauxDevisePivot. Refused, nothing written, for an
    // invalid date; throws DbError when the engine fails.
    Verdict<ChampTaux> FixeTauxChange(const QString& devise, const QString& pivot, double tauxPivotDevise,
                                      double tauxDevisePivot, const QDate& date);
    // Deletes, in one transaction, both rates of that date between devise and pivot; gives the
    // number of rows deleted.
    int SupprimeTauxChange(const QString& devise, const QString& pivot, const QDate& date);
    // Deletes every rate from or to the currency.
    void SupprimeTousTauxDevise(const QString& code);

    // The display mask of the currency: "#,##0." followed by one "0" per decimal, then a blank
    // and the symbol when asked; "#,##0.00" for an unknown currency.
    QString FormatMontantDevise(const QString& code, bool avecSymbole);
    // The amount written with the currency's mask (FormateMontant).
    QString MontantDeviseEnTexte(double montant, const QString& code, bool avecSymbole);

    // --- Currency list "Liste des devises" ---

    // Checks a currency about to be saved: code and name required (after trimming), the name
    // not carried by another currency (case ignored) unless unchanged since `libelleInitial`,
    // and for a new currency a code no other has. Reads only.
    Verdict<ChampDevise> ControleDevise(const Devise& saisie, const QString& libelleInitial, bool nouvelle);
    // Runs ControleDevise and, when accepted, inserts the currency (new) or updates its row
    // (the code stays as stored); the code (upper-cased) and name are saved trimmed. Throws
    // DbError when the currency being modified no longer exists.
    Verdict<ChampDevise> EnregistreDevise(const Devise& saisie, const QString& libelleInitial, bool nouvelle);
    // Refused (with its message) when DeviseUtilisee.
    Verdict<ChampDevise> ControleSuppressionDevise(const QString& code);
    // Deletes an unused currency with all its rates in one transaction; false (nothing
    // deleted) when it is used or does not exist.
    bool SupprimeDevise(const QString& code);
    static ContenuMessage QuestionSuppressionDevise();
    static ContenuMessage QuestionEnregistrementDevise(bool nouvelle);
    // The two rate captions: "1 <symbol> en <euro symbol>" and "1 <euro symbol> en <symbol>".
    std::pair<QString, QString> LibellesTaux(const QString& code);
    // The rate the currency list shows on `date`: the latest currency → euro row dated on or
    // before it and TauxChange(euro, currency) at that row's date; 1 and 1 without such a row.
    TauxDevise TauxApplicable(const QString& code, const QDate& date);

    // --- Rate dialog "Taux de change de la devise" ---

    // The rate history of the currency (rows from it, by date), each with the euro → currency
    // rate TauxChange gives at the row's date.
    QList<TauxDevise> HistoriqueTaux(const QString& code);
    // Fills an empty date with today and an empty rate with the inverse of the other.
    void CompleteSaisieTaux(SaisieTaux& saisie);
    // Completes the entry (the caller shows the completed values), refuses a missing or
    // non-positive rate, else stores the pair for that date (replacing one already there).
    Verdict<ChampTaux> EnregistreTaux(const QString& code, SaisieTaux& saisie);
    // Refused (with its message) when the history holds one rate or none.
    Verdict<ChampTaux> ControleSuppressionTaux(const QString& code);
    // Deletes the pair of that date; false (nothing deleted) when it is the currency's last rate.
    bool SupprimeTaux(const QString& code, const QDate& date);
    static ContenuMessage QuestionSuppressionTaux();

private:
    using Paire = std::pair<QString, QString>;
    using Historique = std::vector<std::pair<QDate, double>>; // by increasing date

    double tauxPaire(const QString& de, const QString& vers, const QDate& date);
    const std::map<Paire, Historique>* tauxEnMemoire();
    void oublieTaux();
    int nombreTaux(const QString& code);

    Database& m_db;
    const Horloge& m_horloge;
    TTableDossier& m_tDossier;
    std::map<Paire, Historique> m_taux;
    bool m_tauxCharges = false;
    // A rate was written in a transaction that may still be rolled back: read from the file
    // until that transaction has ended.
    bool m_tauxIncertains = false;
};
