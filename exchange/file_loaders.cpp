#include "file_loaders.h"

#include "contact_xls_out.h"
#include "list_judgement.h"
#include "preview_rows.h"
#include "row_reading.h"
#include "section_lines.h"

#include "core/date_text.h"
#include "core/helpers.h"
#include "platform/ansi_codec.h"
#include "platform/services.h"
#include "platform/text_lines.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

QString versionTag(FileVersion v)
{
    switch (v) {
    case FileVersion::V52: return QStringLiteral("[ver5.2]");
    case FileVersion::V51: return QStringLiteral("[ver5.1]");
    case FileVersion::V50: return QStringLiteral("[ver5.0]");
    default: return {};
    }
}

bool isSectionOf(FileVersion v, const QString& tag)
{
    static const QStringList common{"[khclass]", "[tsclass]", "[dlsclass]", "[gysclass]", "[jrclass]",
                                    "[txclass]", "[pyclass]", "[qtclass]",  "[chenhu]",   "[dxcz]"};
    if (common.contains(tag))
        return true;
    if (v == FileVersion::V50)
        return tag == QLatin1String("[others16]") || tag == QLatin1String("[dxcontents19]");
    return tag == QLatin1String("[others17]") || tag == QLatin1String("[dxcontents26]");
}

bool checked(const QStringList& values, qsizetype minCount)
{
    return values.size() >= minCount && values[0] == GetXorChk(values.mid(1).join(QString()));
}

bool hasAnyDate(const BirthRec& r)
{
    if (!TrimBlanks(r.strSr).isEmpty() || !TrimBlanks(r.strHr).isEmpty())
        return true;
    for (int k = 0; k < 8; ++k)
        if (!TrimBlanks(r.AboutFj[k]).isEmpty() && !TrimBlanks(r.strSrFj[k]).isEmpty())
            return true;
    return false;
}

// A date the file gives that was kept in the remark is there all the same:
// the greeting is never switched off for it.
void settleGreeting(FileVersion v, ImportLine& line)
{
    BirthRec& r = line.rec;
    const bool v5 = v == FileVersion::V52 || v == FileVersion::V51 || v == FileVersion::V50;
    const bool noDate = !line.dateKept && (v5 ? !hasAnyDate(r) : TrimBlanks(r.strSr).isEmpty());
    if (v == FileVersion::V10 || !IsTelNo(TrimBlanks(r.Tel)) || noDate)
        r.Duanxin.assign(u"否");
}

QString emptyText(FileVersion v, const QString& path)
{
    switch (v) {
    case FileVersion::V4x:
    case FileVersion::V31: return path + QStringLiteral("为空，导入失败!");
    case FileVersion::V30:
    case FileVersion::V20: return path + QStringLiteral("文件为空,导入失败!");
    case FileVersion::V10: return QStringLiteral("v1.0生日文件(natus.txt)为空,导入失败!");
    default: return path + QStringLiteral("为空!");
    }
}

// Takes the lines of a contact file one at a time: a version-5 file's header
// phase first, then its contacts.
class ContactLines {
public:
    ContactLines(FileVersion v, bool headerPhase, const QDateTime& now, LoadedFile& out, const TextSink& progress,
                 const QString& words)
        : v_(v), now_(now), out_(out), progress_(progress), tag_(versionTag(v))
    {
        out_ = LoadedFile();
        switch (v) {
        case FileVersion::V51: parse_ = ParseBirthLineV51; break;
        case FileVersion::V50: parse_ = ParseBirthLineV50; break;
        case FileVersion::V4x:
        case FileVersion::V31: parse_ = ParseBirthLineV31; break;
        case FileVersion::V30:
        case FileVersion::V20: parse_ = ParseBirthLineV20; break;
        default: break;
        }
        header_ = headerPhase && !tag_.isEmpty();
        // The version-4.x loader counts after its opening text.
        taking_ = QStringLiteral("对") + (words.isEmpty() ? SourceWords(v) : words) +
                  (v == FileVersion::V4x ? QStringLiteral("数据分析提取中,请稍候...")
                                         : QStringLiteral("数据提取中,请稍候..."));
    }

    void take(const QString& line)
    {
        if (header(line))
            return;
        line_.room = room();
        parse_(line, line_, now_);
        keep(line_);
    }

    // A line of a version-5 file's header: a settings line or the file's own
    // row of titles. False once the header has ended.
    bool header(const QString& line)
    {
        if (header_) {
            QString tag;
            QStringList values;
            if (ParseCfgLine(line, tag, values)) {
                ownTitles_ = ownTitles_ || tag == QStringLiteral("[姓名]");
                if (tag == tag_) {
                    accepted_ = !ownBlock_ && checked(values, 17);
                    for (int i = 1; accepted_ && i <= 16; ++i)
                        accepted_ = !TrimBlanks(values[i]).isEmpty();
                    ownBlock_ = true;
                    if (accepted_)
                        out_.cfg << line;
                    else
                        spoil();
                } else if (ownBlock_ && isSectionOf(v_, tag)) {
                    if (accepted_ && checked(values, 2))
                        out_.cfg << line;
                    else
                        spoil();
                }
                return true;
            }
            header_ = false;
        }
        return false;
    }
    // Still in a version-5 file's header phase.
    bool inHeader() const { return header_; }
    // The header held the program's own row of titles ("[姓名]" and on): the
    // file is one the program wrote, its values as they were.
    bool ownTitles() const { return ownTitles_; }

    // A workbook's row, its cells the columns of a version-5.2 line. False
    // once the import holds all it may.
    // The cells after the fiftieth are kept in the remark under `titles`;
    // what they hold is counted against what the import holds before any
    // of it is copied.
    bool takeRow(std::span<const QStringView> cells, bool hidden, bool merged = false,
                 std::span<const QString> titles = {})
    {
        qint64 more = 0;
        for (size_t i = kWorkbookColumns; i < cells.size(); ++i)
            if (!cells[i].isEmpty())
                more += cells[i].size() + 1 +
                        (i - kWorkbookColumns < titles.size() ? titles[i - kWorkbookColumns].size() : 8);
        if (held_ + more > kImportTextChars) {
            held_ = kImportTextChars + 1;
            return false;
        }
        line_.room = room();
        ParseBirthRowV52(cells, line_, now_, titles);
        return keep(line_, hidden, merged);
    }
    ImportRecord& record(size_t i) { return out_.records[i]; }
    std::deque<ImportRecord>& records() { return out_.records; }

