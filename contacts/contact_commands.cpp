/*
 * Carries out the add, edit and delete commands of the contact list. Each command takes its rows
 * or tab from the window port, and adding and editing exchange their data with the dialog through
 * the one shared gBirthEdit record. The database call's result then picks the ending: an error
 * goes to failure(), a success to commonEnding(), which reloads the cache and redraws, and -3, a
 * record already gone, to a reload of its own. Since the edit record outlives a command, its
 * ViewOnly and Batch flags must not be left set by accident.
 */
#include "contact_commands.h"

#include "contact_state.h"
#include "contact_validation.h"
#include "row_writers.h"

#include "core/contact_cache.h"
#include "core/contact_reads.h"
#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "core/tab_type.h"

namespace {

const QString kAddTitle = QStringLiteral("生日添加");
const QString kEditTitle = QStringLiteral("生日修改");
const QString kDelTitle = QStringLiteral("生日删除");
const QString kConflict = QStringLiteral("生日数据库共享访问冲突,");
const QString kNet = QStringLiteral("网络故障,");

// Lists are numbered one below the type index; reload() selects nothing when the number is
// negative.
int listOf(const QString& type) { return GetTypeIndex(type) - 1; }

}  // namespace

// Needs a valid telephone number and at least one filled date column. The eight columns from
// colFj0 are reached by adding to the first, so they must stay consecutive.
bool CanReceiveGreeting(const ContactRow& row)
{
    if (!IsTelNo(row.column(colTel)))
        return false;
    if (!TrimBlanks(row.column(colstrSr)).isEmpty() || !TrimBlanks(row.column(colstrHr)).isEmpty())
        return true;
    for (int k = 0; k < 8; ++k)
        if (!TrimBlanks(row.column(colFj0 + k)).isEmpty())
            return true;
    return false;
}

void ContactCommands::reload(int list, const QStringList& keys, bool netMessage, bool telSelect)
{
    // A failed read does not end the reload: the display steps below still run, on what the cache
    // then holds. The failure text replaces the status the command set before.
    const int r = GetBirthFromMdb();
    if (r == -1)
        port_.setStatus(BirthLoadFailure());
    else if (r == -2) {
        if (netMessage)
            port_.setStatus(QStringLiteral("网络故障,读取生日记录出错!"));
        port_.ProcOffLine();
    }
    port_.MyDisplayBirth();
    if (list >= 0)
        port_.SelAfterNetAddEdit(list, keys);
    if (telSelect && g().gDxqfOpen)
        port_.ProcTelSelect();
    // Has to be set before the tab click that follows, which is called as if the user had clicked.
    g().gTabNoFocus = true;
    port_.TabStrip1_Click();
}

void ContactCommands::commonEnding(int list, const QStringList& keys, bool netMessage, bool telSelect)
{
    // When StationSyncs() is false, neither the flag nor the reload happens, and the command ends
    // with its status text alone.
    if (!StationSyncs())
        return;
    SetOtherFlag1();
    reload(list, keys, netMessage, telSelect);
}

void ContactCommands::failure(int result, const QString& title, const QString& what)
{
    // Only -2 is told as a network fault and takes the station offline, after the message is
    // closed. Other codes use the conflict text unless DamageOr puts another in its place.
    const QString text = result == -2 ? kNet + what + QLatin1Char('!')
                                      : DamageOr(*g().gCnWork, what, kConflict + what + QLatin1Char('!'));
    port_.setStatus(text);
    port_.msgBox(text, title);
    if (result == -2)
        port_.ProcOffLine();
}

void ContactCommands::cmdAdd_Click()
{
    BirthEditRec& e = cs().gBirthEdit;
    // The tab's caption is taken before the dialog opens; it fills the new record and later picks
    // the list in which the added row is selected.
    const QString type = port_.tabCaption();
    FillForAdd(e, type);
    port_.showAddEdit();
    if (e.OK && !e.About.isEmpty()) {
        BirthValues v = ValuesFromEdit(e);
        const QString name = v.About;
        // A negative result is an error code, any other the new record's id, from which the row
        // key is built: id 12 gives "R12".
        const int32_t id = AddBirthToMdb(v);
        if (id < 0) {
            failure(id, kAddTitle, name + QStringLiteral("添加失败"));
        } else {
            port_.setStatus(name + QStringLiteral("添加成功!"));
            commonEnding(listOf(type), {QStringLiteral("R%1").arg(id)}, true);
            port_.Timer1_Timer();
        }
    }
    port_.focusList();
}

