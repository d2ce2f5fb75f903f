#pragma once

#include "dossier/Dossier.h"

#include <QDateTime>
#include <QString>

// The backup reminder's rules and texts, computed from the Dossier row's stamps and "now".

// Due when the delay has run out since the last backup, or since creation when there was none.
bool RappelSauvegardeEchu(const EtatSauvegarde& etat, int delaiJours, const QDateTime& maintenant);
// Whole days between the last backup's day (or the creation day) and today's.
int JoursDepuisSauvegarde(const EtatSauvegarde& etat, const QDate& aujourdhui);
// Days left before the reminder comes again, never below 0.
int JoursAvantRappel(const EtatSauvegarde& etat, int delaiJours, const QDate& aujourdhui);
// The dossier's path with its extension replaced by _AAAAMMJJ_HHMM.tvd.
QString NomCopieSauvegarde(const QString& cheminDossier, const QDateTime& instant);

// The instruction of the reminder box and the footer naming the last backup or the creation.
QString InstructionRappelSauvegarde(const EtatSauvegarde& etat, const QDate& aujourdhui);
QString PiedRappelSauvegarde(const EtatSauvegarde& etat);
