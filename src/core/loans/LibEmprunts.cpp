/*
 * Checks, solves and tabulates loans repaid by monthly instalments, then stores them with their
 * repayment table. The free functions work on an Emprunt in memory. CalculeValeurManquante solves
 * for the one component left empty, ControleComposantesEmprunt refuses inconsistent figures
 * (partly by building a trial table), and CalculeTableauAmortissement splits each instalment into
 * interest, capital and insurance, rounded to the cent. TdmEmprunts reads and writes the Emprunts
 * and Amortissements tables through the shared Database: EnregistreEmprunt validates through
 * ControleEmprunt, writes the loan, then has CalculeAmortissements replace its stored lines and
 * totals. The stored lines then feed the next-instalment and situation queries, which compare
 * instalment dates with a given day.
 */
#include "loans/LibEmprunts.h"

#include "app/Dates.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "app/OrdreFrancais.h"
#include "app/Refus.h"
#include "lists/LibDevises.h"
#include "store/Database.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using Reel = long double; // the calculator works in extended precision, rounding only at the end

// Rounds through ArrondiDecimales to two decimals. Every amount the table stores or totals goes
// through it, and so does the rate that CalculeValeurManquante writes back.
double r2(double valeur) {
    return ArrondiDecimales(2, valeur);
}

// The column order here fixes the positions litEmprunt reads, 0 to 18, so a column added or moved
// must be changed in both places. The trailing space lets callers append a WHERE or ORDER BY
// clause directly.
const char* const kSelectionEmprunt =
    "SELECT CodeEmprunt, LibelleEmprunt, MotifEmprunt, OrganismePreteur, LogoOrganismePreteur, CodeDevise, "
    "MontantEmprunte, TauxNominalAnnuel, NombreEcheances, MontantEcheance, TypeAssurance, MontantAssurance, "
    "MontantFrais, DatePremiereEcheance, Simulation, MontantTotalInterets, MontantTotalAssurance, "
    "CodeEcheance, "
    "Commentaire FROM Emprunts ";

// Reads one row selected with kSelectionEmprunt by column position. Simulation is stored as an
// integer, and any nonzero value reads as true.
Emprunt litEmprunt(const Statement& st) {
    Emprunt e;
    e.codeEmprunt = st.getInt(0);
    e.libelleEmprunt = st.getText(1);
    e.motifEmprunt = st.getText(2);
    e.organismePreteur = st.getText(3);
    e.logoOrganismePreteur = st.getText(4);
    e.codeDevise = st.getText(5);
    e.montantEmprunte = st.getDouble(6);
    e.tauxNominalAnnuel = st.getDouble(7);
    e.nombreEcheances = st.getInt(8);
    e.montantEcheance = st.getDouble(9);
    e.typeAssurance = st.getInt(10);
    e.montantAssurance = st.getDouble(11);
    e.montantFrais = st.getDouble(12);
    e.datePremiereEcheance = st.getDate(13);
    e.simulation = st.getInt(14) != 0;
    e.montantTotalInterets = st.getDouble(15);
    e.montantTotalAssurance = st.getDouble(16);
    e.codeEcheance = st.getInt(17);
    e.commentaire = st.getText(18);
    return e;
}

// A refusal that names the field to focus and carries the message box, with no footer icon and the
// other box parts left empty.
Verdict<ChampEmprunt> avertissement(ChampEmprunt champ, const QString& titre, const QString& instruction,
                                    const QString& texte) {
    return Verdict<ChampEmprunt>::rejet(champ, {titre, instruction, texte, {}, IconePied::Aucune, {}});
}

// Wraps a refusal for CalculeValeurManquante with Aucun as the computed field, so the caller marks
// nothing as computed.
CalculEmprunt refusCalcul(ChampEmprunt champ, const QString& titre, const QString& instruction,
                          const QString& texte) {
    return {avertissement(champ, titre, instruction, texte), ChampEmprunt::Aucun};
}

// The refusal of an amount of the loan beyond ±MONTANT_MAXIMUM; nothing when it is within.
std::optional<Verdict<ChampEmprunt>> refusMontant(ChampEmprunt champ, double montant, const QString& titre) {
    // The message comes from RefusMontantTropEleve under the dialog's title; the field only
    // chooses where the focus goes.
    if (MontantAdmis(montant))
        return std::nullopt;
    return Verdict<ChampEmprunt>::rejet(champ, RefusMontantTropEleve(titre));
}

// The sums of the table's lines, in line order. Sums of cents drift in binary: each is brought
// back to the cent.
void totalise(TableauAmortissement& tableau) {
    // Adds each line onto the totals already in the table, so it needs a table whose totals have
    // not been summed yet; both callers pass one they have just created. Example: lines of 0.1 and
    // 0.2 sum to 0.30000000000000004 in binary, which r2 turns back into 0.3.
    for (const Amortissement& ligne : tableau.lignes) {
        tableau.totalAmortissement += ligne.montantAmortissement;
        tableau.totalInterets += ligne.montantInterets;
        tableau.totalAssurance += ligne.montantAssurance;
        tableau.totalEcheances += ligne.montantEcheance;
    }
    tableau.totalAmortissement = r2(tableau.totalAmortissement);
    tableau.totalInterets = r2(tableau.totalInterets);
    tableau.totalAssurance = r2(tableau.totalAssurance);
    tableau.totalEcheances = r2(tableau.totalEcheances);
}

// The stop test of the bisection: two ratios that agree to eight decimals count as equal. For
// example, 0.0856000004 and 0.0856000001 both scale to 8560000 and match, while 0.08560001 scales
// to 8560001 and does not.
bool egaux8(Reel a, Reel b) {
    // Both scaled to 1e-8 and rounded, halves to even (the default rounding mode).
    return std::nearbyint(a * 100000000.0L) == std::nearbyint(b * 100000000.0L);
}

