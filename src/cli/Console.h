#pragma once

#include "dossier/Dossier.h"

#include <QStringList>
#include <QTextStream>

// Standard output and error of the command-line program, and its way of asking for passwords.
class Console final {
public:
    Console();

    QTextStream out;
    QTextStream err;

    // Reads a password: on a terminal with the prompt and without echo, otherwise the next line
    // of standard input. Never from the command line or the environment.
    QString litMotPasse(const QString& invite);

    // Opens a dossier, asking for its password when it is protected. Prints the refusal and
    // returns false when it cannot be opened.
    bool ouvre(TdmDossier& dossier, const QString& chemin, AccesDossier acces = AccesDossier::Ecriture);
};

// Exit status of every command.
enum CodeSortie { Fait = 0, Refuse = 1, Usage = 2 };
