#include "CommandesPlanification.h"

#include "app/Global.h"
#include "app/Horloge.h"
#include "lists/LibDevises.h"
#include "loans/LibEmprunts.h"
#include "schedule/LibEcheances.h"
#include "store/Dossier.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

const QString kFormatDate = QStringLiteral("dd/MM/yyyy");

int usage(Console& console, const char* syntaxe, const QString& raison = {}) {
    if (!raison.isEmpty())
        console.err << raison << "\n";
    console.err << "Usage : trevalis-cli " << syntaxe << "\n";
    return Usage;
}

void afficheRefus(Console& console, const ContenuMessage& message) {
    console.err << message.instruction << "\n";
    if (message.texte != message.instruction)
        console.err << message.texte << "\n";
}

// The arguments of a command: positional ones in order, "--name value" (or "--name=value")
// options, and the --tsv switch. Any other "--" word is an error.
struct Arguments {
    QStringList positions;
    QHash<QString, QString> options;
    bool tsv = false;
    QString erreur;
};

Arguments litArguments(const QStringList& arguments, const QStringList& avecValeur) {
    Arguments lus;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& mot = arguments[i];
        if (!mot.startsWith(QLatin1String("--"))) {
            lus.positions.append(mot);
            continue;
        }
        if (mot == QLatin1String("--tsv")) {
            lus.tsv = true;
            continue;
        }
        const qsizetype egal = mot.indexOf(QLatin1Char('='));
        const QString nom = egal < 0 ? mot : mot.left(egal);
        if (!avecValeur.contains(nom)) {
            lus.erreur = QStringLiteral("Option inconnue : %1").arg(nom);
            return lus;
        }
        if (egal >= 0) {
            lus.options.insert(nom, mot.mid(egal + 1));
        } else if (i + 1 < arguments.size()) {
            lus.options.insert(nom, arguments[++i]);
        } else {
            lus.erreur = QStringLiteral("Valeur manquante pour %1").arg(nom);
            return lus;
        }
    }
    return lus;
}

// Writes rows either as aligned columns for a reader or as tab-separated values for a script.
class Tableau final {
public:
    Tableau(QStringList entetes, QList<bool> aDroite)
        : m_entetes(std::move(entetes)), m_aDroite(std::move(aDroite)) {}

    void ajoute(QStringList ligne) { m_lignes.append(std::move(ligne)); }

    void ecrit(QTextStream& out, bool tsv) const {
        if (tsv) {
            ecritTsv(out, m_entetes);
            for (const QStringList& ligne : m_lignes)
                ecritTsv(out, ligne);
            return;
        }
        QList<qsizetype> largeurs;
        for (const QString& entete : m_entetes)
            largeurs.append(entete.size());
        for (const QStringList& ligne : m_lignes)
            for (qsizetype c = 0; c < ligne.size() && c < largeurs.size(); ++c)
                largeurs[c] = qMax(largeurs[c], ligne[c].size());
        ecritAlignee(out, m_entetes, largeurs);
        for (const QStringList& ligne : m_lignes)
            ecritAlignee(out, ligne, largeurs);
    }

private:
    static void ecritTsv(QTextStream& out, const QStringList& ligne) {
        QStringList champs;
        for (QString champ : ligne) {
            // A tab or line break typed in a label must not shift the columns.
            champ.replace(QLatin1Char('\t'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
            champs.append(champ);
        }
        out << champs.join(QLatin1Char('\t')) << "\n";
    }

    void ecritAlignee(QTextStream& out, const QStringList& ligne, const QList<qsizetype>& largeurs) const {
        QString texte;
        for (qsizetype c = 0; c < ligne.size() && c < largeurs.size(); ++c) {
            if (c > 0)
                texte += QStringLiteral("  ");
            const bool droite = c < m_aDroite.size() && m_aDroite[c];
            texte += droite ? ligne[c].rightJustified(largeurs[c]) : ligne[c].leftJustified(largeurs[c]);
        }
        while (texte.endsWith(QLatin1Char(' ')))
            texte.chop(1);
        out << texte << "\n";
    }

    QStringList m_entetes;
    QList<bool> m_aDroite;
    QList<QStringList> m_lignes;
};

QString montantTsv(double montant) {
    return QString::number(montant, 'f', 2);
}

QString dateTsv(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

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
    const auto m = [&](double valeur) { return tsv ? montantTsv(valeur) : montant(valeur); };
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
                        tsv ? dateTsv(ligne.dateEcheance) : ligne.dateEcheance.toString(kFormatDate),
                        m(ligne.montantCapitalDu), m(ligne.montantAmortissement), m(ligne.montantInterets),
                        m(ligne.montantAssurance), m(ligne.montantEcheance)});
    tableau.ajoute({QStringLiteral("Total"), QString(), QString(), m(table.totalAmortissement),
                    m(table.totalInterets), m(table.totalAssurance), m(table.totalEcheances)});
    tableau.ecrit(console.out, tsv);
}

