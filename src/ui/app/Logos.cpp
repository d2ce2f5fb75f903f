/*
 * Finds bank and lender logos by bare file name. A file in the logos folder beside the program
 * wins over one of the same name in the compiled resources. Every name goes through NomLogoValide
 * before a path is built from it. ListeLogos merges both sources, and ChargeLogo reads the chosen
 * file scaled to fit.
 */
#include "app/Logos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE cannot be used inside one. It is
// called before each resource lookup.
static void initialiseRessourcesLogos() {
    Q_INIT_RESOURCE(logos);
}

namespace {

const QStringList Extensions = {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("bmp")};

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
    const QString local = QDir(DossierLogos()).filePath(nom);
    if (QFileInfo(local).isFile())
        return local;
    initialiseRessourcesLogos();
    const QString interne = QLatin1String(":/logos/") + nom;
    // The ":/" prefix makes QFileInfo look in the resources. An unknown name gives an empty path,
    // which ChargeLogo turns into a null pixmap.
    return QFileInfo::exists(interne) ? interne : QString();
}

} // namespace

QString DossierLogos() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("logos"));
}

bool NomLogoValide(const QString& nom) {
    if (nom.isEmpty() || nom.contains(QLatin1Char('/')) || nom.contains(QLatin1Char('\\')) ||
        nom.contains(QLatin1Char(':')) || nom.startsWith(QLatin1Char('.')))
        return false;
    return Extensions.contains(QFileInfo(nom).suffix().toLower());
}

QStringList ListeLogos() {
    initialiseRessourcesLogos();
    QStringList noms = QDir(QStringLiteral(":/logos")).entryList(filtres(), QDir::Files);
    noms << QDir(DossierLogos()).entryList(filtres(), QDir::Files);
    // Drops files whose names NomLogoValide refuses, such as names starting with a dot.
    noms.removeIf([](const QString& n) { return !NomLogoValide(n); });
    noms.sort(Qt::CaseInsensitive);
    // A name found both on disk and in the resources is kept once. Names differing only in case
    // stay as separate entries.
    noms.removeDuplicates();
    return noms;
}

QPixmap ChargeLogo(const QString& nom, const QSize& taille) {
    const QString chemin = cheminLogo(nom);
    if (chemin.isEmpty())
        return {};
    QImageReader lecteur(chemin);
    const QSize origine = lecteur.size();
    // Scaling at read time lets an SVG render at the target size. For example, a 400×100 logo
    // asked for at 64×64 is read as 64×16. When the reader cannot tell the size, the image is read
    // at its own size.
    if (origine.isValid())
        lecteur.setScaledSize(origine.scaled(taille, Qt::KeepAspectRatio));
    const QImage image = lecteur.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
