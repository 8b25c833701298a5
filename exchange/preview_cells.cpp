/*
 * Packs a row's column texts into one string, two units per column in front recording where each
 * ends, and slices them out again. A view points into that string and must not outlive it; at and
 * toList make copies.
 */
#include "preview_cells.h"

PreviewCells PreviewCells::Builder::done() const
{
    PreviewCells cells;
    cells.count_ = int(ends_.size());
    // Of its size exactly: a long import keeps one for each contact.
    cells.text_ = QString(2 * ends_.size() + size_, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(cells.text_.data());
    // Low half first, as end() reads it: 70000 is stored as 4464 and 1.
    for (const qsizetype end : ends_) {
        *to++ = char16_t(end & 0xFFFF);
        *to++ = char16_t(end >> 16);
    }
    for (const QStringView part : parts_)
        to = std::copy(part.utf16(), part.utf16() + part.size(), to);
    return cells;
}

PreviewCells::PreviewCells(const QStringList& columns)
{
    Builder b;
    for (const QString& c : columns)
        b << c;
    *this = b.done();
}

QStringView PreviewCells::view(int i) const
{
    if (i < 0 || i >= count_)
        return {};
    // With ends 2 and 5, column 1 is three units from offset 4 + 2.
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