QString texteAssurance(int type, double montant, const std::function<QString(double)>& format) {
    const QString libelle = LibellesTypesAssurance().value(type, QString::number(type));
    switch (type) {
    case ASSURANCE_MONTANT_FIXE:
        return QStringLiteral("%1 (%2 par échéance)").arg(libelle, format(montant));
    case ASSURANCE_POURCENTAGE_EMPRUNTE:
    case ASSURANCE_POURCENTAGE_RESTANT:
        return QStringLiteral("%1 (%2 % annuel)")
            .arg(libelle, FormateMontant(montant, QStringLiteral("#,##0.00")));
    default:
        return libelle;
    }
}

// A number given on the command line, French or with a point; nothing when unreadable.
std::optional<double> litNombre(const QString& texte) {
    const double valeur = TexteEnReel(texte, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(valeur))
        return std::nullopt;
    return valeur;
}

} // namespace

int CommandeEcheances(const QStringList& arguments, Console& console) {
    const char* syntaxe = "echeances FICHIER [--tsv]";
    const Arguments a = litArguments(arguments, {});
    if (!a.erreur.isEmpty() || a.positions.size() != 1)
        return usage(console, syntaxe, a.erreur);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, a.positions[0]))
        return Refuse;
    TdmEcheances& echeances = dossier.dmEcheances();
    TdmDevises& devises = dossier.dmDevises();
    const QList<Echeance> liste = echeances.ListeEcheances();
    if (liste.isEmpty() && !a.tsv) {
        console.out << "Aucune opération planifiée.\n";
        return Fait;
    }

    Tableau tableau(
        a.tsv
            ? QStringList{QStringLiteral("CodeEcheance"), QStringLiteral("LibelleEcheance"),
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
        a.tsv ? QList<bool>{}
              : QList<bool>{false, true, false, false, false, false, false, false, true, false, true});
    int aSaisir = 0;
    for (const Echeance& e : liste) {
        const bool due = echeances.EstDue(e.dateProchaineEcheance);
        aSaisir += due ? 1 : 0;
        const ProchaineEcheance suivante = ProchaineEcheanceDe(e);
        const QDate dateSuivante = suivante.existe ? suivante.date : QDate();
        const QString restantes = e.echeancesRestantes ? QString::number(*e.echeancesRestantes) : QString();
        if (a.tsv) {
            tableau.ajoute({QString::number(e.codeEcheance), e.libelleEcheance,
                            QString::number(e.typeEcheance), e.libelleCompte, e.libelleCompteCredit,
                            QString::number(e.periodicite), dateTsv(e.dateProchaineEcheance),
                            dateTsv(dateSuivante), restantes, dateTsv(e.dateDerniereEcheance),
                            montantTsv(e.montantDeviseEcheance), e.codeDevise,
                            due ? QStringLiteral("1") : QStringLiteral("0")});
            continue;
        }
        const QString compte = e.typeEcheance == ECHEANCE_VIREMENT
                                   ? QStringLiteral("%1 -> %2").arg(e.libelleCompte, e.libelleCompteCredit)
                                   : e.libelleCompte;
        tableau.ajoute({due ? QStringLiteral("*") : QString(), QString::number(e.codeEcheance),
                        e.libelleEcheance, libelleType(e.typeEcheance), compte,
                        LibellePeriodicite(e.periodicite), e.dateProchaineEcheance.toString(kFormatDate),
                        suivante.existe ? dateSuivante.toString(kFormatDate) : QStringLiteral("(fin)"),
                        restantes, e.dateDerniereEcheance.toString(kFormatDate),
                        devises.MontantDeviseEnTexte(e.montantDeviseEcheance, e.codeDevise, true)});
    }
    tableau.ecrit(console.out, a.tsv);
    if (!a.tsv)
        console.out << "\n"
                    << liste.size() << " opération(s) planifiée(s), dont " << aSaisir
                    << " à saisir (marquées *) avant le "
                    << echeances.DateLimiteEcheances().toString(kFormatDate) << ".\n";
    return Fait;
}

