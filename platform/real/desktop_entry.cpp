/*
 * Writes freedesktop.org desktop entries, one that starts the program at login and one that
 * launches it from the desktop. Both classes fill an Entry and pass it to writeEntry, which
 * creates the folder, escapes the values and replaces the file in one step. Command arguments go
 * through DesktopExecArg first, and writeEntry then applies DesktopEntryValue to the whole line,
 * so Entry fields must hold text without the value escaping.
 */
#include "desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

struct Entry {
    QString name;
    QString comment;
    QString exec;
    QString workDir;
    QString icon;
};

bool writeEntry(const QString& file, const Entry& e, bool executable)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + DesktopEntryValue(e.name) + QLatin1Char('\n');
    if (!e.comment.isEmpty())
        text += QStringLiteral("Comment=") + DesktopEntryValue(e.comment) + QLatin1Char('\n');
    // Second layer of escaping: an argument a$b is already "a\$b" in e.exec and is written as
    // "a\\$b", which a reader undoes in the reverse order.
    text += QStringLiteral("Exec=") + DesktopEntryValue(e.exec) + QLatin1Char('\n');
    if (!e.workDir.isEmpty())
        text += QStringLiteral("Path=") + DesktopEntryValue(e.workDir) + QLatin1Char('\n');
    if (!e.icon.isEmpty())
        text += QStringLiteral("Icon=") + DesktopEntryValue(e.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");

    // The text goes to a temporary file that takes the target's name only in commit(), so a
    // failure leaves an earlier entry as it was. A failed write also makes commit() return false,
    // which is why write() is not checked.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    // Some desktops start a launcher only when it is executable; the autostart entry goes without
    // these bits.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return f.commit();
}

}  // namespace

QString DesktopExecArg(const QString& arg)
{
    QString a;
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            a += QLatin1Char('\\');
        a += c;
    }
    // A single % would start a field code such as %f, so 50% becomes 50%%.
    a.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + a + QLatin1Char('"');
}

QString DesktopEntryValue(const QString& text)
{
    QString v;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': v += QStringLiteral("\\\\"); break;
        case '\n': v += QStringLiteral("\\n"); break;
        case '\t': v += QStringLiteral("\\t"); break;
        case '\r': v += QStringLiteral("\\r"); break;
        default: v += c;
        }
    }
    return v;
}

QString XdgAutostart::file()
{
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // The XDG rules have a relative path ignored, so both an unset variable and a value like conf
    // lead to .config in the home folder.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/natus5.desktop");
}

bool XdgAutostart::isSet() const { return QFileInfo::exists(file()); }

bool XdgAutostart::set(const QString& program, const QString& dbPath)
{
    Entry e;
    e.name = QStringLiteral("natus5");
    e.exec = DesktopExecArg(program) + QLatin1Char(' ') + DesktopExecArg(dbPath);
    return writeEntry(file(), e, false);
}

bool XdgAutostart::remove()
{
    const QString f = file();
    // An entry that is already absent counts as removed.
    return !QFileInfo::exists(f) || QFile::remove(f);
}

QString XdgShortcut::file(const QString& name)
{
    const QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return desk.isEmpty() ? QString() : desk + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

bool XdgShortcut::create(const QString& program, const QString& name, const QString& workDir, const QIcon& icon)
{
    const QString f = file(name);
    if (f.isEmpty())
        return false;
    Entry e;
    e.name = name;
    e.comment = name;
    e.exec = DesktopExecArg(program);
    e.workDir = workDir;
    e.icon = QFileInfo(program).absolutePath() + QStringLiteral("/natus5.png");
    // The icon the entry names exists: the program's own, as large as it comes.
    const QList<QSize> sizes = icon.availableSizes();
    // The widest size wins, so 16, 48 and 256 give 256; an icon that lists no sizes is drawn at
    // 128 by 128.
    const QSize largest = sizes.isEmpty() ? QSize(128, 128) : *std::max_element(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
        return a.width() < b.width();
    });
    QSaveFile png(e.icon);
    // A null icon is caught before the file is opened, and any failure here returns before the
    // entry is written.
    if (icon.isNull() || !png.open(QIODevice::WriteOnly) || !icon.pixmap(largest).toImage().save(&png, "PNG") ||
        !png.commit())
        return false;
    return writeEntry(f, e, true);
}
