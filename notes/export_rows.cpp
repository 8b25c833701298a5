/*
 * Streams the rows of a query through the caller's formatter into a text writer, and commits the
 * text only when both reading and writing got to the end.
 */
#include "export_rows.h"

#include "core/backup_target.h"
#include "core/station.h"
#include "core/text_file.h"

RowsExport ExportRows(const QString& path, const QString& sql, const QVariantList& params,
                      const std::function<QString(Query&)>& line, const std::function<void(int)>& progress)
{
    // A database file is never overwritten with text.
    AnsiTextWriter out;
    // The tests run left to right and stop at the first true one, so open() is not reached for a
    // database file.
    if (IsDatabaseFile(path) || IsDatabaseFile(path + QStringLiteral(".tmp")) || !out.open(path))
        return RowsExport::FileFailed;
    int n = 0;
    bool readOk = true, writeOk = true;
    {
        Query q(g().gCnLocal, sql, params);
        while (q.next()) {
            const QString text = line(q);
            // The formatter works on the query itself and can make it fail; a line built from such
            // a read is not written.
            if (!q.ok())
                break;
            if (!out.writeLine(text)) {
                writeOk = false;
                break;
            }
            ++n;
            if (progress)
                progress(n);
        }
        readOk = q.ok();
    }
    if (!writeOk)
        return RowsExport::FileFailed;
    // The earlier file stays as it was.
    if (!readOk)
        return RowsExport::ReadFailed;
    return out.commit() ? RowsExport::Written : RowsExport::FileFailed;
}