    // Passes over the last `n` contacts taken.
    void dropLast(size_t n)
    {
        for (; n > 0 && !out_.records.empty(); --n) {
            const ImportRecord& last = out_.records.back();
            held_ -= last.beizhu.size() + last.jifenProc.size();
            out_.keptValues -= last.keptValues;
            out_.records.pop_back();
        }
    }
    size_t taken() const { return out_.records.size(); }
    // Passes over the contacts at `at` (ascending), the others keeping their order.
    void dropAt(const std::vector<size_t>& at)
    {
        std::deque<ImportRecord>& records = out_.records;
        size_t to = at.empty() ? records.size() : at.front(), k = 0;
        for (size_t from = to; from < records.size(); ++from) {
            if (k < at.size() && at[k] == from) {
                held_ -= records[from].beizhu.size() + records[from].jifenProc.size();
                out_.keptValues -= records[from].keptValues;
                ++k;
                continue;
            }
            if (to != from)
                records[to] = std::move(records[from]);
            ++to;
        }
        records.resize(to);
    }

    // What the file holds beyond what the import takes (see kImportTextChars).
    bool tooLarge() const { return held_ > kImportTextChars; }
    // What the import may still hold of remarks and card histories.
    qint64 room() const { return std::max<qint64>(0, kImportTextChars - held_); }

    // After the last line: false with the panel text when the file gave
    // nothing, or more than an import takes.
    bool finish(const QString& path, const QString& title)
    {
        if (tooLarge()) {
            out_ = LoadedFile();
            out_.error = title + QStringLiteral("失败!") + TooMuchText();
            return false;
        }
        if (out_.records.empty() && out_.cfg.isEmpty() && !out_.cfgDamaged) {
            // Names that could not be read say why.
            out_.error = out_.nameless > 0 ? path + QStringLiteral("中的%1行都没有姓名,没有可导入的生日记录!").arg(out_.nameless) +
                                                 UnreadCellsText(out_.unread)
                         : out_.unread.noResultRows + out_.unread.staleRows > 0
                             ? path + QStringLiteral("中没有可导入的生日记录!") + UnreadCellsText(out_.unread)
                             : emptyText(v_, path);
            return false;
        }
        return true;
    }

private:
    // Keeps a contact (a line whose name is not empty); false once the
    // remarks and histories kept are more than an import holds.
    bool keep(ImportLine& rec, bool hidden = false, bool merged = false)
    {
        if (tooLarge())
            return false;
        if (TrimBlanks(rec.rec.About).isEmpty())
            return true;
        // A remark that would be more than the import holds was not made.
        held_ += rec.tooLarge ? kImportTextChars + 1 : rec.beizhu.size() + rec.jifenProc.size();
        if (tooLarge())
            return false;
        settleGreeting(v_, rec);
        out_.keptValues += int(rec.kept.size());
        out_.records.push_back(TakenRecord(rec, v_));
        out_.records.back().hidden = hidden;
        out_.records.back().merged = merged;
        // A name of bytes the file's encoding does not read is none.
        if (NameUnreadable(out_.records.back().columns.view(0))) {
            out_.records.back().doubt = RowDoubt::Note;
            out_.records.back().why = RowWhy::Unreadable;
        }
        out_.records.back().keptValues = int(rec.kept.size());
        if (progress_)
            progress_(CountedText(taking_, qint64(out_.records.size())));
        return true;
    }

    // Once the file's own version line is seen, any of its settings lines
    // that cannot be taken spoils the whole block: a restore never takes
    // part of the settings and reports them all.
    void spoil()
    {
        out_.cfgDamaged = true;
        out_.cfg.clear();
        accepted_ = false;
    }

    using Parser = void (*)(const QString&, ImportLine&, const QDateTime&);
    FileVersion v_;
    const QDateTime& now_;
    LoadedFile& out_;
    const TextSink& progress_;
    Parser parse_ = ParseBirthLineV52;
    // Every line is read into this one, whose fields keep their blocks.
    ImportLine line_;
    QString tag_, taking_;
    bool header_ = false, accepted_ = false, ownBlock_ = false, ownTitles_ = false;
    qint64 held_ = 0;  // characters of the remarks and histories kept
};

// Why a workbook was refused, after the title's "失败!"; nothing more where
// the title says it all (a file that cannot be opened).
QString workbookFault(SheetRead r)
{
    switch (r) {
    case SheetRead::NotWorkbook: return QStringLiteral("文件不是Excel工作簿!");
    case SheetRead::OldWorkbook:
        return QStringLiteral("Excel 95及更早版本的工作簿不能导入,请先在Excel中另存为Excel 97-2003格式!");
    case SheetRead::Protected: return QStringLiteral("工作簿设有密码,请先在Excel中取消密码!");
    case SheetRead::NoSheet:
        return QStringLiteral("工作簿中没有名为Sheet1的工作表,请把要导入的工作表改名为Sheet1后再导入!");
    case SheetRead::Damaged: return QStringLiteral("文件已损坏!");
    case SheetRead::TooLarge: return TooMuchText();
    default: return {};
    }
}

}  // namespace

void UnreadCells::add(qint64 row, const FaultyCell& cell)
{
    Tally& t = cell.fault == CellFault::Error ? errors : cell.fault == CellFault::Stale ? stale : noResult;
    if (++t.count <= kNamed)
        t.first.push_back({row, cell.column});
}

void UnreadCells::add(const UnreadCells& later)
{
    for (auto [to, from] : {std::pair{&noResult, &later.noResult}, std::pair{&errors, &later.errors},
                            std::pair{&stale, &later.stale}}) {
        to->count += from->count;
        for (const Place& p : from->first)
            if (qsizetype(to->first.size()) < kNamed)
                to->first.push_back(p);
    }
    noResultRows += later.noResultRows;
    staleRows += later.staleRows;
}

ImportRecord TakenRecord(const ImportLine& line, FileVersion v)
{
    // The remark and history are kept of their size: the line's grew by
    // appending, and a long import keeps one of each for every contact.
    auto compact = [](const QString& s) { return s.isEmpty() ? QString() : QString(s.constData(), s.size()); };
    ImportRecord r{PreviewColumns(line, v), compact(line.beizhu), compact(line.jifenProc)};
    r.wordsOnly = line.wordsOnly;
    return r;
}

QString TooMuchText() { return QStringLiteral("文件内容过多,超出可导入的范围!"); }

QString SourceWords(FileVersion v)
{
    switch (v) {
    case FileVersion::V52: return QStringLiteral("v5.2导出的制表符分割的文本文件");
    case FileVersion::V51: return QStringLiteral("v5.1导出的制表符分割的文本文件");
    case FileVersion::V50: return QStringLiteral("v5.0导出的制表符分割的文本文件");
    case FileVersion::V4x: return QStringLiteral("v4.x导出的制表符分割的文本文件");
    case FileVersion::V31: return QStringLiteral("v3.1导出的制表符分割的文本文件");
    case FileVersion::V30: return QStringLiteral("v3.0导出的制表符分割的文本文件");
    case FileVersion::V20: return QStringLiteral("v2.0导出的制表符分割的文本文件");
    case FileVersion::V10: return QStringLiteral("v1.0生日文件(natus.txt)");
    }
    return {};
}

