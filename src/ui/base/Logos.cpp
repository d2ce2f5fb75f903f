/*
 * Finds logo files by base name, first in the folders beside the program and then in the embedded
 * :/logos resource, trying bmp, png and svg in that order within each folder. ChargeLogo decodes
 * the chosen file at the requested size and keeps the result in QPixmapCache.
 */
#include "base/Logos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

// Q_INIT_RESOURCE must be used outside any namespace, hence this wrapper, which is called before
// every lookup that reads :/logos.
static void initialiseRessourcesLogos() {
    Q_INIT_RESOURCE(logos);
}

namespace {

// In the order they are tried for one name.
const QStringList Extensions = {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("svg")};

QStringList filtres() {
    QStringList f;
    for (const QString& e : Extensions)
        f << QLatin1String("*.") + e;
    return f;
}

// The path of that logo, or empty.
QString cheminLogo(const QString& nom) {
    if (!NomLogoValide(nom))
        return {};
    initialiseRessourcesLogos();
    const QStringList dossiers = DossiersLogos() << QStringLiteral(":/logos");
    // Folder order outranks extension: Logos/Banque.png wins over :/logos/Banque.bmp, while within
    // one folder Banque.bmp wins over Banque.png.
    for (const QString& dossier : dossiers)
        for (const QString& extension : Extensions) {
            const QString chemin = QDir(dossier).filePath(nom + QLatin1Char('.') + extension);
            if (QFileInfo(chemin).isFile())
                return chemin;
        }
    return {};
}

} // namespace

QStringList DossiersLogos() {
    const QDir programme(QCoreApplication::applicationDirPath());
    QStringList dossiers;
    QStringList canoniques;
    for (const QString& nom : {QStringLiteral("Logos"), QStringLiteral("logos")}) {
        const QFileInfo dossier(programme.filePath(nom));
        // Canonical paths are compared so that, where the file system ignores case, "Logos" and
        // "logos" name one folder and it is listed once.
        if (dossier.isDir() && !canoniques.contains(dossier.canonicalFilePath())) {
            dossiers << dossier.filePath();
            canoniques << dossier.canonicalFilePath();
        }
    }
    return dossiers;
}

bool NomLogoValide(const QString& nom) {
    if (nom.isEmpty() || nom.contains(QLatin1Char('/')) || nom.contains(QLatin1Char('\\')) ||
        nom.contains(QLatin1Char(':')) || nom.startsWith(QLatin1Char('.')))
        return false;
    return true;
}

QStringList ListeLogos() {
    initialiseRessourcesLogos();
    QStringList noms;
    const QStringList dossiers = DossiersLogos() << QStringLiteral(":/logos");
    for (const QString& dossier : dossiers)
        for (const QFileInfo& fichier : QDir(dossier).entryInfoList(filtres(), QDir::Files))
            noms << fichier.completeBaseName();
    noms.removeIf([](const QString& n) { return !NomLogoValide(n); });
    // A name found in several folders, or with several extensions, is kept once after sorting.
    noms.sort(Qt::CaseInsensitive);
    noms.removeDuplicates();
    return noms;
}

QPixmap ChargeLogo(const QString& nom, const QSize& taille) {
    const QString chemin = cheminLogo(nom);
    if (chemin.isEmpty())
        return {};
    // Pages show the logo again at every account change: decoded once per file version and size.
    const QString cle = QStringLiteral("logo|%1|%2x%3|%4")
                            .arg(chemin)
                            .arg(taille.width())
                            .arg(taille.height())
                            .arg(QFileInfo(chemin).lastModified().toMSecsSinceEpoch());
    QPixmap logo;
    if (QPixmapCache::find(cle, &logo))
        return logo;
    QImageReader lecteur(chemin);
    const QSize origine = lecteur.size();
    // Scaling in the reader lets the decoder produce the fitted size directly; when the reader
    // cannot tell the source size, the image is read at its stored size.
    if (origine.isValid())
        lecteur.setScaledSize(origine.scaled(taille, Qt::KeepAspectRatio));
    const QImage image = lecteur.read();
    if (image.isNull())
        return {};
    logo = QPixmap::fromImage(image);
    QPixmapCache::insert(cle, logo);
    return logo;
}
