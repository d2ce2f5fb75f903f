/*
 * Implements the planning commands: listing the scheduled operations, showing a loan's
 * amortization table and simulating a loan from command-line values. Each command writes through
 * `Tableau`, either as readable text or, with `--tsv`, as tab-separated rows under fixed field
 * names using `DateTsv` and `MontantTsv`. The first two open a dossier. The simulation opens none:
 * it reads numbers from the options, lets `CalculeValeurManquante` fill in the missing value,
 * checks the result with `ControleComposantesEmprunt` and computes the table directly.
 */
#include "CommandesPlanification.h"

#include "Tableau.h"
#include "app/Dates.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "loans/LibEmprunts.h"
#include "schedule/LibEcheances.h"

#include <QDate>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Known schedule types get a label, and any other value is shown as its number.
QString libelleType(int type) {
    switch (type) {
    case ECHEANCE_DEBIT:
        return QStringLiteral("Débit");
    case ECHEANCE_CREDIT:
        return QStringLiteral("Crédit");
    case ECHEANCE_VIREMENT:
        return QStringLiteral("Virement");
    default:
        return QString::number(type);
    }
}

// The table of a loan with its totals; `montant` writes an amount for a reader.
void ecritAmortissements(Console& console, const TableauAmortissement& table, bool tsv,
                         const std::function<QString(double)>& montant) {
    // In TSV mode every amount goes through `MontantTsv` and `montant` is ignored.
    const auto m = [&](double valeur) { return tsv ? MontantTsv(valeur) : montant(valeur); };
    Tableau tableau(
        tsv ? QStringList{QStringLiteral("NumeroEcheance"), QStringLiteral("DateEcheance"),
                          QStringLiteral("MontantCapitalDu"), QStringLiteral("MontantAmortissement"),
                          QStringLiteral("MontantInterets"), QStringLiteral("MontantAssurance"),
                          QStringLiteral("MontantEcheance")}
            : QStringList{QStringLiteral("N°"), QStringLiteral("Date"), QStringLiteral("Capital dû"),
                          QStringLiteral("Amortissement"), QStringLiteral("Intérêts"),
                          QStringLiteral("Assurance"), QStringLiteral("Echéance")},
        {true, false, true, true, true, true, true});
    for (const Amortissement& ligne : table.lignes)
        tableau.ajoute({QString::number(ligne.numeroEcheance),
                        tsv ? DateTsv(ligne.dateEcheance) : ligne.dateEcheance.toString(FORMAT_DATE),
                        m(ligne.montantCapitalDu), m(ligne.montantAmortissement), m(ligne.montantInterets),
                        m(ligne.montantAssurance), m(ligne.montantEcheance)});
    // The totals row leaves the number label as "Total" and the date and capital-due cells empty.
    tableau.ajoute({QStringLiteral("Total"), QString(), QString(), m(table.totalAmortissement),
                    m(table.totalInterets), m(table.totalAssurance), m(table.totalEcheances)});
    tableau.ecrit(console.out, tsv);
}

// A fixed insurance amount goes through the caller's formatter. The two percentage types use the
// generic mask followed by "% annuel", and other types give only the label. An unknown type uses
// its number as the label.
QString texteAssurance(int type, double montant, const std::function<QString(double)>& format) {
    const QString libelle = LibellesTypesAssurance().value(type, QString::number(type));
    switch (type) {
    case ASSURANCE_MONTANT_FIXE:
        return QStringLiteral("%1 (%2 par échéance)").arg(libelle, format(montant));
    case ASSURANCE_POURCENTAGE_EMPRUNTE:
    case ASSURANCE_POURCENTAGE_RESTANT:
        return QStringLiteral("%1 (%2 % annuel)").arg(libelle, FormateMontant(montant, MasqueMontant()));
    default:
        return libelle;
    }
}

// A number given on the command line, French or with a point; nothing when unreadable.
std::optional<double> litNombre(const QString& texte) {
    // NaN serves as the "unreadable" marker returned by `TexteEnReel`.
    const double valeur = TexteEnReel(texte, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(valeur))
        return std::nullopt;
    return valeur;
}

} // namespace

