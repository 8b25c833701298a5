/*
 * Exports the notes of JsTx to a TAB-separated text file and brings such a file back in two steps.
 * On the way out each database row becomes a JsFileRow and then one line, with ExportRows given
 * the query and the target path. On the way in ReadJsFile turns lines into rows with display cells
 * and a duplicate mark, and JsImportCommit stores the rows it is handed. The commit takes the SMS
 * option text from the cells, so its rows must have been filled by ReadJsFile first.
 */
#include "js_file_io.h"

#include "export_rows.h"
#include "import_commit.h"
#include "js_captions.h"
#include "js_date_texts.h"
#include "js_store.h"

#include "core/database.h"
#include "core/station.h"
#include "core/text_file.h"
#include "platform/ansi_codec.h"
#include "platform/services.h"

namespace {

// A stored text that is no date goes out unchanged, so the field keeps its content instead of
// turning blank.
QString fileDate(const QString& stored)
{
    const QDate d = DbParseDate(stored);
    return d.isValid() ? ShortDateText(d) : stored;
}

}  // namespace

bool OutJsToTxt(bool automatic, int scope, const TextSink& panel, const QString& path)
{
    if (path.isEmpty())
        return true;
    QString sql = QStringLiteral("SELECT * FROM JsTx");
    QVariantList params;
    // Scopes 1 and 2 split the notes at today: one ending today belongs to 1, one that ended
    // yesterday to 2. Any other scope adds no condition and takes all notes.
    if (scope == 1 || scope == 2) {
        sql += scope == 1 ? QStringLiteral(" WHERE datEnd>=?") : QStringLiteral(" WHERE datEnd<?");
        params << ClockToday();
    }
    sql += QStringLiteral(" ORDER BY datStart");

    int n = 0;
    const RowsExport result = ExportRows(
        path, sql, params,
        [](Query& q) {
            JsFileRow r;
            r.strTitle = q.textOrEmpty("strTitle");
            r.strIsGl = q.textOrEmpty("strIsGl");
            r.datStart = fileDate(q.textOrEmpty("datStart"));
            r.strIsEnd = q.textOrEmpty("strIsEnd");
            r.datEnd = fileDate(q.textOrEmpty("datEnd"));
            r.strTime = q.textOrEmpty("strTime");
            r.strStyle = q.textOrEmpty("strStyle");
            r.intNum1 = int16_t(q.value("intNum1").toInt());
            r.intNum2 = uint8_t(q.value("intNum2").toInt());
            r.strOpt = q.textOrEmpty("strOpt");
            r.strCaption = q.textOrEmpty("strCaption");
            r.strSrId = q.textOrEmpty("strSrId");
            r.strType = q.textOrEmpty("strType");
            r.strNichen = q.textOrEmpty("strNichen");
            r.strChenhu = q.textOrEmpty("strChenhu");
            r.strTel = q.textOrEmpty("strTel");
            r.strContent = q.textOrEmpty("strContent");
            r.strFlag = q.textOrEmpty("strFlag");
            r.strBeizhu = q.textOrEmpty("strBeizhu");
            r.strLeiBie = q.textOrEmpty("strLeiBie");
            r.strProcDate = q.textOrEmpty("strProcDate");
            r.strPic = q.textOrEmpty("strPic");
            return JsFileLine(r);
        },
        [&](int done) {
            // Kept for the closing message. If no count is ever reported, n stays 0 and the export
            // counts as having found nothing.
            n = done;
            Tell(panel, (automatic ? QStringLiteral("记事提醒自动备份中...")
                                   : QStringLiteral("记事提醒导出到外部制表符分割的文本文件中...")) +
                            QString::number(n));
        });
    if (result == RowsExport::FileFailed) {
        Tell(panel, QStringLiteral("目标文件") + path +
                        (automatic ? QStringLiteral("不可访问,记事提醒自动备份失败!")
                                   : QStringLiteral("不可访问,记事提醒导出失败!")));
        return false;
    }
    if (result == RowsExport::ReadFailed) {
        Tell(panel, DamageOr(g().gCnLocal, QStringLiteral("记事提醒读取失败"),
                             (automatic ? QStringLiteral("共享冲突,记事提醒自动备份到")
                                        : QStringLiteral("共享冲突,记事提醒导出到")) +
                                 path + QStringLiteral("失败!")));
        return false;
    }
    // An export without notes is still a success. Only a manual one says so; the automatic backup
    // stays silent.
    if (n > 0)
        Tell(panel, QString::number(n) +
                        (automatic ? QStringLiteral("条记事提醒已自动备份到") : QStringLiteral("条记事提醒已导出到")) +
                        path);
    else if (!automatic)
        Tell(panel, QStringLiteral("没有任何满足范围的记事提醒导出到外部制表符分割的文本文件"));
    return true;
}

