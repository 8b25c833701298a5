/*
 * Carries the SMS settings between the record and the values of the settings window, and checks
 * them on the way. FormFromDxSetup fills the form, CheckDxSetupForm reports the first failed
 * check, and CopyFormToDxSetup writes the form back without checking again, so the check has to
 * run before it. Some slots of the numbered arrays hold something other than a template, which the
 * loops have to respect. The channel state is derived from the record each time and decides which
 * channel controls are enabled.
 */
#include "dx_setup_form.h"

#include "core/cz_dx.h"
#include "core/database.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/tab_type.h"

#include <QDate>
#include <QRegularExpression>

QString ReloadDxSettings()
{
    QString damage;
    if (GetDxSetupFromMdb() == -1)
        damage = TellDamage(*g().gCnWork, QStringLiteral("短信设置读取失败"));
    // The second read stands first in the condition, so it runs even after the first has failed.
    // Its warning is fetched only when the first left none.
    if (GetCzDxFromMdb() == -1 && damage.isEmpty())
        damage = TellDamage(*g().gCnWork, QStringLiteral("成长短信读取失败"));
    return damage.isEmpty() ? TabTypeUnreadWarning() : damage;
}

namespace {

bool Matches(const QString& text, const char* pattern)
{
    // The whole text has to match, so "[1-9]" takes "5" but not "15".
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))).match(text).hasMatch();
}

QString TabCaption(const std::array<QString, 9>& captions, int tab)
{
    return TrimBlanks(captions[size_t(tab)]);
}

QDate HolidayDate(const QString& text)
{
    // The blank and the two leading characters go first, which puts year, month and day at 0, 5
    // and 8. Text of another form gives an invalid date.
    QString t = text;
    t.remove(QLatin1Char(' '));
    t = t.mid(2);
    return QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}

}  // namespace

QString NoLineBreaks(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

DxSetupForm FormFromDxSetup(DxSetupRec& d, const DxSetupForm& shown)
{
    DxSetupForm f = shown;
    f.txtDxTail = TrimBlanks(d.DxTail.str());
    f.txtHjzy = TrimBlanks(d.DxTxContent[21].str());
    if (d.intSjHourLim > 7)
        d.intSjHourLim = 0;
    f.cboDxBf = d.intSjHourLim;
    f.chkDxTq = d.DxTxTqDays[19] > 0;
    // Content slot 19 holds the holiday span as "start-end", not a template. It is split at the
    // first dash, and a text without a dash empties both boxes.
    const QString range = TrimBlanks(d.DxTxContent[19].str());
    if (!range.isEmpty()) {
        const int dash = range.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            f.txtStart.clear();
            f.txtEnd.clear();
        } else {
            f.txtStart = range.left(dash);
            f.txtEnd = range.mid(dash + 1);
        }
    }
    f.txtSjDayLim = QString::number(d.intSjDayLim);
    for (size_t k = 0; k < 26; ++k) {
        // A flag is on when its text is a number other than 0; empty or non-numeric text counts as
        // off.
        f.flags[k] = d.DxTxFlags[k].str().trimmed().toInt() != 0;
        f.content[k] = TrimBlanks(d.DxTxContent[k].str());
        // There are day counts for slots 0 to 21 only, so the last four must not be read.
        if (k < 22)
            f.days[k] = d.DxTxTqDays[k];
    }
    f.cboDxTxRetryNums = d.DxTxRetryNums;
    f.cboDxSendTime = d.DxSendTime.str();
    f.cboSjStackKeep = d.intSjStackKeep;
    return f;
}

bool DayLimitValue(const QString& text, int& value)
{
    const QString t = TrimBlanks(text);
    // The patterns cap the value at 29999, which keeps it within the int16_t that
    // CopyFormToDxSetup stores. "0300" passes as 300, while "00300" is refused.
    if (!Matches(t, "[1-9]") && !Matches(t, "[0-9]{2,4}") && !Matches(t, "[12][0-9]{4}"))
        return false;
    value = t.toInt();
    // "00" and the like store 0, which the dispatcher would take as "send nothing".
    return value > 0;
}

bool CallForwardOk(const QString& text)
{
    const QString t = TrimBlanks(text);
    return t.isEmpty() || Matches(t, "[01][0-9]{10}");
}

