/*
 * Builds damaged copies of a dossier file and records a file's state around an opening.
 * Truncations cut at whole pages of the cipher's page size. Byte changes come from a seeded
 * generator, so one seed gives the same list on every run.
 */
#include "DossiersHostiles.h"

#include "store/Chiffrement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

QList<DossierHostile> VariantesTronquees(const QByteArray& modele) {
    const qsizetype page = Chiffrement::TaillePage;
    // Counts whole pages only: a file of 10.5 pages counts 10, so the half cut keeps 5 pages.
    const qsizetype pages = modele.size() / page;
    return {{QStringLiteral("vide"), {}},
            {QStringLiteral("100 octets"), modele.left(100)},
            {QStringLiteral("une page"), modele.left(page)},
            {QStringLiteral("moitié"), modele.left(pages / 2 * page)},
            {QStringLiteral("sans la dernière page"), modele.left((pages - 1) * page)}};
}

QList<DossierHostile> VariantesRetournees(const QByteArray& modele, int nombre, quint32 graine) {
    QRandomGenerator hasard(graine);
    QList<DossierHostile> liste;
    for (int i = 0; i < nombre; ++i) {
        const auto position = qsizetype(hasard.bounded(quint32(modele.size())));
        QByteArray contenu = modele;
        const auto avant = static_cast<unsigned char>(contenu[position]);
        // Adding 1 to 255 modulo 256 never gives back the old byte: 200 with a draw of 55 gives 0.
        contenu[position] = char((avant + 1 + hasard.bounded(255u)) % 256);
        liste.append({QStringLiteral("octet %1 : %2 -> %3")
                          .arg(position)
                          .arg(avant)
                          .arg(static_cast<unsigned char>(contenu[position])),
                      contenu});
    }
    return liste;
}

int NombreRetournements(int parDefaut) {
    bool lu = false;
    const int nombre = qEnvironmentVariableIntValue("TREVALIS_RETOURNEMENTS", &lu);
    // An unset, unreadable, zero or negative value falls back to the default.
    return lu && nombre > 0 ? nombre : parDefaut;
}

ConstatFichier ConstatFichier::de(const QString& chemin) {
    QFile fichier(chemin);
    ConstatFichier constat;
    if (fichier.open(QIODevice::ReadOnly))
        constat.contenu = fichier.readAll();
    constat.modification = QFileInfo(chemin).fileTime(QFileDevice::FileModificationTime);
    // Hidden entries count, and names are sorted so that two records of the same folder compare
    // equal.
    constat.voisins =
        QFileInfo(chemin).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    return constat;
}
