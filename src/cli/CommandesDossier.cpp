/*
 * Implements the commands that act on a dossier file itself. Each command reads its file path from
 * the first positional argument and builds its own system clock and `TdmDossier`. It opens the
 * file through `console.ouvre`, read-only for the summary and the check and with default access
 * for the others. It then runs one dossier operation and writes the outcome to `console.out`, or
 * the reason to `console.err`. Each returns `Fait` or `Refuse`, and commands share no state.
 * Refusals carried by a `VerdictDossier` are reported through `refus->texte`.
 */
#include "CommandesDossier.h"

#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "dossier/Sauvegarde.h"
#include "store/Schema.h"

#include <QFileInfo>

// Refuses when anything already exists at the path, so an existing file is never overwritten. The
// file is made by the static `CreeFichier` without opening a dossier object.
int CommandeNouveau(const ArgumentsCommande& arguments, Console& console) {
    const QString fichier = arguments.positionnel(0);
    if (QFileInfo::exists(fichier)) {
        console.err << "Le fichier '" << fichier << "' existe déjà.\n";
        return Refuse;
    }
    HorlogeSysteme horloge;
    if (const VerdictDossier cree = TdmDossier::CreeFichier(fichier, horloge); !cree.accepte()) {
        console.err << cree.refus->texte << "\n";
        return Refuse;
    }
    console.out << "Fichier '" << fichier << "' créé.\n";
    return Fait;
}

// Opens read-only and prints the schema version, both currencies and the protection flag. It then
// prints a row count for each table named by `TablesDossier`, with one `COUNT(*)` query per table.
int CommandeInfo(const ArgumentsCommande& arguments, Console& console) {
    const QString fichier = arguments.positionnel(0);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, fichier, AccesDossier::Lecture))
        return Refuse;
    console.out << "Version du schéma : " << dossier.DonneVersion() << "\n";
    console.out << "Devise du dossier : " << dossier.DonneDeviseDossier() << "\n";
    console.out << "Devise de contrevaleur : " << dossier.DonneDeviseContrevaleur() << "\n";
    console.out << "Protégé par un mot de passe : " << (dossier.estProtege() ? "oui" : "non") << "\n";
    // The table names come from `TablesDossier` and are placed into the query text with `arg`, not
    // bound as parameters.
    for (const QString& table : TablesDossier())
        console.out << table << " : "
                    << dossier.db().scalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) << "\n";
    return Fait;
}

// A file with problems gives `Refuse` rather than `Fait`, so the result code alone tells a sound
// file from one with problems. Each problem is listed on `console.err`, one per line.
int CommandeVerifier(const ArgumentsCommande& arguments, Console& console) {
    const QString fichier = arguments.positionnel(0);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, fichier, AccesDossier::Lecture))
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

// The file is opened with default access and a single instant is read from the clock. That instant
// feeds both the default copy name and the backup call, so the two agree.
int CommandeSauvegarder(const ArgumentsCommande& arguments, Console& console) {
    const QString fichier = arguments.positionnel(0);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, fichier))
        return Refuse;
    const QDateTime instant = horloge.maintenant();
    // A second positional argument names the copy. Otherwise the name is derived from the dossier
    // path and the instant.
    const QString copie = arguments.nombrePositionnels() == 2 ? arguments.positionnel(1)
                                                              : NomCopieSauvegarde(dossier.chemin(), instant);
    // Absolute paths are compared, so "x.db" and "./x.db" count as the same file and a copy onto
    // the dossier itself is refused.
    if (QFileInfo(copie).absoluteFilePath() == QFileInfo(dossier.chemin()).absoluteFilePath()) {
        console.err << "La copie de sauvegarde doit porter un autre nom que le fichier.\n";
        return Refuse;
    }
    if (const VerdictDossier copiee = dossier.EffectueSauvegarde(copie, instant); !copiee.accepte()) {
        console.err << copiee.refus->texte << "\n";
        return Refuse;
    }
    console.out << "Copie de sauvegarde enregistrée dans '" << copie << "'.\n";
    return Fait;
}

int CommandeCompacter(const ArgumentsCommande& arguments, Console& console) {
    const QString fichier = arguments.positionnel(0);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, fichier))
        return Refuse;
    // The size is taken before compaction. The second size is read only after `FermeFichier`, so
    // it is measured once the dossier has closed the file.
    const qint64 avant = QFileInfo(fichier).size();
    dossier.CompacteFichier();
    dossier.FermeFichier();
    console.out << "Fichier compacté : " << avant << " -> " << QFileInfo(fichier).size() << " octets.\n";
    return Fait;
}

int CommandeReparer(const ArgumentsCommande& arguments, Console& console) {
    const QString fichier = arguments.positionnel(0);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, fichier))
        return Refuse;
    // On failure the message tells the user the file was left as it was. Details are printed only
    // when the refusal carries any.
    if (const VerdictDossier reparation = dossier.RepareFichier(); !reparation.accepte()) {
        console.err << "La réparation a échoué ; le fichier est resté tel quel. " << reparation.refus->texte
                    << "\n";
        if (!reparation.refus->details.isEmpty())
            console.err << "Détails : " << reparation.refus->details << "\n";
        return Refuse;
    }
    console.out << "Fichier réparé.\n";
    return Fait;
}

int CommandeMotDePasse(const ArgumentsCommande& arguments, Console& console) {
    const QString fichier = arguments.positionnel(0);
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, fichier))
        return Refuse;
    // Per the prompt, an empty entry removes the password. The closing message is chosen from
    // `estProtege` after the change, not from whether the entry was empty.
    const QString nouveau =
        console.litMotPasse(QStringLiteral("Nouveau mot de passe (vide pour le supprimer) : "));
    // The confirmation prompt is asked only when standard input is a terminal. With piped input,
    // the single line read is used as is.
    if (isatty(0) && console.litMotPasse(QStringLiteral("Vérification : ")) != nouveau) {
        console.err << "Le nouveau mot de passe et sa vérification ne correspondent pas.\n";
        return Refuse;
    }
    if (const VerdictDossier fixe = dossier.FixeMotPasse(nouveau); !fixe.accepte()) {
        console.err << fixe.refus->texte << "\n";
        return Refuse;
    }
    console.out << (dossier.estProtege() ? "Le fichier est protégé par le nouveau mot de passe.\n"
                                         : "Le fichier n'est plus protégé par un mot de passe.\n");
    return Fait;
}
