#include "CommandesDossier.h"

#include "app/Horloge.h"
#include "store/Dossier.h"
#include "store/Sauvegarde.h"
#include "store/Schema.h"

#include <QFileInfo>

namespace {

int usage(Console& console, const char* syntaxe) {
    console.err << "Usage : trevalis-cli " << syntaxe << "\n";
    return Usage;
}

} // namespace

int CommandeNouveau(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "nouveau FICHIER");
    if (QFileInfo::exists(arguments[0])) {
        console.err << "Le fichier '" << arguments[0] << "' existe déjà.\n";
        return Refuse;
    }
    HorlogeSysteme horloge;
    QString erreur;
    if (!TdmDossier::CreeFichier(arguments[0], horloge, &erreur)) {
        console.err << erreur << "\n";
        return Refuse;
    }
    console.out << "Fichier '" << arguments[0] << "' créé.\n";
    return Fait;
}

int CommandeInfo(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "info FICHIER");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    console.out << "Version du schéma : " << dossier.DonneVersion() << "\n";
    console.out << "Devise du dossier : " << dossier.DonneDeviseDossier() << "\n";
    console.out << "Devise de contrevaleur : " << dossier.DonneDeviseContrevaleur() << "\n";
    console.out << "Protégé par un mot de passe : " << (dossier.estProtege() ? "oui" : "non") << "\n";
    for (const QString& table : TablesDossier())
        console.out << table << " : "
                    << dossier.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) << "\n";
    return Fait;
}

int CommandeVerifier(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "verifier FICHIER");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    const QStringList problemes = dossier.VerifieIntegrite();
    if (problemes.isEmpty()) {
        console.out << "Le fichier est sain.\n";
        return Fait;
    }
    console.err << "Le fichier présente " << problemes.size() << " problème(s) :\n";
    for (const QString& probleme : problemes)
        console.err << "  " << probleme << "\n";
    return Refuse;
}

int CommandeSauvegarder(const QStringList& arguments, Console& console) {
    if (arguments.isEmpty() || arguments.size() > 2)
        return usage(console, "sauvegarder FICHIER [COPIE]");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    const QDateTime instant = horloge.maintenant();
    const QString copie =
        arguments.size() == 2 ? arguments[1] : NomCopieSauvegarde(dossier.chemin(), instant);
    if (QFileInfo(copie).absoluteFilePath() == QFileInfo(dossier.chemin()).absoluteFilePath()) {
        console.err << "La copie de sauvegarde doit porter un autre nom que le fichier.\n";
        return Refuse;
    }
    dossier.MarqueSauvegarde(instant);
    QString erreur;
    if (!dossier.CopieVers(copie, &erreur)) {
        console.err << erreur << "\n";
        return Refuse;
    }
    console.out << "Copie de sauvegarde enregistrée dans '" << copie << "'.\n";
    return Fait;
}

int CommandeCompacter(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "compacter FICHIER");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    const qint64 avant = QFileInfo(arguments[0]).size();
    dossier.CompacteFichier();
    dossier.FermeFichier();
    console.out << "Fichier compacté : " << avant << " -> " << QFileInfo(arguments[0]).size() << " octets.\n";
    return Fait;
}

int CommandeReparer(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "reparer FICHIER");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    QString erreur;
    if (!dossier.RepareFichier(&erreur)) {
        console.err << "La réparation a échoué ; le fichier est resté tel quel. " << erreur << "\n";
        return Refuse;
    }
    console.out << "Fichier réparé.\n";
    return Fait;
}

int CommandeMotDePasse(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "motdepasse FICHIER");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    const QString nouveau =
        console.litMotPasse(QStringLiteral("Nouveau mot de passe (vide pour le supprimer) : "));
    if (isatty(0) && console.litMotPasse(QStringLiteral("Vérification : ")) != nouveau) {
        console.err << "Le nouveau mot de passe et sa vérification ne correspondent pas.\n";
        return Refuse;
    }
    QString erreur;
    if (!dossier.FixeMotPasse(nouveau, &erreur)) {
        console.err << erreur << "\n";
        return Refuse;
    }
    console.out << (dossier.estProtege() ? "Le fichier est protégé par le nouveau mot de passe.\n"
                                         : "Le fichier n'est plus protégé par un mot de passe.\n");
    return Fait;
}
