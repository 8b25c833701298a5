/*
 * Checks the .desktop files written for starting with the session and for the desktop shortcut.
 * Tests that touch the disk first build a temporary home, which redirects HOME and XDG_CONFIG_HOME
 * and has to exist before a path is asked for. The entry is then read back as text and single keys
 * are picked from it. Exec values also go through a real shell, so the comparison is between
 * argument lists and not between ways of quoting. The escaping functions are checked directly at
 * the end.
 */
#include "platform/real/desktop_entry.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A temporary home for the life of a test: HOME and XDG_CONFIG_HOME inside
// it, and a desktop folder named the way a Chinese desktop names it.
class TempHome {
public:
    TempHome()
    {
        // Saved before anything is overwritten. Whether a variable was set is kept apart from its
        // value, since qgetenv gives an empty array both for an unset variable and for an empty
        // one.
        for (const char* v : {"HOME", "XDG_CONFIG_HOME"})
            saved_.append({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
        QDir().mkpath(dir.path() + QStringLiteral("/config"));
        QFile dirs(dir.path() + QStringLiteral("/config/user-dirs.dirs"));
        // $HOME is written as it stands, for the reader of the file to expand; the bytes after it
        // are 桌面 in UTF-8.
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DESKTOP_DIR=\"$HOME/\xe6\xa1\x8c\xe9\x9d\xa2\"\n");
    }
    // A variable that was not set before is removed again, not left behind empty. The folder
    // itself is deleted after this body, when dir is destroyed.
    ~TempHome()
    {
        for (const Saved& s : saved_) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    QTemporaryDir dir;

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> saved_;
};

// A file that cannot be opened reads as empty, so a missing entry shows up as a failed comparison.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Gives the value still escaped, from the first line that fits. The equals sign is part of the
// match, so "Name" does not pick up a line such as "Name[zh]=".
QString key(const QString& entry, const QString& name)
{
    for (const QString& line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(name + QLatin1Char('=')))
            return line.mid(name.size() + 1);
    return QString();
}

// The arguments a launcher makes of an Exec value: the value's escapes undone,
// "%%" read as "%", then the quoting as a shell reads double quotes.
QStringList execArgs(const QString& value)
{
    QString exec;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Any escaped character other than n stands for itself, so two backslashes become one. A
        // lone backslash at the very end is kept.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            exec += n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n;
        } else {
            exec += value[i];
        }
    }
    exec.replace(QStringLiteral("%%"), QStringLiteral("%"));
    QProcess sh;
    // printf repeats its format for each argument, so every one ends in a zero byte and may itself
    // contain spaces or line breaks.
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + exec});
    sh.waitForFinished();
    QStringList args = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
    // Splitting after the last zero byte leaves an empty piece: "a\0b\0" gives a, b and nothing.
    // With no output at all, the list ends up empty.
    args.removeLast();
    return args;
}

TEST(DesktopEntries, AutostartQuotesTheProgramAndTheDatabase)
{
    TempHome home;
    XdgAutostart a;
    EXPECT_FALSE(a.isSet());
    // An unquoted space would split this path, and an unescaped $HOME would be replaced by the
    // temporary home when the shell reads it.
    const QString program = home.dir.path() + QStringLiteral("/My Programs/云雀 $HOME/natus5");
    // Double quotes, a percent sign, a backtick and a backslash each need their own escape inside
    // a quoted Exec argument. Neither path exists on disk, and set() must not need them to.
    const QString db = home.dir.path() + QStringLiteral("/数据 \"100%\"/a`b\\c/natus5.db");
    ASSERT_TRUE(a.set(program, db));
    EXPECT_TRUE(a.isSet());
    const QString file = home.dir.path() + QStringLiteral("/config/autostart/natus5.desktop");
    EXPECT_EQ(XdgAutostart::file(), file);
    const QString entry = readFile(file);
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_EQ(key(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(execArgs(key(entry, QStringLiteral("Exec"))), (QStringList{program, db}));

    ASSERT_TRUE(a.remove());
    EXPECT_FALSE(a.isSet());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(a.remove());  // already off
}

TEST(DesktopEntries, AnAutostartFolderThatCannotBeWrittenFails)
{
    TempHome home;
    // The autostart folder's place is taken by a file: nothing can be made there.
    QDir().mkpath(home.dir.path() + QStringLiteral("/config"));
    // A file in the folder's place stops even root, whom permission bits would not.
    QFile block(home.dir.path() + QStringLiteral("/config/autostart"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    XdgAutostart a;
    EXPECT_FALSE(a.set(QStringLiteral("/opt/natus5/natus5"), QStringLiteral("/opt/natus5/natus5.db")));
    EXPECT_FALSE(a.isSet());
}

TEST(DesktopEntries, TheShortcutReplacesTheOldOneOnTheDesktop)
{
    TempHome home;
    const QString name = QStringLiteral("云雀生日提醒v5.2");
    const QString file = home.dir.path() + QStringLiteral("/桌面/") + name + QStringLiteral(".desktop");
    EXPECT_EQ(XdgShortcut::file(name), file);
    // TempHome only names the desktop folder; it has to be made before the old shortcut can be put
    // there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();

    XdgShortcut s;
    const QString folder = home.dir.path() + QStringLiteral("/云雀 生日");
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/natus5");
    QPixmap picture(48, 48);
    picture.fill(Qt::red);
    ASSERT_TRUE(s.create(program, name, folder, QIcon(picture)));
    const QString entry = readFile(file);
    EXPECT_FALSE(entry.contains(QStringLiteral("stale")));
    EXPECT_EQ(key(entry, QStringLiteral("Name")), name);
    EXPECT_EQ(key(entry, QStringLiteral("Comment")), name);
    EXPECT_EQ(key(entry, QStringLiteral("Path")), folder);
    EXPECT_EQ(execArgs(key(entry, QStringLiteral("Exec"))), QStringList{program});
    EXPECT_TRUE(QFileInfo(file).isExecutable());
    // The icon it names is there, beside the program: the program's own picture.
    const QString icon = key(entry, QStringLiteral("Icon"));
    EXPECT_EQ(icon, folder + QStringLiteral("/natus5.png"));
    // Loaded again from disk, which proves a readable picture was written and not just a path.
    const QImage shown(icon);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(48, 48));
    EXPECT_EQ(shown.pixelColor(24, 24), QColor(Qt::red));

    // Where the icon cannot be written, no shortcut is made that would name none.
    QFile::remove(file);
    // The folder "gone" was never made, so the picture cannot be saved beside the program. The
    // earlier shortcut was removed first, so a file found afterwards could only come from this
    // call.
    EXPECT_FALSE(s.create(home.dir.path() + QStringLiteral("/gone/natus5"), name, folder, QIcon(picture)));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(DesktopEntries, ValuesEscapeBackslashesAndLineBreaks)
{
    // Behind the C++ escapes, a backslash becomes two, and a line break becomes a backslash and
    // the letter n, which keeps the value on one line.
    EXPECT_EQ(DesktopEntryValue(QStringLiteral("a\\b\nc")), QStringLiteral("a\\\\b\\nc"));
    EXPECT_EQ(DesktopExecArg(QStringLiteral("a b")), QStringLiteral("\"a b\""));
    // A single percent sign would begin a field code in an Exec line, so it is doubled.
    EXPECT_EQ(DesktopExecArg(QStringLiteral("50%")), QStringLiteral("\"50%%\""));
}

}  // namespace