// Scans the whole list and reads each start date anew, so the work for a file grows with the
// square of its listed lines.
int MyJsFiAboutHave(const std::vector<JsImportRow>& listed, const QString& title, const QDate& start,
                    const QString& time, const QString& style)
{
    for (const JsImportRow& r : listed)
        if (r.f.strTitle == title && ReadShortDate(r.f.datStart) == start && r.f.strTime == time &&
            r.f.strStyle == style)
            return -1;
    return 0;
}

JsFileRead ReadJsFile(const QString& path, std::vector<JsImportRow>& rows, const std::function<void(int)>& progress)
{
    rows.clear();
    QStringList lines;
    std::vector<bool> undecodable;
    if (!ReadAnsiLines(path, lines, &undecodable))
        return JsFileRead::Failed;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Bytes of no character make the line as malformed as any other.
        if (undecodable[size_t(i)])
            continue;
        const QString& line = lines[i];
        // A new row for every line: a missing optional field would otherwise keep the value of the
        // line before.
        JsImportRow row;
        const JsLine kind = ParseJsLine(line, row.f);
        // One bad number rejects the whole file, and the rows listed so far are dropped so that
        // the caller never sees half a list.
        if (kind == JsLine::BadNumber) {
            rows.clear();
            return JsFileRead::Failed;
        }
        if (kind != JsLine::Note)
            continue;
        const JsFileRow& f = row.f;
        const QDate start = ReadShortDate(f.datStart), end = ReadShortDate(f.datEnd);
        // The flag only chooses the calendar of the shown texts; start and end are the same days
        // either way.
        const bool lunar = f.strIsGl == QStringLiteral("否");
        row.icon = JsStyleIconNumber(f.strStyle);
        // A database error counts as no duplicate.
        row.dup = MyJsAboutHave(f.strTitle, start, f.strTime, f.strStyle) == 1 ||
                  MyJsFiAboutHave(rows, f.strTitle, start, f.strTime, f.strStyle) == -1;
        row.col[0] = f.strTitle;
        row.col[1] = f.strLeiBie;
        row.col[2] = JsDateWeekText(start, lunar, false) + QLatin1Char(' ') + f.strTime;
        row.col[3] = f.strStyle;
        row.col[4] = GetJsXhsm(f.strStyle, f.intNum1, f.intNum2);
        // An empty cell 5 stands for a note without an end date.
        if (f.strIsEnd == QStringLiteral("是"))
            row.col[5] = JsDateWeekText(end, lunar, false);
        // More than a display text: JsImportCommit stores this cell as the note's option.
        row.col[6] = GetJsOptStr(f.strOpt, f.strCaption, f.strSrId, f.strType, f.strNichen, f.strChenhu, f.strTel);
        row.col[7] = f.strContent;
        row.col[8] = f.strFlag;
        row.col[9] = JsShownRemark(f.strBeizhu);
        row.col[10] = f.strPic;
        row.col[11] = f.strProcDate;
        // The row joins the list only after its duplicate check, so it is never compared with
        // itself. `f` refers into the moved row and must not be read after this.
        rows.push_back(std::move(row));
        if (progress)
            progress(int(rows.size()));
    }
    // Duplicates are listed too, so Empty means that no line held a valid note.
    return rows.empty() ? JsFileRead::Empty : JsFileRead::Listed;
}

// The duplicate mark is not looked at here; leaving such rows out is up to the caller. The
// pointed-to rows must stay in place until the call returns.
int JsImportCommit(const std::vector<const JsImportRow*>& rows, const std::function<void(int)>& progress)
{
    return ImportCommit(
        int(rows.size()),
        [&](int i) {
            const JsImportRow& row = *rows[size_t(i)];
            const JsFileRow& f = row.f;
            const QDate start = ReadShortDate(f.datStart);
            // Without an end date the note is stored as ending on its start day, whatever date the
            // file has in that field.
            const QDate end = f.strIsEnd == QStringLiteral("否") ? start : ReadShortDate(f.datEnd);
            return AddJsToMdb(f.strTitle, f.strIsGl, start, f.strIsEnd, end, f.strTime, f.strStyle, f.intNum1,
                              f.intNum2, row.col[6], f.strContent, f.strFlag, f.strBeizhu, f.strLeiBie.trimmed(),
                              f.strProcDate, f.strPic) >= 0;
        },
        progress);
}
