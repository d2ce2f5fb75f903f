#include "tasks/NoteTache.h"

#include <QList>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace {

// Groups whose text is never shown.
bool destinationCachee(const QString& mot) {
    // The list is built once, on the first call.
    static const QStringList cachees = {
        QStringLiteral("fonttbl"),   QStringLiteral("colortbl"),  QStringLiteral("stylesheet"),
        QStringLiteral("info"),      QStringLiteral("pict"),      QStringLiteral("header"),
        QStringLiteral("footer"),    QStringLiteral("object"),    QStringLiteral("themedata"),
        QStringLiteral("datastore"), QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
        QStringLiteral("generator"), QStringLiteral("rsidtbl"),   QStringLiteral("latentstyles")};
    return cachees.contains(mot);
}

// Decodes a single byte; a byte with no mapping becomes U+FFFD.
QChar caractereWindows1252(int octet) {
    const char c = char(octet);
    const QString texte = QStringDecoder("windows-1252").decode(QByteArrayView(&c, 1));
    return texte.isEmpty() ? QChar(QChar::ReplacementCharacter) : texte.at(0);
}

} // namespace

bool EstNoteRtf(const QString& note) {
    return note.startsWith(QLatin1String("{\\rtf"));
}

QString TexteNoteRtf(const QString& note) {
    QString texte;
    struct Groupe {
        bool cache = false;
        int sautUnicode = 1; // characters standing in after a \uN
    };
    // The base group is never popped (see the check on '}'), so an unbalanced closing brace cannot
    // empty the stack.
    QList<Groupe> pile{Groupe{}};
    int aSauter = 0; // stand-in characters still to skip after a \uN
    const qsizetype n = note.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = note.at(i);
        if (c == QLatin1Char('{')) {
            pile.append(pile.constLast());
            ++i;
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (pile.size() > 1)
                pile.removeLast();
            aSauter = 0;
            ++i;
            continue;
        }
        Groupe& groupe = pile.last();
        if (c != QLatin1Char('\\')) {
            // Raw line breaks in the stream are only layout; the text's breaks come from \par,
            // \line or an escaped newline.
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
                if (aSauter > 0)
                    --aSauter;
                else if (!groupe.cache)
                    texte += c;
            }
            ++i;
            continue;
        }
        // A control word or symbol.
        ++i;
        if (i >= n)
            break;
        const QChar s = note.at(i);
        if (!s.isLetter()) {
            ++i;
            // \* marks the whole group as a destination whose text is not shown.
            if (s == QLatin1Char('*')) {
                groupe.cache = true;
            } else if (s == QLatin1Char('\'')) {
                // Reads exactly two hex digits; for example, \'e9 gives byte 0xE9, decoded through
                // windows-1252.
                const int octet = note.mid(i, 2).toInt(nullptr, 16);
                i += 2;
                if (aSauter > 0)
                    --aSauter;
                else if (!groupe.cache)
                    texte += caractereWindows1252(octet);
            } else if (s == QLatin1Char('~')) {
                if (!groupe.cache)
                    texte += QChar(0x00A0);
            } else if (s == QLatin1Char('\\') || s == QLatin1Char('{') || s == QLatin1Char('}')) {
                if (!groupe.cache)
                    texte += s;
            } else if (s == QLatin1Char('\n') || s == QLatin1Char('\r')) {
                if (!groupe.cache)
                    texte += QLatin1Char('\n');
            }
            continue;
        }
        const qsizetype debut = i;
        // Only ASCII letters form the word, so a following accented letter is read as text.
        while (i < n && note.at(i).isLetter() && note.at(i).unicode() < 128)
            ++i;
        const QString mot = note.mid(debut, i - debut);
        const qsizetype debutNombre = i;
        if (i < n && note.at(i) == QLatin1Char('-'))
            ++i;
        while (i < n && note.at(i).isDigit())
            ++i;
        const bool avecNombre = i > debutNombre;
        const int nombre = avecNombre ? note.mid(debutNombre, i - debutNombre).toInt() : 0;
        // A single space after the word is its delimiter and is not part of the text.
        if (i < n && note.at(i) == QLatin1Char(' '))
            ++i;
        if (destinationCachee(mot)) {
            groupe.cache = true;
        } else if (mot == QLatin1String("uc")) {
            groupe.sautUnicode = avecNombre ? std::max(0, nombre) : 1;
        } else if (mot == QLatin1String("u") && avecNombre) {
            if (!groupe.cache)
                texte += QChar(char16_t(nombre < 0 ? nombre + 65536 : nombre));
            aSauter = groupe.sautUnicode;
        } else if (!groupe.cache) {
            if (mot == QLatin1String("par") || mot == QLatin1String("line"))
                texte += QLatin1Char('\n');
            else if (mot == QLatin1String("tab"))
                texte += QLatin1Char('\t');
        }
    }
    // Trailing breaks, such as the one from a final \par, are removed.
    while (texte.endsWith(QLatin1Char('\n')))
        texte.chop(1);
    return texte;
}
