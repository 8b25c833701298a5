#include "year_query.h"

#include "file_out.h"

#include "calendar/anniversaries.h"
#include "core/backup_target.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"
#include "core/records.h"
#include "core/station.h"
#include "core/text_file.h"

#include "platform/services.h"

#include <functional>

namespace {

enum Tab { Sr, Hr, My, Bai, Bs, Fj };

constexpr int kYearQueryTelCol = 4;
constexpr int kYearQueryGdTelCol = 5;

QStringList columnsOf(int tab)
{
    static const char* const day[] = {"出生日期", "结婚日期", "出生日期", "出生日期", "出生日期", "提醒日期"};
    static const char* const thisYear[] = {"今年生日", "今年结婚纪念日", "满月日期", "百天日期", "半岁日期", "今年提醒日期"};
    QStringList c;
    c << QStringLiteral("月份_提醒数") << (tab == Fj ? QStringLiteral("提醒名称") : QStringLiteral("姓名"))
      << QStringLiteral("类别") << QStringLiteral("部门_类型") << QStringLiteral("移动电话")
      << QStringLiteral("其他电话") << QString::fromUtf8(day[tab]) << QString::fromUtf8(thisYear[tab])
      << QStringLiteral("回访日期") << QStringLiteral("卡号") << QStringLiteral("卡型") << QStringLiteral("积分_金额")
      << QStringLiteral("介绍卡号") << QStringLiteral("提醒天数") << QStringLiteral("短信提醒")
      << QStringLiteral("性别") << QStringLiteral("昵称") << QStringLiteral("称谓") << QStringLiteral("QQ_MSN")
      << QStringLiteral("公司名称") << QStringLiteral("地址") << QStringLiteral("身份证号") << QStringLiteral("照片")
      << QStringLiteral("备注");
    if (tab == Sr)
        c << QStringLiteral("周岁");
    else if (tab == Hr || tab == Fj)
        c << QStringLiteral("周年");
    return c;
}

QString captionOf(int tab)
{
    static const char* const captions[] = {"生日提醒", "婚日提醒", "满月提醒", "百天提醒", "半岁提醒", "附加提醒"};
    return QString::fromUtf8(captions[tab]);
}

QStringList entryCells(const QueryItem& it, bool withYears)
{
    const BirthRec& r = *it.rec;
    const QString occ = it.occurrence();
    QString name = TrimBlanks(r.About);
    if (it.fj >= 0)
        name += TrimBlanks(r.AboutFj[size_t(it.fj)]);
    QStringList c;
    c << QString() << name << TrimBlanks(r.Type) << TrimBlanks(r.Class) << TrimBlanks(r.Tel) << TrimBlanks(r.gdTel)
      << TrimBlanks(it.origin) << TrimBlanks(occ.left(14)) << TrimBlanks(r.strHfr.str().left(14)) << TrimBlanks(r.No)
      << TrimBlanks(r.NoType) << QString::number(r.Jifen) << TrimBlanks(r.jsNo) << QString::number(r.intNums)
      << TrimBlanks(r.Duanxin) << TrimBlanks(r.Sex) << TrimBlanks(r.Nichen) << TrimBlanks(r.Chenhu)
      << TrimBlanks(r.QQ_MSN) << TrimBlanks(r.Company) << TrimBlanks(r.Address) << TrimBlanks(r.SfzNo)
      << TrimBlanks(r.strPic) << TrimBlanks(r.Beizhu);
    if (withYears)
        c << TrimBlanks(occ.mid(15));
    return c;
}

bool inMonth(const QDate& d, const QDate& first) { return d.isValid() && d >= first && d < first.addMonths(1); }

int lunarYearOf(const QDate& d)
{
    NlDate nl;
    return GlToNlDate(d, nl) ? nl.year : d.year();
}

// The solar birth date text of a birthday text (a lunar one converted).
QString solarBirth(const QString& sr) { return IsGlDateText(sr) ? sr : NlToGl(sr); }

// Fills a list month by month from the entries `collect` gives for a month.
QueryTab fill(int tab, int year, const std::function<std::vector<QueryItem>(const QDate&)>& collect)
{
    QueryTab t;
    t.caption = captionOf(tab);
    t.columns = columnsOf(tab);
    const bool withYears = tab == Sr || tab == Hr || tab == Fj;
    for (int m = 1; m <= 12; ++m) {
        std::vector<QueryItem> items = collect(QDate(year, m, 1));
        if (items.empty())
            continue;
        SortQueryItems(items);
        QueryRow month;
        month.key = QStringLiteral("M") + QString::number(m);
        month.cells.fill(QString(), t.columns.size());
        month.cells[0] = QString::number(m) + QStringLiteral("月[共") + QString::number(items.size()) +
                         QStringLiteral("条]");
        t.rows.push_back(std::move(month));
        for (const QueryItem& it : items) {
            QueryRow row;
            row.key = QStringLiteral("R") + QString::number(it.rec->Id) +
                      (it.fj >= 0 ? QStringLiteral("F") + QString::number(it.fj) : QString()) + it.occurrence();
            row.cells = entryCells(it, withYears);
            t.rows.push_back(std::move(row));
        }
        t.count += int(items.size());
    }
    return t;
}

// The anniversary lists of the cache for solar year Y and the lunar year of
// a month's first day; recomputed only when that lunar year changes.
class Anniversaries {
public:
    Anniversaries(int year, bool extras) : year_(year), extras_(extras) {}
    const AnnivArrays& forMonth(const QDate& first)
    {
        const int lunar = lunarYearOf(first);
        if (lunar != lunar_) {
            lunar_ = lunar;
            a_ = MakeAnnivArrays();
            if (extras_) {
                GetDatesAll(year_, lunar, a_);
            } else {
                GetGlDatesSrHr(year_, a_);
                GetNlDatesSrHr(lunar, a_);
            }
        }
        return a_;
    }

private:
    int year_;
    bool extras_;
    int lunar_ = 0;
    AnnivArrays a_;
};

// Birthdays or wedding days of a month, each contact's two dates in turn.
std::vector<QueryItem> yearly(const AnnivArrays& a, const QDate& first, bool wedding)
{
    std::vector<QueryItem> items;
    const std::vector<BirthRec>& cache = g().gBirth;
    for (size_t i = 0; i < cache.size() && i < a.size(); ++i) {
        const BirthRec& r = cache[i];
        const QDate dates[] = {wedding ? a.HrThis[i] : a.SrThis[i], wedding ? a.HrNext[i] : a.SrNext[i]};
        const int ages[] = {wedding ? a.HrAgeThis[i] : a.SrAgeThis[i], wedding ? a.HrAgeNext[i] : a.SrAgeNext[i]};
        for (int n = 0; n < 2; ++n)
            if (inMonth(dates[n], first))
                items.push_back({&r, wedding ? r.strHr.str() : r.strSr.str(), dates[n], ages[n], -1});
    }
    return items;
}

std::vector<QueryItem> extras(const AnnivArrays& a, const QDate& first)
{
    std::vector<QueryItem> items;
    const std::vector<BirthRec>& cache = g().gBirth;
    for (size_t i = 0; i < cache.size() && i < a.size(); ++i) {
        const BirthRec& r = cache[i];
        for (size_t k = 0; k < 8; ++k) {
            if (TrimBlanks(r.AboutFj[k]).isEmpty() || IsDateTextBlank(r.strSrFj[k].str()))
                continue;
            for (size_t n = 0; n < 2; ++n)
                if (inMonth(a.FjDates[2 * k + n][i], first))
                    items.push_back({&r, r.strSrFj[k].str(), a.FjDates[2 * k + n][i], a.FjAges[2 * k + n][i], int(k)});
        }
    }
    return items;
}

// A child occasion of every contact with a birthday, by the occasion's date.
std::vector<QueryItem> occasions(const QDate& first, const std::function<QDate(const QString&)>& dateOf)
{
    std::vector<QueryItem> items;
    for (const BirthRec& r : g().gBirth) {
        const QString sr = r.strSr.str();
        if (IsDateTextBlank(sr))
            continue;
        const QDate d = dateOf(sr);
        if (inMonth(d, first))
            items.push_back({&r, sr, d, -1, -1});
    }
    return items;
}

}  // namespace

