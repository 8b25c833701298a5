#pragma once
// The texts of an import preview row's columns, end to end in one string
// behind the place where each ends: a row costs one block of memory however
// many columns it has, and the record a loader keeps and the row the preview
// lists share that block.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

class PreviewCells {
public:
    // Made column by column, each of one or more parts, without a block of
    // its own for any of them: the parts are copied once, into the row's
    // block, when it is done. What a part views must last until then.
    class Builder {
    public:
        Builder& add(QStringView part)
        {
            parts_.append(part);
            size_ += part.size();
            return *this;
        }
        Builder& end()
        {
            ends_.append(size_);
            return *this;
        }
        Builder& operator<<(QStringView column) { return add(column).end(); }
        PreviewCells done() const;

    private:
        QVarLengthArray<QStringView, 64> parts_;
        QVarLengthArray<qsizetype, 64> ends_;
        qsizetype size_ = 0;
    };

    PreviewCells() = default;
    PreviewCells(const QStringList& columns);  // a row is made from its texts
    int size() const { return count_; }
    // Column i; empty past the last.
    QStringView view(int i) const;
    QString at(int i) const { return view(i).toString(); }
    const QString operator[](int i) const { return at(i); }
    QStringList toList() const;
    friend bool operator==(const PreviewCells& a, const PreviewCells& b) { return a.text_ == b.text_; }

private:
    // Where column i ends among the texts, in the two units before them.
    qsizetype end(int i) const { return text_[2 * i].unicode() | qsizetype(text_[2 * i + 1].unicode()) << 16; }

    QString text_;
    int count_ = 0;
};
