#include "preview_cells.h"

PreviewCells::PreviewCells(const QStringList& columns) : count_(int(columns.size()))
{
    qsizetype total = 0;
    for (const QString& c : columns)
        total += c.size();
    text_.reserve(2 * count_ + total);
    qsizetype end = 0;
    for (const QString& c : columns) {
        end += c.size();
        text_ += QChar(char16_t(end & 0xFFFF));
        text_ += QChar(char16_t(end >> 16));
    }
    for (const QString& c : columns)
        text_ += c;
}

QStringView PreviewCells::view(int i) const
{
    if (i < 0 || i >= count_)
        return {};
    const qsizetype from = i == 0 ? 0 : end(i - 1);
    return QStringView(text_).sliced(2 * count_ + from, end(i) - from);
}

QStringList PreviewCells::toList() const
{
    QStringList list;
    list.reserve(count_);
    for (int i = 0; i < count_; ++i)
        list << at(i);
    return list;
}