QString QueryItem::occurrence() const
{
    QString t = GlDateText(date);
    if (years >= 0)
        t += QLatin1Char(' ') + QString::number(years);
    return t.left(20);
}

void SortQueryItems(std::vector<QueryItem>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        size_t best = i;
        for (size_t j = i; j < items.size(); ++j)
            if (items[j].date <= items[best].date)
                best = j;
        std::swap(items[i], items[best]);
    }
    const Station& s = g();
    std::vector<QueryItem> sorted;
    sorted.reserve(items.size());
    std::vector<bool> placed(items.size(), false);
    for (size_t t = 1; t <= 7; ++t) {
        const QString caption = TrimBlanks(s.gTabType[1][t]);
        if (caption == QStringLiteral("其他"))
            continue;
        for (size_t i = 0; i < items.size(); ++i)
            if (!placed[i] && TrimBlanks(items[i].rec->Type) == caption) {
                placed[i] = true;
                sorted.push_back(items[i]);
            }
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (!placed[i])
            sorted.push_back(items[i]);
    items = std::move(sorted);
}

std::array<QueryTab, kQueryTabs> BuildQueryTabs(int year)
{
    const Station& s = g();
    const bool any = s.gBirthHave && !s.gBirth.empty();
    const bool child = s.gSetup.intManyue == 1;
    const auto none = [](const QDate&) { return std::vector<QueryItem>(); };
    Anniversaries srHr(year, false), all(year, true);
    std::array<QueryTab, kQueryTabs> tabs;
    if (!any) {
        for (int t = 0; t < kQueryTabs; ++t)
            tabs[size_t(t)] = fill(t, year, none);
        return tabs;
    }
    tabs[Sr] = fill(Sr, year, [&](const QDate& f) { return yearly(srHr.forMonth(f), f, false); });
    tabs[Hr] = fill(Hr, year, [&](const QDate& f) { return yearly(srHr.forMonth(f), f, true); });
    if (child) {
        tabs[My] = fill(My, year, [](const QDate& f) {
            return occasions(f, [](const QString& sr) { return GetMyDate(IsGlDateText(sr), sr); });
        });
        tabs[Bai] = fill(Bai, year, [](const QDate& f) {
            return occasions(f, [](const QString& sr) { return Get100Date(solarBirth(sr)); });
        });
        tabs[Bs] = fill(Bs, year, [](const QDate& f) {
            return occasions(f, [](const QString& sr) { return GetBsDate(solarBirth(sr)); });
        });
    } else {
        for (const int t : {My, Bai, Bs})
            tabs[size_t(t)] = fill(t, year, none);
    }
    tabs[Fj] = fill(Fj, year, [&](const QDate& f) { return extras(all.forMonth(f), f); });
    return tabs;
}

