/*
 * Wraps the SQLCipher build of the SQLite C API in C++ types that throw DbError on every engine
 * failure. Database owns one connection and a cache of idle prepared statements keyed by their SQL
 * text. prepare lends a handle out of that cache as a Statement, and the Statement's destructor
 * gives it back through release, reset and unbound, for the next prepare of the same text.
 * Transaction opens BEGIN IMMEDIATE, or a savepoint when a transaction is already open, and rolls
 * back unless commit ran. Dates are stored as text and read back through a hand parser, with Qt's
 * parser as the fallback.
 */
#include "store/Database.h"

#include "app/Dates.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <sqlcipher/sqlite3.h>

namespace {

// Layout used both to bind QDateTime values and for the fallback parse in getDateTime;
// instantStocke reads the same layout by hand.
const char* const kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// How often the caller waiting for a commit on a worker is told.
constexpr std::chrono::milliseconds kAttenteCommit(10);

// The connection's last message describes rc only when its own error code is that same rc;
// otherwise the engine's generic text for the code is used.
QString engineMessage(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) == rc)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

// Upper() for every letter, not only ASCII: labels compared "without regard to case" must match
// "électricité" with "Électricité". Plain ASCII text, the common case, skips the conversion.
void majuscules(sqlite3_context* contexte, int, sqlite3_value** arguments) {
    // NULL stays NULL rather than becoming empty text, so upper(NULL) IS NULL as with the built-in
    // function.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexte);
        return;
    }
    const char* texte = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int taille = sqlite3_value_bytes(arguments[0]);
    // Called once per row scanned by a look-up by label: a short text of ASCII and of the Latin-1
    // letters of French (à..þ become À..Þ, two bytes each way) is converted on the stack, with no
    // allocation but the engine's own copy; anything else (ß, ÿ, µ, other scripts) goes to Qt.
    char pile[256];
    // Texts longer than the buffer skip the fast path and go straight to Qt.
    if (taille <= int(sizeof pile)) {
        int i = 0;
        while (i < taille) {
            const auto c = static_cast<unsigned char>(texte[i]);
            // In an ASCII byte only a..z change; digits, punctuation and capitals are copied as
            // they are.
            if (c < 0x80) {
                pile[i++] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
                continue;
            }
            const auto suite = i + 1 < taille ? static_cast<unsigned char>(texte[i + 1]) : 0;
            // Any lead byte other than 0xC3 stops the loop. So does a second byte outside
            // 0x80..0xBE, with ÿ (0xBF) excluded, and ß (0x9F), whose capital is two letters. A
            // text that ends after 0xC3 reads suite as 0 and stops too. Stopping leaves i below
            // taille, which sends the text to Qt.
            if (c != 0xC3 || suite < 0x80 || suite > 0xBE || suite == 0x9F)
                break;
            pile[i++] = char(c);
            // Lowercase letters from 0xA0 lose 0x20 in their second byte: à (C3 A0) becomes À (C3
            // 80). ÷ (0xB7) is not a letter and is kept, and capitals (below 0xA0) are copied
            // unchanged.
            pile[i++] = char(suite >= 0xA0 && suite != 0xB7 ? suite - 0x20 : suite);
        }
        // Reached only when every byte was consumed. SQLITE_TRANSIENT makes the engine copy the
        // stack buffer before this function returns.
        if (i == taille) {
            sqlite3_result_text(contexte, pile, taille, SQLITE_TRANSIENT);
            return;
        }
    }
    // toUpper may change the length (ß becomes SS), so the size of the converted result is passed,
    // not taille.
    const QByteArray resultat = QString::fromUtf8(texte, taille).toUpper().toUtf8();
    sqlite3_result_text(contexte, resultat.constData(), int(resultat.size()), SQLITE_TRANSIENT);
}

// The value of `n` ASCII digits; -1 when one of them is not a digit.
int chiffres(const char* texte, int n) {
    // Called with at most four digits here, so the value stays at 9999 or below.
    int valeur = 0;
    for (int i = 0; i < n; ++i) {
        if (texte[i] < '0' || texte[i] > '9')
            return -1;
        valeur = valeur * 10 + (texte[i] - '0');
    }
    return valeur;
}

