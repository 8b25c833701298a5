/*
 * Picks the recipients of a group send by setting and clearing ticks on the host's lists, which
 * hold the selection themselves; nothing is remembered here between calls. The filter position
 * decides which rows a selection concerns, and DxqfTickable then decides whether such a row may
 * carry a tick. The counting functions read the ticks back from the host, so they reflect changes
 * made by the user as well as by these functions. Cells are compared with surrounding blanks
 * removed.
 */
#include "dxqf_select.h"

#include "dx_send_rules.h"

#include "calendar/anniversaries.h"
#include "core/class_lists.h"
#include "core/helpers.h"
#include "core/station.h"

namespace {

constexpr int kLists = 8;
constexpr int kColClass = 2;
constexpr int kColTel = 3;
constexpr int kColBirth = 5;
constexpr int kColNo = 8;
constexpr int kColNoType = 9;
constexpr int kColJifen = 10;

QString cellOf(const DxqfHost& host, int list, int row, int col) { return TrimBlanks(host.cell(list, row, col)); }

}  // namespace

QStringList DxqfFixedEntries(const QString& tabCaption)
{
    // The order must match DxqfFilter, because DxqfSelect is given the position in this list and
    // switches on it.
    return {QStringLiteral("反显生日"), QStringLiteral("全部") + tabCaption, QStringLiteral("全部会员卡"),
            QStringLiteral("积分卡"),   QStringLiteral("积分大于等于:"),     QStringLiteral("储值卡"),
            QStringLiteral("金额大于等于:")};
}

QString DxqfClassEntries(int tab, QStringList& entries)
{
    const Station& s = g();
    // A tab outside 1..8 has no caption to look up, so the second entry is then just "全部".
    entries = DxqfFixedEntries(tab >= 1 && tab <= 8 ? s.gTabType[1][size_t(tab)] : QString());
    QStringList classes;
    if (!ReadClassList(tab, classes))
        return ClassListFailure(tab, QStringLiteral("提取部门/类型出错!"));
    entries += classes;
    return {};
}

bool DxqfNeedsThreshold(int filter) { return filter == kDxqfJfAtLeast || filter == kDxqfCzAtLeast; }

bool DxqfTickable(const DxqfHost& host, int list, int row) { return IsTelNo(cellOf(host, list, row, kColTel)); }

// setTicked does not tell the panel, so taking the tick back does not lead into this function
// again.
void DxqfRowChecked(DxqfHost& host, int list, int row)
{
    if (host.ticked(list, row) && !DxqfTickable(host, list, row))
        host.setTicked(list, row, false);
}

QString DxqfSelect(DxqfHost& host, int list, int filter, const QString& entry, const QString& threshold, bool tick)
{
    // Sorting comes before the threshold check, so a refused threshold still leaves the list in
    // points order.
    host.sortListBy(list, kColJifen);
    if (DxqfNeedsThreshold(filter) && !IsThreshold(threshold))
        return filter == kDxqfJfAtLeast ? QStringLiteral("积分必须是0或正整数!") : QStringLiteral("金额必须是0或正整数!");
    const qint64 least = threshold.toLongLong();
    // Row numbers change with the sort, so the highlighted rows are read after it and before the
    // loop.
    const QList<int> highlighted = filter == kDxqfHighlighted ? host.highlightedRows(list) : QList<int>();
    const QString cls = TrimBlanks(entry);
    for (int row = 0; row < host.rowCount(list); ++row) {
        const QString noType = cellOf(host, list, row, kColNoType);
        bool concerned = false;
        switch (filter) {
        case kDxqfHighlighted: concerned = highlighted.contains(row); break;
        case kDxqfAll: concerned = true; break;
        case kDxqfCards: concerned = !cellOf(host, list, row, kColNo).isEmpty(); break;
        case kDxqfJfCards: concerned = noType == QStringLiteral("积分卡"); break;
        case kDxqfCzCards: concerned = noType == QStringLiteral("储值卡"); break;
        case kDxqfJfAtLeast:
        case kDxqfCzAtLeast:
            concerned = noType == (filter == kDxqfJfAtLeast ? QStringLiteral("积分卡") : QStringLiteral("储值卡")) &&
                        cellOf(host, list, row, kColJifen).toLongLong() >= least;
            break;
        // A department compares as its list does, so a contact of a
        // spelling the list no longer holds is picked by the one it keeps.
        default: concerned = SameWithoutCase(cellOf(host, list, row, kColClass), cls); break;
        }
        // With tick true, a concerned row without a valid mobile is actively unticked, not
        // skipped; with tick false, the concerned rows all lose their tick.
        if (concerned)
            host.setTicked(list, row, tick && DxqfTickable(host, list, row));
    }
    return {};
}

void DxqfUntickAll(DxqfHost& host)
{
    for (int list = 0; list < kLists; ++list)
        for (int row = 0; row < host.rowCount(list); ++row)
            if (host.ticked(list, row))
                host.setTicked(list, row, false);
}

bool DxqfIsChild(const QString& birth, int year)
{
    const QString text = TrimBlanks(birth);
    if (text.isEmpty())
        return false;
    QDate day;
    int age = 0;
    // Both branches deliver the birthday's solar date in that year and the age reached on it, so
    // the age rule below serves both kinds of date.
    const bool found = text.startsWith(QStringLiteral("公历")) ? GetGlBirthDate(year, text, day, age)
                                                              : GetNlBirthDate(year, text, day, age);
    if (!found || !day.isValid())
        return false;
    // For 2024, age 13 with the birthday on 1 June passes and on 2 June fails; age 12 passes on
    // whatever day it falls.
    return age <= 12 || (age == 13 && day <= QDate(year, 6, 1));
}

void DxqfTickChildren(DxqfHost& host, int year)
{
    if (year > 2100)
        return;
    for (int list = 0; list < kLists; ++list)
        for (int row = 0; row < host.rowCount(list); ++row)
            host.setTicked(list, row,
                           DxqfTickable(host, list, row) && DxqfIsChild(host.cell(list, row, kColBirth), year));
}

int DxqfTickedCount(const DxqfHost& host)
{
    int n = 0;
    for (int list = 0; list < kLists; ++list)
        for (int row = 0; row < host.rowCount(list); ++row)
            n += host.ticked(list, row) ? 1 : 0;
    return n;
}

int GetSelTelNums(const DxqfHost& host, const QStringList& extra, QChar digit)
{
    // Numbers are counted without removing repeats: a mobile ticked in two lists and also typed as
    // an extra number counts three times.
    int n = 0;
    for (int list = 0; list < kLists; ++list)
        for (int row = 0; row < host.rowCount(list); ++row)
            if (host.ticked(list, row) && cellOf(host, list, row, kColTel).startsWith(digit))
                ++n;
    for (const QString& tel : extra)
        if (tel.startsWith(digit))
            ++n;
    return n;
}

QString DxqfTmpRefusal(const QStringList& list, const QString& text)
{
    const QString t = TrimBlanks(text);
    // The repeat check comes first and compares the trimmed text exactly with the stored entries.
    if (list.contains(t))
        return QStringLiteral("临时手机号码重复,请重新输入!");
    return IsTelNo(t) ? QString() : QStringLiteral("临时手机号码不正确,请重新输入!");
}