QString QuerySheetName(int year, const QString& caption)
{
    return QStringLiteral("公历") + QString::number(year) + QStringLiteral("年_") + caption;
}

bool ExportQueryTab(const QueryTab& tab, int year, const QString& path, const TextSink& status)
{
    const QString head = QStringLiteral("今年所有") + tab.caption;
    const QString failed = head + QStringLiteral("的记录导出到") + path + QStringLiteral("失败!");
    const QString progress = head + QStringLiteral("的记录按月导出中，请稍候...");
    if (path.isEmpty() || IsDatabaseFile(path) || IsDatabaseFile(path + QStringLiteral(".tmp"))) {
        Tell(status, failed);
        return false;
    }
    int written = 0;
    if (IsXlsxPath(path)) {
        std::unique_ptr<ExcelWriter> book = svc().excel ? svc().excel->writer() : nullptr;
        if (!book || !book->begin(path)) {
            Tell(status, failed);
            return false;
        }
        book->addSheet(QuerySheetName(year, tab.caption));
        for (int c = 0; c < tab.columns.size(); ++c)
            book->writeText(0, c, tab.columns[c]);
        for (const QueryRow& row : tab.rows) {
            ++written;
            for (int c = 0; c < row.cells.size(); ++c)
                if (!row.cells[c].isEmpty())
                    book->writeText(written, c, row.cells[c]);
            Tell(status, progress + QString::number(written));
        }
        if (!book->finish()) {
            Tell(status, failed);
            return false;
        }
    } else {
        AnsiTextWriter file;
        if (!file.open(path) || !file.writeLine(tab.columns.join(QLatin1Char('\t')))) {
            Tell(status, failed);
            return false;
        }
        QString line;
        for (const QueryRow& row : tab.rows) {
            line.resize(0);
            for (int c = 0; c < row.cells.size(); ++c) {
                if (c > 0)
                    line += QLatin1Char('\t');
                if ((c == kYearQueryTelCol || c == kYearQueryGdTelCol) && !row.cells[c].isEmpty())
                    line += QLatin1String("T:");
                AppendOneLine(line, row.cells[c]);
            }
            if (!file.writeLine(line)) {
                Tell(status, failed);
                return false;
            }
            ++written;
            Tell(status, progress + QString::number(written));
        }
        if (!file.commit()) {
            Tell(status, failed);
            return false;
        }
    }
    Tell(status, head + QStringLiteral("的记录") + QString::number(tab.count) + QStringLiteral("条，导出到了") + path);
    return true;
}
