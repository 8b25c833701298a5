/*
 * Turns the tagged section lines of a settings file into an FiSettings and lists that as caption
 * and text pairs for the preview. ReadFiSettings walks the lines once: class lists, tab types and
 * growth messages are stored as they come, while the two large sections are set aside until the
 * walk ends. Only if the result is then full() do GetFiOthers and GetFiDxContents unpack them by
 * position. FiSettingsRows reads the finished FiSettings, so slot and member numbers used for
 * reading must match those used for showing. A number that cannot be read refuses the whole
 * reading.
 */
#include "preview_settings.h"

#include "section_lines.h"

#include "core/helpers.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A comma list: every text before a "," of the value with one "," appended.
QStringList members(const QString& value) { return value.split(QLatin1Char(',')); }

// Accepts an optional sign and one to nine digits, blanks around them ignored. Nine digits cannot
// overflow the conversion, so only the range check remains. `out` is also written when the number
// is out of range, so callers must look at the result first.
bool wholeNumber(const QString& text, qlonglong lo, qlonglong hi, qlonglong& out)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = TrimBlanks(text);
    if (!re.match(t).hasMatch())
        return false;
    out = t.toLongLong();
    return out >= lo && out <= hi;
}

// Member m (from 1) of a list as a number of the field's range.
template <typename T>
bool member(const QStringList& list, int m, T& field, qlonglong lo, qlonglong hi)
{
    qlonglong v = 0;
    // The bounds test comes first, so list[m - 1] is never reached for a missing member. A
    // missing, empty or out of range member leaves `field` as it was.
    if (m < 1 || m > list.size() || !wholeNumber(list[m - 1], lo, hi, v))
        return false;
    // The cast loses nothing as long as lo and hi lie within T's range, which the two wrappers
    // below see to.
    field = static_cast<T>(v);
    return true;
}

bool byteMember(const QStringList& list, int m, uint8_t& field) { return member(list, m, field, 0, 255); }
bool shortMember(const QStringList& list, int m, int16_t& field) { return member(list, m, field, -32768, 32767); }

// Unlike the number readers, a missing text is no failure: it reads as empty.
QString textMember(const QStringList& list, int m) { return m >= 1 && m <= list.size() ? list[m - 1] : QString(); }

// Gives an empty text when off. Callers add their commas outside it, so the parts of a row keep
// their places whatever is switched on.
QString on(bool b, const QString& text) { return b ? text : QString(); }

// Only a flag of exactly "1" counts as started; an empty flag, as a short list leaves it, shows as
// not started.
QString state(const DxSetupRec& d, int slot)
{
    return d.DxTxFlags[size_t(slot)].str() == QLatin1String("1") ? QStringLiteral("启动") : QStringLiteral("不启动");
}

// Joins state, message and days ahead, for instance "启动,text,提前3天" for a slot with flag "1" and 3
// days.
QString slotRow(const DxSetupRec& d, int slot)
{
    return state(d, slot) + QLatin1Char(',') + TrimBlanks(d.DxTxContent[size_t(slot)]) + QStringLiteral(",提前") +
           QString::number(d.DxTxTqDays[size_t(slot)]) + QStringLiteral("天");
}

}  // namespace

// The order matters: a table's index here is also its index in FiClassList, for ReadFiSettings
// when storing and for FiSettingsRows when looking up. Names are lower case, which the lookup by
// tab relies on.
const std::array<QString, 8>& FiClassTables()
{
    static const std::array<QString, 8> t{"khclass", "tsclass", "dlsclass", "gysclass",
                                          "jrclass", "txclass", "pyclass",  "qtclass"};
    return t;
}

