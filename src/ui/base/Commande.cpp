/*
 * Builds the QActions of commands and runs their effects through ExecuteCommande, which turns a
 * DbError into the error box and an empty outcome. A dynamic property marks commands whose window
 * is still to come. ActiveCommande reads that property, so enabling a group of commands never
 * enables one of them.
 */
#include "base/Commande.h"

#include "base/MsgDlg.h"
#include "store/Database.h"

#include <QAction>
#include <QWidget>

IssueCommande ExecuteCommande(const TCommande& commande) {
    try {
        // On success aboutie is true and ecrites holds what the effect returned; exceptions other
        // than DbError pass through.
        return {true, commande.effet()};
    } catch (const DbError& erreur) {
        AfficheErreurBase(erreur);
        // The default outcome: aboutie is false and ecrites is empty.
        return {};
    }
}

namespace {

const char* const kAVenir = "aVenir";

// The command's name as the user reads it: its text without accelerator nor trailing "...".
QString NomCommande(QString libelle) {
    libelle.remove(QLatin1Char('&'));
    // For example, "&Supprimer..." becomes "Supprimer".
    if (libelle.endsWith(QLatin1String("...")))
        libelle.chop(3);
    return libelle;
}

} // namespace

QAction* CreeCommande(QWidget* proprietaire, const DeclarationCommande& declaration,
                      std::function<Donnees()> effet, std::function<void(const IssueCommande&)> apres) {
    auto* action = new QAction(declaration.libelle, proprietaire);
    action->setObjectName(QLatin1String(declaration.nom));
    if (!declaration.conseil.isEmpty()) {
        action->setToolTip(declaration.conseil);
        action->setStatusTip(declaration.conseil);
    }
    action->setShortcuts(declaration.raccourcis);
    action->setShortcutContext(declaration.portee);
    // Adding the action to its owner is what makes its shortcuts act within that widget.
    proprietaire->addAction(action);
    if (!effet) {
        MarqueAVenir(action);
        return action;
    }
    QObject::connect(
        action, &QAction::triggered, proprietaire,
        [commande = TCommande{NomCommande(declaration.libelle), std::move(effet)}, apres = std::move(apres)] {
            const IssueCommande issue = ExecuteCommande(commande);
            // apres runs whatever the outcome, failure included.
            if (apres)
                apres(issue);
        });
    return action;
}

void MarqueAVenir(QAction* commande) {
    commande->setProperty(kAVenir, true);
    commande->setEnabled(false);
}

void ActiveCommande(QAction* commande, bool actif) {
    // A command marked to come stays disabled even when actif is true.
    commande->setEnabled(actif && !commande->property(kAVenir).toBool());
}
