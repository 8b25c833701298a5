#include "frmGet_start.h"

#include "frmGet.h"

#include "core/startup.h"

std::unique_ptr<QWidget> StartToMainWindow(const QString& commandLine, int trayRetryMs)
{
    std::unique_ptr<FrmGet> main;
    const bool running = Main(commandLine, [&main, trayRetryMs](bool show) {
        main = std::make_unique<FrmGet>();
        main->trayRetryMs = trayRetryMs;
        if (main->Form_Load() && show)
            main->show();
    });
    if (!running)
        return nullptr;
    return main;
}
