#include "base/Commande.h"

#include "base/MsgDlg.h"
#include "store/Database.h"

bool ExecuteCommande(const std::function<void()>& effet) {
    try {
        effet();
        return true;
    } catch (const DbError& erreur) {
        AfficheErreurBase(erreur);
        return false;
    }
}
