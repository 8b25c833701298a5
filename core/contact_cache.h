#pragma once
// The in-memory contact cache g().gBirth: every row of `birthday`, in the
// order of the category caption and then of ID, rebuilt whole by each load.
#include "records.h"

#include <QString>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Db;
class Query;

// Rebuilds g().gBirth / g().gBirthHave from the working connection (one
// query, one pass) and, on a master, writes the rotating contact backup in
// the same pass. 1 loaded (also for an empty table), -2 network fault, -1 any
// other failure; a failed load leaves the previous cache as it was, and
// tells in g().gBirthDamaged whether it met a damaged page (whose warning
// then stands on panel 1, see TellDamage).
int GetBirthFromMdb();
// What a load that failed with -1 says: the warning of the damaged page it
// met, else `conflict`.
QString BirthLoadFailure(const QString& conflict = QStringLiteral("共享冲突,读取生日记录出错!"));
// The same load, with the contact backup put off: the rows it needs are held
// (g().gBirthBackupLater) until WritePutOffBirthBackup, so the start shows the
// main window without waiting for the file. The file is the one the load
// would have written.
int GetBirthFromMdbBackupLater();
// Writes the backup a load put off, if any (true). Each load writes a put-off
// backup before its own.
bool WritePutOffBirthBackup();

// Position in g().gBirth of the first record with this Id; -1 when the cache
// is empty or no record has it.
int GetBirthIndexById(int32_t id);

// ---- reading one row of `birthday` (shared by the cache, the backup and the
// single-contact reads) ----

// One row as read: texts unchanged, a Null text read as "".
struct BirthRow {
    qint64 ID = 0;
    QString About, Nichen, Type, Tel, gdTel, strSr, strHr;
    qint64 intNums = 0;
    QString Duanxin, Sex, Chenhu, Class, QQ_MSN, Company, Address, SfzNo, No, NoType;
    qint64 Jifen = 0;
    QString JifenProc;  // read only when asked for (the backup)
    QString jsNo, strPic, Beizhu;
    std::array<QString, 8> AboutFj;
    std::array<QString, 8> strSrFj;
    QString strHfr;
    QString DxSend, DxSendHr;
    qint64 DxSendCz = 0;
    QString DxSendMy, DxSend100, DxSendBs;
    std::array<QString, 8> DxSendFj;
};

// The rows of a read in Id order: those read upwards from the lowest Id, then
// those read downwards from the highest, kept in the order they were read.
struct BirthRows {
    std::deque<BirthRow> up;    // rising Ids
    std::deque<BirthRow> down;  // falling Ids, each above those of `up`
    size_t size() const { return up.size() + down.size(); }
    const BirthRow& operator[](size_t i) const { return i < up.size() ? up[i] : down[size() - 1 - i]; }
};

// A contact backup put off by its load: the file's turn, the rows as read
// and their positions in the order of the cache.
struct PutOffBirthBackup {
    int turn = 0;
    BirthRows rows;
    std::vector<int> order;
};

// One pass over `birthday` on `cn`: the records in the order of the cache
// and, with `keepRows`, the rows as read (the contact backup's lines and
// their card history) with their positions in that order. Touches no state
// of the station, so it may run on a thread of its own. False when the query
// failed.
struct BirthRead {
    QString path;  // the file read
    std::vector<BirthRec> recs;
    BirthRows rows;
    std::vector<int> order;  // row positions in the order of the cache
    // The read ahead's category tabs (as gTabType holds them), read in the
    // same transaction as the contacts.
    std::array<std::array<QString, 9>, 3> tabs;
    // The read ahead puts the records into the order of the cache on a
    // thread of its own while the start goes on: wait() before using them.
    std::jthread ordering;
    void wait()
    {
        if (ordering.joinable())
            ordering.join();
    }
};
class BirthReadFromTop;
// `fromTop`: a second connection may read the rows from the top meanwhile
// (see BirthReadFromTop); it is ended before the return.
bool ReadBirthRecords(Db& cn, bool keepRows, BirthRead& read, BirthReadFromTop* fromTop = nullptr);

