#include "desktop_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

QString execQuote(const QString& arg)
{
    QString a = arg;
    a.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""))
        .replace(QLatin1String("`"), QLatin1String("\\`"))
        .replace(QLatin1String("$"), QLatin1String("\\$"))
        .replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + a + QLatin1Char('"');
}

bool writeDesktopEntry(const QString& file, const QString& name, const QString& exec, const QString& workDir)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
    if (!workDir.isEmpty())
        out << "Path=" << workDir << "\n";
    out << "Terminal=false\n";
    out.flush();
    return f.commit();
}
