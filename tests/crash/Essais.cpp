#include "Essais.h"

#include "Genre.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAttentePretMs = 300000;
// Kills are drawn up to a little past the timed work, so that some land at its very end.
constexpr double kMargeArret = 1.15;
constexpr int kEssaisParPalier = 100; // a line of progress every so many trials
const QString kNomDossier = QStringLiteral("dossier.tvd");
const QString kDossierEchecs = QStringLiteral("/tmp/crash-trials-echecs");

QList<Genre> genres() {
    return {GenreEcritures(),  GenreEcheances(),  GenreImport(),     GenreMigration(), GenreMotPasse(),
            GenreCompactage(), GenreReparation(), GenreSauvegarde(), GenreBudget()};
}

// How one child ended.
struct Issue {
    bool pret = false;   // it reached its work
    bool arrete = false; // killed before it finished
    qint64 dureeUs = 0;  // from "pret" to its end
    QString faute;       // it failed on its own
    bool sonde = false;  // a second program tried the dossier meanwhile
    QString fauteSonde;  // and was not turned away
};

void dort(qint64 us) {
    timespec t{time_t(us / 1000000), long(us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Reads the child's output up to its next line, `attendue`; false when it ends or stays silent first.
bool attendLigne(int fd, const char* attendue) {
    QByteArray lu;
    while (!lu.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kAttentePretMs) <= 0)
            return false;
        char tampon[64];
        const ssize_t n = read(fd, tampon, sizeof tampon);
        if (n <= 0)
            return false;
        lu.append(tampon, n);
    }
    return lu.startsWith(attendue);
}

// A second program opening the dossier while the child works on it: the lock must turn it away
// before it reads or writes anything. Gives the fault, or an empty text.
QString secondProgramme(const QString& chemin) {
    const HorlogeFixe horloge(MaintenantEssai());
    TdmDossier autre(horloge);
    const ResultatOuverture r = autre.OuvreFichier(chemin, std::nullopt);
    autre.FermeFichier();
    return r.etat == EtatOuverture::Refuse
               ? QString()
               : QStringLiteral("un second programme a ouvert le dossier pendant le travail (état %1)")
                     .arg(int(r.etat));
}

// Starts this program as the child and kills it `delaiUs` after it said "pret"; when negative,
// lets it finish and times its work up to its "fini". Its error output goes to `erreurs`. When
// `sondeUs` is not negative, a second program tries the dossier `chemin` that long after "pret".
Issue lanceEnfant(const QStringList& arguments, qint64 delaiUs, qint64 sondeUs, const QString& chemin,
                  const QString& erreurs) {
    std::vector<QByteArray> octets{QFile::encodeName(QStringLiteral("/proc/self/exe"))};
    for (const QString& a : arguments)
        octets.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& o : octets)
        argv.push_back(o.data());
    argv.push_back(nullptr);
    const QByteArray cheminErreurs = QFile::encodeName(erreurs);
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0)
        throw std::runtime_error("tube non créé");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork impossible");
    if (pid == 0) {
        dup2(tube[1], STDOUT_FILENO);
        const int err = open(cheminErreurs.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(tube[1]);
    Issue issue;
    issue.pret = attendLigne(tube[0], "pret\n");
    QElapsedTimer chrono;
    chrono.start();
    if (issue.pret && sondeUs >= 0) {
        dort(sondeUs);
        const QString faute = secondProgramme(chemin);
        // Once the child has closed the dossier and said so, a second program may open it: only
        // an opening while the child still works is a fault.
        pollfd p{tube[0], POLLIN, 0};
        const bool auTravail = poll(&p, 1, 0) == 0;
        issue.sonde = faute.isEmpty() || auTravail;
        if (auTravail)
            issue.fauteSonde = faute;
    }
    if (issue.pret && delaiUs >= 0) {
        dort(qMax<qint64>(0, delaiUs - chrono.nsecsElapsed() / 1000));
        kill(pid, SIGKILL);
    } else if (issue.pret && attendLigne(tube[0], "fini\n")) {
        issue.dureeUs = chrono.nsecsElapsed() / 1000;
    }
    int statut = 0;
    while (waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
    close(tube[0]);
    issue.arrete = WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL;
    if (!issue.arrete && (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0 || !issue.pret)) {
        QFile f(erreurs);
        f.open(QIODevice::ReadOnly);
        issue.faute = QStringLiteral("le fils a échoué de lui-même (statut %1) : %2")
                          .arg(statut)
                          .arg(QString::fromUtf8(f.readAll()).trimmed());
    }
    return issue;
}

// A lock file nobody holds: the next program takes it over.
bool verrouAbandonne(const QString& chemin) {
    const int fd = open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool libre = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return libre;
}

// Files the next opening should have removed or folded back: anything but dossiers and stale locks.
QStringList fichiersLaisses(const QString& dossier) {
    QStringList restes;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!f.endsWith(QLatin1String(".tvd")) &&
            !(f.endsWith(QLatin1String("-verrou")) && verrouAbandonne(f)))
            restes << QStringLiteral("fichier laissé : ") + QDir(dossier).relativeFilePath(f);
    }
    return restes;
}

void copieArbre(const QString& source, const QString& cible) {
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString destination = cible + QLatin1Char('/') + QDir(source).relativeFilePath(f);
        QDir().mkpath(QFileInfo(destination).path());
        QFile::copy(f, destination);
    }
}

struct Decompte {
    int essais = 0;
    int arretes = 0;
    int echecs = 0;
    int sondes = 0; // a second program turned away during the work
    qint64 dureeTravailUs = 0;
};

} // namespace

