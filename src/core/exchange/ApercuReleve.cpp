/*
 * Reads the start of a statement file for the import preview. It skips a UTF-8 byte order mark,
 * then decodes whole lines until the byte or line limit is reached. It also reports whether any of
 * the file was left unshown.
 */
#include "exchange/ApercuReleve.h"

#include "exchange/ImportQIF.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>

ApercuReleve LitApercuReleve(const QString& chemin, qint64 octetsMax, int lignesMax) {
    ApercuReleve apercu;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return apercu;
    apercu.lisible = true;
    apercu.taille = fichier.size();
    // One byte more than shown tells whether the last line read is whole.
    const QByteArray octets = fichier.read(octetsMax + 1);
    QByteArrayView reste(octets);
    if (reste.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        reste = reste.sliced(3);
    qsizetype debut = 0;
    int lignes = 0;
    const qsizetype limite = std::min<qsizetype>(reste.size(), octetsMax);
    while (debut < limite && lignes < lignesMax) {
        qsizetype fin = debut;
        while (fin < reste.size() && reste[fin] != '\n' && reste[fin] != '\r')
            ++fin;
        // A line counts as whole when a line break ends it inside the bytes read, or when the read
        // returned no more than octetsMax bytes, which means the file ended there.
        const bool entiere = fin < reste.size() || octets.size() <= octetsMax;
        if (fin > limite || !entiere) {
            // A line cut by the limit is shown only when it is the first one.
            if (lignes == 0)
                apercu.texte += DecodeLigneReleve(reste.sliced(debut, limite - debut)) + u'\n';
            debut = limite;
            break;
        }
        apercu.texte += DecodeLigneReleve(reste.sliced(debut, fin - debut)) + u'\n';
        ++lignes;
        debut = fin;
        // CR, LF and CR LF each end one line, so CR LF is consumed as a single break and never
        // yields an empty line.
        if (debut < reste.size() && reste[debut] == '\r') {
            ++debut;
            if (debut < reste.size() && reste[debut] == '\n')
                ++debut;
        } else if (debut < reste.size() && reste[debut] == '\n') {
            ++debut;
        }
    }
    // marque is 3 when a byte order mark was skipped and 0 otherwise. For example, a 10-byte file
    // with a mark, fully shown, gives 3 + 7 = 10, which is not below taille, so tronque stays
    // false.
    const qsizetype marque = octets.size() - reste.size();
    apercu.tronque = qint64(marque + debut) < apercu.taille;
    return apercu;
}
