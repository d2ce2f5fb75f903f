/*
 * Gives a page links to actions that belong to its top-level window, found there by object name.
 * Each link copies its command's tooltips, follows its enabled state and triggers it. With no such
 * command, the link stays disabled.
 */
#include "tasks/LiensFenetre.h"

#include <QAction>
#include <QWidget>

QAction* CommandeFenetre(const QWidget* page, const char* nom) {
    const QWidget* fenetre = page->window();
    // window() returns the page itself when it has no enclosing window; then there is no command
    // to find.
    if (!fenetre || fenetre == page)
        return nullptr;
    return fenetre->findChild<QAction*>(QLatin1String(nom));
}

QAction* LienCommandeFenetre(QWidget* page, const char* nom, const QString& texte) {
    auto* lien = new QAction(texte, page);
    lien->setIconText(texte); // a link shows its text whole, "..." included
    // The link's name is the command's name followed by "Lien".
    lien->setObjectName(QLatin1String(nom) + QLatin1String("Lien"));
    QAction* commande = CommandeFenetre(page, nom);
    if (!commande) {
        lien->setEnabled(false);
        return lien;
    }
    lien->setToolTip(commande->toolTip());
    lien->setStatusTip(commande->statusTip());
    lien->setEnabled(commande->isEnabled());
    // Connected with the link as context, so the update ends when the link is destroyed.
    QObject::connect(commande, &QAction::changed, lien,
                     [lien, commande] { lien->setEnabled(commande->isEnabled()); });
    QObject::connect(lien, &QAction::triggered, commande, [commande] {
        // Checked again when triggered, so a command that is disabled at that moment does not run.
        if (commande->isEnabled())
            commande->trigger();
    });
    return lien;
}
