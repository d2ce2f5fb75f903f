/*
 * Reads a QIF statement line by line, turns each record closed by ^ into an EnregistrementQIF for
 * a receiver, and can then write the collected records into the staging tables. LitOuvre checks
 * the separators and the date format, opens the device when needed and runs LitSource. LitSource
 * finds a bank header in strict mode, skips sections that hold no bank records, and passes each
 * non-blank trimmed line to AnalyseQIF. AnalyseQIF reads the D, T and $ fields with a MotifDate
 * and a Separateurs built once per read. LitFichierQIF empties the tables first, splits the
 * progress between reading and writing (Ecrit), and drops the tables whenever its result is not
 * reussi.
 */
#include "exchange/ImportQIF.h"

#include "app/Global.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Bytes asked of the device at each refill; the buffer holds the unfinished line plus at most one
// such block.
constexpr qint64 kTailleBloc = 64 * 1024;

// --- Messages ---------------------------------------------------------------------------------

QString TitreErreurImportation() {
    return QStringLiteral("Erreur pendant l'importation");
}

// Builds a box with no footer; MessageMontant adds one afterwards for split amounts.
ContenuMessage Message(const QString& titre, const QString& instruction, const QString& texte) {
    ContenuMessage message;
    message.titre = titre;
    message.instruction = instruction;
    message.texte = texte;
    return message;
}

ContenuMessage MessageOuverture(const QString& chemin) {
    return Message(
        QStringLiteral("Importer un fichier"), QStringLiteral("Impossible d'ouvir le fichier à importer"),
        QStringLiteral("Le fichier '%1' n'a pas pu être ouvert en lecture. L'importation a été abandonnée. "
                       "Vérifiez que son nom est correct et que son support, s'il s'agit d'une clé USB par "
                       "exemple, n'est pas déconnecté.")
            .arg(chemin));
}

ContenuMessage MessageEntete() {
    return Message(
        TitreErreurImportation(), QStringLiteral("Le fichier ne semble pas au format QIF"),
        QStringLiteral("Le fichier choisi ne semble pas correct et ne correspond pas au format QIF. "
                       "Vérifier que celui-ci commence bien par les caractères !Type:Bank ou !Type:CCard "
                       "ou décocher la case 'Contrôle strict du format'."));
}

// The caller passes the date text as read, with its apostrophes already written as slashes.
ContenuMessage MessageDate(qint64 ligne, const QString& dateLue) {
    return Message(
        TitreErreurImportation(),
        QStringLiteral("Une date contenue dans le fichier n'est pas conforme au format choisi"),
        QStringLiteral("La date trouvée à la ligne %1 du fichier importé ne correspond pas au format "
                       "choisi. Date lue: '%2'. Vérifiez le format de date sélectionné. Vous pouvez vous "
                       "aider de l'aperçu du fichier à importer dans la partie inférieure de l'écran.")
            .arg(QString::number(ligne), dateLue));
}

// ventilation is true for the amount of a split line ($), which adds a footer with the information
// icon.
ContenuMessage MessageMontant(qint64 ligne, bool ventilation) {
    ContenuMessage message = Message(
        TitreErreurImportation(),
        QStringLiteral("Un montant contenu dans le fichier n'est pas conforme au format choisi"),
        QStringLiteral(
            "Le montant contenu à la ligne %1 du fichier importé ne correspond pas au format choisi. "
            "Vérifiez que le caractère décimal et le séparateur décimal sélectionnés soient conforme aux "
            "montants présents dans le fichier à importer.")
            .arg(ligne));
    if (ventilation) {
        message.pied =
            QStringLiteral("Si le problème persiste, contacter le support technique en joignant le fichier "
                           "à intégrer.");
        message.iconePied = IconePied::Information;
    }
    return message;
}

// Used when a T or $ amount parses but MontantAdmis refuses it; the read stops there, so no row is
// written.
ContenuMessage MessageMontantTropEleve(qint64 ligne) {
    return Message(
        TitreErreurImportation(), QStringLiteral("Un montant contenu dans le fichier est trop élevé"),
        QStringLiteral(
            "Le montant contenu à la ligne %1 du fichier importé dépasse %2, le plus grand montant "
            "que le programme tient au centime près. Aucune opération n'a été importée.")
            .arg(QString::number(ligne), TEXTE_MONTANT_MAXIMUM));
}

// transaction is the 1-based index of the record in file order, ligne the line of its ^, and
// erreur the database's message appended after the explanation.
ContenuMessage MessageEnregistrement(int transaction, qint64 ligne, const QString& erreur) {
    return Message(
        TitreErreurImportation(),
        QStringLiteral("Une anomalie a été détectée pendant l'importation du fichier"),
        QStringLiteral("Erreur lors de l'enregistrement de la transaction %1, ligne %2 du fichier. "
                       "Essayez de modifier les paramètres d'importation.")
                .arg(transaction)
                .arg(ligne) +
            QStringLiteral(" : ") + erreur);
}

// Used when both separators are the same, a null thousands separator counting as a blank.
ContenuMessage MessageSeparateurs() {
    return Message(
        QStringLiteral("Importer un fichier"),
        QStringLiteral("Séparateurs décimal et des milliers incohérents"),
        QStringLiteral("Le séparateur décimal et le séparateur des milliers doivent être différents afin "
                       "de permettre une lecture correcte des montants du fichier à importer."));
}

ContenuMessage MessageFormatDate() {
    return Message(
        QStringLiteral("Importer un fichier"), QStringLiteral("Le format de date saisi est invalide"),
        QStringLiteral("Saisissez un format de date valide correspondant aux dates utilisées dans le "
                       "fichier. Vous pouvez vous aider de l'aperçu du fichier à importer dans la partie "
                       "inférieure de l'écran."));
}

// A failure and the file line it is tied to, 0 when it is tied to no line (parameters, missing
// header).
struct Echec {
    ContenuMessage message;
    qint64 ligne = 0;
};

