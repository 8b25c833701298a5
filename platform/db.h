#pragma once
// One encrypted SQLite connection with the behaviour the data routines rely on:
// every value bound, columns read by name without regard to case, explicit Null,
// and an error list per operation (cleared when the next operation starts).
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

struct DbError {
    int code = 0;     // SQLite extended result code
    QString message;  // SQLite's text for it
};

// The result codes the data routines tell apart or record themselves
// (SQLite's values, checked against its header where it is included).
namespace DbCode {
constexpr int Error = 1;                    // a generic failure
constexpr int NotFound = 12;                // a row the routine needs is missing
constexpr int ConstraintPrimaryKey = 1555;  // a key that exists already
constexpr int ConstraintUnique = 2067;      // a unique value that exists already
}  // namespace DbCode

// The file is out of reach (I/O error, cannot open, moved, not a database):
// the network error the data routines answer with -2.
bool DbIsUnreachable(int code);
// A page of the file is damaged (its authentication code or its structure
// fails the check).
bool DbIsDamaged(int code);
// The key does not open the file: a wrong key, or a first page that is not
// one of a database (damaged, or another kind of file).
bool DbIsNotADatabase(int code);
// Whether `key` is the key of the database file at `path` as a page past its
// first shows: one whose authentication code the key derived with the salt at
// the head of the file checks. It tells a damaged first page (the key checks
// another page) from another key; false also when the salt itself is
// damaged or the file has no page past its first.
bool DbKeyChecksALaterPage(const QString& path, const QString& key);
// Whether the file or folder `path` can be written, as SQLite judges it
// before it writes there (the read-only mode of DbFault included).
bool DbCanWrite(const QString& path);

// Values that must enter a statement as a Null.
inline QVariant DbNull() { return QVariant(); }

// The encrypted page size of our databases: a page is decrypted and its
// authentication code checked as one piece, so larger pages read a file with
// far fewer of these steps. Files of earlier versions have 1 KB pages.
constexpr int kDbPageSize = 4096;
constexpr int kDbEarlierPageSize = 1024;
// How long a statement waits for another connection's lock before it fails.
constexpr int kDbBusyTimeoutMs = 5000;
// A wait for another connection's lock that has lasted this long is told,
// once per wait, to the notice set with DbSetLongWaitNotice, with the file's
// path: a start that waits for another station says so on the terminal.
constexpr int kDbLongWaitMs = 1000;
void DbSetLongWaitNotice(std::function<void(const QString& path)> notice);

class Db {
public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    Db(Db&& o) noexcept;
    Db& operator=(Db&& o) noexcept;

    // Opens `path` with `key`. Without `create` a missing file is never created.
    // The open is probed with a read of the schema, so a wrong key or a file that
    // is not one of our databases fails here. `pageSize`: the file's page size;
    // without it a new file gets kDbPageSize, and an existing one is opened
    // with kDbPageSize or else with kDbEarlierPageSize. Each commit is on the
    // disk, its folder included, when it returns.
    bool open(const QString& path, const QString& key, bool create = false, int pageSize = 0);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // False, with an error recorded, when the open file or its folder (where
    // the journal goes) can only be read: every change would then fail.
    bool checkWritable();
    // Copies the database file byte for byte to `target` (replaced) under a
    // read lock, so no writer changes it meanwhile. The copy opens with the
    // same key. Not yet flushed to the disk. With `provenWhole` every page in
    // use is first read and its structure checked in the same read lock, and
    // a file that fails is not copied (the error names SQLITE_CORRUPT).
    bool copyFileTo(const QString& target, bool provenWhole = false);
    // Reads every page in use and checks the structure of the file; false,
    // with an error recorded, when a page is damaged (SQLITE_CORRUPT) or the
    // check could not run.
    bool checkWhole();
    // Whether the last operation failed on a damaged page of the file. A
    // plain error may be one: the file is then checked (and its errors
    // replaced by the check's).
    bool metDamage();
    // How long a statement waits for another connection's lock (5 s after open).
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeout_; }
    // How many statements failed so far because another connection held the
    // file (SQLITE_BUSY, SQLITE_LOCKED): a caller compares two readings.
    qint64 heldCount() const { return held_; }
    const QString& path() const { return path_; }
    // Most parameters one statement may bind on this connection (0 when closed).
    int maxParams() const;

    const QList<DbError>& errors() const { return errors_; }
    void clearErrors() { errors_.clear(); }
    void recordError(int code, const QString& message) { errors_.append({code, message}); }
    void recordSqliteError(int rc);

    // Runs one statement that returns no rows; false on error (see errors()).
    bool exec(const QString& sql, const QVariantList& params = {});
    // Runs several statements separated by semicolons (a schema script).
    bool execScript(const QString& sql);
    // Rows changed by the last insert, update or delete.
    qint64 changes() const;
    // Key of the last row inserted on this connection.
    qint64 lastInsertId() const;

    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const;

