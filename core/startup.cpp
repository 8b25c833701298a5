#include "startup.h"

#include "contact_cache.h"
#include "database.h"
#include "lunar.h"
#include "schema_upgrade.h"
#include "settings.h"
#include "slave_copy.h"
#include "stations.h"
#include "station.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/services.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

std::function<void(int step)> gCompactStepHook;

namespace {

void step(int n)
{
    if (gCompactStepHook)
        gCompactStepHook(n);
}

const QString kKeySetting = QStringLiteral("Database/Password");

QString settingsPath(const QString& programDir) { return QDir(programDir).filePath(SettingsFileName()); }

// The database key is a setting of the installation, kept beside the program;
// without the setting the installed files' key applies. False, with the box
// naming the setting, when it is there but reads as empty (an empty value, or
// one the settings reader turns into a list).
bool readDbKey(const QString& programDir, QString& key)
{
    const QString path = settingsPath(programDir);
    const QString name = kKeySetting;
    QSettings ini(path, QSettings::IniFormat);
    if (!ini.contains(name)) {
        key = DbDefaultKey();
        return true;
    }
    const QVariant v = ini.value(name);
    key = v.typeId() == QMetaType::QString ? v.toString() : QString();
    if (!key.isEmpty())
        return true;
    svc().prompter->msgBox(QStringLiteral("设置文件") + path + QStringLiteral("中的数据库密码设置[Database] Password") +
                               QStringLiteral("为空或无效,无法打开生日数据库!请改正该设置(或删除该项以使用缺省密码)后重试。"),
                           AppTitle(), MsgIcon::Critical);
    return false;
}

// The compaction proper. A file in incremental mode gives its free pages
// back at a cost that grows with them, not with the file; any other file is
// rebuilt once by VACUUM, which also switches it to that mode.
bool reclaimFreePages(Db& db)
{
    bool incremental = false;
    {
        Query mode(db, QStringLiteral("PRAGMA auto_vacuum"));
        incremental = mode.next() && mode.integer(0) == 2;
        if (!mode.ok())
            return false;
    }
    if (incremental)
        return db.exec(QStringLiteral("PRAGMA incremental_vacuum"));
    return db.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL")) && db.exec(QStringLiteral("VACUUM"));
}

// A folder or a database file that cannot be written is told as such: the
// open would fail on it as on a damaged file, whose box advises to put the
// backup in the file's place.
void tellNotWritable(const QString& path, bool folder, bool diskFull = false)
{
    QString text;
    if (diskFull)
        text = QStringLiteral("    数据文件夹:") + path + QStringLiteral("所在的磁盘已满,不能写入!") + QLatin1Char('\n') +
               QStringLiteral("    请在该磁盘上腾出空间后重新启动。");
    else if (folder)
        text = QStringLiteral("    数据文件夹:") + path + QStringLiteral("不能写入!") + QLatin1Char('\n') +
               QStringLiteral("    生日数据库") + DbFileName() + QStringLiteral("和它的备份") + DbBakFileName() +
               QStringLiteral("都保存在该文件夹中,请让该文件夹可以写入后重新启动。");
    else
        text = QStringLiteral("    本地生日数据库文件:") + path + QStringLiteral("只能读取,不能写入!") + QLatin1Char('\n') +
               QStringLiteral("    请让该文件可以写入后重新启动。");
    svc().prompter->msgBox(text, AppTitle(), MsgIcon::Critical);
}

// The step that frees the lock at `path`, fit for what is there, and one
// that loses nothing: a file, a link (not what it points at), a socket or a
// pipe hold nothing and are deleted; a folder, or anything else, is moved
// aside with all it holds.
QString freeLockStep(const QString& path)
{
    const QString again = QStringLiteral("后重新启动。");
    switch (FileKindAt(path)) {
    case FileKind::None:
    case FileKind::File: return QStringLiteral("请删除该文件") + again;
    case FileKind::Link: return QStringLiteral("请删除该链接(它所指向的文件或文件夹不受影响)") + again;
    case FileKind::Folder: return QStringLiteral("请把该文件夹改名或移到别处(其中的文件都会保留)") + again;
    case FileKind::Socket: return QStringLiteral("请删除该套接字(它不保存任何数据)") + again;
    case FileKind::Pipe: return QStringLiteral("请删除该管道(它不保存任何数据)") + again;
    case FileKind::Device: break;
    }
    return QStringLiteral("请把该设备文件改名或移到别处") + again;
}

// One program at a time works on a data folder: it holds the lock file in
// the folder while it runs. A folder that is not there holds no database,
// which the open then tells.
bool takeDataFolder()
{
    const QString title = AppTitle();
    const Station& s = g();
    const QString dir = s.dataDir();
    if (!QFileInfo(dir).isDir())
        return true;
    if (!DbCanWrite(dir)) {
        tellNotWritable(QDir::cleanPath(dir), true);
        return false;
    }
    if (QFileInfo::exists(s.gDbPath) && !DbCanWrite(s.gDbPath)) {
        tellNotWritable(s.gDbPath, false);
        return false;
    }
    const InstanceLockResult taken = svc().instance->tryLock(dir + LockFileName());
    switch (taken) {
    case InstanceLockResult::Taken:
        return true;
    case InstanceLockResult::HeldByAnother:
        svc().prompter->msgBox(title + QStringLiteral("已经处于运行状态"), title, MsgIcon::Information);
        return false;
    case InstanceLockResult::Undecided:
        svc().prompter->msgBox(QStringLiteral("    数据文件夹:") + QDir::cleanPath(dir) + QStringLiteral("中的") + LockFileName() +
                                   QStringLiteral("无法判断是否有程序正在使用!") + QLatin1Char('\n') + QStringLiteral("    如果没有") + title +
                                   QStringLiteral("在该文件夹上运行(在任何一台计算机上),") + freeLockStep(dir + LockFileName()),
                               title, MsgIcon::Critical);
        return false;
    case InstanceLockResult::NotWritable:
    case InstanceLockResult::DiskFull:
        break;
    }
    tellNotWritable(QDir::cleanPath(dir), true, taken == InstanceLockResult::DiskFull);
    return false;
}

// A file of another kind (a text such as a contacts file, a workbook,
// another program's database) rather than one of ours, damaged or not: ours
// is encrypted from its first byte on, and no page of it reads as text.
bool otherKindOfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4096);
    const auto bytes = [](const auto& literal) { return QByteArray(literal, qsizetype(sizeof literal - 1)); };
    const QByteArray kMagic[] = {bytes("SQLite format 3"), bytes("PK\x03\x04"), bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"),
                                 bytes("%PDF-"), bytes("\x00\x01\x00\x00Standard Jet DB"),
                                 bytes("\x00\x01\x00\x00Standard ACE DB"), bytes("\xFF\xD8\xFF"),
                                 bytes("\x89PNG\r\n\x1A\n"), bytes("GIF8"), bytes("\x1F\x8B\x08"),
                                 bytes("7z\xBC\xAF\x27\x1C"), bytes("Rar!\x1A\x07")};
    for (const QByteArray& magic : kMagic)
        if (head.startsWith(magic))
            return true;
    if (head.isEmpty())
        return false;
    const auto text = [](uint c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0x1B || c == 0x1A; };
    // UTF-16 text (a spreadsheet's "Unicode text"), marked so.
    const bool little = head.startsWith("\xFF\xFE"), big = head.startsWith("\xFE\xFF");
    if (little || big) {
        for (qsizetype i = 2; i + 1 < head.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(head[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(head[little ? i + 1 : i]);
            if (!text(uint(hi) << 8 | lo))
                return false;
        }
        return true;
    }
    return std::all_of(head.cbegin(), head.cend(), [&text](char c) { return text(static_cast<unsigned char>(c)); });
}

// Why the database did not open (`failed` holds the errors of the open),
// told so that following the box loses nothing: the backup is offered only
// for a file that is not there or is damaged, never over a file. The backup
// beside the file has the same key, so it tells a key that does not open the
// file from a damaged first page.
QString openFailureText(const QString& programDir, const Db& failed, const QString& createFailure)
{
    const Station& s = g();
    const QString& path = s.gDbPath;
    const QString bak = s.dataDir() + DbBakFileName();
    const bool bakThere = QFileInfo(bak).isFile();
    const QString head = QStringLiteral("    本地生日数据库文件:") + path;
    const QFileInfo file(path);
    if (!file.exists()) {
        QString text = head + QStringLiteral("不存在!") + QLatin1Char('\n');
        if (!s.gCommandLine.isEmpty())
            return text + QStringLiteral("    请检查启动命令行中的数据库文件路径是否正确。");
        if (bakThere) {
            // Offered only once it checks sound, as a damaged file's backup is.
            const MdbCheck check = CheckMdb(bak, s.dbKey);
            if (check == MdbCheck::Sound)
                return text + QStringLiteral("    它的备份") + bak + QStringLiteral("还在:可以把该备份复制为") + DbFileName() +
                       QStringLiteral("后重新启动。");
            return text + QStringLiteral("    它的备份") + bak + BackupTime(bak) +
                   (check == MdbCheck::Damaged ? QStringLiteral("已损坏") : QStringLiteral("打不开")) +
                   QStringLiteral(",不能用来恢复!请保留该文件,不要删除或覆盖它。") + QLatin1Char('\n') +
                   StartAnewAdvice(s.dataDir(), QStringLiteral("该备份改名保存(例如改为natus5_bak_damaged.db)"));
        }
        return text + QStringLiteral("    新建该文件失败") +
               (createFailure.isEmpty() ? QStringLiteral("!") : QStringLiteral(":") + createFailure.trimmed());
    }
    if (!file.isFile()) {
        // A folder, or a device or pipe that no database can be.
        const bool folder = file.isDir();
        const QString what = folder ? QStringLiteral("是一个文件夹,不是数据库文件!") : QStringLiteral("不是生日数据库文件!");
        if (!s.gCommandLine.isEmpty())
            return head + what + QLatin1Char('\n') + QStringLiteral("    请检查启动命令行中的数据库文件路径是否正确。");
        return head + what + QLatin1Char('\n') + QStringLiteral("    请把该") +
               (folder ? QStringLiteral("文件夹") : QStringLiteral("文件")) + QStringLiteral("改名或移到别处后重新启动。");
    }

    // Another station's import or long write outlasted the wait: the file
    // is whole, and a later start opens it.
    if (DbIsHeld(failed.errors()))
        return HeldStopsStart(path);

    const auto notOurs = [&]() -> QString {
        return head + QStringLiteral("不是生日数据库文件!") + QLatin1Char('\n') +
               (s.gCommandLine.isEmpty() ? DamageAdvice(path)
                                         : QStringLiteral("    请检查启动命令行中的数据库文件路径是否正确。"));
    };
    if (otherKindOfFile(path))
        return notOurs();

    MdbCheck how = CheckMdb(path, s.dbKey);
    // Our files are whole pages; one the key does not open and that is none
    // is another kind of file, such as a short text.
    if (how == MdbCheck::NotADatabase && file.size() % kDbEarlierPageSize != 0)
        return notOurs();
    if (how == MdbCheck::NotADatabase) {
        const MdbCheck bakOpens = bakThere ? CheckMdb(bak, s.dbKey) : MdbCheck::Fails;
        // A backup the key opens, or one whose later page it checks, shows
        // the key right.
        if (bakOpens == MdbCheck::Sound || bakOpens == MdbCheck::Damaged) {
            how = MdbCheck::Damaged;
        } else {
            const QString ini = settingsPath(programDir);
            // A settings file that is there but cannot be read gives no key:
            // the default one was tried, whatever the file holds.
            const bool iniUnreadable = QFileInfo::exists(ini) && !QFile(ini).open(QIODevice::ReadOnly);
            QString text = iniUnreadable ? QStringLiteral("    设置文件") + ini + QStringLiteral("无法读取,缺省的数据库密码")
                           : QSettings(ini, QSettings::IniFormat).contains(kKeySetting)
                               ? QStringLiteral("    设置文件") + ini + QStringLiteral("中的数据库密码[Database] Password")
                               : QStringLiteral("    设置文件") + ini +
                                     QStringLiteral("中没有数据库密码[Database] Password,缺省的数据库密码");
            text += QStringLiteral("打不开本地生日数据库文件:") + path + QLatin1Char('!') + QLatin1Char('\n');
            // No later page of either file told the key right: most often
            // another key, but both files may be damaged from their first
            // bytes on. Both causes, each with its step; neither loses a file.
            const auto orDamaged = [&s](bool both) -> QString {
                const QString anew =
                    StartAnewAdvice(s.dataDir(), both ? KeepBothAside() : KeepDbAside()).trimmed();
                return QLatin1Char('\n') + QStringLiteral("    如果这样还打不开,可能是") +
                       (both ? QStringLiteral("这两个文件都已损坏:") : QStringLiteral("该文件已损坏:")) +
                       (s.gCommandLine.isEmpty() ? anew
                                                 : (both ? QStringLiteral("请保留这两个文件,不要删除或覆盖它们。")
                                                         : QStringLiteral("请保留该文件,不要删除或覆盖它。")) +
                                                       anew);
            };
            if (bakOpens == MdbCheck::NotADatabase)
                return text + QStringLiteral("    它的备份") + DbBakFileName() +
                       (iniUnreadable ? QStringLiteral("也打不开:请让该设置文件可以读取后重新启动。")
                                      : QStringLiteral("也打不开:请把该设置改为这个数据库的密码后重新启动。")) +
                       orDamaged(true);
            text += QStringLiteral("    可能是密码不对,也可能是该文件已损坏或者不是生日数据库。");
            return bakThere || !s.gCommandLine.isEmpty() ? text : text + orDamaged(false);
        }
    }
    if (how == MdbCheck::Damaged)
        return head + QStringLiteral("已损坏(或者不是生日数据库),无法打开!") + QLatin1Char('\n') + DamageAdvice(path);
    return head + QStringLiteral("连接建立失败!") + QLatin1Char('\n') + QStringLiteral("    ") + AdoErrorList(failed).trimmed();
}

}  // namespace

