#include "schema_upgrade.h"

#include "stations.h"
#include "tab_type.h"

#include "platform/db.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The CREATE statement of a table as the file holds it.
QString tableSql(Db& db, const QString& table)
{
    Query q(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    return q.next() ? q.textOrEmpty(0) : QString();
}

// Recreates a table from its own CREATE statement changed by `change`, with
// its rows (SQLite cannot alter a column's checks or collation). With
// `dropRepeats` a row the new table refuses as a repeat is left out; any other
// refusal fails the step.
template <typename Change>
bool recreate(Db& db, const QString& table, Change change, bool dropRepeats = false)
{
    const QString before = tableSql(db, table);
    if (before.isEmpty())
        return false;
    const QString after = change(before);
    if (after == before)
        return true;  // the table has its new form already
    const QString old = table + QStringLiteral("_before_upgrade");
    return db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, old)) && db.exec(after) &&
           db.exec(QStringLiteral("INSERT %1 INTO %2 SELECT * FROM %3 ORDER BY rowid")
                       .arg(dropRepeats ? QStringLiteral("OR IGNORE") : QString(), table, old)) &&
           db.exec(QStringLiteral("DROP TABLE %1").arg(old));
}

// `column TEXT` becomes `column TEXT COLLATE NOCASE`.
QString noCase(QString sql, const QString& column)
{
    static const QString kTemplate = QStringLiteral("(\\b%1 TEXT)(?! COLLATE)");
    return sql.replace(QRegularExpression(kTemplate.arg(column)), QStringLiteral("\\1 COLLATE NOCASE"));
}

// Version 1 to 2: the master's path holds 255 characters, as the other paths.
bool widenServerPath(Db& db)
{
    return recreate(db, QStringLiteral("tishidata"), [](QString sql) {
        return sql.replace(QRegularExpression(QStringLiteral("length\\(strServer\\)\\s*<=\\s*50\\b")),
                           QStringLiteral("length(strServer) <= 255"));
    });
}

// Version 2 to 3: departments, forms of address and note categories are
// unique without regard to case. Of values that differ only in case the first
// entered stays.
bool uniqueWithoutCase(Db& db)
{
    for (const char* t : kClassTables)
        if (!recreate(db, QLatin1String(t), [](const QString& sql) { return noCase(sql, QStringLiteral("Class")); },
                      true))
            return false;
    return recreate(db, QStringLiteral("Chenhu"), [](const QString& sql) { return noCase(sql, QStringLiteral("Name")); },
                    true) &&
           recreate(db, QStringLiteral("JsTxLeiBie"),
                    [](const QString& sql) { return noCase(sql, QStringLiteral("Class")); }, true);
}

// Version 3 to 4: the bookkeeping of SMS parts handed to a modem or the
// gateway (one row per SMS not settled), the number of the last run whose
// bookkeeping landed, and the index by which a history row of the same SMS is
// found. Files where the program made them itself keep theirs.
bool sendJournal(Db& db)
{
    return db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)")) &&
           db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS DxSendJournalKey ON DxSendJournal (strKey)")) &&
           db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSendRun (Id INTEGER PRIMARY KEY, "
                                  "lngRun INTEGER NOT NULL)")) &&
           db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS dxhistory_sms ON dxhistory (CzId, BirthId)"));
}

using JournalUpgrade = bool (*)(Db& db);

JournalUpgrade& smsJournalUpgrade()
{
    static JournalUpgrade upgrade = nullptr;
    return upgrade;
}

// The note marks an earlier version's cards wrote under the station's name
// cut to 20 characters are also kept under the name itself, which this
// version asks about; those of the cut name stay for the earlier version.
bool noteMarksOfCutNames(Db& db)
{
    QStringList cut;
    {
        Query q(db, QStringLiteral("SELECT DISTINCT strComputer FROM JsTxFlag WHERE length(strComputer) = 20"));
        while (q.next())
            cut << q.textOrEmpty(0);
        if (!q.ok())
            return false;
    }
    for (const QString& name : cut) {
        const QString station = StationOfCutName(db, name);
        if (station != name &&
            !db.exec(QStringLiteral("INSERT INTO JsTxFlag (strComputer, JsId, StartDate, Time, SrId) "
                                    "SELECT ?, JsId, StartDate, Time, SrId FROM JsTxFlag WHERE strComputer = ?"),
                     {station, name}))
            return false;
    }
    return true;
}

