#pragma once
// The SMS history window's commands: the queries, delete and clear, the queue
// view, resend and the reply double-click. Every read and write goes through
// the working connection; a network failure sets gDxNetErr and closes the
// window.
#include "dx_hist_port.h"

#include <cstdint>

// Which commands the enabling rule switches on.
struct DxHistEnabling {
    bool resend = false;
    bool reply = false;
    bool del = false;  // delete and clear
};
DxHistEnabling DxHistEnable(int tab, bool hasRows, bool channel);

class DxHistCommands {
public:
    explicit DxHistCommands(DxHistPort& w) : w_(w) {}

    // The opening: the sent list with no filter, the commands, the queue view.
    // False when a network failure closes the window.
    bool Load();
    // The query of the selected tab; false when a network failure closed the window.
    bool Query();
    void DelSelected();
    void DelHist();
    void ReSend();
    // A double-click on a row of list `tab`; cmdReply acts on the selected tab.
    void DblClick(int tab);
    void Reply() { DblClick(w_.tab()); }
    void TimerRefresh();

    // The queue view.
    int16_t Disp_SjDxStackFromMdb();
    bool Refresh();  // cmdRefresh: false when a network failure closed the window
    void DelAll();

private:
    bool show(int tab, int16_t code, int rows);
    void setCommands(bool hasRows);
    void openContact(int tab, qint64 id, const QString& tel, bool& opened);
    void replyStep(int tab, const DxListRow& row);

    DxHistPort& w_;
    // What the last query of a list, and of the queue, said when it failed;
    // empty when it read. A read that succeeds leaves the other's failure on
    // the status bar.
    QString listFailure_, queueFailure_;
};