// The monthly rate whose instalment ratio A / P is `cible`; nothing when the search meets a rate at
// which (1 + rate)^-n is 1. The bounds checked beforehand put the answer below 1/12.
std::optional<Reel> tauxMensuelParDichotomie(Reel cible, int n) {
    // The search starts on monthly rates from 0 to 1, that is 0 % to 1200 % a year.
    Reel bas = 0.0L;
    Reel haut = 1.0L;
    Reel milieu = 0.0L;
    // Past this many halvings the interval no longer narrows: stop there rather than loop forever.
    for (int iteration = 0; iteration < 256; ++iteration) {
        // For n = 12 the first midpoint is 0.5: (1.5)^-12 is about 0.0077, so the ratio is about
        // 0.504. A target of 0.0856 (12000 borrowed, 1027 a month) therefore moves the upper bound
        // down to 0.5.
        milieu = (bas + haut) / 2.0L;
        const Reel d = 1.0L - std::pow(1.0L + milieu, Reel(-n));
        // When (1 + r)^-n rounds to exactly 1, the ratio would divide by zero; the caller then
        // reports that no rate was found.
        if (d == 0.0L)
            return std::nullopt;
        // The ratio r / d is the instalment per unit of capital at monthly rate r, and it grows
        // with r. A ratio at or above the target therefore puts the answer at or below the
        // midpoint.
        const Reel ratio = milieu / d;
        if (ratio >= cible)
            haut = milieu;
        else
            bas = milieu;
        // The test comes after the bounds move, so the midpoint just tried is the one returned.
        if (egaux8(cible, ratio))
            break;
    }
    // After 256 halvings without a match, the last midpoint tried is returned as the answer.
    return milieu;
}

// The largest instalment that does not repay the capital before the last one (above it the
// capital owed turns negative), to the cent below; none for a single instalment. With
// q = (1 + i)^(n-1) and s = (q - 1) / i (n - 1 at a rate of 0), the capital owed before the last
// instalment is P q - A s.
std::optional<double> echeanceMaximale(const Emprunt& e) {
    const int n = e.nombreEcheances;
    // With one instalment there is no capital owed "before the last" to bound.
    if (n < 2)
        return std::nullopt;
    // For 1000 over 2 instalments at 12 %: i = 0.01, q = 1.01 and s = 1, so the bound is 1010.00.
    // The capital owed before the last instalment, 1000 × 1.01 − A, stays at or above zero up to A
    // = 1010.
    const Reel p = e.montantEmprunte;
    // An annual percentage divided by 1200 is the monthly rate as a fraction: 6 % gives 0.005.
    const Reel i = e.tauxNominalAnnuel / 1200.0L;
    const Reel q = std::pow(1.0L + i, Reel(n - 1));
    // (q − 1) / i would divide by zero at a rate of 0, so its limit n − 1 is used instead.
    const Reel s = i == 0.0L ? Reel(n - 1) : (q - 1.0L) / i;
    // The margin keeps a bound that falls on a cent from losing it to the binary fraction.
    return double(std::floor(p * q / s * 100.0L + 1e-6L) / 100.0L);
}

// The refusal of an instalment that does not cover the first month's interest (the capital owed
// would never go down) or that repays the capital before the last instalment (the capital owed
// would turn negative), naming the bounds; nothing otherwise.
std::optional<Verdict<ChampEmprunt>> refusEcheance(const Emprunt& saisie, const QString& titre) {
    // A copy, so the date forced below leaves the caller's loan unchanged. The table builder
    // returns no line for an invalid date, which a loan without a first date would otherwise hit.
    Emprunt essai = saisie;
    essai.datePremiereEcheance = QDate(2000, 1, 1); // the figures do not depend on the dates
    const TableauAmortissement tableau = CalculeTableauAmortissement(essai);
    // No lines means the instalment count is outside what the table accepts; the only caller
    // refuses such counts before getting here.
    if (tableau.lignes.isEmpty())
        return std::nullopt;
    const double interetsPremierMois = tableau.lignes.constFirst().montantInterets;
    // Example: 10000 at 6 % gives first-month interest of 50.00, so an instalment of 50.00 or less
    // is refused as too low.
    const bool nonCouverts = saisie.montantEcheance <= interetsPremierMois;
    const bool capitalNegatif =
        std::any_of(tableau.lignes.cbegin(), tableau.lignes.cend(), [](const Amortissement& l) {
            return l.montantCapitalDu < 0.0 || l.montantAmortissement < 0.0;
        });
    if (!nonCouverts && !capitalNegatif)
        return std::nullopt;

    const auto montant = [](double valeur) { return FormateMontant(valeur, MasqueMontant()); };
    // The bounds quoted are the first month's interest (the instalment must exceed it) and
    // echeanceMaximale (it may equal it). With a single instalment there is no upper bound, and
    // the text quotes only the lower one.
    const std::optional<double> maximum = echeanceMaximale(saisie);
    const QString bornes =
        maximum ? QStringLiteral("Pour ce capital, ce taux et ce nombre d'échéances, l'échéance doit être "
                                 "supérieure à %1 et d'au plus %2.")
                      .arg(montant(interetsPremierMois), montant(*maximum))
                : QStringLiteral("Pour ce capital et ce taux, l'échéance doit être supérieure à %1.")
                      .arg(montant(interetsPremierMois));
    const QString echeance = montant(saisie.montantEcheance);
    // When both conditions hold, the too-low message is the one given.
    if (nonCouverts)
        return avertissement(ChampEmprunt::MontantEcheance, titre,
                             QStringLiteral("Le montant de l'échéance est trop faible"),
                             QStringLiteral("Une échéance de %1 ne couvre pas les intérêts du premier mois "
                                            "(%2) : le capital dû ne diminuerait jamais. ")
                                     .arg(echeance, montant(interetsPremierMois)) +
                                 bornes);
    return avertissement(ChampEmprunt::MontantEcheance, titre,
                         QStringLiteral("Le montant de l'échéance est trop élevé"),
                         QStringLiteral("Une échéance de %1 rembourserait l'emprunt avant sa dernière "
                                        "échéance : le capital restant dû deviendrait négatif. ")
                                 .arg(echeance) +
                             bornes);
}

} // namespace

