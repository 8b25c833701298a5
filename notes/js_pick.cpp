#include "js_pick.h"

#include "core/helpers.h"
#include "core/tab_type.h"

namespace {

const char16_t* const kPickHeaders[kPickColumns] = {
    u"姓名",      u"类别",      u"部门/类型", u"移动电话",  u"其他电话",  u"出生日期",  u"结婚日期", u"回访日期",
    u"卡号",      u"卡型",      u"积分/金额", u"介绍卡号",  u"提醒天数",  u"短信提醒",  u"性别",     u"昵称",
    u"称谓",      u"QQ/MSN",    u"公司名称",  u"地址",      u"身份证号",  u"照片",      u"备注",     u"附加提醒1",
    u"附加提醒2", u"附加提醒3", u"附加提醒4", u"附加提醒5", u"附加提醒6", u"附加提醒7", u"附加提醒8"};

// Columns that can be searched, and those whose tip survives a tab switch.
bool findable(int c) { return !(c == 1 || c == 2 || c == 9 || c == 10 || c == 12 || c == 13 || c == 14 || c == 16); }
bool tipAfterSwitch(int c) { return findable(c) && c != 7 && c != 21; }

}  // namespace

QString PickHeader(int column) { return QString::fromUtf16(kPickHeaders[column]); }

QString PickTipPart(int column, bool afterTabSwitch)
{
    if (!findable(column) || (afterTabSwitch && !tipAfterSwitch(column)))
        return {};
    return QLatin1Char('[') + PickHeader(column) + QStringLiteral("]查询");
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
    return column == 22 ? QStringLiteral("生日备注") : PickHeader(column);
}

PickRow PickRowOf(const BirthRec& b)
{
    PickRow r;
    r.Id = b.Id;
    r.tab = GetTypeIndex(b.Type.trimmed());
    auto& c = r.col;
    c[0] = b.About.trimmed();
    c[1] = b.Type.trimmed();
    c[2] = b.Class.trimmed();
    c[3] = b.Tel.trimmed();
    c[4] = b.gdTel.trimmed();
    c[5] = b.strSr.trimmed();
    c[6] = b.strHr.trimmed();
    c[7] = b.strHfr.trimmed();
    c[8] = b.No.trimmed();
    c[9] = b.NoType.trimmed();
    c[10] = QString::number(b.Jifen);
    c[11] = b.jsNo.trimmed();
    c[12] = QString::number(b.intNums);
    c[13] = b.Duanxin.trimmed();
    c[14] = b.Sex.trimmed();
    c[15] = b.Nichen.trimmed();
    c[16] = b.Chenhu.trimmed();
    c[17] = b.QQ_MSN.trimmed();
    c[18] = b.Company.trimmed();
    c[19] = b.Address.trimmed();
    c[20] = b.SfzNo.trimmed();
    c[21] = b.strPic.trimmed();
    c[22] = RTrimNull(b.Beizhu);
    for (int k = 0; k < 8; ++k) {
        const QString about = b.AboutFj[size_t(k)].trimmed(), day = b.strSrFj[size_t(k)].trimmed();
        if (!about.isEmpty() && !day.isEmpty())
            c[23 + k] = about + QLatin1Char(':') + day;
    }
    return r;
}

QString PickTickRefusal(int tickedBefore, const QString& mobile)
{
    if (tickedBefore >= kPickMax)
        return QStringLiteral("短信通知号码最多只能选择5个!");
    if (!IsTelNo(mobile.trimmed()))
        return QStringLiteral("移动电话为空或者不合适,不能选择!");
    return {};
}

QString PickItem(const PickRow& row)
{
    const QChar sp(QLatin1Char(' '));
    return row.col[0] + QStringLiteral("[ ") + QString::number(row.Id) + sp + row.col[1] + sp + row.col[15] + sp +
           row.col[16] + sp + row.col[3] + QLatin1Char(']');
}
