#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class QIODevice;
class OFXStructureReader;
class TOFXReader;

// Error codes of the statement reader; the line is 0 for ofxCannotOpen.
enum OFXErrorCode : int {
    ofxCannotOpen = 100,      // the file cannot be read: nothing is read
    ofxNoOfxTag = 201,        // no <OFX> in the data: nothing is read
    ofxUnterminatedTag = 211, // a '<' whose markup does not end: the rest of its line is one tag
    ofxBadDate = 281,         // a date is missing or not a calendar date: it stays invalid (no date)
    ofxBadAmount = 282,       // an amount is missing, unreadable or beyond ±MONTANT_MAXIMUM: it stays 0
    ofxEofInStmtTrn = 293,    // the data ends inside one of these aggregates: reading ends
    ofxEofInAvailBal = 294,
    ofxEofInLedgerBal = 295,
    ofxEofInBankTranList = 296,
    ofxEofInAcctFrom = 297, // <BANKACCTFROM> or <CCACCTFROM>
    ofxEofInStmtRs = 298,
    ofxEofInCcStmtRs = 299,
    ofxEofInOfx = 999,
};

// What the reader throws when no error handler is set.
class OFXError final : public std::runtime_error {
public:
    OFXError(int code, int line);

    int code() const { return m_code; }
    int line() const { return m_line; }
    // "OFXLib Error - Error code %d" when the line is 0 or less,
    // else "OFXLib Error - Line #%d: Error code %d".
    QString message() const;

private:
    int m_code;
    int m_line;
};

// One <STMTTRN> of a statement. Strings start empty, amounts at 0, dates invalid (no date).
struct TOFXTransaction {
    QString TrnType;
    QDate DatePosted;
    QDate DateUser;
    QDate DateAvail;
    double TrnAmt = 0.0; // signed as in the file: negative = money out
    QString FitId;
    QString CorrectFitId;
    QString CorrectAction;
    QString SrvrTId;
    QString CheckNum;
    QString RefNum;
    QString Sic;
    QString PayeeId;
    QString Name; // <NAME> or <PAYEE>, whichever comes last
    QString Memo;
    QString Currency; // <CURRENCY>; when empty at the end of the transaction, the statement's CurDef then
};

// One bank (<STMTRS>) or credit-card (<CCSTMTRS>) statement.
class TOFXAccount final {
public:
    QString CurDef;
    QString BankId; // the bank identifier, or the card number of a card statement
    QString BranchId;
    QString AcctId;
    QString AcctType;
    double LedgerBalance = 0.0;
    QDate LedgerBalanceDate;
    double AvailBalance = 0.0;
    QDate AvailBalanceDate;

    int TransactionCount() const { return m_count; }
    // The transaction at a 0-based index, in file order; nullptr when the index is out of range or
    // the transactions were given to the reader's OnTransaction instead of being kept.
    const TOFXTransaction* Transactions(int index) const;

private:
    friend class OFXStructureReader;
    std::vector<TOFXTransaction> m_transactions;
    int m_count = 0;
};

// Called for every error instead of throwing; reading then goes on as far as the error allows.
using TOFXRaiseErrorEvent = std::function<void(TOFXReader& sender, int errCode, int line)>;
// Called with each transaction once read (its Currency already completed) and the 0-based index of
// its statement.
using TOFXTransactionEvent = std::function<void(int account, const TOFXTransaction& transaction)>;

// Reads the bank and card statements of an OFX file: SGML 1.x (leaf elements left open, or closed)
// and XML 2.x. Text values are decoded from UTF-8 or windows-1252, whichever their bytes are; the
// header is not checked. Any input is read in time linear in its size, without reading out of bounds.
class TOFXReader final {
public:
    // Larger data is refused with ofxCannotOpen: no bank statement comes near it.
    static constexpr qint64 MaxDataSize = qint64(256) * 1024 * 1024;

    TOFXReader() = default;
    TOFXReader(const TOFXReader&) = delete;
    TOFXReader& operator=(const TOFXReader&) = delete;

    const QString& FileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }
    const TOFXRaiseErrorEvent& OnRaiseError() const { return m_onRaiseError; }
    void setOnRaiseError(TOFXRaiseErrorEvent handler) { m_onRaiseError = std::move(handler); }
    // While set, transactions are given to it as they are read instead of being kept, so that a file
    // can be summed up in the memory of its bytes alone; TransactionCount() still counts them.
    const TOFXTransactionEvent& OnTransaction() const { return m_onTransaction; }
    void setOnTransaction(TOFXTransactionEvent handler) { m_onTransaction = std::move(handler); }

    // Replaces Accounts with the statements of the file FileName, which is closed again in every case.
    // Without OnRaiseError the first error throws OFXError and the statements read so far stay.
    void Read();
    // The same from a device, opened for reading (and closed afterwards) when it is not open yet.
    void Read(QIODevice& device);
    // The same from bytes in memory.
    void Read(const QByteArray& data);

    int AccountCount() const { return static_cast<int>(m_accounts.size()); }
    // The statement at a 0-based index, in file order; nullptr when the index is out of range.
    // Valid until the next Read or the reader's destruction.
    const TOFXAccount* Accounts(int index) const;

private:
    friend class OFXStructureReader;
    void beginRead();
    void parse(const QByteArray& data);
    void readDevice(QIODevice& device);
    void raiseError(int code, int line);

    QString m_fileName;
    TOFXRaiseErrorEvent m_onRaiseError;
    TOFXTransactionEvent m_onTransaction;
    std::vector<TOFXAccount> m_accounts;
    bool m_reading = false;
};
