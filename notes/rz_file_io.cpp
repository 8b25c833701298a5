/*
 * Moves work-log entries between the Gzrz table and text files. The export passes each queried row
 * through RzFileLine into the file and, when archiving, deletes the written entries afterwards.
 * The import takes two steps: ReadRzFile parses a file into rows and flags duplicate days without
 * storing anything, then RzImportCommit inserts the rows its caller hands over.
 */
#include "rz_file_io.h"

#include "export_rows.h"
#include "import_commit.h"
#include "js_date_texts.h"
#include "rz_store.h"

#include "core/database.h"
#include "core/station.h"
#include "core/text_file.h"
#include "platform/ansi_codec.h"

bool OutRzToTxt(bool automatic, bool plain, bool archive, bool ranged, const QDate& first, const QDate& last,
                const TextSink& panel, const QString& path)
{
    if (path.isEmpty())
        return true;
    const QString conflict = (automatic ? QStringLiteral("共享冲突,工作日志自动备份到")
                                        : QStringLiteral("共享冲突,工作日志导出到")) +
                             path + QStringLiteral("失败!");
    const QString progressText = automatic ? QStringLiteral("工作日志自动备份中...")
                                 : plain   ? QStringLiteral("工作日志导出到外部文本文件进行中...")
                                           : QStringLiteral("工作日志导出到外部制表符分割的文本文件进行中...");
    QString sql = QStringLiteral("SELECT ID, Start, Content FROM Gzrz");
    QVariantList params;
    if (ranged) {
        // Both bounds are inclusive, so equal dates export a single day.
        sql += QStringLiteral(" WHERE Start>=? AND Start<=?");
        params << first << last;
    }
    sql += QStringLiteral(" ORDER BY ID");

    // The row callback notes each ID as it formats that row, so the archive deletes what was
    // exported. Repeating the range query for the delete could also catch entries added in
    // between.
    std::vector<int32_t> written;  // once the export went through
    const RowsExport result = ExportRows(
        path, sql, params,
        [&](Query& q) {
            written.push_back(int32_t(q.integer(0)));
            return RzFileLine(DbParseDate(q.textOrEmpty(1)), q.textOrEmpty(2), plain);
        },
        [&](int n) { Tell(panel, progressText + QString::number(n)); });
    if (result == RowsExport::FileFailed) {
        Tell(panel, QStringLiteral("目标文件") + path +
                        (automatic ? QStringLiteral("不可访问,工作日志自动备份失败!")
                                   : QStringLiteral("不可访问,工作日志导出失败!")));
        return false;
    }
    if (result == RowsExport::ReadFailed) {
        Tell(panel, DamageOr(g().gCnLocal, QStringLiteral("工作日志读取失败"), conflict));
        return false;
    }
    // The entries leave the table only once the file holding them is safe on
    // the disk, and all of them or none.
    if (archive && DelRzFromMdb(written) != 1) {
        // The export has already succeeded here, so after a failed delete the entries stand both
        // in the file and in the table.
        Tell(panel, conflict);
        return false;
    }
    const QString n = QString::number(written.size());
    // An automatic run that found no entries ends without a message.
    if (!written.empty())
        Tell(panel, automatic ? n + QStringLiteral("条工作日志已自动备份到") + path
                    : plain   ? n + QStringLiteral("条工作日志成功已导出到外部文本文件") + path
                              : n + QStringLiteral("条工作日志已导出到外部制表符分割的文本文件") + path);
    else if (!automatic)
        Tell(panel, plain ? QStringLiteral("没有任何满足范围的工作日志可以导出到外部文本文件")
                          : QStringLiteral("没有任何满足范围的工作日志可以导出到外部制表符分割的文本文件"));
    return true;
}

int MyRzFiAboutHave(const std::vector<RzImportRow>& listed, const QDate& day)
{
    // ReadRzFile gets here only for days the table lacks. Each call walks the list from the start,
    // so the cost for a long file grows with the square of its rows.
    for (const RzImportRow& r : listed)
        if (r.day == day)
            return -1;
    return 0;
}

RzFileRead ReadRzFile(const QString& path, std::vector<RzImportRow>& rows, const std::function<void(int)>& progress)
{
    rows.clear();
    QStringList lines;
    std::vector<bool> undecodable;
    if (!ReadAnsiLines(path, lines, &undecodable))
        return RzFileRead::Failed;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Bytes of no character make the line as malformed as any other.
        if (undecodable[size_t(i)])
            continue;
        const QString& line = lines[i];
        RzImportRow row;
        if (!ParseRzLine(line, row.dateText, row.text))
            continue;
        row.day = ReadShortDate(row.dateText);
        const int have = MyRzHave(row.day);
        // A failed lookup gives up the whole read, so no row is listed with its duplicate state
        // unknown.
        if (have < 0) {
            rows.clear();
            return RzFileRead::DupError;
        }
        // The test comes before push_back, or a row would match itself. Of two lines for a day the
        // table lacks, the first gets dup false and the second true.
        row.dup = have == 1 || MyRzFiAboutHave(rows, row.day) == -1;
        rows.push_back(std::move(row));
        if (progress)
            progress(int(rows.size()));
    }
    return rows.empty() ? RzFileRead::Empty : RzFileRead::Listed;
}

int RzImportCommit(const std::vector<const RzImportRow*>& rows, const std::function<void(int)>& progress)
{
    // The dup flag is not looked at, so leaving flagged rows out is up to the caller. The rows
    // pointed to must stay in place until this returns.
    return ImportCommit(
        int(rows.size()), [&](int i) { return AddRzToMdb(rows[size_t(i)]->day, rows[size_t(i)]->text) >= 0; },
        progress);
}