// Reads the totals held in the Emprunt, so the result is only as current as the last
// CalculeAmortissements written to the row it was read from.
double CoutEmprunt(const Emprunt& emprunt) {
    return emprunt.montantFrais + emprunt.montantTotalInterets + emprunt.montantTotalAssurance;
}

// The box shown when a print is asked for with no loan selected.
ContenuMessage MessageEmpruntEtatAbsent() {
    return {QStringLiteral("Sélectionner un emprunt"),
            QStringLiteral("Sélectionnez un emprunt dans la liste des emprunts"),
            QStringLiteral("Vous devez choisir l'emprunt dont il faut imprimer les caractéristiques et "
                           "l'échéancier"),
            {},
            IconePied::Aucune,
            {}};
}

QStringList LibellesTypesAssurance() {
    return {QStringLiteral("Sans assurance"), QStringLiteral("Montant fixe"),
            QStringLiteral("Pourcentage du capital emprunté"),
            QStringLiteral("Pourcentage du capital restant dû")};
}

// Copy and modification have their own titles. Nouveau, and any value the switch does not list,
// falls through to the new-loan title.
QString TitreProprietesEmprunt(ModeEmprunt mode) {
    switch (mode) {
    case ModeEmprunt::Modification:
        return QStringLiteral("Propriétés de l'emprunt");
    case ModeEmprunt::Copie:
        return QStringLiteral("Copier l'emprunt");
    case ModeEmprunt::Nouveau:
        break;
    }
    return QStringLiteral("Nouvel emprunt");
}

// Exactly one of the four components must be empty: a capital or an instalment of 0, a rate that
// is NaN, or a count of 0 or less. The empty one is solved from the others by the annuity formulas
// in extended precision. All four are then written back rounded, and the computed field is
// returned for the dialog to mark.
CalculEmprunt CalculeValeurManquante(ComposantesEmprunt& composantes, const QString& titre) {
    const bool videP = composantes.montantEmprunte == 0.0;
    const bool videTaux = std::isnan(composantes.tauxNominalAnnuel);
    const bool videN = composantes.nombreEcheances <= 0;
    const bool videA = composantes.montantEcheance == 0.0;
    // Summing the four flags: none empty, or two or more empty, is refused with the focus on the
    // capital.
    if (int(videP) + int(videTaux) + int(videN) + int(videA) != 1)
        return refusCalcul(
            ChampEmprunt::MontantEmprunte, titre,
            QStringLiteral("Vous devez laisser la zone de saisie à calculer vide"),
            QStringLiteral("Pour calculer une des composantes de votre emprunt en fonction des autres, "
                           "vous devez laisser la zone de saisie correspondante vide."));
    // Both amounts are bounded before any formula uses them.
    if (auto refus = refusMontant(ChampEmprunt::MontantEmprunte, composantes.montantEmprunte, titre))
        return {*refus, ChampEmprunt::Aucun};
    if (auto refus = refusMontant(ChampEmprunt::MontantEcheance, composantes.montantEcheance, titre))
        return {*refus, ChampEmprunt::Aucun};

    Reel p = composantes.montantEmprunte;
    Reel taux = composantes.tauxNominalAnnuel;
    Reel n = composantes.nombreEcheances;
    Reel a = composantes.montantEcheance;
    ChampEmprunt calcule = ChampEmprunt::Aucun;

    if (videTaux) {
        calcule = ChampEmprunt::TauxNominalAnnuel;
        // P / n is the instalment at a rate of 0. An instalment below it cannot repay the capital
        // at any rate of zero or above: 12000 over 12 needs at least 1000.
        if (p / n > a)
            return refusCalcul(
                ChampEmprunt::MontantEcheance, titre,
                QStringLiteral("Le montant de l'échéance est trop faible"),
                QStringLiteral("Compte tenu des autres élément de l'emprunt, le montant de l'échéance "
                               "saisi est trop faible. Entrez un montant de remboursement plus élevé."));
        // The instalment at 100 % a year (monthly rate 1/12). Anything at or above it is refused,
        // so the bisection answer stays below 1/12 a month.
        const Reel auTauxCent = (p / 12.0L) / (1.0L - std::pow(1.0L + 1.0L / 12.0L, -n));
        if (!(a < auTauxCent))
            return refusCalcul(ChampEmprunt::MontantEcheance, titre,
                               QStringLiteral("Le montant de l'échéance est trop élevé"),
                               QStringLiteral("Le montant de l'échéance est trop élevé"));
        // Exactly the interest-free instalment gives a rate of 0 without a search.
        if (a == p / n) {
            taux = 0.0L;
        } else {
            // The target is A / P, the instalment per unit of capital. The monthly rate found
            // becomes an annual percentage by × 1200.
            const std::optional<Reel> mensuel = tauxMensuelParDichotomie(a / p, composantes.nombreEcheances);
            // No rate found: the result is accepted with no field computed, and the components are
            // left as they were.
            if (!mensuel)
                return {Verdict<ChampEmprunt>::accord(), ChampEmprunt::Aucun};
            taux = *mensuel * 1200.0L;
        }
    } else {
        const Reel i = taux / 1200.0L;
        if (videA) {
            calcule = ChampEmprunt::MontantEcheance;
            // Example: 10000 at 12 % over 12 months gives i = 0.01 and (1.01)^-12 ≈ 0.88745, so A
            // = 100 / 0.11255 ≈ 888.49. At a rate of 0 the capital is split evenly: 12000 over 12
            // gives 1000.
            a = i == 0.0L ? p / n : p * i / (1.0L - std::pow(1.0L + i, -n));
        } else if (videP) {
            calcule = ChampEmprunt::MontantEmprunte;
            // The inverse of the same formula: 888.49 a month at 1 % a month over 12 months gives
            // back about 10000. At a rate of 0 it is A × n.
            p = i == 0.0L ? a * n : (1.0L - std::pow(1.0L + i, -n)) * a / i;
        } else {
            calcule = ChampEmprunt::NombreEcheances;
            // P × i is the first month's interest. An instalment that does not exceed it never
            // reduces the capital, and a − P i in the logarithm below would be zero or negative.
            if (p * i >= a)
                return refusCalcul(
                    ChampEmprunt::NombreEcheances, titre,
                    QStringLiteral("Le nombre d'échéances est trop élevé"),
                    QStringLiteral("Les informations saisies sont incohérentes et ne permettent pas de "
                                   "calculer les informations de l'emprunt. Réduisez le nombre "
                                   "d'échéances."));
            // n solves P = A (1 − (1 + i)^-n) / i and is rounded to the nearest whole count: 10000
            // at 1 % a month with 888.49 gives about 12.0, so 12. At a rate of 0 it is P / A, for
            // example 12000 / 1000 = 12.
            n = std::nearbyint(i == 0.0L ? p / a : std::log(a / (a - p * i)) / std::log(1.0L + i));
        }
    }

    // Figures the closed forms cannot serve (a rate of -100 % a month or less, an instalment
    // below zero...) give no number: say so rather than write one.
    if (!MontantAdmis(double(p)) || !std::isfinite(taux) || !MontantAdmis(double(a)) || !std::isfinite(n) ||
        n > Reel(INT_MAX) || n < Reel(INT_MIN))
        return refusCalcul(
            ChampEmprunt::MontantEmprunte, titre,
            QStringLiteral("Les informations saisies sont incohérentes"),
            QStringLiteral("Les informations saisies sont incohérentes et ne permettent pas de "
                           "calculer les informations de l'emprunt."));

    // All four components are written back, including the given ones, each rounded to the cent.
    // int(n) cannot overflow after the range check above.
    composantes.montantEmprunte = r2(double(p));
    composantes.tauxNominalAnnuel = r2(double(taux));
    composantes.nombreEcheances = int(n);
    composantes.montantEcheance = r2(double(a));
    return {Verdict<ChampEmprunt>::accord(), calcule};
}

