#include "contact_cache.h"

#include "contact_backup.h"
#include "database.h"
#include "helpers.h"
#include "schema_upgrade.h"
#include "station.h"
#include "stations.h"
#include "tab_type.h"

#include "platform/ansi_codec.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>

namespace {

// In key order; the order of the cache is made in memory (see cacheOrder).
const QString& loadSql()
{
    static const QString sql = QStringLiteral("select * from birthday order by [Id]");
    return sql;
}

// The order of the cache: by category caption as the code page orders it
// (its GB18030 bytes), then by Id. `types` holds each row's caption in Id
// order. A handful of captions is ranked once instead of sorting the rows in
// the database by a collation called for every comparison.
std::vector<int> cacheOrder(const std::vector<QString>& types)
{
    QHash<QString, int> rankOf;
    for (const QString& t : types)
        rankOf.insert(t, 0);
    std::vector<std::pair<QByteArray, QString>> captions;
    captions.reserve(size_t(rankOf.size()));
    for (auto it = rankOf.cbegin(); it != rankOf.cend(); ++it)
        captions.emplace_back(ToAnsi(it.key()), it.key());
    std::sort(captions.begin(), captions.end());
    for (size_t i = 0; i < captions.size(); ++i)
        rankOf[captions[i].second] = int(i);

    std::vector<int> rank(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        rank[i] = rankOf.value(types[i]);
    std::vector<int> order(types.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&rank](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });
    return order;
}

// Values that repeat in nearly every row share one copy instead of one
// allocation per record.
QString shared(const QString& s)
{
    static const QString kZero = QStringLiteral("0");
    static const QString kOne = QStringLiteral("1");
    static const QString kYes = QStringLiteral("是");
    static const QString kNo = QStringLiteral("否");
    static const QString kMale = QStringLiteral("男");
    static const QString kFemale = QStringLiteral("女");
    if (s.size() != 1)
        return s;
    switch (s.at(0).unicode()) {
    case u'0': return kZero;
    case u'1': return kOne;
    case u'是': return kYes;
    case u'否': return kNo;
    case u'男': return kMale;
    case u'女': return kFemale;
    default: return s;
    }
}

// Captions, departments, forms of address and card kinds repeat across the
// contacts: one copy each for the whole cache.
class TextPool {
public:
    // `column` 0..3 tells the columns apart.
    void intern(QString& s, int column)
    {
        if (s.isEmpty())
            return;
        // A column's few common values are found without hashing.
        std::array<QString, kRecent>& recent = recent_[size_t(column)];
        for (const QString& r : recent)
            if (r == s) {
                s = r;
                return;
            }
        const auto it = set_.constFind(s);
        if (it != set_.cend())
            s = *it;
        else if (set_.size() < kMax)
            set_.insert(s);
        recent[next_[size_t(column)]++ % kRecent] = s;
    }

private:
    static constexpr qsizetype kMax = 4096;
    static constexpr size_t kRecent = 8;
    QSet<QString> set_;
    std::array<std::array<QString, kRecent>, 4> recent_;
    std::array<size_t, 4> next_{};
};

// A first guess of the row count, for one allocation of the records: the
// largest Id, as Ids are given in turn.
size_t expectedRows(Db& cn)
{
    Query q(cn, QStringLiteral("SELECT max(ID) FROM birthday"));
    const qint64 n = q.next() && !q.isNull(0) ? q.integer(0) : 0;
    return size_t(std::clamp<qint64>(n, 0, 100000));
}

// Puts the records into the order of the cache where they are: position k
// takes the record that was at order[k].
void applyOrder(std::vector<BirthRec>& recs, const std::vector<int>& order)
{
    std::vector<bool> placed(recs.size());
    for (size_t k = 0; k < recs.size(); ++k) {
        if (placed[k] || size_t(order[k]) == k)
            continue;
        BirthRec first = std::move(recs[k]);
        size_t j = k;
        for (;;) {
            placed[j] = true;
            const size_t from = size_t(order[j]);
            if (from == k) {
                recs[j] = std::move(first);
                break;
            }
            recs[j] = std::move(recs[from]);
            j = from;
        }
    }
}

const char* const kNames[] = {
    "ID", "About", "Nichen", "Type", "Tel", "gdTel", "strSr", "strHr", "intNums", "Duanxin", "Sex", "Chenhu",
    "Class", "QQ_MSN", "Company", "Address", "SfzNo", "No", "NoType", "Jifen", "jsNo", "strPic", "Beizhu",
    "strHfr", "DxSend", "DxSendHr", "DxSendCz", "DxSendMy", "DxSend100", "DxSendBs",
    "AboutFj0", "AboutFj1", "AboutFj2", "AboutFj3", "AboutFj4", "AboutFj5", "AboutFj6", "AboutFj7",
    "strSrFj0", "strSrFj1", "strSrFj2", "strSrFj3", "strSrFj4", "strSrFj5", "strSrFj6", "strSrFj7",
    "DxSendFj0", "DxSendFj1", "DxSendFj2", "DxSendFj3", "DxSendFj4", "DxSendFj5", "DxSendFj6", "DxSendFj7",
    "JifenProc",
};

}  // namespace

