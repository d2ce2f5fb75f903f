#include "base/Commande.h"

#include "base/MsgDlg.h"
#include "store/Database.h"

#include <QAction>

bool ExecuteCommande(const std::function<void()>& effet) {
    try {
        effet();
        return true;
    } catch (const DbError& erreur) {
        AfficheErreurBase(erreur);
        return false;
    }
}

namespace {
const char* const kAVenir = "aVenir";
}

void MarqueAVenir(QAction* commande) {
    commande->setProperty(kAVenir, true);
    commande->setEnabled(false);
}

void ActiveCommande(QAction* commande, bool actif) {
    commande->setEnabled(actif && !commande->property(kAVenir).toBool());
}
