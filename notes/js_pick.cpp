/*
 * Decides which contact columns the recipient picker can search, words the matching labels and
 * tips, and checks and formats a ticked row. It keeps no state: the caller passes the column, the
 * tick count or the cells each time.
 */
#include "js_pick.h"

#include "core/helpers.h"

namespace {

// Columns that can be searched, and those whose tip survives a tab switch.
bool findable(int c) { return !(c == 1 || c == 2 || c == 9 || c == 10 || c == 12 || c == 13 || c == 14 || c == 16); }
// Columns 7 and 21 are searchable, yet get their tip only after a column click, not after a tab
// switch.
bool tipAfterSwitch(int c) { return findable(c) && c != 7 && c != 21; }

QString header(int column) { return QString::fromUtf8(ListColumn(column).header); }

}  // namespace

QString PickTipPart(int column, bool afterTabSwitch)
{
    if (!findable(column) || (afterTabSwitch && !tipAfterSwitch(column)))
        return {};
    return QLatin1Char('[') + header(column) + QStringLiteral("]查询");
}

QString PickFindTip(int column, bool afterTabSwitch)
{
    const QString part = PickTipPart(column, afterTabSwitch);
    return (part.isEmpty() ? QStringLiteral("请先点击相应的标题栏") : QStringLiteral("当前按") + part) +
           QStringLiteral(",输入查找的内容后,点击查找按钮");
}

QString PickFindLabel(int column)
{
    if (!findable(column))
        return {};
    return column == 22 ? QStringLiteral("生日备注") : header(column);
}

QString PickTickRefusal(int tickedBefore, const QString& mobile)
{
    // The count excludes the row being ticked: with 4 a fifth is allowed, with 5 it is refused.
    if (tickedBefore >= kPickMax)
        return QStringLiteral("短信通知号码最多只能选择5个!");
    if (!IsTelNo(mobile.trimmed()))
        return QStringLiteral("移动电话为空或者不合适,不能选择!");
    return {};
}

QString PickItem(int32_t id, const std::array<QString, kListColumns>& cells)
{
    const QChar sp(QLatin1Char(' '));
    return cells[0] + QStringLiteral("[ ") + QString::number(id) + sp + cells[1] + sp + cells[15] + sp + cells[16] +
           sp + cells[3] + QLatin1Char(']');
}
