#pragma once

#include <QScrollArea>

class QAbstractButton;
class QAction;
class QToolButton;
class QVBoxLayout;

// One collapsible group of a command pane: a title bar that folds and unfolds its content, and
// under it the group's commands shown as links, or any widget (a calendar, a chooser, labels).
class TGroupeVolet final : public QWidget {
    Q_OBJECT
public:
    TGroupeVolet(const QString& titre, QWidget* parent = nullptr);

    // Adds the action as a link aligned on the left: its text, its icon and its hint, enabled and
    // hidden with it; clicking it triggers the action.
    QAbstractButton* ajouteAction(QAction* action);
    void ajouteWidget(QWidget* widget);

    bool estDeplie() const;
    void setDeplie(bool deplie);

Q_SIGNALS:
    void deplieChange(bool deplie);

private:
    QToolButton* m_titre = nullptr;
    QWidget* m_contenu = nullptr;
    QVBoxLayout* m_disposition = nullptr;
};

// The command pane on the left of a page: collapsible groups stacked from the top, scrolled when
// taller than the page.
class TVoletCommandes final : public QScrollArea {
    Q_OBJECT
public:
    explicit TVoletCommandes(QWidget* parent = nullptr);

    // Adds a group at the bottom of the pane; `nom` is its object name.
    TGroupeVolet* ajouteGroupe(const char* nom, const QString& titre, bool deplie = true);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void ajusteLargeur();

    QVBoxLayout* m_groupes = nullptr;
};
