#pragma once

#include "app/Verdict.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Horloge;

// EtatTache: to do, finished.
inline constexpr int TACHE_A_FAIRE = 0;
inline constexpr int TACHE_TERMINEE = 7;

// Longest label the table keeps.
inline constexpr int LONGUEUR_LIBELLE_TACHE = 50;

// One row of Taches. A code of 0 is a task not yet written.
struct Tache {
    int codeTache = 0;
    QString libelleTache;
    QString commentaires; // the note, as the rich-text editor writes it
    int etatTache = TACHE_A_FAIRE;
    QDate dateEcheance; // null when the date field is empty
};

// The picture drawn beside a task in the lists, by its image number.
enum class ImageTache { Aucune = -1, Terminee = 1, AEcheance = 48 };

// The fields of the task dialog that a refused save puts the focus on.
enum class ChampTache { Aucun, Libelle, DateEcheance };

// The picture of a task seen from `aujourdhui` with a reminder `nombreJoursAvantRappel` days
// ahead: finished; due when today + N is on or after its due date; otherwise none.
ImageTache ImageEtatTache(const Tache& tache, const QDate& aujourdhui, int nombreJoursAvantRappel);

// The data module of tasks, alive while the dossier is open. Look-ups never fail (nothing or an
// empty list); database failures throw DbError and write nothing.
class TdmTaches final {
public:
    TdmTaches(Database& db, const Horloge& horloge);

    // The task with that code, or nothing.
    std::optional<Tache> RechercheTache(int codeTache);
    // Every task by due date (tasks without a date first), then by code.
    QList<Tache> ListeTaches();

    // The task dialog's checks, in order: a label (trimmed) of at most 50 characters, a due date.
    static Verdict<ChampTache> ControleTache(const Tache& saisie);
    // Checks, then inserts a new task (code 0, which then receives its code) or rewrites an
    // existing one, label trimmed. A label another task carries is refused with its message and
    // nothing is written. Throws DbError when an existing task is gone.
    Verdict<ChampTache> EnregistreTache(Tache& tache);
    // Deletes the task; an unknown code changes nothing.
    void SupprimeTache(int codeTache);
    // "Tâche terminée": a task to do becomes finished, any other state becomes to do; stored at
    // once. False when the task does not exist.
    bool BasculeEtatTache(int codeTache);

    // The tasks to do whose due date is before today + nombreJoursAvantRappel, by date: the
    // reminder at opening is shown when there is at least one.
    QList<Tache> TachesAEcheance(int nombreJoursAvantRappel);

    // The reminder box "Rappel" and the question asked before deleting a task.
    static ContenuMessage MessageRappelTaches();
    static ContenuMessage QuestionSuppressionTache();

private:
    Database& m_db;
    const Horloge& m_horloge;
};