int CommandeEmprunt(const QStringList& arguments, Console& console) {
    const char* syntaxe = "emprunt FICHIER LIBELLE [--tsv]";
    const Arguments a = litArguments(arguments, {});
    if (!a.erreur.isEmpty() || a.positions.size() != 2)
        return usage(console, syntaxe, a.erreur);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, a.positions[0]))
        return Refuse;
    TdmEmprunts& emprunts = dossier.dmEmprunts();
    const int code = emprunts.CodeEmpruntParLibelle(a.positions[1].trimmed());
    const std::optional<Emprunt> emprunt = emprunts.RechercheEmprunt(code);
    if (!emprunt) {
        console.err << "Aucun emprunt ne porte le libellé '" << a.positions[1].trimmed() << "'.\n";
        return Refuse;
    }
    TdmDevises& devises = dossier.dmDevises();
    const auto montant = [&](double valeur) {
        return devises.MontantDeviseEnTexte(valeur, emprunt->codeDevise, false);
    };
    const TableauAmortissement table = emprunts.DonneAmortissements(code);
    if (!a.tsv) {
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
                    << "Première échéance : " << emprunt->datePremiereEcheance.toString(kFormatDate)
                    << "\n\n";
        if (table.lignes.isEmpty()) {
            console.out << "Le tableau d'amortissement de cet emprunt est vide.\n";
            return Fait;
        }
    }
    ecritAmortissements(console, table, a.tsv, montant);
    return Fait;
}

int CommandeSimulerEmprunt(const QStringList& arguments, Console& console) {
    const char* syntaxe =
        "simuler-emprunt [--montant M] [--taux T] [--echeances N] [--echeance A] [--assurance-type 0-3] "
        "[--assurance X] [--premiere JJ/MM/AAAA] [--tsv]\n"
        "  (omettez exactement une des quatre premières valeurs : elle sera calculée)";
    const QString montantOpt = QStringLiteral("--montant");
    const QString tauxOpt = QStringLiteral("--taux");
    const QString nombreOpt = QStringLiteral("--echeances");
    const QString echeanceOpt = QStringLiteral("--echeance");
    const QString typeOpt = QStringLiteral("--assurance-type");
    const QString assuranceOpt = QStringLiteral("--assurance");
    const QString premiereOpt = QStringLiteral("--premiere");
    const Arguments a = litArguments(
        arguments, {montantOpt, tauxOpt, nombreOpt, echeanceOpt, typeOpt, assuranceOpt, premiereOpt});
    if (!a.erreur.isEmpty() || !a.positions.isEmpty())
        return usage(console, syntaxe, a.erreur);

    std::optional<QString> illisible;
    const auto nombre = [&](const QString& option) -> double {
        if (!a.options.contains(option))
            return 0.0;
        const std::optional<double> valeur = litNombre(a.options.value(option));
        if (!valeur)
            illisible = option;
        return valeur.value_or(0.0);
    };
    ComposantesEmprunt composantes;
    composantes.montantEmprunte = nombre(montantOpt);
    composantes.tauxNominalAnnuel = nombre(tauxOpt);
    const double echeances = nombre(nombreOpt);
    composantes.montantEcheance = nombre(echeanceOpt);
    const double typeAssurance = nombre(typeOpt);
    const double montantAssurance = nombre(assuranceOpt);
    if (illisible)
        return usage(
            console, syntaxe,
            QStringLiteral("Nombre illisible pour %1 : '%2'").arg(*illisible, a.options.value(*illisible)));
    if (echeances != std::floor(echeances))
        return usage(console, syntaxe, QStringLiteral("Le nombre d'échéances doit être un nombre entier."));
    // Beyond the maximum the loan's checks refuse it with their own message.
    composantes.nombreEcheances = int(qBound(-1.0, echeances, NOMBRE_ECHEANCES_MAXIMUM + 1.0));
    if (typeAssurance != std::floor(typeAssurance) || typeAssurance < ASSURANCE_SANS ||
        typeAssurance > ASSURANCE_POURCENTAGE_RESTANT)
        return usage(console, syntaxe, QStringLiteral("Le type d'assurance va de 0 à 3."));
    QDate premiere = HorlogeSysteme().aujourdhui();
    if (a.options.contains(premiereOpt)) {
        premiere = QDate::fromString(a.options.value(premiereOpt).trimmed(), kFormatDate);
        if (!premiere.isValid())
            return usage(
                console, syntaxe,
                QStringLiteral("Date illisible pour --premiere : '%1'").arg(a.options.value(premiereOpt)));
    }

    const QString titre = QStringLiteral("Calculer la valeur manquante");
    const CalculEmprunt calcul = CalculeValeurManquante(composantes, titre);
    if (!calcul.verdict.accepte()) {
        afficheRefus(console, *calcul.verdict.refus);
        return Refuse;
    }
    if (calcul.calcule == ChampEmprunt::Aucun) {
        console.err << "Le taux de cet emprunt ne peut pas être calculé.\n";
        return Refuse;
    }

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
        afficheRefus(console, *controle.refus);
        return Refuse;
    }

    const auto montant = [](double valeur) { return FormateMontant(valeur, QStringLiteral("#,##0.00")); };
    if (!a.tsv) {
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
                    << "Première échéance : " << premiere.toString(kFormatDate) << "\n\n";
    }
    ecritAmortissements(console, CalculeTableauAmortissement(emprunt), a.tsv, montant);
    return Fait;
}