private:
    friend class Query;
    void setPageSize(int pageSize);
    // Prepared statements are kept for reuse (the same texts run again and
    // again); one in use is never handed out twice.
    struct Kept {
        QByteArray sql;
        sqlite3_stmt* st = nullptr;
        bool busy = false;
    };
    int prepare(const QString& sql, sqlite3_stmt** st);
    void release(sqlite3_stmt* st);
    void dropKept();
    sqlite3* db_ = nullptr;
    QString path_;
    QList<DbError> errors_;
    std::vector<Kept> kept_;
    int busyTimeout_ = kDbBusyTimeoutMs;
    // What SQLite's busy handler reads; kept apart so that a moved Db keeps it.
    struct Wait {
        QString path;
        int timeoutMs = 0;
        qint64 sinceMs = 0;
        bool told = false;
    };
    static int busyWait(void* wait, int count);
    std::unique_ptr<Wait> wait_;
    int shortWaits_ = 0;  // ShortBusyWait scopes open on it
    qint64 held_ = 0;
    friend class ShortBusyWait;
};

// Whether the errors tell that another connection holds the file.
bool DbIsHeld(const QList<DbError>& errors);

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Db& db) : db_(db) { ok_ = db_.begin(); }
    ~Transaction()
    {
        if (ok_ && !done_)
            db_.rollback();
    }
    bool ok() const { return ok_; }
    bool commit()
    {
        done_ = true;
        if (!ok_)
            return false;
        if (db_.commit())
            return true;
        db_.rollback();
        return false;
    }
    void rollback()
    {
        if (ok_ && !done_)
            db_.rollback();
        done_ = true;
    }

private:
    Db& db_;
    bool ok_ = false;
    bool done_ = false;
};

// Work on the main window's thread waits a moment at most for a lock another
// connection holds (a file another station writes): once one statement has
// waited in vain, the rest of the scope does not wait at all, so that however
// many statements it runs, it gives up at once and tries again later rather
// than hold up the window meanwhile. The wait before the scope is back at its
// end (an enclosing scope's, which keeps not waiting once a hold was met).
constexpr int kDbShortBusyTimeoutMs = 100;
class ShortBusyWait {
public:
    explicit ShortBusyWait(Db& db);
    ~ShortBusyWait();
    ShortBusyWait(const ShortBusyWait&) = delete;
    ShortBusyWait& operator=(const ShortBusyWait&) = delete;

private:
    Db& db_;
    int before_;
    qint64 heldBefore_;
};

// A forward-only, read-only result of one statement.
class Query {
public:
    Query(Db& db, const QString& sql, const QVariantList& params = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // False once an error occurred (a Null read by an unguarded accessor counts).
    bool ok() const { return ok_; }
    // Moves to the next row; false at the end or on error.
    bool next();

    int columnCount() const;
    // Index of a column by name, without regard to case; -1 when absent.
    int column(const char* name) const;

    bool isNull(int col) const;
    bool isNull(const char* name) const { return isNull(need(name)); }

    // Unguarded readers: a Null (or a missing column) fails the read.
    QString text(int col);
    QString text(const char* name) { return text(need(name)); }
    qint64 integer(int col);
    qint64 integer(const char* name) { return integer(need(name)); }
    QDate date(int col);
    QDate date(const char* name) { return date(need(name)); }
    QDateTime dateTime(int col);
    QDateTime dateTime(const char* name) { return dateTime(need(name)); }

    // Guarded reader: a Null reads as the empty text.
    QString textOrEmpty(int col);
    QString textOrEmpty(const char* name) { return textOrEmpty(need(name)); }

    // The raw value: a null QVariant for Null.
    QVariant value(int col) const;
    QVariant value(const char* name) const { return value(need(name)); }

    void fail(int code, const QString& message);

private:
    int need(const char* name) const;
    bool guardNull(int col);

    Db& db_;
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = true;
    bool row_ = false;
    QList<QByteArray> names_;
    QByteArray texts_;  // the bound texts, while the statement holds them
};

// Parses the date and date-time texts we store (also the looser forms an
// older file may hold).
QDate DbParseDate(const QString& s);
QDateTime DbParseDateTime(const QString& s);
QString DbDateText(const QDate& d);
QString DbDateTimeText(const QDateTime& d);

// Fault injection for tests: makes SQLite's own reads and writes of one file
// fail with EIO (and opens of it fail), so the network-fault paths run for real.
// Tests and benchmarks only: databases opened from now on derive their key
// with `iterations` rounds. The program never lowers it.
void DbSetDefaultKdfIter(int iterations);

namespace DbFault {
// `reads` false: only writes fail.
void arm(const QString& path, bool reads = true);
// Full-disk mode: the writes to `path` fail as on a full disk (ENOSPC), its
// opens and reads succeed.
void armFull(const QString& path);
// Crash mode: the process ends (_exit) at the n-th write SQLite makes to any
// file whose path starts with `folder`, opened after this call.
void armCrash(const QString& folder, int afterWrites);
// Read-only mode: `path` a file opens only for reading; `path` a folder takes
// no new file and reports itself read-only. Works the same when run as root.
void armReadOnly(const QString& path);
void disarm();
bool armed();
}