int LanceEssais(int essais, quint64 graine) {
    QTextStream out(stdout);
    QElapsedTimer chrono;
    chrono.start();
    const QList<Genre> liste = genres();
    QTemporaryDir racine;
    Modeles modeles{racine.filePath(QStringLiteral("modeles")), {}};
    QDir().mkpath(modeles.dossier);
    for (const Genre& g : liste)
        g.prepare(modeles);
    out << "Modèles prêts en " << chrono.elapsed() / 1000.0 << " s ; graine " << graine << "\n";
    out.flush();

    QRandomGenerator alea(graine);
    QList<Decompte> comptes(liste.size());
    QMap<std::pair<int, int>, qint64> durees; // the work of each kind and variant, timed once
    int echecs = 0;
    for (int n = 0; n < essais; ++n) {
        const int g = n % int(liste.size());
        const Genre& genre = liste[g];
        const int variante = (n / int(liste.size())) % genre.variantes;
        Decompte& compte = comptes[g];
        qint64& duree = durees[{g, variante}];
        const bool etalonnage = duree == 0;
        const qint64 delaiUs = etalonnage ? -1 : qint64(alea.bounded(kMargeArret * double(duree)));
        const QString dossier = racine.filePath(QStringLiteral("essai-%1").arg(n));
        QDir().mkpath(dossier);
        const QString chemin = dossier + QLatin1Char('/') + kNomDossier;
        QFile::copy(genre.modele(modeles, variante), chemin);
        // The second program comes halfway to the kill, inside the work even when the kill is late.
        const qint64 sondeUs = !genre.ouvertAuDepart ? -1 : etalonnage ? 0 : qMin(delaiUs, duree) / 2;
        const Issue issue = lanceEnfant({QStringLiteral("--enfant"), QString::number(g),
                                         QString::number(variante), chemin, modeles.dossier},
                                        delaiUs, sondeUs, chemin, dossier + QStringLiteral(".err"));
        const QString temoin = racine.filePath(QStringLiteral("temoin-%1").arg(n));
        copieArbre(dossier, temoin);
        QStringList fautes;
        if (!issue.faute.isEmpty())
            fautes << issue.faute;
        if (!issue.fauteSonde.isEmpty())
            fautes << issue.fauteSonde;
        if (issue.sonde)
            ++compte.sondes;
        try {
            fautes << genre.controle(modeles, {chemin, variante, !issue.arrete});
        } catch (const std::exception& e) {
            fautes << QStringLiteral("contrôle interrompu : ") + QString::fromUtf8(e.what());
        }
        fautes << fichiersLaisses(dossier);
        ++compte.essais;
        if (issue.arrete)
            ++compte.arretes;
        if (etalonnage) {
            duree = qMax<qint64>(1, issue.dureeUs);
            compte.dureeTravailUs = qMax(compte.dureeTravailUs, duree);
        }
        if (!fautes.isEmpty()) {
            ++compte.echecs;
            ++echecs;
            const QString garde = QStringLiteral("%1/%2-%3").arg(kDossierEchecs).arg(graine).arg(n);
            copieArbre(temoin, garde);
            out << "ÉCHEC essai " << n << " (" << genre.nom << ", variante " << variante << ", "
                << (issue.arrete ? QStringLiteral("arrêté après %1 ms").arg(delaiUs / 1000.0)
                                 : QStringLiteral("terminé"))
                << ") ; fichiers gardés dans " << garde << "\n";
            for (const QString& faute : fautes)
                out << "    " << faute << "\n";
            out.flush();
        }
        QDir(dossier).removeRecursively();
        QDir(temoin).removeRecursively();
        QFile::remove(dossier + QStringLiteral(".err"));
        if ((n + 1) % kEssaisParPalier == 0 && n + 1 < essais) {
            out << n + 1 << " essais faits en " << QString::number(chrono.elapsed() / 1000.0, 'f', 0)
                << " s\n";
            out.flush();
        }
    }
    out << "\nGenre            essais  arrêtés pendant le travail  second programme  durée du travail  "
           "échecs\n";
    for (int g = 0; g < liste.size(); ++g)
        out << qSetFieldWidth(16) << Qt::left << liste[g].nom << qSetFieldWidth(0) << " " << qSetFieldWidth(6)
            << Qt::right << comptes[g].essais << qSetFieldWidth(28) << comptes[g].arretes
            << qSetFieldWidth(18) << comptes[g].sondes << qSetFieldWidth(15)
            << QString::number(comptes[g].dureeTravailUs / 1000.0, 'f', 0) + QStringLiteral(" ms")
            << qSetFieldWidth(8) << comptes[g].echecs << qSetFieldWidth(0) << "\n";
    out << essais << " essais en " << QString::number(chrono.elapsed() / 1000.0, 'f', 1) << " s, " << echecs
        << " échec(s).\n";
    return echecs == 0 ? 0 : 1;
}

int TravailleEnfant(int genre, int variante, const QString& chemin, const QString& modeles) {
    const QList<Genre> liste = genres();
    if (genre < 0 || genre >= liste.size())
        return 2;
    const Modeles m{modeles, {}};
    const auto dit = [](const char* ligne) {
        if (write(STDOUT_FILENO, ligne, std::strlen(ligne)) < 0)
            std::perror("crash-trials");
    };
    try {
        liste[genre].travaille(m, chemin, variante, [&dit] { dit("pret\n"); });
        dit("fini\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
