/*
 * Tries gnome-calculator, kcalc, galculator and xcalc in that order, and starts the first one
 * found on the search path that launches detached. When none can be launched, an error box tells
 * the user which calculators to install.
 */
#include "base/Calculatrice.h"

#include "base/MsgDlg.h"

#include <QProcess>
#include <QStandardPaths>

void LanceCalculatrice() {
    for (const char* nom : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString programme = QStandardPaths::findExecutable(QString::fromUtf8(nom));
        if (programme.isEmpty())
            continue;
        // A program that is found but fails to start moves the search on to the next name.
        if (QProcess::startDetached(programme, {}))
            return;
    }
    MessageErreur(
        QStringLiteral("Calculatrice"), QStringLiteral("Aucune calculatrice n'a pu être lancée"),
        QStringLiteral("Trevalis utilise la calculatrice du système (gnome-calculator, kcalc, galculator "
                       "ou xcalc). Installez l'une d'elles puis relancez la commande."));
}
