#include "sheet_reader.h"

#include "compound_file.h"
#include "heap_reserve.h"
#include "xls_reader.h"
#include "xlsx_reader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// An .xls file of at most this much is read; the read holds what it keeps of
// the workbook stream, not the stream. LibreOffice writes 65,535 contacts
// with every field filled in 59 MB, and more with their card histories.
constexpr qint64 kXlsMaxBytes = qint64(512) << 20;

}  // namespace

namespace {

SheetRead readSheet(const QString& path, const QString& sheet, RowFeed& feed, int& width, QString* name)
{
    width = 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return SheetRead::Unreadable;
    const QByteArray head = f.peek(8);
    if (head.startsWith("PK")) {
        f.close();
        return ReadXlsx(path, sheet, feed, width, name);
    }
    if (IsOldExcelFile(head))
        return SheetRead::OldWorkbook;
    if (!CompoundFile::isCompound(head))
        return SheetRead::NotWorkbook;
    if (f.size() > kXlsMaxBytes)
        return SheetRead::TooLarge;
    return ReadXls(f, sheet, feed, width, name);
}

}  // namespace

SheetRead ReadSheet(const QString& path, const QString& sheet, int columns, const SheetRowSink& row, int& width,
                    QString* name, QStringList* others)
{
    RowFeed feed(std::max(columns, 0), row, QFileInfo(path).size());
    const SheetRead r = readSheet(path, sheet, feed, width, name);
    if (others)
        *others = r == SheetRead::Ok ? feed.otherSheets() : QStringList();
    return r;
}

SheetRead WorkbookReader::readSheet(const QString& path, const QString& sheet, int columns, const SheetRowSink& row,
                                    int& width, QString& name)
{
    // The rows, their records and the preview take up to some 300 MB; the
    // program's minute of giving back releases it.
    ReserveHeap(256u << 20);
    return ReadSheet(path, sheet, columns, row, width, &name, &others_);
}
