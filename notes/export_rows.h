#pragma once
// The file step the note and the work-log exports share.
#include <QString>
#include <QVariantList>
#include <functional>

class Query;

enum class RowsExport {
    Written,      // every row is in the file
    FileFailed,   // a database file, or the file could not be written
    ReadFailed,   // reading the rows failed
};
// Writes one line a row of the query on the local connection into `path`,
// which is replaced only when complete (never a database file); `line` makes
// a row's line, `progress` gets the number of lines after each.
RowsExport ExportRows(const QString& path, const QString& sql, const QVariantList& params,
                      const std::function<QString(Query&)>& line, const std::function<void(int)>& progress);
