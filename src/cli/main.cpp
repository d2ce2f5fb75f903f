/*
 * Reads the first word after the program path as a command name, or as --version or --help, finds
 * that command's declaration in a static table and runs it through LanceCommande. The table is the
 * single source of each command's name, positional arguments, options, help summary and usage
 * remark, and its order is the order of the help. With no words, or an unknown command, the help
 * goes to standard error and the status is Usage. A DbError that escapes a command is reported and
 * gives Refuse.
 */
#include "CommandesAnalyses.h"
#include "CommandesComptes.h"
#include "CommandesDossier.h"
#include "CommandesEchange.h"
#include "CommandesOperations.h"
#include "CommandesPlanification.h"
#include "Console.h"
#include "LigneCommande.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Returns a copy of a with b appended, so that kOptionsLecture can be joined to a command's own
// options inside the table.
std::vector<OptionCommande> operator+(std::vector<OptionCommande> a, const std::vector<OptionCommande>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The switch for tab-separated output, shared by the listing commands.
const OptionCommande kTsv{"tsv"};

// How a statement file is read, shared by reading and importing.
const std::vector<OptionCommande> kOptionsLecture = {
    {"sans-categories"},
    {"format-date", "F"},
    {"separateur-decimal", "C"},
    {"separateur-milliers", "C"},
    {"devise", "CODE"},
    {"non-strict"},
    {"inverser"},
};

const std::vector<DeclarationCommande>& commandes() {
    // The function-local static is built once on the first call and keeps one address, which
    // matters because each command's arguments hold a reference to its declaration.
    static const std::vector<DeclarationCommande> table = {
        {"nouveau", CommandeNouveau, {"FICHIER"}, 0, {}, "crée un dossier"},
        {"demo",
         CommandeDemo,
         {"FICHIER"},
         0,
         {{"operations", "N"}, {"graine", "S"}},
         "crée un dossier de démonstration"},
        {"recalculer", CommandeRecalculer, {"FICHIER"}, 0, {}, "recalcule les soldes des comptes"},
        {"actualiser",
         CommandeActualiser,
         {"FICHIER"},
         0,
         {},
         "actualise les montants convertis et recalcule les soldes"},
        {"comptes",
         CommandeComptes,
         {"FICHIER"},
         0,
         {kTsv},
         "liste les comptes avec leur devise, leurs trois soldes et leur nombre d'opérations"},
        {"importer",
         CommandeImporter,
         {"FICHIER", "RELEVE"},
         0,
         std::vector<OptionCommande>{{"compte", "LIBELLE", true},
                                     {"releve", "N"},
                                     {"creer"},
                                     {"pointer"},
                                     {"tolerance", "N"},
                                     {"importer-tiers"}} +
             kOptionsLecture,
         "importe un relevé OFX ou QIF dans un compte",
         "(--pointer ne s'emploie qu'avec --creer, --tolerance qu'en rapprochement, sans --creer)"},
        {"lire",
         CommandeLire,
         {"RELEVE"},
         0,
         std::vector<OptionCommande>{{"releve", "N"}} + kOptionsLecture,
         "résume un relevé OFX ou QIF, sans dossier"},
        {"exporter",
         CommandeExporter,
         {"FICHIER", "SORTIE"},
         0,
         {{"compte", "LIBELLE", true},
          {"format", "qif|csv", true},
          {"du", "JJ/MM/AAAA"},
          {"au", "JJ/MM/AAAA"},
          {"separateur", "S"},
          {"format-date", "F"},
          {"separateur-decimal", "C"},
          {"sans-categories"}},
         "exporte les opérations d'un compte"},
        {"info", CommandeInfo, {"FICHIER"}, 0, {}, "version, devises et nombre de lignes"},
        {"verifier", CommandeVerifier, {"FICHIER"}, 0, {}, "contrôle l'intégrité"},
        {"sauvegarder", CommandeSauvegarder, {"FICHIER", "COPIE"}, 1, {}, "copie de sauvegarde datée"},
        {"compacter", CommandeCompacter, {"FICHIER"}, 0, {}, "compacte le fichier"},
        {"reparer", CommandeReparer, {"FICHIER"}, 0, {}, "reconstruit le fichier"},
        {"motdepasse", CommandeMotDePasse, {"FICHIER"}, 0, {}, "ajoute, change ou supprime le mot de passe"},
        {"echeances",
         CommandeEcheances,
         {"FICHIER"},
         0,
         {kTsv},
         "opérations planifiées et échéances à saisir"},
        {"emprunt",
         CommandeEmprunt,
         {"FICHIER", "LIBELLE"},
         0,
         {kTsv},
         "tableau d'amortissement d'un emprunt"},
        {"simuler-emprunt",
         CommandeSimulerEmprunt,
         {},
         0,
         {{"montant", "M"},
          {"taux", "T"},
          {"echeances", "N"},
          {"echeance", "A"},
          {"assurance-type", "0-3"},
          {"assurance", "X"},
          {"premiere", "JJ/MM/AAAA"},
          kTsv},
         "calcule la valeur omise d'un emprunt et son tableau, sans dossier",
         "(omettez exactement une des quatre premières valeurs : elle sera calculée)"},
        {"budget",
         CommandeBudget,
         {"FICHIER", "LIBELLE"},
         0,
         {{"du", "JJ/MM/AAAA"}, {"au", "JJ/MM/AAAA"}, kTsv},
         "budgété et réalisé d'un budget"},
        {"analyse",
         CommandeAnalyse,
         {"FICHIER"},
         0,
         {{"par", "mois|an|periode", true}, {"du", "JJ/MM/AAAA"}, {"au", "JJ/MM/AAAA"}, kTsv},
         "totaux par catégorie et par période"},
    };
    return table;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Qt derives the locations of settings and standard paths from these two names, so they are
    // set before any command runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Orbelle"));
    QCoreApplication::setApplicationName(QStringLiteral("Trevalis"));
    Console console;
    // The first element is the program path, which mid(1) drops.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return AfficheAide(console, commandes());
    const QString nom = arguments.takeFirst();
    // --version and --help are recognised only as the first word; after a command name they reach
    // that command's parser, which refuses them as unknown options.
    if (nom == QLatin1String("--version")) {
        console.out << "trevalis-cli " << TREVALIS_VERSION << "\n";
        return Fait;
    }
    if (nom == QLatin1String("--help") || nom == QLatin1String("-h")) {
        // Help that was asked for goes to standard output with Fait, unlike the help shown after a
        // mistake.
        EcritAide(console.out, commandes());
        return Fait;
    }
    const auto it =
        std::find_if(commandes().begin(), commandes().end(),
                     [&nom](const DeclarationCommande& d) { return nom == QLatin1String(d.nom); });
    if (it == commandes().end())
        return AfficheAide(console, commandes(), QStringLiteral("Commande inconnue : %1").arg(nom));
    // Only DbError is caught here, and it turns a failed read or write of the file into Refuse
    // with its message.
    try {
        return LanceCommande(*it, arguments, console);
    } catch (const DbError& e) {
        console.err << "La commande n'a pas pu aboutir : le fichier n'a pas pu être lu ou écrit.\n"
                    << "Détails : " << e.message() << "\n";
        return Refuse;
    }
}
