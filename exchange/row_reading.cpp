#include "row_reading.h"
#include "export_columns.h"

#include "import_record.h"

#include "core/helpers.h"

#include <QVarLengthArray>

#include <algorithm>
#include <initializer_list>

namespace {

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

bool oneOf(QStringView k, std::span<const QStringView> words)
{
    return std::find(words.begin(), words.end(), k) != words.end();
}
bool startsWithOneOf(QStringView k, std::span<const QStringView> words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return k.startsWith(w); });
}
bool containsOneOf(QStringView k, std::span<const QStringView> words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return k.contains(w); });
}
bool oneOf(QStringView k, std::initializer_list<QStringView> words) { return oneOf(k, std::span(words.begin(), words.size())); }
bool startsWithOneOf(QStringView k, std::initializer_list<QStringView> words)
{
    return startsWithOneOf(k, std::span(words.begin(), words.size()));
}
bool containsOneOf(QStringView k, std::initializer_list<QStringView> words)
{
    return containsOneOf(k, std::span(words.begin(), words.size()));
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
constexpr QStringView kTotalWords[] = {u"小计", u"合计", u"总计", u"共计", u"汇总",
                                      u"平均", u"总数", u"总人数", u"累计", u"小结"};
bool isTotalWord(QStringView k)
{
    return containsOneOf(k, kTotalWords) || startsWithOneOf(k, {u"人数", u"共有", u"Σ", u"∑"}) ||
           k.startsWith(u"total", Qt::CaseInsensitive);
}

bool personNameShape(QStringView k);

// A subtotal, a total or an average of a list: "小计", "合计 16人", "共7人",
// "共16位会员", "汇总", "会员总数 6", "共有会员6人". A person's name that
// holds such a word after the surname (王小计) is none.
bool isTotal(QStringView k)
{
    if (personNameShape(k) && !startsWithOneOf(k, kTotalWords))
        return false;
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
// An equation ("Σ=8") is none either.
bool isSentence(QStringView k) { return containsOneOf(k, {u"。", u"!", u"?", u";", u"="}); }

// A text without a letter of any script: a number, a date written in digits
// ("2024-05-01", "2024年5月1日"), marks alone.
bool holdsNoWord(QStringView k)
{
    return std::none_of(k.begin(), k.end(), [](QChar c) {
        return isLetter(c) && !QStringView(u"年月日号").contains(c);
    });
}

// The words a sheet's title ends with.
constexpr QStringView kTitleWords[] = {u"名单", u"清单", u"一览", u"通讯录", u"花名册"};
// The words a sheet's title ends with that also end a firm's name (博雅信息,
// 华夏档案): a title's when what they are of comes before them.
constexpr QStringView kTitleWordsOf[] = {u"资料", u"信息", u"明细", u"档案", u"记录"};
constexpr QStringView kWhatTitlesAreOf[] = {u"会员", u"客户", u"顾客", u"员工", u"职工", u"人员", u"用户", u"学员", u"学生",
                                            u"家长", u"联系人", u"个人", u"基本", u"生日", u"通讯", u"联系", u"消费",
                                            u"积分", u"充值", u"登记", u"寿星", u"年", u"月"};
// Things that a word ending in 表 names other than a table: 钟表, 仪表, 代表.
constexpr QStringView kNotTables[] = {u"代表", u"钟表", u"仪表", u"手表", u"电表", u"水表", u"腕表", u"名表",
                                      u"气表", u"油表", u"码表", u"外表", u"发表", u"怀表"};

// A label that names the value beside it: it ends with a colon.
bool isLabel(QStringView k) { return k.endsWith(u':'); }

// The title of a sheet: "XX美容院会员生日表", "会员资料", "2024年客户名单",
// "客户信息登记", "会员通讯录(2024)". Its word ends it, but for a year or a
// number and marks after it: a company named by such a word (华信信息科技,
// 市档案馆, 博雅信息, 宏达仪表) is a contact, and a representative (刘代表,
// 客户代表) a person.
bool isSheetTitle(QStringView k)
{
    if (k.size() < 3)
        return false;
    while (!k.isEmpty() && !isLatin(k.back()) && (!isHan(k.back()) || QStringView(u"年月版").contains(k.back())))
        k.chop(1);
    const auto ends = [](QStringView t) {
        if (t.endsWith(u'表'))
            return !std::any_of(std::begin(kNotTables), std::end(kNotTables), [&](QStringView w) { return t.endsWith(w); });
        for (const QStringView w : kTitleWordsOf)
            if (t.endsWith(w))
                return std::any_of(std::begin(kWhatTitlesAreOf), std::end(kWhatTitlesAreOf),
                                   [&](QStringView of) { return t.chopped(w.size()).endsWith(of); });
        return std::any_of(std::begin(kTitleWords), std::end(kTitleWords), [&](QStringView w) { return t.endsWith(w); });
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
                     u"销售员", u"收银", u"收银员", u"前台", u"店员", u"会计", u"出纳"});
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
    // phone, who made, handled or checked the sheet and when) and what its
    // notes say.
    if (startsWithOneOf(k, {u"制表", u"填表", u"审核", u"统计", u"打印", u"导出", u"编制", u"制单", u"经手", u"收款",
                            u"录入", u"登记", u"操作员", u"核对", u"复核", u"审批", u"说明",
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
    if (containsOneOf(k, {u"签字", u"签名", u"盖章", u"以下", u"空白", u"无数据", u"截止", u"截至", u"快乐", u"欢迎",
                          u"须知"}))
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

// The surnames people bear, of one character: those of the old rhyme that
// lists them and the commoner ones it lacks, less those that are mostly
// words (有, 都, 能).
constexpr QStringView kSurnames =
    u"赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章云苏潘葛奚范彭郎鲁韦昌马苗凤花方"
    u"俞任袁柳酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常乐于时傅皮卞齐康伍余元卜顾孟平黄和穆萧尹姚邵湛汪祁毛禹狄米贝明臧"
    u"计伏成戴谈宋茅庞熊纪舒屈项祝董梁杜阮蓝闵席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍虞万支柯昝管卢莫"
    u"经房裘缪干解应宗丁宣贲邓郁单杭洪包诸左石崔吉钮龚程嵇邢滑裴陆荣翁荀羊於惠甄曲家封芮羿储靳汲邴糜松井段富巫乌焦巴弓"
    u"牧隗山谷车侯宓蓬全郗班仰秋仲伊宫宁仇栾暴甘钭厉戎祖武符刘景詹束龙叶幸司韶郜黎蓟薄印宿白怀蒲邰从鄂索咸籍赖卓蔺屠蒙"
    u"池乔阴鬱胥苍双闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍郤璩桑桂濮牛寿边扈燕冀郏浦尚农温庄晏柴瞿阎充慕连茹习宦艾鱼容向古"
    u"易慎戈廖庾暨居衡步耿满弘匡国文寇广禄阙东欧殳沃利蔚越夔隆师巩厍聂晁勾敖融冷訾辛阚简饶曾沙鞠丰巢关蒯查荆红游竺权"
    u"逯盖益桓晋楚闫汝鄢涂钦岳帅缑亢况郈琴佘佴商牟墨哈谯笪年阳佟福覃冼邝区禤谌隋亓粟邸敬仝续檀付肖银栗郄苑修盘展豆庹"
    u"赫眭兰练迟宇苟植辜丘畅稽";
// The surnames of two characters.
constexpr QStringView kCompoundSurnames[] = {
    u"欧阳", u"司马", u"上官", u"诸葛", u"东方", u"皇甫", u"尉迟", u"公孙", u"慕容", u"长孙", u"宇文", u"司徒", u"夏侯",
    u"轩辕", u"令狐", u"端木", u"独孤", u"南宫", u"西门", u"百里", u"呼延", u"澹台", u"申屠", u"闻人", u"钟离", u"第五",
    u"万俟", u"赫连", u"公羊", u"公冶", u"宗政", u"濮阳", u"淳于", u"单于", u"太叔", u"仲孙", u"鲜于", u"闾丘", u"司空",
    u"拓跋", u"左丘", u"东郭", u"南门", u"羊舌", u"微生", u"梁丘", u"乐正", u"漆雕", u"颛孙", u"巫马", u"公西", u"谷梁"};
// What people call a person by after the name: 王女士, 李老师, 张总.
constexpr QStringView kTitlesAfter[] = {u"女士", u"先生", u"小姐", u"老师", u"师傅", u"经理", u"总监", u"主任", u"医生",
                                        u"大夫", u"律师", u"阿姨", u"老板", u"太太", u"夫人", u"同学", u"院长", u"校长",
                                        u"护士", u"教授", u"老总", u"师兄", u"师姐", u"妈妈", u"爸爸", u"宝妈",
                                        u"书记", u"部长", u"科长", u"处长", u"局长", u"总", u"姐", u"哥", u"叔", u"姨",
                                        u"婶", u"伯", u"嫂", u"工", u"董", u"处", u"局"};
// The last character of a place or of a shop's part, which ends no given
// name: 杭州, 西湖店, 财务部.
constexpr QStringView kPlaceEnds = u"州省市区县镇乡村路街巷店部号楼层室厅馆院厂司场站坊";
// Words a shop's sheet says that begin as a surname does.
constexpr QStringView kShopWords[] = {u"全部", u"全体", u"全年", u"全场", u"金额", u"时间", u"明细", u"单位", u"单价",
                                      u"高级", u"和平", u"文明", u"国庆", u"红包", u"福利", u"关注", u"包邮", u"方式",
                                      u"方法", u"东区", u"华东", u"华南", u"华北", u"华中", u"江南", u"万元", u"平台",
                                      u"公众号", u"公告", u"花絮", u"年费", u"年度", u"车位", u"石材", u"金牌", u"银牌",
                                      u"银卡", u"金卡", u"宋体", u"黄金", u"白金", u"钻石", u"蓝色", u"红色", u"黄色",
                                      u"安全", u"常用", u"成人", u"成员", u"成本", u"高端", u"向导", u"门店"};

bool isRarerHan(QChar c) { return (c >= u'\u3400' && c <= u'\u4DBF') || c.isSurrogate(); }

// A Chinese name by its shape alone: a surname and one or two characters,
// a compound surname and one or two.
bool personNameShape(QStringView k)
{
    if (k.size() < 2 || k.size() > 4 || !std::all_of(k.begin(), k.end(), isHan))
        return false;
    for (const QStringView s : kCompoundSurnames)
        if (k.startsWith(s))
            return k.size() >= 3;
    return k.size() <= 3 && kSurnames.contains(k.front());
}

// A Chinese name as people write it (see ReadsAsPersonName).
bool hanName(QStringView k)
{
    // A name of a minority, its parts parted by a dot: 买买提·艾力.
    for (const QChar dot : {QChar(u'\u00B7'), QChar(u'\u30FB'), QChar(u'\u2022'), QChar(u'\u2027'), QChar(u'.')})
        if (k.contains(dot) && k.size() <= 16) {
            const auto parts = k.split(dot);
            return parts.size() >= 2 && std::all_of(parts.begin(), parts.end(), [](QStringView p) {
                       return !p.isEmpty() && std::all_of(p.begin(), p.end(), isHan);
                   });
        }
    // A number after a name tells two of it apart: 王芳2.
    while (k.size() > 2 && isDigit(k.back()))
        k.chop(1);
    if (!std::all_of(k.begin(), k.end(), isHan))
        return false;
    // The rarer blocks hold characters kept for names.
    if (k.size() <= 4 && std::any_of(k.begin(), k.end(), isRarerHan))
        return true;
    // 老王, 小美, 阿玲.
    if (k.size() == 2 && QStringView(u"老小阿").contains(k.front()))
        return true;
    for (const QStringView t : kTitlesAfter)
        if (k.size() > t.size() && k.endsWith(t)) {
            const QStringView name = k.chopped(t.size());
            if (name.size() == 1 ? kSurnames.contains(name.front()) : hanName(name))
                return true;
        }
    if (oneOf(k, kShopWords) || kPlaceEnds.contains(k.back()))
        return false;
    return personNameShape(k);
}

// Words of a sheet's own in English, which no name holds.
constexpr QStringView kSheetWordsEn[] = {
    u"member", u"members", u"list", u"page", u"printed", u"print", u"total", u"subtotal", u"sum", u"note", u"notes",
    u"remark", u"remarks", u"tel", u"phone", u"mobile", u"address", u"email", u"wechat", u"qq", u"vip", u"shop", u"store",
    u"thanks", u"thank", u"welcome", u"end", u"date", u"time", u"name", u"customer", u"customers", u"birthday",
    u"birthdays", u"gift", u"summary", u"count", u"contact", u"contacts", u"sheet", u"report", u"updated", u"update",
    u"by", u"of", u"and", u"the", u"for", u"to", u"group", u"staff", u"sales", u"dept", u"department", u"service",
    u"hotline", u"website", u"office", u"company", u"promotion", u"offer", u"discount", u"free", u"open"};

// A name of letters of another script than Han, as words (Kim Minsu,
// Nguyễn Thị Hoa, Иван Петров, たなか ゆい): each word letters and marks,
// with a dot, a hyphen or an apostrophe within it; no Latin word of a
// sheet's own.
bool lettersName(QStringView name)
{
    const auto words = name.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 4)
        return false;
    for (const QStringView w : words) {
        if (!w.front().isLetter())
            return false;
        for (const QChar c : w)
            if (isHan(c) || !(c.isLetter() || c.isMark() || QStringView(u".-'\u2019").contains(c)))
                return false;
        if (w.front().script() == QChar::Script_Latin) {
            QString lower = w.toString().toLower();
            while (lower.endsWith(u'.') || lower.endsWith(u'-'))
                lower.chop(1);
            if (oneOf(lower, kSheetWordsEn))
                return false;
        }
    }
    return true;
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

// A day written in digits: "2024-05-01", "2024/5/1", "2024.05.01",
// "2024年05月01日", "20240501" (a month and day that are one).
bool readsAsDay(QStringView k)
{
    int digits = 0, marks = 0;
    for (const QChar c : k) {
        if (isDigit(c))
            ++digits;
        else if (QStringView(u"-/.年月日号").contains(c))
            ++marks;
        else
            return false;
    }
    if (digits < 6 || digits > 8)
        return false;
    if (marks > 0)
        return k.size() > 4 && isDigit(k[0]) && isDigit(k[3]) && !isDigit(k[4]);
    const int month = k.sliced(4, 2).toInt(), day = k.sliced(6).toInt();
    return digits == 8 && (k.startsWith(u"19") || k.startsWith(u"20")) && month >= 1 && month <= 12 && day >= 1 &&
           day <= 31;
}

// A phone number: a phone of seven digits or more, no day.
bool isPhoneNumber(QStringView k)
{
    return readsAsPhone(k) && std::count_if(k.begin(), k.end(), [](QChar c) { return isDigit(c); }) >= 7 &&
           !readsAsDay(k);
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
    const QStringView days = cellAt(cells, kColNums).trimmed(), greeting = cellAt(cells, kColDuanxin).trimmed(),
                      balance = cellAt(cells, kColJifen).trimmed();
    const bool dayCount = !days.isEmpty() && days.size() <= 2 && std::all_of(days.begin(), days.end(), isDigit) &&
                          days.toInt() <= 14;
    return dayCount && (greeting == u"是" || greeting == u"否") && !balance.isEmpty() &&
           std::all_of(balance.begin(), balance.end(), isDigit) && !cellAt(cells, kColType).trimmed().isEmpty();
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

namespace {

// A name's cell that holds a label, a blank, then its value: "微信 lirenfang888",
// "店长 王丽 13900001111".
bool labelBeforeValue(QStringView cell)
{
    const QStringView line = TrimAnyBlanks(NameLine(cell));
    const auto blank = std::find_if(line.begin(), line.end(), IsAnyBlank);
    if (blank == line.end())
        return false;
    const Key label(line.first(blank - line.begin()));
    return !label.empty() && (isRole(label.view()) || isLabelWord(label.view()));
}

// A name of nothing but the character that stands for bytes no encoding
// reads, and marks.
bool unreadable(QStringView k)
{
    return k.contains(u'\uFFFD') && std::none_of(k.begin(), k.end(), [](QChar c) { return c != u'\uFFFD' && isLetter(c); });
}

// Why a name alone, or beside other values, is no name: its words.
RowWhy whyNoName(QStringView k)
{
    if (unreadable(k))
        return RowWhy::Unreadable;
    if (holdsNoWord(k) || namesYear(k))
        return RowWhy::DateOrNumber;
    if (closesList(k))
        return RowWhy::Closes;
    if (!isLabelWord(k) && !isLabelWord(withoutMarks(k)) && (isSheetTitle(k) || isSheetTitle(withoutMarks(k))))
        return RowWhy::SheetTitle;
    return RowWhy::Label;
}

}  // namespace

RowRead ReadRowOfValues(std::span<const QStringView> cells, std::span<const FaultyCell> faulty)
{
    const auto note = [](RowWhy why) { return RowRead{RowReading::Note, why}; };
    if (exportRow(cells))
        return {};
    // A name whose value cannot be read is not judged; a formula's result to
    // be computed again is, as the file holds it.
    if (std::any_of(faulty.begin(), faulty.end(),
                    [](const FaultyCell& f) { return f.column == kColName && f.fault != CellFault::Stale; }))
        return {};
    const Key name = nameKey(cellAt(cells, kColName));
    const QStringView bare = withoutRemark(name.view());
    if (unreadable(bare))
        return note(RowWhy::Unreadable);
    // A label with its value ("单位:xx店", "制表: | 李会计", "微信 lirenfang888").
    if (bare.contains(u':') || labelBeforeValue(cellAt(cells, kColName)))
        return note(RowWhy::Label);
    // A role filed under a kind of contacts is one saved by it (老板 | 同事);
    // beside any other value it is a label (店长 | 王丽).
    if (isRole(bare))
        return isKind(Key(NameLine(cellAt(cells, kColType))).view()) ? RowRead{} : note(RowWhy::Label);
    // A phone is a person's, whatever the name reads as (王小计, 亨得利钟表,
    // 13802828820), but beside a label of the sheet ("门店 | 西湖店 | 店长 |
    // 139…"); values no field takes go to the remark.
    const bool phone = isPhoneNumber(Key(cellAt(cells, kColMobile)).view()) ||
                       isPhoneNumber(Key(cellAt(cells, kColOther)).view()) || isPhoneNumber(bare);
    if (!phone && isTotal(name.view()))
        return {RowReading::Total, RowWhy::Total};
    if (isLabelWord(bare))
        return note(RowWhy::Label);
    if (phone)
        return {};
    if (countsAlone(cells, isGroupName(name.view())))
        return {RowReading::Group, RowWhy::GroupTitle};
    if (readsAsName(name))
        return {};
    // A name of a sheet's title's words beside a person's field past the
    // first three (博雅信息 | … | 博雅信息技术有限公司) is a firm's.
    const RowWhy why = whyNoName(bare);
    const auto personsField = [&](size_t c) {
        return c > size_t(kColClass) && c != size_t(kColRemark) && !Key(cells[c]).empty();
    };
    if (why == RowWhy::SheetTitle && !name.longer())
        for (size_t c = 0; c < cells.size() && c < 50; ++c)
            if (personsField(c))
                return {};
    return note(why);
}

RowRead ReadNameAlone(QStringView name)
{
    const auto note = [](RowWhy why) { return RowRead{RowReading::Note, why}; };
    const Key key = nameKey(name);
    const QStringView k = key.view(), bare = withoutRemark(k);
    if (unreadable(bare))
        return note(RowWhy::Unreadable);
    if (isTotal(k))
        return {RowReading::Total, RowWhy::Total};
    if (countsGroup(k))
        return {RowReading::Group, RowWhy::GroupTitle};
    // A group's title numbered as the groups are: "一、VIP客户", "(二)普通客户".
    if (const qsizetype at = afterNumbering(k); at > 0 && at < k.size() && isGroupName(k.sliced(at)))
        return {RowReading::Group, RowWhy::GroupTitle};
    if (key.longer() || k.isEmpty() || looksLikeNote(bare) || isSentence(bare) || labelBeforeValue(name))
        return note(RowWhy::Label);
    if (isSheetWord(bare) || isSheetWord(withoutMarks(bare)) || closesList(k))
        return note(whyNoName(bare));
    if (isGroupName(k))
        return {RowReading::Group, RowWhy::GroupTitle};
    if (holdsNoWord(bare) || namesYear(bare))
        return note(RowWhy::DateOrNumber);
    return {};
}

bool NameUnreadable(QStringView name)
{
    return name.contains(u'\uFFFD') && unreadable(withoutRemark(nameKey(name).view()));
}

bool ReadsAsPersonName(QStringView name)
{
    const Key key = nameKey(name);
    if (key.empty() || key.longer())
        return false;
    if (hanName(withoutRemark(key.view())))
        return true;
    // Words of letters, their blanks of every width as one, full-width
    // letters as their ASCII.
    QString words;
    for (const QChar c : TrimAnyBlanks(NameLine(name))) {
        if (IsAnyBlank(c))
            words += u' ';
        else
            words += c >= u'\uFF01' && c <= u'\uFF5E' ? QChar(c.unicode() - 0xFEE0) : c;
    }
    if (const qsizetype open = words.indexOf(u'('); open > 0 && words.endsWith(u')'))
        words.truncate(open);
    return lettersName(words.simplified());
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
