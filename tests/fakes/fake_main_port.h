/*
 * Lets main window routines run in tests without a window by writing down each request they make.
 * Most requests go as text into one list in the order they came, so a test can check sequence as
 * well as number. Timers, balloons and the tray tip are kept apart from that list, so they do not
 * show up in it.
 */
#pragma once
// A main window that only records what its routines asked of it.
#include "main_window/main_port.h"

#include <QMap>
#include <QStringList>

class FakeMainPort : public MainPort {
public:
    QStringList calls;
    QMap<FrmTimer, bool> timers;
    QStringList balloons;
    QString tip;
    int selected = 0;

    void MyDisplayBirth() override { calls << QStringLiteral("MyDisplayBirth"); }
    void TabStrip1_Click() override { calls << QStringLiteral("TabStrip1_Click"); }
    void selectTab(int tab) override
    {
        // Keeps the tab and logs it, as "selectTab(2)", but does not run TabStrip1_Click.
        selected = tab;
        calls << QStringLiteral("selectTab(%1)").arg(tab);
    }
    // Holds just the latest state; a timer never set reads as off.
    void setTimer(FrmTimer t, bool on) override { timers[t] = on; }
    bool timerOn(FrmTimer t) const override { return timers.value(t, false); }
    void ShowTrayBalloon(const QString& text) override { balloons << QStringLiteral("tray:") + text; }
    void ShowTxBalloon(const QString& text) override { balloons << QStringLiteral("tx:") + text; }
    void ShowExitBalloon() override { balloons << QStringLiteral("exit"); }
    void SetTrayTip(const QString& text) override { tip = text; }
    void showFloating() override { calls << QStringLiteral("showFloating"); }
    void unloadForm(const QString& name) override { calls << QStringLiteral("unload:") + name; }
    void refreshSetupWindow(const QString& message) override { calls << QStringLiteral("setup:") + message; }
    void HideAllForms() override { calls << QStringLiteral("HideAllForms"); }
    void DisableOther() override { calls << QStringLiteral("DisableOther"); }
    void EnableOther() override { calls << QStringLiteral("EnableOther"); }
    void unloadallForms() override { calls << QStringLiteral("unloadallForms"); }

    // Matches the whole text, so an argument must be included: "unload:" alone does not count
    // "unload:x".
    int count(const QString& call) const { return int(calls.count(call)); }
};
