/*
 * Holds the text, number and time rules applied before a message is sent, and the wording of the
 * results. The functions keep no state between calls; the current time, the route and the
 * station's role are passed in. Schedules come in two text forms, the slashed one of a stored row
 * and the solar date text of the panel, and both end as the same "年月日时分" text. Both also need a
 * lead of 15 minutes, but a resend below it goes out at once while a group schedule is refused.
 */
#include "dx_send_rules.h"

#include "core/helpers.h"
#include "sms/history.h"

#include <QRegularExpression>

bool IsSingleMobile(const QString& tel)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(tel).hasMatch();
}

QString StripSignature(const QString& text, const QString& signature)
{
    QString t = text;
    if (!signature.isEmpty())
        t.remove(signature);
    // The empty signature of a row stored before one was set, or by an
    // earlier version with none set: it would go out again in front of the
    // signature of now, or bare.
    t.remove(QStringLiteral("【】"));
    return t;
}

namespace {

bool resentKind(const QString& strType)
{
    static const QStringList kinds{QStringLiteral("群发短信"), QStringLiteral("积分短信"), QStringLiteral("储值短信")};
    return kinds.contains(strType);
}

}  // namespace

bool ResendTakesPart(const QString& strType, const QString& strStatus, const QString& telNum, bool modem)
{
    // An unknown outcome lets a message of any kind through; the kind matters only when the
    // outcome is known.
    if (!resentKind(strType) && strStatus != DxStatusUnknown())
        return false;
    return !modem || TrimBlanks(telNum) == QStringLiteral("1");
}

QString ResendRuleText()
{
    return QStringLiteral("只能重发[群发短信]、[积分短信]、[储值短信]和发送结果未知的短信");
}

QString ResendAskText(const QStringList& kinds)
{
    QStringList named;
    for (const QString& k : kinds) {
        const QString name = QLatin1Char('[') + k + QLatin1Char(']');
        if (!named.contains(name))
            named << name;
    }
    // Without any kind to name, the question speaks of the selected records in general.
    const QString what =
        named.isEmpty() ? QStringLiteral("所选短信记录") : QString(QStringLiteral("所选的") + named.join(u'、'));
    return ResendRuleText() + QStringLiteral(",\r\n确认重发") + what + QStringLiteral("吗?");
}

QString ResendSchedule(const QString& strYyDate, const QDateTime& now)
{
    const QString t = TrimBlanks(strYyDate);
    if (t.isEmpty())
        return {};
    // The first 16 characters end at the minutes, so "2024/05/03 09:30:00" is read as 09:30. With
    // now at 09:15:00 this is exactly 15 minutes ahead and goes out at once; 09:31 would be kept.
    const QDateTime at = QDateTime::fromString(t.left(16), QStringLiteral("yyyy/MM/dd HH:mm"));
    // An unreadable schedule is sent at once rather than handed on garbled.
    if (!at.isValid() || at <= now.addSecs(15 * 60))
        return {};
    // The parse above has proved the layout, so the parts can be cut at fixed positions:
    // "2024/05/03 09:30" becomes "2024年05月03日09时30分".
    return t.mid(0, 4) + QStringLiteral("年") + t.mid(5, 2) + QStringLiteral("月") + t.mid(8, 2) + QStringLiteral("日") +
           t.mid(11, 2) + QStringLiteral("时") + t.mid(14, 2) + QStringLiteral("分");
}

DxRoute CurrentDxRoute(const QString& dxUserCom, const QString& strC_S)
{
    // A registered modem is tested first, so it decides the route on a slave and on the master
    // alike.
    if (!TrimBlanks(dxUserCom).isEmpty())
        return DxRoute::Modem;
    return strC_S != QStringLiteral("S") ? DxRoute::Relay : DxRoute::Gateway;
}