// Unpacks the values by fixed position, starting at index 1. On false, `fi` keeps whatever was set
// before the bad member, so the caller must not use it as a complete reading.
bool GetFiOthers(const QStringList& values, bool v17, FiSettings& fi)
{
    SetupRec& u = fi.FiSetup;
    DxSetupRec& d = fi.FiDxSetup;
    // value() gives an empty text past the end of the list, so a short section does not index out
    // of range here.
    auto value = [&](int i) { return values.value(i); };

    const QStringList g = members(value(1));
    // The && chain stops at the first bad member, and `ok` carries that on through the text
    // members read in between. Those are set regardless, and the result is tested once after
    // member 25.
    bool ok = byteMember(g, 1, u.intQipao) && byteMember(g, 2, u.intQpInit) && byteMember(g, 3, u.intQpTime);
    u.strQpTime = textMember(g, 4);
    ok = ok && byteMember(g, 5, u.intQpTx) && byteMember(g, 6, u.intFudong) && byteMember(g, 7, u.intFdInit) &&
         byteMember(g, 8, u.intFdTime);
    u.strFdTime = textMember(g, 9);
    ok = ok && byteMember(g, 10, u.intFdTx);
    u.strFdTxTime = textMember(g, 11);
    ok = ok && byteMember(g, 12, u.intMusic) && byteMember(g, 13, u.intMcInit) && byteMember(g, 14, u.intMcTime);
    u.strMcTime = textMember(g, 15);
    ok = ok && byteMember(g, 16, u.intMcTx) && byteMember(g, 17, u.intManyue) &&
         shortMember(g, 18, fi.FiJfRule.int100Days) && byteMember(g, 19, u.intNowSkin) &&
         byteMember(g, 20, u.intAutoBkup) && byteMember(g, 21, u.intAutoBkupJs) && byteMember(g, 22, u.intAutoBkupRz);
    if (v17) {
        ok = ok && byteMember(g, 23, u.intFindBirth) && byteMember(g, 24, u.intStartBirth) &&
             shortMember(g, 25, fi.FiJfRule.intTc);
    } else {
        // The older form has 22 members, so the three later ones get fixed values here instead of
        // being read, and their absence is not an error.
        u.intFindBirth = 0;
        u.intStartBirth = 0;
        fi.FiJfRule.intTc = 10;
    }
    if (!ok)
        return false;

    const QStringList f = members(value(2));
    // The order is that of the members in the file. FiSettingsRows repeats it in its own array
    // beside the festival names, so a change here must be made there too.
    uint8_t* festivals[] = {&u.intCj, &u.intYx, &u.intQm, &u.intDw, &u.intZq, &u.intCy, &u.intJs, &u.intMq,
                            &u.intFq, &u.intFl, &u.intEt, &u.intLd, &u.intGq, &u.intQx, &u.intQr, &u.intSd};
    for (int m = 1; m <= 16; ++m)
        if (!byteMember(f, m, *festivals[m - 1]))
            return false;
    if (!byteMember(f, 17, u.intNums))
        return false;

    u.strMcFile = value(3);
    u.strMcFile1 = value(4);
    u.strInitType = value(5);
    u.strAutoBkup = value(6);
    u.strAutoBkupJs = value(7);
    u.strAutoBkupRz = value(8);
    d.DxUserFlag = value(9);
    d.DxUser = value(10);
    d.DxUserCom = value(11);
    d.DxUserSjErr = value(12);
    d.DxTail = value(13);

    // Members beyond the slots are ignored; missing ones leave their slot empty.
    const QStringList flags = members(value(14));
    for (int m = 1; m <= flags.size() && m <= 26; ++m)
        d.DxTxFlags[size_t(m - 1)] = flags[m - 1].left(1);
    // The older form has no flags for the last four slots, the card messages. Set after the loop,
    // the zeros also override any surplus members it copied.
    if (!v17)
        for (int slot = 22; slot <= 25; ++slot)
            d.DxTxFlags[size_t(slot)] = QStringLiteral("0");
    const QStringList days = members(value(15));
    // Only slots 0 to 21 have days ahead. A list may be shorter, but a member that is present must
    // be a number: an empty one between two commas refuses the settings.
    for (int m = 1; m <= days.size() && m <= 22; ++m)
        if (!shortMember(days, m, d.DxTxTqDays[size_t(m - 1)]))
            return false;

    const QStringList lim = members(value(16));
    if (!byteMember(lim, 1, d.DxTxRetryNums))
        return false;
    d.DxSendTime = textMember(lim, 2);
    if (!shortMember(lim, 3, d.intSjHourLim) || !shortMember(lim, 4, d.intSjDayLim) ||
        !shortMember(lim, 5, d.intSjStackKeep))
        return false;
    // An hour limit outside 0 to 7 is put back to 0 rather than refused, unlike a member that is
    // no number.
    if (d.intSjHourLim > 7 || d.intSjHourLim < 0)
        d.intSjHourLim = 0;

    fi.FiJfRule.strJfLw = v17 ? value(17) : QString();
    return true;
}