// The stored forms "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" read by hand: Qt's pattern parser costs
// tens of microseconds a value, which a scan of many rows pays on every row. Nothing when the text
// has another form or names no valid date, so that the pattern parser decides those.
std::optional<QDate> dateStockee(const char* texte, int taille) {
    // texte is null for a NULL value. The length check comes before texte[4] and texte[7] are
    // read. Bytes after the tenth are ignored here, so both stored forms yield their date.
    if (!texte || taille < 10 || texte[4] != '-' || texte[7] != '-')
        return std::nullopt;
    const int annee = chiffres(texte, 4);
    const int mois = chiffres(texte + 5, 2);
    const int jour = chiffres(texte + 8, 2);
    // A month of 13, or day 31 in a 30-day month, passes this test but gives an invalid QDate
    // below.
    if (annee < 0 || mois < 0 || jour < 0)
        return std::nullopt;
    const QDate date(annee, mois, jour);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDateTime> instantStocke(const char* texte, int taille) {
    const std::optional<QDate> date = dateStockee(texte, taille);
    if (!date)
        return std::nullopt;
    // Exactly ten bytes means a bare date, read as midnight, as the fallback in getDateTime also
    // does. Lengths from 11 to 18 are refused below.
    if (taille == 10)
        return QDateTime(*date, QTime(0, 0));
    if (taille < 19 || texte[10] != ' ' || texte[13] != ':' || texte[16] != ':')
        return std::nullopt;
    const int heures = chiffres(texte + 11, 2);
    const int minutes = chiffres(texte + 14, 2);
    const int secondes = chiffres(texte + 17, 2);
    // QTime::isValid refuses values such as an hour of 24 or a minute of 60, which the digit parse
    // alone accepts.
    if (heures < 0 || minutes < 0 || secondes < 0 || !QTime::isValid(heures, minutes, secondes))
        return std::nullopt;
    const QTime heure(heures, minutes, secondes);
    const QDateTime instant(*date, heure);
    // A local time the clocks skipped is moved by the constructor: the pattern parser decides it.
    if (instant.date() != *date || instant.time() != heure)
        return std::nullopt;
    return instant;
}

} // namespace

// The message is kept both as what() text and as a QString; sql stays empty when the caller gives
// none.
DbError::DbError(int code, const QString& message, const QString& sql)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message), m_sql(sql) {}

// --- Statement -------------------------------------------------------------------------------

Statement::Statement(Database& db, sqlite3_stmt* stmt, bool cached)
    : m_db(&db), m_stmt(stmt), m_cached(cached) {}

// The moved-from Statement keeps a null handle, so its destructor neither finalizes nor returns
// anything to the cache.
Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_cached(other.m_cached) {
    other.m_stmt = nullptr;
}

