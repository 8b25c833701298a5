#pragma once
// Where an export reports its progress and result (the target control of the
// exports: a status panel, a label).
#include <QString>

#include <charconv>
#include <functional>
#include <iterator>

using TextSink = std::function<void(const QString&)>;

// Tells the sink, when there is one.
inline void Tell(const TextSink& sink, const QString& text)
{
    if (sink)
        sink(text);
}

// A progress text: `text` and the count after it, made in one block (an
// import tells one for every row).
inline QString CountedText(const QString& text, qint64 count)
{
    char digits[24];
    const char* const end = std::to_chars(digits, std::end(digits), count).ptr;
    return text + QLatin1String(digits, end - digits);
}
