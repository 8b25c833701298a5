#pragma once
// Writing our text files (GB18030, CR LF lines) safely: the lines go to a
// temporary file beside the target, which replaces the target in one step
// only when complete, so a failed write never destroys the file that was there.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Appends a value on its one line: each line break (CR LF, a lone CR or LF)
// as ">>", the way remarks store them, and each TAB as a blank, so a line
// keeps its fields whatever the value holds.
void AppendOneLine(QString& line, QStringView value);
// The same, written from `out` on (room for twice the value's length); returns
// the end of what it wrote.
QChar* WriteOneLine(QChar* out, QStringView value);
// A value without the blanks at its ends, nor the TABs and line breaks there
// that a line cannot hold; any other character (an ideographic space) stays.
QStringView OneLineTrimmed(QStringView value);

// Reads one of our text files: its lines converted from GB18030, without
// their ends (CR LF, LF or a lone CR, as other programs may have left them).
// With `undecodable`, for each line whether it holds bytes that are no GB18030
// character (read as U+FFFD). False when the file cannot be read.
bool ReadAnsiLines(const QString& path, QStringList& lines, std::vector<bool>* undecodable = nullptr);

class AnsiTextWriter {
public:
    AnsiTextWriter() = default;
    ~AnsiTextWriter();
    AnsiTextWriter(const AnsiTextWriter&) = delete;
    AnsiTextWriter& operator=(const AnsiTextWriter&) = delete;

    // Creates the temporary file for `target`; false when it cannot.
    bool open(const QString& target);
    bool isOpen() const { return open_; }
    // Adds a line (converted, with CR LF) or ready bytes. False once a write failed.
    bool writeLine(QStringView line);
    bool write(const QByteArray& bytes);
    // Writes what is left, flushes the file to the disk, closes it and
    // renames it over the target (the new name flushed too), so a power cut
    // leaves the old file or the whole new one. False (temporary file
    // dropped) on any failure. `instead`, when given, is the name the file
    // gets in place of the target's.
    bool commit(const QString& instead = QString());
    // Drops the temporary file; the target stays as it was.
    void abandon();

    const QString& target() const { return target_; }

private:
    bool flush();

    bool open_ = false;
    bool failed_ = false;
    QString target_;
    QString temp_;
    QFile file_;
    QByteArray bytes_;  // lines not yet written
};
