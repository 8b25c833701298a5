/*
 * Stands between the start and the real prompter, so that each box raised before started() also
 * reaches the terminal. msgBox notes the text first, then shows the box, answers it or ends the
 * program, depending on whether the screen is watched. started() switches this off for good: later
 * boxes go straight to the wrapped prompter and noteWait falls silent, while note() keeps writing.
 */
#include "start_report.h"

#include <QFile>
#include <QStringList>

#include <cstdlib>

namespace {

QString environment(const char* name)
{
    const char* v = std::getenv(name);
    return v ? QString::fromLocal8Bit(v) : QString();
}

}  // namespace

StartReport::StartReport(Prompter& shown, bool unwatched, const QString& mark, std::FILE* terminal,
                         std::function<void()> end)
    : shown_(shown), unwatched_(unwatched), mark_(mark), terminal_(terminal), end_(std::move(end))
{
}

StartReport* StartReport::fromEnvironment(Prompter& shown)
{
    return new StartReport(shown, !environment("NATUS5_UNWATCHED_SCREEN").isEmpty(),
                           environment("NATUS5_STARTED_MARK"), stderr, [] {
                               // The lock file goes with the program, as at its own end.
                               svc().instance->unlock();
                               // _Exit flushes no stdio buffers and runs no destructors, so both
                               // steps above must come first.
                               std::fflush(nullptr);
                               std::_Exit(1);
                           });
}

int StartReport::msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                        int defaultButton)
{
    if (started_)
        return shown_.msgBox(text, title, icon, buttons, defaultButton);
    // Blank lines are dropped: "A\r\n\r\nB" gives two notes, "A" and "B".
    for (const QString& line : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            note(line.trimmed());
    if (!unwatched_)
        return shown_.msgBox(text, title, icon, buttons, defaultButton);
    if (buttons == MsgButtons::Ok)
        return MsgOk;
    note(QStringLiteral("nobody can answer this box on the screen natus5 runs on, so natus5 ends"));
    end_();
    // Reached only when the end_ passed in returns; the one from fromEnvironment does not.
    return defaultButton;
}

void StartReport::started()
{
    if (started_)
        return;
    started_ = true;
    // WriteOnly creates the file empty or truncates an existing one. A failure is noted, and the
    // start still counts as done.
    if (!mark_.isEmpty()) {
        QFile f(mark_);
        if (!f.open(QIODevice::WriteOnly))
            note(QStringLiteral("cannot make ") + mark_ + QStringLiteral(": ") + f.errorString());
    }
}

void StartReport::note(const QString& text)
{
    const QByteArray line = "natus5: " + text.toUtf8() + '\n';
    std::fputs(line.constData(), terminal_);
    std::fflush(terminal_);
}

void StartReport::noteWait(const QString& path)
{
    if (!started_)
        note(QStringLiteral("数据库文件") + path + QStringLiteral("正被其他站点占用,正在等待它完成这项操作..."));
}
