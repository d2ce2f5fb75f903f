#pragma once

#include "base/Donnees.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;

// What the user asked for, as the command boundary runs it: named after what the user did
// ("Supprimer l'opération"), with its effect, which gives what it actually wrote (nothing for a
// read, or when the user cancelled the dialog it opened).
struct TCommande {
    QString nom;
    std::function<Donnees()> effet;
};

// How a command ended: run to its end or stopped by a database failure, and what it wrote.
struct IssueCommande {
    bool aboutie = false;
    Donnees ecrites; // nothing when it failed
    explicit operator bool() const { return aboutie; }
};

// The command boundary of every page command and dialog action: runs the command's effect; a
// database failure is shown by the general error box (the core has already rolled its
// transaction back, so the dossier is as it was) and the busy cursor is released before the box
// shows.
IssueCommande ExecuteCommande(const TCommande& commande);

// How a command presents itself: object name, text, tip (tool and status), keys and where they act.
struct DeclarationCommande {
    const char* nom;
    QString libelle;
    QString conseil;
    QList<QKeySequence> raccourcis;
    Qt::ShortcutContext portee = Qt::WindowShortcut;
};

// A command of `proprietaire`, added to it so that its keys act as `portee` says. Triggering it
// runs `effet` through the command boundary under its text, then `apres` with how it ended.
// Without `effet` it only exists, disabled (MarqueAVenir: its window comes later).
QAction* CreeCommande(QWidget* proprietaire, const DeclarationCommande& declaration,
                      std::function<Donnees()> effet, std::function<void(const IssueCommande&)> apres = {});

// A command whose window is not built yet: it is shown, and stays disabled whatever enables the
// commands around it.
void MarqueAVenir(QAction* commande);
// Enables `commande` when `actif`, unless its window is still to come.
void ActiveCommande(QAction* commande, bool actif);
