/*
 * Splits OFX bytes into tag and value tokens and decodes value bytes into text. OFXTokenizer works
 * one line at a time: readLine sets the current line's bounds and counts it, and next skips
 * blanks, then either hands a '<' to markup or returns the bytes up to the next '<' or the line
 * end as a value. Ordinary tags must end on their line, while comments, CDATA sections and
 * processing instructions may span lines, with moveTo keeping the line count right. Tag names
 * become OFXTag through packed keys, and decodeOFXText chooses ASCII, UTF-8 or windows-1252 for
 * each value before resolving character references.
 */
#include "exchange/OFXTokenizer.h"

#include "app/Global.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// Every control byte, including tab, NUL and line breaks, counts as blank, as does space.
bool estBlanc(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Longer names are Unknown; the longest known one, CORRECTACTION, has 13 bytes.
constexpr std::size_t kLongueurNomMax = 15;

struct NomBalise {
    std::string_view nom;
    OFXTag balise;
};

// The index of a name here is the index of its key in kClesBalises.
constexpr std::array<NomBalise, 34> kBalises{{
    {"OFX", OFXTag::Ofx},
    {"STMTRS", OFXTag::StmtRs},
    {"CCSTMTRS", OFXTag::CcStmtRs},
    {"CURDEF", OFXTag::CurDef},
    {"BANKACCTFROM", OFXTag::BankAcctFrom},
    {"CCACCTFROM", OFXTag::CcAcctFrom},
    {"BANKID", OFXTag::BankId},
    {"BRANCHID", OFXTag::BranchId},
    {"ACCTID", OFXTag::AcctId},
    {"ACCTTYPE", OFXTag::AcctType},
    {"BANKTRANLIST", OFXTag::BankTranList},
    {"STMTTRN", OFXTag::StmtTrn},
    {"TRNTYPE", OFXTag::TrnType},
    {"DTPOSTED", OFXTag::DtPosted},
    {"DTUSER", OFXTag::DtUser},
    {"DTAVAIL", OFXTag::DtAvail},
    {"TRNAMT", OFXTag::TrnAmt},
    {"FITID", OFXTag::FitId},
    {"CORRECTFITID", OFXTag::CorrectFitId},
    {"CORRECTACTION", OFXTag::CorrectAction},
    {"SRVRTID", OFXTag::SrvrTId},
    {"CHECKNUM", OFXTag::CheckNum},
    {"REFNUM", OFXTag::RefNum},
    {"SIC", OFXTag::Sic},
    {"PAYEEID", OFXTag::PayeeId},
    {"NAME", OFXTag::Name},
    {"PAYEE", OFXTag::Payee},
    {"MEMO", OFXTag::Memo},
    {"CURRENCY", OFXTag::Currency},
    {"CURSYM", OFXTag::CurSym},
    {"LEDGERBAL", OFXTag::LedgerBal},
    {"AVAILBAL", OFXTag::AvailBal},
    {"BALAMT", OFXTag::BalAmt},
    {"DTASOF", OFXTag::DtAsOf},
}};

// A name of at most 16 characters as two words, so that names compare without a call.
struct CleNom {
    // Byte i of the name goes into word i / 8 at bit 8 * (i % 8), folded to upper case, and unused
    // bytes stay zero: 'ofx' and 'OFX' give the same key, with 'O', 'F', 'X' in the low three
    // bytes of the first word.
    std::uint64_t mots[2] = {0, 0};

    constexpr CleNom() = default;
    constexpr explicit CleNom(std::string_view nom) {
        for (std::size_t i = 0; i < nom.size(); ++i) {
            char c = nom[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            mots[i / 8] |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * (i % 8));
        }
    }
    constexpr bool operator==(const CleNom&) const = default;
};

// Computed at compile time, one key per entry of kBalises.
constexpr std::array<CleNom, kBalises.size()> kClesBalises = [] {
    std::array<CleNom, kBalises.size()> cles{};
    for (std::size_t i = 0; i < kBalises.size(); ++i)
        cles[i] = CleNom(kBalises[i].nom);
    return cles;
}();

OFXTag baliseNommee(QByteArrayView nom) {
    // An empty name, as in '<>' or '</>', and any name longer than kLongueurNomMax are Unknown.
    if (nom.isEmpty() || static_cast<std::size_t>(nom.size()) > kLongueurNomMax)
        return OFXTag::Unknown;
    for (const char c : nom)
        if (c == '\0') // would read as the padding of a shorter name
            return OFXTag::Unknown;
    const CleNom cle(std::string_view(nom.data(), static_cast<std::size_t>(nom.size())));
    // A linear scan of 34 two-word comparisons.
    for (std::size_t i = 0; i < kClesBalises.size(); ++i)
        if (kClesBalises[i] == cle)
            return kBalises[i].balise;
    return OFXTag::Unknown;
}

// Windows-1252 for 0x80-0x9F; the other bytes are their own code point (ISO-8859-1).
constexpr std::array<char16_t, 32> kCp1252Haut{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString depuisCp1252(QByteArrayView brut) {
    // Each byte gives exactly one UTF-16 unit, so the text has the byte count as its length and is
    // filled in place; bytes 0x80 to 0x9F are looked up in the table at the byte minus 0x80.
    QString texte(brut.size(), Qt::Uninitialized);
    QChar* sortie = texte.data();
    for (qsizetype i = 0; i < brut.size(); ++i) {
        const auto octet = static_cast<unsigned char>(brut[i]);
        sortie[i] = (octet >= 0x80 && octet < 0xA0) ? QChar(kCp1252Haut[octet - 0x80])
                                                    : QChar(static_cast<char16_t>(octet));
    }
    return texte;
}

// Length of the UTF-8 text in raw when raw is well-formed UTF-8 holding at least one multi-byte
// character, tolerating one character cut short at the very end (banks cut names at a byte width);
// -1 otherwise.
qsizetype longueurUtf8(QByteArrayView brut) {
    const qsizetype n = brut.size();
    bool multiOctets = false;
    qsizetype i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(brut[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int suite;
        unsigned char min2 = 0x80, max2 = 0xBF;
        // Standard UTF-8 limits: C0, C1 and F5 to FF never start a character, nor does a lone
        // continuation byte, and the narrowed second-byte ranges after E0, ED, F0 and F4 refuse
        // overlong forms, surrogates and code points past U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            suite = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            suite = 2;
            if (c == 0xE0)
                min2 = 0xA0;
            else if (c == 0xED)
                max2 = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            suite = 3;
            if (c == 0xF0)
                min2 = 0x90;
            else if (c == 0xF4)
                max2 = 0x8F;
        } else {
            return -1;
        }
        for (int k = 1; k <= suite; ++k) {
            // A cut is tolerated only at the very end and only after an earlier multi-byte
            // character: for 'CAF', C3 A9, space, C3 (7 bytes) the result is 6, dropping the lone
            // C3.
            if (i + k >= n) // cut short at the end of the value
                return multiOctets ? i : -1;
            const auto s = static_cast<unsigned char>(brut[i + k]);
            const unsigned char lo = k == 1 ? min2 : 0x80;
            const unsigned char hi = k == 1 ? max2 : 0xBF;
            if (s < lo || s > hi)
                return -1;
        }
        multiOctets = true;
        i += suite + 1;
    }
    // No multi-byte character also gives -1, but decodeOFXText only asks when some byte is 0x80 or
    // above, so there -1 means not UTF-8.
    return multiOctets ? n : -1;
}

// Resolves &amp; &lt; &gt; &quot; &apos; and numeric references, once; anything else stays as written
// (a bare '&' is common in SGML files).
QString resoutReferences(const QString& texte) {
    QString sortie;
    sortie.reserve(texte.size());
    const qsizetype n = texte.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texte[i];
        if (c != QLatin1Char('&')) {
            sortie.append(c);
            ++i;
            continue;
        }
        // References are short: looking no further than this keeps a run of bare '&' linear.
        constexpr qsizetype kLongueurReferenceMax = 10;
        // At most 10 characters after '&' are searched for ';', so each '&' costs bounded work.
        const qsizetype fenetre = qMin(kLongueurReferenceMax, n - i - 1);
        const qsizetype pointVirgule = QStringView(texte).sliced(i + 1, fenetre).indexOf(QLatin1Char(';'));
        const qsizetype fin = pointVirgule < 0 ? -1 : i + 1 + pointVirgule;
        // No ';' close enough: the '&' stays as written.
        if (fin < 0) {
            sortie.append(c);
            ++i;
            continue;
        }
        const QStringView nom = QStringView(texte).sliced(i + 1, fin - i - 1);
        char32_t point = 0;
        if (nom == QLatin1String("amp"))
            point = U'&';
        else if (nom == QLatin1String("lt"))
            point = U'<';
        else if (nom == QLatin1String("gt"))
            point = U'>';
        else if (nom == QLatin1String("quot"))
            point = U'"';
        else if (nom == QLatin1String("apos"))
            point = U'\'';
        else if (nom.size() > 1 && nom[0] == QLatin1Char('#')) {
            bool ok = false;
            const bool hexa = nom[1] == QLatin1Char('x') || nom[1] == QLatin1Char('X');
            const QStringView chiffres = nom.sliced(hexa ? 2 : 1);
            // A leading sign or blank is refused before toUInt sees it; hexadecimal takes 'x' or
            // 'X' after '#'.
            const uint valeur = chiffres.isEmpty() || !chiffres[0].isLetterOrNumber()
                                    ? 0
                                    : chiffres.toUInt(&ok, hexa ? 16 : 10);
            // Control characters below 0x20, surrogates and values beyond U+10FFFF are left as
            // written, and so is '&#0;'.
            if (ok && valeur >= 0x20 && valeur <= 0x10FFFF && (valeur < 0xD800 || valeur > 0xDFFF))
                point = valeur;
        }
        if (point == 0) {
            sortie.append(c);
            ++i;
            continue;
        }
        sortie.append(QString::fromUcs4(&point, 1));
        // Scanning resumes after the ';', so output is never rescanned: '&amp;lt;' becomes '&lt;',
        // not '<'.
        i = fin + 1;
    }
    return sortie;
}

} // namespace