void FillSkinColors()
{
    static const char* const kColors[14][4] = {
        {"FFFFFF", "CCCCCC", "CCFFFF", "Dbd187"}, {"000000", "000000", "000000", "000000"},
        {"ECE9D8", "ECE9D8", "ECE9D8", "ECE9D8"}, {"000000", "000000", "000000", "000000"},
        {"000000", "000000", "000000", "000000"}, {"00cc66", "330000", "00FF00", "00cc66"},
        {"FF0000", "FF0000", "FF0000", "FF0000"}, {"0000FF", "0000FF", "0000FF", "0000FF"},
        {"E0E0E0", "CCCCCC", "CCFFFF", "Dbd187"}, {"E0E0E0", "CCCCCC", "CCFFFF", "Dbd187"},
        {"FFC0C0", "FFC0C0", "FFC0C0", "FFC0C0"}, {"000000", "000000", "000000", "000000"},
        {"CCCCCC", "999999", "666666", "BBBBBB"}, {"7B97E0", "7B97E0", "7B97E0", "7B97E0"},
    };
    for (int role = 1; role <= 14; ++role)
        for (int skin = 1; skin <= 4; ++skin)
            g().gSkinColor[role][skin] = QString::fromLatin1(kColors[role - 1][skin - 1]);
}