// The start's read ahead shared with the main connection: once that is open,
// it reads the contacts from the highest Id down while the read ahead reads
// them from the lowest up, until the two meet; each row is read by one of
// them. The read ahead holds the write lock meanwhile, so no station commits
// between the two reads and both see the same rows.
class BirthReadFromTop {
public:
    // On the main connection's thread, once it is open: waits until the read
    // ahead begins or ends, then reads from the top until the rows meet, in a
    // read transaction of its own that has ended when it returns.
    void read(Db& cn);
    // The read ahead has its write lock and reads: read() may begin.
    void begin();
    // The read ahead takes the row of this Id (rows come in rising Id order);
    // false when read() has taken it already.
    bool takeFromBottom(qint64 id);
    // What read() read, in falling Id order: the records, the rows and
    // their captions.
    struct Part {
        std::deque<BirthRec> recs;
        std::deque<BirthRow> rows;
        std::vector<QString> types;
    };
    // No read begins any more; waits for one that began. False when it
    // failed. What it read goes to `part`. May be called more than once;
    // later calls give nothing.
    bool end(Part* part = nullptr);

private:
    enum class State { Waiting, Reading, Ended };
    bool takeFromTop(qint64 id);

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Waiting;
    bool active_ = false;  // read() is reading
    bool ok_ = true;
    qint64 bottom_ = std::numeric_limits<qint64>::min();  // highest Id taken from the bottom
    qint64 top_ = std::numeric_limits<qint64>::max();     // lowest Id taken from the top
    Part part_;
};
// The start's read of the contacts on the compaction's connection, whose key
// is derived already, while the main connection opens: in one transaction,
// only on a master's file of schema `schemaVersion` that already lists the
// station `name` (upper case), and it lowers the station's contact flag
// before it commits, as a load does. Null when any of that fails. The start's
// own load takes it (g().gBirthReadAhead) instead of reading again, unless
// the tabs it has loaded differ from the read ahead's: another station then
// renamed or moved a category in between, and the contacts are read again
// with those tabs.
// `fromTop`: the main connection helps with the read (it is ended before the
// return, read or not).
std::shared_ptr<BirthRead> ReadBirthAhead(Db& cn, const QString& name, int schemaVersion,
                                          BirthReadFromTop* fromTop = nullptr);

// Column positions of a `select *` on birthday, resolved once per query.
class BirthColumns {
public:
    // False (and the query failed) when a column is missing.
    bool resolve(Query& q, bool withCardHistory);
    // Reads the current row, a Null text as ""; false when a number column
    // holds Null (the query has then failed).
    bool read(Query& q, BirthRow& row) const;

private:
    enum Col {
        cID, cAbout, cNichen, cType, cTel, cgdTel, cstrSr, cstrHr, cintNums, cDuanxin, cSex, cChenhu, cClass,
        cQQ_MSN, cCompany, cAddress, cSfzNo, cNo, cNoType, cJifen, cjsNo, cstrPic, cBeizhu, cstrHfr, cDxSend,
        cDxSendHr, cDxSendCz, cDxSendMy, cDxSend100, cDxSendBs, cAboutFj0, cstrSrFj0 = cAboutFj0 + 8,
        cDxSendFj0 = cstrSrFj0 + 8, cJifenProc = cDxSendFj0 + 8, cCount
    };
    std::array<int, cCount> at_{};
    bool withCardHistory_ = false;
};

// Not empty after removing the blanks at both ends.
bool IsNonBlank(const QString& text);

// Fills the fields Id, About ... strHfr of a record from a row as the cache
// holds them: an extra date only with both its name and its date (otherwise
// both fields empty), Duanxin "否" when Tel fails IsTelNo. Flags and Beizhu are
// not touched.
void FillBirthRec(const BirthRow& row, BirthRec& rec);
// The six date-kind markers of a row.
QString BirthFlags(const BirthRow& row);
// The cached remark: without trailing blanks, cut to 47 characters + ">>>"
// when longer than 50.
QString CachedRemark(const QString& beizhu);
// The text without its trailing blanks.
QString RTrimBlanks(const QString& text);
