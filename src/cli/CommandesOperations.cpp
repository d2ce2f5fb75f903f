/*
 * Implements the commands that run one operation over a whole dossier: recomputing the balances,
 * refreshing the operations and generating a demonstration dossier. The first two open an existing
 * file. The demo creates a new file, fills it and deletes it again when any step fails.
 */
#include "CommandesOperations.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Horloge.h"
#include "demo/GenerateurDemo.h"
#include "dossier/Dossier.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

int CommandeRecalculer(const ArgumentsCommande& arguments, Console& console) {
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments.positionnel(0)))
        return Refuse;
    dossier.dmComptes().CalculeSoldesComptes();
    // The count printed is the size of `ListeComptes` after the recomputation.
    console.out << "Soldes recalculés pour " << dossier.dmComptes().ListeComptes().size() << " compte(s).\n";
    return Fait;
}

int CommandeActualiser(const ArgumentsCommande& arguments, Console& console) {
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments.positionnel(0)))
        return Refuse;
    // The progress note goes to `console.err` and is flushed before the work starts, so it appears
    // ahead of the result on `console.out`.
    console.err << "Actualisation des opérations bancaires en cours...\n";
    console.err.flush();
    int actualisees = 0;
    // The callback keeps the last "done" count it is given, which is the number printed
    // afterwards, and it returns true every time.
    dossier.ActualiseOperations({}, [&](int faites, int) {
        actualisees = faites;
        return true;
    });
    console.out << actualisees << " opération(s) actualisée(s), soldes recalculés.\n";
    return Fait;
}

// Both options are checked before anything is created, and the target path must not exist yet.
int CommandeDemo(const ArgumentsCommande& arguments, Console& console) {
    ParametresDemo parametres;
    if (arguments.a("operations")) {
        bool lu = false;
        parametres.nombreOperations = arguments.valeur("operations").toInt(&lu);
        if (!lu || parametres.nombreOperations < 0)
            return arguments.usage(console,
                                   QStringLiteral("Le nombre d'opérations est un entier positif ou nul."));
    }
    if (arguments.a("graine")) {
        bool lu = false;
        // The seed is parsed as an unsigned 64-bit integer, so a negative value is unreadable.
        parametres.graine = arguments.valeur("graine").toULongLong(&lu);
        if (!lu)
            return arguments.usage(console, QStringLiteral("La graine est un entier positif ou nul."));
    }
    const QString chemin = arguments.positionnel(0);
    if (QFileInfo::exists(chemin)) {
        console.err << "Le fichier '" << chemin << "' existe déjà.\n";
        return Refuse;
    }
    HorlogeSysteme horloge;
    if (const VerdictDossier cree = TdmDossier::CreeFichier(chemin, horloge); !cree.accepte()) {
        console.err << cree.refus->texte << "\n";
        return Refuse;
    }
    QElapsedTimer chrono;
    chrono.start();
    ResultatDemo demo;
    try {
        TdmDossier dossier(horloge);
        // If the freshly created file cannot be opened, it is deleted.
        if (!console.ouvre(dossier, chemin)) {
            QFile::remove(chemin);
            return Refuse;
        }
        demo = GenereDossierDemo(dossier, parametres);
        dossier.FermeFichier();
    } catch (const DbError&) {
        // A half-made demonstration dossier is of no use to anyone.
        QFile::remove(chemin);
        // After removing the file, the `DbError` is rethrown unchanged. Other exceptions are not
        // caught here.
        throw;
    }
    // A refusal from the generator also deletes the file before being reported.
    if (demo.refus) {
        QFile::remove(chemin);
        return AfficheRefus(console, demo.refus->message);
    }
    const BilanDemo& bilan = demo.bilan;
    console.out << "Dossier de démonstration '" << chemin << "' créé en " << chrono.elapsed()
                << " ms : " << bilan.comptes << " comptes, " << bilan.tiers << " tiers, " << bilan.operations
                << " opérations, " << bilan.lignesVentilation << " lignes de ventilation, " << bilan.virements
                << " virements, " << bilan.echeances << " échéances.\n";
    return Fait;
}