// ligneErreur lets the caller point at the faulty line.
ResultatImportQIF ResultatEchec(const Echec& echec) {
    ResultatImportQIF resultat;
    resultat.refus = Refus{echec.message};
    resultat.ligneErreur = echec.ligne;
    return resultat;
}

// --- Bytes and text ---------------------------------------------------------------------------

bool EstBlanc(char c) {
    // Every byte up to 0x20 counts, so control characters are trimmed like spaces; no byte above
    // 0x7F does.
    return static_cast<unsigned char>(c) <= 0x20;
}

bool EstChiffre(char c) {
    return c >= '0' && c <= '9';
}

// The bytes without blanks and control characters at either end.
QByteArrayView Rogne(QByteArrayView octets) {
    // An all-blank view gives an empty one.
    qsizetype debut = 0;
    qsizetype fin = octets.size();
    while (debut < fin && EstBlanc(octets[debut]))
        ++debut;
    while (fin > debut && EstBlanc(octets[fin - 1]))
        --fin;
    return octets.sliced(debut, fin - debut);
}

// The text without blanks and control characters at either end.
QString Rogne(QStringView texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte[debut].unicode() <= 0x20)
        ++debut;
    while (fin > debut && texte[fin - 1].unicode() <= 0x20)
        --fin;
    return texte.sliced(debut, fin - debut).toString();
}

// ORs every byte together: the result stays below 0x80 only when no byte has its high bit set; an
// empty view is ASCII.
bool Ascii(QByteArrayView octets) {
    unsigned char ou = 0;
    for (const char c : octets)
        ou |= static_cast<unsigned char>(c);
    return ou < 0x80;
}

// Letters compared without regard to ASCII case.
bool EgalSansCasse(QByteArrayView octets, const char* majuscules) {
    // Only the bytes of octets are folded to upper case, so majuscules must be upper case:
    // "!type:bank" folds to "!TYPE:BANK" and matches.
    const qsizetype n = qsizetype(std::strlen(majuscules));
    if (octets.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char c = octets[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != majuscules[i])
            return false;
    }
    return true;
}

// Null and empty QStrings differ in Qt; this gives every staging row a non-null text.
QString NonNul(const QString& texte) {
    return texte.isNull() ? QStringLiteral("") : texte;
}

// Strict UTF-8: the lead byte gives one to three continuation bytes, each of the form 10xxxxxx,
// and the decoded point must reach the minimum for its length (no overlong form), stay at most
// 0x10FFFF and outside the surrogates. Example: C0 80 decodes to 0, below 0x80, and is refused.
bool Utf8Valide(const unsigned char* p, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int suite = 0;
        char32_t point = 0;
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            suite = 1, point = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            suite = 2, point = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            suite = 3, point = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // The lead byte and its continuations need suite + 1 bytes from i: E2 82 at the end leaves
        // 2 bytes for suite 2 and is refused.
        if (n - i <= suite)
            return false;
        for (int k = 1; k <= suite; ++k) {
            const unsigned b = p[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (b & 0x3F);
        }
        if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += suite + 1;
    }
    return true;
}

// windows-1252 for 0x80-0x9F; the five bytes it leaves undefined keep their Latin-1 value.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The UTF-8 byte-order mark, three bytes long.
constexpr QByteArrayView kMarqueOrdre("\xEF\xBB\xBF");

// The text of the bytes: UTF-8 when they are valid UTF-8, else windows-1252. Since a field's letter
// is ASCII, a field decodes as the whole line it stands on would.
QString DecodeOctets(QByteArrayView octets) {
    // ASCII bytes give the same text in UTF-8 and windows-1252, so the Latin-1 conversion is
    // enough.
    if (Ascii(octets))
        return QString::fromLatin1(octets);
    const auto* p = reinterpret_cast<const unsigned char*>(octets.data());
    const qsizetype n = octets.size();
    if (Utf8Valide(p, n)) {
        // A byte-order mark inside a line is a character of its text (fromUtf8 would drop it).
        if (octets.startsWith(kMarqueOrdre))
            return QChar(0xFEFF) + QString::fromUtf8(octets.sliced(3));
        return QString::fromUtf8(octets);
    }
    // One UTF-16 unit per byte: 0x80-0x9F through the table, every other byte to the code point of
    // the same value.
    QString texte(n, Qt::Uninitialized);
    QChar* sortie = texte.data();
    for (qsizetype i = 0; i < n; ++i)
        sortie[i] = QChar(p[i] >= 0x80 && p[i] <= 0x9F ? kWindows1252[p[i] - 0x80] : char16_t(p[i]));
    return texte;
}

// The text of the bytes as every imported text is kept (SansCaracteresControle).
QString Decode(QByteArrayView octets) {
    // The decoding used for every text field kept from a record.
    return SansCaracteresControle(DecodeOctets(octets));
}

// Lines of a device, ended by CR, LF or CR LF, read block by block into one buffer, so that memory
// follows the longest line and no line is copied.
class LecteurLignes final {
public:
    // The device must already be open and stay so; the reader only reads from it, never seeking or
    // closing.
    explicit LecteurLignes(QIODevice& source) : m_source(source) {}

