#pragma once

#include <QMainWindow>

// The main window: holds the open dossier and its pages.
class TfMain4 final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMain4(QWidget* parent = nullptr);

    // Opens the dossier named on the command line once the window is shown.
    void ouvreAuDemarrage(const QString& chemin);
};
