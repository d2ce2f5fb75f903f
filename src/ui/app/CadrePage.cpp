#include "app/CadrePage.h"

TCadrePage::TCadrePage(TdmDossier& dossier, QWidget* parent) : QFrame(parent), m_dossier(dossier) {
    setFrameShape(QFrame::NoFrame);
}
