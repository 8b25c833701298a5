#include "db.h"

#include "ansi_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <sqlcipher/sqlite3.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sorting by a Chinese caption: by the caption's GB18030 bytes, as the code
// page of the original ordered text. Only named in ORDER BY clauses.
// A sort compares few distinct captions many times: their GB18030 forms are
// kept in a small table searched by their bytes, cheaper than hashing.
class GbKeys {
public:
    const QByteArray& of(const void* p, int n)
    {
        for (const Entry& e : entries_)
            if (e.utf8.size() == n && memcmp(e.utf8.constData(), p, size_t(n)) == 0)
                return e.gb;
        const QByteArray utf8(static_cast<const char*>(p), n);
        Entry& e = entries_.size() < kMax ? entries_.emplace_back() : entries_[next_++ % kMax];
        e.utf8 = utf8;
        e.gb = ToAnsi(QString::fromUtf8(utf8));
        return e.gb;
    }

private:
    struct Entry {
        QByteArray utf8, gb;
    };
    static constexpr size_t kMax = 64;
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

bool isAscii(const void* p, int n)
{
    const auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        if (b[i] >= 0x80)
            return false;
    return true;
}

int compareBytes(const void* a, int na, const void* b, int nb)
{
    const int n = qMin(na, nb);
    const int c = n ? memcmp(a, b, size_t(n)) : 0;
    return c != 0 ? c : na - nb;
}

int gbCompare(void*, int n1, const void* p1, int n2, const void* p2)
{
    if (n1 == n2 && (n1 == 0 || memcmp(p1, p2, size_t(n1)) == 0))
        return 0;
    // ASCII is the same in both encodings.
    if (isAscii(p1, n1) && isAscii(p2, n2))
        return compareBytes(p1, n1, p2, n2);
    static thread_local GbKeys keys;
    // A copy (shared, not deep): the second lookup may reuse the first's slot.
    const QByteArray a = keys.of(p1, n1);
    const QByteArray& b = keys.of(p2, n2);
    return compareBytes(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

// `s` in UTF-8 at `out` (at most three bytes a unit), as QString::toUtf8
// writes it: a lone surrogate becomes '?'. The end of what was written.
char* putUtf8(char* out, QStringView s)
{
    const char16_t* p = s.utf16();
    const char16_t* const e = p + s.size();
    while (p < e) {
        char32_t u = *p++;
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p < e && QChar::isLowSurrogate(*p)) {
            u = QChar::surrogateToUcs4(char16_t(u), *p++);
            *out++ = char(0xf0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3f));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else {
            *out++ = '?';
        }
    }
    return out;
}

// Binds `params` in order. The texts are written, as UTF-8, one after the
// other into `texts`, which the statement points into: it must outlive the
// statement's use of them (until the statement is reset). One buffer for all
// of them instead of two copies of each.
bool bindAll(sqlite3_stmt* st, const QVariantList& params, QByteArray& texts)
{
    qsizetype room = 0;
    for (const QVariant& v : params) {
        switch (v.typeId()) {
        case QMetaType::QString:
            room += 3 * static_cast<const QString*>(v.constData())->size() + 1;
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            room += 32;
            break;
        default:
            break;
        }
    }
    texts.clear();
    texts.reserve(room);  // never grows below: the bound texts stay in place
    auto bindText = [&](int idx, QStringView t) {
        if (texts.capacity() - texts.size() < 3 * t.size()) {  // not foreseen: a copy of its own
            const QByteArray own = t.toUtf8();
            return sqlite3_bind_text(st, idx, own.constData() ? own.constData() : "", int(own.size()),
                                     SQLITE_TRANSIENT);
        }
        char* const at = texts.data() + texts.size();
        char* const end = putUtf8(at, t);
        texts.resize(end - texts.constData());
        return sqlite3_bind_text(st, idx, at, int(end - at), SQLITE_STATIC);
    };
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull() && v.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(st, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UChar:
            case QMetaType::SChar:
            case QMetaType::Char:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, idx, v.toDouble());
                break;
            case QMetaType::QString:
                // A null QString binds as the empty text, never as Null.
                rc = bindText(idx, *static_cast<const QString*>(v.constData()));
                break;
            case QMetaType::QDate:
                rc = bindText(idx, DbDateText(v.toDate()));
                break;
            case QMetaType::QDateTime:
                rc = bindText(idx, DbDateTimeText(v.toDateTime()));
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                rc = bindText(idx, v.toString());
                break;
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

Db::~Db() { close(); }

Db::Db(Db&& o) noexcept
    : db_(o.db_), path_(std::move(o.path_)), errors_(std::move(o.errors_)), kept_(std::move(o.kept_)),
      busyTimeout_(o.busyTimeout_), wait_(std::move(o.wait_)), shortWaits_(o.shortWaits_), held_(o.held_)
{
    o.db_ = nullptr;
    o.kept_.clear();
}

Db& Db::operator=(Db&& o) noexcept
{
    if (this != &o) {
        close();
        db_ = o.db_;
        path_ = std::move(o.path_);
        errors_ = std::move(o.errors_);
        kept_ = std::move(o.kept_);
        busyTimeout_ = o.busyTimeout_;
        wait_ = std::move(o.wait_);
        shortWaits_ = o.shortWaits_;
        held_ = o.held_;
        o.db_ = nullptr;
        o.kept_.clear();
    }
    return *this;
}

void Db::setPageSize(int pageSize)
{
    const QByteArray sql = "PRAGMA cipher_page_size = " + QByteArray::number(pageSize);
    sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
}

void Db::recordSqliteError(int rc)
{
    if (db_) {
        int code = sqlite3_extended_errcode(db_);
        if (code == SQLITE_OK)
            code = rc;
        const char* msg = sqlite3_errmsg(db_);
        recordError(code, QString::fromUtf8(msg ? msg : sqlite3_errstr(code)));
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
            ++held_;
            // Within a short wait a hold is waited for once.
            if (shortWaits_ > 0)
                setBusyTimeout(0);
        }
    } else {
        recordError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

namespace {

// The page size in the header of the rollback journal beside `path`, or 0
// when there is none. SQLite rolls a journal left by a cut back before it
// reads a page, with the journal's page size, and the cipher must have the
// same one: so the journal names the file's page size before any try.
int journalPageSize(const QByteArray& path)
{
    const QByteArray journal = path + "-journal";
    const int fd = ::open(journal.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    unsigned char h[28];
    const bool read = ::pread(fd, h, sizeof h, 0) == ssize_t(sizeof h);
    ::close(fd);
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (!read || std::memcmp(h, magic, sizeof magic) != 0)
        return 0;  // a journal SQLite does not roll back
    const int size = int((unsigned(h[24]) << 24) | (unsigned(h[25]) << 16) | (unsigned(h[26]) << 8) | h[27]);
    const bool valid = size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
    return valid ? size : 0;
}

}  // namespace

bool Db::open(const QString& path, const QString& key, bool create, int pageSize)
{
    close();
    errors_.clear();
    path_ = path;
    const QByteArray p = path.toUtf8();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &h, flags, nullptr);
    db_ = h;
    if (rc != SQLITE_OK) {
        recordSqliteError(rc);
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    const QByteArray k = key.toUtf8();
    rc = sqlite3_key(db_, k.constData(), int(k.size()));
    if (rc != SQLITE_OK) {
        recordSqliteError(rc);
        close();
        return false;
    }
    if (const int journal = journalPageSize(p))
        pageSize = journal;
    setPageSize(pageSize > 0 ? pageSize : kDbPageSize);
    setBusyTimeout(shortWaits_ > 0 ? qMin(busyTimeout_, kDbShortBusyTimeoutMs) : kDbBusyTimeoutMs);
    // A cache that holds a shop's whole contact table: reloads of the contact
    // list then need not read and decrypt every page again.
    sqlite3_exec(db_, "PRAGMA cache_size = -16000", nullptr, nullptr, nullptr);
    sqlite3_create_collation(db_, "GB", SQLITE_UTF8, nullptr, gbCompare);
    // The probe: a wrong key shows here as "file is not a database".
    const char* probe = "SELECT count(*) FROM sqlite_master";
    rc = sqlite3_exec(db_, probe, nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB && pageSize <= 0) {
        // A file written before pages grew to 4 KB. The page size is inside
        // the encrypted header, so it is found by trying; the key derived for
        // the first try serves the second.
        setPageSize(kDbEarlierPageSize);
        rc = sqlite3_exec(db_, probe, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        recordSqliteError(rc);
        close();
        return false;
    }
    // Never WAL: the master's file may sit on a shared folder.
    sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // A commit is over once its journal is removed, and that removal is on
    // the disk only with the folder: without its sync a power cut soon after
    // finds the journal again and undoes what the program said it kept.
    sqlite3_exec(db_, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    return true;
}

namespace {
constexpr size_t kKeptStatements = 48;
}

int Db::prepare(const QString& sql, sqlite3_stmt** st)
{
    const QByteArray s = sql.toUtf8();
    for (size_t i = 0; i < kept_.size(); ++i) {
        Kept& k = kept_[i];
        if (!k.busy && k.sql == s) {
            k.busy = true;
            *st = k.st;
            if (i > 0)
                std::swap(kept_[i], kept_[i - 1]);  // the frequent ones move to the front
            return SQLITE_OK;
        }
    }
    *st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, s.constData(), int(s.size()), st, nullptr);
    if (rc != SQLITE_OK || !*st)
        return rc;
    if (kept_.size() >= kKeptStatements) {
        // The last one not in use makes room.
        for (size_t i = kept_.size(); i-- > 0;) {
            if (!kept_[i].busy) {
                sqlite3_finalize(kept_[i].st);
                kept_.erase(kept_.begin() + qsizetype(i));
                break;
            }
        }
    }
    if (kept_.size() < kKeptStatements)
        kept_.push_back({s, *st, true});
    return SQLITE_OK;
}

void Db::release(sqlite3_stmt* st)
{
    if (!st)
        return;
    for (Kept& k : kept_) {
        if (k.st == st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            k.busy = false;
            return;
        }
    }
    sqlite3_finalize(st);
}

void Db::dropKept()
{
    // A statement still in use is finalized by its user.
    for (Kept& k : kept_)
        if (!k.busy)
            sqlite3_finalize(k.st);
    kept_.clear();
}

void Db::close()
{
    dropKept();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Db::copyFileTo(const QString& target, bool provenWhole)
{
    errors_.clear();
    if (!db_) {
        recordError(SQLITE_MISUSE, QStringLiteral("connection is not open"));
        return false;
    }
    // The shared lock of a read transaction keeps writers out until its end.
    if (!exec(QStringLiteral("BEGIN")))
        return false;
    {
        Query q(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        q.next();
        if (!q.ok()) {
            rollback();
            return false;
        }
    }
    if (provenWhole && !checkWhole()) {
        rollback();
        return false;
    }
    // The source through SQLite's own handle (the raw, encrypted bytes): a
    // second descriptor of the file, once closed, would drop the process's
    // locks on it. The target through the same system calls as SQLite's.
    sqlite3_file* src = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &src);
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const QByteArray name = QFile::encodeName(target);
    QByteArray dstMem(vfs->szOsFile, 0);
    auto* dst = reinterpret_cast<sqlite3_file*>(dstMem.data());
    QFile::remove(target);
    int rc = src && src->pMethods ? SQLITE_OK : SQLITE_MISUSE;
    bool dstOpen = false;
    if (rc == SQLITE_OK) {
        int outFlags = 0;
        rc = vfs->xOpen(vfs, name.constData(), dst,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_MAIN_DB,
                        &outFlags);
        dstOpen = rc == SQLITE_OK;
    }
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK)
        rc = src->pMethods->xFileSize(src, &size);
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; rc == SQLITE_OK && at < size;) {
        const int n = int(qMin<sqlite3_int64>(buf.size(), size - at));
        rc = src->pMethods->xRead(src, buf.data(), n, at);
        if (rc == SQLITE_OK)
            rc = dst->pMethods->xWrite(dst, buf.constData(), n, at);
        at += n;
    }
    if (dstOpen)
        dst->pMethods->xClose(dst);
    if (rc != SQLITE_OK) {
        recordError(rc, QStringLiteral("copying the database file failed"));
        rollback();
        return false;
    }
    return exec(QStringLiteral("COMMIT"));
}

bool Db::checkWhole()
{
    // Every page of every table and index is read (and so its authentication
    // code checked) and every b-tree walked, as a rebuild of the file would:
    // a damaged page answers something other than "ok".
    Query q(*this, QStringLiteral("PRAGMA quick_check"));
    const bool whole = q.next() && q.textOrEmpty(0) == QLatin1String("ok") && !q.next() && q.ok();
    if (!whole && q.ok())
        q.fail(SQLITE_CORRUPT, QStringLiteral("the database file is damaged"));
    return whole;
}

bool Db::metDamage()
{
    const auto any = [this](bool (*of)(int)) {
        return std::any_of(errors_.cbegin(), errors_.cend(), [of](const DbError& e) { return of(e.code); });
    };
    if (any(DbIsDamaged))
        return true;
    // SQLCipher answers a page that fails its authentication code with the
    // plain error it gives a fault of the statement.
    return any([](int code) { return code == SQLITE_ERROR; }) && !checkWhole() && any(DbIsDamaged);
}

namespace {

std::function<void(const QString&)>& longWaitNotice()
{
    static std::function<void(const QString&)> notice;
    return notice;
}

}  // namespace

void DbSetLongWaitNotice(std::function<void(const QString& path)> notice) { longWaitNotice() = std::move(notice); }

// SQLite's own busy timeout, with the same steps, and the long wait told.
int Db::busyWait(void* wait, int count)
{
    Wait& w = *static_cast<Wait*>(wait);
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (count == 0) {
        w.sinceMs = now;
        w.told = false;
    }
    const qint64 waited = now - w.sinceMs;
    if (waited >= w.timeoutMs)
        return 0;
    if (!w.told && waited >= kDbLongWaitMs) {
        w.told = true;
        if (longWaitNotice())
            longWaitNotice()(w.path);
    }
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int step = count < int(std::size(kSteps)) ? kSteps[count] : 100;
    sqlite3_sleep(int(std::min<qint64>(step, w.timeoutMs - waited)));
    return 1;
}

void Db::setBusyTimeout(int ms)
{
    busyTimeout_ = ms;
    if (!db_)
        return;
    if (!wait_)
        wait_ = std::make_unique<Wait>();
    wait_->path = path_;
    wait_->timeoutMs = ms;
    if (ms > 0)
        sqlite3_busy_handler(db_, &Db::busyWait, wait_.get());
    else
        sqlite3_busy_handler(db_, nullptr, nullptr);
}

bool DbIsHeld(const QList<DbError>& errors)
{
    return std::any_of(errors.cbegin(), errors.cend(), [](const DbError& e) {
        return (e.code & 0xff) == SQLITE_BUSY || (e.code & 0xff) == SQLITE_LOCKED;
    });
}

ShortBusyWait::ShortBusyWait(Db& db) : db_(db), before_(db.busyTimeout_), heldBefore_(db.held_)
{
    ++db_.shortWaits_;
    db_.setBusyTimeout(qMin(before_, kDbShortBusyTimeoutMs));
}

ShortBusyWait::~ShortBusyWait()
{
    --db_.shortWaits_;
    // An enclosing short wait that met a hold in here waits no more either.
    const bool metHold = db_.held_ != heldBefore_;
    db_.setBusyTimeout(db_.shortWaits_ > 0 && metHold ? 0 : before_);
}

bool Db::checkWritable()
{
    if (!db_)
        return false;
    if (sqlite3_db_readonly(db_, "main") == 1) {
        recordError(SQLITE_READONLY, QStringLiteral("the database file can only be read"));
        return false;
    }
    // The journal is created beside the file at each change.
    if (!DbCanWrite(QFileInfo(path_).absolutePath())) {
        recordError(SQLITE_READONLY, QStringLiteral("the database folder can only be read"));
        return false;
    }
    return true;
}

bool Db::exec(const QString& sql, const QVariantList& params)
{
    errors_.clear();
    if (!db_) {
        recordError(SQLITE_MISUSE, QStringLiteral("connection is not open"));
        return false;
    }
    sqlite3_stmt* st = nullptr;
    int rc = prepare(sql, &st);
    if (rc != SQLITE_OK) {
        recordSqliteError(rc);
        return false;
    }
    if (!st) {
        recordSqliteError(SQLITE_MISUSE);  // nothing but blanks or a comment
        return false;
    }
    QByteArray texts;
    if (!bindAll(st, params, texts)) {
        recordSqliteError(SQLITE_RANGE);
        release(st);
        return false;
    }
    do
        rc = sqlite3_step(st);
    while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
        recordSqliteError(rc);
        release(st);
        return false;
    }
    release(st);
    return true;
}

bool Db::execScript(const QString& sql)
{
    errors_.clear();
    if (!db_) {
        recordError(SQLITE_MISUSE, QStringLiteral("connection is not open"));
        return false;
    }
    const QByteArray s = sql.toUtf8();
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, s.constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) {
        recordSqliteError(rc);
        return false;
    }
    return true;
}

qint64 Db::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

qint64 Db::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

bool Db::begin() { return exec(QStringLiteral("BEGIN IMMEDIATE")); }

bool Db::commit() { return exec(QStringLiteral("COMMIT")); }

bool Db::rollback()
{
    if (!db_ || sqlite3_get_autocommit(db_))
        return true;
    // Keep the errors of the failure that led here for the caller's message.
    QList<DbError> keep = errors_;
    const bool ok = exec(QStringLiteral("ROLLBACK"));
    errors_ = keep + errors_;
    return ok;
}

bool Db::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

int Db::maxParams() const { return db_ ? sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 0; }

static_assert(DbCode::Error == SQLITE_ERROR);
static_assert(DbCode::NotFound == SQLITE_NOTFOUND);
static_assert(DbCode::ConstraintPrimaryKey == SQLITE_CONSTRAINT_PRIMARYKEY);
static_assert(DbCode::ConstraintUnique == SQLITE_CONSTRAINT_UNIQUE);

bool DbIsUnreachable(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB ||
           code == SQLITE_READONLY_DBMOVED;
}

bool DbIsDamaged(int code) { return (code & 0xff) == SQLITE_CORRUPT; }

bool DbIsNotADatabase(int code) { return (code & 0xff) == SQLITE_NOTADB; }

bool DbCanWrite(const QString& path)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const QByteArray p = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    int canWrite = 0;
    return vfs->xAccess(vfs, p.constData(), SQLITE_ACCESS_READWRITE, &canWrite) == SQLITE_OK && canWrite;
}

namespace {

int defaultKdfIter()
{
    sqlite3* db = nullptr;
    int iterations = 0;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA cipher_default_kdf_iter",
            [](void* out, int n, char** values, char**) {
                if (n > 0 && values[0])
                    *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &iterations, nullptr);
    sqlite3_close(db);
    return iterations;
}

}  // namespace

bool DbKeyChecksALaterPage(const QString& path, const QString& key)
{
    // SQLCipher 3's pages: the file's first 16 bytes are the salt; each page
    // ends in a reserve of 48 bytes, its IV (16) and then the HMAC-SHA1 of
    // the encrypted bytes and the IV followed by the page's number (4 bytes,
    // little-endian), keyed by a key derived from the page key with the salt
    // XOR 0x3a in 2 rounds; the page key is PBKDF2-HMAC-SHA1 of the key.
    constexpr int kSalt = 16, kKey = 32, kIv = 16, kMac = 20, kReserve = 48, kPagesTried = 8;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray salt = f.read(kSalt);
    if (salt.size() != kSalt)
        return false;
    unsigned char macSalt[kSalt];
    for (int i = 0; i < kSalt; ++i)
        macSalt[i] = static_cast<unsigned char>(salt[i] ^ 0x3a);
    const QByteArray k = key.toUtf8();
    std::vector<int> rounds{defaultKdfIter(), 64000};  // this process's files, and SQLCipher 3's default
    rounds.erase(std::remove(rounds.begin(), rounds.end(), 0), rounds.end());
    if (rounds.size() == 2 && rounds[0] == rounds[1])
        rounds.pop_back();
    for (const int n : rounds) {
        unsigned char pageKey[kKey], macKey[kKey];
        if (!PKCS5_PBKDF2_HMAC_SHA1(k.constData(), int(k.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                                    kSalt, n, kKey, pageKey) ||
            !PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(pageKey), kKey, macSalt, kSalt, 2, kKey, macKey))
            return false;
        for (const int pageSize : {kDbPageSize, kDbEarlierPageSize}) {
            for (quint32 pgno = 2; pgno <= 1 + kPagesTried; ++pgno) {
                if (!f.seek(qint64(pgno - 1) * pageSize))
                    break;
                QByteArray page = f.read(pageSize);
                if (page.size() != pageSize)
                    break;
                const int signedSize = pageSize - kReserve + kIv;
                const QByteArray mac = page.mid(signedSize, kMac);
                page.truncate(signedSize);
                const char number[4] = {char(pgno & 0xff), char(pgno >> 8 & 0xff), char(pgno >> 16 & 0xff),
                                        char(pgno >> 24 & 0xff)};
                page.append(number, 4);
                unsigned char out[EVP_MAX_MD_SIZE];
                unsigned int outSize = 0;
                if (HMAC(EVP_sha1(), macKey, kKey, reinterpret_cast<const unsigned char*>(page.constData()),
                         size_t(page.size()), out, &outSize) &&
                    outSize >= unsigned(kMac) && std::memcmp(out, mac.constData(), kMac) == 0)
                    return true;
            }
        }
    }
    return false;
}

void DbSetDefaultKdfIter(int iterations)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    const QByteArray sql = "PRAGMA cipher_default_kdf_iter = " + QByteArray::number(iterations);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------

Query::Query(Db& db, const QString& sql, const QVariantList& params) : db_(db)
{
    db_.clearErrors();
    if (!db_.isOpen()) {
        fail(SQLITE_MISUSE, QStringLiteral("connection is not open"));
        return;
    }
    const int rc = db_.prepare(sql, &st_);
    if (rc != SQLITE_OK) {
        db_.recordSqliteError(rc);
        ok_ = false;
        return;
    }
    if (!bindAll(st_, params, texts_)) {
        db_.recordSqliteError(SQLITE_RANGE);
        ok_ = false;
        return;
    }
    const int n = sqlite3_column_count(st_);
    names_.reserve(n);
    for (int i = 0; i < n; ++i)
        names_.append(QByteArray(sqlite3_column_name(st_, i)).toLower());
}

Query::~Query() { db_.release(st_); }

bool Query::next()
{
    if (!ok_ || !st_)
        return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
        row_ = true;
        return true;
    }
    row_ = false;
    if (rc != SQLITE_DONE) {
        db_.recordSqliteError(rc);
        ok_ = false;
    }
    return false;
}

int Query::columnCount() const { return int(names_.size()); }

int Query::column(const char* name) const
{
    const qsizetype n = qstrlen(name);
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).size() == n && qstrnicmp(names_.at(i).constData(), name, n) == 0)
            return i;
    return -1;
}

