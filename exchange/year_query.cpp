/*
 * Builds six lists of a year's occasions from the contact cache and exports one of them.
 * BuildQueryTabs first puts the entries into twelve month buckets, through collectAnniversaries
 * for birthdays, weddings and extra dates and through occasions for the child dates; fill then
 * sorts each bucket and turns it into rows of text. The items hold raw pointers into g().gBirth,
 * so the cache must not change until the rows are made. ExportQueryTab works from the finished
 * rows and needs the cache no more.
 */
#include "year_query.h"

#include "file_out.h"

#include "calendar/anniversaries.h"
#include "core/backup_target.h"
#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"
#include "core/records.h"
#include "core/station.h"
#include "core/text_file.h"

#include "platform/services.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// These values index the title and caption arrays below, the buckets in BuildQueryTabs and the
// finished QueryTabs, so a change of order must be made in all of them.
enum Tab { Sr, Hr, My, Bai, Bs, Fj };

// Positions, counted from 0, of the two phone columns in columnsOf() and entryCells(). A column
// added before them shifts both, and the text export would then prefix the wrong cells.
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

// The cells must follow columnsOf() one for one: 24 common cells, and a 25th with the years when
// withYears is set. The first cell stays empty because that column belongs to the month rows.
QStringList entryCells(const QueryItem& it, const QString& occ, bool withYears)
{
    const BirthRec& r = *it.rec;
    QString name = TrimBlanks(r.About);
    if (it.fj >= 0)
        name += TrimBlanks(r.AboutFj[size_t(it.fj)]);
    QStringList c;
    c.reserve(25);
    // The date part of occ is 14 characters long, as in "公历2024年 05月01日". A blank stands at
    // position 14 and the years start at 15, which is why the text is cut with left(14) here and
    // mid(15) below.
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

int lunarYearOf(const QDate& d)
{
    NlDate nl;
    // When the day cannot be converted, its solar year stands in for the lunar one.
    return GlToNlDate(d, nl) ? nl.year : d.year();
}

// The solar birth date text of a birthday text (a lunar one converted).
QString solarBirth(const QString& sr) { return IsGlDateText(sr) ? sr : NlToGl(sr); }

// A list's entries by month of the year, each month's in cache order.
using MonthItems = std::array<std::vector<QueryItem>, 12>;

// Adds an entry to its month when its date lies in `year` and in a month
// `served` (the months whose anniversaries were computed with the arrays at
// hand; every month when none are given).
void place(MonthItems& months, int year, QueryItem&& it, const std::array<bool, 12>* served = nullptr)
{
    // Callers offer candidate dates freely and rely on this test to drop invalid ones and those of
    // another year.
    if (!it.date.isValid() || it.date.year() != year)
        return;
    const size_t m = size_t(it.date.month() - 1);
    if (!served || (*served)[m])
        months[m].push_back(std::move(it));
}

// The list of a tab from its entries by month.
QueryTab fill(int tab, MonthItems&& months)
{
    QueryTab t;
    t.caption = captionOf(tab);
    t.columns = columnsOf(tab);
    const bool withYears = tab == Sr || tab == Hr || tab == Fj;
    size_t rows = 0;
    // A month with entries takes one extra row for its heading, an empty month takes none: 3
    // entries in May and 2 in June make 7 rows.
    for (const std::vector<QueryItem>& items : months)
        rows += items.empty() ? 0 : items.size() + 1;
    t.rows.reserve(rows);
    for (int m = 1; m <= 12; ++m) {
        std::vector<QueryItem>& items = months[size_t(m - 1)];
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
            const QString occ = it.occurrence();
            QueryRow row;
            // A contact can stand in a list several times, so the key also carries the extra
            // date's number and the occurrence: extra date 3 of contact 12 starts with "R12F3".
            row.key = QStringLiteral("R") + QString::number(it.rec->Id) +
                      (it.fj >= 0 ? QStringLiteral("F") + QString::number(it.fj) : QString()) + occ;
            row.cells = entryCells(it, occ, withYears);
            t.rows.push_back(std::move(row));
        }
        t.count += int(items.size());
        // Gives the month's entries back as soon as their rows exist, so items and rows of the
        // whole year are not held together.
        items = {};
    }
    return t;
}

