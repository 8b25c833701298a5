#include "row_reading.h"

#include "import_record.h"

#include "core/helpers.h"

#include <QVarLengthArray>

#include <algorithm>
#include <initializer_list>

namespace {

// The columns of the export whose values are judged.
constexpr int kName = 0, kType = 1, kClass = 2, kMobile = 3, kOther = 4, kBirthday = 5, kWedding = 7, kCard = 9,
              kBalance = 11, kDays = 14, kGreeting = 15;

// A cell's text as its words are compared: without blanks of any kind
// (people write "合　计"), full-width letters, digits and marks as their
// ASCII. Only its first characters: a longer text is no word of a name.
constexpr qsizetype kKeyChars = 40;
class Key {
public:
    explicit Key(QStringView cell)
    {
        for (const QChar ch : cell) {
            char16_t c = ch.unicode();
            if (IsBlankOrSpace(ch))
                continue;
            if (c >= u'\uFF01' && c <= u'\uFF5E')
                c = char16_t(c - 0xFEE0);
            if (text_.size() == kKeyChars) {
                longer_ = true;
                return;
            }
            text_.append(c);
        }
    }
    QStringView view() const { return QStringView(text_.data(), text_.size()); }
    bool longer() const { return longer_; }
    bool empty() const { return text_.isEmpty(); }

private:
    QVarLengthArray<char16_t, kKeyChars> text_;
    bool longer_ = false;
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isLatin(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Han of every block: the rarer ones, and those past the first plane by
// either half of their pair.
bool isHan(QChar c)
{
    return (c >= u'\u3400' && c <= u'\u9FFF') || (c >= u'\uF900' && c <= u'\uFAFF') || c.isSurrogate();
}
// A letter of any script: Latin, Han, Hangul, kana, Cyrillic, Arabic,
// Tibetan.
bool isLetter(QChar c) { return isLatin(c) || isHan(c) || (c.unicode() >= 0x80 && c.isLetter()); }
bool isNumeral(QChar c) { return QStringView(u"一二三四五六七八九十").contains(c); }

bool oneOf(QStringView k, std::initializer_list<QStringView> words)
{
    return std::find(words.begin(), words.end(), k) != words.end();
}
bool startsWithOneOf(QStringView k, std::initializer_list<QStringView> words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return k.startsWith(w); });
}
bool containsOneOf(QStringView k, std::initializer_list<QStringView> words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return k.contains(w); });
}

// Where a count of people or rows at the start of a text ends ("16人",
// "共7人", "共16位会员": after its word); 0 for none.
qsizetype countEnd(QStringView k)
{
    qsizetype i = k.startsWith(u'共') ? 1 : 0;
    const qsizetype from = i;
    while (i < k.size() && isDigit(k[i]))
        ++i;
    return i > from && i < k.size() && QStringView(u"人位名个条户").contains(k[i]) ? i + 1 : 0;
}
// Where a count of people at the end of a text begins, the word that counts
// before its number with it ("金卡会员12人" at "12", "本月寿星共6位" at
// "共", "一共6人" at 0); -1 for none.
qsizetype countStart(QStringView k)
{
    if (k.size() < 2 || !QStringView(u"人位名个户").contains(k.back()))
        return -1;
    qsizetype i = k.size() - 1;
    while (i > 0 && isDigit(k[i - 1]))
        --i;
    if (i == k.size() - 1)
        return -1;
    for (const QStringView w : {u"一共", u"总共", u"累计", u"共计", u"合计", u"总计", u"共", u"计"})
        if (k.first(i).endsWith(w))
            return i - w.size();
    return i;
}
// A count alone: "16人", "共7人".
bool countsPeople(QStringView k) { return countStart(k) == 0; }

// The words of a total: "小计", "会员总数", "共有会员", "Total".
bool isTotalWord(QStringView k)
{
    return containsOneOf(k, {u"小计", u"合计", u"总计", u"共计", u"汇总", u"平均", u"总数", u"总人数", u"累计"}) ||
           startsWithOneOf(k, {u"人数", u"共有"}) || k.startsWith(u"total", Qt::CaseInsensitive);
}

// A subtotal, a total or an average of a list: "小计", "合计 16人", "共7人",
// "共16位会员", "汇总", "会员总数 6", "共有会员6人".
bool isTotal(QStringView k)
{
    const qsizetype count = countStart(k);
    return isTotalWord(k) || count == 0 || (count > 0 && k.startsWith(u'共')) || (k.startsWith(u'共') && countEnd(k) > 0);
}