int Query::need(const char* name) const
{
    const int i = column(name);
    if (i < 0)
        const_cast<Query*>(this)->fail(SQLITE_ERROR, QStringLiteral("no such column: ") + QString::fromUtf8(name));
    return i;
}

void Query::fail(int code, const QString& message)
{
    if (ok_)
        db_.recordError(code, message);
    ok_ = false;
}

bool Query::isNull(int col) const
{
    if (!row_ || col < 0)
        return true;
    return sqlite3_column_type(st_, col) == SQLITE_NULL;
}

bool Query::guardNull(int col)
{
    if (col < 0 || !row_) {
        fail(SQLITE_MISUSE, QStringLiteral("no current row"));
        return false;
    }
    if (sqlite3_column_type(st_, col) == SQLITE_NULL) {
        fail(SQLITE_MISMATCH, QStringLiteral("invalid use of Null in column ") + QString::fromUtf8(sqlite3_column_name(st_, col)));
        return false;
    }
    return true;
}

namespace {

// The character of `n` bytes of UTF-8 that form exactly one character of two
// or three bytes, or 0. Overlong forms, surrogates and the byte order mark
// (which Qt drops) are not taken.
char16_t oneChar(const unsigned char* t, int n)
{
    if (n == 2 && t[0] >= 0xc2 && t[0] < 0xe0 && (t[1] & 0xc0) == 0x80)
        return char16_t((t[0] & 0x1f) << 6 | (t[1] & 0x3f));
    if (n == 3 && (t[0] & 0xf0) == 0xe0 && (t[1] & 0xc0) == 0x80 && (t[2] & 0xc0) == 0x80) {
        const char16_t c = char16_t((t[0] & 0x0f) << 12 | (t[1] & 0x3f) << 6 | (t[2] & 0x3f));
        if (c >= 0x800 && (c < 0xd800 || c > 0xdfff) && c != 0xfeff)
            return c;
    }
    return 0;
}

// Every character of the basic plane with its terminating zero, in static
// storage: a string of one character points here instead of owning a copy.
struct OneChars {
    char16_t at[0x10000][2];
};
constexpr OneChars makeOneChars()
{
    OneChars t{};
    for (unsigned c = 0; c < 0x10000; ++c)
        t.at[c][0] = char16_t(c);
    return t;
}
constexpr OneChars kOneChars = makeOneChars();

// A column's text. Flags and codes of one character ("0", "男", "是") and
// empty texts fill many columns of every row: they allocate nothing, and as
// they carry no reference count, threads reading rows at once never write to
// memory they share.
QString columnText(sqlite3_stmt* st, int col, const unsigned char* text)
{
    static const QString kEmpty = QString::fromUtf8("", 0);  // empty, not null
    const auto* p = reinterpret_cast<const char*>(text);
    const int n = sqlite3_column_bytes(st, col);
    if (n == 0)
        return kEmpty;
    // One byte below 0x80, or one well-formed character of two or three
    // bytes, which Qt decodes to that very character.
    const bool ascii = n == 1 && text[0] < 0x80;
    const char16_t c = ascii ? char16_t(text[0]) : oneChar(text, n);
    if (ascii || c != 0)
        return QString::fromRawData(reinterpret_cast<const QChar*>(kOneChars.at[c]), 1);
    return QString::fromUtf8(p, n);
}

}  // namespace

