/*
 * Replaces a slave station's local copy of the master's shared tables, all inside one transaction
 * on the local file, so the file takes either every table or none. Each copy function reads from
 * the server connection through a Query and writes through Copier, the list-like tables in batches
 * and the two settings rows by UPDATE. Failures travel as a CopyFailed exception that names the
 * side at fault. CopyServerMdbToLocal catches it, rolls back, and turns the side into its return
 * code and message box.
 */
#include "slave_copy.h"

#include "database.h"
#include "helpers.h"
#include "records.h"
#include "station.h"

#include "platform/services.h"

#include <QSet>
#include <QStringList>

namespace {

// The class tables under their fixed names, in copy order.
const char* const kClassTables[] = {"khclass", "tsclass", "dlsclass", "gysclass",
                                    "jrclass", "txclass", "pyclass", "qtclass"};

// Contact columns a slave's copy holds. Keys are the local file's own; the
// sent flags take the local defaults (not sent). strHfr comes along so an
// offline slave still has its return visits.
const char* const kBirthTexts[] = {
    "About", "Nichen", "Type", "Tel", "gdTel", "strSr", "strHr", "Duanxin", "Sex", "Chenhu", "Class", "QQ_MSN",
    "Company", "Address", "No", "NoType", "JifenProc", "jsNo", "strPic", "Beizhu",
    "AboutFj0", "AboutFj1", "AboutFj2", "AboutFj3", "AboutFj4", "AboutFj5", "AboutFj6", "AboutFj7",
    "strSrFj0", "strSrFj1", "strSrFj2", "strSrFj3", "strSrFj4", "strSrFj5", "strSrFj6", "strSrFj7",
    "SfzNo", "strHfr",
};
// Kept apart from the texts because a Null here stays Null, while a Null text becomes "".
const char* const kBirthNumbers[] = {"intNums", "Jifen"};

// Parameters per statement: SQLite's default limit, or the connection's own when lower.
int maxParams(Db& db)
{
    // A limit of 0 or less counts as unknown and gives 999. A reported 32766 also gives 999, and
    // 500 gives 500.
    const int limit = db.maxParams();
    return limit > 0 ? qMin(limit, 999) : 999;
}

// The side on which a copy broke off: Local ends in -1, Remote in -2 or -3.
enum class Phase { Local, Remote };

struct CopyFailed {
    Phase phase;
};

// Holds both connections by reference, so they must outlive it. Its helpers throw instead of
// returning a status, which is why the copy functions below have no error paths of their own.
class Copier {
public:
    Copier(Db& local, Db& server) : local_(local), server_(server) {}

    void exec(const QString& sql, const QVariantList& params = {})
    {
        if (!local_.exec(sql, params))
            throw CopyFailed{Phase::Local};
    }

    // A master read failed: the Query has recorded why on the master connection.
    static void check(const Query& q)
    {
        if (!q.ok())
            throw CopyFailed{Phase::Remote};
    }

    // Finds a column by name, so the order of columns in the master's table does not matter. A
    // missing one ends the whole copy.
    static int column(Query& q, const char* name)
    {
        const int c = q.column(name);
        if (c < 0) {
            q.fail(DbCode::Error, QStringLiteral("no such column: ") + QLatin1String(name));
            throw CopyFailed{Phase::Remote};
        }
        return c;
    }

    // Text: Null is written as "". Number: Null stays Null.
    static QVariant text(Query& q, int c) { return q.textOrEmpty(c); }
    // Keeps a number the master never set apart from a real 0.
    static QVariant number(Query& q, int c) { return q.isNull(c) ? DbNull() : QVariant(q.integer(c)); }