QString LoaderTitle(FileVersion v)
{
    if (v == FileVersion::V10)
        return QStringLiteral("从v1.0生日文件(natus.txt)导入生日记录");
    return QStringLiteral("从") + SourceWords(v) + QStringLiteral("(*.txt)导入生日记录");
}

namespace {

// A list that holds more contacts than an import takes, after its title's
// "失败!".
QString tooManyText(const QString& where)
{
    return QStringLiteral("%1过大,超出可导入的范围(最多%2条生日记录)!").arg(where).arg(kWorkbookMaxContacts);
}

}  // namespace

bool LoadV10Text(const QString& text, LoadedFile& out, const TextSink& progress)
{
    out = LoadedFile();
    const QString failed = LoaderTitle(FileVersion::V10) + QStringLiteral("失败!");
    qsizetype p = 0;
    const qsizetype n = text.size();
    auto atEnd = [&] { return p >= n; };
    // One item, and the separator after it.
    auto item = [&]() {
        while (p < n && text[p] == u' ')
            ++p;
        QString v;
        if (p < n && text[p] == u'"') {
            const qsizetype close = text.indexOf(u'"', p + 1);
            v = close < 0 ? text.mid(p + 1) : text.mid(p + 1, close - p - 1);
            p = close < 0 ? n : close + 1;
            while (p < n && text[p] != u',' && text[p] != u'\r' && text[p] != u'\n')
                ++p;
        } else {
            const qsizetype s = p;
            while (p < n && text[p] != u',' && text[p] != u'\r' && text[p] != u'\n')
                ++p;
            v = RTrimNull(text.mid(s, p - s));
        }
        if (p < n) {
            if (text[p] == u'\r' && p + 1 < n && text[p + 1] == u'\n')
                ++p;
            ++p;
        }
        return v;
    };
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString taking = QStringLiteral("对v1.0生日文件(natus.txt)数据提取中,请稍候...");
    while (!atEnd()) {
        QStringList items;
        for (int i = 0; i < 7; ++i) {
            if (i > 0 && atEnd()) {
                out.error = failed;
                return false;
            }
            items << item();
        }
        const QDate birthday = GlTextToDate(items[3].mid(2));
        if (TrimBlanks(items[0]).isEmpty() || !birthday.isValid()) {
            out.error = QStringLiteral("v1.0生日数据库文件格式致命错,第%1记录的生日名称为空或者公历生日格式不对,导入失败!")
                            .arg(out.records.size());
            return false;
        }
        ImportLine rec;
        BirthRec& r = rec.rec;
        auto bare = [](QString t) {
            t.remove(QLatin1Char(','));
            t.remove(QLatin1Char(' '));
            return t;
        };
        r.About = bare(items[0]);
        r.Type = bare(items[1]);
        if (items[5] == QStringLiteral("按公历提醒")) {
            r.strSr = QStringLiteral("公历") + birthday.toString(QStringLiteral("yyyy-MM-dd"));
        } else {
            const QString& nl = items[4];
            r.strSr = QStringLiteral("农历") + nl.mid(2, 4) + QLatin1Char('-') + TrimBlanks(nl.mid(7, 3)) +
                      QLatin1Char('-') + nl.mid(11, 2);
        }
        const QString days = TrimBlanks(items[6]);
        if (whole.match(days).hasMatch()) {
            const qlonglong d = days.toLongLong();
            if (d < INT16_MIN || d > INT16_MAX) {
                out.error = failed;
                return false;
            }
            r.intNums = static_cast<int16_t>(d);
        }
        r.Duanxin = QStringLiteral("否");
        rec.beizhu = items[2];
        if (out.records.size() >= size_t(kWorkbookMaxContacts)) {
            out = LoadedFile();
            out.error = failed + tooManyText(QStringLiteral("文件"));
            return false;
        }
        out.records.push_back(TakenRecord(rec, FileVersion::V10));
        Tell(progress, CountedText(taking, qint64(out.records.size())));
    }
    if (out.records.empty()) {
        out.error = emptyText(FileVersion::V10, QString());
        return false;
    }
    return true;
}

QString WorkbookWords() { return QStringLiteral("v5.2导出的Excel文件"); }

QString WorkbookTitle(const QString& path)
{
    // Without a file, the title of the dialog that takes either kind.
    const QString kinds = path.isEmpty() ? QStringLiteral("*.xlsx *.xls")
                          : path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? QStringLiteral("*.xlsx")
                                                                                         : QStringLiteral("*.xls");
    return QStringLiteral("从v5.2导出的Excel文件(") + kinds + QStringLiteral(")导入生日记录");
}

namespace {

// A cell's text as column titles are compared: without blanks (people write
// "姓　名"), without the brackets of the text file's titles ("[姓名]"), and
// with "/" for "_" and "其他" for "其它" as that file has them. Empty for a
// text longer than a title is.
constexpr qsizetype kTitleKeyChars = 32;
using TitleKey = QVarLengthArray<char16_t, kTitleKeyChars>;

TitleKey titleKey(QStringView cell)
{
    TitleKey key;
    if (cell.size() > kTitleKeyChars)
        return key;
    for (const QChar c : cell) {
        if (IsBlankOrSpace(c))
            continue;
        key.append(c == u'/' ? u'_' : c == u'他' ? u'它' : c.unicode());
    }
    if (key.size() > 2 && key.front() == u'[' && key.back() == u']') {
        key.removeLast();
        key.remove(0);
    }
    return key;
}

// Whether a character begins a title. Most cells of a sheet are passed over
// on their first character but blanks alone.
bool beginsTitle(QChar c)
{
    static const std::vector<bool> firsts = [] {
        std::vector<bool> f(0x10000);
        for (const QString& t : BirthXlsColumns())
            f[t[0].unicode()] = true;
        f[u'['] = true;
        return f;
    }();
    return firsts[c.unicode()];
}

// The export's column whose title a key is (0 for 姓名); -1 for none.
int titleColumn(const TitleKey& key)
{
    // The columns by the length of their titles.
    static const std::vector<std::vector<int>> byLength = [] {
        std::vector<std::vector<int>> columns(kTitleKeyChars + 1);
        const QStringList& titles = BirthXlsColumns();
        for (qsizetype c = 0; c < titles.size(); ++c)
            columns[size_t(titles[c].size())].push_back(int(c));
        return columns;
    }();
    const QStringView k(key.data(), key.size());
    for (const int c : byLength[size_t(key.size())])
        if (BirthXlsColumns()[c] == k)
            return c;
    return -1;
}

// A title of the name column as people write it: "姓名", "客户姓名", "名字".
bool nameTitle(const TitleKey& key)
{
    const QStringView k(key.data(), key.size());
    return k.endsWith(u"姓名") || k == u"名字";
}

// "A" for the first column, "AX" for the fiftieth.
QString columnLetters(int c)
{
    return (c >= 26 ? QString(QChar(u'A' + c / 26 - 1)) : QString()) + QChar(u'A' + c % 26);
}

// The place of a column: "第51列", and its letters in a sheet ("第51列(AY列)").
QString columnPlace(int c, bool sheet)
{
    return sheet ? QStringLiteral("第%1列(%2列)").arg(c + 1).arg(columnLetters(c)) : QStringLiteral("第%1列").arg(c + 1);
}

// A caption's value as the preview names it: its first characters.
QString captionText(QStringView cell)
{
    const QString t = cell.trimmed().toString().simplified();
    return t.size() > 20 ? t.first(20) + QStringLiteral("...") : t;
}

// A list's rows as the import takes them: a workbook's, or the lines of a
// version-5.2 text file after its header. A row whose name column holds a
// title of names, or that holds two of the export's column titles, is a row
// of titles and no contact; titles not those of the export in order refuse
// the list, whatever rows came before them (its columns would be read into
// the wrong fields), unless a row of titles next to them holds the export's
// (a title merged over two rows, a row that groups the titles above them).
// Above the first titles every row of one value is their caption; above
// titles repeated further down (as a list made for printing has them on
// every page), the rows of one value right above them: captions are passed
// over and counted. Every other row that holds a name is listed: ticked
// where what it holds reads as a contact (RowReading), unticked and named
// where it reads as the sheet's heading, a note or signature, a total or a
// group's title. Above the first titles only a row as the export writes it
// is a contact, any other row their heading; what only the whole list tells
// is judged after its last row (JudgeByTheList: the footer, the heading,
// each printed page's heading, notes between people). A row of one name
// after an empty row below the last contact of more values is a note too,
// unless contacts follow; a list of names alone stays a list of contacts.
// A row of values without a name is counted. A cell whose value cannot be read is a value: it is counted
// (UnreadCells) where its row is taken or counted; a row whose only values
// are formulas whose results are not known (saved without them, or as a
// writer's 0) is an empty one, counted apart.
// The cells after the fiftieth are kept under the titles of their columns.
class ContactRows {
public:
    // `sheet`: a workbook's sheet, its columns named by letters too. A list
    // holds at most kWorkbookMaxContacts contacts, a text file's as a
    // sheet's.
    ContactRows(ContactLines& lines, bool sheet) : lines_(lines), sheet_(sheet) {}