QString GetComputerNameWmi() { return svc().system->computerName(); }

bool IsAutoRun() { return svc().autostart->isSet(); }

QString DamagedDbWarning() { return DamageWarning(g().gDbPath, QStringLiteral("启动校验失败")); }

namespace {

// Short: with the backup's time they fit panel 1 of the main window.
const QString kDiskFull = QStringLiteral("磁盘已满");
const QString kFileAccess = QStringLiteral("文件读写出错");

// Why a step of the compaction or of the copy failed that met no damaged page.
QString backupFailureCause(const Db& db)
{
    for (const DbError& e : db.errors()) {
        const int primary = e.code & 0xff;
        if (primary == 13)  // SQLITE_FULL
            return kDiskFull;
        if (primary == 5 || primary == 6)  // SQLITE_BUSY, SQLITE_LOCKED
            return QStringLiteral("被其他站点占用");
    }
    return kFileAccess;
}

QString errnoCause(int error) { return error == ENOSPC || error == EDQUOT ? kDiskFull : kFileAccess; }

}  // namespace

QString StartBackupWarning(bool withPath)
{
    const Station& s = g();
    if (s.gBackupFailure.isEmpty())
        return QString();
    const QString bak = s.dataDir() + DbBakFileName();
    // The backup's time first, where the panel shows it; the cause after it.
    const QString failed = QStringLiteral(",启动时备份失败:") + s.gBackupFailure + QLatin1Char('!');
    const QFileInfo file(bak);
    if (!file.isFile())
        return QStringLiteral("严重警告:还没有数据库备份") + (withPath ? bak : QString()) + failed;
    return QStringLiteral("严重警告:") + (withPath ? QStringLiteral("数据库备份") + bak : QStringLiteral("备份")) +
           QStringLiteral("仍是") + file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
           QStringLiteral("的") + failed;
}

