#pragma once

#include <QString>

// The program's own settings (window place, recent files, default folder), stored as text values
// under the organisation "Orbelle" and the application "Trevalis". A key path is a group such as
// "MRU_Folders"; an empty path is the root. Missing or unreadable values give the default.
QString LitRegistreTexte(const QString& cle, const QString& nom, const QString& defaut);
bool LitRegistreBooleen(const QString& cle, const QString& nom, bool defaut);
int LitRegistreEntier(const QString& cle, const QString& nom, int defaut);
void EcritRegistreTexte(const QString& cle, const QString& nom, const QString& valeur);
void EcritRegistreBooleen(const QString& cle, const QString& nom, bool valeur);
void EcritRegistreEntier(const QString& cle, const QString& nom, int valeur);

// The folder proposed to create and open dossiers: `DefaultFolderPath` when it exists or can be
// created, else the user's documents folder + "/Trevalis"; the result is written back.
QString DossierParDefaut();
// Remembers the folder of a dossier just created or opened through a file dialog.
void RetientDossierParDefaut(const QString& cheminFichier);
