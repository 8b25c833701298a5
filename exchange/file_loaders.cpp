#include "file_loaders.h"

#include "contact_xls_out.h"
#include "preview_rows.h"
#include "section_lines.h"

#include "core/date_text.h"
#include "core/helpers.h"
#include "platform/ansi_codec.h"
#include "platform/services.h"

#include <QFile>
#include <QRegularExpression>

#include <utility>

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
        r.Duanxin = QStringLiteral("否");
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
        if (header_) {
            QString tag;
            QStringList values;
            if (ParseCfgLine(line, tag, values)) {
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
                return;
            }
            header_ = false;
        }
        ImportLine rec;
        parse_(line, rec, now_);
        keep(std::move(rec));
    }

    // A workbook's row, its cells the columns of a version-5.2 line. False
    // once the import holds all it may.
    bool takeRow(std::span<const QStringView> cells)
    {
        ImportLine rec;
        ParseBirthRowV52(cells, rec, now_);
        return keep(std::move(rec));
    }

    // Passes over the contacts taken so far.
    void dropTaken()
    {
        out_.records.clear();
        out_.keptValues = 0;
        held_ = 0;
    }

    // What the file holds beyond what the import takes (see kImportTextChars).
    bool tooLarge() const { return held_ > kImportTextChars; }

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
            out_.error = emptyText(v_, path);
            return false;
        }
        return true;
    }

private:
    // Keeps a contact (a line whose name is not empty); false once the
    // remarks and histories kept are more than an import holds.
    bool keep(ImportLine&& rec)
    {
        if (tooLarge())
            return false;
        if (TrimBlanks(rec.rec.About).isEmpty())
            return true;
        held_ += rec.beizhu.size() + rec.jifenProc.size();
        if (tooLarge())
            return false;
        settleGreeting(v_, rec);
        out_.keptValues += int(rec.kept.size());
        out_.records.push_back(TakenRecord(rec, v_));
        if (progress_)
            progress_(taking_ + QString::number(out_.records.size()));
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
    QString tag_, taking_;
    bool header_ = false, accepted_ = false, ownBlock_ = false;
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
    case SheetRead::TooManyRows:
        return QStringLiteral("工作表Sheet1过大,超出可导入的范围(最多%1行)!").arg(kSheetMaxRows);
    case SheetRead::TooLarge: return TooMuchText();
    default: return {};
    }
}

}  // namespace

ImportRecord TakenRecord(const ImportLine& line, FileVersion v)
{
    return {PreviewColumns(line, v), line.beizhu, line.jifenProc};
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

QStringList SplitCrLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r')
            continue;
        lines << text.mid(start, i - start);
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

bool LoadContactLines(FileVersion v, const QStringList& lines, bool headerPhase, const QString& path,
                      const QDateTime& now, LoadedFile& out, const TextSink& progress, const QString& words)
{
    ContactLines taker(v, headerPhase, now, out, progress, words);
    for (const QString& line : lines)
        taker.take(line);
    return taker.finish(path, LoaderTitle(v));
}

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
        out.records.push_back(TakenRecord(rec, FileVersion::V10));
        Tell(progress, taking + QString::number(out.records.size()));
    }
    if (out.records.empty()) {
        out.error = emptyText(FileVersion::V10, QString());
        return false;
    }
    return true;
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = LoaderTitle(v) + QStringLiteral("失败!");
        return false;
    }
    Tell(progress, QStringLiteral("对") + SourceWords(v) + QStringLiteral("数据分析提取中,请稍候..."));
    const QString text = FromAnsi(f.readAll());
    if (v == FileVersion::V10)
        return LoadV10Text(text, out, progress);
    const bool v5 = v == FileVersion::V52 || v == FileVersion::V51 || v == FileVersion::V50;
    return LoadContactLines(v, SplitCrLines(text), v5, path, now, out, progress);
}

QString WorkbookWords() { return QStringLiteral("v5.2导出的Excel文件"); }

QString WorkbookTitle(const QString& path)
{
    const bool xlsx = path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    return QStringLiteral("从v5.2导出的Excel文件(") + (xlsx ? QStringLiteral("*.xlsx") : QStringLiteral("*.xls")) +
           QStringLiteral(")导入生日记录");
}

namespace {

// A row of the program's own column titles, each cell trimmed.
bool isTitleRow(std::span<const QStringView> cells)
{
    const QStringList& titles = BirthXlsColumns();
    if (qsizetype(cells.size()) < titles.size())
        return false;
    for (qsizetype c = 0; c < titles.size(); ++c)
        if (QStringView(cells[size_t(c)]).trimmed() != titles[c])
            return false;
    return true;
}

}  // namespace

bool LoadWorkbook52(const QString& path, const QDateTime& now, LoadedFile& out, const TextSink& progress)
{
    out = LoadedFile();
    if (path.isEmpty())
        return false;
    Tell(progress, QStringLiteral("对") + WorkbookWords() + QStringLiteral("数据分析提取中,请稍候..."));
    // Without an Excel service nothing is read. Cells after the fiftieth are
    // never taken, so they are not read. Each row goes to the parser as it
    // comes. The title row is the first that holds the program's own column
    // titles, and the rows above it (a caption, as lists made for printing
    // have) are passed over; a sheet without such a row has its titles in its
    // first row. A row of those titles is never a contact.
    std::unique_ptr<ExcelReader> reader = svc().excel ? svc().excel->reader() : nullptr;
    ContactLines lines(FileVersion::V52, false, now, out, progress, WorkbookWords());
    bool first = true, titled = false;
    int width = 0;
    const SheetRowSink row = [&](std::span<const QStringView> cells) {
        if (isTitleRow(cells)) {
            if (!std::exchange(titled, true))
                lines.dropTaken();
            first = false;
            return true;
        }
        return std::exchange(first, false) || lines.takeRow(cells);
    };
    const SheetRead read =
        reader ? reader->readSheet(path, QStringLiteral("Sheet1"), kWorkbookColumns, row, width) : SheetRead::Unreadable;
    const QString failed = WorkbookTitle(path) + QStringLiteral("失败!");
    if (read == SheetRead::Ok && width < kWorkbookColumns) {
        out = LoadedFile();
        out.error = failed + QStringLiteral("工作表Sheet1只有%1列,少于本软件导出的%2列!").arg(width).arg(kWorkbookColumns);
        return false;
    }
    if (read != SheetRead::Ok && !lines.tooLarge()) {
        out = LoadedFile();
        out.error = failed + workbookFault(read);
        return false;
    }
    return lines.finish(path, WorkbookTitle(path));
}
