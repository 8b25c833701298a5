#include "startup.h"

#include "database.h"
#include "lunar.h"
#include "settings.h"
#include "slave_copy.h"
#include "station.h"

#include "platform/files.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

std::function<void(int step)> gCompactStepHook;

namespace {

void step(int n)
{
    if (gCompactStepHook)
        gCompactStepHook(n);
}

// The database key is a setting of the installation, kept beside the program.
QString readDbKey(const QString& programDir)
{
    QSettings ini(QDir(programDir).filePath(QStringLiteral("natus5.ini")), QSettings::IniFormat);
    return ini.value(QStringLiteral("Database/Password"), DbDefaultKey()).toString();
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

bool CompactBkupMdb()
{
    Station& s = g();
    const QString dir = s.dataDir();
    const QString tmp = dir + DbTmpFileName();
    const QString bak = dir + DbBakFileName();

    if (QFileInfo::exists(tmp) && !QFile::remove(tmp))
        return false;
    step(1);

    // An attached database opens with the main one's flags, so the connection
    // may create files (the temporary copy); the database itself must exist.
    if (!QFileInfo(s.gDbPath).isFile())
        return false;
    Db db;
    if (!db.open(s.gDbPath, s.dbKey, true))
        return false;
    {
        Query probe(db, QStringLiteral("SELECT version FROM schema_version"));
        probe.next();
        if (!probe.ok())
            return false;
    }
    // In place: other stations may hold the file open, so it is never replaced.
    // VACUUM is atomic through the journal.
    if (!db.exec(QStringLiteral("VACUUM")))
        return false;
    step(2);

    if (!db.exec(QStringLiteral("ATTACH DATABASE ? AS bak KEY ?"), {tmp, s.dbKey}))
        return false;
    Query exp(db, QStringLiteral("SELECT sqlcipher_export('bak')"));
    exp.next();
    const bool exported = exp.ok();
    db.exec(QStringLiteral("DETACH DATABASE bak"));
    db.close();
    if (!exported) {
        QFile::remove(tmp);
        return false;
    }
    step(3);
    if (!SyncFile(tmp))
        return false;
    step(4);
    if (!ReplaceFile(tmp, bak))
        return false;
    step(5);
    return true;
}

bool Main(const QString& commandLine, const HandOver& handOver)
{
    Station& s = g();
    const QString title = AppTitle();

    InitNlInfo();
    FillSkinColors();

    if (!svc().instance->tryLock()) {
        svc().prompter->msgBox(title + QStringLiteral("已经处于运行状态"), title, MsgIcon::Information);
        return false;
    }

    s.gComputer = GetComputerNameWmi();

    const QString programDir = svc().system->programDir();
    s.dbKey = readDbKey(programDir);
    s.gCommandLine = commandLine;
    if (commandLine.isEmpty()) {
        s.gAppPath = programDir;
        s.gDbPath = QDir(programDir).filePath(DbFileName());
        // A missing default database is created with its tables and seed rows;
        // a file named on the command line never is.
        if (!QFileInfo::exists(s.gDbPath))
            CreateDatabase(s.gDbPath, s.dbKey);
    } else {
        s.gAppPath.clear();
        s.gDbPath = commandLine;
    }

    CompactBkupMdb();

    if (!OpenLocalMdb(s.gDbPath)) {
        svc().prompter->msgBox(QStringLiteral("    本地生日数据库文件:") + s.gDbPath +
                                   QStringLiteral("连接建立失败!,该文件可能已损坏或不存在?") + QLatin1Char('\n') +
                                   QStringLiteral("    建议您把") + s.dataDir() + DbBakFileName() +
                                   QStringLiteral("(上次正常运行前的生日数据库备份)的文件名修改为") + DbFileName() +
                                   QStringLiteral("后重试看看?"),
                               title, MsgIcon::Critical);
        return false;
    }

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
