#pragma once

#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Horloge;

// The longest label and purpose of a loan, as its fields accept them.
inline constexpr int kLongueurLibelleEmprunt = 50;
inline constexpr int kLongueurMotifEmprunt = 100;

// TypeAssurance: how the insurance of one instalment is computed from MontantAssurance.
inline constexpr int ASSURANCE_SANS = 0;
inline constexpr int ASSURANCE_MONTANT_FIXE = 1;
inline constexpr int ASSURANCE_POURCENTAGE_EMPRUNTE = 2; // annual % of the amount borrowed
inline constexpr int ASSURANCE_POURCENTAGE_RESTANT = 3;  // annual % of the capital still owed

// A loan cannot run beyond a hundred years of monthly instalments: its dates would leave the
// calendar the dossier stores, and its table would be built for nothing.
inline constexpr int NOMBRE_ECHEANCES_MAXIMUM = 1200;

// The insurance list, in code order: "Sans assurance" .. "Pourcentage du capital restant dû".
QStringList LibellesTypesAssurance();

// One row of the table Emprunts. A code of 0 is a loan not yet written.
struct Emprunt {
    int codeEmprunt = 0;
    QString libelleEmprunt;
    QString motifEmprunt;
    QString organismePreteur;
    QString logoOrganismePreteur;
    QString codeDevise;
    double montantEmprunte = 0.0;   // P
    double tauxNominalAnnuel = 0.0; // annual percentage, 4.5 for 4.5 %
    int nombreEcheances = 0;        // n monthly instalments
    double montantEcheance = 0.0;   // A, without insurance
    int typeAssurance = ASSURANCE_SANS;
    double montantAssurance = 0.0;
    double montantFrais = 0.0;
    QDate datePremiereEcheance;
    bool simulation = false;
    double montantTotalInterets = 0.0;
    double montantTotalAssurance = 0.0;
    int codeEcheance = 0; // the repayment schedule, 0 when none
    QString commentaire;
};

// What the loan costs: its fees, total interest and total insurance.
double CoutEmprunt(const Emprunt& emprunt);
// The warning of the loan report without a loan, "Sélectionner un emprunt".
ContenuMessage MessageEmpruntEtatAbsent();

// One row of an amortisation table.
struct Amortissement {
    int numeroEcheance = 0;
    QDate dateEcheance;
    double montantCapitalDu = 0.0; // before the instalment
    double montantAmortissement = 0.0;
    double montantInterets = 0.0;
    double montantAssurance = 0.0;
    double montantEcheance = 0.0; // A plus insurance
};

// An amortisation table with its sums.
struct TableauAmortissement {
    QList<Amortissement> lignes;
    double totalAmortissement = 0.0;
    double totalInterets = 0.0;
    double totalAssurance = 0.0;
    double totalEcheances = 0.0;
};

// The first instalment dated strictly after a date, and the loan's last instalment.
struct ProchaineEcheanceEmprunt {
    int numero = -1; // -1 when no instalment is later
    QDate date;
    double montantEcheance = 0.0;
    int numeroDerniere = -1;
    QDate dateDerniere;

    bool existe() const { return numero >= 0; }
};

// Where a loan stands at a date: the instalments dated on or before it are repaid.
struct SituationEmprunt {
    double capitalRembourse = 0.0;
    double capitalRestantDu = 0.0;
    double interetsVerses = 0.0;
    double assuranceVersee = 0.0;
    double resteARembourser = 0.0; // capital, interest and insurance of the later instalments
};

// The fields of the loan dialog that a refusal puts the focus on (all on its first tab).
enum class ChampEmprunt {
    Aucun,
    LibelleEmprunt,
    MontantEmprunte,
    TauxNominalAnnuel,
    NombreEcheances,
    MontantEcheance,
    MontantAssurance,
    DatePremiereEcheance,
};

// Modes of the loan dialog.
enum class ModeEmprunt { Nouveau = 0, Modification = 1, Copie = 2 };

// "Nouvel emprunt", "Propriétés de l'emprunt" or "Copier l'emprunt".
QString TitreProprietesEmprunt(ModeEmprunt mode);

// The four figures the calculator works on. An empty field is an amount of 0, a number n <= 0 or
// a rate that is NaN: a rate of 0 is given, an interest-free loan.
struct ComposantesEmprunt {
    double montantEmprunte = 0.0;
    double tauxNominalAnnuel = 0.0;
    int nombreEcheances = 0;
    double montantEcheance = 0.0;
};

// What the calculator did: `calcule` names the field it filled; a refusal carries its warning and
// the field to focus. Both empty and accepted: the search met a rate with no answer and stopped
// without a word, as the dialog does.
struct CalculEmprunt {
    Verdict<ChampEmprunt> verdict;
    ChampEmprunt calcule = ChampEmprunt::Aucun;
};

