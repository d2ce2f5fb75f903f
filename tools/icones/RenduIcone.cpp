#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>

// Renders the program's SVG icon to the PNG sizes of the icon theme, at build time, so that the
// drawing is the only source: trevalis-icones ICONE.svg DOSSIER NOM TAILLE... writes
// DOSSIER/<taille>x<taille>/apps/NOM.png for each size.
int main(int argc, char* argv[]) {
    QTextStream err(stderr);
    if (argc < 5) {
        err << "Usage : trevalis-icones ICONE.svg DOSSIER NOM TAILLE...\n";
        return 2;
    }
    QSvgRenderer dessin(QString::fromLocal8Bit(argv[1]));
    if (!dessin.isValid()) {
        err << "Icône illisible : " << argv[1] << "\n";
        return 1;
    }
    const QDir sortie(QString::fromLocal8Bit(argv[2]));
    const QString nom = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int taille = QString::fromLatin1(argv[i]).toInt();
        if (taille <= 0) {
            err << "Taille invalide : " << argv[i] << "\n";
            return 2;
        }
        const QString dossier = QStringLiteral("%1x%1/apps").arg(taille);
        QImage image(taille, taille, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        dessin.render(&peintre);
        peintre.end();
        if (!sortie.mkpath(dossier) ||
            !image.save(sortie.filePath(dossier + QLatin1Char('/') + nom + QStringLiteral(".png")))) {
            err << "Impossible d'écrire l'icône " << dossier << "\n";
            return 1;
        }
    }
    return 0;
}