QString decodeOFXText(QByteArrayView brut, bool resoudreReferences) {
    bool ascii = true, esperluette = false;
    for (const char c : brut) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet >= 0x80)
            ascii = false;
        else if (octet == '&')
            esperluette = true;
    }
    QString texte;
    if (ascii) {
        // Pure ASCII is copied directly, skipping the UTF-8 check.
        texte = QString::fromLatin1(brut);
    } else if (const qsizetype n = longueurUtf8(brut); n >= 0) {
        texte = QString::fromUtf8(brut.first(n));
        // Only when a cut character was dropped are blanks left before it trimmed, as in the 'CAF'
        // example above.
        while (n < brut.size() && !texte.isEmpty() && texte.back().isSpace())
            texte.chop(1);
    } else {
        // Anything not valid UTF-8 is read as windows-1252, which accepts every byte.
        texte = depuisCp1252(brut);
    }
    // CDATA text comes with resolution off, so its '&' stays literal; every result then goes
    // through SansCaracteresControle.
    if (resoudreReferences && esperluette)
        texte = resoutReferences(texte);
    return SansCaracteresControle(std::move(texte));
}

OFXTokenizer::OFXTokenizer(QByteArrayView data) : m_data(data) {}

QByteArrayView OFXTokenizer::bytes(const OFXToken& token) const {
    // Only value tokens carry byte ranges; any other kind gives an empty view.
    if (token.kind != OFXToken::Kind::Value)
        return {};
    return m_data.sliced(token.begin, token.end - token.begin);
}

