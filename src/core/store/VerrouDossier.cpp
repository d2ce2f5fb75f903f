#include "store/VerrouDossier.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The lock file may be removed by its previous holder between our open and our lock: a lock on
// that unlinked file would keep no one out. A few attempts cover any realistic race.
constexpr int kEssais = 8;

bool memeFichier(int fd, const QByteArray& chemin) {
    struct stat ouvert {};
    struct stat nomme {};
    return fstat(fd, &ouvert) == 0 && lstat(chemin.constData(), &nomme) == 0 &&
           ouvert.st_dev == nomme.st_dev && ouvert.st_ino == nomme.st_ino;
}

} // namespace

VerrouDossier::VerrouDossier(VerrouDossier&& autre) noexcept
    : m_fd(std::exchange(autre.m_fd, -1)), m_chemin(std::move(autre.m_chemin)) {}

VerrouDossier& VerrouDossier::operator=(VerrouDossier&& autre) noexcept {
    if (this != &autre) {
        relache();
        m_fd = std::exchange(autre.m_fd, -1);
        m_chemin = std::move(autre.m_chemin);
    }
    return *this;
}

VerrouDossier::~VerrouDossier() {
    relache();
}

QString VerrouDossier::cheminVerrou(const QString& cheminDossier) {
    // A file still to be created is named through its folder's canonical path, as it will be once
    // it exists.
    const QFileInfo info(cheminDossier);
    QString canonique = info.canonicalFilePath();
    if (canonique.isEmpty()) {
        const QString dossier = QFileInfo(info.absolutePath()).canonicalFilePath();
        canonique =
            dossier.isEmpty() ? info.absoluteFilePath() : dossier + QLatin1Char('/') + info.fileName();
    }
    return canonique + QStringLiteral("-verrou");
}

bool VerrouDossier::prend(const QString& cheminDossier) {
    relache();
    const QString chemin = cheminVerrou(cheminDossier);
    const QByteArray nom = QFile::encodeName(chemin);
    for (int essai = 0; essai < kEssais; ++essai) {
        // O_NOFOLLOW: a link planted under the lock's name must not lead the open elsewhere.
        const int fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        if (memeFichier(fd, nom)) {
            m_fd = fd;
            m_chemin = chemin;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void VerrouDossier::relache() {
    if (m_fd < 0)
        return;
    // Removed while still held, so that no one can lock the name's old file after we let go.
    ::unlink(QFile::encodeName(m_chemin).constData());
    ::close(m_fd);
    m_fd = -1;
    m_chemin.clear();
}