    // The next line without its end, valid until the next call; false at the end of the source.
    bool suivante(QByteArrayView& ligne) {
        // Each pass first settles a LF pending after a CR, then searches from m_scan for CR or LF;
        // with no end in the buffer it refills and searches on. Example: "A\r\nB" gives "A", the
        // LF is then skipped, and "B" comes as a last line without end.
        for (;;) {
            const char* d = m_tampon.constData();
            const qsizetype taille = m_tampon.size();
            // A CR at the very end of a block keeps m_sauteLF set until the next block arrives, so
            // a CR LF split across two reads is still one line end; meanwhile the search below is
            // skipped and the loop refills first.
            if (m_sauteLF && m_debut < taille) {
                m_sauteLF = false;
                if (d[m_debut] == '\n') {
                    ++m_debut;
                    ++m_position;
                }
                // Keeps the search from starting before the skipped LF.
                m_scan = std::max(m_scan, m_debut);
            }
            if (!m_sauteLF) {
                qsizetype i = m_scan;
                while (i < taille && d[i] != '\n' && d[i] != '\r')
                    ++i;
                if (i < taille) {
                    m_sauteLF = d[i] == '\r';
                    // The line stops before its end byte and the next one starts after it; the LF
                    // of a CR LF is dealt with at the next call.
                    ligne = extrait(i, i + 1);
                    return true;
                }
                m_scan = taille;
            }
            if (!remplit()) {
                // At the end of the data a pending CR has no LF left to join; leftover bytes make
                // a last line without end, and none left means no more lines, so a file ending
                // with a line end gives no extra empty line.
                m_sauteLF = false;
                if (m_debut == m_tampon.size())
                    return false;
                ligne = extrait(m_tampon.size(), m_tampon.size());
                return true;
            }
        }
    }

    // The count of lines returned so far: after suivante, the 1-based number of the line just
    // given.
    qint64 numero() const { return m_numero; }
    qint64 position() const { return m_position; }

private:
    // The line [m_debut, fin), whose end runs to suite.
    QByteArrayView extrait(qsizetype fin, qsizetype suite) {
        // The view points into m_tampon, which the next remplit moves and resizes; hence a line is
        // valid only until the next call.
        QByteArrayView ligne = QByteArrayView(m_tampon).sliced(m_debut, fin - m_debut);
        // The mark at the start of the data; at the start of a later line, decoding drops it too
        // when the line is UTF-8.
        if (ligne.startsWith(kMarqueOrdre) &&
            (m_numero == 0 || Utf8Valide(reinterpret_cast<const unsigned char*>(ligne.data()), ligne.size())))
            ligne = ligne.sliced(3);
        // The position advances from m_debut, so it counts a dropped mark and the end byte too.
        m_position += suite - m_debut;
        m_debut = suite;
        m_scan = suite;
        ++m_numero;
        return ligne;
    }

    // Moves the bytes not yet returned to the front and shifts m_scan with them, so bytes already
    // searched are not searched again. Example: 100 bytes left at offset 65436 move to 0, the
    // buffer grows to 100 + 65536 and the read fills the rest.
    bool remplit() {
        if (m_fin)
            return false;
        const qsizetype reste = m_tampon.size() - m_debut;
        if (m_debut > 0) {
            std::memmove(m_tampon.data(), m_tampon.constData() + m_debut, std::size_t(reste));
            m_scan -= m_debut;
            m_debut = 0;
        }
        m_tampon.resize(reste + kTailleBloc);
        const qint64 lus = m_source.read(m_tampon.data() + reste, kTailleBloc);
        // The buffer is cut to what was read; a read giving 0 or a negative count ends the data
        // for good through m_fin.
        m_tampon.resize(reste + std::max<qint64>(lus, 0));
        if (lus <= 0) {
            m_fin = true;
            return false;
        }
        return true;
    }

    QIODevice& m_source;
    QByteArray m_tampon;
    qsizetype m_debut = 0; // first byte not yet returned
    qsizetype m_scan = 0;  // where the search for the next line end resumes
    // Set once the device gave no byte; remplit never reads again after it.
    bool m_fin = false;
    bool m_sauteLF = false; // the last line ended with CR: a LF right after it belongs to that end
    qint64 m_numero = 0;
    // Bytes consumed so far, line ends and skipped LFs included: the progress figure and each
    // record's position.
    qint64 m_position = 0;
};

// --- Dates and amounts --------------------------------------------------------------------------

// The order of day, month and year in a date pattern, and their widths for digits written alone.
struct MotifDate {
    // lettre is D, M or Y; position is the index of its first letter in the upper-cased pattern,
    // -1 when absent; largeur counts that letter anywhere in the pattern.
    struct Partie {
        char lettre;
        qsizetype position;
        qsizetype largeur;
    };
    std::array<Partie, 3> parties{};
    bool valide = false;

    // Example: "DD/MM'YY" gives D at 0, M at 3, Y at 6, each 2 wide; "YYYYMMDD" sorts to Y (4
    // wide), M, D. A missing letter leaves valide false, and LitDate then refuses every date.
    explicit MotifDate(const QString& format) {
        const QString motif = format.toUpper();
        parties = {{{'D', motif.indexOf(u'D'), motif.count(u'D')},
                    {'M', motif.indexOf(u'M'), motif.count(u'M')},
                    {'Y', motif.indexOf(u'Y'), motif.count(u'Y')}}};
        valide = std::all_of(parties.begin(), parties.end(), [](const Partie& p) { return p.position >= 0; });
        std::sort(parties.begin(), parties.end(),
                  [](const Partie& a, const Partie& b) { return a.position < b.position; });
    }
};

// Called only on groups of at most four digits, checked just before.
int Nombre(QByteArrayView chiffres) {
    int n = 0;
    for (const char c : chiffres)
        n = n * 10 + (c - '0');
    return n;
}

