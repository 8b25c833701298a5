// natus5: the contact and anniversary reminder.
#include "core/station.h"
#include "install_subsystems.h"
#include "main_window/frmGet.h"
#include "main_window/frmGet_start.h"
#include "platform/real/heap_reserve.h"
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
#include <memory>

namespace {

// NATUS5_EXIT_WHEN_SHOWN (test only, no effect unless set and not empty):
// once the main window has been drawn the program prints "natus5: main window
// shown" and exits through its own exit command; a start that does not show
// the main window prints "natus5: main window not shown" and quits as at the
// end of a session. The end-to-end start benchmark times the start to that line.
class ExitWhenShown : public QObject {
public:
    explicit ExitWhenShown(FrmGet* main) : main_(main) {}
    static bool wanted()
    {
        const char* v = std::getenv("NATUS5_EXIT_WHEN_SHOWN");
        return v && *v;
    }
    void arm()
    {
        if (main_->isVisible())
            main_->installEventFilter(this);
        else
            QMetaObject::invokeMethod(this, [] { mark("not shown"); QCoreApplication::quit(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == main_ && event->type() == QEvent::Paint) {
            main_->removeEventFilter(this);
            // After this painting has reached the screen.
            QMetaObject::invokeMethod(this, [this] { mark("shown"); main_->mnuExit_Click(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void mark(const char* what)
    {
        std::printf("natus5: main window %s\n", what);
        std::fflush(stdout);
    }
    FrmGet* main_;
};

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
    InstallSubsystems();
    // The lock file goes last, after the main window and its work are gone.
    const auto unlockAtEnd = qScopeGuard([] { svc().instance->unlock(); });

    // The whole argument text is the database path.
    const QString commandLine = app.arguments().mid(1).join(QLatin1Char(' '));

    // Once the start is done its heap is given back, and from then on, once a
    // minute, what the work since left free, a workbook read for import
    // included (a few milliseconds when there is nothing to give).
    QTimer giveBack;
    giveBack.setInterval(60 * 1000);
    QObject::connect(&giveBack, &QTimer::timeout, &ReleaseHeap);
    const std::unique_ptr<QWidget> main = StartToMainWindow(commandLine, 1000, [&giveBack] {
        ReleaseHeap();
        giveBack.start();
    });
    if (!main)
        return 1;
    std::unique_ptr<ExitWhenShown> exitWhenShown;
    if (ExitWhenShown::wanted()) {
        exitWhenShown = std::make_unique<ExitWhenShown>(static_cast<FrmGet*>(main.get()));
        exitWhenShown->arm();
    }
    return app.exec();
}
