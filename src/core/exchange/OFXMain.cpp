/*
 * Reads OFX bank and card statements into a TOFXReader's accounts. Each Read overload marks the
 * reader busy, clears its accounts and gathers the bytes from a file, a device or memory. parse
 * removes a UTF-8 byte order mark or turns UTF-16 into UTF-8, then hands the bytes to
 * OFXStructureReader. That reader pulls tokens from OFXTokenizer and walks the aggregates with one
 * method per aggregate, each looping on nextInside until its end tag, an implicit close or the end
 * of the data. One pushed-back token lets an inner loop return a tag that belongs to an outer one,
 * and every error goes through TOFXReader::raiseError.
 */
#include "exchange/OFXMain.h"

#include "app/Global.h"
#include "exchange/OFXTokenizer.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <charconv>
#include <optional>
#include <string>

namespace {

// Depth of the aggregates the reader walks through. A start tag of the same or an outer depth, or an
// end tag of an outer one, also ends an aggregate whose own end tag is missing, as in SGML: so one
// forgotten </STMTTRN> cannot merge two transactions into one.
int profondeur(OFXTag balise) {
    switch (balise) {
    case OFXTag::Ofx:
        return 0;
    case OFXTag::StmtRs:
    case OFXTag::CcStmtRs:
        return 1;
    case OFXTag::BankAcctFrom:
    case OFXTag::CcAcctFrom:
    case OFXTag::BankTranList:
    case OFXTag::LedgerBal:
    case OFXTag::AvailBal:
        return 2;
    case OFXTag::StmtTrn:
        return 3;
    case OFXTag::Currency:
        return 4;
    // Field tags and unknown tags have no depth (-1), so nextInside never lets them end an
    // aggregate implicitly.
    default:
        return -1;
    }
}

bool estChiffre(char c) {
    return c >= '0' && c <= '9';
}

// The calendar date of the first eight characters (yyyyMMdd); what follows (time, zone) is ignored.
QDate lisDate(QByteArrayView brut) {
    // Fewer than eight characters, or any non-digit among the first eight, give an invalid date
    // rather than a partial one.
    if (brut.size() < 8)
        return {};
    for (qsizetype i = 0; i < 8; ++i)
        if (!estChiffre(brut[i]))
            return {};
    // Reads a fixed-width run of digits already checked above, at most four, so no sign or
    // overflow can occur.
    const auto nombre = [&](qsizetype debut, qsizetype longueur) {
        int n = 0;
        for (qsizetype i = debut; i < debut + longueur; ++i)
            n = n * 10 + (brut[i] - '0');
        return n;
    };
    const int annee = nombre(0, 4);
    // Year 0000 is refused here rather than passed to QDate.
    if (annee < 1)
        return {};
    // A month or day beyond the calendar, such as month 13 or day 31 of a 30-day month, makes
    // QDate invalid, and that invalid date is returned rather than rolled over.
    const QDate date(annee, nombre(4, 2), nombre(6, 2));
    return date.isValid() ? date : QDate();
}

// A signed decimal number whose separator is a point or a comma; no thousands separators, no symbols;
// within ±MONTANT_MAXIMUM.
std::optional<double> lisMontant(QByteArrayView brut) {
    // Copies the value into plain ASCII for std::from_chars, which takes only '.' as separator and
    // no leading '+': '-1234,56' becomes '-1234.56' and '+7' becomes '7'.
    std::string texte;
    texte.reserve(static_cast<std::size_t>(brut.size()) + 2);
    const qsizetype n = brut.size();
    qsizetype i = 0;
    if (i < n && (brut[i] == '+' || brut[i] == '-')) {
        if (brut[i] == '-')
            texte.push_back('-');
        ++i;
    }
    bool chiffres = false, separateur = false;
    for (; i < n; ++i) {
        const char c = brut[i];
        if (estChiffre(c)) {
            texte.push_back(c);
            chiffres = true;
        } else if ((c == '.' || c == ',') && !separateur) {
            texte.push_back('.');
            separateur = true;
        } else {
            break;
        }
    }
    // A sign or a separator alone, as in '-' or '.', is not a number.
    if (!chiffres)
        return std::nullopt;
    // An exponent is allowed: '1E3' gives 1000, while an 'E' with no digits after it, as in '1E',
    // is refused.
    if (i < n && (brut[i] == 'e' || brut[i] == 'E')) {
        texte.push_back('e');
        ++i;
        if (i < n && (brut[i] == '+' || brut[i] == '-'))
            texte.push_back(brut[i++]);
        const qsizetype debutExposant = i;
        while (i < n && estChiffre(brut[i]))
            texte.push_back(brut[i++]);
        if (i == debutExposant)
            return std::nullopt;
    }
    // Anything left over, as in '12 EUR', refuses the whole value rather than keeping its leading
    // digits.
    if (i != n)
        return std::nullopt;
    double valeur = 0.0;
    const char* fin = texte.data() + texte.size();
    const auto [arret, erreur] = std::from_chars(texte.data(), fin, valeur);
    // from_chars fails on an exponent too large for a double; the value must also pass
    // MontantAdmis.
    if (erreur != std::errc() || arret != fin || !MontantAdmis(valeur))
        return std::nullopt;
    return valeur;
}

QString messageErreur(int code, int ligne) {
    if (ligne <= 0)
        return QStringLiteral("OFXLib Error - Error code %1").arg(code);
    return QStringLiteral("OFXLib Error - Line #%1: Error code %2").arg(ligne).arg(code);
}

// Marks a reader as reading for the lifetime of one Read call. A Read made while another runs, for
// example from an error or transaction handler, throws before touching the flag, so the outer read
// keeps it set; the destructor clears it even when OFXError is thrown.
class LectureEnCours {
public:
    explicit LectureEnCours(bool& drapeau) : m_drapeau(drapeau) {
        if (drapeau)
            throw std::logic_error("TOFXReader::Read called while the reader is reading");
        drapeau = true;
    }
    ~LectureEnCours() { m_drapeau = false; }
    LectureEnCours(const LectureEnCours&) = delete;
    LectureEnCours& operator=(const LectureEnCours&) = delete;

private:
    bool& m_drapeau;
};

} // namespace

