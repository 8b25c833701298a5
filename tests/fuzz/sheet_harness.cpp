#include "fuzz/sheet_harness.h"

#include "platform/real/sheet_reader.h"
#include "platform/real/xls_dimensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

bool keepsBounds(const SheetRows& s)
{
    if (s.columns < 0 || s.columns > kFuzzColumns || s.rows.size() > kSheetMaxRows)
        return false;
    for (const QStringList& r : s.rows)
        if (r.size() != s.columns)
            return false;
    return true;
}

FuzzRun sheetRun(SheetRead result, const SheetRows& s)
{
    FuzzRun run;
    run.result = result;
    run.rows = int(s.rows.size());
    run.columns = s.columns;
    // A refused or unreadable sheet hands back nothing; a sheet read has its first row.
    run.boundsHeld = result == SheetRead::Ok ? keepsBounds(s) && !s.rows.isEmpty() : s.rows.isEmpty();
    return run;
}

}  // namespace

QString FuzzScratchFile()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("natus_sheet_fuzz_%1.bin").arg(QCoreApplication::applicationPid()));
    return path;
}

QByteArray FuzzInput(FuzzKind kind, const QByteArray& payload) { return char(kind) + payload; }

FuzzRun FuzzSheet(const uint8_t* data, size_t size)
{
    if (size == 0)
        return {};
    // The fuzzer's bytes, not copied: they outlive the run.
    const QByteArray payload = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (FuzzKind(data[0] % 4)) {
    case FuzzKind::File: {
        QFile f(FuzzScratchFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(payload);
        f.close();
        SheetRows s;
        const SheetRead r = ReadSheet(f.fileName(), QStringLiteral("Sheet1"), kFuzzColumns, s);
        // No file is left in the temporary folder after the run.
        f.remove();
        return sheetRun(r, s);
    }
    case FuzzKind::SheetXml: {
        SheetRows s;
        const SheetRead r = ReadSheetXml(BufferSource(payload), {QStringLiteral("甲"), QStringLiteral("乙")},
                                         kFuzzColumns, s);
        return sheetRun(r, s);
    }
    case FuzzKind::SharedXml: {
        QStringList strings;
        FuzzRun run;
        run.result = ReadSharedStrings(BufferSource(payload), strings);
        run.rows = int(strings.size());
        return run;
    }
    case FuzzKind::Compound: {
        FuzzRun run;
        run.result = XlsClaimedCells(payload) ? SheetRead::Ok : SheetRead::Unreadable;
        return run;
    }
    }
    return {};
}
