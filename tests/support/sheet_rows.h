#pragma once
// A sheet's row as the readers hand it on (views of their texts) and as the
// tests keep it (texts of its own).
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
