/*
 * Builds the command pane shown beside a page: a scroll area of collapsible groups, each a
 * coloured title button over a column of link-style buttons that mirror and trigger QActions.
 * Groups are stacked above a trailing stretch in the order they are added. The pane starts at a
 * fixed width and, through an event filter on its inner widget, widens when the groups' contents
 * need more room.
 */
#include "base/VoletCommandes.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int LargeurVolet = 250;
}

TGroupeVolet::TGroupeVolet(const QString& titre, QWidget* parent) : QWidget(parent) {
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 6);
    disposition->setSpacing(0);

    // The title's checked state is the group's expanded state.
    m_titre = new QToolButton;
    m_titre->setText(titre);
    m_titre->setCheckable(true);
    m_titre->setChecked(true);
    m_titre->setArrowType(Qt::DownArrow);
    m_titre->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_titre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_titre->setAutoRaise(true);
    m_titre->setStyleSheet(
        QStringLiteral("QToolButton { font-weight: bold; color: white; background: #3b6ea5;"
                       " padding: 4px; text-align: left; border: none; }"));
    disposition->addWidget(m_titre);

    m_contenu = new QWidget;
    m_contenu->setObjectName(QStringLiteral("contenu"));
    m_contenu->setAutoFillBackground(true);
    m_disposition = new QVBoxLayout(m_contenu);
    m_disposition->setContentsMargins(8, 4, 4, 4);
    m_disposition->setSpacing(2);
    disposition->addWidget(m_contenu);

    // Collapsing hides the content widget; the arrow and deplieChange follow the same toggled
    // signal.
    connect(m_titre, &QToolButton::toggled, this, [this](bool deplie) {
        m_contenu->setVisible(deplie);
        m_titre->setArrowType(deplie ? Qt::DownArrow : Qt::RightArrow);
        Q_EMIT deplieChange(deplie);
    });
}

QAbstractButton* TGroupeVolet::ajouteAction(QAction* action) {
    // A flat push button, because a tool button centres its text whatever its style says.
    auto* lien = new QPushButton;
    // Named after the action: an action named aNouveau gives lien_aNouveau.
    lien->setObjectName(QLatin1String("lien_") + action->objectName());
    lien->setFlat(true);
    lien->setFocusPolicy(Qt::NoFocus);
    lien->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lien->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: #1a4f8b; border: none;"
                                       " padding: 2px 4px; }"
                                       " QPushButton:hover { text-decoration: underline; }"
                                       " QPushButton:disabled { color: gray; }"));
    lien->setCursor(Qt::PointingHandCursor);
    // Copies the text, icon, tooltip (status tip first, else tool tip), enabled and visible state
    // from the action; it runs once now and again on each changed signal.
    const auto suit = [lien, action] {
        lien->setText(action->iconText());
        lien->setIcon(action->icon());
        lien->setToolTip(action->statusTip().isEmpty() ? action->toolTip() : action->statusTip());
        lien->setEnabled(action->isEnabled());
        lien->setVisible(action->isVisible());
    };
    suit();
    // lien is the context object, so the connection ends when the link is destroyed.
    connect(action, &QAction::changed, lien, suit);
    connect(lien, &QPushButton::clicked, action, &QAction::trigger);
    // The layout reparents the link into the group's content widget.
    m_disposition->addWidget(lien);
    return lien;
}

void TGroupeVolet::ajouteWidget(QWidget* widget) {
    m_disposition->addWidget(widget);
}

bool TGroupeVolet::estDeplie() const {
    return m_titre->isChecked();
}

void TGroupeVolet::setDeplie(bool deplie) {
    m_titre->setChecked(deplie);
}

TVoletCommandes::TVoletCommandes(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("voletCommandes"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The starting width; ajusteLargeur only ever raises it.
    setFixedWidth(LargeurVolet);
    auto* interieur = new QWidget;
    // The filter sees the inner widget's layout requests, which arrive when the groups' contents
    // change.
    interieur->installEventFilter(this);
    m_groupes = new QVBoxLayout(interieur);
    m_groupes->setContentsMargins(4, 4, 4, 4);
    m_groupes->setSpacing(4);
    m_groupes->addStretch(1);
    setWidget(interieur);
}

bool TVoletCommandes::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == widget() && evenement->type() == QEvent::LayoutRequest)
        ajusteLargeur();
    return QScrollArea::eventFilter(objet, evenement);
}

// Wide enough for what the groups hold beside the vertical scroll bar, so that nothing is cut
// on the right. Only ever widens: the width the owner gave stays the floor.
void TVoletCommandes::ajusteLargeur() {
    // With a content hint of 260, a 17-pixel scroll bar and no frame, requise is 277, above the
    // 250 floor, so both limits move to 277. The maximum is raised too, because the fixed width
    // pinned it at 250.
    const int requise =
        widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    if (requise > minimumWidth())
        setMinimumWidth(requise);
    if (requise > maximumWidth())
        setMaximumWidth(requise);
}
TGroupeVolet* TVoletCommandes::ajouteGroupe(const char* nom, const QString& titre, bool deplie) {
    auto* groupe = new TGroupeVolet(titre);
    groupe->setObjectName(QLatin1String(nom));
    // Set before insertion; false unchecks the title, and the toggled handler hides the content.
    groupe->setDeplie(deplie);
    // Inserted just before the trailing stretch, so groups stay packed at the top in call order.
    m_groupes->insertWidget(m_groupes->count() - 1, groupe);
    return groupe;
}