    bool take(const SheetRow& row)
    {
        if (!fault_.isEmpty())
            return true;
        outside_ += row.outside;
        // As many columns as a sheet is read for: a line of a text file may
        // hold any number of TABs.
        std::span<const QStringView> cells = row.cells.first(std::min(row.cells.size(), size_t(kWorkbookReadColumns)));
        // A title merged over the rows below it (姓名 over the titles' row and
        // the next) gives them no value: their own is hidden under it.
        if (row.merged && titled_ && !titleCells_.empty())
            cells = withoutMergedTitles(cells);
        // A row's cells lie wherever the reader keeps its texts: asked for
        // all at once, the memory brings them side by side rather than one
        // after another as they are looked at.
        const size_t own = std::min(cells.size(), size_t(kWorkbookColumns));
        for (size_t c = 0; c < own; ++c)
            __builtin_prefetch(cells[c].utf16());
        // A cell that cannot be read is a value; a stale one is one where it
        // holds a text.
        // Formulas whose results are not known: saved without them, or as a
        // 0 that a writer stores for each formula it leaves to be computed
        // (XlsxWriter), which a sheet recomputed shows otherwise.
        int noResults = 0, staleZeros = 0;
        for (const FaultyCell& f : row.faulty) {
            noResults += f.fault == CellFault::NoResult ? 1 : 0;
            staleZeros += f.fault == CellFault::Stale && size_t(f.column) < cells.size() &&
                                  cells[size_t(f.column)].trimmed() == u"0"
                              ? 1
                              : 0;
        }
        int values = int(std::count_if(row.faulty.begin(), row.faulty.end(),
                                       [](const FaultyCell& f) { return f.fault != CellFault::Stale; })),
            titles = 0;
        QStringView one;
        uint64_t filled = 0;  // the columns that hold a value, those past the 63rd as the 63rd
        for (size_t at = 0; at < cells.size(); ++at) {
            const QStringView c = cells[at];
            if (c.isEmpty())
                continue;
            const auto first = std::find_if_not(c.begin(), c.end(), IsBlankOrSpace);
            if (first == c.end())
                continue;
            ++values;
            filled |= uint64_t(1) << std::min<size_t>(at, 63);
            one = c;
            titles += beginsTitle(*first) && titleColumn(titleKey(c)) >= 0 ? 1 : 0;
        }
        // A row whose only values are such formulas is none, as a sheet
        // shows a formula filled down past the list's last row: it is only
        // told of, with its cells.
        const bool unknown = noResults + staleZeros > 0 && values == noResults + staleZeros;
        if (unknown) {
            values = 0;
            ++(noResults > 0 ? unread_.noResultRows : unread_.staleRows);
        }
        // An empty row, or rows a sheet's reader passed over for holding none.
        const bool gap = values == 0 || row.number > lastRow_ + 1;
        if (gap)
            gapSince_ = contactSeen_;
        lastRow_ = row.number;
        // Rows of titles next to each other are one header: after an empty
        // row they are another.
        if (gap && header_ == Header::Refused) {
            fault_ = headerFault_;
            return true;
        }
        if (gap)
            header_ = Header::None;
        if (unknown) {
            for (const FaultyCell& c : row.faulty)
                unread_.add(row.number, c);
            return true;
        }
        if (titles >= 2 || (!cells.empty() && cells[0].contains(u'名') && nameTitle(titleKey(cells[0]))))
            return takeTitles(cells, row.number);
        if (header_ == Header::Refused) {
            fault_ = headerFault_;
            return true;
        }
        header_ = Header::None;
        // Rows of one value above any titles once more of them came than
        // are held: titles below make them all their caption, and without
        // titles the list holds too many contacts. Either way none of them
        // is listed, so they are only counted, not read.
        if (values == 1 && !titled_ && unheldAbove_ > 0 && row.faulty.empty() && !row.totals) {
            ++unheldAbove_;
            ++captionRows_;
            alone_.reset();
            return true;
        }
        // What the row reads as: judged where it holds a name beside other
        // values, or a name alone.
        RowRead read;
        // A formula's result to be computed again is judged as the file
        // holds it.
        if (values == 1 && !cells.empty() && !cells[0].isEmpty() &&
            std::all_of(row.faulty.begin(), row.faulty.end(), [](const FaultyCell& f) { return f.fault == CellFault::Stale; }))
            read = ReadNameAlone(cells[0]);
        else if (values > 1)
            read = ReadRowOfValues(cells, row.faulty);
        if (row.totals)
            read = {RowReading::Total, RowWhy::TotalsRow};
        const RowReading reading = read.reading;
        // A row of one value is taken as a contact until the row after it
        // shows whether it is a caption; no more of them are held than
        // contacts.
        const size_t before = lines_.taken();
        if (values > 1 && titled_) {
            caption_ = namelessCaption_ = captionRows_ = 0;
            captionTexts_.clear();
            unread_.add(std::exchange(captionUnread_, UnreadCells()));
        }
        if (values > 1) {
            // A name alone right above contacts of its category or
            // department is their group's title.
            if (alone_ && reading == RowReading::Contact) {
                ImportRecord& r = lines_.record(*alone_);
                if (r.doubt == RowDoubt::None && NamesGroupOf(r.columns.view(0), cells.size() > 1 ? cells[1] : QStringView(),
                                                              cells.size() > 2 ? cells[2] : QStringView())) {
                    r.doubt = RowDoubt::Group;
                    r.why = RowWhy::GroupTitle;
                }
            }
            alone_.reset();
        }
        if (values > 1 && reading == RowReading::Contact) {
            for (const size_t i : std::as_const(gapNotes_)) {
                lines_.record(i).doubt = RowDoubt::None;
                lines_.record(i).why = RowWhy::None;
            }
            gapNotes_.clear();
            gapSince_ = false;
        }
        growTitles(cells.size());
        const bool more = lines_.takeRow(cells, row.hidden, row.merged, extraTitles_);
        const bool taken = lines_.taken() > before;
        if (values == 1) {
            caption_ += lines_.taken() - before;
            if (!titled_ && taken)
                aboveOne_.push_back(before);
            aboveNameless_ += !titled_ && more && !taken ? 1 : 0;
            // A caption is counted by what it says; one whose value cannot
            // be read says nothing.
            if (!one.isEmpty()) {
                ++captionRows_;
                if (captionTexts_.size() < UnreadCells::kNamed)
                    captionTexts_ << captionText(one);
            }
        }
        if (taken) {
            ImportRecord& r = lines_.record(before);
            r.row = row.number;
            r.doubt = doubtOf(reading);
            r.why = r.doubt == RowDoubt::None ? RowWhy::None : read.why;
            r.values = uint8_t(std::min(values, 255));
            r.exported = values > 1 && IsExportRow(cells);
            r.filled = filled;
            for (const FaultyCell& f : row.faulty)
                if (f.fault != CellFault::Stale && f.column >= 0)
                    r.unread |= uint64_t(1) << std::min(f.column, 63);
            r.filled |= r.unread;
            if (values == 1 && reading == RowReading::Contact && gapSince_) {
                r.doubt = RowDoubt::Note;
                r.why = RowWhy::AfterGap;
                gapNotes_.push_back(before);
            }
            if (values == 1 && r.doubt == RowDoubt::None)
                alone_ = before;
            if (values > 1 && reading == RowReading::Contact)
                contactSeen_ = true;
            anyContact_ = anyContact_ || r.doubt == RowDoubt::None;
        }
        for (const FaultyCell& c : row.faulty)
            (values != 1 ? unread_ : titled_ ? captionUnread_ : aboveUnread_).add(row.number, c);
        if (more && values > 0 && !taken) {
            ++nameless_;
            namelessCaption_ += values == 1 ? 1 : 0;
        }
        // More rows of one value above any titles than a sheet holds
        // contacts: what they are the titles below them will tell, and until
        // then they are held no longer, only counted.
        if (!titled_ && aboveOne_.size() > size_t(kWorkbookMaxContacts)) {
            lines_.dropAt(aboveOne_);
            unheldAbove_ += qint64(aboveOne_.size());
            aboveOne_.clear();
            gapNotes_.clear();
            alone_.reset();
        }
        const size_t captions = titled_ ? caption_ : aboveOne_.size();
        if (lines_.taken() - captions > size_t(kWorkbookMaxContacts) || captions > size_t(kWorkbookMaxContacts)) {
            tooMany_ = true;
            return false;
        }
        return more;
    }
    // The program's own row of titles was met before the first row.
    void titled() { titled_ = true; }
    // After the last row: titles that refuse the list and no row holding
    // the export's beside them.
    void end()
    {
        if (fault_.isEmpty() && header_ == Header::Refused)
            fault_ = headerFault_;
        if (fault_.isEmpty())
            judgeByTheList();
    }