QString Query::text(int col)
{
    if (col < 0 || !row_) {
        fail(SQLITE_MISUSE, QStringLiteral("no current row"));
        return {};
    }
    // Only a Null gives no text (an empty value gives ""), so the Null test
    // costs no call of its own.
    const unsigned char* t = sqlite3_column_text(st_, col);
    if (!t && sqlite3_column_type(st_, col) == SQLITE_NULL) {
        guardNull(col);
        return {};
    }
    return columnText(st_, col, t);
}

QString Query::textOrEmpty(int col)
{
    if (col < 0 || !row_) {
        fail(SQLITE_MISUSE, QStringLiteral("no current row"));
        return {};
    }
    const unsigned char* t = sqlite3_column_text(st_, col);
    if (!t)
        return {};  // a Null (or no memory for the text)
    return columnText(st_, col, t);
}

qint64 Query::integer(int col)
{
    if (!guardNull(col))
        return 0;
    const int t = sqlite3_column_type(st_, col);
    if (t == SQLITE_INTEGER)
        return sqlite3_column_int64(st_, col);
    if (t == SQLITE_FLOAT)
        return qint64(sqlite3_column_double(st_, col));
    bool okNum = false;
    const qint64 v = text(col).trimmed().toLongLong(&okNum);
    if (!okNum) {
        fail(SQLITE_MISMATCH, QStringLiteral("type mismatch in column ") + QString::fromUtf8(sqlite3_column_name(st_, col)));
        return 0;
    }
    return v;
}

