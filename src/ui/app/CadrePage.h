#pragma once

#include <QFrame>

class TdmDossier;

// A page of the main window. Pages live while a dossier is open; the main window asks them to
// reload after a dialog has written and gives the focus to their main grid when they are shown.
class TCadrePage : public QFrame {
    Q_OBJECT
public:
    TCadrePage(TdmDossier& dossier, QWidget* parent);

    // Reloads the page's data from the data modules.
    virtual void Rafraichit() = 0;
    // Gives the focus to the page's main grid, when it has one.
    virtual void DonneFocusGrille() {}

protected:
    TdmDossier& m_dossier;
};
