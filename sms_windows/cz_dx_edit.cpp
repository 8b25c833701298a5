/*
 * Maintains the CzDx table of texts sent a given number of days after birth. The add and edit
 * commands fill the shared CzEdit record, run the dialog, and write to the table only if CheckCzDx
 * has set OK in that record. After a successful write they reload the list and select the row
 * concerned. Deletion takes the selected IDs directly, after a confirmation. Result codes steer
 * the outcome: -3 means rows had already gone, -1 leaves the window open, and other failures close
 * it.
 */
#include "cz_dx_edit.h"

#include "dx_setup_port.h"

#include "core/cz_dx.h"
#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/services.h"

#include <QRegularExpression>
#include <cstdlib>

namespace {

QString CzDxProbeFailure()
{
    return DamageOr(*g().gCnWork, QStringLiteral("成长短信读取失败"),
                    QStringLiteral("网络故障或访问共享冲突,成长短信不能编辑!"));
}

// The table is read again before the redraw, so that the list does not show the rows from before
// the change.
void Reload(DxSetupPort& w)
{
    GetCzDxFromMdb();
    w.redisplayCzDx();
}

// With `closes` the network error flag is set before the window is told to close.
void Fail(DxSetupPort& w, const QString& text, const QString& title, bool closes)
{
    w.setPanel(text);
    svc().prompter->msgBox(text, title);
    if (closes) {
        g().gDxNetErr = true;
        w.closeWindow();
    }
}

// Searches the list in memory, not the database; an unknown ID gives an empty string.
QString RowDay(int32_t id)
{
    for (const CzDxRec& r : g().gCzDx)
        if (r.ID == id)
            return QString::number(r.CzDxDay);
    return QString();
}

}  // namespace

CzEdit& gCzEdit()
{
    static CzEdit e;
    return e;
}

int16_t MyCzDxHave(const QString& day)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT COUNT(*) AS n FROM CzDx WHERE CzDxDay=?"), {TrimBlanks(day).toInt()});
    if (!q.next())
        return -1;
    const qint64 n = q.integer("n");
    // Checked after the column is read, so a failure while fetching the count is not mistaken for
    // a zero.
    if (!q.ok())
        return -1;
    return n > 0 ? 1 : 0;
}

int16_t MyCzDxLess15Days(int32_t Id, const QString& day)
{
    const int d = TrimBlanks(day).toInt();
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT CzDxDay FROM CzDx WHERE ID<>? ORDER BY CzDxDay"), {Id});
    while (q.next()) {
        const qint64 other = q.integer("CzDxDay");
        if (!q.ok())
            return -1;
        // For day 30 a row at day 16 is too near (14 apart), while one at day 15 is accepted. A
        // row on the same day counts as near too.
        if (std::llabs(other - d) < 15)
            return 1;
    }
    // The loop ends on an error as well as after the last row; only ok() tells the two apart.
    return q.ok() ? 0 : -1;
}

int32_t AddCzDxToMdb(const QString& day, const QString& text)
{
    Db& cn = *g().gCnWork;
    if (!cn.exec(QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"),
                 {TrimBlanks(day).toInt(), text}))
        return AdoErrorCode(cn);
    return int32_t(cn.lastInsertId());
}

int16_t EditCzDxToMdb(int32_t Id, const QString& day, const QString& text)
{
    Db& cn = *g().gCnWork;
    if (!cn.exec(QStringLiteral("UPDATE CzDx SET CzDxDay=?, CzDxContent=? WHERE ID=?"),
                 {TrimBlanks(day).toInt(), text, Id}))
        return int16_t(AdoErrorCode(cn));
    // No changed row means the ID no longer exists, which the edit command reports as deleted by
    // another station.
    return cn.changes() > 0 ? 1 : -3;
}