QString OFXTokenizer::text(const OFXToken& token) const {
    return decodeOFXText(bytes(token), !token.cdata);
}

void OFXTokenizer::readLine() {
    const qsizetype taille = m_data.size();
    const char* d = m_data.data();
    qsizetype fin = m_next;
    // LF, CR and CRLF each end one line, the CRLF pair counted once.
    while (fin < taille && d[fin] != '\n' && d[fin] != '\r')
        ++fin;
    m_pos = m_next;
    m_lineEnd = fin;
    if (fin >= taille)
        m_next = taille;
    else if (d[fin] == '\r' && fin + 1 < taille && d[fin + 1] == '\n')
        m_next = fin + 2;
    else
        m_next = fin + 1;
    ++m_line;
}

// Moves to a position on the current line or a later one, counting the lines passed.
void OFXTokenizer::moveTo(qsizetype cible) {
    // Used after markup that may span lines, so m_line stays the line where it ended; the position
    // is clamped to the end of the last line read.
    while (cible > m_lineEnd && m_next < m_data.size())
        readLine();
    m_pos = qMin(cible, m_lineEnd);
}

qsizetype OFXTokenizer::findAcross(QByteArrayView terminateur, qsizetype depuis, bool& absentConnu) const {
    // Positions only move forward, so a terminator absent after one position is absent after any
    // later one: repeated unterminated '<!--' cost one search in all instead of one each.
    if (absentConnu)
        return -1;
    const qsizetype trouve = m_data.indexOf(terminateur, depuis);
    if (trouve < 0)
        absentConnu = true;
    return trouve;
}