// Version 4 to 5: the journal of an SMS keeps the texts of its parts, so
// that what is kept under a recipient's occasion goes on with the text it
// first had. Rows without them are of the earlier identity by text: the SMS
// engine reads them into the new one here, before any station reads them.
bool journalTexts(Db& db)
{
    if (!db.exec(QStringLiteral("ALTER TABLE DxSendJournal ADD COLUMN strSegs TEXT")) || !noteMarksOfCutNames(db))
        return false;
    bool rows = false;
    {
        Query q(db, QStringLiteral("SELECT 1 FROM DxSendJournal LIMIT 1"));
        rows = q.next();
        if (!q.ok())
            return false;
    }
    return !rows || (smsJournalUpgrade() && smsJournalUpgrade()(db));
}

// Version 5 to 6: the journals are found by their key without regard to
// case, as every statement on them asks; the index by the key as it is spelt
// served none of them, each looking through the whole table.
bool journalKeyWithoutCase(Db& db)
{
    return db.exec(QStringLiteral("DROP INDEX IF EXISTS DxSendJournalKey")) &&
           db.exec(QStringLiteral("CREATE INDEX DxSendJournalKey ON DxSendJournal (strKey COLLATE NOCASE)"));
}

struct SchemaStep {
    int from;  // the version the step starts from; it ends at from + 1
    bool (*apply)(Db& db);
};

// Every step, in order. A new step goes at the end, and resources/schema.sql
// gets the same change and the new version number.
const SchemaStep kSteps[] = {
    {1, widenServerPath},
    {2, uniqueWithoutCase},
    {3, sendJournal},
    {4, journalTexts},
    {5, journalKeyWithoutCase},
};

}  // namespace

void SetSmsJournalUpgrade(bool (*upgrade)(Db& db)) { smsJournalUpgrade() = upgrade; }

QString UpgradeFailure(const QList<DbError>& errors)
{
    for (const DbError& e : errors)
        if ((e.code & 0xff) == 5 || (e.code & 0xff) == 6)  // SQLITE_BUSY, SQLITE_LOCKED
            return HeldFileCause();
    if (errors.isEmpty())
        return QStringLiteral("早期版本的数据未能转换");
    const int code = errors.first().code;
    if (DbIsDamaged(code) || (code & 0xff) == 26)  // SQLITE_NOTADB
        return QStringLiteral("数据库文件已损坏");
    switch (code & 0xff) {
    case 8:  // SQLITE_READONLY
        return QStringLiteral("数据库文件只读,无法写入");
    case 10:  // SQLITE_IOERR
        return QStringLiteral("数据库文件读写出错");
    case 13:  // SQLITE_FULL
        return QStringLiteral("磁盘已满,数据库文件无法写入");
    case 14:  // SQLITE_CANTOPEN
        return QStringLiteral("数据库文件无法打开");
    default:
        return QStringLiteral("数据库读写失败(SQLite错误%1)").arg(code);
    }
}

int LatestSchemaVersion() { return std::end(kSteps)[-1].from + 1; }

int SchemaVersion(Db& db)
{
    Query q(db, QStringLiteral("SELECT version FROM schema_version"));
    if (!q.next())
        return 0;
    const int v = int(q.integer(0));
    return q.ok() ? v : 0;
}

bool UpgradeSchema(Db& db, QString* cause)
{
    const auto failed = [cause](const QList<DbError>& errors) {
        if (cause)
            *cause = UpgradeFailure(errors);
        return false;
    };
    int version = SchemaVersion(db);
    if (version <= 0)
        return failed(db.errors());
    for (const SchemaStep& step : kSteps) {
        if (step.from < version)
            continue;
        if (step.from != version)
            return failed({});
        if (!db.begin())
            return failed(db.errors());
        if (!step.apply(db) ||
            !db.exec(QStringLiteral("UPDATE schema_version SET version = ?"), {step.from + 1}) || !db.commit()) {
            // The errors before the rollback clears them.
            const QList<DbError> errors = db.errors();
            if (db.inTransaction())
                db.rollback();
            return failed(errors);
        }
        version = step.from + 1;
    }
    return version >= LatestSchemaVersion();
}
