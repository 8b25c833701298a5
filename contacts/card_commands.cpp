/*
 * Runs two commands on the current contact row: managing its card and adding a note titled with
 * the contact's name. The card command fills the shared gBirthEdit record from the row and the
 * database, shows the modal card editor on it and writes the card back when JfChanged comes back
 * set; card messages follow after a successful write. The note command passes a local record
 * through its own editor in the same way and stores it when OK comes back set.
 */
#include "card_commands.h"

#include "contact_state.h"
#include "row_writers.h"

#include "core/database.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"
#include "core/station.h"
#include "core/stations.h"
#include "core/tab_type.h"
#include "platform/services.h"
#include "sms/sms_engine.h"

namespace {
const QString kCardTitle = QStringLiteral("积分/金额管理");
}

void CardCommands::cmdJifen_Click()
{
    ContactRow row;
    if (!port_.currentRow(row)) {
        port_.setStatus(QStringLiteral("没有选取生日记录！"));
        return;
    }
    BirthEditRec& e = cs().gBirthEdit;
    e.Type = TrimBlanks(row.column(colType));
    e.Class = TrimBlanks(row.column(colClass));
    e.Nichen = TrimBlanks(row.column(colNichen));
    e.Chenhu = TrimBlanks(row.column(colChenhu));
    e.About = TrimBlanks(row.text);
    e.Tel = TrimBlanks(row.column(colTel));
    e.gdTel = TrimBlanks(row.column(colgdTel));
    e.Address = TrimBlanks(row.column(colAddress));
    e.SfzNo = TrimBlanks(row.column(colSfzNo));
    e.JsCands.clear();
    const QString name = e.About;
    const int32_t id = IdFromKey(row.key);
    const int r = GetJifenFromMdb(id, e.No, e.NoType, e.Jifen, e.JifenProc, e.jsNo, e.jsNoName, e.JsCands, e.Beizhu);
    // Any result but 1 stops before the editor opens. With 0 the contact is gone, so the list is
    // reloaded; with -2 the station is handed to ProcOffLine. With -1 the conflict text gives way
    // to a damage message if DamageOr finds one.
    if (r != 1) {
        const QString head = r == 0    ? QStringLiteral("生日记录很可能已经被其他站点删除,")
                             : r == -2 ? QStringLiteral("网络故障导致获取积分/金额信息出错,")
                                       : QStringLiteral("共享访问冲突导致获取积分/金额信息出错,");
        QString text = head + name + QStringLiteral("积分/金额管理失败!");
        if (r == -1)
            text = DamageOr(*g().gCnWork, QStringLiteral("生日记录读取失败"), text);
        port_.setStatus(text);
        port_.msgBox(text, kCardTitle);
        if (r == 0) {
            reload(-1, {});
            port_.Timer1_Timer();
        } else if (r == -2) {
            port_.ProcOffLine();
        }
        e.JfViewOnly = false;
        return;
    }
    // The editor overwrites No and NoType in the shared record, while EditJifenToMdb needs both
    // the old and the new values, so the old ones are copied first.
    const QString oldNo = e.No, oldNoType = e.NoType;
    // The record and gTcDx outlive this command; clearing them keeps rows and message choices of
    // an earlier card out of the sends below.
    e.XfDx = e.DhDx = false;
    e.AddRows.clear();
    e.SubRows.clear();
    cs().gTcDx.clear();
    // The editor resets this flag when it closes, so it has to be set again for each showing.
    if (g().gSetup.strC_S.str() == QLatin1String("C"))
        e.JfViewOnly = true;
    // Cleared before showing, so a window that closes without reporting a change leads to no
    // write.
    e.JfChanged = false;
    port_.showJifen();
    if (e.JfChanged) {
        const int w = EditJifenToMdb(id, oldNo, e.No, oldNoType, e.NoType, e.Jifen, e.JifenProc, e.jsNo, e.TcBase);
        if (w == -3) {
            port_.setStatus(name + QStringLiteral("生日记录已被其他站点删除,修改无效!"));
            reload(-1, {});
            port_.Timer1_Timer();
        } else if (w < 0) {
            failure(w, QStringLiteral("积分管理"), name + QStringLiteral("积分管理失败"));
        } else {
            // Messages wait for the successful write. AddRows and SubRows hold just the rows that
            // were not there at opening, so old entries are not announced again.
            port_.setStatus(QStringLiteral("积分管理成功!"));
            commonEnding(GetTypeIndex(port_.tabCaption()) - 1, {row.key});
            smsEngine().SendJfDx(e.Type, e.About, e.Tel, e.Nichen, e.Chenhu, e.No, e.NoType, e.AddRows, e.SubRows,
                                 QString::number(e.Jifen), e.XfDx, e.DhDx);
            smsEngine().SendTcJfDx(cs().gTcDx, e.XfDx);
            port_.Timer1_Timer();
        }
    }
    port_.focusList();
}

void CardCommands::mnuAddJs_Click()
{
    ContactRow row;
    if (!port_.currentRow(row))
        return;
    const QString name = TrimBlanks(row.text);
    const QDate today = ClockToday();
    const QString week = QLatin1Char('(') + WeekdayName(today) + QLatin1Char(')');
    JsTxEditRec j;
    j.OK = false;
    j.PresetTitle = name;
    j.GlStart = GlDateText(today) + week;
    j.NlStart = GlToNl(today) + week;
    j.strIsGl = QStringLiteral("是");
    j.strTime = QStringLiteral("08:00");
    j.strStyle = QStringLiteral("单次");
    j.strIsEnd = QStringLiteral("否");
    j.Opt = QStringLiteral("否");
    j.strFlag = QStringLiteral(" ");
    port_.showTxAddEdit(j);
    if (!j.OK)
        return;
    // The weekday was appended to the text, so the date is cut out by position, leaving off the
    // two leading characters. Without an end date the end equals the start, which gives both
    // columns a valid value.
    const QDate start = GlTextToDate(j.GlStart.mid(2, 12));
    const QDate end = j.strIsEnd == QStringLiteral("是") ? GlTextToDate(j.GlEnd.mid(2, 12)) : start;
    const int32_t id = notesServices().AddJsToMdb(j.strTitle, j.strIsGl, DbDateText(start), j.strIsEnd,
                                                  DbDateText(end), j.strTime, j.strStyle, j.intNum1, j.intNum2,
                                                  j.Opt, j.strContent, j.strFlag, j.strBeizhu,
                                                  TrimBlanks(j.strLeiBie), j.strProcDate, j.strPic);
    // A negative id means nothing was stored. An empty text from TellDamage means no damage was
    // found, and the sharing conflict is reported instead.
    if (id < 0) {
        const QString damage = TellDamage(g().gCnLocal, j.strTitle + QStringLiteral("记事添加失败"));
        const QString conflict = QStringLiteral("生日数据库共享访问冲突,") + j.strTitle;
        port_.setStatus(damage.isEmpty() ? conflict + QStringLiteral("记事提醒添加失败!") : damage);
        port_.msgBox(damage.isEmpty() ? conflict + QStringLiteral("记事添加失败!") : damage, QStringLiteral("新增记事提醒"));
        return;
    }
    port_.setStatus(QStringLiteral("关于") + name + QStringLiteral("记事提醒添加成功!"));
    notesServices().GetJsTxToday();
    notesServices().ProcJsNotify();
    if (StationSyncs())
        notesServices().GetJsDxList();
    port_.MyAutoBkupJsV5();
}
