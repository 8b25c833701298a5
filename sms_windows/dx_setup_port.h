#pragma once
// What the SMS settings window's commands ask of the window. The window
// implements it on its widgets; tests implement it with a recording fake.
#include <QList>
#include <QString>
#include <QStringList>

// The title of the SMS settings window's boxes.
inline const QString kDxSetupTitle = QStringLiteral("短信设置");

class DxSetupPort {
public:
    virtual ~DxSetupPort() = default;
    // Panel 1 of the window's status bar.
    virtual void setPanel(const QString& text) = 0;
    // Focus on a box (element `index` of a control array, else -1), its text selected.
    virtual void focusSelect(const QString& control, int index = -1) = 0;
    virtual void setEnabled(const QString& control, bool on) = 0;
    virtual void setText(const QString& control, const QString& text) = 0;
    virtual QString text(const QString& control) const = 0;
    // optDxZh: true chooses "网络短信", false "手机/短信猫卡发短信".
    virtual void chooseGateway(bool gateway) = 0;
    // The card list lstSj.
    virtual void setCardRows(const QStringList& rows) = 0;
    // The window's own timers (TimerZhuXiao, TimerAutoSense, TimerApp, TimerComm).
    virtual void setTimer(const QString& timer, bool on) = 0;
    // The main window's timers (tmrSjDxStack, tmrCS_sjdx).
    virtual void setMainTimer(const QString& timer, bool on) = 0;
    // Panel 1 of the main window; the text goes when the window closes,
    // unless another replaced it.
    virtual void setMainPanel(const QString& text) = 0;
    // Closes the settings window from code.
    virtual void closeWindow() = 0;

    // The growth list: ids of the selected rows in list order, the day and
    // text of a row, and the dialog frmCzDx (true when confirmed).
    virtual QList<int> selectedCzRows() const = 0;
    virtual void selectCzRow(int id) = 0;  // the only selected row, scrolled to, list focused
    virtual void focusCzList() = 0;
    virtual bool runCzDx() = 0;
    virtual void redisplayCzDx() = 0;
};