// A text without the marks around it ("【VIP客户】", "—— 销售部 ——", "★").
QStringView withoutMarks(QStringView k)
{
    const auto word = [](QChar c) { return isDigit(c) || isLetter(c); };
    while (!k.isEmpty() && !word(k.front()))
        k = k.sliced(1);
    while (!k.isEmpty() && !word(k.back()) && k.back() != u')')
        k.chop(1);
    return k;
}

// A sentence rather than a name: it ends or parts with a full stop, an
// exclamation or a question.
bool isSentence(QStringView k) { return containsOneOf(k, {u"。", u"!", u"?", u";"}); }

// A text without a letter of any script: a number, a date written in digits
// ("2024-05-01", "2024年5月1日"), marks alone.
bool holdsNoWord(QStringView k)
{
    return std::none_of(k.begin(), k.end(), [](QChar c) {
        return isLetter(c) && !QStringView(u"年月日号").contains(c);
    });
}

// The words a sheet's title ends with.
constexpr QStringView kTitleWords[] = {u"名单", u"清单", u"一览", u"资料", u"信息", u"明细", u"档案", u"通讯录", u"花名册", u"记录"};

// A label that names the value beside it: it ends with a colon.
bool isLabel(QStringView k) { return k.endsWith(u':'); }

// The title of a sheet: "XX美容院会员生日表", "会员资料", "2024年客户名单",
// "客户信息登记", "会员通讯录(2024)". Its word ends it, but for a year or a
// number and marks after it: a company named by such a word (华信信息科技,
// 市档案馆) is a contact, and a representative (刘代表, 客户代表) a person.
bool isSheetTitle(QStringView k)
{
    if (k.size() < 3)
        return false;
    while (!k.isEmpty() && !isLatin(k.back()) && (!isHan(k.back()) || QStringView(u"年月版").contains(k.back())))
        k.chop(1);
    const auto ends = [](QStringView t) {
        return (t.endsWith(u'表') && !t.endsWith(u"代表")) ||
               std::any_of(std::begin(kTitleWords), std::end(kTitleWords), [&](QStringView w) { return t.endsWith(w); });
    };
    if (ends(k))
        return true;
    for (const QStringView after : {u"登记", u"统计", u"库", u"册"})
        if (k.endsWith(after))
            return ends(k.chopped(after.size()));
    return false;
}

// A role a sheet's heading names beside the one who has it (店长 | 王丽),
// which people also save a contact by (老板, 前台).
bool isRole(QStringView k)
{
    return oneOf(k, {u"店长", u"经理", u"主管", u"店主", u"老板", u"顾问", u"客服", u"美容师", u"客户经理", u"业务员",
                     u"销售员", u"收银", u"前台"});
}

// The kinds of contacts people file them under, and name groups by: 客户,
// 同事, VIP.
bool isKind(QStringView k)
{
    return oneOf(k, {u"金卡", u"银卡", u"铜卡", u"普卡", u"钻卡", u"年卡", u"季卡", u"月卡", u"次卡", u"贵宾", u"散客",
                     u"顾客", u"客户", u"会员", u"员工", u"用户", u"家人", u"亲人",
                     u"亲戚", u"朋友", u"同事", u"同学", u"老师", u"学生", u"领导", u"代理商", u"供应商", u"经销商",
                     u"合作伙伴", u"其他", u"其它", u"男宾", u"女宾", u"男士", u"女士", u"先生", u"小姐", u"男", u"女",
                     u"VIP", u"新客", u"老客"});
}

// A page numbered or counted within a text: "第1页", "共3页".
bool numbersPage(QStringView k)
{
    for (qsizetype at = k.indexOf(u'页'); at > 0; at = k.indexOf(u'页', at + 1)) {
        qsizetype i = at;
        while (i > 0 && (isDigit(k[i - 1]) || isNumeral(k[i - 1])))
            --i;
        if (i < at && i > 0 && (k[i - 1] == u'第' || k[i - 1] == u'共'))
            return true;
    }
    return false;
}

// A label of a value a sheet's heading or footer gives: the shop's phone
// ("客服热线", "预约电话") or a day ("更新日期", "生成时间").
bool namesAValue(QStringView k)
{
    return containsOneOf(k, {u"电话", u"热线", u"手机", u"传真", u"日期", u"时间", u"网址", u"邮箱"});
}