// Cached handles, which is every one that prepare creates, go back to the Database for reuse; the
// others are finalized.
Statement::~Statement() {
    if (!m_stmt)
        return;
    if (m_cached)
        m_db->release(m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

// raise always throws, taking the message from the connection and the SQL from the statement.
void Statement::check(int rc) const {
    if (rc != SQLITE_OK)
        m_db->raise(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
}

// Accepts the name with or without its ':' prefix, so bind("Type") finds ":Type". An unknown name
// throws SQLITE_RANGE instead of leaving the parameter unbound.
int Statement::parameter(const char* name) const {
    int index = sqlite3_bind_parameter_index(m_stmt, name);
    if (index == 0 && name[0] != ':') {
        const std::string prefixed = std::string(":") + name;
        index = sqlite3_bind_parameter_index(m_stmt, prefixed.c_str());
    }
    if (index == 0)
        throw DbError(SQLITE_RANGE, QStringLiteral("Paramètre inconnu : %1").arg(QString::fromUtf8(name)),
                      QString::fromUtf8(sqlite3_sql(m_stmt)));
    return index;
}

Statement& Statement::bind(const char* name, int value) {
    check(sqlite3_bind_int(m_stmt, parameter(name), value));
    return *this;
}

Statement& Statement::bind(const char* name, qint64 value) {
    check(sqlite3_bind_int64(m_stmt, parameter(name), value));
    return *this;
}

Statement& Statement::bind(const char* name, double value) {
    check(sqlite3_bind_double(m_stmt, parameter(name), value));
    return *this;
}

// Stored as the integer 0 or 1.
Statement& Statement::bind(const char* name, bool value) {
    return bind(name, value ? 1 : 0);
}

// A null QString binds SQL NULL, while an empty one binds ''. The UTF-8 buffer is local, hence
// SQLITE_TRANSIENT.
Statement& Statement::bind(const char* name, const QString& value) {
    if (value.isNull())
        return bind(name, nullptr);
    const QByteArray utf8 = value.toUtf8();
    check(sqlite3_bind_text(m_stmt, parameter(name), utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(const char* name, const QByteArray& value) {
    check(sqlite3_bind_blob(m_stmt, parameter(name), value.constData(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}

// An invalid date binds NULL rather than an empty string.
Statement& Statement::bind(const char* name, const QDate& value) {
    return value.isValid() ? bind(name, value.toString(FORMAT_DATE_STOCKEE)) : bind(name, nullptr);
}

Statement& Statement::bind(const char* name, const QDateTime& value) {
    return value.isValid() ? bind(name, value.toString(QLatin1String(kDateTimeFormat))) : bind(name, nullptr);
}

Statement& Statement::bind(const char* name, std::nullptr_t) {
    check(sqlite3_bind_null(m_stmt, parameter(name)));
    return *this;
}

// After SQLITE_DONE the statement can be stepped or reset again. On error it is reset before
// throwing, so that a handle returned to the cache starts from its beginning.
bool Statement::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString sql = QString::fromUtf8(sqlite3_sql(m_stmt));
    sqlite3_reset(m_stmt);
    m_db->raise(rc, sql);
}

// Runs to completion and discards the rows. changes() reports the last INSERT, UPDATE or DELETE on
// the connection, so after a SELECT it gives an earlier statement's count.
int Statement::exec() {
    while (next()) {
    }
    sqlite3_reset(m_stmt);
    return m_db->changes();
}

// Clearing the bindings makes a reused statement start with every parameter NULL.
void Statement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

// Compares names without regard to case, scanning the columns on each call; -1 when no column
// matches.
int Statement::columnIndex(const char* name) const {
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, i), name) == 0)
            return i;
    return -1;
}

// The type is only meaningful before a getter converts the value, which is why the getOptional
// methods test it first.
bool Statement::isNull(int col) const {
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

int Statement::getInt(int col) const {
    return sqlite3_column_int(m_stmt, col);
}

qint64 Statement::getInt64(int col) const {
    return sqlite3_column_int64(m_stmt, col);
}

double Statement::getDouble(int col) const {
    return sqlite3_column_double(m_stmt, col);
}

// A NULL column gives a null QString, distinct from an empty one.
QString Statement::getText(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, col));
}

// The view points into engine memory and is valid only until the next step, reset, or conversion
// of that column.
std::string_view Statement::getUtf8(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    if (!text)
        return {};
    return {text, std::size_t(sqlite3_column_bytes(m_stmt, col))};
}

// A NULL column has a null pointer and size 0, so it gives an empty QByteArray.
QByteArray Statement::getBlob(int col) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, col));
}

QDate Statement::getDate(int col) const {
    const auto* octets = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    const int taille = sqlite3_column_bytes(m_stmt, col);
    if (const std::optional<QDate> date = dateStockee(octets, taille))
        return *date;
    const QString text = getText(col);
    // The fallback parses the first ten characters; any shorter text gives an invalid QDate.
    return text.size() >= 10 ? QDate::fromString(text.left(10), FORMAT_DATE_STOCKEE) : QDate();
}

QDateTime Statement::getDateTime(int col) const {
    const auto* octets = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    const int taille = sqlite3_column_bytes(m_stmt, col);
    if (const std::optional<QDateTime> instant = instantStocke(octets, taille))
        return *instant;
    const QString text = getText(col);
    // The fallback also settles times that fall in a clock change and texts the hand parser
    // refuses; anything longer than 19 characters is cut to 19.
    if (text.size() == 10)
        return QDateTime(QDate::fromString(text, FORMAT_DATE_STOCKEE), QTime(0, 0));
    return QDateTime::fromString(text.left(19), QLatin1String(kDateTimeFormat));
}

std::optional<double> Statement::getOptionalDouble(int col) const {
    return isNull(col) ? std::nullopt : std::optional<double>(getDouble(col));
}

std::optional<int> Statement::getOptionalInt(int col) const {
    return isNull(col) ? std::nullopt : std::optional<int>(getInt(col));
}

bool DbError::estVerrou() const {
    return m_code == SQLITE_BUSY || m_code == SQLITE_LOCKED;
}

// Groups lock contention with the read-only, cannot-open and permission codes as the cases where
// the file cannot be used now.
bool DbError::estInaccessible() const {
    return estVerrou() || m_code == SQLITE_READONLY || m_code == SQLITE_CANTOPEN || m_code == SQLITE_PERM;
}

bool DbError::estPasUneBase() const {
    return m_code == SQLITE_NOTADB;
}

DbError DbError::FichierInouvrable(const QString& message) {
    return DbError(SQLITE_CANTOPEN, message);
}

// --- Database --------------------------------------------------------------------------------

Database::Database(const QString& path, Mode mode) : m_path(path) {
    // Serialized mode: every call on this connection is guarded by its mutex, which
    // commit(attente) relies on.
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    // sqlite3_open_v2 may return a handle even on failure, so the message is read first and the
    // handle is then closed and cleared.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = engineMessage(m_db, rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(rc, message);
    }
    // Primary codes only, so comparisons such as SQLITE_BUSY in DbError match without masking.
    sqlite3_extended_result_codes(m_db, 0);
    // Replaces the built-in upper() on this connection only. Declaring it deterministic lets it
    // appear in index expressions and lets the planner evaluate it once for constant arguments.
    const int rcUpper = sqlite3_create_function_v2(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                   nullptr, majuscules, nullptr, nullptr, nullptr);
    if (rcUpper != SQLITE_OK) {
        const QString message = engineMessage(m_db, rcUpper);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(rcUpper, message);
    }
}

