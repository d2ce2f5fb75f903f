#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failure reported by the storage engine: its result code, its message and the statement.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString& message, const QString& sql = {});

    int code() const { return m_code; }
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

    // The file is held by another connection or program.
    bool estVerrou() const;
    // The file cannot be used here: held, read-only, or refused by the system.
    bool estInaccessible() const;
    // The file is no database, or the key given is not its key.
    bool estPasUneBase() const;

    // A failure of the file itself around the engine: a file that can no longer be opened.
    static DbError FichierInouvrable(const QString& message);

private:
    int m_code;
    QString m_message;
    QString m_sql;
};

class Database;

// A scalar SQL function written in C++: its arguments as UTF-8 texts (NULL as empty, valid for
// the call only), its result a real. An exception it throws fails the statement that called it.
using FonctionSql = std::function<double(std::span<const std::string_view> arguments)>;

// A prepared statement borrowed from its database's cache. Binding is by parameter name
// (":CodeCompte"), reading by column index or name; NULL reads as 0, an empty text or an
// invalid date unless the caller asks with isNull(). Throws DbError when the engine fails.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(const char* name, int value);
    Statement& bind(const char* name, qint64 value);
    Statement& bind(const char* name, double value);
    Statement& bind(const char* name, bool value);
    Statement& bind(const char* name, const QString& value);
    Statement& bind(const char* name, const QByteArray& value);
    Statement& bind(const char* name, const QDate& value);     // NULL when invalid
    Statement& bind(const char* name, const QDateTime& value); // NULL when invalid
    Statement& bind(const char* name, std::nullptr_t);
    template <typename T> Statement& bind(const char* name, const std::optional<T>& value) {
        return value ? bind(name, *value) : bind(name, nullptr);
    }

    // Runs one step; true while a row is available.
    bool next();
    // Runs the statement to its end and resets it; returns the number of rows changed.
    int exec();
    // Clears the bindings and rewinds, for running the statement again.
    void reset();

    int columnCount() const;
    int columnIndex(const char* name) const; // -1 when absent
    bool isNull(int col) const;
    int getInt(int col) const;
    qint64 getInt64(int col) const;
    double getDouble(int col) const;
    QString getText(int col) const;
    // The text's UTF-8 bytes, valid until the next step; empty for NULL. Spares a conversion when
    // the caller only compares or looks the text up.
    std::string_view getUtf8(int col) const;
    QByteArray getBlob(int col) const;
    QDate getDate(int col) const;
    QDateTime getDateTime(int col) const;
    std::optional<double> getOptionalDouble(int col) const;
    std::optional<int> getOptionalInt(int col) const;

private:
    friend class Database;
    Statement(Database& db, sqlite3_stmt* stmt, bool cached);
    int parameter(const char* name) const;
    void check(int rc) const;

    Database* m_db;
    sqlite3_stmt* m_stmt;
    bool m_cached;
};

// One connection to a database file. Move-only; the destructor finalizes the cached statements
// and closes the connection. Statements must not outlive it. Every failure throws DbError.
class Database {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };

    Database() = default;
    Database(const QString& path, Mode mode);
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    ~Database();

    bool isOpen() const { return m_db != nullptr; }
    void close();
    QString path() const { return m_path; }
    bool isReadOnly() const;

    // Gives the connection its SQLCipher key; must precede the first read.
    void key(const QByteArray& key);

    // A statement from the cache (prepared once per SQL text for the life of the connection).
    Statement prepare(const QString& sql);
    Statement prepare(const char* sql) { return prepare(QString::fromUtf8(sql)); }
    // Runs one or several statements without parameters (DDL, PRAGMA, fixed scripts).
    void execute(const QString& sql);
    void execute(const char* sql) { execute(QString::fromUtf8(sql)); }
    // First column of the first row of a statement without parameters; NULL or no row gives {}.
    QString scalarText(const QString& sql);
    qint64 scalarInt(const QString& sql);

    qint64 lastInsertId() const;
    int changes() const;
    // Rows changed through this connection since it opened, rolled-back writes included: a
    // counter that moves whenever something may have changed.
    qint64 totalChanges() const;

    // Installs `fonction` as the SQL function `name` of `nombreArguments` arguments (at most 8),
    // replacing any by that name; the connection owns it until it closes or the function is removed.
    void registerFunction(const char* name, int nombreArguments, FonctionSql fonction);
    void unregisterFunction(const char* name, int nombreArguments);
    bool inTransaction() const;
    sqlite3* handle() const { return m_db; }

    [[noreturn]] void raise(int rc, const QString& sql = {}) const;

private:
    friend class Statement;
    void release(sqlite3_stmt* stmt);
    void finalizeAll();

    sqlite3* m_db = nullptr;
    QString m_path;
    std::unordered_map<std::string, sqlite3_stmt*> m_idle;
};

// Begins a transaction (or a savepoint inside one already open) and rolls it back when
// destroyed without commit(). Throws DbError when the engine cannot begin or commit.
class Transaction {
public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();
    // The same with the engine committing on a worker thread while attente is called on this one
    // every few milliseconds: a large transaction's commit writes and syncs its journal, then may
    // checkpoint it, for a few hundred milliseconds. A use of the connection from attente waits for
    // the commit to end. A savepoint, whose release writes nothing, is released here at once.
    void commit(const std::function<void()>& attente);

private:
    Database& m_db;
    QString m_savepoint;
    bool m_done = false;
};