// Checks run in a fixed order, and the first failure is returned with its field to focus: capital,
// rate, count, instalment, instalment consistency, insurance, then the date of the last
// instalment. Messages for a missing figure end with the hint about the calculate button.
Verdict<ChampEmprunt> ControleComposantesEmprunt(const Emprunt& saisie, const QString& titre) {
    const QString aideCalcul =
        QStringLiteral(" Vous pouvez utiliser le bouton 'Calculer la valeur manquante' pour "
                       "calculer l'une des composantes de votre emprunt en fonction des autres.");
    if (saisie.montantEmprunte == 0.0)
        return avertissement(ChampEmprunt::MontantEmprunte, titre,
                             QStringLiteral("Entrez le montant du capital emprunté"),
                             QStringLiteral("Saisissez le montant du capital emprunté.") + aideCalcul);
    if (auto refus = refusMontant(ChampEmprunt::MontantEmprunte, saisie.montantEmprunte, titre))
        return *refus;
    // A rate of 0 is an interest-free loan; an empty field (NaN) or a negative rate is refused.
    if (!(saisie.tauxNominalAnnuel >= 0.0))
        return avertissement(ChampEmprunt::TauxNominalAnnuel, titre,
                             QStringLiteral("Entrez le montant du taux nominal annuel de votre emprunt"),
                             QStringLiteral("Saisissez le taux nominal annuel de votre emprunt.") +
                                 aideCalcul);
    if (saisie.nombreEcheances <= 0)
        return avertissement(
            ChampEmprunt::NombreEcheances, titre,
            QStringLiteral("Entrez le nombre d'échéances mensuelles de remboursement de votre emprunt"),
            QStringLiteral("Saisissez le nombre d'échéances mensuelles de remboursement de votre emprunt.") +
                aideCalcul);
    // NOMBRE_ECHEANCES_MAXIMUM is also the limit CalculeTableauAmortissement accepts, so a count
    // past it would give an empty table.
    if (saisie.nombreEcheances > NOMBRE_ECHEANCES_MAXIMUM)
        return avertissement(
            ChampEmprunt::NombreEcheances, titre, QStringLiteral("Le nombre d'échéances est trop élevé"),
            QStringLiteral("Un emprunt compte au plus %1 échéances mensuelles, soit cent ans de "
                           "remboursement. Réduisez le nombre d'échéances.")
                .arg(NOMBRE_ECHEANCES_MAXIMUM));
    if (saisie.montantEcheance == 0.0)
        return avertissement(
            ChampEmprunt::MontantEcheance, titre,
            QStringLiteral("Entrez le montant de remboursement mensuel de votre emprunt"),
            QStringLiteral("Saisissez le montant de remboursement mensuel de votre emprunt.") + aideCalcul);
    if (auto refus = refusMontant(ChampEmprunt::MontantEcheance, saisie.montantEcheance, titre))
        return *refus;
    // Runs only once capital, rate, count and instalment have passed, because it builds a full
    // trial table from them.
    if (auto refus = refusEcheance(saisie, titre))
        return *refus;
    // Only types from ASSURANCE_MONTANT_FIXE to ASSURANCE_POURCENTAGE_RESTANT need an amount.
    const bool assure = saisie.typeAssurance >= ASSURANCE_MONTANT_FIXE &&
                        saisie.typeAssurance <= ASSURANCE_POURCENTAGE_RESTANT;
    if (assure && saisie.montantAssurance == 0.0)
        return avertissement(
            ChampEmprunt::MontantAssurance, titre, QStringLiteral("Entrez le montant ou le taux d'assurance"),
            QStringLiteral("Entrez le montant fixe mensuel d'assurance ou le pourcentage du capital "
                           "emprunté ou restant à rembourser en fonction du type d'assurance "
                           "choisi."));
    // For an uninsured loan the amount is bounded as 0, so a value left over from another type
    // never causes a refusal.
    if (auto refus =
            refusMontant(ChampEmprunt::MontantAssurance, assure ? saisie.montantAssurance : 0.0, titre))
        return *refus;
    // The table would date the last instalments after the calendar the program writes.
    if (saisie.datePremiereEcheance.isValid() &&
        DecaleDate(saisie.nombreEcheances - 1, DECALAGE_MOIS, saisie.datePremiereEcheance) > DERNIERE_DATE)
        return avertissement(
            ChampEmprunt::DatePremiereEcheance, titre,
            QStringLiteral("La date de la première échéance est trop tardive"),
            QStringLiteral("Avec cette date, les dernières échéances de l'emprunt tomberaient après le %1. "
                           "Choisissez une date de première échéance plus proche ou réduisez le nombre "
                           "d'échéances.")
                .arg(DERNIERE_DATE.toString(FORMAT_DATE)));
    return Verdict<ChampEmprunt>::accord();
}