// The birthdays, wedding days and extra dates of the cache in `year`. A
// month's dates come from the anniversaries for the solar year and the lunar
// year of the month's first day: those are computed once for each lunar year
// that a month begins in (two at most), and each serves its own months.
void collectAnniversaries(int year, MonthItems& sr, MonthItems& hr, MonthItems& fj)
{
    std::array<int, 12> lunar{};
    for (int m = 0; m < 12; ++m)
        lunar[size_t(m)] = lunarYearOf(QDate(year, m + 1, 1));
    const std::vector<BirthRec>& cache = g().gBirth;
    for (size_t m = 0; m < 12; ++m) {
        // Skips a month whose lunar year an earlier month has already handled. In 2024 the lunar
        // new year fell on 10 February, so January and February hold 2023 and the other months
        // 2024: the dates are computed at m = 0, serving months 0 and 1, and at m = 2, serving
        // months 2 to 11.
        if (m > 0 && std::find(lunar.begin(), lunar.begin() + m, lunar[m]) != lunar.begin() + m)
            continue;
        std::array<bool, 12> served{};
        for (size_t k = 0; k < 12; ++k)
            served[k] = lunar[k] == lunar[m];
        AnnivArrays a = MakeAnnivArrays();
        GetDatesAll(year, lunar[m], a);
        // The arrays run parallel to the cache, entry i belonging to contact i; both sizes are
        // tested in case they differ.
        for (size_t i = 0; i < cache.size() && i < a.size(); ++i) {
            const BirthRec& r = cache[i];
            // Both computed dates are offered, and place() keeps those that fall in the year and
            // in a month served by this pass. Without the served test, a date found in both passes
            // would be listed twice.
            place(sr, year, {&r, r.strSr.str(), a.SrThis[i], a.SrAgeThis[i], -1}, &served);
            place(sr, year, {&r, r.strSr.str(), a.SrNext[i], a.SrAgeNext[i], -1}, &served);
            place(hr, year, {&r, r.strHr.str(), a.HrThis[i], a.HrAgeThis[i], -1}, &served);
            place(hr, year, {&r, r.strHr.str(), a.HrNext[i], a.HrAgeNext[i], -1}, &served);
            for (size_t k = 0; k < 8; ++k) {
                // An extra date needs both a name and a date to be listed.
                if (TrimBlanks(r.AboutFj[k]).isEmpty() || IsDateTextBlank(r.strSrFj[k].str()))
                    continue;
                // Extra date k owns two neighbouring arrays, 2k and 2k + 1: date 3 is read from 6
                // and 7.
                for (size_t n = 0; n < 2; ++n)
                    place(fj, year, {&r, r.strSrFj[k].str(), a.FjDates[2 * k + n][i], a.FjAges[2 * k + n][i], int(k)},
                          &served);
            }
        }
    }
}

// A child occasion of every contact with a birthday, by the occasion's date.
MonthItems occasions(int year, QDate (*dateOf)(const QString&))
{
    MonthItems months;
    for (const BirthRec& r : g().gBirth) {
        const QString& sr = r.strSr.str();
        // The year test in place() looks at the occasion, not at the birth, so a child born in
        // December can appear in the next year's list. The years stay -1, as these lists have no
        // such column.
        if (!IsDateTextBlank(sr))
            place(months, year, {&r, sr, dateOf(sr), -1, -1});
    }
    return months;
}

}  // namespace

QString QueryItem::occurrence() const
{
    QString t = GlDateText(date);
    if (years >= 0)
        t += QLatin1Char(' ') + QString::number(years);
    // The date and its blank take 15 characters, which leaves room for 5 digits of years.
    return t.left(20);
}