// What closes a list, under its last row: "完", "-- 完 --", "(结束)", "END",
// "Page 1 of 1" ("以下空白", "谢谢合作" and "本表仅供内部使用" are told by
// a sheet's words).
bool closesList(QStringView k)
{
    k = withoutMarks(k);
    if (k.endsWith(u')') && !k.contains(u'('))
        k.chop(1);
    if (oneOf(k, {u"完", u"完毕", u"结束", u"终", u"全文完"}) || k.compare(u"end", Qt::CaseInsensitive) == 0 ||
        k.compare(u"theend", Qt::CaseInsensitive) == 0)
        return true;
    return k.size() > 4 && k.startsWith(u"page", Qt::CaseInsensitive) && isDigit(k[4]);
}

// A sheet's own words: what its heading, its footer or a signature line
// says, or a label laid beside a value (门店 | 西湖店 | 店长 | 139…), rather
// than a person's name; a sheet's title aside.
bool isLabelWord(QStringView k)
{
    while (isLabel(k))
        k.chop(1);
    if (k.isEmpty())
        return true;
    if (isRole(k) || oneOf(k, {u"公司", u"手机", u"审批", u"复核", u"时间", u"注", u"提示", u"页码", u"编号", u"序号",
                               u"标题", u"附件", u"落款", u"分组", u"类别", u"类型", u"QQ", u"微信", u"合计"}))
        return true;
    // Words no name begins with: what a sheet's labels name (the shop, its
    // phone, who made the sheet and when) and what its notes say.
    if (startsWithOneOf(k, {u"制表", u"填表", u"审核", u"统计", u"打印", u"导出", u"编制", u"说明",
                            u"备注", u"注意", u"更新于", u"日期", u"以上", u"如有", u"请", u"单位", u"门店", u"店名",
                            u"公司名", u"地址", u"电话", u"联系", u"负责", u"部门", u"经办", u"网址", u"网站", u"邮箱",
                            u"电子邮", u"邮编", u"传真", u"营业", u"开户", u"账号", u"帐号", u"税号", u"店铺",
                            u"温馨提示", u"下列", u"谢谢", u"感谢", u"本表", u"此表", u"仅供"}))
        return true;
    // A label of the shop's phone or of a day: "预约电话", "客服热线", "更新日期".
    if (namesAValue(k))
        return true;
    // A line to sign ("店长签字", "盖章"), that says the rest is empty
    // ("此页以下空白", "以下无数据"), until when it holds ("数据截止…"), or
    // that greets ("祝所有会员生日快乐").
    if (containsOneOf(k, {u"签字", u"签名", u"盖章", u"以下", u"空白", u"无数据", u"截止", u"截至", u"快乐", u"欢迎"}))
        return true;
    // A page's number: "第1页", "共3页", "本表共3页".
    return numbersPage(k);
}

// A sheet's own words, or its title.
bool isSheetWord(QStringView k)
{
    while (isLabel(k))
        k.chop(1);
    return isLabelWord(k) || isSheetTitle(k);
}

// Where the text after a numbering at its start begins ("1." "1)" "(1)"
// "(一)" "一、"); 0 for none.
qsizetype afterNumbering(QStringView k)
{
    const bool open = k.startsWith(u'(');
    qsizetype i = open ? 1 : 0;
    const qsizetype from = i;
    while (i < k.size() && (isDigit(k[i]) || isNumeral(k[i])))
        ++i;
    if (i == from || i >= k.size())
        return 0;
    const bool mark = open ? k[i] == u')' : k[i] == u'.' || k[i] == u')' || k[i] == u'、';
    return mark ? i + 1 : 0;
}

// A text that names a year, or a day by its year: "XX美容院2024年5月",
// "数据截止2024-05-31".
bool namesYear(QStringView k)
{
    for (qsizetype i = 0; i + 4 < k.size(); ++i)
        if (isDigit(k[i]) && isDigit(k[i + 1]) && isDigit(k[i + 2]) && isDigit(k[i + 3]) &&
            (k[i + 4] == u'年' ||
             (QStringView(u"-/.").contains(k[i + 4]) && i + 5 < k.size() && isDigit(k[i + 5]))))
            return true;
    return false;
}

// A heading of one value that reads as a note: ":", ",", "。" or "、" in
// it (in either width), or a numbering at its start.
bool looksLikeNote(QStringView k)
{
    return containsOneOf(k, {u":", u",", u"。", u"、", u"，"}) || afterNumbering(k) > 0;
}

