/*
 * Gives every page the same plumbing for reloads, grid layouts and commands. A write by the page
 * reloads it first and then emits donneesModifiees. A reload for a write made elsewhere reloads it
 * first and then emits rechargee. Grid layouts are restored when a grid is registered and written
 * back together by SauveDispositions. Commands made by creeCommande report what they wrote, then
 * run ActualiseCommandes, then apresCommande, in that order. m_registre may be null: offreCommande
 * then does nothing, lanceCommande returns false and every link stays disabled.
 */
#include "base/CadrePage.h"

#include "base/Commande.h"
#include "base/DispositionGrille.h"
#include "base/VoletCommandes.h"
#include "dossier/Dossier.h"
#include "store/LibParametres.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

TCadrePage::TCadrePage(TdmDossier& dossier, QWidget* parent, TRegistreCommandes* registre)
    : QFrame(parent), m_dossier(dossier), m_registre(registre) {
    setFrameShape(QFrame::NoFrame);
}

void TCadrePage::Recharge() {
    // Reloading comes before the signal, so whoever listens already sees the page in its new
    // state.
    Rafraichit();
    Q_EMIT rechargee();
}

void TCadrePage::signaleEcriture(Donnees quoi) {
    Rafraichit();
    Q_EMIT donneesModifiees(quoi);
}

void TCadrePage::gardeDisposition(const QString& nom, QHeaderView* entete, const QStringList& champs) {
    // The layout is applied at once, and the same name and field list are kept so that
    // SauveDispositions writes back under the key it was read from.
    RestaureDispositionGrille(m_dossier.dmParametres(), nom, *entete, champs);
    m_dispositions.push_back({nom, entete, champs});
}

void TCadrePage::SauveDispositions() {
    // With the dossier closed there are no preferences to write to, so every layout is skipped.
    if (!m_dossier.estOuvert())
        return;
    try {
        for (const Disposition& d : m_dispositions)
            if (d.entete)
                SauveDispositionGrille(m_dossier.dmParametres(), d.nom, *d.entete, d.champs);
    } catch (const DbError&) {
        // The layout is lost; the dossier's data is not concerned.
    }
}

void TCadrePage::offreCommande(IdCommande id, QAction* commande) {
    if (m_registre)
        m_registre->enregistre(id, commande);
}

bool TCadrePage::lanceCommande(IdCommande id, int code) {
    // Without a registry this gives false without calling execute.
    return m_registre && m_registre->execute(id, code, this);
}

QAction* TCadrePage::lienCommande(IdCommande id, const QString& texte) {
    auto* lien = new QAction(texte, this);
    lien->setIconText(texte); // a link shows its text whole, "..." included
    // The link is named after the command plus "Lien" only when the registry gives a name for id;
    // otherwise it stays unnamed.
    if (const char* nom = TRegistreCommandes::NomCommandeFenetre(id))
        lien->setObjectName(QLatin1String(nom) + QLatin1String("Lien"));
    QAction* commande = m_registre ? m_registre->action(id) : nullptr;
    // With no registry or no action for id nothing is connected, so nothing can ever enable the
    // link again.
    if (!commande) {
        lien->setEnabled(false);
        return lien;
    }
    lien->setToolTip(commande->toolTip());
    lien->setStatusTip(commande->statusTip());
    lien->setEnabled(commande->isEnabled());
    // changed fires on any property change of the command, and the link re-reads only the enabled
    // state; lien as context drops the connection with the link.
    QObject::connect(commande, &QAction::changed, lien,
                     [lien, commande] { lien->setEnabled(commande->isEnabled()); });
    // The enabled state is checked again at click time, so a stale link never runs a disabled
    // command.
    QObject::connect(lien, &QAction::triggered, commande, [commande] {
        if (commande->isEnabled())
            commande->trigger();
    });
    return lien;
}

TVoletCommandes* TCadrePage::installeVolet(QWidget* contenu) {
    // The layout is installed on the page itself, and each addWidget below reparents its widget to
    // the page.
    auto* disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    auto* volet = new TVoletCommandes;
    auto* masquer = new QToolButton;
    masquer->setObjectName(QStringLiteral("tbxMasquerMenu"));
    masquer->setToolTip(QStringLiteral("Afficher ou masquer le volet de commandes"));
    masquer->setArrowType(Qt::LeftArrow);
    masquer->setAutoRaise(true);
    // The button is 10 px wide and stretches to the page's full height.
    masquer->setFixedWidth(10);
    masquer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(masquer, &QToolButton::clicked, volet, [volet, masquer] {
        // The arrow points left while the pane shows (click to collapse) and right while it is
        // hidden.
        volet->setHidden(!volet->isHidden());
        masquer->setArrowType(volet->isHidden() ? Qt::RightArrow : Qt::LeftArrow);
    });
    disposition->addWidget(volet);
    disposition->addWidget(masquer);
    // Stretch 1 gives contenu all the spare width; the pane and the button keep their size hints.
    disposition->addWidget(contenu, 1);
    return volet;
}

QAction* TCadrePage::creeCommande(const char* nom, const QString& libelle,
                                  const QList<QKeySequence>& raccourcis, std::function<Donnees()> effet,
                                  const QString& conseil) {
    return CreeCommande(this, {nom, libelle, conseil, raccourcis, Qt::WidgetWithChildrenShortcut},
                        std::move(effet), [this](const IssueCommande& issue) {
                            // A failed effect leaves ecrites empty, so no signal is sent, but
                            // ActualiseCommandes and apresCommande still run.
                            if (issue.ecrites)
                                Q_EMIT donneesModifiees(issue.ecrites);
                            ActualiseCommandes();
                            apresCommande();
                        });
}