// The walk through the aggregates of one read, filling the reader's accounts as it goes.
class OFXStructureReader final {
public:
    OFXStructureReader(TOFXReader& reader, QByteArrayView data) : m_reader(reader), m_jetons(data) {}

    // Everything before <OFX> is skipped. With an error handler set, a missing <OFX> is reported
    // and nothing is read; without one, the throw ends the read.
    void run() {
        for (;;) {
            const OFXToken jeton = next();
            if (jeton.kind == OFXToken::Kind::End) {
                raise(ofxNoOfxTag);
                return;
            }
            if (jeton.isStart(OFXTag::Ofx))
                break;
        }
        OFXToken jeton;
        // Only statement aggregates are read; any other token directly inside <OFX> is skipped,
        // and a self-closing <STMTRS/> adds no account.
        while (nextInside(0, OFXTag::Ofx, ofxEofInOfx, jeton)) {
            if (jeton.selfClosing)
                continue;
            if (jeton.isStart(OFXTag::StmtRs))
                readStatement(false);
            else if (jeton.isStart(OFXTag::CcStmtRs))
                readStatement(true);
        }
    }

private:
    // Errors carry the line the tokenizer has reached.
    void raise(int code) { m_reader.raiseError(code, m_jetons.line()); }

    // The pushed-back token is replayed first. The unterminated check runs only on tokens fresh
    // from the tokenizer, so a replayed token never reports ofxUnterminatedTag twice.
    OFXToken next() {
        if (m_enAttente) {
            const OFXToken jeton = *m_enAttente;
            m_enAttente.reset();
            return jeton;
        }
        const OFXToken jeton = m_jetons.next();
        if (jeton.unterminated)
            raise(ofxUnterminatedTag);
        return jeton;
    }

