#include "CommandesOperations.h"

#include "accounts/GenerateurDemo.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Horloge.h"
#include "store/Dossier.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

int usage(Console& console, const char* syntaxe) {
    console.err << "Usage : trevalis-cli " << syntaxe << "\n";
    return Usage;
}

const char* const kSyntaxeDemo = "demo FICHIER [--operations N] [--graine S]";

} // namespace

int CommandeRecalculer(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "recalculer FICHIER");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    dossier.dmComptes().CalculeSoldesComptes();
    console.out << "Soldes recalculés pour " << dossier.dmComptes().ListeComptes().size() << " compte(s).\n";
    return Fait;
}

int CommandeActualiser(const QStringList& arguments, Console& console) {
    if (arguments.size() != 1)
        return usage(console, "actualiser FICHIER");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments[0]))
        return Refuse;
    console.err << "Actualisation des opérations bancaires en cours...\n";
    console.err.flush();
    int actualisees = 0;
    dossier.dmOperations().ActualiseOperations([&](int faites, int) {
        actualisees = faites;
        return true;
    });
    dossier.dmComptes().CalculeSoldesComptes();
    console.out << actualisees << " opération(s) actualisée(s), soldes recalculés.\n";
    return Fait;
}

int CommandeDemo(const QStringList& arguments, Console& console) {
    if (arguments.isEmpty())
        return usage(console, kSyntaxeDemo);
    ParametresDemo parametres;
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return usage(console, kSyntaxeDemo);
        bool lu = false;
        if (arguments[i] == QLatin1String("--operations")) {
            parametres.nombreOperations = arguments[i + 1].toInt(&lu);
            lu = lu && parametres.nombreOperations >= 0;
        } else if (arguments[i] == QLatin1String("--graine")) {
            parametres.graine = arguments[i + 1].toULongLong(&lu);
        }
        if (!lu)
            return usage(console, kSyntaxeDemo);
    }
    const QString chemin = arguments[0];
    if (QFileInfo::exists(chemin)) {
        console.err << "Le fichier '" << chemin << "' existe déjà.\n";
        return Refuse;
    }
    HorlogeSysteme horloge;
    QString erreur;
    if (!TdmDossier::CreeFichier(chemin, horloge, &erreur)) {
        console.err << erreur << "\n";
        return Refuse;
    }
    QElapsedTimer chrono;
    chrono.start();
    BilanDemo bilan;
    try {
        TdmDossier dossier(horloge);
        if (!console.ouvre(dossier, chemin)) {
            QFile::remove(chemin);
            return Refuse;
        }
        bilan = GenereDossierDemo(dossier, parametres);
        dossier.FermeFichier();
    } catch (const DbError&) {
        // A half-made demonstration dossier is of no use to anyone.
        QFile::remove(chemin);
        throw;
    }
    console.out << "Dossier de démonstration '" << chemin << "' créé en " << chrono.elapsed()
                << " ms : " << bilan.comptes << " comptes, " << bilan.tiers << " tiers, " << bilan.operations
                << " opérations, " << bilan.lignesVentilation << " lignes de ventilation, " << bilan.virements
                << " virements, " << bilan.echeances << " échéances.\n";
    return Fait;
}
