/*
 * Takes one contact from the database through the editor and back. EditReminderContact reads the
 * record, has FillBirthEditFromRec fill the hand-over, shows the editor and writes the result
 * under the same id. After a write it flags the other stations, reloads the cache and only then
 * redraws the host's lists.
 */
#include "reminder_edit.h"

#include "core/contact_list.h"

#include "core/contact_cache.h"
#include "core/contact_reads.h"
#include "core/database.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "core/station.h"
#include "core/stations.h"
#include "core/tab_type.h"
#include "platform/services.h"
#include "sms_windows/sms_windows.h"

namespace {

// Drops blanks at the end only: "  a b  " becomes "  a b". Leading blanks, tabs and line breaks of
// a remark survive, which trimmed() would not allow.
QString trailingTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

void box(const QString& text, const QString& title)
{
    svc().prompter->msgBox(text, title, MsgIcon::None, MsgButtons::Ok, MsgOk);
}

}  // namespace

void FillBirthEditFromRec(const BirthRec& r, const QString& beizhu, BirthEditRec& e)
{
    const Station& s = g();
    e.ViewOnly = s.gSetup.strC_S.str() == QLatin1String("C") && !s.gOnLine;
    // Cleared before the editor runs, so a hand-over reused from an earlier edit does not pass for
    // a confirmed one.
    e.OK = false;
    e.Batch = false;
    contactServices().FillFromContact(e, r, beizhu);
}

bool EditReminderContact(ContactHost& host, int32_t id, BirthEditRec& e)
{
    const QString readTitle = QStringLiteral("生日提醒");
    BirthRec rec;
    QString beizhu;
    switch (GetOneBirthFromMdb(id, rec, beizhu)) {
    case 1: break;
    case 0: box(QStringLiteral("该提醒对应的生日记录很可能已经被其他站点删除!"), readTitle); return false;
    case -2: box(QStringLiteral("网络故障导致获取生日记录信息出错!"), readTitle); return false;
    default:
        box(DamageOr(*g().gCnWork, QStringLiteral("生日记录读取失败"), QStringLiteral("共享访问冲突导致获取生日记录信息出错!")),
            readTitle);
        return false;
    }
    FillBirthEditFromRec(rec, beizhu, e);
    contactWindows().showAddEdit(host, e);
    // An empty About counts as a cancel: nothing is written.
    if (!e.OK || e.About.isEmpty())
        return false;

    // Each date comes in two forms and its flag picks the one stored: with SrIsGl true SrGl is
    // written, otherwise SrNl. The eight extra dates choose one by one.
    const QString sr = e.SrIsGl ? e.SrGl : e.SrNl;
    const QString hr = e.HrIsGl ? e.HrGl : e.HrNl;
    std::array<QString, 8> fj;
    for (size_t k = 0; k < 8; ++k)
        fj[k] = e.SrFjIsGl[k] ? e.SrFjGl[k] : e.SrFjNl[k];
    const int r = contactServices().EditBirthToMdb1(
        id, TrimBlanks(e.About), TrimBlanks(e.Nichen), e.Type, TrimBlanks(e.Tel), TrimBlanks(e.gdTel), sr, hr,
        e.intNums, e.Duanxin, TrimBlanks(e.Sex), TrimBlanks(e.Chenhu), TrimBlanks(e.Class), TrimBlanks(e.QQ_MSN),
        TrimBlanks(e.Company), TrimBlanks(e.Address), TrimBlanks(e.SfzNo), e.strPic, trailingTrimmed(e.Beizhu),
        e.AboutFj, fj, e.strHfr);

    const QString editTitle = QStringLiteral("生日修改");
    if (r == -1) {
        box(QStringLiteral("生日数据库共享访问冲突,生日记录修改失败!"), editTitle);
        return false;
    }
    // Must come before the r < 1 test, which would report a network failure instead. The lists are
    // reloaded here too, as the cached row no longer exists in the database.
    if (r == -3) {
        box(QStringLiteral("该提醒对应的生日记录很可能已经被其他站点删除,生日记录修改无效!"), editTitle);
        if (GetBirthFromMdb() != 1)
            return false;
        host.MyDisplayBirth();
        return true;
    }
    if (r < 1) {
        box(QStringLiteral("网络故障,生日记录修改失败!"), editTitle);
        return false;
    }
    // Told before the own reload, so a failure there does not keep the news from the other
    // stations.
    if (StationSyncs())
        SetOtherFlag1();
    if (GetBirthFromMdb() != 1)
        return false;
    host.MyDisplayBirth();
    if (g().gDxqfOpen)
        smsWindows().ProcTelSelect();
    return true;
}
