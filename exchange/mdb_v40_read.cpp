/*
 * Turns tables of the old database into MdbV40Data and then into the item and content pairs of the
 * settings list. The GetMdbV40 functions each read a table and pass its rows through RowValues,
 * which gathers failures into a single flag, so a row is read whole and checked once.
 * MdbV40SettingRows works from the filled data alone and relies on categoryFlag and settingsFlag,
 * which the caller sets from the results of the reads. Fixed arrays tie columns, labels and slots
 * together by position.
 */
#include "mdb_v40_read.h"

#include "core/helpers.h"

const std::array<const char*, 11> kMdbV40Festivals{"端午节", "中秋节", "重阳节", "教师节", "母亲节", "父亲节",
                                                   "妇女节", "儿童节", "七夕节", "情人节", "圣诞节"};
// Table number n of GetMdbV40Class is entry n - 1 here, and classLists uses the same positions, so
// the order must not change on its own.
const std::array<const char*, 8> kMdbV40ClassTables{"khClass", "tsClass", "dlsClass", "gysClass",
                                                    "jrClass", "txClass", "pyClass", "qtClass"};

// Entry i fills festivals[i], which is shown under entry i of kMdbV40Festivals; reordering one
// array without the other would put reminders under the wrong festival.
const std::array<const char*, 11> kMdbV40FestivalColumns{"intDw", "intZq", "intCy", "intJs", "intMq", "intFq",
                                                         "intFl", "intEt", "intQx", "intQr", "intSd"};

namespace {

// Reads the values of one row by column name. A missing column, a Null where
// a value is needed or a number out of its type's range makes the row
// unreadable (ok() false); the values then read as empty or 0.
class RowValues {
public:
    // value() gives an empty row for an index past the end, so every later lookup fails through
    // find() instead of reading out of bounds. The table is held by reference and must outlive
    // this object.
    RowValues(const OldTable& t, int row) : t_(t), row_(t.rows.value(row)) {}
    bool ok() const { return ok_; }

    QString text(const char* name, bool nullable = false)
    {
        const std::optional<QString>* v = find(name);
        if (!v)
            return {};
        if (!v->has_value()) {
            // ok_ can only go from true to false, so a good column read later does not hide an
            // earlier failure.
            ok_ = ok_ && nullable;
            return {};
        }
        return **v;
    }
    int number(const char* name, int low, int high)
    {
        // A Null or blank text fails the conversion, so numbers are never optional. Values out of
        // range are refused, not wrapped: "256" read as a byte gives 0 with ok() false.
        const QString t = TrimBlanks(text(name));
        bool good = false;
        const int n = t.toInt(&good);
        if (!good || n < low || n > high) {
            ok_ = false;
            return 0;
        }
        return n;
    }
    uint8_t byte(const char* name) { return static_cast<uint8_t>(number(name, 0, 255)); }
    int16_t int16(const char* name) { return static_cast<int16_t>(number(name, -32768, 32767)); }

private:
    const std::optional<QString>* find(const char* name)
    {
        const int c = t_.column(QString::fromLatin1(name));
        // A row with fewer cells than the table has columns is treated as lacking the column.
        if (c < 0 || c >= row_.size()) {
            ok_ = false;
            return nullptr;
        }
        return &row_[c];
    }

    const OldTable& t_;
    const QList<std::optional<QString>> row_;
    bool ok_ = true;
};

// Only the value 1 counts as on; 2 gives an empty text just as 0 does.
QString on(uint8_t flag, const QString& text) { return flag == 1 ? text : QString(); }

// "启动"/"不启动", the template text and its days ahead of old slot i.
QString smsRow(const MdbV40Setup& s, int i)
{
    // Flag "1", text "生日快乐" and 3 days give "启动,生日快乐,提前3天". The text and days are shown even when
    // the slot is off.
    return (s.DxTxFlags[size_t(i)] == "1" ? QStringLiteral("启动") : QStringLiteral("不启动")) + QStringLiteral(",") +
           TrimBlanks(s.DxTxContent[size_t(i)]) + QStringLiteral(",提前") + QString::number(s.DxTxTqDays[size_t(i)]) +
           QStringLiteral("天");
}

QString remindRow(uint8_t atStart, uint8_t daily, const QString& time)
{
    // The comma stays whichever flags are set, so a reminder with both off reads as ",".
    return on(atStart, QStringLiteral("软件启动时生日/婚日/满月/百天提醒")) + QStringLiteral(",") +
           on(daily, QStringLiteral("每天") + TrimBlanks(time) + QStringLiteral("生日/婚日/满月/百天提醒"));
}

}  // namespace

