#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TdmDossier;

// "Now" for every program of a trial: the child, the references and the checks see the same day.
QDateTime MaintenantEssai();

// What the parent prepares once per run: the model dossiers each trial starts from, in one folder,
// and the reference contents the checks compare with.
struct Modeles {
    QString dossier;
    QHash<QString, QStringList> references;

    QString chemin(const QString& nom) const { return dossier + QLatin1Char('/') + nom; }
};

// One trial's dossier, once its child is gone: the work's variant, and whether the child finished
// it (then all of it must be there) or was killed.
struct Essai {
    QString chemin;
    int variante = 0;
    bool termine = false;
};

// One kind of work a trial interrupts. The parent prepares its models once; each trial copies one
// into a fresh folder as `chemin`, the child works on it and the parent checks it once the child is
// gone, killed or finished.
struct Genre {
    QString nom;
    int variantes = 1;
    // Parent: writes the models and references of this kind.
    std::function<void(Modeles& modeles)> prepare;
    // Parent: the model file a trial of this variant starts from, copied as the trial's dossier.
    std::function<QString(const Modeles& modeles, int variante)> modele;
    // Child: does the work on the dossier, calling `pret` right before it starts (after the
    // opening, unless the opening is the work). Throws on an unexpected refusal.
    std::function<void(const Modeles& modeles, const QString& chemin, int variante,
                       const std::function<void()>& pret)>
        travaille;
    // Parent: every fault found in the dossier left by the child (empty when sound). It leaves the
    // dossier closed.
    std::function<QStringList(const Modeles& modeles, const Essai& essai)> controle;
    // The child holds the dossier open from "pret" on, so a second program must be turned away
    // meanwhile; false where the opening is the work.
    bool ouvertAuDepart = true;
};

Genre GenreEcritures();
Genre GenreEcheances();
Genre GenreImport();
Genre GenreBudget();
Genre GenreMigration();
Genre GenreMotPasse();
Genre GenreCompactage();
Genre GenreReparation();
Genre GenreSauvegarde();