// Insurance for one instalment, rounded to the cent: a fixed amount as entered, or an annual
// percentage taken monthly of either the capital borrowed or the capital owed at the start of that
// instalment. Example: 0.36 % of 100000 gives 0.36 × 100000 / 12 / 100 = 30.00 a month. Unknown
// types give 0.
double AssuranceEcheance(int typeAssurance, double montantAssurance, double montantEmprunte,
                         double capitalDu) {
    switch (typeAssurance) {
    case ASSURANCE_MONTANT_FIXE:
        return r2(montantAssurance);
    case ASSURANCE_POURCENTAGE_EMPRUNTE:
        return r2(montantAssurance * montantEmprunte / 12.0 / 100.0);
    case ASSURANCE_POURCENTAGE_RESTANT:
        return r2(montantAssurance * capitalDu / 12.0 / 100.0);
    default:
        return 0.0;
    }
}

// Builds the lines in memory without touching the database. It gives no line for a count outside 1
// to NOMBRE_ECHEANCES_MAXIMUM or for an invalid first date. Each line's capital owed is what
// remains after the previous lines' amortisation.
TableauAmortissement CalculeTableauAmortissement(const Emprunt& emprunt) {
    TableauAmortissement tableau;
    const int n = emprunt.nombreEcheances;
    if (n <= 0 || n > NOMBRE_ECHEANCES_MAXIMUM || !emprunt.datePremiereEcheance.isValid())
        return tableau;
    const double a = emprunt.montantEcheance;
    double capital = emprunt.montantEmprunte;
    tableau.lignes.reserve(n);
    for (int i = 1; i <= n; ++i) {
        Amortissement ligne;
        ligne.numeroEcheance = i;
        // Counted from the first instalment, not the previous one: a loan due on the 31st falls on
        // the last day of the shorter months only, and comes back to the 31st after them.
        ligne.dateEcheance = DecaleDate(i - 1, DECALAGE_MOIS, emprunt.datePremiereEcheance);
        // The capital owed is taken before this instalment's amortisation, so the first line shows
        // the full capital and the percentage-of-capital-owed insurance is charged on it.
        ligne.montantCapitalDu = capital;
        ligne.montantAssurance = AssuranceEcheance(emprunt.typeAssurance, emprunt.montantAssurance,
                                                   emprunt.montantEmprunte, capital);
        if (i < n) {
            ligne.montantInterets = r2(emprunt.tauxNominalAnnuel * capital / 12.0 / 100.0);
            ligne.montantAmortissement = r2(a - ligne.montantInterets);
        } else {
            // The last instalment repays what is left; its interest takes up the difference.
            ligne.montantAmortissement = r2(capital);
            ligne.montantInterets = r2(a - ligne.montantAmortissement);
        }
        // Brought back to the cent: the binary sum of two cent amounts may miss it, and this
        // figure becomes the amount of each repayment entered.
        ligne.montantEcheance = r2(a + ligne.montantAssurance);
        tableau.lignes.append(ligne);
        // The remaining capital is rounded on each line, so the next line's capital owed, interest
        // and insurance are computed from an amount in cents.
        capital = r2(capital - ligne.montantAmortissement);
    }
    totalise(tableau);
    return tableau;
}

// Keeps references to the database and the clock, so both must outlive the module.
TdmEmprunts::TdmEmprunts(Database& db, const Horloge& horloge) : m_db(db), m_horloge(horloge) {}

// Matches case-insensitively through SQL Upper. It returns −1 when no loan carries the label, or
// when reading a second row shows that more than one does.
int TdmEmprunts::CodeEmpruntParLibelle(const QString& libelle) {
    Statement st =
        m_db.prepare("SELECT CodeEmprunt FROM Emprunts WHERE Upper(LibelleEmprunt) = Upper(:LibelleEmprunt)");
    st.bind(":LibelleEmprunt", libelle);
    if (!st.next())
        return -1;
    const int code = st.getInt(0);
    return st.next() ? -1 : code;
}

// Runs a one-column query bound on :CodeEmprunt. It returns empty text when there is no row or
// when a second row follows.
QString TdmEmprunts::texteEmprunt(const char* sql, int codeEmprunt) {
    Statement st = m_db.prepare(sql);
    st.bind(":CodeEmprunt", codeEmprunt);
    if (!st.next())
        return {};
    const QString texte = st.getText(0);
    return st.next() ? QString() : texte;
}

QString TdmEmprunts::DonneLibelleEmprunt(int codeEmprunt) {
    return texteEmprunt("SELECT LibelleEmprunt FROM Emprunts WHERE CodeEmprunt = :CodeEmprunt", codeEmprunt);
}

QString TdmEmprunts::DonneLogoEmprunt(int codeEmprunt) {
    return texteEmprunt("SELECT LogoOrganismePreteur FROM Emprunts WHERE CodeEmprunt = :CodeEmprunt",
                        codeEmprunt);
}