QDate Query::date(int col)
{
    const QString t = text(col);
    if (!ok_)
        return {};
    const QDate d = DbParseDate(t);
    if (!d.isValid())
        fail(SQLITE_MISMATCH, QStringLiteral("not a date in column ") + QString::fromUtf8(sqlite3_column_name(st_, col)));
    return d;
}

QDateTime Query::dateTime(int col)
{
    const QString t = text(col);
    if (!ok_)
        return {};
    const QDateTime d = DbParseDateTime(t);
    if (!d.isValid())
        fail(SQLITE_MISMATCH, QStringLiteral("not a date in column ") + QString::fromUtf8(sqlite3_column_name(st_, col)));
    return d;
}

QVariant Query::value(int col) const
{
    if (!row_ || col < 0)
        return {};
    switch (sqlite3_column_type(st_, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st_, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st_, col));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, col)),
                                   sqlite3_column_bytes(st_, col)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, col)),
                                          sqlite3_column_bytes(st_, col)));
    }
}

// ---------------------------------------------------------------------------

namespace {

// The `n` digits at `at` in `s` as a number; -1 when one is not a digit.
int digitsAt(QStringView s, qsizetype at, int n)
{
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd" at the start of `s`, the form every date is stored in.
QDate storedDate(QStringView s)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

QChar* putDigits(QChar* out, int v, int n)
{
    for (int i = n - 1; i >= 0; --i, v /= 10)
        out[i] = QChar(char16_t(u'0' + v % 10));
    return out + n;
}

// "yyyy-MM-dd" of a date of the years 1 to 9999, the year in four digits.
QChar* putDate(QChar* out, const QDate& d)
{
    out = putDigits(out, d.year(), 4);
    *out++ = u'-';
    out = putDigits(out, d.month(), 2);
    *out++ = u'-';
    return putDigits(out, d.day(), 2);
}

bool inFourDigits(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

}  // namespace

// The stored forms are read and written directly: Qt's format strings cost
// thousands of instructions a date, and a send pass writes several per SMS.
QDate DbParseDate(const QString& s)
{
    const QStringView v = QStringView(s).trimmed();
    if (const QDate d = storedDate(v); d.isValid())
        return d;
    const QString t = v.left(10).trimmed().toString();
    // YYYY-MM-DD, also with "/" or "." and one-digit months and days.
    QString norm = t;
    norm.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    const QStringList parts = norm.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    bool a = false, b = false, c = false;
    const int y = parts[0].toInt(&a), m = parts[1].toInt(&b), d = parts[2].left(2).toInt(&c);
    if (!a || !b || !c)
        return {};
    return QDate(y, m, d);
}

QDateTime DbParseDateTime(const QString& s)
{
    const QStringView v = QStringView(s).trimmed();
    if (v.size() == 19 && v[10] == u' ' && v[13] == u':' && v[16] == u':') {
        const QDate d = storedDate(v);
        const QTime tm(digitsAt(v, 11, 2), digitsAt(v, 14, 2), digitsAt(v, 17, 2));
        if (d.isValid() && tm.isValid())
            return QDateTime(d, tm);
    }
    const QString t = v.toString();
    const int sp = t.indexOf(QLatin1Char(' '));
    const QDate d = DbParseDate(sp < 0 ? t : t.left(sp));
    if (!d.isValid())
        return {};
    if (sp < 0)
        return QDateTime(d, QTime(0, 0));
    QTime tm = QTime::fromString(t.mid(sp + 1).trimmed(), QStringLiteral("H:m:s"));
    if (!tm.isValid())
        tm = QTime::fromString(t.mid(sp + 1).trimmed(), QStringLiteral("H:m"));
    if (!tm.isValid())
        return {};
    return QDateTime(d, tm);
}

QString DbDateText(const QDate& d)
{
    if (!inFourDigits(d))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString out(10, Qt::Uninitialized);
    putDate(out.data(), d);
    return out;
}

QString DbDateTimeText(const QDateTime& dt)
{
    const QDate d = dt.date();
    if (!dt.isValid() || !inFourDigits(d))
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QTime t = dt.time();
    QString out(19, Qt::Uninitialized);
    QChar* p = putDate(out.data(), d);
    *p++ = u' ';
    p = putDigits(p, t.hour(), 2);
    *p++ = u':';
    p = putDigits(p, t.minute(), 2);
    *p++ = u':';
    putDigits(p, t.second(), 2);
    return out;
}

// ---------------------------------------------------------------------------
// Fault injection through the unix VFS system-call table.

namespace {

struct FaultState {
    bool armed = false;
    bool crash = false;     // die at a write instead of failing reads and writes
    bool readOnly = false;  // refuse opens for writing and report no write access
    bool reads = true;      // error mode: reads fail too
    int writeError = EIO;   // error mode: what a failed write reports (ENOSPC: the disk is full)
    int writesLeft = 0;
    bool haveFile = false;
    QByteArray path;        // the file (error mode) or the folder prefix (crash mode)
    dev_t dev = 0;
    ino_t ino = 0;
    QSet<int> fds;          // descriptors opened on a matching path since arming
};

FaultState& fault()
{
    static FaultState f;
    return f;
}

// The hooks run on every thread that uses SQLite.
std::mutex& faultLock()
{
    static std::mutex m;
    return m;
}

bool pathMatches(const char* p)
{
    const FaultState& f = fault();
    if (!p)
        return false;
    return f.crash ? QByteArray(p).startsWith(f.path) : f.path == p;
}

bool faulted(int fd)
{
    const FaultState& f = fault();
    if (!f.armed || f.readOnly)
        return false;
    if (f.fds.contains(fd))
        return true;
    if (!f.haveFile)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    return st.st_dev == f.dev && st.st_ino == f.ino;
}

// Error mode: the call fails with EIO (a write with the error armed). Crash
// mode: the process ends at the chosen write, as a power cut would end it.
bool failRead(int fd)
{
    const std::lock_guard<std::mutex> lock(faultLock());
    if (!faulted(fd) || fault().crash || !fault().reads)
        return false;
    errno = EIO;
    return true;
}

bool failWrite(int fd)
{
    const std::lock_guard<std::mutex> lock(faultLock());
    if (!faulted(fd))
        return false;
    FaultState& f = fault();
    if (f.crash) {
        if (--f.writesLeft <= 0)
            _exit(99);
        return false;
    }
    errno = f.writeError;
    return true;
}

using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using OpenFn = int (*)(const char*, int, int);
using CloseFn = int (*)(int);
using AccessFn = int (*)(const char*, int);

ReadFn origRead;
PreadFn origPread, origPread64;
WriteFn origWrite;
PwriteFn origPwrite, origPwrite64;
OpenFn origOpen;
CloseFn origClose;
AccessFn origAccess;

ssize_t hookRead(int fd, void* b, size_t n) { return failRead(fd) ? -1 : origRead(fd, b, n); }
ssize_t hookPread(int fd, void* b, size_t n, off_t o) { return failRead(fd) ? -1 : origPread(fd, b, n, o); }
ssize_t hookPread64(int fd, void* b, size_t n, off_t o) { return failRead(fd) ? -1 : origPread64(fd, b, n, o); }
ssize_t hookWrite(int fd, const void* b, size_t n) { return failWrite(fd) ? -1 : origWrite(fd, b, n); }
ssize_t hookPwrite(int fd, const void* b, size_t n, off_t o) { return failWrite(fd) ? -1 : origPwrite(fd, b, n, o); }
ssize_t hookPwrite64(int fd, const void* b, size_t n, off_t o)
{
    return failWrite(fd) ? -1 : origPwrite64(fd, b, n, o);
}
// Read-only mode: the file itself, or a new file in the folder.
bool refusedForWriting(const char* p, int flags)
{
    const FaultState& f = fault();
    if (!p || !(flags & (O_WRONLY | O_RDWR | O_CREAT)))
        return false;
    if (f.path == p)
        return true;
    struct stat st;
    return (flags & O_CREAT) && QByteArray(p).startsWith(QByteArray(f.path + '/')) && stat(p, &st) != 0;
}

int hookOpen(const char* p, int flags, int mode)
{
    const std::lock_guard<std::mutex> lock(faultLock());
    FaultState& f = fault();
    if (f.armed && f.readOnly) {
        if (refusedForWriting(p, flags)) {
            errno = EACCES;
            return -1;
        }
        return origOpen(p, flags, mode);
    }
    // A full disk still opens a file (and makes it); its writes fail.
    if (f.armed && !f.crash && f.writeError != ENOSPC && pathMatches(p)) {
        errno = EIO;
        return -1;
    }
    const int fd = origOpen(p, flags, mode);
    if (fd >= 0 && f.armed && pathMatches(p))
        f.fds.insert(fd);
    return fd;
}
int hookAccess(const char* p, int mode)
{
    {
        const std::lock_guard<std::mutex> lock(faultLock());
        const FaultState& f = fault();
        if (f.armed && f.readOnly && (mode & W_OK) && p && f.path == p) {
            errno = EACCES;
            return -1;
        }
    }
    return origAccess(p, mode);
}
int hookClose(int fd)
{
    {
        const std::lock_guard<std::mutex> lock(faultLock());
        fault().fds.remove(fd);
    }
    return origClose(fd);
}

template <typename Fn>
void install(sqlite3_vfs* vfs, const char* name, Fn& orig, Fn hook)
{
    auto cur = vfs->xGetSystemCall(vfs, name);
    if (!cur)
        return;
    if (!orig)
        orig = reinterpret_cast<Fn>(cur);
    vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(hook));
}

}  // namespace

namespace DbFault {

namespace {
void installAll()
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    install(vfs, "read", origRead, hookRead);
    install(vfs, "pread", origPread, hookPread);
    install(vfs, "pread64", origPread64, hookPread64);
    install(vfs, "write", origWrite, hookWrite);
    install(vfs, "pwrite", origPwrite, hookPwrite);
    install(vfs, "pwrite64", origPwrite64, hookPwrite64);
    install(vfs, "open", origOpen, hookOpen);
    install(vfs, "close", origClose, hookClose);
    install(vfs, "access", origAccess, hookAccess);
}
}  // namespace

void arm(const QString& path, bool reads)
{
    const std::lock_guard<std::mutex> lock(faultLock());
    FaultState& f = fault();
    f = FaultState();
    f.reads = reads;
    f.path = QFile::encodeName(path);
    struct stat st;
    if (stat(f.path.constData(), &st) == 0) {
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.haveFile = true;
    }
    f.armed = true;
    installAll();
}

void armFull(const QString& path)
{
    arm(path, false);
    const std::lock_guard<std::mutex> lock(faultLock());
    fault().writeError = ENOSPC;
}

void armCrash(const QString& folder, int afterWrites)
{
    const std::lock_guard<std::mutex> lock(faultLock());
    FaultState& f = fault();
    f = FaultState();
    f.path = QFile::encodeName(folder);
    f.crash = true;
    f.writesLeft = afterWrites;
    f.armed = true;
    installAll();
}

void armReadOnly(const QString& path)
{
    const std::lock_guard<std::mutex> lock(faultLock());
    FaultState& f = fault();
    f = FaultState();
    f.path = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    f.readOnly = true;
    f.armed = true;
    installAll();
}

void disarm()
{
    const std::lock_guard<std::mutex> lock(faultLock());
    fault() = FaultState();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (vfs && vfs->xSetSystemCall)
        vfs->xSetSystemCall(vfs, nullptr, nullptr);  // every call back to its default
}

bool armed() { return fault().armed; }

}  // namespace DbFault