std::optional<FormCheck> CheckDxSetupForm(const DxSetupForm& f, const DxSetupRec& d,
                                          const std::array<QString, 9>& tabCaptions)
{
    // The channel comes from the record, not from the form, because the form has no field for it.
    if (ChannelOf(d) == Channel::Gateway && TrimBlanks(f.txtDxTail).isEmpty())
        return FormCheck{QStringLiteral("网络短信时,短信尾部签名必须要有!"), QStringLiteral("txtDxTail")};
    if (!CallForwardOk(f.txtHjzy))
        return FormCheck{QStringLiteral("呼叫转移号码不合适！"), QStringLiteral("txtHjzy")};
    // Slots 19 and 21 are left out: they hold the holiday span and the call forwarding number,
    // which may be empty.
    static const int slots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 23, 24, 25};
    for (int k : slots) {
        // Line breaks are dropped before the test as they are when copying, so a text of nothing
        // but line breaks counts as empty. A slot that is switched off may stay empty.
        if (!f.flags[size_t(k)] || !TrimBlanks(NoLineBreaks(f.content[size_t(k)])).isEmpty())
            continue;
        QString msg;
        // Slots 0 to 7 are birthday texts and 8 to 15 wedding day texts, both over captions 1 to
        // 8: slot 3 names caption 4, slot 10 caption 3.
        if (k <= 7)
            msg = TabCaption(tabCaptions, k + 1) + QStringLiteral("生日祝福短信内容不能为空!");
        else if (k <= 15)
            msg = TabCaption(tabCaptions, k - 7) + QStringLiteral("婚日祝福短信内容不能为空!");
        else {
            switch (k) {
            case 16: msg = QStringLiteral("满月祝福短信内容不能为空!"); break;
            case 17: msg = QStringLiteral("百天祝福短信内容不能为空!"); break;
            case 18: msg = QStringLiteral("半岁祝福短信内容不能为空!"); break;
            case 20: msg = QStringLiteral("附加提醒祝福短信内容不能为空!"); break;
            case 22: msg = QStringLiteral("增加积分短信内容不能为空!"); break;
            case 23: msg = QStringLiteral("减少积分短信内容不能为空!"); break;
            case 24: msg = QStringLiteral("充值金额短信内容不能为空!"); break;
            default: msg = QStringLiteral("减值金额短信内容不能为空!"); break;
            }
        }
        return FormCheck{msg, QStringLiteral("txtDxTxContent"), k};
    }
    int limit = 0;
    if (!DayLimitValue(f.txtSjDayLim, limit))
        return FormCheck{QStringLiteral("每天短信限量设置不合适,推荐范围[1-29999]"), QStringLiteral("txtSjDayLim")};
    return std::nullopt;
}

QString HolidaySpan(const QString& start, const QString& end)
{
    const QString s = TrimBlanks(start), e = TrimBlanks(end);
    if (!s.isEmpty() && !e.isEmpty())
        return start + QLatin1Char('-') + end;
    // A single filled box makes a one-day span, "A-A", so the stored text has the dash that
    // FormFromDxSetup splits at.
    if (!s.isEmpty())
        return start + QLatin1Char('-') + start;
    if (!e.isEmpty())
        return end + QLatin1Char('-') + end;
    return QString();
}

void CopyFormToDxSetup(const DxSetupForm& f, DxSetupRec& d)
{
    for (size_t k = 0; k < 22; ++k) {
        d.DxTxFlags[k] = f.flags[k] ? QStringLiteral("1") : QStringLiteral("0");
        d.DxTxTqDays[k] = int16_t(f.days[k]);
        d.DxTxContent[k] = TrimBlanks(NoLineBreaks(f.content[k]));
    }
    // These three lines have to follow the loop, which has just written the form's plain values
    // into slots 19 and 21 and would overwrite the real ones.
    d.DxTxTqDays[19] = f.chkDxTq ? 1 : 0;
    d.DxTxContent[21] = TrimBlanks(f.txtHjzy);
    d.DxTxContent[19] = HolidaySpan(f.txtStart, f.txtEnd);
    for (size_t k = 22; k < 26; ++k) {
        d.DxTxFlags[k] = f.flags[k] ? QStringLiteral("1") : QStringLiteral("0");
        d.DxTxContent[k] = TrimBlanks(NoLineBreaks(f.content[k]));
    }
    d.DxTxRetryNums = uint8_t(f.cboDxTxRetryNums);
    d.DxSendTime = f.cboDxSendTime;
    d.intSjHourLim = int16_t(f.cboDxBf);
    // The result of DayLimitValue is not looked at here: a text it refuses leaves 0 to be stored.
    int limit = 0;
    DayLimitValue(f.txtSjDayLim, limit);
    d.intSjDayLim = int16_t(limit);
    d.intSjStackKeep = int16_t(f.cboSjStackKeep);
    d.DxTail = TrimBlanks(f.txtDxTail);
}