    // There is one slot only: every caller pushes back at most one token before the next call to
    // next, or a token would be lost.
    void pushBack(const OFXToken& jeton) { m_enAttente = jeton; }

    // The next token inside the aggregate `propre` at depth `niveau`; false at its end. The end of
    // the data inside it raises its error code once and ends every loop.
    bool nextInside(int niveau, OFXTag propre, int codeFin, OFXToken& jeton) {
        // Once the data has ended, every enclosing loop stops at once instead of each raising its
        // own end-of-data error.
        if (m_arrete)
            return false;
        jeton = next();
        if (jeton.kind == OFXToken::Kind::End) {
            m_arrete = true;
            raise(codeFin);
            return false;
        }
        if (jeton.kind != OFXToken::Kind::Tag)
            return true;
        // The aggregate's own end tag is consumed here, so the caller's loop never sees it.
        if (jeton.closing && jeton.tag == propre)
            return false;
        const int p = profondeur(jeton.tag);
        // Inside <STMTTRN> (niveau 3): a start <STMTTRN> has depth 3 <= 3 and ends the
        // transaction; an end </BANKTRANLIST> has depth 2 < 3 and ends it too; <CURRENCY> (depth
        // 4) and depth -1 tags do not. A start <OFX> never closes anything, only </OFX> does.
        const bool fermeImplicite = jeton.closing ? (p >= 0 && p < niveau) : (p >= 1 && p <= niveau);
        if (fermeImplicite) {
            // The closing token is pushed back so the enclosing loop sees it and ends, or starts,
            // its own aggregate.
            pushBack(jeton);
            return false;
        }
        return true;
    }

    // The value token of a field tag. A tag standing where the value should be means the value is
    // empty, and that tag is read as a tag.
    std::optional<OFXToken> valueOf(const OFXToken& balise) {
        // A self-closing field such as <MEMO/> has no value and reads no token.
        if (balise.selfClosing)
            return std::nullopt;
        const OFXToken jeton = next();
        if (jeton.kind == OFXToken::Kind::Value)
            return jeton;
        // For '<MEMO><NAME>X' the <NAME> tag is put back, so MEMO is empty and NAME is still read.
        pushBack(jeton);
        return std::nullopt;
    }

    // A text value; lines that follow it before any tag continue it (some banks wrap long names).
    QString readText(const OFXToken& balise) {
        const std::optional<OFXToken> valeur = valueOf(balise);
        if (!valeur)
            return {};
        QString texte = m_jetons.text(*valeur);
        // Value tokens end at a line end, so each further value token before the next tag is a
        // wrapped line: 'ACME' then 'STORE' give 'ACME STORE'.
        for (;;) {
            const OFXToken suite = next();
            if (suite.kind != OFXToken::Kind::Value) {
                pushBack(suite);
                break;
            }
            texte += QLatin1Char(' ');
            texte += m_jetons.text(suite);
        }
        return texte;
    }

    QDate readDate(const OFXToken& balise) {
        const std::optional<OFXToken> valeur = valueOf(balise);
        const QDate date = valeur ? lisDate(m_jetons.bytes(*valeur)) : QDate();
        // A missing value and an unreadable one both raise ofxBadDate; with a handler set, the
        // field then keeps the invalid date.
        if (!date.isValid())
            raise(ofxBadDate);
        return date;
    }

    double readAmount(const OFXToken& balise) {
        const std::optional<OFXToken> valeur = valueOf(balise);
        const std::optional<double> montant = valeur ? lisMontant(m_jetons.bytes(*valeur)) : std::nullopt;
        if (!montant)
            raise(ofxBadAmount);
        // With a handler set, a bad or missing amount is stored as 0.
        return montant.value_or(0.0);
    }

