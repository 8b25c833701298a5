/*
 * Splits the day's reminder items into three parallel lists in the shared notes state, draws them
 * as numbered rows and records when a note was processed. JsLoadRows must fill the lists first,
 * since DispJsRows and JsProcStore find a row's parts under the same index. JsProcStore also needs
 * gJsProcIdx set to the row; it writes the store first, then changes the row in place and
 * refreshes the reminders. The rest decides which dates may be picked and where the list window
 * stands.
 */
#include "js_day_list.h"

#include "js_date_texts.h"
#include "js_state.h"
#include "js_store.h"
#include "js_today.h"

#include "core/date_text.h"


void myJsItemProc(const QString& item, QString& procDate, int32_t& Id, QString& row)
{
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    const QString before = bar < 0 ? QString() : item.left(bar);
    procDate = before.isEmpty() ? QString() : before.mid(2);
    // The search starts after the bar, so a "[" before it is passed over; with no bar it starts at
    // 0 and the id is read from the item's beginning.
    const qsizetype open = item.indexOf(QLatin1Char('['), bar + 1);
    const QString digits = item.mid(bar + 1, open < 0 ? -1 : open - bar - 1);
    Id = digits.toInt();
    row = open < 0 ? QString() : item.mid(open);
}

QDate JsHeaderDay(const QString& header) { return GlTextToDate(header.mid(2, 11)); }

void JsLoadRows(const QStringList& items)
{
    NotesState& st = js();
    st.gJsProcDate.clear();
    st.gJsProcId.clear();
    st.gJsProcItem.clear();
    for (const QString& item : items) {
        if (item.isEmpty())
            continue;
        QString proc, row;
        int32_t id = 0;
        myJsItemProc(item, proc, id, row);
        st.gJsProcDate << proc;
        st.gJsProcId.push_back(id);
        st.gJsProcItem << row;
    }
}

QStringList DispJsRows(const QDate& day)
{
    const NotesState& st = js();
    QStringList rows;
    for (qsizetype i = 0; i < st.gJsProcItem.size(); ++i)
        rows << QString::number(i + 1) + QLatin1Char(' ') +
                    (JsProcessedOn(st.gJsProcDate[i], day) ? QStringLiteral("√") : QStringLiteral("　")) +
                    st.gJsProcItem[i];
    return rows;
}

JsProcMode JsProcModeOf(const QDate& day, const QDate& today)
{
    if (day == today)
        return JsProcMode::Today;
    return day < today ? JsProcMode::Past : JsProcMode::Later;
}

QString JsProcFieldText(const QString& rowProcDate)
{
    if (rowProcDate.isEmpty())
        return {};
    // Row dates hold no blank: "2024年01月05日" is split after its fifth character and becomes
    // "公历2024年 01月05日".
    return QStringLiteral("公历") + rowProcDate.left(5) + QLatin1Char(' ') + rowProcDate.mid(5);
}

bool JsProcDateAllowed(const QDate& picked, const QDate& day, const QDate& today)
{
    return picked.isValid() && picked >= day && picked <= today;
}

bool JsProcStore(const QString& procText)
{
    NotesState& st = js();
    const int idx = st.gJsProcIdx;
    if (idx < 0 || size_t(idx) >= st.gJsProcId.size())
        return false;
    if (EditJsProcDate(st.gJsProcId[size_t(idx)], procText) <= 0)
        return false;
    // Back to the row's form, without blank and prefix, because JsProcFieldText cuts it at a fixed
    // position.
    QString shown = QString(procText).remove(QLatin1Char(' '));
    if (shown.startsWith(QStringLiteral("公历")))
        shown = shown.mid(2);
    st.gJsProcDate[idx] = shown;
    GetJsTxToday();
    ProcJsNotify();
    return true;
}

QPoint JsCalendarListPos(const QSize& screenTw, int taskbarPx, const QSize& listTw, int wnlWidth, int wnlHeight)
{
    // With a screen 28800 wide, a calendar of 9000 and a list of 6000, left is 28800 - 6000 - 1500
    // = 21300, so both windows share the centre 24300. The taskbar comes in pixels and is turned
    // into twips at 15 each.
    const int left = screenTw.width() - listTw.width() - (wnlWidth - listTw.width()) / 2;
    const int top = screenTw.height() - listTw.height() - taskbarPx * 15 - (wnlHeight - listTw.height()) / 2;
    return {left, top};
}
