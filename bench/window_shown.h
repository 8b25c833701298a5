#pragma once
// What the benchmarks of windows share.
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// Waits until the window is on the (offscreen) screen.
inline void WaitExposed(QWidget& w)
{
    for (int i = 0; i < 100 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