QString ResendEndText(DxRoute route, int n, bool sharedFailed)
{
    const QString num = QString::number(n);
    if (route == DxRoute::Modem)
        return sharedFailed ? QString(QStringLiteral("共享冲突,只有") + num + QStringLiteral("条历史记录短信已投放到手机短信队列"))
                            : QString(num + QStringLiteral("条历史记录短信已重新投放到手机短信发送队列"));
    // Relay and gateway share this failure text; the modem route has returned above with its own.
    if (sharedFailed)
        return QStringLiteral("获取短信发送记录中短信内容共享冲突,只有") + num + QStringLiteral("条历史记录短信进行了重发");
    return route == DxRoute::Relay ? QString(num + QStringLiteral("条历史记录短信已重新投放到主站通信缓冲区"))
                                   : QString(num + QStringLiteral("条历史记录短信已进行了重发"));
}

QString ResendHeldText(DxRoute route, int n, bool master)
{
    const QString num = QString::number(n);
    const QString done = route == DxRoute::Modem   ? QStringLiteral("条历史记录短信已投放到手机短信队列")
                         : route == DxRoute::Relay ? QStringLiteral("条历史记录短信已重新投放到主站通信缓冲区")
                                                   : QStringLiteral("条历史记录短信进行了重发");
    return (master ? QString() : QStringLiteral("主站")) + QStringLiteral("数据库文件正被其他站点占用,只有") + num +
           done + QStringLiteral(",其余请稍后再重发");
}

QStringList GroupPlaceholders()
{
    return {QStringLiteral("{姓名}"), QStringLiteral("{昵称}"), QStringLiteral("{称谓}"), QStringLiteral("{会员卡号}"),
            QStringLiteral("{累计积分}")};
}

QString FillPlaceholders(const QString& text, const QStringList& values)
{
    QString t = text;
    // Codes and values are paired by position. With two values given, the name and nickname are
    // filled and the other three codes disappear.
    const QStringList codes = GroupPlaceholders();
    for (int i = 0; i < codes.size(); ++i)
        t.replace(codes.at(i), i < values.size() ? values.at(i) : QString());
    return t;
}

QString WithoutLineBreaks(const QString& text)
{
    QString t = text;
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

QDateTime GroupScheduleTime(const QString& glText, const QString& hour, const QString& minute)
{
    QString t = glText;
    // "公历2024年 05月03日" loses its blank and its first two characters, leaving "2024年05月03日" with
    // the year at 0, the month at 5 and the day at 8. Ten characters are needed to reach the
    // second digit of the day.
    t.remove(u' ');
    t = t.mid(2);
    if (t.size() < 10)
        return {};
    const QDate d(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    // Text that is not a number converts to 0, so an empty minute means the full hour, while hour
    // 24 or minute 60 makes the time invalid.
    const QTime tm(hour.toInt(), minute.toInt(), 0);
    if (!d.isValid() || !tm.isValid())
        return {};
    return QDateTime(d, tm);
}

bool ChkYyTime(const QString& glText, const QString& hour, const QString& minute, const QDateTime& now)
{
    if (glText.isEmpty())
        return false;
    const QDateTime at = GroupScheduleTime(glText, hour, minute);
    // Both ends belong to the range. The schedule has no seconds, so at 10:00:00 the earliest
    // minute accepted is 10:15, but at 10:00:20 it is 10:16.
    return at.isValid() && now.addSecs(15 * 60) <= at && at <= now.addMonths(6);
}

QString GroupScheduleText(const QString& glText, const QString& hour, const QString& minute)
{
    QString t = glText + hour + QStringLiteral("时") + minute + QStringLiteral("分");
    t.remove(u' ');
    return t.mid(2);
}

bool IsThreshold(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]{0,7})$"));
    return re.match(text).hasMatch();
}

bool AddTmpNumber(QStringList& list, const QString& text)
{
    // The trimmed form is both compared and stored, so the same number with blanks around it is
    // found as a duplicate.
    const QString t = TrimBlanks(text);
    if (!IsTelNo(t) || list.contains(t))
        return false;
    list.append(t);
    return true;
}

int ImportTmpNumbers(QStringList& list, const QStringList& lines)
{
    int added = 0;
    // The list grows while the lines are read, so a number repeated within the file is added and
    // counted once.
    for (const QString& line : lines)
        added += AddTmpNumber(list, line) ? 1 : 0;
    return added;
}