    void readStatement(bool carte) {
        // The account is added before its content is read, so AccountCount() - 1 is its index when
        // transactions reach OnTransaction. The reference stays valid because a start <STMTRS>
        // closes this statement instead of adding an account inside this loop.
        m_reader.m_accounts.emplace_back();
        TOFXAccount& compte = m_reader.m_accounts.back();
        const OFXTag propre = carte ? OFXTag::CcStmtRs : OFXTag::StmtRs;
        OFXToken jeton;
        while (nextInside(1, propre, carte ? ofxEofInCcStmtRs : ofxEofInStmtRs, jeton)) {
            if (jeton.kind != OFXToken::Kind::Tag || jeton.closing)
                continue;
            // <CURDEF> is tested before the self-closing check, so <CURDEF/> sets an empty code.
            // It must precede the transactions to act as their default currency, since each
            // transaction copies it when it ends.
            if (jeton.tag == OFXTag::CurDef) {
                compte.CurDef = readText(jeton);
            } else if (jeton.selfClosing) {
                continue;
            } else if (jeton.tag == OFXTag::BankAcctFrom && !carte) {
                readBankAccount(compte);
            } else if (jeton.tag == OFXTag::CcAcctFrom && carte) {
                readCardAccount(compte);
            } else if (jeton.tag == OFXTag::BankTranList) {
                readTransactionList(compte);
            } else if (jeton.tag == OFXTag::LedgerBal) {
                readBalance(OFXTag::LedgerBal, ofxEofInLedgerBal, compte.LedgerBalance,
                            compte.LedgerBalanceDate);
            } else if (jeton.tag == OFXTag::AvailBal) {
                readBalance(OFXTag::AvailBal, ofxEofInAvailBal, compte.AvailBalance, compte.AvailBalanceDate);
            }
        }
    }

    void readBankAccount(TOFXAccount& compte) {
        OFXToken jeton;
        while (nextInside(2, OFXTag::BankAcctFrom, ofxEofInAcctFrom, jeton)) {
            if (jeton.kind != OFXToken::Kind::Tag || jeton.closing)
                continue;
            switch (jeton.tag) {
            case OFXTag::BankId:
                compte.BankId = readText(jeton);
                break;
            case OFXTag::BranchId:
                compte.BranchId = readText(jeton);
                break;
            case OFXTag::AcctId:
                compte.AcctId = readText(jeton);
                break;
            case OFXTag::AcctType:
                compte.AcctType = readText(jeton);
                break;
            default:
                break;
            }
        }
    }

    void readCardAccount(TOFXAccount& compte) {
        OFXToken jeton;
        // The card number, the only field read here, goes into BankId.
        while (nextInside(2, OFXTag::CcAcctFrom, ofxEofInAcctFrom, jeton))
            if (jeton.isStart(OFXTag::AcctId))
                compte.BankId = readText(jeton);
    }

    void readTransactionList(TOFXAccount& compte) {
        OFXToken jeton;
        // Any other content of the list, such as its start and end dates, is ignored.
        while (nextInside(2, OFXTag::BankTranList, ofxEofInBankTranList, jeton))
            if (jeton.isStart(OFXTag::StmtTrn) && !jeton.selfClosing)
                readTransaction(compte);
    }