    // Why the titles refuse the list; empty when they do not.
    const QString& fault() const { return fault_; }
    // More contacts than a workbook may hold: of rows of one value above
    // titles that never came, too.
    bool tooMany() const
    {
        return tooMany_ || lines_.taken() > size_t(kWorkbookMaxContacts) || (unheldAbove_ > 0 && !titled_);
    }
    // Rows of values without a name, captions aside.
    int nameless() const { return nameless_; }
    UnreadCells unread() const
    {
        UnreadCells all = unread_;
        all.add(aboveUnread_);
        all.add(captionUnread_);
        return all;
    }
    // What the list says of the rows passed over.
    void tell(LoadedFile& out) const
    {
        out.nameless = nameless();
        out.unread = unread();
        out.captions = captions_;
        out.captionTexts = captionNamed_;
        out.outside = outside_;
    }

private:
    // What only the whole list tells (JudgeByTheList).
    void judgeByTheList()
    {
        ListShape shape;
        shape.firstAfterTitles = firstAfterTitles_;
        shape.pageTitles = pageTitles_;
        shape.contactSeen = contactSeen_;
        JudgeByTheList(lines_.records(), shape);
    }

    RowDoubt doubtOf(RowReading reading) const
    {
        switch (reading) {
        case RowReading::Total: return RowDoubt::Total;
        case RowReading::Group: return RowDoubt::Group;
        case RowReading::Note: return anyContact_ ? RowDoubt::Note : RowDoubt::Heading;
        default: return RowDoubt::None;
        }
    }

