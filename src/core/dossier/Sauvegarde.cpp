/*
 * Computes the backup reminder from the stamps of EtatSauvegarde, measuring every rule from one
 * reference instant: the last backup when its stamp is valid, else the dossier's creation.
 * RappelSauvegardeEchu compares full instants, while the day counts compare calendar dates only,
 * so the due test and the texts can disagree within a single day.
 */
#include "dossier/Sauvegarde.h"

#include "app/Dates.h"

#include <QFileInfo>

namespace {

QDateTime reference(const EtatSauvegarde& etat) {
    return etat.dateDerniereSauvegarde.isValid() ? etat.dateDerniereSauvegarde : etat.dateCreation;
}

} // namespace

bool RappelSauvegardeEchu(const EtatSauvegarde& etat, int delaiJours, const QDateTime& maintenant) {
    const QDateTime depuis = reference(etat);
    // Neither stamp is valid: the reminder is due at once.
    if (!depuis.isValid())
        return true;
    // Due once `maintenant` minus the delay reaches the reference instant. With a 30-day delay and
    // a backup at 10:00 on day 1, it is due from 10:00 on day 31. A delay of 0 makes it due
    // immediately.
    return maintenant.addDays(-delaiJours) >= depuis;
}

int JoursDepuisSauvegarde(const EtatSauvegarde& etat, const QDate& aujourdhui) {
    const QDateTime depuis = reference(etat);
    // Counts calendar days, so a backup at 23:59 the day before already counts as 1. The result is
    // negative when the reference lies after `aujourdhui`.
    return depuis.isValid() ? int(depuis.date().daysTo(aujourdhui)) : 0;
}

int JoursAvantRappel(const EtatSauvegarde& etat, int delaiJours, const QDate& aujourdhui) {
    return std::max(0, delaiJours - JoursDepuisSauvegarde(etat, aujourdhui));
}

QString NomCopieSauvegarde(const QString& cheminDossier, const QDateTime& instant) {
    const QFileInfo info(cheminDossier);
    QString base = cheminDossier;
    // Only the last suffix and its dot are removed ("a.b.tvd" keeps the base "a.b"). A name
    // without an extension is kept whole.
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    const QDate d = instant.date();
    const QTime t = instant.time();
    // Each field is zero-padded: month 3 is written "03" and minute 7 is written "07".
    return base + QString::asprintf("_%.4d%.2d%.2d_%.2d%.2d.tvd", d.year(), d.month(), d.day(), t.hour(),
                                    t.minute());
}

QString InstructionRappelSauvegarde(const EtatSauvegarde& etat, const QDate& aujourdhui) {
    if (!etat.dateDerniereSauvegarde.isValid())
        return QStringLiteral("Il est temps d'effectuer votre première copie de sauvegarde");
    return QStringLiteral("Votre dernière copie de sauvegarde remonte à %1 jours")
        .arg(JoursDepuisSauvegarde(etat, aujourdhui));
}

QString PiedRappelSauvegarde(const EtatSauvegarde& etat) {
    if (!etat.dateDerniereSauvegarde.isValid())
        return QStringLiteral(
                   "Aucune sauvegarde de votre fichier n'a encore été effectuée depuis sa création le %1")
            .arg(etat.dateCreation.date().toString(FORMAT_DATE));
    return QStringLiteral("La dernière sauvegarde de ce fichier date du %1 à %2")
        .arg(etat.dateDerniereSauvegarde.date().toString(FORMAT_DATE),
             etat.dateDerniereSauvegarde.time().toString(QStringLiteral("HH:mm")));
}
