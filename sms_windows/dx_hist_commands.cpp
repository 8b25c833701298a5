/*
 * Drives the SMS history window: each command reads the tab, selection or filters through the port
 * w_, calls the history functions or the SMS engine, and writes rows, enabled commands and status
 * text back to the port. Result codes run through it all: 1 is done, -2 a network failure, other
 * values a failed read or write. Outside the contact lookup of a double-click, -2 sets gDxNetErr
 * and closes the window, so a caller that gets false must not go on using it. The list and the
 * queue share one status panel, and listFailure_ and queueFailure_ keep a success of one from
 * hiding a failure of the other. Journals must be booked before the sent list is first read and
 * before a resend judges who was already served.
 */
#include "dx_hist_commands.h"

#include "dx_send_rules.h"

#include "contacts/contact_services.h"
#include "core/contact_reads.h"
#include "core/database.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/db.h"
#include "platform/services.h"
#include "sms/queue.h"
#include "sms/routes.h"
#include "sms/schema_wait.h"
#include "sms/hand_send.h"
#include "sms/send_journal.h"
#include "sms/sms_engine.h"

#include <algorithm>

namespace {

const QString kAppTitle = QStringLiteral("云雀生日提醒v5.2");
const QString kHistTitle = QStringLiteral("短信记录");
// The same day as kDxHistDataNoDate, which the sent list shows as an empty cell. ReSend puts it in
// place of a StartDate that does not parse, so the two constants have to change together.
const QDate kDxHistCommandsNoDate(2012, 1, 1);

bool Ask(const QString& text)
{
    // Any answer but an explicit Yes counts as a refusal, so a caller may go on to delete or send
    // on true alone.
    return svc().prompter->msgBox(text, kAppTitle, MsgIcon::Question, MsgButtons::YesNo, MsgNo) == MsgYes;
}

void Tell(const QString& text, const QString& title)
{
    svc().prompter->msgBox(text, title, MsgIcon::None, MsgButtons::Ok, MsgOk);
}

// The setting is a text and is compared exactly: an empty text or "0" both mean that no account is
// in use.
bool DxUserOn() { return g().gDxSetup.DxUserFlag.str() == QLatin1String("1"); }

// A column past the end of a short row reads as empty, so callers need no size check; col itself
// must not be negative.
QString Cell(const DxListRow& row, int col) { return col < row.cells.size() ? row.cells.at(col) : QString(); }

// True for an empty list as well, which is why ReSend tests for recipients before it relies on
// this.
bool AllIn(const QList<DxRecipient>& recipients, const QSet<QString>& keys)
{
    for (const DxRecipient& r : recipients)
        if (!keys.contains(r.key()))
            return false;
    return true;
}

// A row's numbers (and the names beside them) split by whether their
// recipient is among `asked`: the names of those who are (a number where
// the row names none), and the numbers and names of the others.
struct RowSplit {
    QStringList askedNames, otherNames, otherTels;
};
// Pairs numbers and names by their position in the two comma lists. With title "A,B", tel "T1,T2"
// and only T2 among those asked, askedNames is "B", otherNames is "A" and otherTels is "T1".
RowSplit SplitRow(const QString& type, const QString& title, const QString& tel, const QList<DxRecipient>& asked)
{
    const QStringList tels = tel.split(QLatin1Char(',')), names = title.split(QLatin1Char(','));
    RowSplit split;
    for (qsizetype i = 0; i < tels.size(); ++i) {
        // value(i) gives an empty name when there are fewer names than numbers, where at(i) would
        // be out of range.
        const QString number = tels.at(i).trimmed(), name = names.value(i).trimmed();
        // The number is passed through DxRecipient::greeting so that it has the form a recipient's
        // tel has; comparing the raw text could miss a match.
        const QString key = DxRecipient::greeting(type, -1, -1, number).tel;
        const bool isAsked =
            std::any_of(asked.begin(), asked.end(), [&key](const DxRecipient& r) { return r.tel == key; });
        if (isAsked) {
            split.askedNames << (name.isEmpty() ? number : name);
        } else {
            // An empty name is added too, so that otherNames and otherTels stay the same length
            // and keep their pairing when ReSend joins them again.
            split.otherNames << name;
            split.otherTels << number;
        }
    }
    return split;
}

}  // namespace

