/*
 * Builds the common frame of a main-window page. installeVolet lays out a command pane, a narrow
 * toggle button and the page's content side by side, while creeCommande makes the page's actions.
 * Each action runs its effect through ExecuteCommande and then calls apresCommande.
 */
#include "app/CadrePage.h"

#include "app/Commande.h"
#include "app/VoletCommandes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

TCadrePage::TCadrePage(TdmDossier& dossier, QWidget* parent) : QFrame(parent), m_dossier(dossier) {
    setFrameShape(QFrame::NoFrame);
}

// The layout is set on the page itself. The content gets stretch 1, so it takes all spare width,
// while the pane and the fixed 10-pixel toggle keep their own size.
TVoletCommandes* TCadrePage::installeVolet(QWidget* contenu) {
    auto* disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    auto* volet = new TVoletCommandes;
    auto* masquer = new QToolButton;
    masquer->setObjectName(QStringLiteral("tbxMasquerMenu"));
    masquer->setToolTip(QStringLiteral("Afficher ou masquer le volet de commandes"));
    masquer->setArrowType(Qt::LeftArrow);
    masquer->setAutoRaise(true);
    masquer->setFixedWidth(10);
    masquer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The button flips the pane's visibility and turns its arrow: left while the pane shows (a
    // click hides it), right while it is hidden.
    connect(masquer, &QToolButton::clicked, volet, [volet, masquer] {
        volet->setHidden(!volet->isHidden());
        masquer->setArrowType(volet->isHidden() ? Qt::RightArrow : Qt::LeftArrow);
    });
    disposition->addWidget(volet);
    disposition->addWidget(masquer);
    disposition->addWidget(contenu, 1);
    return volet;
}

QAction* TCadrePage::creeCommande(const char* nom, const QString& libelle,
                                  const QList<QKeySequence>& raccourcis, std::function<void()> effet,
                                  const QString& conseil) {
    auto* a = new QAction(libelle, this);
    a->setObjectName(QLatin1String(nom));
    a->setShortcuts(raccourcis);
    if (!conseil.isEmpty()) {
        a->setToolTip(conseil);
        a->setStatusTip(conseil);
    }
    // With WidgetWithChildrenShortcut the shortcut fires only while the focus is inside this page,
    // so two pages using the same keys do not clash.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    // An empty effect leaves the action unconnected, so triggering it does nothing here.
    if (effet)
        connect(a, &QAction::triggered, this, [this, effet = std::move(effet)] {
            ExecuteCommande(effet);
            apresCommande();
        });
    return a;
}
