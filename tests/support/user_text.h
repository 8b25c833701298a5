#pragma once
// A text as an editor or a converting tool saves it again: in each encoding
// a user's text file comes in.
#include "platform/ansi_codec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The encodings, by the names these tests use.
inline const QStringList& UserTextEncodings()
{
    static const QStringList names{"GB18030", "UTF-8", "UTF-8 BOM", "UTF-16LE BOM", "UTF-16BE BOM", "UTF-16LE"};
    return names;
}

inline QByteArray InEncoding(const QString& text, const QString& encoding)
{
    if (encoding == QLatin1String("GB18030"))
        return ToAnsi(text);
    if (encoding == QLatin1String("UTF-8"))
        return text.toUtf8();
    if (encoding == QLatin1String("UTF-8 BOM"))
        return "\xEF\xBB\xBF" + text.toUtf8();
    const bool big = encoding.startsWith(QLatin1String("UTF-16BE"));
    QByteArray out = !encoding.endsWith(QLatin1String("BOM")) ? QByteArray() : big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += big ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}
