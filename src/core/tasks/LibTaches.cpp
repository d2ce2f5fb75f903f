/*
 * Reads and writes the Taches table for the task dialog, the task lists and the reminder shown at
 * opening. Every look-up uses kSelection and decodes rows with litTache, so the column order is
 * fixed in one place. A save runs ControleTache, then a duplicate-label query, then either an
 * INSERT or an UPDATE. Only after a successful write does it copy the trimmed label, the
 * normalised state and any new code back into the caller's Tache. The Horloge supplies today's
 * date for the reminder window.
 */
#include "tasks/LibTaches.h"

#include "app/Horloge.h"
#include "app/Refus.h"
#include "store/Database.h"

namespace {

const QString kTitreDetail = QStringLiteral("Détail d'une tâche planifiée");

// The trailing space lets a WHERE or ORDER BY clause be appended directly.
const char* const kSelection =
    "SELECT CodeTache, LibelleTache, Commentaires, EtatTache, DateEcheance FROM Taches ";

// The column indices follow the order of kSelection.
Tache litTache(const Statement& st) {
    return {st.getInt(0), st.getText(1), st.getText(2), st.getInt(3), st.getDate(4)};
}

QList<Tache> litTaches(Statement& st) {
    QList<Tache> taches;
    while (st.next())
        taches.append(litTache(st));
    return taches;
}

// Each refusal carries the dialog title and the field that should receive the focus.
Verdict<ChampTache> refus(ChampTache champ, const QString& instruction, const QString& texte) {
    return Verdict<ChampTache>::rejet(champ, {kTitreDetail, instruction, texte, {}, IconePied::Aucune, {}});
}

} // namespace

// A finished task shows as finished even when its date has passed. For example, with a due date of
// 10 March and today 5 March, N=5 gives 10 March, which is on the due date, so AEcheance; N=4
// gives Aucune. A null due date is never due.
ImageTache ImageEtatTache(const Tache& tache, const QDate& aujourdhui, int nombreJoursAvantRappel) {
    if (tache.etatTache == TACHE_TERMINEE)
        return ImageTache::Terminee;
    if (tache.dateEcheance.isValid() && aujourdhui.isValid() &&
        aujourdhui.addDays(nombreJoursAvantRappel) >= tache.dateEcheance)
        return ImageTache::AEcheance;
    return ImageTache::Aucune;
}

TdmTaches::TdmTaches(Database& db, const Horloge& horloge) : m_db(db), m_horloge(horloge) {}

std::optional<Tache> TdmTaches::RechercheTache(int codeTache) {
    Statement st =
        m_db.prepare(QString::fromLatin1(kSelection) + QStringLiteral("WHERE CodeTache = :CodeTache"));
    st.bind(":CodeTache", codeTache);
    if (!st.next())
        return std::nullopt;
    return litTache(st);
}

QList<Tache> TdmTaches::ListeTaches() {
    Statement st =
        m_db.prepare(QString::fromLatin1(kSelection) + QStringLiteral("ORDER BY DateEcheance, CodeTache"));
    return litTaches(st);
}

Verdict<ChampTache> TdmTaches::ControleTache(const Tache& saisie) {
    // The label is trimmed first, so surrounding spaces count neither as content nor toward the
    // 50-character limit.
    const QString libelle = saisie.libelleTache.trimmed();
    if (libelle.isEmpty())
        return refus(
            ChampTache::Libelle, QStringLiteral("Saisissez le libellé de la tâche"),
            QStringLiteral("Le libellé vous permet d'identifier rapidement la tâche. Vous pouvez ne saisir "
                           "qu'un libellé sans saisir de texte complémentaire."));
    if (libelle.size() > LONGUEUR_LIBELLE_TACHE)
        return refus(ChampTache::Libelle, QStringLiteral("Le libellé de la tâche est trop long"),
                     QStringLiteral("Le libellé d'une tâche ne peut pas dépasser %1 caractères.")
                         .arg(LONGUEUR_LIBELLE_TACHE));
    if (!saisie.dateEcheance.isValid())
        return refus(
            ChampTache::DateEcheance, QStringLiteral("Saisissez la date de l'échéance de la tâche"),
            QStringLiteral("La date d'échéance vous permet de vous rappeler à quelle date vous devez "
                           "effectuer la tâche."));
    return Verdict<ChampTache>::accord();
}

