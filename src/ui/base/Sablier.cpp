/*
 * A single program-wide busy counter whose callback sets the wait cursor as override when told
 * busy and restores it otherwise; Sablier forwards each request.
 */
#include "base/Sablier.h"

#include <QApplication>
#include <QCursor>

CompteurSablier& CompteurSablierApplication() {
    static CompteurSablier compteur([](bool occupe) {
        if (occupe)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    });
    return compteur;
}

void Sablier(bool occupe) {
    CompteurSablierApplication().Sablier(occupe);
}