    Db& server() { return server_; }
    Db& local() { return local_; }

private:
    Db& local_;
    Db& server_;
};

// Inserts rows several at a time: one statement per batch instead of per row.
class BatchInsert {
public:
    // The columns must not be empty, since the batch size is divided by their number. The 40
    // contact columns at 999 parameters give 24 rows a statement (960 parameters), the 3 of
    // TabType give 333. qMax keeps one row a batch should a table be wider than the limit.
    BatchInsert(Copier& c, const QString& table, const QStringList& columns)
        : c_(c), head_(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                       columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES ")),
          width_(int(columns.size())), perBatch_(qMax(1, maxParams(c.local()) / width_))
    {
        QStringList marks;
        for (int i = 0; i < width_; ++i)
            marks << QStringLiteral("?");
        tuple_ = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        params_.reserve(perBatch_ * width_);
    }

    // The row must hold exactly one value per column, in the order given to the constructor;
    // nothing here checks it. Its values are appended flat to those of the rows already waiting.
    void add(const QVariantList& row)
    {
        params_ += row;
        if (++rows_ == perBatch_)
            flush();
    }

    // Must be called once after the last add(): no destructor does it, and a last partial batch
    // would be lost. With 24 rows a batch, 50 contacts go out as 24 and 24 from add() and 2 from
    // this final call.
    void flush()
    {
        if (rows_ == 0)
            return;
        if (rows_ == perBatch_) {
            if (full_.isEmpty())
                full_ = sqlFor(rows_);
            c_.exec(full_, params_);
        } else {
            c_.exec(sqlFor(rows_), params_);
        }
        params_.clear();
        rows_ = 0;
    }

private:
    // For two rows of CzDx this gives INSERT INTO CzDx (CzDxDay,CzDxContent) VALUES (?,?),(?,?).
    QString sqlFor(int rows) const
    {
        QString sql = head_;
        for (int i = 0; i < rows; ++i) {
            if (i)
                sql += QLatin1Char(',');
            sql += tuple_;
        }
        return sql;
    }

    Copier& c_;
    QString head_;
    QString tuple_;
    QString full_;  // the statement of a full batch, built once
    // Must stay declared before perBatch_: members are initialised in the order of declaration,
    // and perBatch_ divides by this one.
    int width_;
    int perBatch_;
    int rows_ = 0;
    // Values of the waiting rows, always rows_ times width_ of them between calls.
    QVariantList params_;
};

void copyTabType(Copier& c)
{
    // Emptied before the master is read at all; if that read then fails, the rollback brings the
    // old rows back.
    c.exec(QStringLiteral("DELETE FROM TabType"));
    Query q(c.server(), QStringLiteral("SELECT * FROM TabType"));
    const int id = Copier::column(q, "ID"), type = Copier::column(q, "Type"), name = Copier::column(q, "Name");
    BatchInsert ins(c, QStringLiteral("TabType"), {QStringLiteral("ID"), QStringLiteral("Type"), QStringLiteral("Name")});
    while (q.next()) {
        QVariantList row{Copier::number(q, id), Copier::text(q, type), Copier::text(q, name)};
        Copier::check(q);
        ins.add(row);
    }
    // next() returns false at the end and on a failure alike. Without this check a read broken off
    // halfway would be committed as the full table.
    Copier::check(q);
    ins.flush();
}

// One column of a table copied whole (class tables, Chenhu). The local list
// holds a value once without regard to case; a master file of an earlier
// version may still hold it in several spellings, of which the first read
// stays.
void copyList(Copier& c, const QString& table, const char* column)
{
    // Table and column names cannot be bound as parameters and are pasted into the statement, so
    // callers must pass fixed names only.
    c.exec(QStringLiteral("DELETE FROM ") + table);
    Query q(c.server(), QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ") + table);
    const int col = Copier::column(q, column);
    BatchInsert ins(c, table, {QLatin1String(column)});
    QSet<QString> copied;
    while (q.next()) {
        const QString value = q.textOrEmpty(col);
        Copier::check(q);
        // With "Abc" read before "ABC", the second is skipped and "Abc" stays. The query has no
        // ORDER BY, so which spelling comes first is up to the master. Null and "" both read as ""
        // and leave one row.
        const QString key = CaseFolded(value);
        if (copied.contains(key))
            continue;
        copied.insert(key);
        ins.add({value});
    }
    Copier::check(q);
    ins.flush();
}

// Overwrites the one rule row in place, so the local file must already have its row with Id 1: an
// UPDATE adds none.
void copyJfRule(Copier& c)
{
    QVariantList values;
    {
        Query q(c.server(), QStringLiteral("SELECT int100Days, strJfLw, intTc FROM JfRule WHERE Id = 1"));
        if (!q.next()) {
            Copier::check(q);
            throw CopyFailed{Phase::Remote};  // the master has no rule row
        }
        values = {Copier::number(q, 0), Copier::text(q, 1), Copier::number(q, 2)};
        Copier::check(q);
    }
    c.exec(QStringLiteral("UPDATE JfRule SET int100Days = ?, strJfLw = ?, intTc = ? WHERE Id = 1"), values);
}

// Column positions are looked up once, before the first row. Texts come first and numbers second,
// both in the column list and in each row; the two orders must stay the same or values land in the
// wrong columns.
void copyBirthday(Copier& c)
{
    c.exec(QStringLiteral("DELETE FROM birthday"));
    Query q(c.server(), QStringLiteral("SELECT * FROM birthday"));
    QStringList columns;
    std::vector<int> texts, numbers;
    for (const char* n : kBirthTexts) {
        texts.push_back(Copier::column(q, n));
        columns << QLatin1String(n);
    }
    for (const char* n : kBirthNumbers) {
        numbers.push_back(Copier::column(q, n));
        columns << QLatin1String(n);
    }
    BatchInsert ins(c, QStringLiteral("birthday"), columns);
    QVariantList row;
    row.reserve(columns.size());
    while (q.next()) {
        row.clear();
        for (int t : texts)
            row << Copier::text(q, t);
        for (int n : numbers)
            row << Copier::number(q, n);
        // A failure while the values were fetched is caught here, before the row can join the
        // batch.
        Copier::check(q);
        ins.add(row);
    }
    Copier::check(q);
    ins.flush();
}

void copyDxSetup(Copier& c)
{
    // The values pass through the widths of the settings record; the channel
    // columns stay the slave's own.
    DxSetupRec r;
    // The numbers bypass the record and travel as variants, so that a Null from the master is
    // written as Null.
    QVariantList tq;
    QVariant retry, hourLim, dayLim, stackKeep;
    {
        // Only the first row by Id is used, and it goes to the local row with Id 1 whatever its
        // own Id is.
        Query q(c.server(), QStringLiteral("SELECT * FROM dxtishidata ORDER BY Id"));
        if (!q.next()) {
            Copier::check(q);
            throw CopyFailed{Phase::Remote};
        }
        // Builds a numbered column name: "DxTxFlags" and 3 give DxTxFlags3. The byte array is a
        // named local because column() takes a bare pointer into it.
        auto indexed = [&q](const char* stem, int i) {
            const QByteArray name = QByteArray(stem) + QByteArray::number(i);
            return Copier::column(q, name.constData());
        };
        // Contents are trimmed, flags are kept with their blanks. There are 26 of each but only 22
        // day columns, hence the separate loop below.
        for (int i = 0; i < 26; ++i) {
            r.DxTxFlags[size_t(i)] = q.textOrEmpty(indexed("DxTxFlags", i));
            r.DxTxContent[size_t(i)] = q.textOrEmpty(indexed("DxTxContent", i));
            r.DxTxContent[size_t(i)] = r.DxTxContent[size_t(i)].trimmed();
        }
        for (int i = 0; i < 22; ++i)
            tq << Copier::number(q, indexed("DxTxTqDays", i));
        retry = Copier::number(q, Copier::column(q, "DxTxRetryNums"));
        r.DxSendTime = q.textOrEmpty(Copier::column(q, "DxSendTime"));
        r.DxSendTime = r.DxSendTime.trimmed();
        r.DxTail = q.textOrEmpty(Copier::column(q, "DxTail"));
        r.DxTail = r.DxTail.trimmed();
        hourLim = Copier::number(q, Copier::column(q, "intSjHourLim"));
        dayLim = Copier::number(q, Copier::column(q, "intSjDayLim"));
        stackKeep = Copier::number(q, Copier::column(q, "intSjStackKeep"));
        Copier::check(q);
    }
    QString sets;
    QVariantList v;
    // Adds the column and its value together, so the n-th question mark always meets the n-th
    // value.
    auto set = [&](const QString& col, const QVariant& value) {
        if (!sets.isEmpty())
            sets += QLatin1Char(',');
        sets += col + QStringLiteral(" = ?");
        v << value;
    };
    for (int i = 0; i < 26; ++i)
        set(QStringLiteral("DxTxFlags%1").arg(i), r.DxTxFlags[size_t(i)].str());
    for (int i = 0; i < 26; ++i)
        set(QStringLiteral("DxTxContent%1").arg(i), r.DxTxContent[size_t(i)].str());
    for (int i = 0; i < 22; ++i)
        set(QStringLiteral("DxTxTqDays%1").arg(i), tq.at(i));
    set(QStringLiteral("DxTxRetryNums"), retry);
    set(QStringLiteral("DxSendTime"), r.DxSendTime.str());
    set(QStringLiteral("DxTail"), r.DxTail.str());
    set(QStringLiteral("intSjHourLim"), hourLim);
    set(QStringLiteral("intSjDayLim"), dayLim);
    set(QStringLiteral("intSjStackKeep"), stackKeep);
    // One statement with 80 parameters: 26 flags, 26 contents, 22 day counts and 6 single
    // settings.
    c.exec(QStringLiteral("UPDATE dxtishidata SET ") + sets + QStringLiteral(" WHERE Id = 1"), v);
}

void copyCzDx(Copier& c)
{
    c.exec(QStringLiteral("DELETE FROM CzDx"));
    Query q(c.server(), QStringLiteral("SELECT CzDxDay, CzDxContent FROM CzDx ORDER BY CzDxDay"));
    BatchInsert ins(c, QStringLiteral("CzDx"), {QStringLiteral("CzDxDay"), QStringLiteral("CzDxContent")});
    while (q.next()) {
        QVariantList row{Copier::number(q, 0), Copier::text(q, 1)};
        Copier::check(q);
        ins.add(row);
    }
    Copier::check(q);
    ins.flush();
}

}  // namespace

// Both connections must be open. At the start, -2 makes the caller close the server connection and
// go off line; after -1 or -3 it stays on line with the old local data.
int CopyServerMdbToLocal()
{
    Station& s = g();
    Copier c(s.gCnLocal, s.gCnServer);
    // Left unset here: the block below either returns 1 or sets it in the catch.
    Phase failed;
    {
        // The inner block ends the transaction before any message box opens, so the local file is
        // not kept locked while the user reads it.
        Transaction tx(s.gCnLocal);
        try {
            if (!tx.ok())
                throw CopyFailed{Phase::Local};
            copyTabType(c);
            for (const char* table : kClassTables)
                copyList(c, QLatin1String(table), "Class");
            copyList(c, QStringLiteral("Chenhu"), "Name");
            copyJfRule(c);
            copyBirthday(c);
            copyDxSetup(c);
            copyCzDx(c);
            // A failed commit counts as a local failure and takes the same way through the
            // rollback.
            if (!tx.commit())
                throw CopyFailed{Phase::Local};
            return 1;
        } catch (const CopyFailed& f) {
            tx.rollback();
            failed = f.phase;
        }
    }
    if (failed == Phase::Local) {
        svc().prompter->msgBox(QStringLiteral("本地访问出错,复制主站生日数据到本地失败!"), AppTitle());
        return -1;
    }
    // No box for this case: the caller simply goes on off line with the local data as it was.
    if (AdoErrorCode(s.gCnServer) == -2)
        return -2;
    svc().prompter->msgBox(QStringLiteral("远程共享冲突,复制主站生日数据到本地失败!"), AppTitle());
    return -3;
}
