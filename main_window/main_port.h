#pragma once
// What the main window's routines ask of the window itself: its lists, its
// timers, the tray icon, the floating ticker and the other windows.
#include <QString>

enum class FrmTimer { tmrSjDxStack, tmrCS_sjdx, TimerTray, TimerStartWind, TimerExit, TimerAddTray };

class MainPort {
public:
    virtual ~MainPort() = default;
    // The contact lists (rebuilt from the cache) and the tab switch.
    virtual void MyDisplayBirth() = 0;
    virtual void TabStrip1_Click() = 0;
    // Selects tab 1..8 and shows it as the tab switch does.
    virtual void selectTab(int tab) = 0;

    virtual void setTimer(FrmTimer timer, bool on) = 0;
    virtual bool timerOn(FrmTimer timer) const = 0;

    virtual void ShowTrayBalloon(const QString& text) = 0;
    virtual void ShowTxBalloon(const QString& text) = 0;
    virtual void ShowExitBalloon() = 0;
    virtual void SetTrayTip(const QString& text) = 0;

    // Shows the floating ticker and checks the tray command 浮动窗口(&F).
    virtual void showFloating() = 0;
    virtual void unloadForm(const QString& name) = 0;
    // The general settings window, while open: its lists of categories and
    // the message on its status panel 1.
    virtual void refreshSetupWindow(const QString& message) = 0;

    virtual void HideAllForms() = 0;
    virtual void DisableOther() = 0;
    virtual void EnableOther() = 0;
    // Unloads every window, the main window last; the program then ends.
    virtual void unloadallForms() = 0;
};
