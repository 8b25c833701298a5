// natus5: the contact and anniversary reminder.
#include "core/startup.h"
#include "core/station.h"
#include "install_subsystems.h"
#include "main_window/frmGet.h"
#include "main_window/frmGet_start.h"
#include "platform/db.h"
#include "platform/real/heap_reserve.h"
#include "platform/real/start_report.h"
#include "platform/real_services.h"
#include "platform/services.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Runs `then` once `window` has been drawn, after that painting has reached
// the screen.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then) : window_(window), then_(std::move(then))
    {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            QMetaObject::invokeMethod(this, then_, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
};

// NATUS5_EXIT_WHEN_SHOWN (test only, no effect unless set and not empty):
// once the main window has been drawn the program prints "natus5: main window
// shown" and exits through its own exit command; a start that does not show
// the main window prints "natus5: main window not shown" and quits as at the
// end of a session. The end-to-end start benchmark times the start to that line.
bool ExitWhenShown()
{
    const char* v = std::getenv("NATUS5_EXIT_WHEN_SHOWN");
    return v && *v;
}

void PrintMainWindow(const char* what)
{
    std::printf("natus5: main window %s\n", what);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    ReserveHeap(96u << 20);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("natus5"));
    app.setQuitOnLastWindowClosed(false);
    // Chinese glyph forms: without this Qt may pick Japanese ones.
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtZh;
    if (qtZh.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtZh);

    InstallRealServices();
    StartReport* report = StartReport::fromEnvironment(*svc().prompter);
    svc().prompter = report;
    DbSetLongWaitNotice([report](const QString& path) { report->noteWait(path); });
    InstallSubsystems();
    // The lock file goes last, after the main window and its work are gone
    // and the start's backup is in place.
    const auto unlockAtEnd = qScopeGuard([] {
        WaitForStartBackup();
        svc().instance->unlock();
    });

    // The whole argument text is the database path.
    const QString commandLine = app.arguments().mid(1).join(QLatin1Char(' '));

    // Once the start is done its heap is given back, and from then on, once a
    // minute, what the work since left free, a workbook read for import
    // included (a few milliseconds when there is nothing to give).
    QTimer giveBack;
    giveBack.setInterval(60 * 1000);
    QObject::connect(&giveBack, &QTimer::timeout, &ReleaseHeap);
    const std::unique_ptr<QWidget> main = StartToMainWindow(commandLine, 1000, [&giveBack, report] {
        WaitForStartBackup();
        // Panel 1 tells it too; a start from a terminal or the script hears it there.
        const QString backup = StartBackupWarning(true);
        if (!backup.isEmpty())
            report->note(backup);
        ReleaseHeap();
        giveBack.start();
    });
    if (!main)
        return 1;
    auto* window = static_cast<FrmGet*>(main.get());
    std::unique_ptr<AfterFirstPaint> afterPaint;
    if (!svc().tray->isAdded()) {
        // The load ends the program: its box has said so in the Part's words.
        const QString screen = qEnvironmentVariable("DISPLAY");
        report->note(QStringLiteral("no notification area (system tray)") +
                     (screen.isEmpty() ? QString() : QStringLiteral(" on the screen ") + screen) +
                     QStringLiteral(" took the icon: natus5 runs only with one"));
        if (ExitWhenShown())
            QMetaObject::invokeMethod(&app, [] { PrintMainWindow("not shown"); }, Qt::QueuedConnection);
    } else if (window->isVisible()) {
        afterPaint = std::make_unique<AfterFirstPaint>(window, [report, window] {
            report->started();
            if (ExitWhenShown()) {
                PrintMainWindow("shown");
                window->mnuExit_Click();
            }
        });
    } else {
        // In the tray.
        report->started();
        if (ExitWhenShown())
            QMetaObject::invokeMethod(&app, [] { PrintMainWindow("not shown"); QCoreApplication::quit(); },
                                      Qt::QueuedConnection);
    }
    return app.exec();
}
