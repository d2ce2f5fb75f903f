/*
 * Reads passwords from the terminal without echo or from piped standard input, and opens a dossier
 * for the commands. The first opening passes no password, and the user is asked for one only when
 * the core answers that one is required. Announcements and progress go to the error stream through
 * two callbacks handed to the opening, and a refusal is printed there by AfficheRefus.
 */
#include "Console.h"

#include "LigneCommande.h"
#include "dossier/Dossier.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

Console::Console() : out(stdout), err(stderr) {}

QString Console::litMotPasse(const QString& invite) {
    std::string ligne;
    // On a terminal the prompt goes to standard error and echo is off only for the one getline,
    // after which the saved settings are restored; piped input gets no prompt.
    if (isatty(STDIN_FILENO)) {
        err << invite << Qt::flush;
        termios ancien{};
        tcgetattr(STDIN_FILENO, &ancien);
        termios sansEcho = ancien;
        sansEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sansEcho);
        std::getline(std::cin, ligne);
        tcsetattr(STDIN_FILENO, TCSANOW, &ancien);
        err << "\n" << Qt::flush;
    } else {
        std::getline(std::cin, ligne);
    }
    // A trailing carriage return from a CR LF line ending is dropped so it does not become part of
    // the password.
    if (!ligne.empty() && ligne.back() == '\r')
        ligne.pop_back();
    return QString::fromStdString(ligne);
}

bool Console::ouvre(TdmDossier& dossier, const QString& chemin, AccesDossier acces) {
    // The long steps of an opening (a migration and the refresh it asks for) are told on the error
    // stream, so that standard output keeps only the command's result.
    const auto annonce = [this](const QString& texte) {
        if (!texte.startsWith(QStringLiteral("Ouverture du fichier")))
            err << texte << "\n" << Qt::flush;
    };
    int dixieme = -1;
    const auto progression = [this, &dixieme](int faites, int total) {
        // Progress is counted in tenths and printed only when the tenth changes: 37 of 100 gives
        // 3, printed as "30 %". A zero total counts as 10, and the qint64 product keeps faites *
        // 10 from overflowing an int.
        const int atteint = total > 0 ? int(qint64(faites) * 10 / total) : 10;
        if (atteint != dixieme) {
            dixieme = atteint;
            err << "  " << atteint * 10 << " %\n" << Qt::flush;
        }
        return true;
    };
    ResultatOuverture r = dossier.OuvreFichier(chemin, std::nullopt, annonce, progression, acces);
    if (r.etat == EtatOuverture::MotPasseRequis) {
        const QString motPasse = litMotPasse(QStringLiteral("Mot de passe : "));
        if (motPasse.trimmed().isEmpty()) {
            err << "Mot de passe requis : le fichier '" << chemin
                << "' est protégé et aucun mot de passe n'a été saisi.\n"
                << Qt::flush;
            return false;
        }
        r = dossier.OuvreFichier(chemin, motPasse, annonce, progression, acces);
    }
    if (r.etat == EtatOuverture::Ouvert)
        return true;
    AfficheRefus(*this, r.message);
    err.flush();
    return false;
}
