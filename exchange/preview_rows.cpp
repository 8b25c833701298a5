#include "preview_rows.h"

#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/db.h"

namespace {

QStringView blanksTrimmed(const QString& text)
{
    QStringView t = text;
    while (!t.isEmpty() && t.front() == u' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    return t;
}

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

void addNumber(PreviewCells::Builder& b, qint64 n)
{
    char16_t digits[24];
    char16_t* p = std::end(digits);
    const bool negative = n < 0;
    quint64 u = negative ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = u'-';
    b << QStringView(p, std::end(digits) - p);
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
    c << blanksTrimmed(r.About) << blanksTrimmed(r.Type) << blanksTrimmed(r.Class) << blanksTrimmed(r.Tel)
      << blanksTrimmed(r.gdTel);
    addDate(c, r.strSr);
    addDate(c, r.strHr);
    c << blanksTrimmed(r.No) << blanksTrimmed(r.NoType);
    addNumber(c, r.Jifen);
    if (v5x)
        addShortened(c, l.jifenProc);
    else
        c << (v == FileVersion::V50 ? QStringView(l.jifenProc) : QStringView());
    c << blanksTrimmed(r.jsNo);
    addNumber(c, r.intNums);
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

namespace {

// The three fields as one key; each led by its length, so no text of a
// field can pass for another split.
QString fieldsKey(const QString& name, const QString& type, const QString& cls)
{
    return QString::number(name.size()) + QLatin1Char(':') + name + QString::number(type.size()) + QLatin1Char(':') +
           type + cls;
}

// As the preview's own rows compare them: without white space at the ends.
QString aboutKey(const QString& type, const QString& name, const QString& cls)
{
    return fieldsKey(TrimBlanks(name), TrimBlanks(type), TrimBlanks(cls));
}

// As the main window's lists compare them: without blanks at the ends.
QString listKey(const QString& type, const QString& name, const QString& cls)
{
    return fieldsKey(TrimBlanks(name), TrimBlanks(type), TrimBlanks(cls));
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
    if (cached_)
        for (const BirthRec& r : s.gBirth)
            names_.insert(listKey(r.Type.str(), r.About.str(), r.Class.str()));
}

// The number is compared whole with the stored texts, as the main window's
// query compares it.
int HeldContacts::held(const QSet<QString>& stored, const QString& value) const
{
    if (TrimBlanks(value).isEmpty())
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
        return names_.contains(listKey(type, name, cls));
    return main_.MyAboutHave(type, name, cls);
}

void PreviewIndex::add(const PreviewRow& r)
{
    abouts_.insert(aboutKey(r.columns.at(1), r.columns.at(0), r.columns.at(2)));
    if (const QString tel = r.cell(3); !tel.isEmpty())
        tels_.insert(tel);
    if (const QString no = r.cell(9); !no.isEmpty())
        nos_.insert(no);
}

void PreviewIndex::clear()
{
    abouts_.clear();
    tels_.clear();
    nos_.clear();
}

bool PreviewIndex::hasAbout(const QString& type, const QString& name, const QString& cls) const
{
    return abouts_.contains(aboutKey(type, name, cls));
}

bool PreviewIndex::hasTel(const QString& tel) const
{
    const QString t = TrimBlanks(tel);
    return !t.isEmpty() && tels_.contains(t);
}

bool PreviewIndex::hasNo(const QString& no) const
{
    const QString t = TrimBlanks(no);
    return !t.isEmpty() && nos_.contains(t);
}

bool PreviewRows::MyFiAboutHave(const QString& type, const QString& name, const QString& cls) const
{
    return index_.hasAbout(type, name, cls);
}

bool PreviewRows::MyFiTelHave(const QString& tel) const { return index_.hasTel(tel); }

bool PreviewRows::MyFiNoHave(const QString& no) const { return index_.hasNo(no); }

bool PreviewRows::fill(const LoadedFile& file, FileVersion v, DuplicateProbes& db, const QString& title,
                       QString& error, const TextSink& progress, const QString& progressText)
{
    rows_.clear();
    index_.clear();
    rows_.reserve(file.records.size());
    const bool numbers = v != FileVersion::V30 && v != FileVersion::V20 && v != FileVersion::V10;
    for (size_t n = 0; n < file.records.size(); ++n) {
        // The record's columns: its values trimmed.
        const PreviewCells& c = file.records[n].columns;
        const QString no = c.at(9), tel = c.at(3), type = c.at(1), name = c.at(0), cls = c.at(2);
        int mark = kDupNone;
        if (numbers) {
            const int held = no.isEmpty() ? -1 : db.MyNoHave(no);
            if (held == 0) {
                error = QStringLiteral("判别卡号时数据库访问失败,") + title + QStringLiteral("失败!");
                return false;
            }
            if (held == 1 || MyFiNoHave(no))
                mark |= kDupCard;
            const int telHeld = tel.isEmpty() ? -1 : db.MyTelHave(tel);
            if (telHeld == 0) {
                error = QStringLiteral("判别移动时数据库访问失败,") + title + QStringLiteral("失败!");
                return false;
            }
            if (telHeld == 1 || MyFiTelHave(tel))
                mark |= kDupMobile;
        }
        if (db.MyAboutHave(type, name, cls) || MyFiAboutHave(type, name, cls))
            mark |= kDupName;
        PreviewRow row;
        row.key = QStringLiteral("R") + QString::number(n);
        row.columns = c;
        row.mark = mark;
        row.ticked = mark == kDupNone;
        index_.add(row);
        rows_.push_back(std::move(row));
        if (progress)
            progress(progressText + QString::number(n));
    }
    return true;
}