// The trimmed date bytes read with the pattern, as LitDateQIF describes; apostrophes are slashes.
QDate LitDate(QByteArrayView date, const MotifDate& motif, const QDate& aujourdhui) {
    if (!motif.valide)
        return {};
    // Digit groups, separated by blanks around at most one of / ' - .
    std::array<QByteArrayView, 3> groupes;
    std::size_t nombreGroupes = 0;
    qsizetype i = 0;
    const qsizetype n = date.size();
    // Splits the text into at most three digit groups; between two groups, blanks may stand around
    // at most one of / ' - . A text starting or ending with a separator, with two separators
    // between groups, a fourth group or any other character is refused. Example: "12 / 03 / 2024"
    // and "12 03 2024" give three groups; "12//03" is refused.
    while (i < n) {
        const qsizetype debut = i;
        while (i < n && EstChiffre(date[i]))
            ++i;
        if (i == debut || nombreGroupes == 3)
            return {};
        groupes[nombreGroupes++] = date.sliced(debut, i - debut);
        if (i == n)
            break;
        int separateurs = 0;
        for (; i < n && !EstChiffre(date[i]); ++i) {
            const char c = date[i];
            if (c == '/' || c == '\'' || c == '-' || c == '.')
                ++separateurs;
            else if (!EstBlanc(c))
                return {};
        }
        if (separateurs > 1 || i == n)
            return {};
    }

    std::array<qsizetype, 3> largeurs = {motif.parties[0].largeur, motif.parties[1].largeur,
                                         motif.parties[2].largeur};
    // A single group holds the parts written together, cut by the pattern's widths in pattern
    // order; a year of 2 digits may stand for one of 4 and the reverse. Example: DD/MM/YYYY totals
    // 8, so "010324" (6 digits) takes a 2-digit year and gives 01, 03, 24; for YYMMDD, "20240301"
    // (8 digits) takes a 4-digit year.
    if (nombreGroupes == 1) {
        const QByteArrayView chiffres = groupes[0];
        const qsizetype total = largeurs[0] + largeurs[1] + largeurs[2];
        if (chiffres.size() != total) {
            // The index of the year among the parts sorted by position.
            const auto annee =
                std::size_t(std::find_if(motif.parties.begin(), motif.parties.end(),
                                         [](const MotifDate::Partie& p) { return p.lettre == 'Y'; }) -
                            motif.parties.begin());
            if (largeurs[annee] == 4 && chiffres.size() == total - 2)
                largeurs[annee] = 2;
            else if (largeurs[annee] == 2 && chiffres.size() == total + 2)
                largeurs[annee] = 4;
            else
                return {};
        }
        qsizetype debut = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            groupes[k] = chiffres.sliced(debut, largeurs[k]);
            debut += largeurs[k];
        }
        nombreGroupes = 3;
    }
    // Two groups are refused; only three, or one cut above, go on.
    if (nombreGroupes != 3)
        return {};

    int jour = 0;
    int mois = 0;
    int annee = 0;
    // Day and month take one or two digits, the year one, two or four.
    for (std::size_t k = 0; k < 3; ++k) {
        const QByteArrayView groupe = groupes[k];
        const char lettre = motif.parties[k].lettre;
        const bool anneeOk = groupe.size() <= 2 || groupe.size() == 4;
        if (groupe.isEmpty() || (lettre == 'Y' ? !anneeOk : groupe.size() > 2))
            return {};
        const int valeur = Nombre(groupe);
        if (lettre == 'D') {
            jour = valeur;
        } else if (lettre == 'M') {
            mois = valeur;
        } else if (groupe.size() <= 2) {
            // A short year lands in the hundred years starting 80 years before today's year, so it
            // needs today's date. Example: for a today in 2010 the base is 1930, and "24" gives
            // 1930 + ((24 - 1930) % 100 + 100) % 100 = 1930 + 94 = 2024.
            if (!aujourdhui.isValid())
                return {};
            const int base = aujourdhui.year() - 80;
            annee = base + ((valeur - base) % 100 + 100) % 100;
        } else {
            // A four-digit year before 1900 is refused.
            if (valeur < 1900)
                return {};
            annee = valeur;
        }
    }
    // QDate refuses an impossible day or month, such as 31 of month 2 or month 13.
    const QDate resultat(annee, mois, jour);
    return resultat.isValid() ? resultat : QDate();
}

// The separators of the amounts; bytes when both are ASCII and neither a digit nor a sign, so that
// ASCII amounts are read without building strings.
struct Separateurs {
    QChar decimal;
    QChar milliers; // a blank for none
    char decimalOctet = 0;
    char milliersOctet = 0;

    // A null thousands separator becomes a blank, as in LitNombre and ControleParametres. The
    // bytes are set only when both separators are simple; otherwise decimalOctet stays 0 and
    // LitMontant takes the text road. Example: ',' with ' ' sets both bytes.
    Separateurs(QChar d, QChar m) : decimal(d), milliers(m.isNull() ? QChar(u' ') : m) {
        const auto simple = [](QChar c) {
            return c.unicode() < 0x80 && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-';
        };
        if (simple(decimal) && simple(milliers)) {
            decimalOctet = char(decimal.unicode());
            milliersOctet = char(milliers.unicode());
        }
    }
};

