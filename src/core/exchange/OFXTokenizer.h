#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// Tags the statement reader acts on; every other tag reads as Unknown.
enum class OFXTag : std::uint8_t {
    Unknown,
    Ofx,
    StmtRs,
    CcStmtRs,
    CurDef,
    BankAcctFrom,
    CcAcctFrom,
    BankId,
    BranchId,
    AcctId,
    AcctType,
    BankTranList,
    StmtTrn,
    TrnType,
    DtPosted,
    DtUser,
    DtAvail,
    TrnAmt,
    FitId,
    CorrectFitId,
    CorrectAction,
    SrvrTId,
    CheckNum,
    RefNum,
    Sic,
    PayeeId,
    Name,
    Payee,
    Memo,
    Currency,
    CurSym,
    LedgerBal,
    AvailBal,
    BalAmt,
    DtAsOf,
};

// One token of an OFX file: a tag (<NAME>, </NAME>, <NAME/>), a value, or the end of the data.
struct OFXToken {
    enum class Kind : std::uint8_t { End, Tag, Value };

    Kind kind = Kind::End;
    OFXTag tag = OFXTag::Unknown;
    bool closing = false;      // </TAG>
    bool selfClosing = false;  // <TAG/>
    bool unterminated = false; // a '<' whose markup does not end: the rest of its line became this tag
    bool cdata = false;        // value taken verbatim from a CDATA section
    qsizetype begin = 0;       // value bytes [begin, end) in the tokenizer's data, trimmed
    qsizetype end = 0;

    bool isStart(OFXTag t) const { return kind == Kind::Tag && !closing && tag == t; }
    bool isEnd(OFXTag t) const { return kind == Kind::Tag && closing && tag == t; }
};

// Splits OFX data, SGML (1.x, leaf elements left open) or XML (2.x), into tags and values.
// Lines end with CR, LF or CR LF and are trimmed of blanks and control characters; a value runs
// to the next '<' or the end of its line. Comments, processing instructions and declarations are
// passed over, CDATA sections become values. Every byte is looked at a bounded number of times,
// so any input is split in linear time; the data must outlive the tokenizer.
class OFXTokenizer final {
public:
    explicit OFXTokenizer(QByteArrayView data);

    // The next token; Kind::End, again and again, once the data is exhausted.
    OFXToken next();
    // Number of lines read so far (the first line is 1; 0 before anything was read).
    int line() const { return m_line; }
    // The raw bytes of a value token.
    QByteArrayView bytes(const OFXToken& token) const;
    // The text of a value token: UTF-8 when its bytes are well-formed UTF-8, else windows-1252;
    // XML character references are resolved once (except in CDATA), control characters become spaces
    // (SansCaracteresControle).
    QString text(const OFXToken& token) const;

private:
    void readLine();
    void moveTo(qsizetype target);
    qsizetype findAcross(QByteArrayView terminator, qsizetype from, bool& knownAbsent) const;
    bool markup(OFXToken& token);

    QByteArrayView m_data;
    qsizetype m_pos = 0;     // start of the unread rest of the current line
    qsizetype m_lineEnd = 0; // end of the current line, before its terminator
    qsizetype m_next = 0;    // start of the next line
    int m_line = 0;
    // Once a terminator is known to be absent after some point it is absent after any later one:
    // remembering it keeps repeated unterminated comments from rescanning the rest of the data.
    mutable bool m_noCommentEnd = false;
    mutable bool m_noCdataEnd = false;
    mutable bool m_noPiEnd = false;
};

// Text of OFX value bytes, decoded as OFXTokenizer::text() describes.
QString decodeOFXText(QByteArrayView raw, bool resolveReferences);
