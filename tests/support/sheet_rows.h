#pragma once
// A sheet's row as the readers hand it on (views of their texts) and as the
// tests keep it (texts of its own).
#include "platform/services.h"

#include <QStringList>
#include <QStringView>
#include <span>
#include <vector>

inline QStringList RowTexts(std::span<const QStringView> cells)
{
    QStringList texts;
    texts.reserve(qsizetype(cells.size()));
    for (const QStringView c : cells)
        texts << c.toString();
    return texts;
}

inline std::vector<QStringView> RowViews(const QStringList& texts)
{
    return std::vector<QStringView>(texts.begin(), texts.end());
}

// The same with its cells whose value cannot be read marked, after the text
// the reader gave them (none): "<no result>" for a formula saved without its
// result, "<error>" for an error value; and "<stale>" after a formula's
// result that is to be computed again.
inline QStringList RowTexts(const SheetRow& row)
{
    QStringList texts = RowTexts(row.cells);
    for (const FaultyCell& f : row.faulty) {
        const QString mark = f.fault == CellFault::Error   ? QStringLiteral("<error>")
                             : f.fault == CellFault::Stale ? QStringLiteral("<stale>")
                                                           : QStringLiteral("<no result>");
        if (f.column >= 0 && f.column < texts.size())
            texts[f.column] += mark;
        else
            texts << QStringLiteral("column %1 ").arg(f.column) + mark;
    }
    return texts;
}