Verdict<ChampTache> TdmTaches::EnregistreTache(Tache& tache) {
    Verdict<ChampTache> verdict = ControleTache(tache);
    if (!verdict.accepte())
        return verdict;
    // The label is trimmed again because ControleTache returns only a verdict, not the trimmed
    // text.
    const QString libelle = tache.libelleTache.trimmed();
    // The unique index compares labels exactly; asking first gives the user a message instead.
    Statement doublon = m_db.prepare("SELECT EXISTS (SELECT 1 FROM Taches WHERE LibelleTache = :LibelleTache "
                                     "AND CodeTache <> :CodeTache)");
    // Binding the task's own code stops a rewrite from clashing with itself; a new task has code
    // 0.
    doublon.bind(":LibelleTache", libelle).bind(":CodeTache", tache.codeTache);
    if (doublon.next() && doublon.getInt(0) > 0)
        return refus(ChampTache::Libelle, QStringLiteral("Ce libellé de tâche est déjà utilisé"),
                     QStringLiteral("Une autre tâche porte déjà ce libellé. Choisissez un autre libellé pour "
                                    "cette tâche."));
    // Any state other than finished is stored as to do; for example, a state of 3 is written as 0.
    const int etat = tache.etatTache == TACHE_TERMINEE ? TACHE_TERMINEE : TACHE_A_FAIRE;
    // Any code of 0 or below is treated as a new row.
    const bool nouvelle = tache.codeTache <= 0;
    Statement st =
        nouvelle ? m_db.prepare("INSERT INTO Taches (LibelleTache, Commentaires, EtatTache, DateEcheance) "
                                "VALUES (:LibelleTache, :Commentaires, :EtatTache, :DateEcheance)")
                 : m_db.prepare("UPDATE Taches SET LibelleTache = :LibelleTache, Commentaires = "
                                ":Commentaires, EtatTache = :EtatTache, DateEcheance = :DateEcheance "
                                "WHERE CodeTache = :CodeTache");
    st.bind(":LibelleTache", libelle)
        .bind(":Commentaires", tache.commentaires)
        .bind(":EtatTache", etat)
        .bind(":DateEcheance", tache.dateEcheance);
    if (!nouvelle)
        st.bind(":CodeTache", tache.codeTache);
    // For the UPDATE, exec returns the number of rows changed; 0 means no row had that code.
    const int modifiees = st.exec();
    if (nouvelle)
        tache.codeTache = int(m_db.lastInsertId());
    else if (modifiees == 0)
        return Verdict<ChampTache>::rejet(
            ChampTache::Aucun, RefusDisparu(kTitreDetail, QStringLiteral("Cette tâche n'existe plus")));
    // The caller's struct is updated only after the write, so it matches the stored row.
    tache.libelleTache = libelle;
    tache.etatTache = etat;
    return verdict;
}

void TdmTaches::SupprimeTache(int codeTache) {
    m_db.prepare("DELETE FROM Taches WHERE CodeTache = :CodeTache").bind(":CodeTache", codeTache).exec();
}

// The CASE turns 0 into 7, and any other state, including 7, into 0. The result is true only when
// a row with that code was changed.
bool TdmTaches::BasculeEtatTache(int codeTache) {
    return m_db.prepare(
                   "UPDATE Taches SET EtatTache = CASE WHEN EtatTache = :AFaire THEN :Terminee ELSE :AFaire "
                   "END WHERE CodeTache = :CodeTache")
               .bind(":CodeTache", codeTache)
               .bind(":AFaire", TACHE_A_FAIRE)
               .bind(":Terminee", TACHE_TERMINEE)
               .exec() > 0;
}

QList<Tache> TdmTaches::TachesAEcheance(int nombreJoursAvantRappel) {
    // The limit is exclusive. With today 1 March and N=3, the limit is 4 March: a task due 3 March
    // is listed, one due 4 March is not.
    const QDate limite = m_horloge.aujourdhui().addDays(nombreJoursAvantRappel);
    Statement st = m_db.prepare(
        QString::fromLatin1(kSelection) +
        QStringLiteral(
            "WHERE EtatTache = :AFaire AND DateEcheance < :Limite ORDER BY DateEcheance, CodeTache"));
    st.bind(":Limite", limite).bind(":AFaire", TACHE_A_FAIRE);
    return litTaches(st);
}

// Both messages are fixed, so these methods need no database.
ContenuMessage TdmTaches::MessageRappelTaches() {
    return {QStringLiteral("Rappel"),
            QStringLiteral("Des tâches planifiées sont arrivées à échéance"),
            QStringLiteral(
                "Des tâches planifiées sont arrivées à échéance ou vont arriver à échéance dans quelques "
                "jours. Vous pouvez marquer les tâches réalisées comme terminées pour ne plus avoir de "
                "rappel ou simplement les supprimer si vous ne souhaitez plus les voir apparaitre."),
            {},
            IconePied::Aucune,
            {}};
}

ContenuMessage TdmTaches::QuestionSuppressionTache() {
    return {QStringLiteral("Tâches planifiées"),
            QStringLiteral("Confirmez-vous la suppression de cette tâche ?"),
            QStringLiteral(
                "En supprimant cette tâche, vous ne serez plus informé de son arrivée à échéance, le cas "
                "échéant"),
            {},
            IconePied::Aucune,
            {}};
}