// A group's title with the count of its rows after it: "金卡会员 12人",
// "金卡会员 共12人". Under the last contact it is a total.
bool countsGroup(QStringView k)
{
    const qsizetype at = countStart(k);
    if (at <= 0 || isTotal(k))
        return false;
    const QStringView label = k.first(at);
    return !looksLikeNote(label) && !isSheetWord(label) && !isSentence(label);
}

// The name of a group of the contacts below it: a department, a kind of
// customer, a month of birthdays, an index letter: "销售部", "VIP客户",
// "1月", "A组". A count after it ("销售部(5人)") is no part of it. Titles
// of a person ("王女士", "李老师") are names.
bool isGroupName(QStringView k)
{
    k = withoutMarks(k);
    if (const qsizetype open = k.indexOf(u'('); open > 0 && k.endsWith(u')'))
        k = k.first(open);
    if (k.isEmpty())
        return false;
    if (isKind(k))
        return true;
    for (const QStringView w : {u"客户", u"顾客", u"会员", u"员工", u"用户", u"家人", u"亲属", u"亲戚", u"朋友", u"同事",
                                u"同学",
                                u"学员", u"代理商", u"供应商", u"经销商", u"分公司", u"公司", u"中心", u"门店", u"分店",
                                u"银行", u"学校", u"医院", u"寿星", u"季度"})
        if (k.size() > w.size() && k.endsWith(w))
            return true;
    // A department, a team, a class: 销售部, 一组, A组, 高三2班.
    const QChar last = k.back();
    if (QStringView(u"部组店区队班系院厂办类级届卡").contains(last) && k.size() >= 2) {
        const QChar before = k[k.size() - 2];
        if (k.size() >= 3 || isDigit(before) || isLatin(before) || isNumeral(before))
            return true;
    }
    // A month of birthdays: "1月", "一月份", "十二月生日".
    qsizetype i = 0;
    while (i < k.size() && (isDigit(k[i]) || isNumeral(k[i]) || QStringView(u"正腊冬元").contains(k[i])))
        ++i;
    if (i > 0 && i < k.size() && k[i] == u'月') {
        QStringView rest = k.sliced(i + 1);
        if (rest.startsWith(u'份'))
            rest = rest.sliced(1);
        if (rest.isEmpty() || rest.endsWith(u"生日") || rest.endsWith(u"寿星"))
            return true;
    }
    // An index letter: "A".
    return k.size() == 1 && k[0] >= u'A' && k[0] <= u'Z';
}

// A phone as people write it: digits, with marks and a few words (手机,
// 电话, 转, ext) between them; at least three digits, and no more other
// letters than digits.
bool readsAsPhone(QStringView k)
{
    int digits = 0, letters = 0;
    for (const QChar c : k) {
        if (isDigit(c))
            ++digits;
        else if (isLetter(c))
            ++letters;
    }
    return digits >= 3 && letters <= digits;
}

// A phone number: a phone of seven digits or more.
bool isPhoneNumber(QStringView k)
{
    return readsAsPhone(k) && std::count_if(k.begin(), k.end(), [](QChar c) { return isDigit(c); }) >= 7;
}

// A name without what its maker noted after it in brackets ("张三(介绍人:李四)").
QStringView withoutRemark(QStringView k)
{
    const qsizetype open = k.indexOf(u'(');
    return open > 0 && k.endsWith(u')') ? k.first(open) : k;
}

// A name's cell as its words are compared: the line the name is read from.
Key nameKey(QStringView cell) { return Key(NameLine(cell)); }

// A name, in a row of more values: no sheet's word, number, date, year or
// total, no label with its value ("单位:xx店"), and no sentence.
bool readsAsName(const Key& key)
{
    const QStringView k = withoutRemark(key.view());
    return !key.longer() && !k.isEmpty() && !isSheetWord(k) && !isTotal(k) && !holdsNoWord(k) && !namesYear(k) &&
           !isSentence(k) && !k.contains(u':');
}

QStringView cellAt(std::span<const QStringView> cells, int c) { return c < int(cells.size()) ? cells[size_t(c)] : QStringView(); }