// The markup starting at m_pos ('<'). Returns false when it produced no token (comment, declaration,
// processing instruction) and the caller must look further.
bool OFXTokenizer::markup(OFXToken& token) {
    const qsizetype debut = m_pos;
    // An ordinary tag must end on the line where it starts.
    const QByteArrayView reste = m_data.sliced(debut, m_lineEnd - debut);
    // Unterminated markup becomes a tag token flagged unterminated that consumes the rest of the
    // line.
    const auto nonTermine = [&]() {
        token = OFXToken{};
        token.kind = OFXToken::Kind::Tag;
        token.unterminated = true;
        m_pos = m_lineEnd;
        return true;
    };

    // A '<' at a line end has no second character; '\0' then matches nothing and the '>' search
    // below fails.
    const char second = reste.size() > 1 ? reste[1] : '\0';
    if (second == '!' && reste.startsWith("<!--")) {
        // The search starts after '<!--', so '<!-->' does not end the comment it opens.
        const qsizetype fin = findAcross("-->", debut + 4, m_noCommentEnd);
        if (fin < 0)
            return nonTermine();
        moveTo(fin + 3);
        return false;
    }
    if (second == '!' && reste.startsWith("<![CDATA[")) {
        const qsizetype fin = findAcross("]]>", debut + 9, m_noCdataEnd);
        if (fin < 0)
            return nonTermine();
        // Blanks around the CDATA content are trimmed; the content may hold line breaks and is not
        // scanned for tags.
        qsizetype b = debut + 9, e = fin;
        while (b < e && estBlanc(m_data[b]))
            ++b;
        while (e > b && estBlanc(m_data[e - 1]))
            --e;
        token = OFXToken{};
        token.kind = OFXToken::Kind::Value;
        token.cdata = true;
        token.begin = b;
        token.end = e;
        moveTo(fin + 3);
        return true;
    }
    if (second == '?') {
        const qsizetype fin = findAcross("?>", debut + 2, m_noPiEnd);
        if (fin < 0)
            return nonTermine();
        moveTo(fin + 2);
        return false;
    }

    // '>' is sought only on this line, so a declaration spread over lines is unterminated.
    const qsizetype chevron = reste.indexOf('>');
    if (chevron < 0)
        return nonTermine();
    m_pos = debut + chevron + 1;
    if (second == '!') // document type and other declarations
        return false;

    QByteArrayView interieur = reste.sliced(1, chevron - 1).trimmed();
    token = OFXToken{};
    token.kind = OFXToken::Kind::Tag;
    // Blanks after '<' and around the slash are allowed: '< / STMTTRN >' is an end tag.
    if (interieur.startsWith('/')) {
        token.closing = true;
        interieur = interieur.sliced(1).trimmed();
    }
    // '<X/>' is self-closing; '</X/>' stays a plain end tag.
    if (interieur.endsWith('/')) {
        token.selfClosing = !token.closing;
        interieur = interieur.chopped(1).trimmed();
    }
    // The name ends at the first blank, so attributes after it are ignored.
    qsizetype finNom = 0;
    while (finNom < interieur.size() && !estBlanc(interieur[finNom]))
        ++finNom;
    token.tag = baliseNommee(interieur.first(finNom));
    return true;
}

OFXToken OFXTokenizer::next() {
    for (;;) {
        const char* d = m_data.data();
        while (m_pos < m_lineEnd && estBlanc(d[m_pos]))
            ++m_pos;
        // At a line end the next line is read; after the last one a default token is returned,
        // which callers take as the end of the data.
        if (m_pos >= m_lineEnd) {
            if (m_next >= m_data.size())
                return OFXToken{};
            readLine();
            continue;
        }
        if (d[m_pos] == '<') {
            OFXToken token;
            if (markup(token))
                return token;
            continue;
        }
        // A value runs to the next '<' on the same line or to the line end, with blanks trimmed at
        // both ends: in '<TRNAMT> -12.50 </TRNAMT>' it is '-12.50', and m_pos stops at the '<'.
        const auto* chevron = static_cast<const char*>(
            std::memchr(d + m_pos, '<', static_cast<std::size_t>(m_lineEnd - m_pos)));
        const qsizetype fin = chevron ? chevron - d : m_lineEnd;
        qsizetype e = fin;
        while (e > m_pos && estBlanc(d[e - 1]))
            --e;
        OFXToken token;
        token.kind = OFXToken::Kind::Value;
        token.begin = m_pos;
        token.end = e;
        m_pos = fin;
        return token;
    }
}
