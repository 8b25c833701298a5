/*
 * Opens, checks, creates and closes the SQLite database files, and words the messages for a
 * damaged one. Opening an existing file for use goes through openExisting, called directly or on
 * the thread of BackgroundOpen. CheckMdb grades a whole file, and backupCheck keeps its last
 * verdict so that the warning and advice texts can be rebuilt without reading the backup again.
 * TellDamage takes a failed connection and brings the warning to the panel and, if asked, to a
 * box. CreateDatabase builds a new file under a temporary name and renames it at the end.
 */
#include "database.h"

#include "contact_backup_choice.h"
#include "station.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/services.h"

namespace {

// A file only counts as one of our databases when it holds our schema.
bool probeSchema(Db& db)
{
    // Only the success of the query counts: a missing table makes it fail, while an empty one
    // passes.
    Query q(db, QStringLiteral("SELECT version FROM schema_version"));
    q.next();
    return q.ok();
}

bool openExisting(const QString& path, const QString& key, Db& db)
{
    if (!db.open(path, key, false))
        return false;
    // A file we cannot change would fail every save later on.
    if (!probeSchema(db) || !db.checkWritable()) {
        // The errors are copied before close() and recorded again after it, so the caller can
        // still read from the closed connection why the open failed.
        const QList<DbError> errors = db.errors();
        db.close();
        for (const DbError& e : errors)
            db.recordError(e.code, e.message);
        return false;
    }
    return true;
}

}  // namespace

QString MdbConnStr(const QString& path) { return QStringLiteral("Data Source=") + path; }

bool OpenLocalMdb(const QString& path) { return openExisting(path, g().dbKey, g().gCnLocal); }

bool OpenMdb(const QString& path, Db& connection) { return openExisting(path, g().dbKey, connection); }

// The new thread uses db_ and opened_ at once, so both must be constructed before it starts.
// Members are built in the order of their declaration, which is why thread_ has to stay the last
// one in the class. Path and key are captured by value because the caller's strings may be gone
// before the thread reads them.
BackgroundOpen::BackgroundOpen(const QString& path, const QString& key, std::function<void(Db&)> thenOnItsThread)
    : thread_([this, path, key, then = std::move(thenOnItsThread)] {
          opened_ = openExisting(path, key, db_);
          if (opened_ && then)
              then(db_);
      })
{
}

BackgroundOpen::~BackgroundOpen()
{
    // Destroying a std::thread that is still joinable ends the program, and the thread works on
    // members of this object. The wait is therefore needed when finish() was not called, too.
    if (thread_.joinable())
        thread_.join();
}

bool BackgroundOpen::finish(Db& connection)
{
    if (thread_.joinable())
        thread_.join();
    // The join comes first because db_ and opened_ have no lock. The connection is moved out, so
    // it can be handed over only once.
    connection = std::move(db_);
    return opened_;
}

bool GetServerRole(Db& connection, QString& role)
{
    Query q(connection, QStringLiteral(" select strC_S from tishidata where Id=1"));
    if (!q.next())
        return false;
    const QString r = q.text("strC_S");
    if (!q.ok())
        return false;
    role = r;
    return true;
}

QString AdoErrorList(const Db& connection)
{
    QString list;
    for (const DbError& e : connection.errors())
        list += QStringLiteral("SQLite reported ") + QString::number(e.code) + QStringLiteral(" - ") + e.message +
                QStringLiteral("\r\n");
    return list;
}

int AdoErrorCode(const Db& connection)
{
    // One such error anywhere in the list decides for -2; an empty list gives -1.
    for (const DbError& e : connection.errors())
        if (DbIsUnreachable(e.code))
            return -2;
    return -1;
}

