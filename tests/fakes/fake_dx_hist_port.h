/*
 * Stands in for the SMS history window so that DxHistCommands can run without one. The commands
 * write rows, texts and button states into public fields, and read back the tab, the choice and
 * the selected rows that a test has set there. ResendFromHistory plays a whole user session on it:
 * query, select, resend, with a real engine installed for that time.
 */
#pragma once
// A recording stand-in of the SMS history window for its commands, and the
// window's resend as a user gives it.
#include "sms_windows/dx_hist_commands.h"
#include "sms_windows/dx_hist_port.h"

#include "contacts/birth_edit_rec.h"
#include "fakes/fake_services.h"
#include "sms/engine.h"

#include <functional>

class FakeDxHistPort : public DxHistPort {
public:
    int tab() const override { return tabNo; }
    DxHistChoice choice() const override { return chosen; }
    void setPanel(const QString& text) override { panels << text; }
    // New rows start unselected, so a selection made before a query is lost; call select() after
    // it.
    void showHist(const QList<DxHistRow>& r) override
    {
        hist.clear();
        for (const DxHistRow& row : r)
            hist << DxListRow{row.id, row.cells, false};
    }
    void showRcv(const QList<DxRcvRow>& r) override
    {
        rcv.clear();
        for (const DxRcvRow& row : r)
            rcv << DxListRow{row.id, row.cells, false};
    }
    void setDxNums(const QString& text) override { dxNums = text; }
    void enableResendReply(bool resend, bool reply) override
    {
        resendOn = resend;
        replyOn = reply;
    }
    void enableDelete(bool on) override { deleteOn = on; }
    // List 1 is the sent messages; any other number gives the received ones.
    QList<DxListRow> rows(int t) const override { return t == 1 ? hist : rcv; }
    // Gives the first selected row in list order. With none selected, `row` is left as it was.
    bool chosenRow(int t, DxListRow& row) const override
    {
        for (const DxListRow& r : rows(t))
            if (r.selected) {
                row = r;
                return true;
            }
        return false;
    }
    void showQueue(const QList<DxQueueRow>& r, const DxCardCounts& c, const QString& tip) override
    {
        queue = r;
        cards = c;
        cardTip = tip;
        // Counts each showing, even when the queue is unchanged, so a test can tell a refresh from
        // none.
        ++queueShows;
    }
    void clearQueueList() override { queue.clear(); }
    void stopNewSm() override { ++newSmStops; }
    void closeWindow() override { closed = true; }
    void closeLater() override { closedLater = true; }
    void showContact(BirthEditRec& e) override
    {
        // The copy is kept before onContact runs, so contacts holds the record as it was handed
        // over, while the callback's edits reach the caller through `e`.
        contacts << e;
        if (onContact)
            onContact(e);
    }
    void showReply(BirthEditRec& e) override { replies << e; }

    // Selects the rows of a list at these positions.
    void select(int t, const QList<int>& at)
    {
        QList<DxListRow>& l = t == 1 ? hist : rcv;
        // Replaces the whole selection: of three rows, {0, 2} selects the outer two and unselects
        // the middle one. Positions past the end have no effect.
        for (int i = 0; i < l.size(); ++i)
            l[i].selected = at.contains(i);
    }
    QString panel() const { return panels.isEmpty() ? QString() : panels.last(); }

    int tabNo = 1;
    DxHistChoice chosen{{}, {}, 0, QStringLiteral("所有"), QStringLiteral("所有")};
    QStringList panels;
    QList<DxListRow> hist, rcv;
    QString dxNums;
    bool resendOn = false, replyOn = false, deleteOn = false;
    QList<DxQueueRow> queue;
    DxCardCounts cards;
    QString cardTip;
    int queueShows = 0;
    int newSmStops = 0;
    bool closed = false, closedLater = false;
    QList<BirthEditRec> contacts, replies;
    std::function<void(BirthEditRec&)> onContact;
};

// The history window's resend through the real engine, on the current
// station: the sent rows `take` holds for selected together, the question
// answered Yes and any other left at its default (No).
inline void ResendFromHistory(const std::function<bool(const DxListRow&)>& take)
{
    SmsEngineImpl engine;
    SetSmsEngine(&engine);
    FakeDxHistPort w;
    DxHistCommands cmds(w);
    // Drops answers left from earlier steps, so that the Yes goes to the first question asked
    // here.
    fakes().prompter.reset();
    fakes().prompter.answers = {MsgYes};
    // Fills w.hist, which the row positions below refer to. If the query fails, nothing is resent.
    if (cmds.Query()) {
        QList<int> rows;
        for (int i = 0; i < w.hist.size(); ++i)
            if (take(w.hist.at(i)))
                rows << i;
        w.select(1, rows);
        cmds.ReSend();
    }
    // The engine is a local object, so the global pointer must be cleared before it goes.
    SetSmsEngine(nullptr);
}
