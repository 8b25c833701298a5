/*
 * Writes text files in the code page, reads them back as lines, and flattens values to one line.
 * AnsiTextWriter collects bytes in memory and flushes them to a .tmp file beside the target, which
 * commit syncs and puts in place. A failed write sticks until the next open, and a writer dropped
 * without commit removes its temporary file.
 */
#include "text_file.h"

#include "platform/ansi_codec.h"
#include "platform/files.h"

namespace {

// Lines, in the code page, are written a chunk at a time.
constexpr qsizetype kFlushAt = 64 * 1024;

}  // namespace

QChar* WriteOneLine(QChar* out, QStringView t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\t') {
            *out++ = QLatin1Char(' ');
        } else if (c == u'\r' || c == u'\n') {
            *out++ = QLatin1Char('>');
            *out++ = QLatin1Char('>');
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
        } else {
            *out++ = c;
        }
    }
    return out;
}

QStringView OneLineTrimmed(QStringView v)
{
    const auto edge = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype a = 0, b = v.size();
    while (a < b && edge(v[a]))
        ++a;
    while (b > a && edge(v[b - 1]))
        --b;
    return v.mid(a, b - a);
}

void AppendOneLine(QString& line, QStringView value)
{
    // Makes room for the worst case, where each character is a break and becomes two, then cuts
    // back. Appending x LF y to ab grows it to 8, writes x>>y and cuts to 6. The value must not
    // view the line itself, as resizing may move it.
    const qsizetype at = line.size();
    line.resize(at + 2 * value.size());
    line.resize(WriteOneLine(line.data() + at, value) - line.constData());
}

AnsiTextWriter::~AnsiTextWriter() { abandon(); }

bool AnsiTextWriter::open(const QString& target)
{
    abandon();
    target_ = target;
    temp_ = target + QStringLiteral(".tmp");
    failed_ = false;
    file_.setFileName(temp_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    open_ = true;
    bytes_.reserve(kFlushAt + 4096);
    return true;
}

bool AnsiTextWriter::writeLine(QStringView line)
{
    if (!open_ || failed_)
        return false;
    AppendAnsi(bytes_, line);
    bytes_ += "\r\n";
    // A failed flush may have written part of the buffer, so the failure is final: another try
    // would repeat those bytes.
    if (bytes_.size() >= kFlushAt && !flush())
        failed_ = true;
    return !failed_;
}

bool AnsiTextWriter::write(const QByteArray& bytes)
{
    if (!open_ || failed_)
        return false;
    bytes_ += bytes;
    if (bytes_.size() >= kFlushAt && !flush())
        failed_ = true;
    return !failed_;
}

bool AnsiTextWriter::commit(const QString& instead)
{
    if (!open_)
        return false;
    if (failed_ || !flush()) {
        abandon();
        return false;
    }
    file_.close();
    // Closing and syncing come before the replacement, so that a crash does not leave the target
    // with missing bytes. The && chain skips ReplaceFile when either fails.
    const bool ok = file_.error() == QFileDevice::NoError && SyncFile(temp_) &&
                    ReplaceFile(temp_, instead.isEmpty() ? target_ : instead);
    if (!ok) {
        abandon();
        return false;
    }
    open_ = false;
    return true;
}

void AnsiTextWriter::abandon()
{
    // After a commit this does nothing, so the destructor leaves the finished file alone.
    if (!open_)
        return;
    open_ = false;
    file_.close();
    QFile::remove(temp_);
    bytes_.clear();
}

bool AnsiTextWriter::flush()
{
    const char* p = bytes_.constData();
    qint64 left = bytes_.size();
    while (left > 0) {
        const qint64 n = file_.write(p, left);
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    bytes_.resize(0);  // keeps its capacity for the next lines
    return true;
}

bool ReadAnsiLines(const QString& path, QStringList& lines, std::vector<bool>* undecodable)
{
    lines.clear();
    if (undecodable)
        undecodable->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // No byte of a GB18030 character is a CR or an LF, so the bytes split
    // where the characters would.
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        bool bad = false;
        lines << FromAnsi(bytes.mid(at, end - at), bad);
        if (undecodable)
            undecodable->push_back(bad);
        // For a CR LF b LF, the first line ends at 1 and the next starts at 3; then 5 is the end,
        // so a final break adds no empty line.
        at = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return true;
}