// A number as NormaliseNombre leaves it, a point for decimal separator and no plus sign: its value,
// or an infinity of its sign when its whole part is beyond any double; nothing for a fraction too
// small for one.
std::optional<double> ValeurNombre(std::string_view nombre) {
    double valeur = 0.0;
    const char* fin = nombre.data() + nombre.size();
    // from_chars must consume the whole text; anything left over refuses it.
    const auto [arret, erreur] = std::from_chars(nombre.data(), fin, valeur);
    if (arret != fin)
        return std::nullopt;
    // Out of range with a non-zero digit in the whole part is an overflow, returned as an infinity
    // of its sign so that MontantAdmis refuses it as too large; otherwise it is a fraction too
    // small, refused as unreadable. The sign is read at front(), no plus sign being left.
    if (erreur == std::errc::result_out_of_range) {
        if (nombre.substr(0, nombre.find('.')).find_first_of("123456789") == std::string_view::npos)
            return std::nullopt;
        return nombre.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (erreur != std::errc())
        return std::nullopt;
    return valeur;
}

// The amount text read with the separators as LitMontantQIF reads it, whatever its size: a value
// beyond the bound is given, for the caller to say so.
std::optional<double> LitNombre(const QString& texte, QChar decimal, QChar milliers) {
    if (milliers.isNull())
        milliers = u' ';
    QString nombre = NormaliseNombre(texte, decimal, milliers);
    // A leading plus is removed because std::from_chars takes none.
    if (nombre.startsWith(u'+'))
        nombre.remove(0, 1);
    if (nombre.isEmpty())
        return std::nullopt;
    // from_chars reads a point as decimal separator, whatever the locale.
    if (decimal != u'.')
        nombre.replace(decimal, u'.');
    const QByteArray octets = nombre.toLatin1();
    return ValeurNombre(std::string_view(octets.constData(), std::size_t(octets.size())));
}

// The amount bytes read as LitNombre reads their text.
std::optional<double> LitMontant(QByteArrayView texte, const Separateurs& s) {
    // Long texts and other characters take the road of the text, whose limits they may reach.
    constexpr qsizetype kLongueurMax = 40;
    // The byte road needs both separators in byte form, at most 40 bytes and ASCII only; every
    // byte yields at most one byte of output, so the 41-byte buffer is enough.
    if (s.decimalOctet == 0 || texte.size() > kLongueurMax || !Ascii(texte))
        return LitNombre(DecodeOctets(texte), s.decimal, s.milliers);

    // The digits as NormaliseNombre keeps them: thousands separators dropped, sign first, the decimal
    // separator as a point, nothing after the digits.
    std::array<char, kLongueurMax + 1> nombre{};
    std::size_t longueur = 0;
    qsizetype i = 0;
    const qsizetype n = texte.size();
    // Skips thousands separators wherever they stand, even between the sign and the digits or
    // after the last digit, then gives the next byte, or NUL at the end.
    const auto suivant = [&]() {
        while (i < n && texte[i] == s.milliersOctet)
            ++i;
        return i < n ? texte[i] : '\0';
    };
    // Copies the run of digits and gives how many there were.
    const auto copieChiffres = [&]() {
        std::size_t copies = 0;
        for (char c = suivant(); EstChiffre(c); c = suivant(), ++copies) {
            nombre[longueur++] = c;
            ++i;
        }
        return copies;
    };
    // A leading minus is kept and a leading plus dropped, one sign at most.
    char c = suivant();
    if (c == '-') {
        nombre[longueur++] = c;
        ++i;
    } else if (c == '+') {
        ++i;
    }
    // Accepted shapes: digits; digits, decimal separator and optional digits; or the separator
    // followed by at least one digit. Example with ',' decimal and '.' thousands: "-1.234,5" gives
    // "-1234.5", "12," gives "12.", ",5" gives ".5", and "," alone is refused.
    if (suivant() == s.decimalOctet) {
        nombre[longueur++] = '.';
        ++i;
        if (copieChiffres() == 0)
            return std::nullopt;
    } else {
        if (copieChiffres() == 0)
            return std::nullopt;
        if (suivant() == s.decimalOctet) {
            nombre[longueur++] = '.';
            ++i;
            copieChiffres();
        }
    }
    // Anything left, such as a second decimal separator or a NUL byte inside the text (which
    // suivant also answers with NUL), refuses the amount.
    if (suivant() != '\0' || i < n)
        return std::nullopt;
    return ValeurNombre(std::string_view(nombre.data(), longueur));
}

// --- Records ----------------------------------------------------------------------------------

// What a trimmed line starting with '!' opens: records of a bank-like account (Bank, Cash, CCard,
// Oth A, Oth L), another section (any other type, an account list), or nothing (an option line).
enum class Section { Aucune, Releve, Autre };

// "!Account" must match whole; "!Type:" is matched without regard to case and the type after it
// trimmed. Example: "!Type:Oth A" opens records, "!Type:Invst" another section, any other '!' line
// nothing.
Section SectionOuverte(QByteArrayView ligne) {
    if (EgalSansCasse(ligne, "!ACCOUNT"))
        return Section::Autre;
    if (ligne.size() < 6 || !EgalSansCasse(ligne.first(6), "!TYPE:"))
        return Section::Aucune;
    const QByteArrayView type = Rogne(ligne.sliced(6));
    for (const char* releve : {"BANK", "CASH", "CCARD", "OTH A", "OTH L"})
        if (EgalSansCasse(type, releve))
            return Section::Releve;
    return Section::Autre;
}

// Strict mode asks for these two headers written whole, with no blank after the colon, as its
// message says; SectionOuverte is more lenient.
bool EstEnteteBanque(QByteArrayView ligne) {
    return EgalSansCasse(ligne, "!TYPE:BANK") || EgalSansCasse(ligne, "!TYPE:CCARD");
}

// The record being read, given to the receiver at its ^.
class AnalyseQIF final {
public:
    // Keeps references to the parameters and the receiver, so both must outlive the analysis, as
    // they do in LitSource.
    AnalyseQIF(const ParametresImportQIF& parametres, const RecoitEnregistrementQIF& recoit)
        : m_p(parametres), m_recoit(recoit), m_motif(parametres.formatDate),
          m_separateurs(parametres.separateurDecimal, parametres.separateurMilliers) {
        reinitialise();
    }

    // Handles one non-empty trimmed line; the failure that stops the read, if any.
    std::optional<Echec> traite(QByteArrayView ligne, qint64 numero, qint64 position) {
        // The line is non-empty and trimmed, so ligne[0] is the field letter, matched case by
        // case, and texte its trimmed value.
        const QByteArrayView texte = Rogne(ligne.sliced(1));
        switch (ligne[0]) {
        // A record without D line keeps today's date, set by reinitialise.
        case 'D': {
            const QDate date = LitDate(texte, m_motif, m_p.aujourdhui);
            if (!date.isValid())
                return Echec{MessageDate(numero, Decode(texte).replace(u'\'', u'/')), numero};
            m_courant.date = date;
            break;
        }
        case 'T': {
            const std::optional<double> montant = LitMontant(texte, m_separateurs);
            if (!montant)
                return Echec{MessageMontant(numero, false), numero};
            if (!MontantAdmis(*montant))
                return Echec{MessageMontantTropEleve(numero), numero};
            m_courant.montant = *montant;
            break;
        }
        // With inverserTiersPaiement, P and N swap between payee and payment.
        case 'P':
            (m_p.inverserTiersPaiement ? m_courant.paiement : m_courant.tiers) = Decode(texte);
            break;
        case 'N':
            (m_p.inverserTiersPaiement ? m_courant.tiers : m_courant.paiement) = Decode(texte);
            break;
        case 'M':
            m_courant.commentaires = Decode(texte);
            break;
        // Cleared when the status starts with one of *cCxXrR; an empty status leaves it not
        // cleared.
        case 'C':
            m_courant.pointee = !texte.isEmpty() && QByteArrayView("*cCxXrR").contains(texte[0]);
            break;
        // The category is held apart: it becomes a split line at ^ only when the record has no S
        // line.
        case 'L':
            if (m_p.importerCategories)
                m_categorie = Decode(texte);
            break;
        // A split line starts at 0 until its $ line; E and $ lines before any S are ignored.
        case 'S':
            if (m_p.importerCategories)
                m_courant.ventilations.push_back({Decode(texte), 0.0, QStringLiteral("")});
            break;
        case 'E':
            if (m_p.importerCategories && !m_courant.ventilations.empty())
                m_courant.ventilations.back().commentaires = Decode(texte);
            break;
        case '$':
            if (m_p.importerCategories && !m_courant.ventilations.empty()) {
                const std::optional<double> montant = LitMontant(texte, m_separateurs);
                if (!montant)
                    return Echec{MessageMontant(numero, true), numero};
                if (!MontantAdmis(*montant))
                    return Echec{MessageMontantTropEleve(numero), numero};
                m_courant.ventilations.back().montant = *montant;
            }
            break;
        case '^':
            poste(numero, position);
            break;
        // Any other field letter, and a '!' line reaching here, is ignored.
        default:
            break;
        }
        return std::nullopt;
    }

    int nombre() const { return m_nombre; }
    int equilibrees() const { return m_equilibrees; }

    // A record not closed by ^ is not kept.
    void abandonneEnregistrement() { reinitialise(); }

private:
    // An L category alone becomes one split line carrying the whole amount; with S lines the L is
    // dropped and the lines are balanced.
    void poste(qint64 numero, qint64 position) {
        if (m_courant.ventilations.empty() && !m_categorie.isEmpty())
            m_courant.ventilations.push_back({m_categorie, m_courant.montant, QStringLiteral("")});
        else if (!m_courant.ventilations.empty())
            equilibre();
        // The line and position are those of the ^, named in write errors and used for progress.
        m_courant.ligne = numero;
        m_courant.position = position;
        ++m_nombre;
        // The receivers of this file move fields out of the record; reinitialise then resets every
        // field it reads, so the next record starts clean.
        m_recoit(m_courant);
        reinitialise();
    }

    // Split lines that do not add up to the amount get one more, without category, carrying the
    // difference: otherwise the operation and its lines would disagree for good once booked.
    void equilibre() {
        // Works in rounded cents, so float noise under half a cent adds nothing. Example: amount
        // -100.00 with splits -60.00 and -30.00 leaves -10000 + 6000 + 3000 = -1000 cents, and a
        // line of -10.00 without category is added.
        qint64 reste = std::llround(m_courant.montant * 100.0);
        for (const VentilationQIF& v : m_courant.ventilations)
            reste -= std::llround(v.montant * 100.0);
        if (reste == 0)
            return;
        m_courant.ventilations.push_back({QStringLiteral(""), double(reste) / 100.0, QStringLiteral("")});
        ++m_equilibrees;
    }

    void reinitialise() {
        // Today's date is the default date of a record.
        m_courant.date = m_p.aujourdhui;
        m_courant.montant = 0.0;
        m_courant.paiement.clear();
        m_courant.tiers.clear();
        m_courant.commentaires.clear();
        m_courant.ventilations.clear();
        m_courant.pointee = false;
        m_categorie.clear();
    }

    const ParametresImportQIF& m_p;
    const RecoitEnregistrementQIF& m_recoit;
    const MotifDate m_motif;
    const Separateurs m_separateurs;
    EnregistrementQIF m_courant;
    QString m_categorie;
    int m_nombre = 0;
    int m_equilibrees = 0;
};

// The file name for the opening error; empty for a device that is not a file.
QString NomSource(const QIODevice& source) {
    const auto* fichier = qobject_cast<const QFileDevice*>(&source);
    return fichier ? fichier->fileName() : QString();
}

// The checks of the options that come before the file is opened.
std::optional<Echec> ControleParametres(const ParametresImportQIF& parametres) {
    const QChar milliers =
        parametres.separateurMilliers.isNull() ? QChar(u' ') : parametres.separateurMilliers;
    if (parametres.separateurDecimal == milliers)
        return Echec{MessageSeparateurs(), 0};
    // Only a blank format is refused here; a format lacking D, M or Y passes, and every D line
    // then fails with the date message.
    if (Rogne(QStringView(parametres.formatDate)).isEmpty())
        return Echec{MessageFormatDate(), 0};
    return std::nullopt;
}

ResultatImportQIF Annulation() {
    ResultatImportQIF resultat;
    resultat.annule = true;
    return resultat;
}

// Reads the open source, giving each record to recoit and telling progression the bytes read after
// each line; *fin gets the bytes read.
ResultatImportQIF LitSource(QIODevice& source, const ParametresImportQIF& parametres,
                            const RecoitEnregistrementQIF& recoit, qint64* fin = nullptr,
                            const ProgressionImportQIF& progression = {}) {
    // A sequential device gives a total of 0 to the progress.
    const qint64 taille = source.isSequential() ? 0 : source.size();
    LecteurLignes lecteur(source);
    QByteArrayView ligne;

    // Strict mode consumes lines up to and including the first Bank or CCard header, refusing a
    // file that has none; records are read only after it. Without strict mode, records before any
    // header are read too.
    if (parametres.controleStrict) {
        bool entete = false;
        while (!entete && lecteur.suivante(ligne))
            entete = EstEnteteBanque(Rogne(ligne));
        if (!entete)
            return ResultatEchec({MessageEntete(), 0});
    }

    AnalyseQIF analyse(parametres, recoit);
    bool corps = false;
    // Inside a section that holds no bank records, waiting for one that does.
    bool horsReleve = false;
    while (lecteur.suivante(ligne)) {
        // Called for every line, blank ones included, with the bytes consumed so far.
        if (progression && !progression(lecteur.position(), taille))
            return Annulation();
        const QByteArrayView rognee = Rogne(ligne);
        if (rognee.isEmpty())
            continue;
        // Any non-blank line after the header counts; strict mode refuses a file with none.
        corps = true;
        // A '!' line opening nothing falls through to traite, where it matches no field.
        if (rognee[0] == '!') {
            const Section section = SectionOuverte(rognee);
            if (section == Section::Releve) {
                horsReleve = false;
                continue;
            }
            if (section == Section::Autre) {
                // Another account or a list ends the statement; before any record it is skipped, so
                // that an empty bank section or an account block does not hide the records after it.
                if (analyse.nombre() > 0)
                    break;
                // A partial record before the other section is dropped, not posted.
                analyse.abandonneEnregistrement();
                horsReleve = true;
                continue;
            }
        }
        // Lines inside a section without bank records are skipped until a bank type opens again.
        if (horsReleve)
            continue;
        if (const std::optional<Echec> echec = analyse.traite(rognee, lecteur.numero(), lecteur.position()))
            return ResultatEchec(*echec);
    }
    if (parametres.controleStrict && !corps)
        return ResultatEchec({MessageEntete(), 0});
    // The bytes consumed, also when an other section ended the statement early.
    if (fin)
        *fin = lecteur.position();

    ResultatImportQIF resultat;
    resultat.nombreLignes = analyse.nombre();
    resultat.nombreVentilationsEquilibrees = analyse.equilibrees();
    return resultat;
}

// Opens the source when it is not open yet, reads it and closes it again if it opened it.
ResultatImportQIF LitOuvre(QIODevice& source, const ParametresImportQIF& parametres,
                           const RecoitEnregistrementQIF& recoit, qint64* fin = nullptr,
                           const ProgressionImportQIF& progression = {}) {
    if (const std::optional<Echec> echec = ControleParametres(parametres))
        return ResultatEchec(*echec);
    // A device already open is read as it stands and left open; one opened here is closed after
    // the read, whatever its result.
    const bool ouvertIci = !source.isOpen();
    if ((ouvertIci && !source.open(QIODevice::ReadOnly)) || !source.isReadable())
        return ResultatEchec({MessageOuverture(NomSource(source)), 0});
    const ResultatImportQIF resultat = LitSource(source, parametres, recoit, fin, progression);
    if (ouvertIci)
        source.close();
    return resultat;
}

// Writes the records into the emptied staging tables, in one transaction; the failure of a write
// names the record and its line.
ResultatImportQIF Ecrit(TablesImport& tables, const std::vector<EnregistrementQIF>& enregistrements,
                        const QString& codeDevise, const ProgressionImportQIF& progression, qint64 taille) {
    // The commit is reached only once every record is written; a cancellation or a DbError returns
    // before it.
    Transaction transaction(tables.db());
    EcritureImport import(tables);
    EcritureImportVentilation ventilations(tables);
    std::size_t n = 0;
    try {
        // Records with split lines get codes 1, 2, 3... in order; those without get 0.
        int dernierCode = 0;
        // Reused for every record; each field set below is set again on every pass, and the
        // currency is the same for all rows.
        LigneImport ligne;
        ligne.codeDevise = NonNul(codeDevise);
        LigneImportVentilation ventilation;
        for (; n < enregistrements.size(); ++n) {
            const EnregistrementQIF& e = enregistrements[n];
            const int code = e.ventilations.empty() ? 0 : ++dernierCode;
            // Split lines are numbered from 1 within each record.
            int numero = 0;
            for (const VentilationQIF& v : e.ventilations) {
                ventilation.codeVentilation = code;
                ventilation.numeroLigne = ++numero;
                ventilation.libelleCategorie = v.libelleCategorie;
                ventilation.montant = v.montant;
                ventilation.commentaires = v.commentaires;
                ventilations.ajoute(ventilation);
            }
            // NumeroLigne follows the file's record order, starting at 1.
            ligne.numeroLigne = int(n) + 1;
            // UTC spares a time-zone look-up per row; only the text of the date and time is written.
            ligne.date = QDateTime(e.date, QTime(0, 0), Qt::UTC);
            ligne.paiement = NonNul(e.paiement);
            ligne.tiers = NonNul(e.tiers);
            ligne.commentaires = NonNul(e.commentaires);
            // The sign becomes the direction and the amount is kept without it; zero counts as
            // credit. Example: -12.5 gives a debit of 12.5.
            ligne.sens = e.montant >= 0 ? LigneImport::SensCredit : LigneImport::SensDebit;
            ligne.montant = std::fabs(e.montant);
            ligne.codeVentilation = code;
            ligne.nbreLignesVentilation = int(e.ventilations.size());
            ligne.pointee = e.pointee;
            import.ajoute(ligne);
            // Told after each record, with the position of its ^ line.
            if (progression && !progression(e.position, taille))
                return Annulation();
        }
        transaction.commit();
    } catch (const DbError& erreur) {
        const qint64 numero = n < enregistrements.size() ? enregistrements[n].ligne : 0;
        return ResultatEchec({MessageEnregistrement(int(n) + 1, numero, erreur.message()), numero});
    }
    ResultatImportQIF resultat;
    resultat.nombreLignes = int(enregistrements.size());
    return resultat;
}

} // namespace