// Without `--tsv` an empty list gives one sentence. With `--tsv` the header row is still written
// so the output keeps its columns.
int CommandeEcheances(const ArgumentsCommande& a, Console& console) {
    const bool tsv = a.a("tsv");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, a.positionnel(0)))
        return Refuse;
    TdmEcheances& echeances = dossier.dmEcheances();
    TdmDevises& devises = dossier.dmDevises();
    const QList<Echeance> liste = echeances.ListeEcheances();
    if (liste.isEmpty() && !tsv) {
        console.out << "Aucune opération planifiée.\n";
        return Fait;
    }

    Tableau tableau(
        tsv ? QStringList{QStringLiteral("CodeEcheance"), QStringLiteral("LibelleEcheance"),
                          QStringLiteral("TypeEcheance"), QStringLiteral("Compte"),
                          QStringLiteral("CompteCredit"), QStringLiteral("PeriodiciteEcheance"),
                          QStringLiteral("DateProchaineEcheance"), QStringLiteral("DateSuivante"),
                          QStringLiteral("NombreEcheancesRestantes"), QStringLiteral("DateDerniereEcheance"),
                          QStringLiteral("MontantDeviseEcheance"), QStringLiteral("CodeDevise"),
                          QStringLiteral("ASaisir")}
            : QStringList{QString(), QStringLiteral("Code"), QStringLiteral("Libellé"),
                          QStringLiteral("Type"), QStringLiteral("Compte"), QStringLiteral("Périodicité"),
                          QStringLiteral("Prochaine"), QStringLiteral("Suivante"),
                          QStringLiteral("Restantes"), QStringLiteral("Dernière"), QStringLiteral("Montant")},
        tsv ? QList<bool>{}
            : QList<bool>{false, true, false, false, false, false, false, false, true, false, true});
    int aSaisir = 0;
    for (const Echeance& e : liste) {
        // Due schedules are counted and marked with "*" in the first text column, or with "1" in
        // the `ASaisir` TSV column.
        const bool due = echeances.EstDue(e.dateProchaineEcheance);
        aSaisir += due ? 1 : 0;
        const ProchaineEcheance suivante = ProchaineEcheanceDe(e);
        // With no further occurrence the date is left invalid. It shows as "(fin)" in text and
        // goes through `DateTsv` in TSV.
        const QDate dateSuivante = suivante.existe ? suivante.date : QDate();
        // The remaining count is blank when the schedule has none.
        const QString restantes = e.echeancesRestantes ? QString::number(*e.echeancesRestantes) : QString();
        if (tsv) {
            tableau.ajoute({QString::number(e.codeEcheance), e.libelleEcheance,
                            QString::number(e.typeEcheance), e.libelleCompte, e.libelleCompteCredit,
                            QString::number(e.periodicite), DateTsv(e.dateProchaineEcheance),
                            DateTsv(dateSuivante), restantes, DateTsv(e.dateDerniereEcheance),
                            MontantTsv(e.montantDeviseEcheance), e.codeDevise,
                            due ? QStringLiteral("1") : QStringLiteral("0")});
            continue;
        }
        // Transfers show both accounts as "debit -> credit"; other types show only the account.
        const QString compte = e.typeEcheance == ECHEANCE_VIREMENT
                                   ? QStringLiteral("%1 -> %2").arg(e.libelleCompte, e.libelleCompteCredit)
                                   : e.libelleCompte;
        tableau.ajoute({due ? QStringLiteral("*") : QString(), QString::number(e.codeEcheance),
                        e.libelleEcheance, libelleType(e.typeEcheance), compte,
                        LibellePeriodicite(e.periodicite), e.dateProchaineEcheance.toString(FORMAT_DATE),
                        suivante.existe ? dateSuivante.toString(FORMAT_DATE) : QStringLiteral("(fin)"),
                        restantes, e.dateDerniereEcheance.toString(FORMAT_DATE),
                        devises.MontantDeviseEnTexte(e.montantDeviseEcheance, e.codeDevise, true)});
    }
    tableau.ecrit(console.out, tsv);
    // The summary line is written in text mode only. It gives the total, the count due and the
    // limit date from `DateLimiteEcheances`.
    if (!tsv)
        console.out << "\n"
                    << liste.size() << " opération(s) planifiée(s), dont " << aSaisir
                    << " à saisir (marquées *) avant le "
                    << echeances.DateLimiteEcheances().toString(FORMAT_DATE) << ".\n";
    return Fait;
}