// Deleting needs rows but no SMS account; replying needs both, and resending also needs the sent
// list. With tab 2, rows and an account the result is resend off, reply on, delete on.
DxHistEnabling DxHistEnable(int tab, bool hasRows, bool channel)
{
    if (!hasRows)
        return {};
    return {tab == 1 && channel, channel, true};
}

void DxHistCommands::setCommands(bool hasRows)
{
    const DxHistEnabling e = DxHistEnable(w_.tab(), hasRows, DxUserOn());
    w_.enableResendReply(e.resend, e.reply);
    w_.enableDelete(e.del);
}

// Shows a query's outcome; false after a network failure closed the window.
bool DxHistCommands::show(int tab, int16_t code, int rows)
{
    const QString text = code == -1 ? DamageOr(*g().gCnWork,
                                               tab == 1 ? QStringLiteral("短信发送记录读取失败")
                                                        : QStringLiteral("短信接收记录读取失败"),
                                               DxQueryResultText(tab, code))
                                    : DxQueryResultText(tab, code);
    // Remembered before the panel is written, so that a later successful queue read can put this
    // failure back on the panel. On success an earlier queue failure is shown in place of the
    // success text.
    listFailure_ = code == 1 ? QString() : text;
    w_.setPanel(code == 1 && !queueFailure_.isEmpty() ? queueFailure_ : text);
    w_.setDxNums(code == 1 ? QString::number(rows) : QStringLiteral("0"));
    // The commands are left as they are here because the caller closes the window: Load through
    // closeLater, Query through closeWindow.
    if (code == -2) {
        Tell(DxQueryResultText(tab, code), kHistTitle);
        g().gDxNetErr = true;
        return false;
    }
    // Follows the number of rows and not the code, since rows read before an error stay in the
    // list and can still be acted on.
    setCommands(rows > 0);
    return true;
}

bool DxHistCommands::Load()
{
    // What a run that died handed over is booked first, so the list shows it
    // (a resend tells a failure of it).
    DxJournalsReady(*g().gCnWork);
    QList<DxHistRow> rows;
    // Empty dates and an empty filter select from 2011-01-01 up to tomorrow 00:00, for every
    // station, type and status, whatever the window's controls hold.
    const int16_t r = GetandDispDxHist(MakeDxHistRange({}, {}, ClockToday()), {}, rows);
    w_.showHist(rows);
    if (!show(1, r, int(rows.size()))) {
        w_.closeLater();
        return false;
    }
    // Read after the list, so a failed list read ends the opening before the queue is touched.
    // Other failures than -2 leave the window open with their text on the panel.
    if (Disp_SjDxStackFromMdb() == -2) {
        g().gDxNetErr = true;
        Tell(DxQueueResultText(-2), kHistTitle);
        w_.closeLater();
        return false;
    }
    return true;
}

bool DxHistCommands::Query()
{
    const int tab = w_.tab();
    const DxHistChoice c = w_.choice();
    const DxHistRange range = MakeDxHistRange(c.start, c.end, ClockToday());
    int16_t r = 1;
    int n = 0;
    if (tab == 1) {
        // The first entry of the type box means no filter and is turned into an empty text, which
        // the SQL takes as no condition. The same word heads the status box, so it serves for
        // both; computer 1 is the second entry of DxComputerEntries, this station.
        const QString all = DxTypeEntries().first();
        const DxHistFilter filter{c.computer == 1 ? g().gComputer : QString(), c.type == all ? QString() : c.type,
                                  c.status == all ? QString() : c.status};
        QList<DxHistRow> rows;
        r = GetandDispDxHist(range, filter, rows);
        w_.showHist(rows);
        n = int(rows.size());
    } else {
        QList<DxRcvRow> rows;
        r = GetandDispDxRcv(range, rows);
        w_.showRcv(rows);
        n = int(rows.size());
        w_.stopNewSm();
    }
    // The rows are already in the window at this point, including those read before an error; show
    // adds the count, the text and the commands.
    if (!show(tab, r, n)) {
        w_.closeWindow();
        return false;
    }
    return true;
}