    // A row of titles. Of rows of titles next to each other, the one that
    // holds the export's is taken, the others passed over; where none does,
    // the list is refused by the one that holds most of them in order.
    bool takeTitles(std::span<const QStringView> cells, qint64 number)
    {
        alone_.reset();
        if (header_ == Header::Taken)
            return true;
        int at = 0;
        const QString fault = titleFault(cells, number, at);
        if (!fault.isEmpty()) {
            if (header_ == Header::None || at > headerFaultAt_) {
                headerFault_ = fault;
                headerFaultAt_ = at;
            }
            header_ = Header::Refused;
            return true;
        }
        header_ = Header::Taken;
        titleCells_.clear();
        for (int c = 0; c < kWorkbookColumns; ++c)
            titleCells_.push_back(cells[size_t(c)].trimmed().toString());
        keepExtraTitles(cells);
        if (!titled_) {
            lines_.dropAt(aboveOne_);
            nameless_ -= aboveNameless_;
            captionUnread_ = std::exchange(aboveUnread_, UnreadCells());
            // Above the first titles only a row as the export writes it is a
            // contact: any other row of values there is their heading, a
            // contact someone typed there too, whatever its words.
            anyContact_ = false;
            for (size_t i = 0; i < lines_.taken(); ++i) {
                ImportRecord& r = lines_.record(i);
                if (r.doubt == RowDoubt::Note || r.doubt == RowDoubt::Heading || (r.doubt == RowDoubt::None && !r.exported)) {
                    r.doubt = RowDoubt::Heading;
                    r.why = RowWhy::AboveTitles;
                }
                anyContact_ = anyContact_ || r.doubt == RowDoubt::None;
            }
            contactSeen_ = anyContact_;
            firstAfterTitles_ = lines_.taken();
        } else {
            lines_.dropLast(caption_);
            nameless_ -= namelessCaption_;
            if (pageTitles_.empty() || pageTitles_.back() != lines_.taken())
                pageTitles_.push_back(lines_.taken());
        }
        captions_ += captionRows_;
        for (const QString& t : std::as_const(captionTexts_))
            if (captionNamed_.size() < UnreadCells::kNamed)
                captionNamed_ << t;
        // The notes left are those of rows of one value below earlier
        // titles: those above the first are passed over with the rest.
        if (!titled_)
            gapNotes_.clear();
        aboveOne_.clear();
        aboveNameless_ = 0;
        std::erase_if(gapNotes_, [&](size_t i) { return i >= lines_.taken(); });
        titled_ = true;
        caption_ = namelessCaption_ = captionRows_ = 0;
        captionTexts_.clear();
        captionUnread_ = UnreadCells();
        return true;
    }
    // Why titles are not the export's, naming the first column that differs
    // (`at`); empty when they are.
    QString titleFault(std::span<const QStringView> cells, qint64 number, int& at) const
    {
        const QStringList& titles = BirthXlsColumns();
        for (int c = 0; c < kWorkbookColumns; ++c) {
            const QStringView cell = c < int(cells.size()) ? cells[size_t(c)].trimmed() : QStringView();
            if (titleColumn(titleKey(cell)) == c)
                continue;
            at = c;
            const QString place = QStringLiteral("第%1行").arg(number) + columnPlace(c, sheet_);
            const QString should = QStringLiteral(",应为本软件导出的\"%1\",各列须按导出时的顺序排列!").arg(titles[c]);
            return cell.isEmpty() ? place + QStringLiteral("没有标题") + should
                                  : place + QStringLiteral("的标题是\"%1\"").arg(cell) + should;
        }
        return {};
    }
    // The cells of a row that cells merged down from the titles cover, those
    // holding their column's title emptied.
    std::span<const QStringView> withoutMergedTitles(std::span<const QStringView> cells)
    {
        unmerged_.assign(cells.begin(), cells.end());
        for (size_t c = 0; c < titleCells_.size() && c < unmerged_.size(); ++c)
            if (!unmerged_[c].isEmpty() && unmerged_[c].trimmed() == titleCells_[c])
                unmerged_[c] = QStringView();
        return unmerged_;
    }
    // The titles of the columns after the fiftieth, under which their
    // values are kept: each as written on one line (its first characters),
    // or the column's place where it has none.
    void keepExtraTitles(std::span<const QStringView> cells)
    {
        extraTitles_.clear();
        for (size_t c = kWorkbookColumns; c < cells.size(); ++c) {
            QString t = cells[c].trimmed().first(std::min<qsizetype>(cells[c].trimmed().size(), kTitleKeyChars))
                            .toString()
                            .simplified();
            extraTitles_ << (t.isEmpty() ? columnPlace(int(c), sheet_) : t);
        }
    }
    void growTitles(size_t cells)
    {
        for (size_t c = size_t(kWorkbookColumns) + size_t(extraTitles_.size()); c < cells; ++c)
            extraTitles_ << columnPlace(int(c), sheet_);
    }

    ContactLines& lines_;
    const bool sheet_;
    bool titled_ = false;  // a row of titles was met
    // Of the rows of titles next to each other last met: none; one holding
    // the export's; or none so far, with the fault of the one that holds
    // most of them in order.
    enum class Header { None, Taken, Refused } header_ = Header::None;
    std::vector<QString> titleCells_;  // of the titles taken, trimmed
    std::vector<QStringView> unmerged_;
    QString headerFault_;
    int headerFaultAt_ = 0;
    size_t caption_ = 0;   // contacts taken last from rows of one value
    int nameless_ = 0, namelessCaption_ = 0;  // the same of rows without a name
    qint64 outside_ = 0;                      // cells past the columns read
    int captionRows_ = 0, captions_ = 0;      // rows of one value last, and those passed over
    QStringList captionTexts_, captionNamed_;  // the first few of each
    UnreadCells unread_, captionUnread_;      // the same of cells that cannot be read
    // Above the first titles: the contacts taken from rows of one value, the
    // rows of one value without a name, and their cells that cannot be read;
    // and those rows of one value no longer held.
    std::vector<size_t> aboveOne_;
    int aboveNameless_ = 0;
    UnreadCells aboveUnread_;
    qint64 unheldAbove_ = 0;
    // Contacts of one value after an empty row below the last contact of
    // more values, listed as notes until contacts follow.
    std::vector<size_t> gapNotes_;
    bool contactSeen_ = false, gapSince_ = false;
    bool anyContact_ = false;  // a row read as a contact was taken
    size_t firstAfterTitles_ = 0;     // the first record after the first titles
    std::vector<size_t> pageTitles_;  // the records before each row of titles repeated
    // The last row taken, a name alone, until the row after it tells
    // whether it is a group's title.
    std::optional<size_t> alone_;
    qint64 lastRow_ = 0;
    QStringList extraTitles_;
    QString fault_;
    bool tooMany_ = false;
};

// The cells of a line of a version-5.2 text file, each up to the next TAB,
// as many as a sheet is read for (kWorkbookReadColumns): those after them
// that hold a value are only counted (`outside`), as a workbook's are. With
// `quoted` (a file a spreadsheet wrote), a cell it quoted is read as it
// was: without its quotes, a doubled quote within it one, its TABs and line
// breaks its own.
class LineCells {
public:
    std::span<const QStringView> split(QStringView line, bool quoted, int& outside)
    {
        cells_.clear();
        own_.clear();
        outside = 0;
        // Room for every text taken out of quotes, so that none moves.
        own_.reserve(line.size());
        for (qsizetype at = 0;; ++at) {
            const bool read = cells_.size() < size_t(kWorkbookReadColumns);
            qsizetype end = quoted && at < line.size() && line[at] == u'"' ? QuotedCellEnd(line, at, false) : -1;
            if (end >= 0) {
                const qsizetype from = own_.size();
                for (qsizetype i = at + 1; read && i < end; ++i) {
                    own_ += line[i];
                    i += line[i] == u'"' ? 1 : 0;
                }
                if (read)
                    cells_.push_back(QStringView(own_).sliced(from));
                else
                    outside += holdsValue(line.sliced(at + 1, end - at - 1)) ? 1 : 0;
                at = end + 1;
            } else {
                end = line.indexOf(u'\t', at);
                end = end < 0 ? line.size() : end;
                if (read)
                    cells_.push_back(line.sliced(at, end - at));
                else
                    outside += holdsValue(line.sliced(at, end - at)) ? 1 : 0;
                at = end;
            }
            if (at >= line.size())
                return cells_;
        }
    }

private:
    static bool holdsValue(QStringView cell) { return !std::all_of(cell.begin(), cell.end(), IsBlankOrSpace); }