bool TellStartBackup()
{
    WaitForStartBackup();
    Station& s = g();
    if (s.gBackupFailure.isEmpty())
        return false;
    s.gBackupWarning = StartBackupWarning(false);
    if (s.gStandingWarning.isEmpty())
        SetPanel(1, s.gBackupWarning);
    return true;
}

bool CompactBkupMdb(const std::function<void(Db& cn)>& handOver, const std::function<void()>& reclaimed,
                    std::jthread* placeLater)
{
    Station& s = g();
    const QString dir = s.dataDir();
    const QString tmp = dir + DbTmpFileName();
    const QString bak = dir + DbBakFileName();
    s.gDbDamaged = false;
    s.gBackupFailure.clear();
    s.gBackupPlacingFailure.reset();

    if (QFileInfo::exists(tmp) && !QFile::remove(tmp)) {
        s.gBackupFailure = kFileAccess;
        return false;
    }
    step(1);

    if (!QFileInfo(s.gDbPath).isFile())
        return false;
    Db db;
    // A step that met a damaged page is told apart from one that could not
    // run (another station's lock, a lost folder).
    const auto failed = [&db, &s] {
        const QString cause = backupFailureCause(db);
        s.gDbDamaged = db.metDamage();
        if (!s.gDbDamaged)
            s.gBackupFailure = cause;
        return false;
    };
    // An open that fails is told as any other step: a file another station
    // held longer than the wait leaves the backup as it was, and says so.
    // A file that is no database of ours is the open's to tell.
    if (!db.open(s.gDbPath, s.dbKey, false)) {
        const QList<DbError> errors = db.errors();
        if (std::any_of(errors.cbegin(), errors.cend(), [](const DbError& e) { return DbIsNotADatabase(e.code); }))
            return false;
        return failed();
    }
    {
        Query probe(db, QStringLiteral("SELECT version FROM schema_version"));
        probe.next();
        if (!probe.ok())
            return failed();
    }
    // In place: other stations may hold the file open, so it is never
    // replaced. Both forms are atomic through the journal.
    if (!reclaimFreePages(db))
        return failed();
    step(2);
    if (reclaimed)
        reclaimed();

    // The backup is the file's own bytes, taken under a read lock once every
    // page was read and found sound in that lock: no second encryption of the
    // whole file, and a damaged file never replaces the last good backup.
    if (!db.copyFileTo(tmp, true)) {
        QFile::remove(tmp);
        return failed();
    }
    // The copy is made durable and put in place while `handOver` uses the
    // connection: the start reads its contacts meanwhile.
    // The cause it failed for, empty once it is in place.
    auto failure = std::make_shared<QString>(kFileAccess);
    std::jthread placing([tmp, bak, failure] {
        // A copy that did not reach its place is removed: nothing is left
        // behind but the backup that was there.
        step(3);
        if (!SyncFile(tmp)) {
            *failure = errnoCause(errno);
            QFile::remove(tmp);
            return;
        }
        step(4);
        if (!ReplaceFile(tmp, bak)) {
            *failure = errnoCause(errno);
            QFile::remove(tmp);
            return;
        }
        step(5);
        failure->clear();
    });
    if (handOver)
        handOver(db);
    db.close();
    if (placeLater) {
        *placeLater = std::move(placing);
        s.gBackupPlacingFailure = failure;
        return true;
    }
    placing.join();
    s.gBackupFailure = *failure;
    return failure->isEmpty();
}

