#pragma once
// What the SMS history window's commands ask of the window (frmDxHist). The
// window implements it on its widgets; tests implement it with a recording fake.
#include "dx_hist_data.h"
#include "dx_queue_data.h"

#include <QList>
#include <QString>
#include <QStringList>

struct BirthEditRec;

// A row of a history list as it stands: its Id, its cells, whether selected.
struct DxListRow {
    qint64 id = 0;
    QStringList cells;
    bool selected = false;
};

// The user's choices above the sent list.
struct DxHistChoice {
    QString start;  // chosen dates "YYYY-MM-DD", empty for "最早" / "现在"
    QString end;
    int computer = 0;  // cboComputers: 0 "所有站点", 1 "本站"
    QString type;      // cboDxType's text
    QString status;    // cboDxStatus's text
};

class DxHistPort {
public:
    virtual ~DxHistPort() = default;
    // The selected tab: 1 sent, 2 received.
    virtual int tab() const = 0;
    virtual DxHistChoice choice() const = 0;
    // Panel 1 of the window's status bar.
    virtual void setPanel(const QString& text) = 0;
    // Empty the list and show these rows (ListView1 / ListView3).
    virtual void showHist(const QList<DxHistRow>& rows) = 0;
    virtual void showRcv(const QList<DxRcvRow>& rows) = 0;
    virtual void setDxNums(const QString& text) = 0;
    // cmdReSend and mnuReSend, cmdReply and mnuReply.
    virtual void enableResendReply(bool resend, bool reply) = 0;
    // cmdDel, cmdDelHist, mnuDel and mnuDelHist.
    virtual void enableDelete(bool on) = 0;
    // The rows of a list in list order.
    virtual QList<DxListRow> rows(int tab) const = 0;
    // The row a reply acts on: the current row when selected, else the first
    // selected one; false when none is selected.
    virtual bool chosenRow(int tab, DxListRow& row) const = 0;
    // The queue view: ListView2, lblSjStack, lstSjHave (with its tooltip), lblAllSjHave.
    virtual void showQueue(const QList<DxQueueRow>& rows, const DxCardCounts& cards, const QString& cardTip) = 0;
    virtual void clearQueueList() = 0;
    // The new-SMS indicator off.
    virtual void stopNewSm() = 0;
    // Closes the window at once / 300 ms later (timerExit).
    virtual void closeWindow() = 0;
    virtual void closeLater() = 0;
    // The contact editor in view mode and the reply window, modal, with the
    // hand-over filled.
    virtual void showContact(BirthEditRec& gBirthEdit) = 0;
    virtual void showReply(BirthEditRec& gBirthEdit) = 0;
};
