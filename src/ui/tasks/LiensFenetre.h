#pragma once

class QAction;
class QString;
class QWidget;

// The main window's command named `nom` (its page actions, lists, reports, tools), seen from a
// page it holds; null when the page stands alone.
QAction* CommandeFenetre(const QWidget* page, const char* nom);

// A link of a page that runs the main window's command `nom`: enabled only while that command
// is, and disabled for good when there is none. Owned by `page`.
QAction* LienCommandeFenetre(QWidget* page, const char* nom, const QString& texte);
