// libFuzzer's entry into the reading of a list's rows: the bytes as the lines
// of a version-5.2 text file (UTF-8, a line each up to an LF), read as the
// import reads a list, with or without the file's header phase by the first
// byte. Every row goes through the rows' reading (RowReading) and the parser.
// And the same bytes as a text file's: its encoding and its lines, split as
// text and as bytes alike, with or without quoted cells by the first byte.
#include "exchange/file_loaders.h"
#include "platform/ansi_codec.h"
#include "platform/text_lines.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool header = data[0] & 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList lines = text.split(QLatin1Char('\n'));
    LoadedFile out;
    LoadContactLines(FileVersion::V52, lines, header, QStringLiteral("p"), QDateTime(QDate(2026, 5, 10), QTime(10, 0)), out);
    // Each record a row of the list, in order.
    qint64 last = 0;
    for (const ImportRecord& r : out.records) {
        if (r.row <= last || r.row > lines.size())
            std::abort();
        last = r.row;
    }

    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const UserText read = ReadUserText(bytes);
    const bool quoted = data[0] & 2;
    QList<qsizetype> sizes;
    const TextLineEnds ends = ForEachTextLine(QStringView(read.text), quoted, [&](QStringView line) {
        sizes << line.size();
        return true;
    });
    if (ends.crlf + ends.lf + ends.cr > sizes.size())
        std::abort();
    // Of an encoding whose characters hold no byte of a line end, TAB or
    // quote, the lines of the bytes are those of the text.
    if (read.coding == TextCoding::Utf8 || read.coding == TextCoding::Gb18030) {
        qsizetype n = 0;
        ForEachTextLine(QByteArrayView(bytes).sliced(read.mark), quoted, [&](QByteArrayView) {
            ++n;
            return true;
        });
        if (n != sizes.size())
            std::abort();
        for (const qint64 line : TextLinesAt(QByteArrayView(bytes).sliced(read.mark), quoted, read.badAt, 3))
            if (line < 1 || line > n)
                std::abort();
    }
    return 0;
}
