#pragma once

#include <QStringList>

// The recent-files list: at most 9 paths, most recent first, kept in the settings under
// MRU_Folders as MRU1 .. MRU9.
class TListeFichiersRecents final {
public:
    static constexpr int Maximum = 9;

    // Reads MRU1 .. MRU9 in order, skipping empty values.
    void Charge();
    // Writes the list back; unused slots are emptied.
    void Enregistre() const;
    // Puts the path first, moving it there when already listed, and cuts the list at 9.
    void Ajoute(const QString& chemin);
    const QStringList& chemins() const { return m_chemins; }

private:
    QStringList m_chemins;
};