void DxHistCommands::DelSelected()
{
    const int tab = w_.tab();
    // Ids are collected before the question is asked, so what is deleted is what was selected
    // then, whatever happens to the list meanwhile.
    QList<qint64> ids;
    for (const DxListRow& row : w_.rows(tab))
        if (row.selected)
            ids << row.id;
    // With nothing selected the first test ends the command and no question appears.
    if (ids.isEmpty() || !Ask(DxDelAskText(tab, int(ids.size()))))
        return;
    w_.setPanel(DxDelProgressText(tab));
    const int16_t r = tab == 1 ? DelDxHistFromMdb(ids) : DelDxRcvFromMdb(ids);
    // A failed delete leaves the list as it was, without a new query, so the selection can be
    // tried again.
    if (r != 1) {
        const QString text = DxDelFailText(tab, r);
        w_.setPanel(text);
        Tell(text, QStringLiteral("短信删除"));
        if (r == -2) {
            g().gDxNetErr = true;
            w_.closeWindow();
        }
        return;
    }
    w_.setPanel(DxDelDoneText(tab));
    // Reads the list again with the current choice. show then writes its own text to the panel, so
    // the text of the finished delete is soon replaced.
    Query();
}

void DxHistCommands::DelHist()
{
    const int tab = w_.tab();
    if (!Ask(DxClearAskText(tab)))
        return;
    // Empties the whole table of the tab: the dates and filters chosen in the window do not narrow
    // it.
    const int16_t r = ClearDxHistTable(tab);
    if (r == 1) {
        w_.setPanel(DxClearDoneText(tab));
        // The table is known to be empty now, so the list is cleared directly instead of by
        // another query.
        if (tab == 1)
            w_.showHist({});
        else
            w_.showRcv({});
        w_.enableDelete(false);
        w_.setDxNums(QStringLiteral("0"));
        return;
    }
    const QString text = DxClearFailText(tab, r);
    w_.setPanel(text);
    // A network failure is also told in a message box because the panel goes away with the window;
    // other failures leave the window open and their text readable.
    if (r == -2) {
        Tell(text, kHistTitle);
        g().gDxNetErr = true;
        w_.closeWindow();
    }
}