QString TdmEmprunts::DonneDeviseEmprunt(int codeEmprunt) {
    return texteEmprunt("SELECT CodeDevise FROM Emprunts WHERE CodeEmprunt = :CodeEmprunt", codeEmprunt);
}

// Returns none when the code names no loan.
std::optional<Emprunt> TdmEmprunts::RechercheEmprunt(int codeEmprunt) {
    Statement st = m_db.prepare(QString::fromUtf8(kSelectionEmprunt) +
                                QStringLiteral("WHERE CodeEmprunt = :CodeEmprunt"));
    st.bind(":CodeEmprunt", codeEmprunt);
    if (!st.next())
        return std::nullopt;
    return litEmprunt(st);
}

// Rows come in code order, then TrieParLibelle orders them by label.
QList<Emprunt> TdmEmprunts::ListeEmprunts() {
    QList<Emprunt> emprunts;
    Statement st =
        m_db.prepare(QString::fromUtf8(kSelectionEmprunt) + QStringLiteral("ORDER BY CodeEmprunt"));
    while (st.next())
        emprunts.append(litEmprunt(st));
    TrieParLibelle(emprunts, [](const Emprunt& e) { return e.libelleEmprunt; });
    return emprunts;
}

// Reads the stored lines rather than recomputing them, so the table shows what
// CalculeAmortissements last wrote. The brace list follows the field order of Amortissement, which
// matches the column order of the SELECT. The totals are summed again from the lines.
TableauAmortissement TdmEmprunts::DonneAmortissements(int codeEmprunt) {
    TableauAmortissement tableau;
    Statement st = m_db.prepare(
        "SELECT NumeroEcheance, DateEcheance, MontantCapitalDu, MontantAmortissement, MontantInterets, "
        "MontantAssurance, MontantEcheance FROM Amortissements WHERE CodeEmprunt = :CodeEmprunt "
        "ORDER BY NumeroEcheance");
    st.bind(":CodeEmprunt", codeEmprunt);
    while (st.next())
        tableau.lignes.append({st.getInt(0), st.getDate(1), st.getDouble(2), st.getDouble(3), st.getDouble(4),
                               st.getDouble(5), st.getDouble(6)});
    totalise(tableau);
    return tableau;
}

// Finds the first and last instalments strictly after `date`. When none remain, the result is
// returned as default-constructed.
ProchaineEcheanceEmprunt TdmEmprunts::DonneProchaineEcheanceEmprunt(int codeEmprunt, const QDate& date) {
    ProchaineEcheanceEmprunt prochaine;
    {
        Statement st =
            m_db.prepare("SELECT NumeroEcheance, DateEcheance, MontantEcheance FROM Amortissements "
                         "WHERE CodeEmprunt = :CodeEmprunt AND DateEcheance > :Date "
                         "ORDER BY NumeroEcheance LIMIT 1");
        st.bind(":CodeEmprunt", codeEmprunt).bind(":Date", date);
        if (!st.next())
            return prochaine;
        prochaine.numero = st.getInt(0);
        prochaine.date = st.getDate(1);
        prochaine.montantEcheance = st.getDouble(2);
    }
    // The same filter in the opposite order gives the last instalment still due after `date`.
    Statement st = m_db.prepare("SELECT NumeroEcheance, DateEcheance FROM Amortissements "
                                "WHERE CodeEmprunt = :CodeEmprunt AND DateEcheance > :Date "
                                "ORDER BY NumeroEcheance DESC LIMIT 1");
    st.bind(":CodeEmprunt", codeEmprunt).bind(":Date", date);
    if (st.next()) {
        prochaine.numeroDerniere = st.getInt(0);
        prochaine.dateDerniere = st.getDate(1);
    }
    return prochaine;
}

SituationEmprunt TdmEmprunts::DonneSituationEmprunt(int codeEmprunt, const QDate& date) {
    SituationEmprunt situation;
    // The date condition sits in the ON clause rather than in WHERE. A loan with no instalment on
    // or before `date` therefore still gives one row, with sums of 0 through COALESCE; a WHERE
    // would drop the row, and the capital with it.
    Statement rembourse = m_db.prepare(
        "SELECT E.MontantEmprunte, COALESCE(SUM(A.MontantAmortissement), 0), "
        "COALESCE(SUM(A.MontantInterets), "
        "0), COALESCE(SUM(A.MontantAssurance), 0) FROM Emprunts E LEFT OUTER JOIN Amortissements A ON "
        "A.CodeEmprunt = E.CodeEmprunt AND A.DateEcheance <= :Date WHERE E.CodeEmprunt = :CodeEmprunt "
        "GROUP BY E.CodeEmprunt");
    rembourse.bind(":CodeEmprunt", codeEmprunt).bind(":Date", date);
    // There is no row only when the code names no loan.
    if (!rembourse.next())
        return situation;
    situation.capitalRembourse = r2(rembourse.getDouble(1));
    // The capital still owed is the capital borrowed minus what the instalments up to `date`
    // amortised: 10000 with 2500 amortised gives 7500.00.
    situation.capitalRestantDu = r2(rembourse.getDouble(0) - rembourse.getDouble(1));
    situation.interetsVerses = r2(rembourse.getDouble(2));
    situation.assuranceVersee = r2(rembourse.getDouble(3));
    // What is left to pay adds the amortisation, interest and insurance of every instalment after
    // `date`.
    Statement reste = m_db.prepare(
        "SELECT COALESCE(SUM(MontantAmortissement + MontantInterets + MontantAssurance), 0) FROM "
        "Amortissements WHERE CodeEmprunt = :CodeEmprunt AND DateEcheance > :Date");
    reste.bind(":CodeEmprunt", codeEmprunt).bind(":Date", date);
    if (reste.next())
        situation.resteARembourser = r2(reste.getDouble(0));
    return situation;
}