// A row as the program's own export writes it, whatever its name says: a
// category, a balance, the days ahead (0 to 14) and the greeting switch.
bool exportRow(std::span<const QStringView> cells)
{
    const QStringView days = cellAt(cells, kDays).trimmed(), greeting = cellAt(cells, kGreeting).trimmed(),
                      balance = cellAt(cells, kBalance).trimmed();
    const bool dayCount = !days.isEmpty() && days.size() <= 2 && std::all_of(days.begin(), days.end(), isDigit) &&
                          days.toInt() <= 14;
    return dayCount && (greeting == u"是" || greeting == u"否") && !balance.isEmpty() &&
           std::all_of(balance.begin(), balance.end(), isDigit) && !cellAt(cells, kType).trimmed().isEmpty();
}

// A row whose values besides the name are counts of people: a group's
// title with its count in another column ("金卡会员 | | 6人"), a number
// alone beside a group's name ("3月 | … | 5").
bool countsAlone(std::span<const QStringView> cells, bool groupName)
{
    int counts = 0;
    for (size_t c = 1; c < cells.size(); ++c) {
        const Key key(cells[c]);
        if (key.empty())
            continue;
        const QStringView k = key.view();
        const bool number = k.size() <= 5 && std::all_of(k.begin(), k.end(), isDigit);
        if (!countsPeople(k) && !(groupName && number))
            return false;
        ++counts;
    }
    return counts > 0;
}

}  // namespace

bool IsExportRow(std::span<const QStringView> cells) { return exportRow(cells); }

RowReading ReadRowOfValues(std::span<const QStringView> cells, std::span<const FaultyCell> faulty)
{
    if (exportRow(cells))
        return RowReading::Contact;
    // A name whose value cannot be read is not judged; a formula's result to
    // be computed again is, as the file holds it.
    if (std::any_of(faulty.begin(), faulty.end(),
                    [](const FaultyCell& f) { return f.column == kName && f.fault != CellFault::Stale; }))
        return RowReading::Contact;
    const Key name = nameKey(cellAt(cells, kName));
    const QStringView bare = withoutRemark(name.view());
    // A label with its value ("单位:xx店", "制表: | 李会计").
    if (bare.contains(u':'))
        return RowReading::Note;
    // A role filed under a kind of contacts is one saved by it (老板 | 同事);
    // beside any other value it is a label (店长 | 王丽).
    if (isRole(bare))
        return isKind(Key(NameLine(cellAt(cells, kType))).view()) ? RowReading::Contact : RowReading::Note;
    // A phone is a person's, whatever the name reads as (王小计, 亨得利钟表,
    // 13802828820), but beside a label of the sheet ("门店 | 西湖店 | 店长 |
    // 139…"); values no field takes go to the remark.
    const bool phone = isPhoneNumber(Key(cellAt(cells, kMobile)).view()) ||
                       isPhoneNumber(Key(cellAt(cells, kOther)).view()) || isPhoneNumber(bare);
    if (!phone && isTotal(name.view()))
        return RowReading::Total;
    if (isLabelWord(bare))
        return RowReading::Note;
    if (phone)
        return RowReading::Contact;
    if (countsAlone(cells, isGroupName(name.view())))
        return RowReading::Group;
    return readsAsName(name) ? RowReading::Contact : RowReading::Note;
}

RowReading ReadNameAlone(QStringView name)
{
    const Key key = nameKey(name);
    const QStringView k = key.view(), bare = withoutRemark(k);
    if (isTotal(k))
        return RowReading::Total;
    if (countsGroup(k))
        return RowReading::Group;
    // A group's title numbered as the groups are: "一、VIP客户", "(二)普通客户".
    if (const qsizetype at = afterNumbering(k); at > 0 && at < k.size() && isGroupName(k.sliced(at)))
        return RowReading::Group;
    if (key.longer() || k.isEmpty() || looksLikeNote(bare) || isSheetWord(bare) || isSentence(bare) ||
        isSheetWord(withoutMarks(bare)) || closesList(k))
        return RowReading::Note;
    if (isGroupName(k))
        return RowReading::Group;
    if (holdsNoWord(bare) || namesYear(bare))
        return RowReading::Note;
    return RowReading::Contact;
}

bool IsPhoneNumber(QStringView value) { return isPhoneNumber(Key(value).view()); }

bool NamesAKind(QStringView category) { return isKind(Key(category).view()); }

bool CountsGroup(QStringView name) { return countsGroup(nameKey(name).view()); }

bool NamesGroupOf(QStringView name, QStringView type, QStringView cls)
{
    const Key key(name);
    if (key.empty() || key.longer())
        return false;
    const QStringView k = key.view();
    return Key(type).view() == k || Key(cls).view() == k;
}
