#include "preview_rows.h"

#include "core/contact_backup.h"
#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/db.h"

#include <algorithm>

namespace {

QStringView blanksTrimmed(QStringView t)
{
    while (!t.isEmpty() && t.front() == u' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    return t;
}
QStringView blanksTrimmed(const QString& text) { return blanksTrimmed(QStringView(text)); }

// A long text as the preview shows it: its first 97 characters and ">>>".
void addShortened(PreviewCells::Builder& b, QStringView t)
{
    if (t.size() > 100)
        b.add(t.first(97)).add(u">>>");
    else
        b.add(t);
    b.end();
}

// A date without its calendar prefix, then its mode.
void addDate(PreviewCells::Builder& b, const QString& d)
{
    const QStringView t = blanksTrimmed(d);
    b << t.mid(2);
    b << (t.isEmpty() ? QStringView() : t.startsWith(u"公历") ? QStringView(u"按公历提醒") : QStringView(u"按农历提醒"));
}

// A number's text, written in `digits`, which it views.
QStringView numberText(qint64 n, char16_t (&digits)[24])
{
    char16_t* p = std::end(digits);
    const bool negative = n < 0;
    quint64 u = negative ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = u'-';
    return QStringView(p, std::end(digits) - p);
}

}  // namespace

QStringList PreviewTitles()
{
    QStringList h{"姓名",   "类别",     "部门/类型", "移动电话", "其他电话", "公/农历生日", "生日提醒方式",
                  "公/农历婚日", "婚日提醒方式", "卡号", "卡型", "积分/金额", "积分/储值记录", "介绍卡号",
                  "提醒天数", "短信祝福", "性别", "昵称", "称谓", "QQ/MSN", "公司名称", "地址", "身份证号", "照片",
                  "备注"};
    for (int k = 1; k <= 8; ++k)
        h << QStringLiteral("附加提醒%1名称").arg(k) << QStringLiteral("附加提醒%1公/农历日期").arg(k)
          << QStringLiteral("附加提醒%1提醒方式").arg(k);
    h << QStringLiteral("回访日期");
    return h;
}

PreviewCells PreviewColumns(const ImportLine& l, FileVersion v)
{
    const BirthRec& r = l.rec;
    const bool v5x = v == FileVersion::V52 || v == FileVersion::V51;
    PreviewCells::Builder c;
    char16_t jifen[24], nums[24];  // the numbers' texts, until the row is done
    c << blanksTrimmed(r.About) << blanksTrimmed(r.Type) << blanksTrimmed(r.Class) << blanksTrimmed(r.Tel)
      << blanksTrimmed(r.gdTel);
    addDate(c, r.strSr);
    addDate(c, r.strHr);
    c << blanksTrimmed(r.No) << blanksTrimmed(r.NoType);
    c << numberText(r.Jifen, jifen);
    if (v5x)
        addShortened(c, l.jifenProc);
    else
        c << (v == FileVersion::V50 ? QStringView(l.jifenProc) : QStringView());
    c << blanksTrimmed(r.jsNo);
    c << numberText(r.intNums, nums);
    c << blanksTrimmed(r.Duanxin) << blanksTrimmed(r.Sex) << blanksTrimmed(r.Nichen) << blanksTrimmed(r.Chenhu)
      << blanksTrimmed(r.QQ_MSN) << blanksTrimmed(r.Company) << blanksTrimmed(r.Address);
    c << (v5x ? blanksTrimmed(r.SfzNo) : QStringView()) << (v5x ? blanksTrimmed(r.strPic) : QStringView());
    addShortened(c, l.beizhu);
    for (int k = 0; k < 8; ++k) {
        if (IsV5(v)) {
            c << blanksTrimmed(r.AboutFj[k]);
            addDate(c, r.strSrFj[k]);
        } else {
            c << QStringView() << QStringView() << QStringView();
        }
    }
    c << (v == FileVersion::V52 ? blanksTrimmed(r.strHfr).mid(2) : QStringView());
    return c.done();
}

QString KeptValuesText(int kept)
{
    if (kept <= 0)
        return {};
    return QStringLiteral("(%1个值不能照原样放入其栏目,已原样记入备注)").arg(kept);
}

namespace {

// The first few of `count` things by name, "等" after them when there are more.
QString FirstNamed(const QStringList& named, int count)
{
    return named.join(QStringLiteral("、")) + (count > named.size() ? QStringLiteral("等") : QString());
}

}  // namespace

QStringList UnreadCellsTexts(const UnreadCells& unread)
{
    const QStringList titles = PreviewTitles();
    auto places = [&](const UnreadCells::Tally& t) -> QString {
        QStringList named;
        for (const UnreadCells::Place& p : t.first)
            named << (p.column < titles.size() ? QStringLiteral("第%1行\"%2\"").arg(p.row).arg(titles[p.column])
                                                : QStringLiteral("第%1行第%2列").arg(p.row).arg(p.column + 1));
        return FirstNamed(named, t.count);
    };
    QStringList texts;
    // The program computes no formula: such a cell is read as empty. Excel
    // and LibreOffice compute it on opening, and save its result.
    if (unread.noResult.count > 0)
        texts << QStringLiteral("有%1个公式单元格没有保存计算结果,本软件不计算公式,已按空白读入(%2)")
                         .arg(unread.noResult.count)
                         .arg(places(unread.noResult)) +
                     (unread.noResultRows > 0
                          ? QStringLiteral(";有%1行只有这样的公式,已按空行处理,未列出").arg(unread.noResultRows)
                          : QString()) +
                     QStringLiteral(";如需导入公式的结果,请用Excel或LibreOffice打开并保存该文件后再导入!");
    if (unread.errors.count > 0)
        texts << QStringLiteral("有%1个单元格是错误值(如#N/A),未能读出(%2)!").arg(unread.errors.count).arg(places(unread.errors));
    if (unread.stale.count > 0)
        texts << QStringLiteral("文件要求打开时重新计算公式,有%1个公式单元格读入的是文件中保存的结果,可能不是最新值(%2)")
                         .arg(unread.stale.count)
                         .arg(places(unread.stale)) +
                     (unread.staleRows > 0
                          ? QStringLiteral(";有%1行只有保存的结果为0的公式,可能未经计算,已按空行处理,未列出;")
                                .arg(unread.staleRows)
                          : QStringLiteral(",")) +
                     QStringLiteral("请核对,或用Excel打开并保存该文件后再导入!");
    return texts;
}

QString UnreadCellsText(const UnreadCells& unread) { return UnreadCellsTexts(unread).join(QString()); }

std::optional<std::array<int, 3>> DupMarkColour(int mark)
{
    switch (mark) {
    case kDupName: return std::array<int, 3>{255, 0, 0};
    case kDupMobile: return std::array<int, 3>{0, 255, 0};
    case kDupCard: return std::array<int, 3>{0, 0, 255};
    case kDupName | kDupMobile: return std::array<int, 3>{255, 155, 0};
    case kDupName | kDupCard: return std::array<int, 3>{255, 0, 255};
    case kDupMobile | kDupCard: return std::array<int, 3>{0, 255, 255};
    case kDupName | kDupMobile | kDupCard: return std::array<int, 3>{185, 185, 185};
    default: return std::nullopt;
    }
}

NameKey MakeNameKey(QStringView type, QStringView name, QStringView cls)
{
    NameKey key{blanksTrimmed(type), blanksTrimmed(name), blanksTrimmed(cls)};
    key.hash = qHashMulti(QHashSeed::globalSeed(), key.type, key.name, key.cls);
    return key;
}

NumberKey::NumberKey(QStringView t) : text(t), hash(qHash(t, QHashSeed::globalSeed())) {}

namespace {

// The row's key: "R" + its index.
QString rowKey(size_t n)
{
    char16_t text[24];
    char16_t* p = std::end(text);
    do {
        *--p = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    *--p = u'R';
    return QString(reinterpret_cast<const QChar*>(p), std::end(text) - p);
}

}  // namespace

HeldContacts::HeldContacts(DuplicateProbes& main) : main_(main)
{
    const Station& s = g();
    Query q(*s.gCnWork, QStringLiteral("SELECT Tel, No FROM birthday"));
    while (q.next()) {
        if (!q.isNull(0))
            tels_.insert(q.textOrEmpty(0));
        if (!q.isNull(1))
            nos_.insert(q.textOrEmpty(1));
    }
    read_ = q.ok();
    if (!read_)
        damage_ = TellDamage(*s.gCnWork, QStringLiteral("生日记录读取失败"));
    cached_ = s.gBirthHave;
    if (cached_) {
        // The names are looked up as views of these texts, which the probes
        // keep whatever becomes of the cache.
        texts_.reserve(3 * s.gBirth.size());
        names_.reserve(qsizetype(s.gBirth.size()));
        for (const BirthRec& r : s.gBirth) {
            texts_.push_back(r.Type.str());
            texts_.push_back(r.About.str());
            texts_.push_back(r.Class.str());
            const auto n = texts_.size();
            names_.insert(MakeNameKey(texts_[n - 3], texts_[n - 2], texts_[n - 1]));
        }
    }
}

// The number is compared whole with the stored texts, as the main window's
// query compares it.
int HeldContacts::held(const QSet<QString>& stored, const QString& value) const
{
    if (blanksTrimmed(value).isEmpty())
        return -1;
    if (!read_)
        return 0;
    return stored.contains(value) ? 1 : -1;
}

int HeldContacts::MyNoHave(const QString& no) { return held(nos_, no); }

int HeldContacts::MyTelHave(const QString& tel) { return held(tels_, tel); }

bool HeldContacts::MyAboutHave(const QString& type, const QString& name, const QString& cls)
{
    // A list row is a contact of the cache with the same three texts, and its
    // tab is the one of its category: the cache answers for the lists.
    if (cached_)
        return names_.contains(MakeNameKey(type, name, cls));
    return main_.MyAboutHave(type, name, cls);
}

namespace {

// Inserts the key; true when the set held it already.
template <typename Key>
bool held(QSet<Key>& set, const Key& key)
{
    const qsizetype before = set.size();
    set.insert(key);
    return set.size() == before;
}

}  // namespace

int PreviewIndex::add(const PreviewRow& r)
{
    texts_.push_back(r.columns);
    const PreviewCells& c = texts_.back();
    int repeats = kDupNone;
    if (held(abouts_, MakeNameKey(c.view(1), c.view(0), c.view(2))))
        repeats |= kDupName;
    if (const QStringView tel = blanksTrimmed(c.view(3)); !tel.isEmpty() && held(tels_, NumberKey(tel)))
        repeats |= kDupMobile;
    if (const QStringView no = blanksTrimmed(c.view(9)); !no.isEmpty() && held(nos_, NumberKey(no)))
        repeats |= kDupCard;
    return repeats;
}

void PreviewIndex::clear()
{
    abouts_.clear();
    tels_.clear();
    nos_.clear();
    texts_.clear();
}

void PreviewIndex::reserve(qsizetype rows)
{
    texts_.reserve(size_t(rows));
    abouts_.reserve(rows);
    tels_.reserve(rows);
    nos_.reserve(rows);
}

bool PreviewIndex::hasAbout(QStringView type, QStringView name, QStringView cls) const
{
    return abouts_.contains(MakeNameKey(type, name, cls));
}

bool PreviewIndex::hasTel(QStringView tel) const
{
    const QStringView t = blanksTrimmed(tel);
    return !t.isEmpty() && tels_.contains(NumberKey(t));
}

bool PreviewIndex::hasNo(QStringView no) const
{
    const QStringView t = blanksTrimmed(no);
    return !t.isEmpty() && nos_.contains(NumberKey(t));
}

bool PreviewRows::MyFiAboutHave(QStringView type, QStringView name, QStringView cls) const
{
    return index_.hasAbout(type, name, cls);
}

bool PreviewRows::MyFiTelHave(QStringView tel) const { return index_.hasTel(tel); }

bool PreviewRows::MyFiNoHave(QStringView no) const { return index_.hasNo(no); }

bool PreviewRows::fill(const LoadedFile& file, FileVersion v, DuplicateProbes& db, const QString& title,
                       QString& error, const TextSink& progress, const QString& progressText)
{
    rows_.clear();
    index_.clear();
    rows_.reserve(file.records.size());
    index_.reserve(qsizetype(file.records.size()));
    const bool numbers = v != FileVersion::V30 && v != FileVersion::V20 && v != FileVersion::V10;
    // The texts the probes are asked, each copied into a block that every
    // row reuses (unless a probe keeps it).
    QString noText, telText, typeText, nameText, classText;
    const auto text = [](QString& block, QStringView v) -> const QString& { return block.setUnicode(v.data(), v.size()); };
    for (size_t n = 0; n < file.records.size(); ++n) {
        // The record's columns: its values trimmed.
        const PreviewCells& c = file.records[n].columns;
        const QStringView no = c.view(9), tel = c.view(3);
        int mark = kDupNone;
        if (numbers) {
            const int held = no.isEmpty() ? -1 : db.MyNoHave(text(noText, no));
            if (held == 0) {
                error = QStringLiteral("判别卡号时数据库访问失败,") + title + QStringLiteral("失败!");
                return false;
            }
            if (held == 1)
                mark |= kDupCard;
            const int telHeld = tel.isEmpty() ? -1 : db.MyTelHave(text(telText, tel));
            if (telHeld == 0) {
                error = QStringLiteral("判别移动时数据库访问失败,") + title + QStringLiteral("失败!");
                return false;
            }
            if (telHeld == 1)
                mark |= kDupMobile;
        }
        if (db.MyAboutHave(text(typeText, c.view(1)), text(nameText, c.view(0)), text(classText, c.view(2))))
            mark |= kDupName;
        PreviewRow row;
        row.key = rowKey(n);
        row.columns = c;
        rows_.push_back(std::move(row));
        // The rows before it, as MyFiNoHave, MyFiTelHave and MyFiAboutHave
        // would have found them.
        const int earlier = index_.add(rows_.back());
        mark |= numbers ? earlier : earlier & kDupName;
        rows_.back().mark = mark;
        rows_.back().ticked = mark == kDupNone && file.records[n].doubt == RowDoubt::None;
        rows_.back().why = file.records[n].why;
        rows_.back().thin = file.records[n].thin;
        if (progress)
            progress(CountedText(progressText, qint64(n)));
    }
    return true;
}

namespace {

// A row's name as the list shows it, with "…" after it where it is cut to
// its field: the whole name is then kept in the remark, "姓名:" before it.
QString QuotedName(const ImportRecord& r)
{
    const QString name = r.columns.at(0);
    const QString title = BirthBackupTitles().first().mid(1, 2) + QLatin1Char(':');  // "[姓名]"
    for (const QStringView part : QStringView(r.beizhu).split(u">>"))
        if (part.startsWith(title)) {
            QString own;
            const QStringView whole = NameText(part.sliced(title.size()), own);
            if (whole.size() > name.size() && whole.startsWith(name))
                return name + QStringLiteral("…");
        }
    return name;
}

// The rows of the list that `pick` takes, counted, with the first of them
// named by what the list shows, so that they can be found.
template <class Pick>
QString NamedRows(const LoadedFile& file, Pick pick, const QString& text)
{
    int count = 0;
    QStringList names;
    for (const ImportRecord& r : file.records)
        if (pick(r) && ++count <= UnreadCells::kNamed)
            names << QuotedName(r);
    return count > 0 ? text.arg(count).arg(FirstNamed(names, count)) : QString();
}

// How many rows a notice names, each with its reason: every one of a list a
// shop keeps, a bounded text for one that holds tens of thousands.
constexpr int kRowsNamed = 1000;

// The rows listed unticked for what they read as, each named by its row and
// what the list shows of it, under its own reason, the reasons in the order
// their first rows stand.
QString DoubtedRows(const LoadedFile& file, RowDoubt doubt, const QString& what)
{
    int count = 0;
    std::vector<std::pair<RowWhy, QStringList>> byWhy;
    for (const ImportRecord& r : file.records) {
        if (r.doubt != doubt || ++count > kRowsNamed)
            continue;
        auto at = std::find_if(byWhy.begin(), byWhy.end(), [&](const auto& w) { return w.first == r.why; });
        if (at == byWhy.end())
            at = byWhy.insert(byWhy.end(), {r.why, {}});
        at->second << QStringLiteral("第%1行\"%2\"").arg(r.row).arg(QuotedName(r));
    }
    if (count == 0)
        return {};
    QStringList parts;
    for (const auto& [why, named] : byWhy) {
        const QString reason = RowWhyText(why);
        parts << (reason.isEmpty() ? QString() : reason + QLatin1Char(':')) + named.join(QStringLiteral("、"));
    }
    return QStringLiteral("有%1行%2(%3%4),已列出但未选中,如果是生日记录,请选中后再导入!")
        .arg(count)
        .arg(what)
        .arg(parts.join(QLatin1Char(';')))
        .arg(count > kRowsNamed ? QStringLiteral("等") : QString());
}

// The rows listed ticked that hold nothing of what most of the list's
// people hold, each named by its row.
QString ThinRows(const LoadedFile& file, std::span<const PreviewRow> rows)
{
    int count = 0;
    QStringList named;
    for (size_t n = 0; n < file.records.size(); ++n) {
        const ImportRecord& r = file.records[n];
        const bool ticked = n < rows.size() ? rows[n].ticked : r.doubt == RowDoubt::None;
        if (r.thin && ticked && ++count <= kRowsNamed)
            named << QStringLiteral("第%1行\"%2\"").arg(r.row).arg(QuotedName(r));
    }
    return count > 0 ? QStringLiteral("有%1行没有电话、日期或卡号(本表多数记录都有),已列出并选中,请核对是否是生日记录,"
                                      "如果不是,请取消选择(%2)!")
                           .arg(count)
                           .arg(FirstNamed(named, count))
                     : QString();
}

}  // namespace

QString RowWhyText(RowWhy why)
{
    switch (why) {
    case RowWhy::None: break;
    case RowWhy::Label: return QStringLiteral("是标签、说明文字或签名");
    case RowWhy::SheetTitle: return QStringLiteral("像是表格的标题");
    case RowWhy::DateOrNumber: return QStringLiteral("姓名栏是日期、年份、数字或符号");
    case RowWhy::Closes: return QStringLiteral("是表格结尾的标记");
    case RowWhy::Total: return QStringLiteral("是小计、合计或人数");
    case RowWhy::TotalsRow: return QStringLiteral("是Excel表格的汇总行");
    case RowWhy::GroupTitle: return QStringLiteral("是其下记录的分组标题");
    case RowWhy::GroupCount: return QStringLiteral("在最后一条记录下方,是分组名称及其人数");
    case RowWhy::Unreadable: return QStringLiteral("姓名是文件中不能按其编码读出的字节");
    case RowWhy::AboveTitles: return QStringLiteral("在栏目标题行上方");
    case RowWhy::PageHeading: return QStringLiteral("在重复的栏目标题行上方,是该页的表头");
    case RowWhy::BeforePeople: return QStringLiteral("在第一条记录上方,没有电话、日期或卡号,姓名也不像人名");
    case RowWhy::AfterPeople: return QStringLiteral("在最后一条记录下方,没有电话、日期或卡号,姓名也不像人名");
    case RowWhy::AfterGap: return QStringLiteral("在最后一条记录下方的空行之后,只有姓名");
    case RowWhy::BetweenPeople: return QStringLiteral("在记录之间,没有电话、日期或卡号,姓名也不像人名");
    }
    return {};
}

QString RowTip(const PreviewRow& row)
{
    if (row.why != RowWhy::None)
        return QStringLiteral("未选中:") + RowWhyText(row.why);
    if (row.thin)
        return QStringLiteral("没有电话、日期或卡号(本表多数记录都有),请核对是否是生日记录");
    return {};
}

QString EncodingText(const LoadedFile& file)
{
    if (file.encoding.isEmpty())
        return {};
    QString text = QStringLiteral("文件按%1编码读入").arg(file.encoding);
    if (file.badBytes > 0) {
        QStringList lines;
        for (const qint64 line : file.badLines)
            lines << QStringLiteral("第%1行").arg(line);
        text += QStringLiteral(",其中有%1个字节不是%2编码的字符(%3),已读作\"\uFFFD\",请核对!")
                    .arg(file.badBytes)
                    .arg(file.encoding)
                    .arg(FirstNamed(lines, int(std::min<qint64>(file.badBytes, INT_MAX))));
    } else {
        text += QStringLiteral("。");
    }
    return text + LineEndsText(file.lineEnds);
}

QStringList RowsNotices(const LoadedFile& file, std::span<const PreviewRow> rows)
{
    QStringList notices;
    const auto add = [&](const QString& text) {
        if (!text.isEmpty())
            notices << text;
    };
    // The rows a sheet hides, as the list shows them: ticked where they read
    // as contacts and repeat none.
    int hidden = 0, ticked = 0;
    for (size_t n = 0; n < file.records.size(); ++n) {
        if (!file.records[n].hidden)
            continue;
        ++hidden;
        ticked += (n < rows.size() ? rows[n].ticked : file.records[n].doubt == RowDoubt::None) ? 1 : 0;
    }
    if (hidden > 0) {
        const QString shown = ticked == hidden ? QStringLiteral("也已列出并选中,如果不需要导入,请取消选择!")
                              : ticked == 0    ? QStringLiteral("也已列出,但未选中,如果需要导入,请选中!")
                                               : QStringLiteral("也已列出,其中%1行已选中,如果不需要导入,请取消选择!").arg(ticked);
        add(NamedRows(file, [](const ImportRecord& r) { return r.hidden; }, QStringLiteral("工作表中隐藏的%1行(%2)") + shown));
    }
    add(DoubtedRows(file, RowDoubt::Heading, QStringLiteral("像是表头的标题或说明")));
    add(DoubtedRows(file, RowDoubt::Note, QStringLiteral("像是说明文字或签名")));
    add(DoubtedRows(file, RowDoubt::Total, QStringLiteral("像是小计或合计")));
    add(DoubtedRows(file, RowDoubt::Group, QStringLiteral("像是分组标题")));
    add(ThinRows(file, rows));
    if (file.captions > 0)
        add(QStringLiteral("栏目标题行上方的%1行说明文字(%2)不是生日记录,未列出!")
                .arg(file.captions)
                .arg(FirstNamed(file.captionTexts, file.captions)));
    // The rows that take the value of cells merged over them, as the sheet
    // shows it, but the file holds it in the first row alone.
    add(NamedRows(file, [](const ImportRecord& r) { return r.merged; },
                  QStringLiteral("工作表中合并单元格的值已填入其覆盖的%1行(%2),请核对!")));
    if (file.nameless > 0)
        add(QStringLiteral("另有%1行没有姓名,未列出,不能导入!").arg(file.nameless));
    if (file.outside > 0)
        add(QStringLiteral("另有%1个单元格在第%2列之后,本软件只读入前%2列,未能导入!")
                .arg(file.outside)
                .arg(kWorkbookReadColumns));
    add(EncodingText(file));
    if (!file.otherSheets.isEmpty())
        add(QStringLiteral("工作簿中的其他工作表(%1)也有数据,本软件只导入工作表%2中的生日记录,这些工作表未读入!")
                .arg(FirstNamed(file.otherSheets.mid(0, UnreadCells::kNamed), int(file.otherSheets.size())))
                .arg(file.sheet));
    return notices + UnreadCellsTexts(file.unread);
}

QString RowsNotice(const LoadedFile& file, std::span<const PreviewRow> rows)
{
    return RowsNotices(file, rows).join(QString());
}