void SortQueryItems(std::vector<QueryItem>& items)
{
    // By date, as a selection sort that swaps into each place the last of the
    // earliest entries after it: the order of equal dates that this leaves
    // depends on the swaps, so they are made as such a sort makes them, each
    // found through the places that the entries of each day hold.
    std::map<qint64, std::set<size_t>> placesOf;
    // From here on placesOf holds just the places not yet settled, those from i upwards, grouped
    // by day. This finds each swap without scanning the rest of the list.
    for (size_t i = 0; i < items.size(); ++i)
        placesOf[items[i].date.toJulianDay()].insert(i);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto earliest = placesOf.begin();
        std::set<size_t>& places = earliest->second;
        // The swaps decide how equal days end up. Two entries a and b of one day come out as b, a.
        // With days 5a, 5b, 3 the first swap gives 3, 5b, 5a and the second 3, 5a, 5b, so here a
        // stays first.
        const size_t best = *places.rbegin();
        places.erase(std::prev(places.end()));
        if (best != i) {
            // The entry at i is about to move to place best, so its day must record the new place
            // before the swap; afterwards items[i] would be a different entry.
            std::set<size_t>& moved = placesOf[items[i].date.toJulianDay()];
            moved.erase(i);
            moved.insert(best);
            std::swap(items[i], items[best]);
        }
        // A used-up day must leave the map, because begin() has to name a day that still has
        // places; an empty set has no last one to read.
        if (places.empty())
            placesOf.erase(earliest);
    }
    // Then by category: the captions of tabs 1 to 7 in turn ("其他" excepted),
    // every other entry after them, each group in date order.
    const Station& s = g();
    std::array<QString, 7> captions;
    for (size_t t = 1; t <= 7; ++t)
        captions[t - 1] = TrimBlanks(s.gTabType[1][t]);
    constexpr size_t kOthers = 7;
    std::vector<size_t> groups(items.size());
    std::array<size_t, kOthers + 1> sizes{};
    for (size_t i = 0; i < items.size(); ++i) {
        const QString type = TrimBlanks(items[i].rec->Type);
        size_t group = 0;
        // A tab captioned "其他" is passed over, so its contacts land in the last group with those
        // whose category matches no caption. If two tabs share a caption, the first one takes the
        // entries.
        while (group < kOthers && (captions[group] != type || captions[group] == QStringLiteral("其他")))
            ++group;
        groups[i] = group;
        ++sizes[group];
    }
    // next[group] is where the group's next entry goes. Sizes 2, 0, 3 give starts 0, 2, 2. Filling
    // in list order keeps the date order inside each group.
    std::array<size_t, kOthers + 1> next{};
    for (size_t group = 1; group <= kOthers; ++group)
        next[group] = next[group - 1] + sizes[group - 1];
    std::vector<QueryItem> sorted(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        sorted[next[groups[i]]++] = std::move(items[i]);
    items = std::move(sorted);
}

QString QueryDoneText(const QString& caption)
{
    const QString lost = BirthLoadFailure(QString());
    return lost.isEmpty() ? caption + QStringLiteral("查询完成!") : lost;
}

QueryTabs BuildQueryTabs(int year)
{
    const Station& s = g();
    const bool any = s.gBirthHave && !s.gBirth.empty();
    // The three child lists are built only when the setting is exactly 1.
    const bool child = any && s.gSetup.intManyue == 1;
    std::array<MonthItems, kQueryTabs> months;
    if (any)
        collectAnniversaries(year, months[Sr], months[Hr], months[Fj]);
    if (child) {
        // GetMyDate takes the stored text with a flag telling whether it is solar, while the other
        // two functions are given a birth date already converted to solar.
        months[My] = occasions(year, [](const QString& sr) { return GetMyDate(IsGlDateText(sr), sr); });
        months[Bai] = occasions(year, [](const QString& sr) { return Get100Date(solarBirth(sr)); });
        months[Bs] = occasions(year, [](const QString& sr) { return GetBsDate(solarBirth(sr)); });
    }
    QueryTabs tabs;
    // Runs for the empty lists as well, so each tab has its caption and column titles even without
    // rows.
    for (int t = 0; t < kQueryTabs; ++t)
        tabs[size_t(t)] = fill(t, std::move(months[size_t(t)]));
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
    // The ".tmp" name is tested too because the workbook writer builds its file there; a database
    // of that name would be overwritten.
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
            // Counted before the cells are written, so it is also the sheet row, with row 0 left
            // to the titles. Month rows count here but not in tab.count: 5 entries in two months
            // show progress up to 7, then a final message of 5.
            ++written;
            for (int c = 0; c < row.cells.size(); ++c)
                if (!row.cells[c].isEmpty())
                    book->writeText(written, c, row.cells[c]);
            Tell(status, progress + QString::number(written));
        }
        // A cell that could not be written shows up only here, since writeText returns nothing.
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
                // A phone cell leaves as "T:" and the number. Empty ones, among them those of the
                // month rows, get no prefix.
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