int CommandeEmprunt(const ArgumentsCommande& a, Console& console) {
    const bool tsv = a.a("tsv");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, a.positionnel(0)))
        return Refuse;
    TdmEmprunts& emprunts = dossier.dmEmprunts();
    // Positional 1 is the loan label, trimmed. Its code is passed to `RechercheEmprunt`, and a
    // loan that is not found is refused.
    const int code = emprunts.CodeEmpruntParLibelle(a.positionnel(1).trimmed());
    const std::optional<Emprunt> emprunt = emprunts.RechercheEmprunt(code);
    if (!emprunt) {
        console.err << "Aucun emprunt ne porte le libellé '" << a.positionnel(1).trimmed() << "'.\n";
        return Refuse;
    }
    TdmDevises& devises = dossier.dmDevises();
    // Every amount of this loan is written in the loan's own currency.
    const auto montant = [&](double valeur) {
        return devises.MontantDeviseEnTexte(valeur, emprunt->codeDevise, false);
    };
    const TableauAmortissement table = emprunts.DonneAmortissements(code);
    if (!tsv) {
        console.out << "Emprunt : " << emprunt->libelleEmprunt << "\n";
        if (!emprunt->motifEmprunt.isEmpty())
            console.out << "Motif : " << emprunt->motifEmprunt << "\n";
        if (!emprunt->organismePreteur.isEmpty())
            console.out << "Organisme prêteur : " << emprunt->organismePreteur << "\n";
        console.out << "Montant emprunté : "
                    << devises.MontantDeviseEnTexte(emprunt->montantEmprunte, emprunt->codeDevise, true)
                    << "\n"
                    << "Taux nominal annuel : "
                    << FormateMontant(emprunt->tauxNominalAnnuel, QStringLiteral("0.00")) << " %\n"
                    << "Nombre d'échéances : " << emprunt->nombreEcheances << "\n"
                    << "Montant de l'échéance : " << montant(emprunt->montantEcheance)
                    << " (hors assurance)\n"
                    << "Assurance : "
                    << texteAssurance(emprunt->typeAssurance, emprunt->montantAssurance, montant) << "\n"
                    << "Première échéance : " << emprunt->datePremiereEcheance.toString(FORMAT_DATE)
                    << "\n\n";
        // An empty table stops here in text mode only. In TSV the header and the totals row are
        // still written.
        if (table.lignes.isEmpty()) {
            console.out << "Le tableau d'amortissement de cet emprunt est vide.\n";
            return Fait;
        }
    }
    ecritAmortissements(console, table, tsv, montant);
    return Fait;
}