bool GetMdbV40TabType(OldDatabase& db, MdbV40Data& d)
{
    d.tabCaption.fill(QString());
    d.tabName.fill(QString());
    OldTable t;
    bool ok = db.readTable(QStringLiteral("TabType"), t);
    // The first unreadable row ends the loop. An empty table still succeeds, an ID that is absent
    // leaves its tab's texts empty, and a repeated ID keeps the later row.
    for (int r = 0; ok && r < t.rows.size(); ++r) {
        RowValues v(t, r);
        const int id = v.number("ID", 1, 8);
        const QString caption = v.text("Type"), name = v.text("Name");
        ok = v.ok();
        if (ok) {
            d.tabCaption[size_t(id - 1)] = caption;
            d.tabName[size_t(id - 1)] = name;
        }
    }
    // Rows stored before the bad one are dropped too, so a failure leaves no half-filled set of
    // tabs.
    if (!ok) {
        d.tabCaption.fill(QString());
        d.tabName.fill(QString());
    }
    return ok;
}

bool GetMdbV40Class(OldDatabase& db, int table, QStringList& list)
{
    list.clear();
    if (table < 1 || table > 8)
        return false;
    OldTable t;
    if (!db.readTable(QString::fromLatin1(kMdbV40ClassTables[size_t(table - 1)]), t))
        return false;
    for (int r = 0; r < t.rows.size(); ++r) {
        RowValues v(t, r);
        const QString c = v.text("Class");
        // One Null department rejects the whole table, including the names already gathered.
        if (!v.ok()) {
            list.clear();
            return false;
        }
        list << c;
    }
    return !list.isEmpty();
}

bool GetMdbV40DxUser(OldDatabase& db, MdbV40Data& d)
{
    OldTable t;
    // Both accounts must be present; further rows are ignored.
    bool ok = db.readTable(QStringLiteral("dxuser"), t) && t.rows.size() >= 2;
    for (int r = 0; ok && r < 2; ++r) {
        RowValues v(t, r);
        d.user[size_t(r)] = v.text("user").left(25);
        d.userFlag[size_t(r)] = v.text("Flag");
        ok = v.ok();
    }
    if (!ok) {
        d.user.fill(QString());
        d.userFlag.fill(QStringLiteral("0"));
    }
    return ok;
}

bool GetMdbV40Setup(OldDatabase& db, MdbV40Setup& out)
{
    OldTable t;
    if (!db.readTable(QStringLiteral("tishidata"), t) || t.rows.isEmpty())
        return false;
    RowValues v(t, 0);
    // Filled apart and copied to out only when every column was readable, so a failure leaves out
    // as it was.
    MdbV40Setup s;
    s.strC_S = v.text("strC_S");
    s.strServer = v.text("strServer", true);
    s.strShare = v.text("strShare", true);
    s.intQipao = v.byte("intQipao");
    s.intQpInit = v.byte("intQpInit");
    s.intQpTime = v.byte("intQpTime");
    s.strQpTime = v.text("strQpTime", true);
    s.intFudong = v.byte("intFudong");
    s.intFdInit = v.byte("intFdInit");
    s.intFdTime = v.byte("intFdTime");
    s.strFdTime = v.text("strFdTime", true);
    s.intMusic = v.byte("intMusic");
    s.intMcInit = v.byte("intMcInit");
    s.intMcTime = v.byte("intMcTime");
    s.strMcTime = v.text("strMcTime", true);
    s.strMcFile = v.text("strMcFile", true);
    for (size_t i = 0; i < kMdbV40FestivalColumns.size(); ++i)
        s.festivals[i] = v.byte(kMdbV40FestivalColumns[i]);
    s.intNums = v.byte("intNums");
    for (int i = 0; i < 10; ++i) {
        // Builds numbered column names, such as "DxTxFlags3" for i = 3. The temporary array lives
        // until the end of each statement, so its constData() stays valid during the call that
        // uses it.
        const auto name = [i](const char* stem) -> QByteArray { return QByteArray(stem) + QByteArray::number(i); };
        s.DxTxFlags[size_t(i)] = v.text(name("DxTxFlags").constData());
        s.DxTxUser[size_t(i)] = v.text(name("DxTxUser").constData(), true);
        s.DxTxContent[size_t(i)] = v.text(name("DxTxContent").constData(), true);
        s.DxTxTqDays[size_t(i)] = v.int16(name("DxTxTqDays").constData());
    }
    s.DxTxRetryNums = v.byte("DxTxRetryNums");
    s.DxSendTime = v.text("DxSendTime");
    s.DxYyTail = v.text("DxYyTail");
    s.strInitType = v.text("strInitType");
    s.intManyue = v.byte("intManyue");
    if (!v.ok())
        return false;
    out = s;
    return true;
}

