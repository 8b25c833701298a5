#include "backup_target.h"

#include "database.h"
#include "station.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One form per file: links resolved when the file exists, else the cleaned
// absolute path.
QString sameFileForm(const QString& path)
{
    const QFileInfo f(path);
    const QString canonical = f.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(f.absoluteFilePath()) : canonical;
}

}  // namespace

bool IsDatabaseFile(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return false;
    const Station& s = g();
    QStringList databases;
    if (!s.gDbPath.isEmpty())
        databases << s.gDbPath << s.dataDir() + DbBakFileName() << s.dataDir() + DbTmpFileName();
    const QString server = s.gSetup.strServer.trimmed();
    if (!server.isEmpty())
        databases << server;
    const QString target = sameFileForm(p);
    for (const QString& d : databases)
        if (sameFileForm(d) == target)
            return true;
    return false;
}

QString DatabaseTargetMessage()
{
    return QStringLiteral("备份目标文件不能是生日数据库文件(") + DbFileName() + QStringLiteral("、") + DbBakFileName() +
           QStringLiteral("或") + DbTmpFileName() + QStringLiteral(")!");
}
