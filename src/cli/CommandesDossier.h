/*
 * Declares the dossier-file commands; each takes the parsed command line and a console and returns
 * a program result code, `Fait` or `Refuse`.
 */
#pragma once

#include "LigneCommande.h"

// Commands on the dossier file itself: creation, summary, checks, backups, password.
int CommandeNouveau(const ArgumentsCommande& arguments, Console& console);
int CommandeInfo(const ArgumentsCommande& arguments, Console& console);
int CommandeVerifier(const ArgumentsCommande& arguments, Console& console);
int CommandeSauvegarder(const ArgumentsCommande& arguments, Console& console);
int CommandeCompacter(const ArgumentsCommande& arguments, Console& console);
int CommandeReparer(const ArgumentsCommande& arguments, Console& console);
int CommandeMotDePasse(const ArgumentsCommande& arguments, Console& console);