void WaitForStartBackup()
{
    Station& s = g();
    std::jthread& placing = s.gBackupPlacing;
    if (placing.joinable())
        placing.join();
    if (s.gBackupPlacingFailure) {
        s.gBackupFailure = *s.gBackupPlacingFailure;
        s.gBackupPlacingFailure.reset();
    }
}

bool Main(const QString& commandLine, const HandOver& handOver)
{
    Station& s = g();
    const QString title = AppTitle();

    s.gStartedAt = svc().clock->now();
    InitNlInfo();
    FillSkinColors();

    s.gComputer = GetComputerNameWmi();

    const QString programDir = svc().system->programDir();
    s.gCommandLine = commandLine;
    if (commandLine.isEmpty()) {
        s.gAppPath = programDir;
        s.gDbPath = QDir(programDir).filePath(DbFileName());
    } else {
        s.gAppPath.clear();
        s.gDbPath = commandLine;
    }
    if (!takeDataFolder())
        return false;

    if (!readDbKey(programDir, s.dbKey))
        return false;
    // Only a first run (no database and no backup of one) creates the default
    // database; a file named on the command line never is. With the backup
    // present the open below fails and its box offers the backup, which must
    // therefore stay untouched.
    QString createFailure;
    bool diskFull = false;
    if (commandLine.isEmpty() && !QFileInfo::exists(s.gDbPath) && !QFileInfo::exists(s.dataDir() + DbBakFileName()) &&
        !CreateDatabase(s.gDbPath, s.dbKey, &createFailure, &diskFull) && diskFull) {
        tellNotWritable(QDir::cleanPath(s.dataDir()), true, true);
        return false;
    }

    // The main connection opens beside the check and the copy of the file
    // and the read of the contacts on the compaction's connection; once open,
    // it reads the contacts from the top while that read goes up from the
    // bottom.
    std::optional<BackgroundOpen> opening;
    std::shared_ptr<BirthRead> ahead;
    const auto fromTop = std::make_shared<BirthReadFromTop>();
    // Nothing in the start needs the backup on the disk: it is put there
    // while the start goes on.
    CompactBkupMdb([&](Db& cn) { ahead = ReadBirthAhead(cn, MyStationName(), LatestSchemaVersion(), fromTop.get()); },
                   [&] { opening.emplace(s.gDbPath, s.dbKey, [fromTop](Db& cn) { fromTop->read(cn); }); },
                   &s.gBackupPlacing);
    // Also when the compaction stopped before the read ahead.
    fromTop->end();
    const bool opened = opening ? opening->finish(s.gCnLocal) : OpenLocalMdb(s.gDbPath);
    if (!opened) {
        svc().prompter->msgBox(openFailureText(programDir, s.gCnLocal, createFailure), title, MsgIcon::Critical);
        return false;
    }
    s.gBirthReadAhead = std::move(ahead);

    // A file of an earlier version gets the current schema. Should that fail,
    // the SMS its journals serve wait: the main loop says why and tries again.
    QString cause;
    s.gSchemaWait = UpgradeSchema(s.gCnLocal, &cause) ? QString() : cause;

    if (!GetSetupFromMdb()) {
        s.gCnLocal.close();
        return false;
    }

    if (!s.isMaster()) {
        const QString server = s.gSetup.strServer.trimmed();
        if (server.isEmpty()) {
            svc().prompter->msgBox(QStringLiteral("主站共享生日数据库没有设定!"), title);
            s.gCnLocal.close();
            return false;
        }
        Db cn;
        QString role;
        if (OpenMdb(server, cn) && GetServerRole(cn, role) && role == QLatin1String("S")) {
            s.gCnServer = std::move(cn);
            s.gOnLine = true;
            if (CopyServerMdbToLocal() == -2) {
                s.gCnServer.close();
                s.gOnLine = false;
            }
        } else {
            cn.close();
            s.gOnLine = false;
        }
    }

    const bool show = commandLine.isEmpty() && s.gSetup.intClient == 0 && s.gSetup.intFdInit == 0;
    handOver(show);
    return true;
}