bool IsNonBlank(const QString& text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

QString RTrimBlanks(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == text.size() ? text : text.left(n);
}

bool BirthColumns::resolve(Query& q, bool withCardHistory)
{
    static_assert(std::size(kNames) == size_t(cCount));
    withCardHistory_ = withCardHistory;
    for (int i = 0; i < cCount; ++i) {
        if (i == cJifenProc && !withCardHistory) {
            at_[size_t(i)] = -1;
            continue;
        }
        at_[size_t(i)] = q.column(kNames[i]);
        if (at_[size_t(i)] < 0) {
            q.fail(DbCode::Error, QStringLiteral("no such column: ") + QLatin1String(kNames[i]));
            return false;
        }
    }
    return q.ok();
}

bool BirthColumns::read(Query& q, BirthRow& r) const
{
    auto col = [this](int c) { return at_[size_t(c)]; };
    // Every text reads a Null as empty: only a file another program wrote
    // has one, and a contact is no less one for it.
    r.ID = q.integer(col(cID));
    r.About = q.textOrEmpty(col(cAbout));
    r.Nichen = q.textOrEmpty(col(cNichen));
    r.Type = q.textOrEmpty(col(cType));
    r.Tel = q.textOrEmpty(col(cTel));
    r.gdTel = q.textOrEmpty(col(cgdTel));
    r.strSr = q.textOrEmpty(col(cstrSr));
    r.strHr = q.textOrEmpty(col(cstrHr));
    r.intNums = q.integer(col(cintNums));
    r.Duanxin = q.textOrEmpty(col(cDuanxin));
    r.Sex = q.textOrEmpty(col(cSex));
    r.Chenhu = q.textOrEmpty(col(cChenhu));
    r.Class = q.textOrEmpty(col(cClass));
    r.QQ_MSN = q.textOrEmpty(col(cQQ_MSN));
    r.Company = q.textOrEmpty(col(cCompany));
    r.Address = q.textOrEmpty(col(cAddress));
    r.SfzNo = q.textOrEmpty(col(cSfzNo));
    r.No = q.textOrEmpty(col(cNo));
    r.NoType = q.textOrEmpty(col(cNoType));
    r.Jifen = q.integer(col(cJifen));
    r.JifenProc = withCardHistory_ ? q.textOrEmpty(col(cJifenProc)) : QString();
    r.jsNo = q.textOrEmpty(col(cjsNo));
    r.strPic = q.textOrEmpty(col(cstrPic));
    r.Beizhu = q.textOrEmpty(col(cBeizhu));
    // A Null extra date counts as blank.
    for (int k = 0; k < 8; ++k) {
        r.AboutFj[size_t(k)] = q.textOrEmpty(col(cAboutFj0 + k));
        r.strSrFj[size_t(k)] = q.textOrEmpty(col(cstrSrFj0 + k));
    }
    r.strHfr = q.textOrEmpty(col(cstrHfr));
    r.DxSend = q.textOrEmpty(col(cDxSend));
    r.DxSendHr = q.textOrEmpty(col(cDxSendHr));
    r.DxSendCz = q.integer(col(cDxSendCz));
    r.DxSendMy = q.textOrEmpty(col(cDxSendMy));
    r.DxSend100 = q.textOrEmpty(col(cDxSend100));
    r.DxSendBs = q.textOrEmpty(col(cDxSendBs));
    for (int k = 0; k < 8; ++k)
        r.DxSendFj[size_t(k)] = q.textOrEmpty(col(cDxSendFj0 + k));
    return q.ok();
}

QString BirthFlags(const BirthRow& r)
{
    // All 64 possible markers, built once and shared by every record.
    static const auto kAll = [] {
        std::array<QString, 64> all;
        for (int m = 0; m < 64; ++m) {
            QString f(6, QLatin1Char('0'));
            for (int i = 0; i < 6; ++i)
                if (m & (1 << i))
                    f[i] = QLatin1Char('1');
            all[size_t(m)] = f;
        }
        return all;
    }();
    const bool sr = IsNonBlank(r.strSr);
    bool fj = false;
    for (const QString& d : r.strSrFj)
        fj = fj || IsNonBlank(d);
    int m = 1 << 4;  // no reader depends on marker 4
    if (sr)
        m |= 1 << 0 | 1 << 1;
    if (IsNonBlank(r.strHr))
        m |= 1 << 2;
    if (fj)
        m |= 1 << 3;
    if (IsNonBlank(r.strHfr))
        m |= 1 << 5;
    return kAll[size_t(m)];
}

QString CachedRemark(const QString& beizhu)
{
    const QString t = RTrimBlanks(beizhu);
    if (t.size() <= 50)
        return t;
    return CutToWidth(t, 47) + QStringLiteral(">>>");
}

void FillBirthRec(const BirthRow& r, BirthRec& b)
{
    b.Id = int32_t(r.ID);
    b.About = r.About;
    b.Nichen = r.Nichen;
    b.Type = r.Type;
    b.Tel = r.Tel;
    b.gdTel = r.gdTel;
    b.strSr = r.strSr;
    b.strHr = r.strHr;
    b.intNums = int16_t(r.intNums);
    // The row keeps its value; only the cached copy says no SMS to a bad number.
    b.Duanxin = IsTelNo(r.Tel) ? shared(r.Duanxin) : QStringLiteral("否");
    b.Sex = shared(r.Sex);
    b.Chenhu = r.Chenhu;
    b.Class = r.Class;
    b.QQ_MSN = r.QQ_MSN;
    b.Company = r.Company;
    b.Address = r.Address;
    b.No = r.No;
    b.NoType = r.NoType;
    b.Jifen = int32_t(r.Jifen);
    b.jsNo = r.jsNo;
    b.DxSend = shared(r.DxSend);
    b.DxSendHr = shared(r.DxSendHr);
    b.DxSendCz = int16_t(r.DxSendCz);
    b.DxSendMy = shared(r.DxSendMy);
    b.DxSend100 = shared(r.DxSend100);
    b.DxSendBs = shared(r.DxSendBs);
    for (size_t k = 0; k < 8; ++k)
        b.DxSendFj[k] = shared(r.DxSendFj[k]);
    for (size_t k = 0; k < 8; ++k) {
        if (IsNonBlank(r.AboutFj[k]) && IsNonBlank(r.strSrFj[k])) {
            b.AboutFj[k] = r.AboutFj[k];
            b.strSrFj[k] = r.strSrFj[k];
        } else {
            b.AboutFj[k].clear();
            b.strSrFj[k].clear();
        }
    }
    b.SfzNo = r.SfzNo;
    b.strPic = r.strPic;
    b.strHfr = r.strHfr;
}

namespace {

// Completes a begun backup with the lines of the rows, in the order of the cache.
void writeBirthBackup(BirthBackup& backup, const BirthRows& rows, const std::vector<int>& order)
{
    for (int i : order) {
        if (!backup.isOn())
            return;
        backup.writeRow(rows[size_t(i)]);
    }
    backup.finish();
}

// The start's own load may use what the start read ahead (ReadBirthAhead):
// only on a master, from the file now open as the working connection, and
// only while the tabs loaded since are the ones the contacts were read with.
// It is taken once, used or not.
bool takeReadAhead(bool startLoad, BirthRead& read)
{
    Station& s = g();
    const std::shared_ptr<BirthRead> ahead = std::move(s.gBirthReadAhead);
    if (ahead)
        ahead->wait();
    if (!ahead || !startLoad || !s.isMaster() || s.gCnWork != &s.gCnLocal || ahead->path != s.gCnLocal.path() ||
        ahead->tabs != s.gTabType)
        return false;
    read = std::move(*ahead);
    return true;
}

int loadBirth(bool backupLater)
{
    Station& s = g();
    // A backup an earlier load put off is written first: every turn's file
    // still gets written, in turn.
    WritePutOffBirthBackup();
    s.gBkupTurn = (s.gBkupTurn + 1) % 6;
    bool backupOn = s.isMaster();
    BirthRead read;
    s.gBirthDamaged = false;
    // The read ahead lowered the flag together with its read.
    std::optional<FlagLoad> flag;
    // Begun before the read, as it shows that it runs; a put-off backup
    // begins when it is written.
    BirthBackup backup;
    if (!takeReadAhead(backupLater, read)) {
        flag.emplace(1);
        if (backupOn && !backupLater)
            backupOn = backup.begin(s.gBkupTurn);
        Db& cn = *s.gCnWork;
        // Built aside and swapped in only when complete: a failed load keeps
        // the previous cache whole.
        if (!ReadBirthRecords(cn, backupOn, read)) {
            const int r = AdoErrorCode(cn);
            s.gBirthDamaged = r == -1 && !TellDamage(cn, QStringLiteral("生日记录读取失败")).isEmpty();
            return r;
        }
    }
    s.gBirth.swap(read.recs);
    s.gBirthHave = !s.gBirth.empty();
    if (flag)
        flag->done();

    if (backupOn) {
        if (backupLater)
            s.gBirthBackupLater = std::make_shared<PutOffBirthBackup>(
                PutOffBirthBackup{s.gBkupTurn, std::move(read.rows), std::move(read.order)});
        else
            writeBirthBackup(backup, read.rows, read.order);
    }
    return 1;
}

}  // namespace

namespace {

// Reads the rows of `sql` (a `select *` on birthday) while `take` agrees to
// each one's Id: its record goes to `recs`, its caption to `types` and, with
// `keepRows`, the row itself to `rows`. False when the query failed.
template <class Recs, class Take>
bool readRows(Db& cn, const QString& sql, bool keepRows, const Take& take, Recs& recs, std::deque<BirthRow>& rows,
              std::vector<QString>& types)
{
    Query q(cn, sql);
    BirthColumns cols;
    if (cols.resolve(q, keepRows)) {
        BirthRow row;
        TextPool pool;
        while (q.next() && cols.read(q, row) && take(row.ID)) {
            pool.intern(row.Type, 0);
            pool.intern(row.Class, 1);
            pool.intern(row.Chenhu, 2);
            pool.intern(row.NoType, 3);
            BirthRec& rec = recs.emplace_back();
            rec.Flags = BirthFlags(row);
            FillBirthRec(row, rec);
            rec.Beizhu = CachedRemark(row.Beizhu);
            types.push_back(row.Type);
            // Every field of the row is read again for the next one.
            if (keepRows)
                rows.push_back(std::move(row));
        }
    }
    return q.ok();
}

// The records (and with `keepRows` the rows) in Id order, with each one's
// category caption in `types`; the records and captions read from the top
// (`fromTop`) are left in `top`.
bool readInIdOrder(Db& cn, bool keepRows, BirthRead& read, BirthReadFromTop* fromTop, std::vector<QString>& types,
                   BirthReadFromTop::Part& top)
{
    read = BirthRead();
    read.path = cn.path();
    // Rows stay where they were made (a deque never moves them as it grows).
    read.recs.reserve(expectedRows(cn));
    types.clear();
    types.reserve(read.recs.capacity());
    const auto take = [fromTop](qint64 id) { return !fromTop || fromTop->takeFromBottom(id); };
    if (!readRows(cn, loadSql(), keepRows, take, read.recs, read.rows.up, types)) {
        if (fromTop)
            fromTop->end();
        return false;
    }
    if (fromTop && !fromTop->end(&top))
        return false;
    if (keepRows)
        read.rows.down = std::move(top.rows);
    return true;
}

// Adds the records read from the top and puts them all into the order of the cache.
void putInCacheOrder(BirthRead& read, std::vector<QString>& types, BirthReadFromTop::Part& top)
{
    std::move(top.recs.rbegin(), top.recs.rend(), std::back_inserter(read.recs));
    std::move(top.types.rbegin(), top.types.rend(), std::back_inserter(types));
    top = {};
    // Many deleted contacts made the guess far too large.
    if (read.recs.capacity() > 2 * read.recs.size() + 64)
        read.recs.shrink_to_fit();
    read.order = cacheOrder(types);
    applyOrder(read.recs, read.order);
}

}  // namespace

bool ReadBirthRecords(Db& cn, bool keepRows, BirthRead& read, BirthReadFromTop* fromTop)
{
    std::vector<QString> types;
    BirthReadFromTop::Part top;
    if (!readInIdOrder(cn, keepRows, read, fromTop, types, top))
        return false;
    putInCacheOrder(read, types, top);
    return true;
}

void BirthReadFromTop::read(Db& cn)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return state_ != State::Waiting; });
        if (state_ == State::Ended)
            return;
        active_ = true;
    }
    Part part;
    const bool begun = cn.exec(QStringLiteral("BEGIN"));
    const bool ok = begun && readRows(cn, QStringLiteral("select * from birthday order by [Id] desc"), true,
                                      [this](qint64 id) { return takeFromTop(id); }, part.recs, part.rows, part.types);
    // Only read: the transaction ends without a change either way.
    if (begun)
        cn.rollback();
    std::lock_guard<std::mutex> lock(mutex_);
    part_ = std::move(part);
    ok_ = ok;
    active_ = false;
    changed_.notify_all();
}