void ContactCommands::cmdEdit_Click()
{
    BirthEditRec& e = cs().gBirthEdit;
    const QList<ContactRow> selected = port_.selectedRows();
    if (port_.editCaption() == QStringLiteral("查看(&M)"))
        e.ViewOnly = true;
    // Viewing works on the current row and ignores the selection. Without a current row the flag
    // is cleared again, or the next edit would open as a view.
    if (e.ViewOnly) {
        ContactRow row;
        if (!port_.currentRow(row)) {
            e.ViewOnly = false;
            return;
        }
        editOne(row);
        return;
    }
    if (selected.isEmpty()) {
        port_.setStatus(QStringLiteral("没有选中生日提醒,不能修改!"));
        return;
    }
    if (selected.size() == 1)
        editOne(selected.first());
    else
        editBatch(selected);
}

void ContactCommands::editOne(const ContactRow& row)
{
    BirthEditRec& e = cs().gBirthEdit;
    const QString type = port_.tabCaption();
    const int32_t id = IdFromKey(row.key);
    FillFromListRow(e, row, type);
    const QString name = e.About;
    // A remark ending in ">>>" is treated as cut short in the list, so the whole text is fetched
    // first. Otherwise saving would write the shortened remark back over the full one.
    if (row.column(colBeizhu).endsWith(QStringLiteral(">>>"))) {
        QString whole;
        const int r = GetBeizhuFromMdb(id, whole);
        if (r == 0) {
            const QString text = QStringLiteral("生日记录很可能已经被其他站点删除,") + name + QStringLiteral("生日记录修改失败!");
            port_.setStatus(text);
            port_.msgBox(text, kEditTitle);
            e.ViewOnly = false;
            reload(-1, {});
            port_.Timer1_Timer();
            return;
        }
        if (r < 0) {
            QString text = (r == -2 ? QStringLiteral("网络故障导致获取生日备注出错,")
                                    : QStringLiteral("共享访问冲突导致获取生日备注出错,")) +
                           name + QStringLiteral("生日记录修改失败!");
            if (r == -1)
                text = DamageOr(*g().gCnWork, QStringLiteral("生日记录读取失败"), text);
            port_.setStatus(text);
            port_.msgBox(text, kEditTitle);
            e.ViewOnly = false;
            if (r == -2)
                port_.ProcOffLine();
            return;
        }
        e.Beizhu = whole;
    }
    port_.showAddEdit();
    if (!e.OK || e.About.isEmpty())
        return;
    const int r = EditBirthToMdb1(id, ValuesFromEdit(e));
    const QString newName = e.About.trimmed();
    // The record vanished while the dialog was open. The list is reloaded here directly, without
    // asking StationSyncs() and without selecting a row, as there is none left to select.
    if (r == -3) {
        port_.setStatus(newName + QStringLiteral("生日记录已被其他站点删除,修改无效!"));
        const int rb = GetBirthFromMdb();
        if (rb == -1)
            port_.setStatus(BirthLoadFailure());
        else if (rb == -2)
            port_.ProcOffLine();
        port_.MyDisplayBirth();
        if (g().gDxqfOpen)
            port_.ProcTelSelect();
        g().gTabNoFocus = true;
        port_.TabStrip1_Click();
        port_.Timer1_Timer();
    } else if (r < 0) {
        failure(r, kEditTitle, newName + QStringLiteral("生日记录修改失败"));
    } else {
        port_.setStatus(QStringLiteral("生日修改成功!"));
        // Uses the type from the dialog, not the tab: if the edit moved the contact to another
        // type, the selection follows it there. The key stays the same because the id does.
        commonEnding(listOf(e.Type), {row.key}, false, true);
        port_.Timer1_Timer();
    }
}