ProchaineEcheanceEmprunt TdmEmprunts::ProchaineEcheanceAPayer(int codeEmprunt) {
    // Using yesterday as the cut-off makes an instalment due today still count as to be paid,
    // since the query wants dates strictly after it.
    return DonneProchaineEcheanceEmprunt(codeEmprunt, m_horloge.aujourdhui().addDays(-1));
}

// A loan counts as repaid when no instalment remains from today on.
bool TdmEmprunts::EmpruntRembourse(int codeEmprunt) {
    return !ProchaineEcheanceAPayer(codeEmprunt).existe();
}

// The box for a loan with no instalment left to pay, under the caller's title.
ContenuMessage TdmEmprunts::MessageEmpruntRembourse(const QString& titre) {
    return {titre,
            QStringLiteral("Cet emprunt est entièrement remboursé"),
            QStringLiteral("Toutes les échéances de cet emprunt sont passées : il ne reste aucun "
                           "remboursement à planifier dans l'échéancier."),
            {},
            IconePied::Aucune,
            {}};
}

// In one transaction, reads the loan, replaces its stored lines with a freshly computed table, and
// writes the interest and insurance totals. A code that names no loan returns before anything is
// written.
void TdmEmprunts::CalculeAmortissements(int codeEmprunt) {
    Transaction transaction(m_db);
    const std::optional<Emprunt> emprunt = RechercheEmprunt(codeEmprunt);
    if (!emprunt)
        return;
    // The old lines are deleted first, since the loan may now have fewer instalments than before.
    SupprimeAmortissements(codeEmprunt);
    const TableauAmortissement tableau = CalculeTableauAmortissement(*emprunt);
    Statement insertion = m_db.prepare(
        "INSERT INTO Amortissements (CodeEmprunt, NumeroEcheance, DateEcheance, MontantCapitalDu, "
        "MontantAmortissement, MontantInterets, MontantAssurance, MontantEcheance) VALUES "
        "(:CodeEmprunt, :NumeroEcheance, :DateEcheance, :MontantCapitalDu, :MontantAmortissement, "
        ":MontantInterets, :MontantAssurance, :MontantEcheance)");
    // The single prepared insertion is rebound and executed for each line.
    for (const Amortissement& ligne : tableau.lignes) {
        insertion.bind(":CodeEmprunt", codeEmprunt)
            .bind(":NumeroEcheance", ligne.numeroEcheance)
            .bind(":DateEcheance", ligne.dateEcheance)
            .bind(":MontantCapitalDu", ligne.montantCapitalDu)
            .bind(":MontantAmortissement", ligne.montantAmortissement)
            .bind(":MontantInterets", ligne.montantInterets)
            .bind(":MontantAssurance", ligne.montantAssurance)
            .bind(":MontantEcheance", ligne.montantEcheance)
            .exec();
    }
    // The totals stored on the loan are those of the table just inserted; CoutEmprunt later reads
    // them.
    m_db.prepare("UPDATE Emprunts SET MontantTotalInterets = :MontantTotalInterets, MontantTotalAssurance = "
                 ":MontantTotalAssurance WHERE CodeEmprunt = :CodeEmprunt")
        .bind(":MontantTotalInterets", tableau.totalInterets)
        .bind(":MontantTotalAssurance", tableau.totalAssurance)
        .bind(":CodeEmprunt", codeEmprunt)
        .exec();
    transaction.commit();
}

void TdmEmprunts::SupprimeAmortissements(int codeEmprunt) {
    m_db.prepare("DELETE FROM Amortissements WHERE CodeEmprunt = :CodeEmprunt")
        .bind(":CodeEmprunt", codeEmprunt)
        .exec();
}

// Deletes the lines first, then the loan, inside one transaction so both deletions are committed
// together.
void TdmEmprunts::SupprimeEmprunt(int codeEmprunt) {
    Transaction transaction(m_db);
    SupprimeAmortissements(codeEmprunt);
    m_db.prepare("DELETE FROM Emprunts WHERE CodeEmprunt = :CodeEmprunt")
        .bind(":CodeEmprunt", codeEmprunt)
        .exec();
    transaction.commit();
}

// The label must be non-empty once trimmed. When it differs from libelleInitial ignoring case, no
// other loan may carry it. The components are checked only after the label passes.
Verdict<ChampEmprunt> TdmEmprunts::ControleEmprunt(const Emprunt& saisie, ModeEmprunt mode,
                                                   const QString& libelleInitial) {
    const QString titre = TitreProprietesEmprunt(mode);
    const QString libelle = saisie.libelleEmprunt.trimmed();
    if (libelle.isEmpty())
        return avertissement(
            ChampEmprunt::LibelleEmprunt, titre, QStringLiteral("Entrez un libellé pour cet emprunt"),
            QStringLiteral("Chaque emprunt est caractérisé par un libellé unique. Choisissez un "
                           "libellé court et explicite, de façon à pouvoir facilement sélectionner "
                           "cet emprunt dans les listes."));
    if (libelle.toUpper() != libelleInitial.trimmed().toUpper()) {
        // The loan being modified keeps its own label; any other carrying it refuses it.
        const int exclu = mode == ModeEmprunt::Modification ? saisie.codeEmprunt : 0;
        Statement st = m_db.prepare("SELECT EXISTS (SELECT 1 FROM Emprunts WHERE Upper(LibelleEmprunt) = "
                                    "Upper(:LibelleEmprunt) AND CodeEmprunt <> :CodeEmprunt)");
        st.bind(":LibelleEmprunt", libelle).bind(":CodeEmprunt", exclu);
        if (st.next() && st.getInt(0) > 0)
            return avertissement(
                ChampEmprunt::LibelleEmprunt, titre,
                QStringLiteral("Le libellé de cet emprunt a déjà été utilisé"),
                QStringLiteral("Ce libellé a déjà été utilisé pour un autre emprunt. Les libellés "
                               "d'emprunts doivent être uniques. Choisissez un autre libellé pour "
                               "cet emprunt."));
    }
    return ControleComposantesEmprunt(saisie, titre);
}