MdbCheck CheckMdb(const QString& path, const QString& key)
{
    Db db;
    if (!db.open(path, key)) {
        const QList<DbError> errors = db.errors();
        // Runs one of the DbIs... tests over the copied list, so a cause is found wherever it
        // stands among the errors.
        const auto any = [&errors](bool (*of)(int)) {
            return std::any_of(errors.cbegin(), errors.cend(), [of](const DbError& e) { return of(e.code); });
        };
        // A first page the key does not open, in a file whose later page
        // the key checks, is a damaged one, not another key.
        if (any(DbIsNotADatabase))
            return DbKeyChecksALaterPage(path, key) ? MdbCheck::Damaged : MdbCheck::NotADatabase;
        return any(DbIsDamaged) ? MdbCheck::Damaged : MdbCheck::Fails;
    }
    // A file cut short past its first page fails here too.
    if (!db.checkWhole())
        return DbIsDamaged(db.errors().value(0).code) ? MdbCheck::Damaged : MdbCheck::Fails;
    return probeSchema(db) ? MdbCheck::Sound : MdbCheck::Damaged;
}

QString BackupTime(const QString& bakPath, bool seconds)
{
    const QFileInfo bak(bakPath);
    if (!bak.isFile())
        return QString();
    // The time is the file's own modification time, so rewriting the backup by any means makes it
    // look newer.
    return QStringLiteral("(备份于") +
           bak.lastModified().toString(seconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm")) +
           QLatin1Char(')');
}

namespace {

// How the backup `bak` checks, once for each state of the file: a warning
// is built again at every failure it tells, and the check reads the whole
// file.
MdbCheck backupCheck(const QString& bak)
{
    struct Checked {
        QString path, key;
        qint64 size = -1;
        QDateTime modified, changed;
        MdbCheck check = MdbCheck::Fails;
    };
    // Holds one result only, so asking about two backups in turn checks each of them again. It is
    // shared without a lock, so calls must not overlap between threads.
    static Checked last;
    const QFileInfo file(bak);
    const QString key = g().dbKey;
    // A difference in any of these runs the check again. The change time is compared as well
    // because a file can be replaced by one with the same size and a preserved modification time.
    // At first last.path is empty and cannot equal an absolute path, so the first call does check.
    if (last.path != file.absoluteFilePath() || last.key != key || last.size != file.size() ||
        last.modified != file.lastModified() || last.changed != file.metadataChangeTime()) {
        last = {file.absoluteFilePath(), key, file.size(), file.lastModified(), file.metadataChangeTime(),
                CheckMdb(bak, key)};
    }
    return last.check;
}

// The backup's time, unless it is the copy this run's start made: a warning
// never points at an older copy as if it were that one.
QString olderBackupTime(const QString& bakPath, bool seconds)
{
    // The two seconds leave room for file systems that store times coarsely. With a start at
    // 10:00:05, a backup of 10:00:03 counts as this run's copy and gets no time, while one of
    // 10:00:02 does.
    const QDateTime started = g().gStartedAt;
    if (!started.isValid() || QFileInfo(bakPath).lastModified() >= started.addSecs(-2))
        return QString();
    return BackupTime(bakPath, seconds);
}

}  // namespace

QString DamageWarning(const QString& dbPath, const QString& failed, bool withPath)
{
    QString text = QStringLiteral("严重警告:数据库已损坏,") + failed + QLatin1Char('!');
    const QFileInfo db(dbPath);
    // Looked for beside the damaged file, not beside this station's own, so a failure on the
    // master's file names the master's backup.
    const QString bak = db.absolutePath() + QLatin1Char('/') + DbBakFileName();
    if (!QFileInfo::exists(bak))
        return text;
    const QString ownPath = g().gDbPath;
    // An unset gDbPath counts as own. Both sides are made absolute, so a relative and a full
    // spelling of the same path compare equal.
    const bool own = ownPath.isEmpty() || db.absoluteFilePath() == QFileInfo(ownPath).absoluteFilePath();
    const MdbCheck check = backupCheck(bak);
    // A time is added for a sound backup only. withPath also selects its precision: seconds in the
    // long form, minutes in the short one.
    if (check == MdbCheck::Sound)
        return text + QStringLiteral("完好的备份在") +
               (withPath ? bak : (own ? QString() : QStringLiteral("主站的")) + DbBakFileName()) + olderBackupTime(bak, withPath);
    return text + (own ? QStringLiteral("它的备份") : QStringLiteral("主站的备份")) + (withPath ? bak : DbBakFileName()) +
           (check == MdbCheck::Damaged ? QStringLiteral("也已损坏") : QStringLiteral("也打不开"));
}

QString StartAnewAdvice(const QString& dir, const QString& keepAside)
{
    // A new database, made by a start without a command line once neither
    // file is in its place, into which the contacts' text backup can be
    // imported. The files kept aside hold everything else. A start on a new
    // or emptied database never replaces a text backup that holds contacts
    // (BirthBackup), so the files named here outlive the step.
    const TextBackupChoice choice = ChooseContactTextBackup(dir);
    const bool commandLine = !g().gCommandLine.isEmpty();
    QString fromText, fuller;
    if (choice.newest)
        fromText = QStringLiteral("联系人最新的文本备份") + choice.newest->path + TextBackupCountAndTime(*choice.newest);
    if (choice.fuller)
        fuller = QStringLiteral("    较早的文本备份") + choice.fuller->path + TextBackupCountAndTime(*choice.fuller) +
                 QStringLiteral("中的联系人比最新的备份多得多") +
                 (commandLine ? QStringLiteral("。")
                              : QStringLiteral(":如果联系人并不是有意删减的(例如最新的备份不完整),请改为导入该文件。"));
    // This branch can return the empty text, which DamageAdvice tests for before adding a line
    // break. The fuller backup is named only together with a newest one.
    if (commandLine)
        return fromText.isEmpty() ? QString()
                                  : QStringLiteral("    ") + fromText + QStringLiteral("还在。") +
                                        (fuller.isEmpty() ? QString() : QLatin1Char('\n') + fuller);
    // The sentence is left open here: the import step joins it when there is a text backup to
    // import, and the full stop follows in both cases.
    QString text = QStringLiteral("    可以把") + keepAside + QStringLiteral("后重新启动,程序会新建一个空的数据库");
    if (!fromText.isEmpty())
        text += QStringLiteral(",再用菜单“文件→从外部文件导入生日记录”导入") + fromText;
    text += QStringLiteral("。");
    return fuller.isEmpty() ? text : text + QLatin1Char('\n') + fuller;
}

// A fragment that StartAnewAdvice sets after "可以把" and before "后重新启动", so it must carry no full
// stop of its own.
QString KeepDbAside() { return QStringLiteral("该文件改名保存(例如改为natus5_damaged.db)"); }

QString KeepBothAside()
{
    return QStringLiteral("这两个文件改名保存(例如改为natus5_damaged.db和natus5_bak_damaged.db)");
}

QString DamageAdvice(const QString& dbPath)
{
    const QFileInfo db(dbPath);
    const QString dir = db.absolutePath();
    const QString bak = dir + QLatin1Char('/') + DbBakFileName();
    const bool bakThere = QFileInfo(bak).isFile();
    QString text;
    if (!bakThere) {
        text = QStringLiteral("    该文件夹中没有它的备份") + DbBakFileName() + QLatin1Char('!');
    } else {
        const MdbCheck check = backupCheck(bak);
        // Copying a sound backup back is the whole remedy, so the advice ends here. A missing or
        // unusable backup goes on to the step of starting anew.
        if (check == MdbCheck::Sound)
            return QStringLiteral("    完好的备份在") + bak + BackupTime(bak) +
                   QStringLiteral(":请先把损坏的文件改名保存(例如改为natus5_damaged.db),再把该备份复制为") + db.fileName() +
                   QStringLiteral(",然后重新启动。");
        text = QStringLiteral("    它的备份") + bak + BackupTime(bak) +
               (check == MdbCheck::Damaged ? QStringLiteral("也已损坏") : QStringLiteral("也打不开")) +
               QStringLiteral(",不能用来恢复!请保留这两个文件,不要删除或覆盖它们。");
    }
    // A backup that is there but unusable has to be moved away together with the database, since a
    // new one is made only when neither file is in its place.
    const QString anew =
        StartAnewAdvice(dir, bakThere ? KeepBothAside() : KeepDbAside());
    return anew.isEmpty() ? text : text + QLatin1Char('\n') + anew;
}

QString DamageStopsStart(const QString& dbPath, const QString& failed)
{
    return QStringLiteral("    严重警告:数据库") + dbPath + QStringLiteral("已损坏,") + failed + QStringLiteral("!") +
           QLatin1Char('\n') + DamageAdvice(dbPath);
}

QString HeldStopsStart(const QString& dbPath)
{
    return QStringLiteral("    本地生日数据库文件:") + dbPath +
           QStringLiteral("正被其他站点占用(例如正在导入联系人或保存大量记录),程序等待后仍无法打开它!") + QLatin1Char('\n') +
           QStringLiteral("    请稍候,等其他站点的这项操作完成后重新启动。");
}

QString TellDamage(Db& cn, const QString& failed, bool box)
{
    // Copied before metDamage() is asked and written back when the answer is no, so the caller's
    // later AdoErrorCode or AdoErrorList sees the original failure. After damage they are not
    // written back, and the returned warning is what to use.
    const QList<DbError> errors = cn.errors();
    if (!cn.metDamage()) {
        cn.clearErrors();
        for (const DbError& e : errors)
            cn.recordError(e.code, e.message);
        return {};
    }
    Station& s = g();
    const QString warning = DamageWarning(cn.path(), failed);
    WarnOnPanel1(warning);
    // The short warning serves as the key for what was already shown. It contains `failed`, so a
    // different failed operation gets a box of its own. It is noted before the box opens, so the
    // same failure met while the box is up does not open a second one.
    if (box && !s.gDamageBoxed.contains(warning)) {
        s.gDamageBoxed.append(warning);
        svc().prompter->msgBox(DamageWarning(cn.path(), failed, true), AppTitle(), MsgIcon::Critical);
    }
    return warning;
}

QString DamageOr(Db& cn, const QString& failed, const QString& otherwise, bool box)
{
    const QString warning = TellDamage(cn, failed, box);
    return warning.isEmpty() ? otherwise : warning;
}

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stays a static function at file
// level. It registers the embedded files, which a linker may drop when they come from a static
// library.
static void initResources() { Q_INIT_RESOURCE(resources); }

void CloseConnections()
{
    Station& s = g();
    s.gCnLocal.close();
    s.gCnServer.close();  // a no-op unless the slave is online
}

QString SchemaSql()
{
    initResources();
    QFile f(QStringLiteral(":/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool CreateDatabase(const QString& path, const QString& key, QString* failure, bool* diskFull)
{
    // Preset here, so it is defined on every return. `failure` is written only when a database
    // step fails, so a caller should pass it in empty.
    if (diskFull)
        *diskFull = false;
    if (QFileInfo::exists(path))
        return false;
    const QString fresh = path + QStringLiteral(".new");
    // A file left by an interrupted run may already hold tables, on which the schema script would
    // fail.
    QFile::remove(fresh);
    const QString sql = SchemaSql();
    if (sql.isEmpty())
        return false;
    {
        // auto_vacuum has to be set before the first table exists, so it precedes the script,
        // which then runs in one transaction. The block ends the life of db before the file is
        // synced and renamed.
        Db db;
        // Incremental mode lets the start's compaction cost what it frees.
        if (!db.open(fresh, key, true) || !db.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL")) ||
            !db.begin() || !db.execScript(sql) || !db.commit()) {
            if (failure)
                *failure = AdoErrorList(db);
            // Extended SQLite codes keep the primary code in their low byte, so masking compares
            // the kind alone: 778, a failed write, becomes 10 and does not match. The list is read
            // before close().
            if (diskFull)
                *diskFull = std::any_of(db.errors().cbegin(), db.errors().cend(),
                                        [](const DbError& e) { return (e.code & 0xff) == 13; });  // SQLITE_FULL
            db.close();
            QFile::remove(fresh);
            return false;
        }
    }
    // The contents are forced to disk before the rename. In the other order a power cut could
    // leave the final name on a file whose data never arrived.
    if (!SyncFile(fresh) || !ReplaceFile(fresh, path)) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}