// Goes over the selected rows twice: first to name their kinds in the question, then to send them.
// In the second pass each row has its full text loaded, its recipients worked out, the user asked
// about those already served or waiting, and the rest handed to the route in use. A row that
// cannot be sent is skipped, while a failure of the database ends the loop and is told with the
// number of rows already taken.
void DxHistCommands::ReSend()
{
    Station& s = g();
    const DxRoute route = CurrentDxRoute(s.gDxSetup.DxUserCom.str(), s.gSetup.strC_S.str());
    const bool modem = route == DxRoute::Modem;
    QStringList kinds;
    if (w_.tab() == 1)
        for (const DxListRow& row : w_.rows(1))
            if (row.selected && ResendTakesPart(Cell(row, DxHistCol::Type), Cell(row, DxHistCol::Status),
                                                Cell(row, DxHistCol::TelNum), modem))
                kinds << Cell(row, DxHistCol::Type);
    if (!Ask(ResendAskText(kinds)))
        return;
    if (w_.tab() != 1)
        return;
    if (!DxUserOn()) {
        w_.setPanel(QStringLiteral("没有设置好短信帐号,不能重发!"));
        return;
    }
    // What went out before cannot be told while the file waits for its
    // upgrade: a resend waits, as the composers do.
    const QString wait = DxSchemaWaitCause();
    if (!wait.isEmpty()) {
        w_.setPanel(QStringLiteral("短信等待数据库升级:") + wait + QStringLiteral(",暂不能重发!"));
        return;
    }
    const QString signature = DxSignature(s.gDxSetup.DxTail.str());
    // A file another station holds is not waited for on the main window: what
    // could not be handed on is told, to be resent later.
    ShortBusyWait quick(*s.gCnWork);
    // The count may be above zero from earlier work, so held() looks for a change since this point
    // and not for a nonzero value.
    const qint64 heldBefore = s.gCnWork->heldCount();
    auto held = [&] { return s.gCnWork->heldCount() != heldBefore; };
    int n = 0;
    bool sharedFailed = false;
    // The occasions a send by hand waits for (read once), and those this
    // resend handed on: rows of one occasion selected together go once.
    QSet<QString> waiting, handed;
    bool waitingRead = false;
    for (const DxListRow& row : w_.rows(1)) {
        if (!row.selected || !ResendTakesPart(Cell(row, DxHistCol::Type), Cell(row, DxHistCol::Status),
                                              Cell(row, DxHistCol::TelNum), modem))
            continue;
        QString text;
        DxHistOccasion o;
        // Read by id, because the content cell in the list is cut to 130 characters and must not
        // be what is sent.
        const int16_t r = GetHistDxContent(row.id, text, &o);
        // The row has been deleted since the list was read; the other selected rows still go.
        if (r == 0)
            continue;
        if (r == -2) {
            Tell(QStringLiteral("网络故障,获取短信发送记录中短信内容失败!"), kHistTitle);
            s.gDxNetErr = true;
            w_.closeWindow();
            return;
        }
        // Stops at the first unreadable row; what earlier rows handed on stays handed on and is
        // counted in n.
        if (r != 1) {
            sharedFailed = true;
            break;
        }
        text = StripSignature(text, signature);
        // A text of blanks alone is nothing to send.
        if (TrimBlanks(text).isEmpty())
            continue;
        // A greeting or note goes with whom and which occasion it greeted, so
        // that it is booked as sent once acknowledged, and says that a person
        // asked for it, so that it goes whatever the outcome of its occasion.
        const QString computer = Cell(row, DxHistCol::Computer), type = Cell(row, DxHistCol::Type),
                      birthType = Cell(row, DxHistCol::BirthType);
        QString title = Cell(row, DxHistCol::Title), tel = Cell(row, DxHistCol::Tel);
        int telNum = Cell(row, DxHistCol::TelNum).toInt();
        // An invalid date would otherwise go on into the recipients' occasions and the queued
        // record.
        if (!o.StartDate.isValid())
            o.StartDate = kDxHistCommandsNoDate;
        QList<DxRecipient> recipients =
            DxRecipientsOf(*s.gCnWork, type, computer, o.BirthId, o.CzId, o.StartDate, o.Time, title, tel);
        // Passes over a row only if this resend has handed on all its recipients. A row with A and
        // B after one with A alone goes on, and A is asked about below. A row without recipients
        // is not tested, as AllIn would hold for it.
        if (!recipients.isEmpty() && AllIn(recipients, handed))
            continue;
        // Rows without recipients have no occasion to check, so they need neither the journals nor
        // the waiting set. The set is read at the first row that does, and kept for the later
        // ones.
        if (!recipients.isEmpty() && !waitingRead) {
            // What a run that died handed over is booked before anything is
            // told of it.
            if (!DxJournalsReady(*s.gCnWork) || DxHandSendsWaiting(*s.gCnWork, waiting) != 1) {
                sharedFailed = true;
                break;
            }
            waitingRead = true;
        }
        // A recipient whose occasion is booked as sent already (a resend of
        // it went out), or for which a send by hand still waits, is sent to
        // again only when the user says so; the others go. One the master
        // booked while the user was asked, or since the look, is asked about
        // in turn.
        QSet<QString> confirmed;
        bool taken = false, skip = false;
        // Each round asks about recipients not yet confirmed and then tries to hand the row on. If
        // the user confirms A and the hand-on finds B booked meanwhile, the next round asks about
        // B alone. It ends when the row is handed on, refused or fails.
        for (;;) {
            QList<DxRecipient> asked;
            bool booked = false;
            for (const DxRecipient& rc : recipients) {
                if (confirmed.contains(rc.key()))
                    continue;
                // As of the row: a resend of its occasion acknowledged
                // since the row was written is asked about however long ago.
                const int sent = DxBooked(rc, o.written, row.id);
                if (sent < 0) {  // nothing is asked of what cannot be told
                    sharedFailed = true;
                    break;
                }
                if (sent == 1) {
                    // One booked recipient is enough to choose the wording "already sent" for the
                    // whole question, even if others in it are merely waiting.
                    booked = true;
                    asked << rc;
                } else if (waiting.contains(rc.key()) || handed.contains(rc.key())) {
                    asked << rc;
                }
            }
            if (sharedFailed)
                break;
            if (!asked.isEmpty()) {
                // asked is picked out of recipients, so equal sizes mean that the question
                // concerns the whole row.
                const bool whole = asked.size() == recipients.size();
                // Works on title and tel as earlier rounds left them, so a person dropped before
                // does not come up again.
                const RowSplit split = SplitRow(type, title, tel, asked);
                const QString whom = QStringLiteral("发送给") +
                                     (whole ? title : split.askedNames.join(QLatin1Char(','))) +
                                     QStringLiteral("的[") + type + QStringLiteral("]");
                if (Ask(whom + (booked ? QStringLiteral("已经发送成功,\r\n确认再次重发吗?")
                                       : QStringLiteral("已经重发,正在等待发送,\r\n确认再次重发吗?")))) {
                    for (const DxRecipient& rc : asked)
                        confirmed.insert(rc.key());
                } else {
                    // A refusal that covers everybody, or leaves no other number, drops the row.
                    if (whole || split.otherTels.isEmpty()) {
                        skip = true;
                        break;
                    }
                    // Title, numbers, count and recipients are narrowed together, so that what is
                    // sent and what is booked name the same people. With "A,B,C" and B refused,
                    // title becomes "A,C", tel "T1,T3" and telNum 2.
                    title = split.otherNames.join(QLatin1Char(','));
                    tel = split.otherTels.join(QLatin1Char(','));
                    telNum = int(split.otherTels.size());
                    recipients.removeIf([&asked](const DxRecipient& rc) {
                        return std::any_of(asked.begin(), asked.end(),
                                           [&rc](const DxRecipient& a) { return a.key() == rc.key(); });
                    });
                }
            }
            // Worked out anew in each round, since the user may have taken a while to answer and
            // the schedule depends on the present time.
            const QString yy = modem ? QString() : ResendSchedule(Cell(row, DxHistCol::YyDate), svc().clock->now());
            // A route that is neither modem nor relay sends at once through the engine, without
            // the last look that DxHandOnUnbooked takes for the two others.
            if (!modem && route != DxRoute::Relay) {
                taken = smsEngine().SendWlDx(computer, type, o.BirthId, o.CzId, o.StartDate, o.Time, birthType, title,
                                             tel, telNum, text, yy);
                break;
            }
            // Written to the master's file in one with a last look at whom
            // it goes to.
            const DxHandOn on = DxHandOnUnbooked(
                recipients, confirmed,
                [&] {
                    // Captured by reference, so the call uses title, tel and telNum as narrowed
                    // above. The relay call reports with a code and is compared with 1 to give the
                    // same true or false as the modem call.
                    return modem ? smsEngine().PutSjDxStack(o.BirthId, o.CzId, computer, type, o.StartDate, o.Time,
                                                            birthType, title, tel, text, DxQueuedByHand)
                                 : smsEngine().AddCsJsdxToMdb(computer, type, birthType, title, tel, telNum, text, yy,
                                                              o.CzId, o.BirthId, o.StartDate, o.Time,
                                                              DxByHandFlag()) == 1;
                },
                o.written, row.id);
            // Somebody in the row was booked after the check above; nothing was handed on, and the
            // next round asks about that person.
            if (on == DxHandOn::Booked)
                continue;
            // A file held by another station is not counted as a shared failure, because it has
            // its own closing text after the loop.
            sharedFailed = on == DxHandOn::Unreadable && !held();
            taken = on == DxHandOn::Written;
            break;
        }
        if (sharedFailed)
            break;
        if (skip)
            continue;
        // What the route did not take went to nobody: a later row of the
        // same recipient goes without a question.
        if (taken) {
            // Counts rows, not recipients: a row to three numbers adds one.
            ++n;
            for (const DxRecipient& rc : recipients)
                handed.insert(rc.key());
        }
        // The file held by another station: the rest waits for the user.
        if (held())
            break;
    }
    // Tested before the general closing text, so that the user learns that the remaining rows can
    // be resent later.
    if (held()) {
        w_.setPanel(ResendHeldText(route, n, s.isMaster()));
        return;
    }
    w_.setPanel(ResendEndText(route, n, sharedFailed));
    // The modem route adds to the queue this window shows, so the view is read again. That read
    // writes its own text to the panel, so it is left out after a failure to keep the failure
    // readable.
    if (modem && !sharedFailed)
        Refresh();
}