// Text i comes from value i + 1. The older form fills slots 0 to 18 and empties 19 to 25, so
// nothing stays from an earlier content. Each text is cut to 128 characters.
void GetFiDxContents(const QStringList& values, bool v26, FiSettings& fi)
{
    const int slots = v26 ? 26 : 19;
    for (int i = 0; i < 26; ++i)
        fi.FiDxSetup.DxTxContent[size_t(i)] = i < slots ? values.value(i + 1).left(128) : QString();
}

// Resets `out` first, so nothing survives from an earlier reading. No lines at all succeed with
// the defaults, without `station`. On false, `out` is only partly filled. Of repeated sections,
// the later one replaces the earlier.
bool ReadFiSettings(const QStringList& cfg, const SetupRec& station, FiSettings& out)
{
    out = FiSettings();
    if (cfg.isEmpty())
        return true;
    // The station's own setup is the starting point; GetFiOthers then overwrites the fields that
    // the file carries.
    out.FiSetup = station;
    QStringList others, contents;
    bool others17 = false, contents26 = false;
    for (const QString& line : cfg) {
        QString tag;
        QStringList values;
        if (!ParseCfgLine(line, tag, values))
            continue;
        if (tag == QLatin1String("[ver5.0]") || tag == QLatin1String("[ver5.1]") ||
            tag == QLatin1String("[ver5.2]")) {
            TrimStrAry(17, values);
            // Pairs of caption and table name: k = 1 takes values 1 and 2, k = 8 takes 15 and 16,
            // hence the length of 17 asked for above.
            for (int k = 1; k <= 8; ++k)
                out.FiTabType[size_t(k - 1)] = {TrimBlanks(values[2 * k - 1]), TrimBlanks(values[2 * k])};
            continue;
        }
        // Drops the brackets, so "[khclass]" is looked up as "khclass".
        const QString bare = tag.mid(1, tag.size() - 2);
        const auto& tables = FiClassTables();
        const auto table = std::find(tables.begin(), tables.end(), bare);
        // A section without values would empty its table: it counts as absent.
        if (table != tables.end() || tag == QLatin1String("[chenhu]")) {
            TrimStrAry(0, values);
            if (values.size() < 2)
                continue;
            QStringList list = values.mid(1);
            if (table != tables.end())
                out.FiClassList[size_t(table - tables.begin())] = list;
            else
                out.FiChenhuList = list;
        } else if (tag == QLatin1String("[others16]") || tag == QLatin1String("[others17]")) {
            // The version flag is kept along with the values, since unpacking happens after the
            // loop and must know which form these came from.
            others17 = tag == QLatin1String("[others17]");
            TrimStrAry(others17 ? 18 : 17, values);
            others = values;
            out.othersRead = true;
        } else if (tag == QLatin1String("[dxcontents19]") || tag == QLatin1String("[dxcontents26]")) {
            contents26 = tag == QLatin1String("[dxcontents26]");
            TrimStrAry(contents26 ? 27 : 20, values);
            contents = values;
            out.dxcontentsRead = true;
        } else if (tag == QLatin1String("[dxcz]")) {
            TrimStrAry(0, values);
            std::vector<FiCzDxRec> list;
            // An unpaired last value is ignored.
            for (qsizetype i = 1; i + 1 < values.size(); i += 2) {
                qlonglong day = 0;
                // One unreadable day refuses the whole file, not just its pair. Nine digits at
                // most always fit an int32_t, so the cast below is exact.
                if (!wholeNumber(values[i], INT32_MIN, INT32_MAX, day))
                    return false;
                list.push_back({int32_t(day), values[i + 1].left(148)});
            }
            out.FiCzDx = list;
        }
    }
    // Unpacked only after the walk, so the two sections may come in either order. With one of them
    // lacking, the lists read so far still count and the result is true.
    if (out.full()) {
        if (!GetFiOthers(others, others17, out))
            return false;
        GetFiDxContents(contents, contents26, out);
    }
    return true;
}