// Fills the one empty figure from the three others (closed forms, or a bisection on the monthly
// rate for the rate) and writes all four back rounded to two decimals. Refused with the warning
// titled `titre` when not exactly one is empty or the figures, given or computed, are out of
// bounds (amounts beyond ±MONTANT_MAXIMUM among them); then, and when it stops silently,
// `composantes` is left untouched.
CalculEmprunt CalculeValeurManquante(ComposantesEmprunt& composantes, const QString& titre);

// The dialog's checks on the figures alone, in order: amount, rate (0 is an interest-free loan;
// negative or NaN, an empty field, refused), number (1 to the maximum), instalment (refused, with
// the bounds between which it must lie, when it does not cover the first month's interest or
// repays the capital before the last instalment, the capital owed turning negative), an insurance
// amount for types 1-3 (amounts beyond ±MONTANT_MAXIMUM refused on the way), and a first due
// date whose last instalment would fall after DERNIERE_DATE; warnings titled `titre`.
Verdict<ChampEmprunt> ControleComposantesEmprunt(const Emprunt& saisie, const QString& titre);

// The insurance of one instalment for the type, from the amount borrowed and the capital owed
// before it, rounded to two decimals; 0 for type 0 or an unknown type.
double AssuranceEcheance(int typeAssurance, double montantAssurance, double montantEmprunte,
                         double capitalDu);

// The loan's table from its figures, computed in memory: instalment k falls k - 1 months after
// the first due date, on its day of the month (the month's last day when shorter), the last
// instalment repaying whatever capital is left. Empty for n <= 0, an n above the maximum or an invalid first
// date.
TableauAmortissement CalculeTableauAmortissement(const Emprunt& emprunt);

// The data module of loans and their amortisation tables, alive while the dossier is open.
// Look-ups never fail (-1, an empty text or nothing); writes throw DbError and leave nothing
// half-done.
class TdmEmprunts final {
public:
    TdmEmprunts(Database& db, const Horloge& horloge);

    // The code of the only loan with that label (case ignored); -1 when none or several.
    int CodeEmpruntParLibelle(const QString& libelle);
    // Label, logo name or currency of the loan; empty text unless exactly one row has the code.
    QString DonneLibelleEmprunt(int codeEmprunt);
    QString DonneLogoEmprunt(int codeEmprunt);
    QString DonneDeviseEmprunt(int codeEmprunt);
    std::optional<Emprunt> RechercheEmprunt(int codeEmprunt);
    // Every loan, in the French order of their labels (LibelleAvant), then by code.
    QList<Emprunt> ListeEmprunts();
    // The stored amortisation table of the loan with its sums; empty for an unknown loan.
    TableauAmortissement DonneAmortissements(int codeEmprunt);

    // The first instalment dated strictly after `date` and the loan's last one; numero -1 when
    // no instalment is later (or the loan is unknown).
    ProchaineEcheanceEmprunt DonneProchaineEcheanceEmprunt(int codeEmprunt, const QDate& date);
    // The first instalment still to pay: dated today or later (one due today is not paid yet).
    ProchaineEcheanceEmprunt ProchaineEcheanceAPayer(int codeEmprunt);

    // The loan's situation at `date` (its time of day dropped): sums of the instalments dated on
    // or before it, and what the later ones still carry; zeros for an unknown loan.
    SituationEmprunt DonneSituationEmprunt(int codeEmprunt, const QDate& date);
    // True when no instalment of the loan is dated today or later: nothing is left to schedule.
    bool EmpruntRembourse(int codeEmprunt);
    // The box that says so, titled `titre`.
    static ContenuMessage MessageEmpruntRembourse(const QString& titre);

    // Rebuilds the loan's amortisation table and stores its interest and insurance totals, in
    // one transaction (a savepoint inside the caller's). An unknown loan changes nothing.
    void CalculeAmortissements(int codeEmprunt);
    // Deletes the loan's amortisation rows.
    void SupprimeAmortissements(int codeEmprunt);
    // Deletes the loan with its table, in one transaction; an unknown loan changes nothing. Its
    // repayment schedules are the schedule module's: TdmEcheances::SupprimeEmprunt deletes the
    // loan with them.
    void SupprimeEmprunt(int codeEmprunt);

    // The dialog's checks, in order: a label (trimmed), not used by another loan (case ignored)
    // unless unchanged from `libelleInitial`, then ControleComposantesEmprunt. Reads only.
    Verdict<ChampEmprunt> ControleEmprunt(const Emprunt& saisie, ModeEmprunt mode,
                                          const QString& libelleInitial);
    // Runs ControleEmprunt and, when accepted, writes the loan (texts trimmed, an empty first
    // date becoming today, Simulation 0) and rebuilds its table, all in one transaction. A new or
    // copied loan is inserted without schedule and gets its code in `emprunt`; a modified one
    // keeps its schedule. Throws DbError when the loan being modified is gone.
    Verdict<ChampEmprunt> EnregistreEmprunt(Emprunt& emprunt, ModeEmprunt mode,
                                            const QString& libelleInitial);

private:
    QString texteEmprunt(const char* sql, int codeEmprunt);

    Database& m_db;
    const Horloge& m_horloge;
};
