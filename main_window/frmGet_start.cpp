/*
 * Runs the start-up routine with a callback that builds, loads and perhaps shows the main window,
 * which then passes to the caller.
 */
#include "frmGet_start.h"

#include "frmGet.h"

#include "core/startup.h"

std::unique_ptr<QWidget> StartToMainWindow(const QString& commandLine, int trayRetryMs,
                                           const std::function<void()>& startDone)
{
    std::unique_ptr<FrmGet> main;
    const bool running = Main(commandLine, [&main, trayRetryMs, &startDone](bool show) {
        main = std::make_unique<FrmGet>();
        main->trayRetryMs = trayRetryMs;
        main->startDone = startDone;
        // Form_Load stands first in the condition, so it runs even when the window is not to be
        // shown.
        if (main->Form_Load() && show)
            main->show();
    });
    if (!running)
        return nullptr;
    return main;
}
