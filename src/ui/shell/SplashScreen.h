#pragma once

#include <QSplashScreen>

// The window shown while the program starts: its name, version and maker, drawn by the program.
class TfSplashScreen final : public QSplashScreen {
    Q_OBJECT
public:
    TfSplashScreen();
};

// The program's title with its version, as the main window shows it.
QString TitreProgramme();
