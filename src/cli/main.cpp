#include "CommandesAnalyses.h"
#include "CommandesDossier.h"
#include "CommandesEchange.h"
#include "CommandesOperations.h"
#include "CommandesPlanification.h"
#include "Console.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <map>

namespace {

struct Entree {
    Commande commande;
    const char* aide;
};

const std::map<QString, Entree>& commandes() {
    static const std::map<QString, Entree> table = {
        {QStringLiteral("nouveau"), {CommandeNouveau, "nouveau FICHIER             crée un dossier"}},
        {QStringLiteral("demo"),
         {CommandeDemo, "demo FICHIER [--operations N] [--graine S]  crée un dossier de démonstration"}},
        {QStringLiteral("recalculer"),
         {CommandeRecalculer, "recalculer FICHIER          recalcule les soldes des comptes"}},
        {QStringLiteral("actualiser"),
         {CommandeActualiser,
          "actualiser FICHIER          actualise les montants convertis et recalcule les soldes"}},
        {QStringLiteral("importer"),
         {CommandeImporter,
          "importer FICHIER --compte LIBELLE RELEVE  importe un relevé OFX ou QIF [options]"}},
        {QStringLiteral("lire"),
         {CommandeLire, "lire RELEVE                 résume un relevé OFX ou QIF, sans dossier"}},
        {QStringLiteral("exporter"),
         {CommandeExporter,
          "exporter FICHIER --compte LIBELLE --format qif|csv SORTIE  exporte un compte [options]"}},
        {QStringLiteral("info"),
         {CommandeInfo, "info FICHIER                version, devises et nombre de lignes"}},
        {QStringLiteral("verifier"), {CommandeVerifier, "verifier FICHIER            contrôle l'intégrité"}},
        {QStringLiteral("sauvegarder"),
         {CommandeSauvegarder, "sauvegarder FICHIER [COPIE] copie de sauvegarde datée"}},
        {QStringLiteral("compacter"), {CommandeCompacter, "compacter FICHIER           compacte le fichier"}},
        {QStringLiteral("reparer"), {CommandeReparer, "reparer FICHIER             reconstruit le fichier"}},
        {QStringLiteral("motdepasse"),
         {CommandeMotDePasse, "motdepasse FICHIER          ajoute, change ou supprime le mot de passe"}},
        {QStringLiteral("echeances"),
         {CommandeEcheances,
          "echeances FICHIER           opérations planifiées et échéances à saisir [--tsv]"}},
        {QStringLiteral("emprunt"),
         {CommandeEmprunt, "emprunt FICHIER LIBELLE     tableau d'amortissement d'un emprunt [--tsv]"}},
        {QStringLiteral("simuler-emprunt"),
         {CommandeSimulerEmprunt, "simuler-emprunt --montant --taux --echeances --echeance  calcule la "
                                  "valeur omise et le tableau [--tsv]"}},
        {QStringLiteral("budget"),
         {CommandeBudget, "budget FICHIER LIBELLE      budgété et réalisé d'un budget [--du --au --tsv]"}},
        {QStringLiteral("analyse"),
         {CommandeAnalyse, "analyse FICHIER --par mois|an|periode  totaux par catégorie [--du --au --tsv]"}},
    };
    return table;
}

int aide(Console& console) {
    console.err << "Usage : trevalis-cli COMMANDE ARGUMENTS\n\nCommandes :\n";
    for (const auto& [nom, entree] : commandes())
        console.err << "  " << entree.aide << "\n";
    console.err
        << "\nLe mot de passe d'un fichier protégé est demandé au terminal, ou lu sur la première ligne\n"
           "de l'entrée standard quand elle n'est pas un terminal (motdepasse : ancien puis nouveau).\n";
    return Usage;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orbelle"));
    QCoreApplication::setApplicationName(QStringLiteral("Trevalis"));
    Console console;
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return aide(console);
    const auto it = commandes().find(arguments.takeFirst());
    if (it == commandes().end())
        return aide(console);
    try {
        return it->second.commande(arguments, console);
    } catch (const DbError& e) {
        console.err << "Erreur de la base de données : " << e.message() << "\n";
        return Refuse;
    }
}
