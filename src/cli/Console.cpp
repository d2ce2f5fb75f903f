#include "Console.h"

#include "store/Dossier.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

Console::Console() : out(stdout), err(stderr) {}

QString Console::litMotPasse(const QString& invite) {
    std::string ligne;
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
    if (!ligne.empty() && ligne.back() == '\r')
        ligne.pop_back();
    return QString::fromStdString(ligne);
}

bool Console::ouvre(TdmDossier& dossier, const QString& chemin) {
    ResultatOuverture r = dossier.OuvreFichier(chemin);
    if (r.etat == EtatOuverture::MotPasseRequis)
        r = dossier.OuvreFichier(chemin, litMotPasse(QStringLiteral("Mot de passe : ")));
    if (r.etat == EtatOuverture::Ouvert)
        return true;
    err << r.message.instruction << "\n" << r.message.texte << "\n" << Qt::flush;
    return false;
}