void ContactCommands::editBatch(const QList<ContactRow>& rows)
{
    BirthEditRec& e = cs().gBirthEdit;
    e.Batch = true;
    e.OK = false;
    e.Type = port_.tabCaption();
    // Cleared before the dialog so that choices from an earlier batch are not applied to this one;
    // only the fields whose flag is set afterwards are meant to change.
    e.BatchType = e.BatchClass = e.BatchNums = e.BatchDuanxin = false;
    port_.showAddEdit();
    if (!e.OK) {
        e.Batch = false;
        return;
    }
    std::vector<int32_t> yes, no;
    QStringList keys;
    for (const ContactRow& row : rows) {
        keys << row.key;
        const int32_t id = IdFromKey(row.key);
        // With "是" chosen, only the rows that can receive a greeting are switched on. Of three
        // rows, one without a telephone number, at most two go to `yes` and the rest to `no`. If
        // the setting is not part of the batch, all rows land in `no`.
        if (e.BatchDuanxin && e.Duanxin == QStringLiteral("是") && CanReceiveGreeting(row))
            yes.push_back(id);
        else
            no.push_back(id);
    }
    // Kept apart from `yes`, which may be empty although switching on was asked for.
    const bool switchYes = e.BatchDuanxin && e.Duanxin == QStringLiteral("是");
    const int r = EditMultiBirthToMdb(e.BatchType, e.BatchClass, e.BatchNums, e.BatchDuanxin, e.Type, e.Class,
                                      e.intNums, yes, switchYes, no, true);
    const int list = listOf(e.BatchType ? e.Type : port_.tabCaption());
    // Part of the batch was written, so the other stations are flagged and the list reloaded
    // regardless of StationSyncs().
    if (r == -3) {
        port_.setStatus(QStringLiteral("部分生日记录已被其他站点删除,生日批量修改部分成功!"));
        SetOtherFlag1();
        reload(list, keys);
        port_.Timer1_Timer();
    } else if (r < 0) {
        failure(r, kEditTitle, QStringLiteral("生日记录批量修改失败"));
    } else {
        port_.setStatus(QStringLiteral("生日批量修改成功!"));
        commonEnding(list, keys);
        port_.Timer1_Timer();
    }
    e.Batch = false;
}

void ContactCommands::cmdDel_Click()
{
    const QList<ContactRow> rows = port_.selectedRows();
    if (rows.isEmpty())
        return;
    std::vector<int32_t> ids;
    // Blank numbers are left out, so these lists can be shorter than `ids` and must not be matched
    // to it by position.
    QStringList cards, tels;
    for (const ContactRow& row : rows) {
        ids.push_back(IdFromKey(row.key));
        const QString no = TrimBlanks(row.column(colNo)), tel = TrimBlanks(row.column(colTel));
        if (!no.isEmpty())
            cards << no;
        if (!tel.isEmpty())
            tels << tel;
    }
    const QString question = rows.size() == 1 ? QStringLiteral("确认删除\"") + rows.first().text +
                                                    QStringLiteral("\"生日提醒吗?")
                                              : QStringLiteral("确认删除所选择的%1个生日提醒吗?").arg(rows.size());
    if (port_.msgBox(question, QStringLiteral("云雀生日提醒v5.2"), MsgIcon::Question, MsgButtons::YesNo, MsgNo) !=
        MsgYes)
        return;
    port_.setStatus(QStringLiteral("删除进行中，请稍候..."));
    const int r = DelBirthFromMdb(ids, cards, tels);
    if (r == -3) {
        // With a single row nothing was deleted by this command, so no flag is set for the others;
        // with several rows some deletions did take place and the flag is needed.
        if (rows.size() == 1) {
            port_.setStatus(QStringLiteral("生日记录已被其他站点删除,删除无效!"));
        } else {
            port_.setStatus(QStringLiteral("部分生日记录已被其他站点删除,生日记录删除部分成功!"));
            SetOtherFlag1();
        }
        reload(-1, {});
        port_.Timer1_Timer();
    } else if (r < 0) {
        failure(r, kDelTitle, QStringLiteral("生日删除失败"));
    } else {
        port_.setStatus(QStringLiteral("生日记录删除成功!"));
        // The deleted rows cannot be selected again, hence -1 and no keys.
        commonEnding(-1, {});
        port_.Timer1_Timer();
    }
}