// Within one transaction: checks that a modified loan still exists, validates, normalises, writes
// the row, then rebuilds its table. `emprunt` is updated in place with the trimmed texts, the
// default date, the new code, and the totals read back after commit.
Verdict<ChampEmprunt> TdmEmprunts::EnregistreEmprunt(Emprunt& emprunt, ModeEmprunt mode,
                                                     const QString& libelleInitial) {
    Transaction transaction(m_db);
    const bool modification = mode == ModeEmprunt::Modification;
    // A loan deleted in the meantime gets RefusDisparu with no field to focus, before any
    // validation.
    if (modification && !RechercheEmprunt(emprunt.codeEmprunt))
        return Verdict<ChampEmprunt>::rejet(
            ChampEmprunt::Aucun,
            RefusDisparu(TitreProprietesEmprunt(mode), QStringLiteral("Cet emprunt n'existe plus")));
    Verdict<ChampEmprunt> verdict = ControleEmprunt(emprunt, mode, libelleInitial);
    if (!verdict.accepte())
        return verdict;

    // Trimming comes after ControleEmprunt, which trims the label itself for its own checks.
    emprunt.libelleEmprunt = emprunt.libelleEmprunt.trimmed();
    emprunt.motifEmprunt = emprunt.motifEmprunt.trimmed();
    emprunt.organismePreteur = emprunt.organismePreteur.trimmed();
    // A loan without a first date starts today, by the module's clock.
    if (!emprunt.datePremiereEcheance.isValid())
        emprunt.datePremiereEcheance = m_horloge.aujourdhui();
    emprunt.simulation = false;
    // Zeroed here to match the 0 the SQL writes; CalculeAmortissements then fills in the real
    // totals.
    emprunt.montantTotalInterets = 0.0;
    emprunt.montantTotalAssurance = 0.0;

    Statement st =
        modification
            ? m_db.prepare(
                  "UPDATE Emprunts SET LibelleEmprunt = :LibelleEmprunt, MotifEmprunt = :MotifEmprunt, "
                  "OrganismePreteur = :OrganismePreteur, LogoOrganismePreteur = "
                  ":LogoOrganismePreteur, CodeDevise = :CodeDevise, MontantEmprunte = "
                  ":MontantEmprunte, TauxNominalAnnuel = :TauxNominalAnnuel, NombreEcheances = "
                  ":NombreEcheances, MontantEcheance = :MontantEcheance, TypeAssurance = "
                  ":TypeAssurance, MontantAssurance = :MontantAssurance, MontantFrais = "
                  ":MontantFrais, DatePremiereEcheance = :DatePremiereEcheance, Simulation = 0, "
                  "MontantTotalInterets = 0, MontantTotalAssurance = 0, Commentaire = :Commentaire "
                  "WHERE CodeEmprunt = :CodeEmprunt")
            : m_db.prepare("INSERT INTO Emprunts (LibelleEmprunt, MotifEmprunt, OrganismePreteur, "
                           "LogoOrganismePreteur, CodeDevise, MontantEmprunte, TauxNominalAnnuel, "
                           "NombreEcheances, MontantEcheance, TypeAssurance, MontantAssurance, MontantFrais, "
                           "DatePremiereEcheance, Simulation, MontantTotalInterets, MontantTotalAssurance, "
                           "CodeEcheance, Commentaire) VALUES (:LibelleEmprunt, :MotifEmprunt, "
                           ":OrganismePreteur, :LogoOrganismePreteur, :CodeDevise, :MontantEmprunte, "
                           ":TauxNominalAnnuel, :NombreEcheances, :MontantEcheance, :TypeAssurance, "
                           ":MontantAssurance, :MontantFrais, :DatePremiereEcheance, 0, 0, 0, 0, "
                           ":Commentaire)");
    st.bind(":LibelleEmprunt", emprunt.libelleEmprunt)
        .bind(":MotifEmprunt", emprunt.motifEmprunt)
        .bind(":OrganismePreteur", emprunt.organismePreteur)
        .bind(":LogoOrganismePreteur", emprunt.logoOrganismePreteur)
        .bind(":CodeDevise", emprunt.codeDevise)
        .bind(":MontantEmprunte", emprunt.montantEmprunte)
        .bind(":TauxNominalAnnuel", emprunt.tauxNominalAnnuel)
        .bind(":NombreEcheances", emprunt.nombreEcheances)
        .bind(":MontantEcheance", emprunt.montantEcheance)
        .bind(":TypeAssurance", emprunt.typeAssurance)
        .bind(":MontantAssurance", emprunt.montantAssurance)
        .bind(":MontantFrais", emprunt.montantFrais)
        .bind(":DatePremiereEcheance", emprunt.datePremiereEcheance)
        .bind(":Commentaire", emprunt.commentaire);
    // Only the UPDATE has a :CodeEmprunt parameter.
    if (modification)
        st.bind(":CodeEmprunt", emprunt.codeEmprunt);
    st.exec();
    if (!modification) {
        // A new loan takes the row id the insert produced. codeEcheance 0 matches the literal 0
        // the INSERT stores, while an update leaves the stored CodeEcheance untouched.
        emprunt.codeEmprunt = int(m_db.lastInsertId());
        emprunt.codeEcheance = 0;
    }
    // This must follow the write, because CalculeAmortissements reads the loan back from the
    // database, not from `emprunt`.
    CalculeAmortissements(emprunt.codeEmprunt);
    transaction.commit();
    // Read back after commit, so the caller's copy holds the totals CalculeAmortissements stored.
    if (const std::optional<Emprunt> enregistre = RechercheEmprunt(emprunt.codeEmprunt)) {
        emprunt.montantTotalInterets = enregistre->montantTotalInterets;
        emprunt.montantTotalAssurance = enregistre->montantTotalAssurance;
    }
    return verdict;
}
