#pragma once
// A text field of a record: holds at most W characters, a longer value is cut
// on assignment (the way the records of the original kept their widths).
#include <QString>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

// How many units of a text a field of width w keeps: never a character as
// a reader sees it split (a letter and the marks over it, as Thai writes a
// vowel or a tone, a pair of surrogates).
inline qsizetype KeptWidth(QStringView s, int w)
{
    if (s.size() <= w)
        return s.size();
    if (w <= 0)
        return 0;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s.data(), s.size());
    f.setPosition(w);
    if (f.isAtBoundary())
        return w;
    return std::max<qsizetype>(0, f.toPreviousBoundary());
}

inline QString CutToWidth(const QString& s, int w)
{
    const qsizetype n = KeptWidth(s, w);
    return n == s.size() ? s : s.left(n);
}

template <int W>
class FixedText {
public:
    static constexpr int width = W;
    FixedText() = default;
    FixedText(const QString& s) : v_(CutToWidth(s, W)) {}
    FixedText(const char* s) : v_(CutToWidth(QString::fromUtf8(s), W)) {}
    FixedText& operator=(const QString& s)
    {
        v_ = CutToWidth(s, W);
        return *this;
    }
    // A value made for the field is taken as it is, without a copy.
    FixedText& operator=(QString&& s)
    {
        if (s.size() <= W)
            v_ = std::move(s);
        else
            v_ = CutToWidth(s, W);
        return *this;
    }
    FixedText& operator=(const char* s) { return *this = QString::fromUtf8(s); }
    // The value (no view of the field itself) copied into the field's own
    // block when it has one with room: a record that a loader fills line
    // after line allocates nothing once its fields have grown.
    FixedText& assign(QStringView s)
    {
        s = s.first(KeptWidth(s, W));
        if (s.isEmpty()) {
            v_.truncate(0);
            return *this;
        }
        v_.resize(s.size());
        std::copy(s.begin(), s.end(), v_.begin());
        return *this;
    }
    operator const QString&() const { return v_; }
    const QString& str() const { return v_; }
    QString trimmed() const { return v_.trimmed(); }
    bool isEmpty() const { return v_.isEmpty(); }
    qsizetype size() const { return v_.size(); }
    void clear() { v_.clear(); }

    friend bool operator==(const FixedText& a, const QString& b) { return a.v_ == b; }
    friend bool operator==(const FixedText& a, const char* b) { return a.v_ == QString::fromUtf8(b); }
    template <int V>
    friend bool operator==(const FixedText& a, const FixedText<V>& b) { return a.v_ == b.str(); }

private:
    QString v_;
};