// Without lines there is nothing to show, so the list stays empty instead of presenting defaults
// as if they had been read.
QList<QPair<QString, QString>> FiSettingsRows(const FiSettings& fi, bool haveLines)
{
    QList<QPair<QString, QString>> rows;
    if (!haveLines)
        return rows;
    QStringList captions;
    for (const auto& t : fi.FiTabType)
        captions << t.first;
    rows.append({QStringLiteral("生日类别"), captions.join(QLatin1Char(','))});
    const auto& tables = FiClassTables();
    for (int k = 0; k < 8; ++k) {
        // A tab finds its list by table name, not by its own position: a first tab naming
        // "GYSCLASS" shows FiClassList[3]. Tabs with an unknown table or no list get no row.
        const QString name = fi.FiTabType[size_t(k)].second.toLower();
        const auto t = std::find(tables.begin(), tables.end(), name);
        if (t == tables.end() || !fi.FiClassList[size_t(t - tables.begin())])
            continue;
        rows.append({fi.FiTabType[size_t(k)].first + QStringLiteral("(部门/类型)"),
                     fi.FiClassList[size_t(t - tables.begin())]->join(QLatin1Char(','))});
    }
    if (fi.FiChenhuList)
        rows.append({QStringLiteral("称谓"), fi.FiChenhuList->join(QLatin1Char(','))});
    // The rows below would show mere defaults if the large sections had not both been read, so the
    // preview ends here.
    if (!fi.full())
        return rows;

    const SetupRec& u = fi.FiSetup;
    const DxSetupRec& d = fi.FiDxSetup;
    const QString daily = QStringLiteral("生日/婚日/满月/百天/半岁/附加提醒");
    const QString atStart = QStringLiteral("软件启动时") + daily;
    auto n = [](int v) { return QString::number(v); };

    rows.append({QStringLiteral("常用生日类别"), TrimBlanks(u.strInitType)});
    static const QStringList skins{QStringLiteral("缺省"), QStringLiteral("皮肤1"), QStringLiteral("皮肤2"),
                                   QStringLiteral("皮肤3")};
    // Skins count from 1, so 1 to 4 map to entries 0 to 3; another value shows an empty text.
    rows.append({QStringLiteral("皮肤"), u.intNowSkin >= 1 && u.intNowSkin <= 4 ? skins[u.intNowSkin - 1] : QString()});
    static const QStringList festivalNames{"春节", "元宵节", "清明节", "端午节", "中秋节", "重阳节", "教师节", "母亲节",
                                           "父亲节", "妇女节", "儿童节", "劳动节", "国庆节", "七夕节", "情人节", "圣诞节"};
    const uint8_t festivals[] = {u.intCj, u.intYx, u.intQm, u.intDw, u.intZq, u.intCy, u.intJs, u.intMq,
                                 u.intFq, u.intFl, u.intEt, u.intLd, u.intGq, u.intQx, u.intQr, u.intSd};
    QString fest;
    // The comma is added for each festival, on or off, so with only the first and third on the
    // text begins "春节,,清明节,".
    for (int i = 0; i < 16; ++i)
        fest += on(festivals[i] == 1, festivalNames[i]) + QLatin1Char(',');
    rows.append({QStringLiteral("节日提醒"), fest + QStringLiteral("提前") + n(u.intNums) + QStringLiteral("天")});
    if (u.intQipao == 1)
        rows.append({QStringLiteral("气泡提示"),
                     on(u.intQpInit == 1, atStart) + QLatin1Char(',') +
                         on(u.intQpTime == 1, QStringLiteral("每天") + TrimBlanks(u.strQpTime) + daily)});
    // The start-up part is shown unconditionally here: intFdInit is no on/off switch like
    // intQpInit and intMcInit, but chooses the window named in a later row.
    if (u.intFudong == 1)
        rows.append({QStringLiteral("浮动提示"),
                     atStart + on(u.intFdTime == 1, QStringLiteral("每天") + TrimBlanks(u.strFdTime) + daily) +
                         QLatin1Char(',') + on(u.intFdTx == 1, QStringLiteral("记事提醒")) +
                         QStringLiteral(",持续时间:") + TrimBlanks(u.strFdTxTime)});
    if (u.intMusic == 1)
        rows.append({QStringLiteral("音乐提示"),
                     on(u.intMcInit == 1, atStart) + QLatin1Char(',') +
                         on(u.intMcTime == 1, QStringLiteral("每天") + TrimBlanks(u.strMcTime) + daily) +
                         QStringLiteral(",生日提醒音乐文件:") + TrimBlanks(u.strMcFile) + QLatin1Char(',') +
                         on(u.intMcTx == 1, QStringLiteral("记事提醒")) + QStringLiteral(",记事提醒音乐文件:") +
                         TrimBlanks(u.strMcFile1)});
    if (u.intAutoBkup == 1)
        rows.append({QStringLiteral("生日自动备份文件"), TrimBlanks(u.strAutoBkup)});
    if (u.intAutoBkupJs == 1)
        rows.append({QStringLiteral("记事自动备份文件"), TrimBlanks(u.strAutoBkupJs)});
    if (u.intAutoBkupRz == 1)
        rows.append({QStringLiteral("日志自动备份文件"), TrimBlanks(u.strAutoBkupRz)});
    rows.append({QStringLiteral("满月/百天/半岁提醒"), u.intManyue == 1 ? QStringLiteral("启动") : QStringLiteral("关闭")});
    rows.append({QStringLiteral("会员卡积分换算规则"),
                 QStringLiteral("消费") + n(fi.FiJfRule.int100Days) + QStringLiteral("元=积分1分")});
    rows.append({QStringLiteral("会员卡积分介绍提成比例"), n(fi.FiJfRule.intTc) + QLatin1Char('%')});
    rows.append({QStringLiteral("会员卡积分兑换规则"), fi.FiJfRule.strJfLw});
    rows.append({QStringLiteral("手动启动软件时, 首先出现"),
                 u.intFdInit == 0 ? QStringLiteral("生日管理窗口") : QStringLiteral("记事管理窗口")});
    rows.append({QStringLiteral("生日管理窗口鼠标双击生日记录或查询到单条生日记录时弹出"),
                 u.intFindBirth == 0 ? QStringLiteral("生日记录修改/查看窗口") : QStringLiteral("积分管理窗口")});
    rows.append({QStringLiteral("电脑桌面右下角系统托盘区,用鼠标单击生日图标时自动弹出"),
                 u.intStartBirth == 0 ? QStringLiteral("生日提醒窗口") : QStringLiteral("生日管理窗口")});
    if (d.DxUserFlag.str() == QLatin1String("1"))
        rows.append({QStringLiteral("短信帐号"), TrimBlanks(d.DxUser) + QLatin1Char(',') + TrimBlanks(d.DxUserCom) +
                                                     QLatin1Char(',') + TrimBlanks(d.DxUserSjErr) +
                                                     QStringLiteral(",签名:") + TrimBlanks(d.DxTail)});
    // Slot 19 serves two rows: its text holds the holidays and its days ahead the Friday switch,
    // while its flag is the state of the growth messages further down.
    QString holiday = d.DxTxContent[19].str();
    holiday.remove(QLatin1Char(' '));
    rows.append({QStringLiteral("手机/短信猫(卡发)短信帐号时设定"),
                 QStringLiteral("每手机卡每天短信限量:") + n(d.intSjDayLim) + QLatin1Char(',') +
                     on(!holiday.isEmpty(), QStringLiteral("假期:") + holiday) + QLatin1Char(',') +
                     on(d.DxTxTqDays[19] >= 1, QStringLiteral("周五提前发送双休日期间祝福短信")) +
                     QStringLiteral(",补发") + n(d.intSjHourLim) + QStringLiteral("天之内漏发的祝福短信")});
    // Slots 0 to 7 are the birthday messages of the eight tabs and slots 8 to 15 their wedding day
    // ones, hence k - 1 and k + 7.
    for (int k = 1; k <= 8; ++k)
        rows.append({fi.FiTabType[size_t(k - 1)].first + QStringLiteral("生日祝福短信"), slotRow(d, k - 1)});
    for (int k = 1; k <= 8; ++k)
        rows.append({fi.FiTabType[size_t(k - 1)].first + QStringLiteral("婚日祝福短信"), slotRow(d, k + 7)});
    rows.append({QStringLiteral("满月祝福短信"), slotRow(d, 16)});
    rows.append({QStringLiteral("百天祝福短信"), slotRow(d, 17)});
    rows.append({QStringLiteral("半岁祝福短信"), slotRow(d, 18)});
    // The growth messages come from their own section as day and text pairs, each closed by a
    // comma, such as "30:text,"; without that section only the state is shown.
    QString growth = state(d, 19) + QLatin1Char(',');
    if (fi.FiCzDx)
        for (const FiCzDxRec& c : *fi.FiCzDx)
            growth += n(c.CzDxDay) + QLatin1Char(':') + TrimBlanks(c.CzDxContent) + QLatin1Char(',');
    rows.append({QStringLiteral("儿童成长短信"), growth});
    rows.append({QStringLiteral("附加提醒短信"), slotRow(d, 20)});
    rows.append({QStringLiteral("记事提醒短信"),
                 state(d, 21) + QStringLiteral(",网络短信时预约") + n(d.DxTxTqDays[21]) + QStringLiteral("天")});
    const char* cardSms[] = {"增加积分短信", "减少积分短信", "充值金额短信", "减值金额短信"};
    // Slots 22 to 25 have no days ahead, so slotRow is not used for them.
    for (int i = 0; i < 4; ++i)
        rows.append({QString::fromUtf8(cardSms[i]),
                     state(d, 22 + i) + QLatin1Char(',') + TrimBlanks(d.DxTxContent[size_t(22 + i)])});
    rows.append(
        {QStringLiteral("除记事提醒/群发短信外,所有祝福提醒短信发送时刻"), TrimBlanks(d.DxSendTime)});
    static const QStringList keep{QStringLiteral("长期有效"), QStringLiteral("保留1年"), QStringLiteral("保留半年"),
                                  QStringLiteral("保留3月"), QStringLiteral("保留1月")};
    // The stored number is an index into the five periods; anything above 4 shows an empty text
    // instead of reading past the list.
    rows.append({QStringLiteral("短信历史记录保存时间"), d.DxTxRetryNums <= 4 ? keep[d.DxTxRetryNums] : QString()});
    rows.append({QStringLiteral("手机短信堆栈保留时间"), n(d.intSjStackKeep) + QStringLiteral("天")});
    return rows;
}