const std::optional<QStringList>& MdbV40TabClassList(const MdbV40Data& d, int k)
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::optional<QStringList> none;
    if (k < 1 || k > 8)
        return none;
    // A tab is linked to its list by table name, ignoring case, and not by position: if tab 1
    // names "TSCLASS", it gets classLists[1]. Two tabs naming the same table share one list.
    const QString name = d.tabName[size_t(k - 1)].toLower();
    for (size_t i = 0; i < kMdbV40ClassTables.size(); ++i)
        if (name == QString::fromLatin1(kMdbV40ClassTables[i]).toLower())
            return d.classLists[i];
    return none;
}

QList<QPair<QString, QString>> MdbV40SettingRows(const MdbV40Data& d)
{
    QList<QPair<QString, QString>> rows;
    if (!d.categoryFlag)
        return rows;
    // All eight captions are joined, so an empty one shows as two commas in a row.
    rows.append({QStringLiteral("生日类别"), QStringList(d.tabCaption.begin(), d.tabCaption.end()).join(QLatin1Char(','))});
    for (int k = 1; k <= 8; ++k)
        if (const auto& list = MdbV40TabClassList(d, k))
            rows.append({d.tabCaption[size_t(k - 1)] + QStringLiteral("(部门/类型)"), list->join(QLatin1Char(','))});
    if (!d.settingsFlag)
        return rows;
    const MdbV40Setup& s = d.setup;
    rows.append({QStringLiteral("常用生日类别"), TrimBlanks(s.strInitType)});
    QString festivals;
    // Every festival adds its comma even when off. With only the first one on and 3 days ahead,
    // the content is "端午节", eleven commas and "提前3天".
    for (size_t i = 0; i < kMdbV40Festivals.size(); ++i)
        festivals += on(s.festivals[i], QString::fromUtf8(kMdbV40Festivals[i])) + QStringLiteral(",");
    rows.append({QStringLiteral("节日提醒"), festivals + QStringLiteral("提前") + QString::number(s.intNums) + QStringLiteral("天")});
    if (s.intQipao == 1)
        rows.append({QStringLiteral("气泡提示"), remindRow(s.intQpInit, s.intQpTime, s.strQpTime)});
    if (s.intFudong == 1)
        rows.append({QStringLiteral("浮动提示"), remindRow(s.intFdInit, s.intFdTime, s.strFdTime)});
    if (s.intMusic == 1)
        rows.append({QStringLiteral("音乐提示"), remindRow(s.intMcInit, s.intMcTime, s.strMcTime) +
                                                     QStringLiteral(",") + TrimBlanks(s.strMcFile)});
    rows.append({QStringLiteral("满月/百天/半岁提醒"), s.intManyue == 1 ? QStringLiteral("启动") : QStringLiteral("关闭")});
    if (d.userFlag[0] == QStringLiteral("1"))
        rows.append({QStringLiteral("客户网络短信帐号"), TrimBlanks(d.user[0])});
    if (d.userFlag[1] == QStringLiteral("1"))
        rows.append({QStringLiteral("应用网络短信帐号"),
                     TrimBlanks(d.user[1]) + QStringLiteral(",签名:") + TrimBlanks(s.DxYyTail)});
    // Slots 0 to 7 follow the tabs' own order, not that of the class tables; slots 8 and 9 hold
    // the two texts below.
    for (int k = 1; k <= 8; ++k)
        rows.append({d.tabCaption[size_t(k - 1)] + QStringLiteral("生日祝福短信"), smsRow(s, k - 1)});
    rows.append({QStringLiteral("满月祝福短信设置"), smsRow(s, 8)});
    rows.append({QStringLiteral("百天祝福短信设置"), smsRow(s, 9)});
    rows.append({QStringLiteral("所有类别生日短信发送时刻"), s.DxSendTime.str()});
    static const std::array<const char*, 5> keep{"长期有效", "保留1年", "保留半年", "保留3月", "保留1月"};
    // The number is an index into keep: 0 gives "长期有效", 4 gives "保留1月", and 5 or more an empty
    // text.
    rows.append({QStringLiteral("短信历史记录保存时间"),
                 s.DxTxRetryNums < keep.size() ? QString::fromUtf8(keep[s.DxTxRetryNums]) : QString()});
    rows.append({QStringLiteral("应用短信自动添加的签名"), TrimBlanks(s.DxYyTail)});
    return rows;
}