    void readTransaction(TOFXAccount& compte) {
        // With OnTransaction set, each transaction is built in m_courante, reset here, and handed
        // over instead of kept; otherwise it is appended to the account and filled in place. The
        // count goes up in both modes.
        const bool donnee = bool(m_reader.m_onTransaction);
        if (donnee)
            m_courante = TOFXTransaction{};
        TOFXTransaction& operation = donnee ? m_courante : compte.m_transactions.emplace_back();
        ++compte.m_count;
        OFXToken jeton;
        while (nextInside(3, OFXTag::StmtTrn, ofxEofInStmtTrn, jeton)) {
            if (jeton.kind != OFXToken::Kind::Tag || jeton.closing)
                continue;
            switch (jeton.tag) {
            case OFXTag::TrnType:
                operation.TrnType = readText(jeton);
                break;
            case OFXTag::DtPosted:
                operation.DatePosted = readDate(jeton);
                break;
            case OFXTag::DtUser:
                operation.DateUser = readDate(jeton);
                break;
            case OFXTag::DtAvail:
                operation.DateAvail = readDate(jeton);
                break;
            case OFXTag::TrnAmt:
                operation.TrnAmt = readAmount(jeton);
                break;
            case OFXTag::FitId:
                operation.FitId = readText(jeton);
                break;
            case OFXTag::CorrectFitId:
                operation.CorrectFitId = readText(jeton);
                break;
            case OFXTag::CorrectAction:
                operation.CorrectAction = readText(jeton);
                break;
            case OFXTag::SrvrTId:
                operation.SrvrTId = readText(jeton);
                break;
            case OFXTag::CheckNum:
                operation.CheckNum = readText(jeton);
                break;
            case OFXTag::RefNum:
                operation.RefNum = readText(jeton);
                break;
            case OFXTag::Sic:
                operation.Sic = readText(jeton);
                break;
            case OFXTag::PayeeId:
                operation.PayeeId = readText(jeton);
                break;
            case OFXTag::Name:
                operation.Name = readText(jeton);
                break;
            case OFXTag::Payee:
                readPayee(jeton, operation);
                break;
            case OFXTag::Memo:
                operation.Memo = readText(jeton);
                break;
            case OFXTag::Currency:
                readCurrency(jeton, operation);
                break;
            default:
                break;
            }
        }
        // The statement's CURDEF read so far fills a currency the transaction left empty.
        if (operation.Currency.isEmpty())
            operation.Currency = compte.CurDef;
        if (donnee)
            m_reader.m_onTransaction(m_reader.AccountCount() - 1, operation);
    }

    // <PAYEE> holds the name itself, or is the aggregate whose own <NAME> then sets it.
    void readPayee(const OFXToken& balise, TOFXTransaction& operation) {
        if (balise.selfClosing)
            return;
        // Peeks one token. As an aggregate, <PAYEE> has no depth, so its own <NAME> is read by the
        // transaction loop and its other fields match nothing there.
        const OFXToken suite = next();
        pushBack(suite);
        if (suite.kind == OFXToken::Kind::Value)
            operation.Name = readText(balise);
    }

    // <CURRENCY> holds the code itself, or is the aggregate whose <CURSYM> gives it.
    void readCurrency(const OFXToken& balise, TOFXTransaction& operation) {
        if (balise.selfClosing)
            return;
        const OFXToken suite = next();
        pushBack(suite);
        if (suite.kind == OFXToken::Kind::Value) {
            operation.Currency = readText(balise);
            return;
        }
        // An empty <CURRENCY></CURRENCY> or the end of the data returns at once, leaving the
        // peeked token to the transaction loop.
        if (suite.kind != OFXToken::Kind::Tag || suite.closing)
            return;
        OFXToken jeton;
        // Inside this depth-4 aggregate a start <STMTTRN> still closes both it and the
        // transaction, which the transaction loop then sees pushed back.
        while (nextInside(4, OFXTag::Currency, ofxEofInStmtTrn, jeton))
            if (jeton.isStart(OFXTag::CurSym))
                operation.Currency = readText(jeton);
    }

    void readBalance(OFXTag propre, int codeFin, double& montant, QDate& date) {
        OFXToken jeton;
        // The amount and the date keep their earlier values when their tags are absent.
        while (nextInside(2, propre, codeFin, jeton)) {
            if (jeton.isStart(OFXTag::BalAmt))
                montant = readAmount(jeton);
            else if (jeton.isStart(OFXTag::DtAsOf))
                date = readDate(jeton);
        }
    }

    TOFXReader& m_reader;
    OFXTokenizer m_jetons;
    // The single lookahead slot filled by pushBack.
    std::optional<OFXToken> m_enAttente;
    // Set once the data ends; from then on nextInside returns false everywhere.
    bool m_arrete = false;
    TOFXTransaction m_courante; // the transaction being read, when they are given and not kept
};

OFXError::OFXError(int code, int line)
    : std::runtime_error(messageErreur(code, line).toStdString()), m_code(code), m_line(line) {}

QString OFXError::message() const {
    return messageErreur(m_code, m_line);
}