void BirthReadFromTop::begin()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == State::Waiting)
        state_ = State::Reading;
    changed_.notify_all();
}

bool BirthReadFromTop::takeFromBottom(qint64 id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (id >= top_)
        return false;
    bottom_ = id;
    return true;
}

bool BirthReadFromTop::takeFromTop(qint64 id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (id <= bottom_)
        return false;
    top_ = id;
    return true;
}

bool BirthReadFromTop::end(Part* part)
{
    std::unique_lock<std::mutex> lock(mutex_);
    state_ = State::Ended;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !active_; });
    if (part)
        *part = std::move(part_);
    part_ = {};
    return ok_;
}

std::shared_ptr<BirthRead> ReadBirthAhead(Db& cn, const QString& name, int schemaVersion, BirthReadFromTop* fromTop)
{
    // Whatever happens here, the main connection does not wait for a read
    // that will not come.
    struct EndFromTop {
        BirthReadFromTop* fromTop;
        ~EndFromTop()
        {
            if (fromTop)
                fromTop->end();
        }
    } endFromTop{fromTop};
    // A read transaction: while it lasts no other station can commit a
    // change, so the flag lowered at its end covers exactly what was read.
    // Read alone, it takes no write lock unless the flag is up: a commit would
    // wait for the main connection, which holds the file while it derives
    // its key. Read together with the main connection, it takes the write
    // lock at once, so that no station commits between the two reads (other
    // stations still read); while another station writes, it reads alone.
    bool begun = false;
    if (fromTop) {
        const int wait = cn.busyTimeout();
        cn.setBusyTimeout(0);
        begun = cn.exec(QStringLiteral("BEGIN IMMEDIATE"));
        cn.setBusyTimeout(wait);
        if (!begun)
            fromTop = nullptr;  // ended on the way out
    }
    if (!begun && !cn.exec(QStringLiteral("BEGIN")))
        return nullptr;
    auto read = std::make_shared<BirthRead>();
    QString role;
    bool listed = false;
    bool flagUp = false;
    if (SchemaVersion(cn) == schemaVersion && GetServerRole(cn, role) && role == QLatin1String("S")) {
        // Without its row the station is registered after this read, with
        // its flags lowered: a change between the two would go unseen.
        Query q(cn, QStringLiteral("SELECT flag1 FROM computers WHERE name = ?"), {name});
        listed = q.next() && q.ok();
        flagUp = listed && (q.isNull(0) || q.textOrEmpty(0) != QLatin1String("0"));
    }
    if (listed && fromTop)
        fromTop->begin();
    // A write refused because another station waits to commit is no loss:
    // the load then reads on its own. With nothing written the transaction
    // ends in a rollback: a commit of a write transaction would wait for every
    // reader to finish, the main connection deriving its key among them.
    std::vector<QString> types;
    BirthReadFromTop::Part top;
    const bool ok = listed && readInIdOrder(cn, true, *read, fromTop, types, top) && ReadTabTypeRows(cn, read->tabs) &&
                    (flagUp ? ClearStationFlag(cn, name, 1) && cn.commit() : cn.rollback());
    if (!ok) {
        cn.rollback();
        return nullptr;
    }
    read->ordering = std::jthread([r = read.get(), types = std::move(types), top = std::move(top)]() mutable {
        putInCacheOrder(*r, types, top);
    });
    return read;
}

int GetBirthFromMdb() { return loadBirth(false); }

int GetBirthFromMdbBackupLater() { return loadBirth(true); }

bool WritePutOffBirthBackup()
{
    Station& s = g();
    if (!s.gBirthBackupLater)
        return false;
    // Taken first: it is written once.
    const std::shared_ptr<PutOffBirthBackup> job = std::move(s.gBirthBackupLater);
    BirthBackup backup;
    if (backup.begin(job->turn))
        writeBirthBackup(backup, job->rows, job->order);
    return true;
}

QString BirthLoadFailure(const QString& conflict)
{
    const Station& s = g();
    return s.gBirthDamaged ? DamageWarning(s.gCnWork->path(), QStringLiteral("生日记录读取失败")) : conflict;
}

int GetBirthIndexById(int32_t id)
{
    const Station& s = g();
    if (!s.gBirthHave)
        return -1;
    for (size_t i = 0; i < s.gBirth.size(); ++i)
        if (s.gBirth[i].Id == id)
            return int(i);
    return -1;
}
