// natus5: the contact and anniversary reminder.
#include "core/startup.h"
#include "core/station.h"
#include "install_subsystems.h"
#include "main_window/frmGet.h"
#include "platform/real_services.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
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

    // The whole argument text is the database path.
    const QString commandLine = app.arguments().mid(1).join(QLatin1Char(' '));

    FrmGet* main = nullptr;
    const bool running = Main(commandLine, [&main](bool show) {
        main = new FrmGet;
        if (main->Form_Load() && show)
            main->show();
    });
    if (!running)
        return 0;
    const int rc = app.exec();
    delete main;
    return rc;
}
