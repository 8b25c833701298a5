#pragma once
// The program's start up to its main window, for the executable and the start
// benchmark alike (made in the window library, frmGet_start.cpp).
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// Main (the start-up), then the main window made, loaded, and shown unless
// the start keeps the program in the tray. Null when the start ended early.
// `trayRetryMs`: the pause between the tries of adding the tray icon.
// `startDone`: runs once the start's work is done, after the contact backup
// it put off (see FrmGet::startDone).
std::unique_ptr<QWidget> StartToMainWindow(const QString& commandLine, int trayRetryMs = 1000,
                                           const std::function<void()>& startDone = nullptr);