// The moved-from object keeps no handle and an empty cache, so its destructor closes nothing.
Database::Database(Database&& other) noexcept
    : m_db(other.m_db), m_path(std::move(other.m_path)), m_idle(std::move(other.m_idle)) {
    other.m_db = nullptr;
    other.m_idle.clear();
}

// The connection held here is closed before this object takes the other's.
Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_path = std::move(other.m_path);
        m_idle = std::move(other.m_idle);
        other.m_db = nullptr;
        other.m_idle.clear();
    }
    return *this;
}

Database::~Database() {
    close();
}

// Only idle handles are finalized; those lent to live Statements are not in m_idle.
void Database::finalizeAll() {
    for (auto& [sql, stmt] : m_idle)
        sqlite3_finalize(stmt);
    m_idle.clear();
}

// close_v2 defers the real close until outstanding statements are finalized. Their later release
// sees m_db null and finalizes instead of caching.
void Database::close() {
    if (!m_db)
        return;
    finalizeAll();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Reports the main schema only; false when the connection is closed.
bool Database::isReadOnly() const {
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

// SQLCipher needs the key before the file is first read, which is why AppliqueCle applies it on a
// freshly opened connection.
void Database::key(const QByteArray& key) {
    const int rc = sqlite3_key(m_db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        raise(rc);
}

void Database::raise(int rc, const QString& sql) const {
    throw DbError(rc, engineMessage(m_db, rc), sql);
}

// The cache key is the exact UTF-8 text, so texts that differ only in spacing are separate
// entries. A hit removes the entry, so each handle serves one Statement at a time, and a second
// prepare of a text still in use compiles a new one.
Statement Database::prepare(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    const std::string key(utf8.constData(), size_t(utf8.size()));
    auto it = m_idle.find(key);
    if (it != m_idle.end()) {
        sqlite3_stmt* stmt = it->second;
        m_idle.erase(it);
        return Statement(*this, stmt, true);
    }
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement of the text is compiled; anything after it is ignored.
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, sql);
    return Statement(*this, stmt, true);
}

// The key comes from sqlite3_sql, the same text prepare used. At most one idle handle is kept per
// text: a duplicate, or any handle once the connection is closed, is finalized.
void Database::release(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const std::string key(sqlite3_sql(stmt));
    if (!m_db || m_idle.count(key))
        sqlite3_finalize(stmt);
    else
        m_idle.emplace(key, stmt);
}

void Database::execute(const QString& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : engineMessage(m_db, rc);
        sqlite3_free(error);
        throw DbError(rc, message, sql);
    }
}

// Both a missing row and a NULL value give a null QString.
QString Database::scalarText(const QString& sql) {
    Statement st = prepare(sql);
    return st.next() ? st.getText(0) : QString();
}

// No row, and a NULL value, both give 0.
qint64 Database::scalarInt(const QString& sql) {
    Statement st = prepare(sql);
    return st.next() ? st.getInt64(0) : 0;
}

qint64 Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const {
    return sqlite3_changes(m_db);
}

qint64 Database::totalChanges() const {
    return sqlite3_total_changes(m_db);
}

namespace {

constexpr int kArgumentsMax = 8;

// Each argument is read as text, numbers in their text form, and NULL leaves an empty view. The
// views last only for this call. The result is always a double, and an exception thrown by the
// callable becomes an SQL error carrying its what() text instead of crossing the engine's C
// frames.
void appelleFonction(sqlite3_context* contexte, int nombre, sqlite3_value** valeurs) {
    const auto& fonction = *static_cast<FonctionSql*>(sqlite3_user_data(contexte));
    std::array<std::string_view, kArgumentsMax> arguments;
    // registerFunction refuses more than kArgumentsMax, so this only keeps the index within the
    // array.
    nombre = std::min(nombre, kArgumentsMax);
    for (int i = 0; i < nombre; ++i) {
        const auto* texte = reinterpret_cast<const char*>(sqlite3_value_text(valeurs[i]));
        if (texte)
            arguments[size_t(i)] = std::string_view(texte, size_t(sqlite3_value_bytes(valeurs[i])));
    }
    try {
        sqlite3_result_double(contexte, fonction(std::span(arguments.data(), size_t(nombre))));
    } catch (const std::exception& e) {
        sqlite3_result_error(contexte, e.what(), -1);
    }
}

void detruitFonction(void* fonction) {
    delete static_cast<FonctionSql*>(fonction);
}

} // namespace

// A negative count, the engine's variable-arity form, is refused like a count above eight.
void Database::registerFunction(const char* name, int nombreArguments, FonctionSql fonction) {
    if (nombreArguments < 0 || nombreArguments > kArgumentsMax)
        throw DbError(SQLITE_MISUSE,
                      QStringLiteral("Trop d'arguments pour la fonction %1").arg(QString::fromUtf8(name)));
    auto* installee = new FonctionSql(std::move(fonction));
    // From here the engine owns it and calls detruitFonction when it is replaced or closed.
    const int rc = sqlite3_create_function_v2(m_db, name, nombreArguments, SQLITE_UTF8, installee,
                                              appelleFonction, nullptr, nullptr, detruitFonction);
    if (rc != SQLITE_OK)
        raise(rc);
}

// Null callbacks remove the function; the engine then calls the destructor given at registration,
// freeing the FonctionSql.
void Database::unregisterFunction(const char* name, int nombreArguments) {
    const int rc = sqlite3_create_function_v2(m_db, name, nombreArguments, SQLITE_UTF8, nullptr, nullptr,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
}

// Autocommit off means a transaction is open on this connection.
bool Database::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

// --- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Database& db) : m_db(db) {
    // A nested Transaction uses a savepoint named after its own address, unique among live
    // objects. The outermost takes the write lock at once, so a busy file fails here rather than
    // at the first write.
    if (db.inTransaction()) {
        m_savepoint = QStringLiteral("sp%1").arg(reinterpret_cast<quintptr>(this));
        m_db.execute(QStringLiteral("SAVEPOINT %1").arg(m_savepoint));
    } else {
        m_db.execute("BEGIN IMMEDIATE");
    }
}

// ROLLBACK TO undoes the savepoint's work but leaves it on the stack, so RELEASE follows to remove
// it. A closed connection has nothing to roll back.
Transaction::~Transaction() {
    if (m_done || !m_db.isOpen())
        return;
    try {
        if (m_savepoint.isEmpty())
            m_db.execute("ROLLBACK");
        else
            m_db.execute(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(m_savepoint));
    } catch (const DbError&) {
        // The engine may already have rolled back on its own (SQLITE_FULL, SQLITE_IOERR).
    }
}

// m_done is set only after success: if COMMIT or RELEASE throws, the destructor still rolls back.
void Transaction::commit() {
    if (m_savepoint.isEmpty())
        m_db.execute("COMMIT");
    else
        m_db.execute(QStringLiteral("RELEASE %1").arg(m_savepoint));
    m_done = true;
}

// attente is called every 10 ms while COMMIT runs on another thread. fin.get rethrows a DbError
// from that thread, leaving m_done false. If attente throws, the future's destructor waits for the
// worker, so the captured this stays valid.
void Transaction::commit(const std::function<void()>& attente) {
    // The connection is opened serialized: the engine then allows another thread to run the commit.
    if (!attente || !m_savepoint.isEmpty() || sqlite3_threadsafe() == 0) {
        commit();
        return;
    }
    std::future<void> fin = std::async(std::launch::async, [this] { m_db.execute("COMMIT"); });
    while (fin.wait_for(kAttenteCommit) != std::future_status::ready)
        attente();
    fin.get();
    m_done = true;
}
