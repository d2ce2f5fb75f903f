/*
 * Keeps the recent-file paths in memory and mirrors them to the settings slots MRU1 to MRU9 under
 * one key.
 */
#include "shell/FichiersRecents.h"

#include "store/Registr.h"

namespace {
const QString kCle = QStringLiteral("MRU_Folders");
QString nomValeur(int rang) {
    return QStringLiteral("MRU%1").arg(rang);
}
} // namespace

void TListeFichiersRecents::Charge() {
    m_chemins.clear();
    // Empty and repeated slots are skipped: MRU1 "a", MRU2 empty, MRU3 "a", MRU4 "b" load as a, b.
    for (int rang = 1; rang <= Maximum; ++rang) {
        const QString chemin = LitRegistreTexte(kCle, nomValeur(rang), QString());
        if (!chemin.isEmpty() && !m_chemins.contains(chemin))
            m_chemins << chemin;
    }
}

void TListeFichiersRecents::Enregistre() const {
    // All nine slots are written, so a shorter list blanks the old trailing ones.
    for (int rang = 1; rang <= Maximum; ++rang)
        EcritRegistreTexte(kCle, nomValeur(rang),
                           rang <= m_chemins.size() ? m_chemins.at(rang - 1) : QString());
}

void TListeFichiersRecents::Ajoute(const QString& chemin) {
    // Adding b to a, b, c gives b, a, c; a tenth path pushes the oldest out.
    m_chemins.removeAll(chemin);
    m_chemins.prepend(chemin);
    while (m_chemins.size() > Maximum)
        m_chemins.removeLast();
}