    std::vector<QStringView> cells_;
    QString own_;
};

}  // namespace

namespace {

// Whether the values of a text are parted by commas (a CSV file named .txt):
// most of its lines that hold a value part them so, outside the cells it
// quotes as CSV quotes them (which may hold commas, TABs and line breaks),
// and few of those hold a TAB outside such cells (a TAB typed into a
// remark). A list of TABs is none, however many of its values hold commas.
bool commaSeparated(QStringView text)
{
    qint64 filled = 0, commaLines = 0, tabLines = 0;
    bool value = false, comma = false, tab = false, fieldStart = true;
    const auto lineEnds = [&] {
        filled += value ? 1 : 0;
        commaLines += value && comma ? 1 : 0;
        tabLines += value && tab ? 1 : 0;
        value = comma = tab = false;
        fieldStart = true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (fieldStart && c == u'"') {
            if (const qsizetype end = QuotedCellEnd(text, i, true, u','); end >= 0) {
                value = value || end > i + 1;
                fieldStart = false;
                i = end;
                continue;
            }
        }
        fieldStart = c == u',';
        if (c == u',') {
            comma = true;
        } else if (c == u'\t') {
            tab = true;
        } else if (c == u'\r' || c == u'\n') {
            i += c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 1 : 0;
            lineEnds();
        } else if (!IsBlankOrSpace(c)) {
            value = true;
        }
    }
    lineEnds();
    return commaLines * 2 > filled && tabLines * 4 < commaLines;
}

// Whether a version-5 text holds the program's own row of titles ("[姓名]"
// and on) in its header, as ContactLines reads it: the file is one the
// program wrote, whose values hold no line break.
bool ownTitled(QStringView text)
{
    bool own = false;
    QString tag, line;
    QStringList values;
    ForEachTextLine(text, false, [&](QStringView l) {
        line = l.toString();
        if (!ParseCfgLine(line, tag, values))
            return false;
        own = tag == QStringLiteral("[姓名]");
        return !own;
    });
    return own;
}

// Why a workbook named as a text file is not read, and what to do.
QString workbookNamedText(FileVersion v, QByteArrayView bytes)
{
    const QString kind = bytes.startsWith("PK") ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    const QString what = QStringLiteral("文件不是文本文件,而是Excel工作簿(%1)").arg(kind) +
                         (bytes.startsWith("PK") ? QStringLiteral("或其他压缩文件") : QString());
    if (v == FileVersion::V52)
        return what + QStringLiteral("!如果是本软件导出的Excel工作簿,请把文件名末尾的.txt改为%1,"
                                     "在文件类型中选\"Excel文件\"后再导入!")
                          .arg(kind);
    return what + QStringLiteral("!请用Excel或LibreOffice打开后,另存为\"文本文件(制表符分隔)\"再导入!");
}

}  // namespace

namespace {

// LoadContactLines over the lines `forEachLine` hands on, one at a time, as
// long as its callback answers true.
// `commas`: the text's values are parted by commas (commaSeparated), which
// refuses it before any line is read.
template <typename ForEachLine>
bool loadLines(FileVersion v, ForEachLine&& forEachLine, bool headerPhase, const QString& path,
               const QDateTime& now, LoadedFile& out, const TextSink& progress, const QString& words, bool commas)
{
    ContactLines taker(v, headerPhase, now, out, progress, words);
    const QString failed = LoaderTitle(v) + QStringLiteral("失败!");
    if (commas) {
        out = LoadedFile();
        out.error = failed + QStringLiteral("文件中各列以逗号分隔,不是制表符分隔的文本文件!请用Excel或LibreOffice打开后,"
                                            "另存为\"文本文件(制表符分隔)\"再导入!");
        return false;
    }
    if (v != FileVersion::V52) {
        // A line is copied for its parser; a file of more contacts than an
        // import takes is read no further.
        QString own;
        forEachLine([&](QStringView line) {
            own.setUnicode(line.data(), line.size());
            taker.take(own);
            return taker.taken() <= size_t(kWorkbookMaxContacts);
        });
        if (taker.taken() > size_t(kWorkbookMaxContacts)) {
            out = LoadedFile();
            out.error = failed + tooManyText(QStringLiteral("文件"));
            return false;
        }
        return taker.finish(path, LoaderTitle(v));
    }
    // A list of this version as a spreadsheet saves it: its titles and
    // captions as in a workbook, its quoted cells as it wrote them.
    ContactRows rows(taker, false);
    LineCells cells;
    qint64 number = 0;  // of the line, as an editor shows it
    QString own;
    forEachLine([&](QStringView line) {
        ++number;
        if (taker.inHeader()) {
            own.setUnicode(line.data(), line.size());
            if (taker.header(own))
                return true;
        }
        if (taker.ownTitles())
            rows.titled();
        SheetRow row{{}, number, false, {}};
        row.cells = cells.split(line, !taker.ownTitles(), row.outside);
        return rows.take(row) && rows.fault().isEmpty();
    });
    rows.end();
    if (!rows.fault().isEmpty()) {
        out = LoadedFile();
        out.error = failed + rows.fault();
        return false;
    }
    rows.tell(out);
    if (rows.tooMany() && !taker.tooLarge()) {
        out = LoadedFile();
        out.error = failed + tooManyText(QStringLiteral("文件"));
        return false;
    }
    return taker.finish(path, LoaderTitle(v));
}

}  // namespace

bool LoadContactLines(FileVersion v, const QStringList& lines, bool headerPhase, const QString& path,
                      const QDateTime& now, LoadedFile& out, const TextSink& progress, const QString& words)
{
    const auto forEachLine = [&](auto&& each) {
        for (const QString& line : lines)
            if (!each(QStringView(line)))
                return;
    };
    return loadLines(v, forEachLine, headerPhase, path, now, out, progress, words,
                     commaSeparated(lines.join(QLatin1Char('\n'))));
}

