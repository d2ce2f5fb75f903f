#pragma once

#include <QString>

// Keeps a dossier to one program at a time, whatever its journal mode: an exclusive `flock` on
// the file `<dossier>-verrou` beside it, taken before the dossier is read and held until it
// closes. The kernel drops the lock with the last descriptor of the process that held it, so a
// crash leaves at most the empty file: a lock file that nobody holds locked is stale, and the next
// program takes it over. Symbolic links to the dossier share the lock of the file they lead to.
// Move-only; the destructor releases.
class VerrouDossier final {
public:
    VerrouDossier() = default;
    VerrouDossier(VerrouDossier&& autre) noexcept;
    VerrouDossier& operator=(VerrouDossier&& autre) noexcept;
    VerrouDossier(const VerrouDossier&) = delete;
    VerrouDossier& operator=(const VerrouDossier&) = delete;
    ~VerrouDossier();

    // Takes the lock of `cheminDossier`; false when another program (or another opening in this
    // one) holds it, or when no lock file can be made beside the dossier (a folder without write
    // permission). Releases any lock held before.
    bool prend(const QString& cheminDossier);
    // Releases the lock and removes its file.
    void relache();
    bool estPris() const { return m_fd >= 0; }

    static QString cheminVerrou(const QString& cheminDossier);

private:
    int m_fd = -1;
    QString m_chemin;
};