// Looks for the one contact that has the row's number. If exactly one is found, it is shown for
// viewing; if none or several are found, the panel says so and the reply step follows.
void DxHistCommands::DblClick(int tab)
{
    DxListRow row;
    if (!w_.chosenRow(tab, row)) {
        w_.setPanel(QStringLiteral("没有选择好短信记录,不能回复!"));
        return;
    }
    const QString tel = Cell(row, tab == 1 ? DxHistCol::Tel : DxRcvCol::Tel);
    // A row sent to several numbers, such as "T1,T2", fails here, as neither the lookup nor a
    // reply could tell which one is meant.
    if (!IsSingleMobile(tel)) {
        w_.setPanel(tab == 1 ? QStringLiteral("移动电话不是单个手机号码,不好回复短信!")
                             : QStringLiteral("移动电话不是单个有效的手机号码,不好回复!"));
        return;
    }
    QString About, Nichen, Type, Sex, Chenhu, gdTel, Beizhu, strSr, strHr, Duanxin, Class, QQ_MSN, Company, Address,
        SfzNo, strPic, No, NoType, jsNo;
    int16_t intNums = 0;
    int32_t Jifen = 0;
    std::array<QString, 8> AboutFj, strSrFj;
    const int16_t r = GetBirthByTel(tel, About, Nichen, Type, Sex, Chenhu, gdTel, Beizhu, strSr, strHr, intNums,
                                    Duanxin, Class, QQ_MSN, Company, Address, SfzNo, strPic, No, NoType, Jifen, jsNo,
                                    AboutFj, strSrFj);
    const QString about = QStringLiteral("生日记录中移动电话为") + tel;
    switch (r) {
    case 1: {
        BirthRec rec;
        rec.About = About;
        rec.Nichen = Nichen;
        rec.Type = Type;
        rec.Sex = Sex;
        rec.Chenhu = Chenhu;
        rec.Tel = tel;
        rec.gdTel = gdTel;
        rec.strSr = strSr;
        rec.strHr = strHr;
        rec.intNums = intNums;
        rec.Duanxin = Duanxin;
        rec.Class = Class;
        rec.QQ_MSN = QQ_MSN;
        rec.Company = Company;
        rec.Address = Address;
        rec.SfzNo = SfzNo;
        rec.strPic = strPic;
        rec.No = No;
        rec.NoType = NoType;
        rec.Jifen = Jifen;
        rec.jsNo = jsNo;
        for (size_t k = 0; k < 8; ++k) {
            rec.AboutFj[k] = AboutFj[k];
            rec.strSrFj[k] = strSrFj[k];
        }
        // A reference to the edit record the contact windows share, not a copy: what is set here
        // is what showContact and later users of the record see.
        BirthEditRec& e = contactWindows().gBirthEdit();
        contactServices().FillFromContact(e, rec, Beizhu);
        e.Tel = tel;
        e.ViewOnly = true;
        e.OK = false;
        e.Batch = false;
        // These two tell the contact window which history row it was opened from. They are set
        // back to 0 after showContact, so that the next use of the shared record is not tied to
        // this row.
        e.HistList = int16_t(tab);
        e.HistId = int32_t(row.id);
        w_.showContact(e);
        e.HistList = 0;
        e.HistId = 0;
        return;
    }
    case 2:
        w_.setPanel(about + (tab == 1 ? QStringLiteral("的生日记录不唯一,不能查看详情!") : QStringLiteral("的生日记录不唯一!")));
        // Called after the panel text is set: replyStep replaces that text when no reply can be
        // sent, and otherwise leaves it.
        replyStep(tab, row);
        return;
    case 0:
        w_.setPanel(about + (tab == 1 ? QStringLiteral("的生日记录不存在，不能查看详情!") : QStringLiteral("的生日记录不存在!")));
        replyStep(tab, row);
        return;
    case -2:
        w_.setPanel(QStringLiteral("网络故障,,提取生日记录信息失败!"));
        return;
    default:
        w_.setPanel(DamageOr(*g().gCnWork, QStringLiteral("生日记录读取失败"),
                             QStringLiteral("生日数据库共享访问冲突,提取生日记录信息失败!")));
        return;
    }
}