int HolidayDays(const QString& from, const QString& to)
{
    // QDate::daysTo gives 0 when either date is invalid, so an unreadable text counts as the same
    // day.
    return int(HolidayDate(from).daysTo(HolidayDate(to)));
}

bool TakeHolidayDate(bool startBox, const QString& chosen, QString& start, QString& end, QString& message)
{
    QString& other = startBox ? end : start;
    if (!other.isEmpty()) {
        // The difference always runs from start to end, whichever box was chosen, so a negative
        // one means the end lies before the start.
        const int d = startBox ? HolidayDays(chosen, end) : HolidayDays(start, chosen);
        // Both end days count, so a difference of 13 is 14 days: 1 May to 14 May passes, to 15 May
        // is refused. The return comes before either box is changed.
        if (d > 13) {
            message = QStringLiteral("假期最多只能持续14天");
            return false;
        }
        // The other box moves to the chosen date, which leaves a one-day span instead of a
        // reversed one.
        if (d < 0)
            other = chosen;
    }
    (startBox ? start : end) = chosen;
    return true;
}

QString DeviceTypeText(const QString& type)
{
    if (type == QLatin1String("1"))
        return QStringLiteral("手机");
    if (type == QLatin1String("2"))
        return QStringLiteral("手机1");
    if (type == QLatin1String("0"))
        return QStringLiteral("短信猫卡");
    return QString();
}

QStringList CardListRows(const QString& models, const QString& ports, const QString& types)
{
    QStringList p;
    SplitBlank(TrimBlanks(ports), p);
    QStringList rows;
    if (TrimBlanks(ports).isEmpty())
        return rows;
    const QStringList m = SplitCardList(models, int(p.size())), t = SplitCardList(TrimBlanks(types), int(p.size()));
    // The ports decide the number of rows. value(i) yields an empty text where the models or types
    // are fewer, so a short list leaves a gap in the row.
    for (int i = 0; i < p.size(); ++i)
        rows << QStringLiteral("卡") + QString::number(i + 1) + QLatin1Char(' ') + m.value(i) + QLatin1Char(' ') +
                    p[i] + QLatin1Char(' ') + DeviceTypeText(t.value(i));
    return rows;
}

bool InsertPlaceholder(QString& text, int& selStart, int selLength, const QString& code)
{
    if (!CanInsertCode(text, selStart) || text.contains(code))
        return false;
    // The code replaces the selected text; with a length of 0 it is just inserted at the caret.
    text.replace(selStart, selLength, code);
    selStart += int(code.size());
    return true;
}

Channel ChannelOf(const DxSetupRec& d)
{
    if (d.DxUserFlag.str() != QLatin1String("1"))
        return Channel::None;
    return TrimBlanks(d.DxUserCom.str()).isEmpty() ? Channel::Gateway : Channel::Modems;
}

ChannelControls ChannelControlsFor(Channel c, bool master)
{
    ChannelControls r;
    // Controls start disabled and each case enables its own by the master flag, so on a slave none
    // of them is enabled.
    switch (c) {
    case Channel::None:
        r.optDxZh = r.txtUser = r.txtPwd = r.cmdZhuCe = master;
        break;
    case Channel::Gateway:
        r.cmdZhuXiao = r.cmdBalance = r.cmdPrice = master;
        break;
    case Channel::Modems:
        // This marks the modem option as chosen on a slave too, since it shows the state and
        // enables nothing.
        r.gateway = false;
        r.cmdSjZhuXiao = master;
        break;
    }
    return r;
}

ChannelControls OptionControls(bool gatewayOption, bool master)
{
    ChannelControls r;
    r.gateway = gatewayOption;
    // The option buttons stay enabled whichever one is clicked, so the user on the master can
    // switch back before registering.
    r.optDxZh = master;
    if (gatewayOption)
        r.txtUser = r.txtPwd = r.cmdZhuCe = master;
    else
        r.cmdSjAutoSense = master;
    return r;
}