// Nothing is read from a dossier; the loan exists only for this output.
int CommandeSimulerEmprunt(const ArgumentsCommande& a, Console& console) {
    const bool tsv = a.a("tsv");
    const char* illisible = nullptr;
    // An absent option counts as 0. An unreadable one also yields 0 but records its name, so after
    // all reads the last unreadable option in call order is the one reported.
    const auto nombre = [&](const char* option) -> double {
        if (!a.a(option))
            return 0.0;
        const std::optional<double> valeur = litNombre(a.valeur(option));
        if (!valeur)
            illisible = option;
        return valeur.value_or(0.0);
    };
    ComposantesEmprunt composantes;
    composantes.montantEmprunte = nombre("montant");
    // Only the rate is NaN when absent rather than 0, so an absent rate stays distinct from a rate
    // of zero.
    composantes.tauxNominalAnnuel = a.a("taux") ? nombre("taux") : qQNaN();
    const double echeances = nombre("echeances");
    composantes.montantEcheance = nombre("echeance");
    const double typeAssurance = nombre("assurance-type");
    const double montantAssurance = nombre("assurance");
    if (illisible)
        return a.usage(console, QStringLiteral("Nombre illisible pour --%1 : '%2'")
                                    .arg(QLatin1String(illisible), a.valeur(illisible)));
    // The count must be whole, so 12.5 is refused. The clamp below then keeps the value within int
    // range: 1e12 becomes `NOMBRE_ECHEANCES_MAXIMUM` + 1 and -5 becomes -1.
    if (echeances != std::floor(echeances))
        return a.usage(console, QStringLiteral("Le nombre d'échéances doit être un nombre entier."));
    // Beyond the maximum the loan's checks refuse it with their own message.
    composantes.nombreEcheances = int(qBound(-1.0, echeances, NOMBRE_ECHEANCES_MAXIMUM + 1.0));
    // The insurance type must be whole and lie between `ASSURANCE_SANS` and
    // `ASSURANCE_POURCENTAGE_RESTANT`.
    if (typeAssurance != std::floor(typeAssurance) || typeAssurance < ASSURANCE_SANS ||
        typeAssurance > ASSURANCE_POURCENTAGE_RESTANT)
        return a.usage(console, QStringLiteral("Le type d'assurance va de 0 à 3."));
    // The first due date defaults to the date of the day.
    QDate premiere = HorlogeSysteme().aujourdhui();
    if (a.a("premiere")) {
        premiere = QDate::fromString(a.valeur("premiere").trimmed(), FORMAT_DATE);
        if (!premiere.isValid())
            return a.usage(console,
                           QStringLiteral("Date illisible pour --premiere : '%1'").arg(a.valeur("premiere")));
    }

    const QString titre = QStringLiteral("Calculer la valeur manquante");
    const CalculEmprunt calcul = CalculeValeurManquante(composantes, titre);
    if (!calcul.verdict.accepte()) {
        return AfficheRefus(console, *calcul.verdict.refus);
    }
    // When no field was calculated, the command is refused with a message about the rate.
    if (calcul.calcule == ChampEmprunt::Aucun) {
        console.err << "Le taux de cet emprunt ne peut pas être calculé.\n";
        return Refuse;
    }

    // The loan is assembled from the components plus the insurance and first date, then checked as
    // a whole.
    Emprunt emprunt;
    emprunt.montantEmprunte = composantes.montantEmprunte;
    emprunt.tauxNominalAnnuel = composantes.tauxNominalAnnuel;
    emprunt.nombreEcheances = composantes.nombreEcheances;
    emprunt.montantEcheance = composantes.montantEcheance;
    emprunt.typeAssurance = int(typeAssurance);
    emprunt.montantAssurance = montantAssurance;
    emprunt.datePremiereEcheance = premiere;
    const Verdict<ChampEmprunt> controle = ControleComposantesEmprunt(emprunt, titre);
    if (!controle.accepte()) {
        return AfficheRefus(console, *controle.refus);
    }

    // Simulated amounts use the generic mask with no currency.
    const auto montant = [](double valeur) { return FormateMontant(valeur, MasqueMontant()); };
    if (!tsv) {
        // Marks the one field named by `calcul.calcule` with " (calculé)".
        const auto calcule = [&](ChampEmprunt champ) {
            return calcul.calcule == champ ? QStringLiteral(" (calculé)") : QString();
        };
        console.out << "Montant emprunté : " << montant(emprunt.montantEmprunte)
                    << calcule(ChampEmprunt::MontantEmprunte) << "\n"
                    << "Taux nominal annuel : " << montant(emprunt.tauxNominalAnnuel) << " %"
                    << calcule(ChampEmprunt::TauxNominalAnnuel) << "\n"
                    << "Nombre d'échéances : " << emprunt.nombreEcheances
                    << calcule(ChampEmprunt::NombreEcheances) << "\n"
                    << "Montant de l'échéance : " << montant(emprunt.montantEcheance) << " (hors assurance)"
                    << calcule(ChampEmprunt::MontantEcheance) << "\n"
                    << "Assurance : "
                    << texteAssurance(emprunt.typeAssurance, emprunt.montantAssurance, montant) << "\n"
                    << "Première échéance : " << premiere.toString(FORMAT_DATE) << "\n\n";
    }
    // The table is computed from the assembled loan rather than read from a dossier.
    ecritAmortissements(console, CalculeTableauAmortissement(emprunt), tsv, montant);
    return Fait;
}
