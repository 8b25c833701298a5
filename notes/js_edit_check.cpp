/*
 * Cleans the note editor's input and tests it field by field, stopping at the first fault with a
 * message and, for some, the box to focus and the text to select. Title and remark must be cleaned
 * before they are tested; the repeat rule comes last. Workday and weekly rules are tried out
 * through JsRuleDays, while monthly rules are checked here by the lengths of the months. The
 * caller's input is changed in place, so the cleaned texts are there even after a refusal.
 */
#include "js_edit_check.h"

#include "js_recurrence.h"

#include "core/date_text.h"

#include <vector>

namespace {

// Runs the rule with its own span as the window, so an empty result means the note would never
// come up.
bool anyDay(const QString& style, const JsEditInput& in, int n1, int n2)
{
    std::vector<QDate> days;
    JsRuleDays(JsRule{in.start, in.end, style, n1, n2}, in.start, in.end, days);
    return !days.empty();
}

// "按月" on day D: every month of the walk before the end date's month must
// have day D. Returns "" when valid, else the message.
QString monthDayCheck(const JsEditInput& in)
{
    int y = in.start.year(), m = in.start.month();
    const QDate endMonth(in.end.year(), in.end.month(), 1);
    // A step of 0 would never leave the first month and the loop would not end.
    const int n = std::max(1, in.months);
    for (; QDate(y, m, 1) <= endMonth; ) {
        const QDate first(y, m, 1);
        // Day 31 from January in steps of 1 stops at February; it is refused unless February is
        // the end date's month, which may lack the day.
        if (first.daysInMonth() < in.monthDay) {
            if (first == endMonth)
                return {};
            return QStringLiteral("错误:日期范围内公历") + QString::number(y) + QStringLiteral("年 ") +
                   QStringLiteral("%1月%2日").arg(m, 2, 10, QLatin1Char('0')).arg(in.monthDay, 2, 10, QLatin1Char('0')) +
                   QStringLiteral("不存在! ");
        }
        // Months count from 0 here so that the year carries over: November plus 3 gives 10 + 3 =
        // 13, so one year on and month 2.
        const int m0 = m - 1 + n;
        y += m0 / 12;
        m = m0 % 12 + 1;
    }
    return {};
}

}  // namespace

bool JsTimeTextOk(const QString& time)
{
    const QString t = time.trimmed();
    // The length is tested first, so the fixed positions read from here on exist.
    if (t.size() != 5 || t.at(2) != QLatin1Char(':'))
        return false;
    for (int i : {0, 1, 3, 4})
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    return t.left(2).toInt() < 24 && t.mid(3).toInt() < 60;
}

JsEditCheck ChkJsTxInput(JsEditInput& in)
{
    JsEditCheck r;
    auto fail = [&r](const QString& msg, JsEditCheck::Focus focus = JsEditCheck::None) {
        r.message = msg;
        r.focus = focus;
        return r;
    };

    // 1. Cleaning. A TAB would break the note file's lines.
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u' '), QChar(u'\t')})
        in.title.remove(c);
    in.remark.remove(QLatin1Char('\t'));

    // 2. The processed date lies from the start to today.
    if (!in.procDate.isEmpty()) {
        const QDate p = GlTextToDate(in.procDate);
        if (!p.isValid() || p < in.start || p > in.today)
            return fail(QStringLiteral("处理日期应该处于提醒起始日期和当天之间!"));
    }
    // 3. The remark holds no ">>" (the stored form of a line break).
    for (const QString& pair : {QStringLiteral(">>>"), QStringLiteral(">>")}) {
        // ">>>" is tried before ">>", which it contains, so that all three characters get
        // selected.
        const qsizetype at = in.remark.indexOf(pair);
        if (at >= 0) {
            r.selStart = int(at);
            r.selLength = int(pair.size());
            return fail(QStringLiteral("记事备注不能出现'>>'或'>>>'这类组合字符！"), JsEditCheck::Remark);
        }
    }
    // 4. A title.
    if (in.title.isEmpty())
        return fail(QStringLiteral("提醒标题不能为空!"), JsEditCheck::Title);
    // 5. The category.
    if (in.category.size() > 10 || in.category.trimmed() == QStringLiteral("全部类别")) {
        r.selStart = 0;
        r.selLength = int(in.category.size());
        return fail(in.category.size() > 10 ? QStringLiteral("记事类别不能超过10个字符！")
                                            : QStringLiteral("记事类别不能设为全部类别！"),
                    JsEditCheck::Category);
    }
    // 6. The time.
    if (!JsTimeTextOk(in.time))
        return fail(QStringLiteral("提醒时间设置的不合适!"), JsEditCheck::Time);
    // 7. SMS text and recipients.
    if (in.sms) {
        if (in.smsText.trimmed().isEmpty())
            return fail(QStringLiteral("短信内容不能为空!"), JsEditCheck::SmsText);
        if (in.recipients < 1)
            return fail(QStringLiteral("短信号码不能为空!"), JsEditCheck::CmdOpt);
    }
    // 8. The repeat rule must give a day inside the span.
    const QString& st = in.style;
    if (st == QStringLiteral("单次")) {
        in.isEnd = false;
    } else if (st == QStringLiteral("按天")) {
        if (!in.isEnd)
            return fail(QStringLiteral("错误:按天提醒必须选择截至日期!"));
        if (in.workday && !anyDay(st, in, 0, 0))
            return fail(QStringLiteral("错误:提醒的日期范围内没有工作日!"));
    } else if (st == QStringLiteral("按周")) {
        if (!in.isEnd)
            return fail(QStringLiteral("错误:按周提醒必须选择截至日期!"));
        // Bits above 6 stand for no weekday and do not count as a choice.
        if ((in.mask & 0x7f) == 0)
            return fail(QStringLiteral("错误:至少要选择一个星期的某一天!"));
        // A ticked day can still miss a short span: Monday 2024-05-06 to the day after holds no
        // Wednesday.
        if (!anyDay(st, in, in.weeks, in.mask))
            return fail(QStringLiteral("错误:提醒的日期范围内没有所指定的工作日!"));
    } else if (st == QStringLiteral("按月")) {
        if (!in.isEnd)
            return fail(QStringLiteral("错误:按月提醒必须选择截至日期!"));
        if (in.monthDay == 32) {
            const QDate first(in.start.year(), in.start.month(), 1);
            // The first month's last day must lie inside the span: 2024-02-10 to 2024-02-28 is
            // refused, as that February ends on the 29th.
            if (first.addDays(first.daysInMonth() - 1) > in.end)
                return fail(QStringLiteral("错误:日期范围内没有合适的提醒日期!"));
        } else {
            const QString msg = monthDayCheck(in);
            if (!msg.isEmpty())
                return fail(msg);
        }
    } else {
        // An unknown style leaves ok false and the message empty.
        return r;
    }
    r.ok = true;
    return r;
}
