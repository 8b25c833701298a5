/*
 * Takes the commands meant for the settings window and keeps what they carried in public fields,
 * so a test can drive the code behind the window and then read back what it did. Answers flow the
 * other way through selected, texts and dialog, which a test can fill beforehand.
 */
#pragma once
// A recording stand-in for the SMS settings window.
#include "sms_windows/dx_setup_port.h"

#include <QMap>
#include <functional>

class FakeDxSetupPort : public DxSetupPort {
public:
    void setPanel(const QString& t) override { panels << t; }
    // The index is appended only when it is 0 or more, so a control box with index 3 is recorded
    // as box3 and a plain control by its name.
    void focusSelect(const QString& c, int i) override { focus = c + (i >= 0 ? QString::number(i) : QString()); }
    void setEnabled(const QString& c, bool on) override { enabled[c] = on; }
    void setText(const QString& c, const QString& t) override { texts[c] = t; }
    QString text(const QString& c) const override { return texts.value(c); }
    void chooseGateway(bool gw) override { gateway = gw; }
    void setCardRows(const QStringList& r) override { cards = r; }
    void setTimer(const QString& t, bool on) override { timers[t] = on; }
    void setMainTimer(const QString& t, bool on) override { mainTimers[t] = on; }
    void setMainPanel(const QString& t) override { mainPanel = t; }
    void closeWindow() override { closed = true; }
    QList<int> selectedCzRows() const override { return selected; }
    void selectCzRow(int id) override { selected = {id}; }
    void focusCzList() override {}
    bool runCzDx() override { return dialog ? dialog() : false; }
    void redisplayCzDx() override { ++redisplays; }

    QStringList panels;
    QString mainPanel;
    QString focus;
    QMap<QString, bool> enabled, timers, mainTimers;
    QMap<QString, QString> texts;
    bool gateway = true;
    QStringList cards;
    bool closed = false;
    QList<int> selected;
    std::function<bool()> dialog;
    int redisplays = 0;
};