const TOFXTransaction* TOFXAccount::Transactions(int index) const {
    // In OnTransaction mode no transaction is kept, so every index gives nullptr even though
    // TransactionCount() may be positive.
    if (index < 0 || index >= static_cast<int>(m_transactions.size()))
        return nullptr;
    return &m_transactions[static_cast<std::size_t>(index)];
}

const TOFXAccount* TOFXReader::Accounts(int index) const {
    if (index < 0 || index >= AccountCount())
        return nullptr;
    return &m_accounts[static_cast<std::size_t>(index)];
}

void TOFXReader::raiseError(int code, int line) {
    // With a handler, control returns to the caller, which goes on with the value the error left;
    // without one, the throw leaves the accounts read so far in place.
    if (m_onRaiseError) {
        m_onRaiseError(*this, code, line);
        return;
    }
    throw OFXError(code, line);
}

void TOFXReader::Read() {
    LectureEnCours garde(m_reading);
    // Clearing before opening means a failed open leaves no statements from an earlier read.
    m_accounts.clear();
    // QFile closes the file when it leaves this scope, including when OFXError is thrown.
    QFile fichier(m_fileName);
    if (m_fileName.isEmpty() || !fichier.open(QIODevice::ReadOnly)) {
        raiseError(ofxCannotOpen, 0);
        return;
    }
    readDevice(fichier);
}

void TOFXReader::Read(QIODevice& device) {
    LectureEnCours garde(m_reading);
    m_accounts.clear();
    // A device already open is read from its current position and left open; a write-only one is
    // refused by readDevice.
    const bool dejaOuvert = device.isOpen();
    if (!dejaOuvert && !device.open(QIODevice::ReadOnly)) {
        raiseError(ofxCannotOpen, 0);
        return;
    }
    // Closes only a device opened here, also when OFXError is thrown.
    struct Fermeture {
        QIODevice& appareil;
        bool fermer;
        ~Fermeture() {
            if (fermer)
                appareil.close();
        }
    } fermeture{device, !dejaOuvert};
    readDevice(device);
}

void TOFXReader::Read(const QByteArray& data) {
    LectureEnCours garde(m_reading);
    m_accounts.clear();
    parse(data);
}

void TOFXReader::readDevice(QIODevice& device) {
    if (!device.isReadable()) {
        raiseError(ofxCannotOpen, 0);
        return;
    }
    QByteArray donnees;
    // Random-access devices are checked against MaxDataSize before anything is read; sequential
    // ones are read in 64 KiB chunks until an empty chunk, and refused as soon as the total would
    // pass the cap.
    if (!device.isSequential()) {
        if (device.size() - device.pos() > MaxDataSize) {
            raiseError(ofxCannotOpen, 0);
            return;
        }
        donnees = device.readAll();
    } else {
        constexpr qint64 kMorceau = 64 * 1024;
        for (;;) {
            const QByteArray morceau = device.read(kMorceau);
            if (morceau.isEmpty())
                break;
            if (donnees.size() + morceau.size() > MaxDataSize) {
                raiseError(ofxCannotOpen, 0);
                return;
            }
            donnees.append(morceau);
        }
    }
    parse(donnees);
}

void TOFXReader::parse(const QByteArray& data) {
    QByteArrayView vue(data);
    QByteArray converties;
    // A UTF-8 byte order mark is dropped; without any mark the bytes go through unchanged.
    if (vue.startsWith("\xEF\xBB\xBF")) {
        vue = vue.sliced(3);
    } else if (vue.startsWith("\xFF\xFE") || vue.startsWith("\xFE\xFF")) {
        // UTF-16 is turned into UTF-8 once, so the tokenizer works on bytes alone.
        QStringDecoder decodeur(vue[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString texte = decodeur(vue.sliced(2));
        converties = texte.toUtf8();
        // converties owns the converted bytes the view now points at, so it must outlive run()
        // below.
        vue = converties;
    }
    OFXStructureReader(*this, vue).run();
}
