#pragma once

#include "Console.h"

// Commands on the dossier file itself: creation, summary, checks, backups, password.
int CommandeNouveau(const QStringList& arguments, Console& console);
int CommandeInfo(const QStringList& arguments, Console& console);
int CommandeVerifier(const QStringList& arguments, Console& console);
int CommandeSauvegarder(const QStringList& arguments, Console& console);
int CommandeCompacter(const QStringList& arguments, Console& console);
int CommandeReparer(const QStringList& arguments, Console& console);
int CommandeMotDePasse(const QStringList& arguments, Console& console);