int16_t DelCzDxFromMdb(const QList<int32_t>& Ids)
{
    // Nothing to delete counts as success, and an empty IN list never reaches the database.
    if (Ids.isEmpty())
        return 1;
    Db& cn = *g().gCnWork;
    QStringList marks;
    QVariantList params;
    for (int32_t id : Ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    if (!cn.exec(QStringLiteral("DELETE FROM CzDx WHERE ID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                 params))
        return int16_t(AdoErrorCode(cn));
    // The list must hold distinct IDs: a repeated one removes a single row but counts twice, which
    // would give -3.
    return cn.changes() < Ids.size() ? -3 : 1;
}

CzDxVerdict CheckCzDx(const QString& day, const QString& content)
{
    CzDxVerdict v;
    const QString d = TrimBlanks(day);
    // One to four digits without a leading zero, so 1 to 9999 pass while "0" and "007" are
    // refused.
    static const QRegularExpression dayRe(QStringLiteral("^[1-9][0-9]{0,3}$"));
    if (!dayRe.match(d).hasMatch())
        return {false, QStringLiteral("成长短信发送天数必须为小于9999的正整数"), QStringLiteral("txtCzDxDay")};
    if (TrimBlanks(content).isEmpty())
        return {false, QStringLiteral("成长短信不能为空!"), QStringLiteral("txtCzDxContent")};
    CzEdit& e = gCzEdit();
    // EditRow puts the row's present day into e.Day, so changing only the text skips both probes.
    // MyCzDxHave excludes no ID and would otherwise find the edited row itself.
    if (d != e.Day) {
        const int16_t have = MyCzDxHave(d);
        if (have == 1)
            return {false, QStringLiteral("同1天没必要发送2条成长短信"), QStringLiteral("txtCzDxDay")};
        // The note is kept but does not refuse: the distance probe still runs, and the entry is
        // accepted unless that one finds a neighbour.
        if (have == -1)
            v.message = CzDxProbeFailure();
        const int16_t near = MyCzDxLess15Days(e.Id, d);
        if (near == 1)
            return {false, QStringLiteral("2条成长短信发送间隔建议不能少于15天"), QStringLiteral("txtCzDxDay")};
        if (near == -1)
            v.message = CzDxProbeFailure();
    }
    // The day is handed over as typed, blanks included; the insert and update functions trim it
    // themselves.
    e.Day = day;
    e.Content = content;
    e.OK = true;
    v.accept = true;
    return v;
}

void cmdCzDxAdd_Click(DxSetupPort& w)
{
    CzEdit& e = gCzEdit();
    // A fresh record has an empty Day, so a valid entry is always probed, and Id -1, so the
    // distance probe leaves out no stored row.
    e = CzEdit{};
    if (!w.runCzDx() || !e.OK)
        return;
    const QString day = e.Day;
    const int32_t id = AddCzDxToMdb(e.Day, e.Content);
    if (id > 0) {
        // The reload has to come first, because the new row must be in the list before it can be
        // selected.
        Reload(w);
        SetOtherFlag3();
        w.selectCzRow(id);
        w.setPanel(QStringLiteral("出生后第") + day + QStringLiteral("天发送的成长短信添加成功!"));
    } else if (id == -1) {
        Fail(w,
             DamageOr(*g().gCnWork, QStringLiteral("出生后第") + day + QStringLiteral("天发送的成长短信添加失败"),
                      QStringLiteral("共享访问冲突,出生后第") + day + QStringLiteral("天发送的成长短信添加成功失败!")),
             QStringLiteral("成长短信添加"), false);
    } else {
        Fail(w, QStringLiteral("网络故障,出生后第") + day + QStringLiteral("天发送的成长短信添加成功失败!"),
             QStringLiteral("成长短信添加"), true);
    }
}

namespace {

void EditRow(DxSetupPort& w, int32_t id)
{
    CzEdit& e = gCzEdit();
    // Cleared so that an earlier acceptance cannot pass for this one. Id and Day are what
    // CheckCzDx needs to leave this row out of its comparisons.
    e.OK = false;
    e.Id = id;
    e.Day = RowDay(id);
    e.Content.clear();
    for (const CzDxRec& r : g().gCzDx)
        if (r.ID == id)
            e.Content = TrimBlanks(r.CzDxContent.str());
    if (!w.runCzDx() || !e.OK)
        return;
    const QString day = e.Day;
    const int16_t r = EditCzDxToMdb(id, e.Day, e.Content);
    const QString title = QStringLiteral("成长短信修改");
    if (r == 1) {
        w.setPanel(QStringLiteral("出生后第") + day + QStringLiteral("天发送的成长短信修改成功!"));
        Reload(w);
        SetOtherFlag3();
        w.selectCzRow(id);
    } else if (r == -3) {
        w.setPanel(QStringLiteral("出生后第") + day + QStringLiteral("天发送的成长短信已被其他站点删除,修改无效!"));
        // The reload takes the vanished row off the list; SetOtherFlag3 is not called, since this
        // station changed nothing.
        Reload(w);
    } else if (r == -1) {
        Fail(w,
             DamageOr(*g().gCnWork, QStringLiteral("出生后第") + day + QStringLiteral("天发送的成长短信修改失败"),
                      QStringLiteral("共享访问冲突,出生后第") + day + QStringLiteral("天发送的成长短信修改失败!")),
             title, false);
    } else {
        Fail(w, QStringLiteral("网络故障,出生后第") + day + QStringLiteral("天发送的成长短信修改失败!"), title, true);
    }
}

}  // namespace

void cmdCzEdit_Click(DxSetupPort& w)
{
    const QList<int> rows = w.selectedCzRows();
    if (rows.isEmpty()) {
        w.setPanel(QStringLiteral("没有选中成长短信,不能修改!"));
        return;
    }
    // With several rows selected only the first is edited.
    EditRow(w, rows.first());
}

void ListView1_DblClick(DxSetupPort& w)
{
    const QList<int> rows = w.selectedCzRows();
    if (rows.isEmpty()) {
        w.setPanel(QStringLiteral("没有选取成长短信！"));
        return;
    }
    EditRow(w, rows.first());
}

void cmdCzDel_Click(DxSetupPort& w)
{
    const QList<int> rows = w.selectedCzRows();
    if (rows.isEmpty())
        return;
    const QString question =
        rows.size() == 1
            ? QStringLiteral("确认删除出生后第") + RowDay(rows.first()) + QStringLiteral("天发送的成长短信吗?")
            : QStringLiteral("确认删除所选择的") + QString::number(rows.size()) + QStringLiteral("个成长短信吗?");
    if (svc().prompter->msgBox(question, AppTitle(), MsgIcon::Question, MsgButtons::YesNo, MsgNo) != MsgYes)
        return;
    w.setPanel(QStringLiteral("删除进行中，请稍候..."));
    QList<int32_t> ids(rows.begin(), rows.end());
    const int16_t r = DelCzDxFromMdb(ids);
    const QString title = QStringLiteral("成长短信删除");
    if (r == 1) {
        Reload(w);
        SetOtherFlag3();
        w.setPanel(QStringLiteral("成长短信删除成功!"));
    } else if (r == -3) {
        // For a single row -3 means nothing was deleted here, so SetOtherFlag3 is skipped. Of
        // three selected rows two may have gone, so the flag is set in that case.
        if (rows.size() == 1) {
            w.setPanel(QStringLiteral("成长短信记录已被其他站点删除,删除无效!"));
        } else {
            w.setPanel(QStringLiteral("部分成长短信记录已被其他站点删除,成长短信删除部分成功!"));
            SetOtherFlag3();
        }
        Reload(w);
    } else if (r == -1) {
        Fail(w, DamageOr(*g().gCnWork, QStringLiteral("成长短信删除失败"), QStringLiteral("共享访问冲突,成长短信删除失败!")),
             title, false);
    } else {
        Fail(w, QStringLiteral("网络故障,成长短信删除失败!"), title, true);
    }
}