void DxHistCommands::replyStep(int tab, const DxListRow& row)
{
    const Station& s = g();
    // A reply to a row of the sent list needs an account and a station that is the master or
    // online. Rows of the received list go on without this check.
    if (tab == 1 && !(DxUserOn() && (s.isMaster() || s.gOnLine))) {
        w_.setPanel(QStringLiteral("没有设置好短信账号，不能回复短信!"));
        return;
    }
    BirthEditRec& e = contactWindows().gBirthEdit();
    // The two lists hold the same facts in different columns, for instance the number in column 5
    // of the sent list and column 1 of the received one, so each field picks its column by tab.
    e.Tel = Cell(row, tab == 1 ? DxHistCol::Tel : DxRcvCol::Tel);
    e.About = Cell(row, tab == 1 ? DxHistCol::Title : DxRcvCol::Title);
    e.Type = Cell(row, tab == 1 ? DxHistCol::BirthType : DxRcvCol::BirthType);
    w_.showReply(e);
}

void DxHistCommands::TimerRefresh()
{
    // The order matters: a query that closed the window ends the refresh before the queue view is
    // touched.
    if (!Query() || !Refresh())
        return;
    w_.stopNewSm();
}

int16_t DxHistCommands::Disp_SjDxStackFromMdb()
{
    const Station& s = g();
    QList<DxQueueRow> rows;
    const int16_t r = GetSjDxStackRows(rows);
    // Told before the card counts read the database again.
    const QString text =
        r == -1 ? DamageOr(*s.gCnWork, QStringLiteral("短信队列读取失败"), DxQueueResultText(r)) : DxQueueResultText(r);
    const DxSetupRec& d = s.gDxSetup;
    // The engine is passed in as a callback that gives the messages sent by one card on one day,
    // so SjHaveLines itself decides which cards and days to ask for.
    const DxCardCounts cards =
        SjHaveLines(d.DxUserFlag.str(), d.DxUser.str(), d.DxUserCom.str(), s.isMaster(), d.intSjDayLim, ClockToday(),
                    [](int card, const QDate& day) { return smsEngine().GetSjDxHaveSend(card, day); });
    w_.showQueue(rows, cards, SjHaveToolTip(s.isMaster()));
    // Mirrors show(): the queue's own failure is remembered, and a successful read shows a pending
    // list failure in place of its success text.
    queueFailure_ = r == 1 ? QString() : text;
    w_.setPanel(r == 1 && !listFailure_.isEmpty() ? listFailure_ : text);
    return r;
}

bool DxHistCommands::Refresh()
{
    // Only a network failure closes the window; after any other failure the result is still true,
    // with the cause left on the panel by the call.
    if (Disp_SjDxStackFromMdb() != -2)
        return true;
    g().gDxNetErr = true;
    Tell(DxQueueResultText(-2), QStringLiteral("短信发送记录"));
    w_.closeWindow();
    return false;
}

void DxHistCommands::DelAll()
{
    if (!Ask(QStringLiteral("确认清空所有手机短信发送队列吗?")))
        return;
    // On failure the displayed queue is left alone, since entries may still be in it.
    if (!smsEngine().DelAllSjDxStackFromMdb()) {
        w_.setPanel(QStringLiteral("手机/短信猫短信发送队列清空失败!"));
        return;
    }
    w_.clearQueueList();
    w_.setPanel(QStringLiteral("手机/短信猫短信发送队列已成功清空!"));
    // Reads the queue back from the database, so the view shows entries added since the clearing;
    // its text takes the place of the one just set.
    Refresh();
}