QString LineEndsText(const TextLineEnds& ends)
{
    if (!ends.mixed())
        return {};
    // The most common way first, then the others with the first line of each.
    struct Kind {
        qint64 count, first;
        const char* name;
    };
    std::array<Kind, 3> kinds{Kind{ends.crlf, ends.firstCrlf, "CR LF"}, Kind{ends.lf, ends.firstLf, "LF"},
                              Kind{ends.cr, ends.firstCr, "CR"}};
    std::sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) {
        return a.count != b.count ? a.count > b.count : a.first < b.first;
    });
    QStringList parts;
    for (const Kind& k : kinds)
        if (k.count > 0)
            parts << QStringLiteral("%1行以%2结尾").arg(k.count).arg(QLatin1String(k.name)) +
                         (parts.isEmpty() ? QString() : QStringLiteral(",如第%1行").arg(k.first));
    return QStringLiteral("文件中各行的换行符不一致(%1),每个换行符都已读作一行的结束;如有单元格的文字本身含有换行,"
                          "它已被分成了几行,请核对!")
        .arg(parts.join(QLatin1Char(';')));
}

QString TooLargeTextFile(qint64 bytes)
{
    constexpr qint64 kMB = 1024 * 1024;
    return QStringLiteral("文件有%1MB,超出了可导入的文本文件的上限%2MB(65536行、每行256列的表格所能容纳的大小),未读入!")
        .arg((bytes + kMB - 1) / kMB)
        .arg((kImportTextFileBytes + kMB - 1) / kMB);
}

bool LoadContactFile(FileVersion v, const QString& path, const QDateTime& now, LoadedFile& out,
                     const TextSink& progress)
{
    out = LoadedFile();
    if (path.isEmpty())
        return false;
    if (v == FileVersion::V10 && !path.right(9).toUpper().endsWith(QStringLiteral("NATUS.TXT"))) {
        out.error = QStringLiteral("v1.0生日文件应该是natus.txt,导入失败!");
        return false;
    }
    const QString failed = LoaderTitle(v) + QStringLiteral("失败!");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = failed;
        return false;
    }
    // A file larger than any list an import holds is refused by its size,
    // before it is read (a file that grows meanwhile, by what was read).
    if (f.size() > kImportTextFileBytes) {
        out.error = failed + TooLargeTextFile(f.size());
        return false;
    }
    Tell(progress, QStringLiteral("对") + SourceWords(v) + QStringLiteral("数据分析提取中,请稍候..."));
    const QByteArray bytes = f.read(kImportTextFileBytes + 1);
    if (bytes.size() > kImportTextFileBytes) {
        out.error = failed + TooLargeTextFile(std::max(f.size(), qint64(bytes.size())));
        return false;
    }
    const UserText read = ReadUserText(bytes);
    if (read.coding == TextCoding::Workbook) {
        out.error = failed + workbookNamedText(v, bytes);
        return false;
    }
    const QString& text = read.text;
    if (v == FileVersion::V10) {
        if (!LoadV10Text(text, out, progress))
            return false;
        out.encoding = read.encoding;
        out.badBytes = read.badBytes;
        out.badLines = TextLinesAt(QByteArrayView(bytes).sliced(read.mark), true, read.badAt, UnreadCells::kNamed);
        return true;
    }
    // The program's own files quote no cell: a quote is a character there.
    const bool quoted = !(IsV5(v) && ownTitled(text));
    // The lines are handed on as views of the text: a short line costs no
    // text of its own.
    TextLineEnds ends;
    const auto forEachLine = [&](auto&& each) { ends = ForEachTextLine(QStringView(text), quoted, each); };
    if (!loadLines(v, forEachLine, IsV5(v), path, now, out, progress, QString(), commaSeparated(text)))
        return false;
    out.encoding = read.encoding;
    out.badBytes = read.badBytes;
    // Named by the lines the rows are named by.
    out.badLines = TextLinesAt(QByteArrayView(bytes).sliced(read.mark), quoted, read.badAt, UnreadCells::kNamed);
    out.lineEnds = ends;
    return true;
}

bool LoadWorkbook52(const QString& path, const QDateTime& now, LoadedFile& out, const TextSink& progress)
{
    out = LoadedFile();
    if (path.isEmpty())
        return false;
    Tell(progress, QStringLiteral("对") + WorkbookWords() + QStringLiteral("数据分析提取中,请稍候..."));
    // Without an Excel service nothing is read. Cells after the fiftieth are
    // kept in the remark, as far as an old sheet has them. Each row goes to
    // the parser as it comes. Once titles refuse the workbook the rest of the
    // sheet is read for its width alone.
    std::unique_ptr<ExcelReader> reader = svc().excel ? svc().excel->reader() : nullptr;
    ContactLines lines(FileVersion::V52, false, now, out, progress, WorkbookWords());
    ContactRows rows(lines, true);
    const SheetRowSink row = [&](const SheetRow& r) { return rows.take(r); };
    int width = 0;
    QString sheet;
    const SheetRead read = reader ? reader->readSheet(path, QStringLiteral("Sheet1"), kWorkbookReadColumns, row, width, sheet)
                                  : SheetRead::Unreadable;
    rows.end();
    const QString failed = WorkbookTitle(path) + QStringLiteral("失败!");
    auto refuse = [&](const QString& cause) {
        out = LoadedFile();
        out.error = failed + cause;
        return false;
    };
    // Titles name the first column missing; a sheet without them says how
    // many it has.
    if (read == SheetRead::Ok && !rows.fault().isEmpty())
        return refuse(QStringLiteral("工作表") + sheet + rows.fault());
    // A sheet without a contact names the other sheets that hold values.
    const QStringList others = read == SheetRead::Ok ? reader->otherSheets() : QStringList();
    const QString elsewhere =
        QStringLiteral(",工作簿中的其他工作表(%1%2)有数据!本软件只导入名为Sheet1的工作表中的生日记录,"
                       "请把要导入的记录复制到工作表%3中后再导入!")
            .arg(others.mid(0, UnreadCells::kNamed).join(QStringLiteral("、")))
            .arg(others.size() > UnreadCells::kNamed ? QStringLiteral("等") : QString())
            .arg(sheet);
    if (read == SheetRead::Ok && width == 0)
        return refuse(others.isEmpty() ? QStringLiteral("工作表%1是空的!本软件只导入名为Sheet1的工作表中的生日记录,"
                                                        "请确认要导入的记录在该工作表中!")
                                             .arg(sheet)
                                       : QStringLiteral("工作表%1是空的").arg(sheet) + elsewhere);
    if (read == SheetRead::Ok && width < kWorkbookColumns)
        return refuse(QStringLiteral("工作表%1只有%2列,少于本软件导出的%3列!").arg(sheet).arg(width).arg(kWorkbookColumns));
    rows.tell(out);
    if (rows.tooMany())
        return refuse(tooManyText(QStringLiteral("工作表") + sheet));
    if (read != SheetRead::Ok && !lines.tooLarge())
        return refuse(workbookFault(read));
    if (out.records.empty() && out.nameless == 0 && out.unread.noResultRows + out.unread.staleRows == 0 &&
        !others.isEmpty())
        return refuse(QStringLiteral("工作表%1中没有生日记录").arg(sheet) + elsewhere);
    out.sheet = sheet;
    out.otherSheets = reader->otherSheets();
    return lines.finish(path, WorkbookTitle(path));
}