// The text as DecodeOctets gives it, without the removal of control characters that Decode adds.
QString DecodeLigneReleve(QByteArrayView octets) {
    return DecodeOctets(octets);
}

// MotifDate keeps only the order and count of D, M and Y, and LitDate takes any of / ' - . between
// groups, so "DD-MM-YY" and "DD/MM/YY" read the same dates.
QStringList FormatsDateQIF() {
    return {QStringLiteral("DD-MM-YY"),   QStringLiteral("DD-MM-YYYY"), QStringLiteral("DD/MM/YY"),
            QStringLiteral("DD/MM/YYYY"), QStringLiteral("YYYYMMDD"),   QStringLiteral("YYMMDD"),
            QStringLiteral("MM-DD-YY"),   QStringLiteral("MM-DD-YYYY"), QStringLiteral("MM/DD/YY"),
            QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD/MM'YYYY"), QStringLiteral("DD/MM'YY")};
}

QDate LitDateQIF(const QString& texte, const QString& format, const QDate& aujourdhui) {
    // Any other character than ASCII ones stops a date, digits and separators being ASCII.
    const QString date = Rogne(QStringView(texte));
    // Refusing every non-ASCII character makes toLatin1 give exactly the text's bytes.
    for (const QChar c : date)
        if (c.unicode() >= 0x80)
            return {};
    return LitDate(date.toLatin1(), MotifDate(format), aujourdhui);
}

std::optional<double> LitMontantQIF(const QString& texte, QChar decimal, QChar milliers) {
    // A value beyond the bound, an infinity included, gives nothing here, whereas the record
    // reader tells it apart from an unreadable amount.
    const std::optional<double> valeur = LitNombre(texte, decimal, milliers);
    if (!valeur || !MontantAdmis(*valeur))
        return std::nullopt;
    return valeur;
}

ResultatImportQIF ParcourtFichierQIF(QIODevice& source, const ParametresImportQIF& parametres,
                                     const RecoitEnregistrementQIF& recoit) {
    // Checks the parameters, opens the device if needed and gives each record to recoit as it is
    // read; nothing is written.
    return LitOuvre(source, parametres, recoit);
}

ResultatImportQIF ParcourtFichierQIF(const QString& chemin, const ParametresImportQIF& parametres,
                                     const RecoitEnregistrementQIF& recoit) {
    // The QFile lives only for the call; LitOuvre opens and closes it.
    QFile fichier(chemin);
    return LitOuvre(fichier, parametres, recoit);
}

ResultatImportQIF LitEnregistrementsQIF(QIODevice& source, const ParametresImportQIF& parametres,
                                        std::vector<EnregistrementQIF>& enregistrements) {
    // On any result that is not reussi the vector is emptied, so it holds every record or none.
    enregistrements.clear();
    const ResultatImportQIF resultat =
        LitOuvre(source, parametres, [&](EnregistrementQIF& e) { enregistrements.push_back(std::move(e)); });
    if (!resultat.reussi())
        enregistrements.clear();
    return resultat;
}

ResultatImportQIF LitFichierQIF(TablesImport& tables, QIODevice& source,
                                const ParametresImportQIF& parametres,
                                const ProgressionImportQIF& progression) {
    ResultatImportQIF resultat;
    if (const std::optional<Echec> echec = ControleParametres(parametres)) {
        resultat = ResultatEchec(*echec);
    } else {
        // Emptied before reading, so rows of an earlier read never mix with these.
        tables.Vide();
        std::vector<EnregistrementQIF> enregistrements;
        qint64 fin = 0;
        // Reading and writing each fill half of the progress.
        ProgressionImportQIF lecture;
        ProgressionImportQIF ecriture;
        if (progression) {
            lecture = [&progression](qint64 position, qint64 taille) {
                return progression(position, 2 * taille);
            };
            ecriture = [&progression](qint64 position, qint64 taille) {
                return progression(taille + position, 2 * taille);
            };
        }
        resultat = LitOuvre(
            source, parametres, [&](EnregistrementQIF& e) { enregistrements.push_back(std::move(e)); }, &fin,
            lecture);
        if (resultat.reussi()) {
            const qint64 taille = source.isSequential() ? 0 : source.size();
            // Ecrit builds a new result, so the count of balanced records from the read is carried
            // over.
            const int equilibrees = resultat.nombreVentilationsEquilibrees;
            resultat = Ecrit(tables, enregistrements, parametres.codeDevise, ecriture, taille);
            resultat.nombreVentilationsEquilibrees = equilibrees;
            // A last report at the end of reading, so the progress reaches its total once every
            // byte was read.
            if (resultat.reussi() && ecriture)
                ecriture(fin, taille);
        }
    }
    // A refusal or cancellation at any stage leaves no staging tables behind.
    if (!resultat.reussi())
        tables.Supprime();
    return resultat;
}

ResultatImportQIF LitFichierQIF(TablesImport& tables, const QString& chemin,
                                const ParametresImportQIF& parametres,
                                const ProgressionImportQIF& progression) {
    QFile fichier(chemin);
    return LitFichierQIF(tables, fichier, parametres, progression);
}

ResultatImportQIF LitFichierQIF(TdmDossier& dossier, TablesImport& tables, const QString& chemin,
                                ParametresImportQIF parametres, const ProgressionImportQIF& progression) {
    // The dossier's clock gives the default date of records and the base of two-digit years;
    // parametres is a copy, so the caller's is unchanged.
    parametres.aujourdhui = dossier.horloge().aujourdhui();
    return LitFichierQIF(tables, chemin, parametres, progression);
}
