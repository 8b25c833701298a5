#include "backup_target.h"

#include "database.h"
#include "db_files.h"
#include "station.h"

#include "platform/services.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One form per name: the folder's links resolved (and the file's own when it
// exists), so a file that does not exist yet, such as a journal between two
// transactions, is still recognised.
QString sameFileForm(const QString& path)
{
    const QFileInfo f(path);
    const QString canonical = f.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(f.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(f.absoluteFilePath()) : folder + QLatin1Char('/') + f.fileName();
}

QStringList keptFiles()
{
    const Station& s = g();
    // This station's database and a slave's master database, each with what
    // the program keeps beside it.
    QStringList databases, kept;
    for (const QString& db : {s.gDbPath, s.gSetup.strServer.trimmed()}) {
        if (db.isEmpty())
            continue;
        const QString folder = QFileInfo(db).absolutePath() + QLatin1Char('/');
        databases << db << db + QStringLiteral(".new") << folder + DbBakFileName() << folder + DbTmpFileName()
                  << DbMarksPath(db);
        kept << DbMarksLogPath(db) << DbMarksCountPath(db);
    }
    for (const QString& d : databases)
        kept << d << d + QStringLiteral("-journal") << d + QStringLiteral("-wal") << d + QStringLiteral("-shm");
    kept << QDir(svc().system->programDir()).filePath(SettingsFileName());
    return kept;
}

}  // namespace

bool IsDatabaseFile(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return false;
    const QString target = sameFileForm(p);
    for (const QString& k : keptFiles())
        if (sameFileForm(k) == target)
            return true;
    return false;
}

QString DatabaseTargetMessage()
{
    return QStringLiteral("备份目标文件不能是生日数据库文件或程序保存在它旁边的文件(") + DbFileName() +
           QStringLiteral("、") + DbBakFileName() + QStringLiteral("、") + DbFileName() + QStringLiteral("-journal、") +
           QFileInfo(DbMarksPath(DbFileName())).fileName() + QStringLiteral("、") + SettingsFileName() + QStringLiteral("等)!");
}
