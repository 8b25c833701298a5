#include "ansi_codec.h"

#include <cerrno>
#include <iconv.h>

namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

iconv_t toGb()
{
    static thread_local Iconv cd("GB18030", "UTF-8");
    return cd.get();
}

iconv_t fromGb()
{
    static thread_local Iconv cd("UTF-8", "GB18030");
    return cd.get();
}

}  // namespace

namespace {

// Runs iconv over the whole input. `onBad` handles a byte it cannot convert
// (and returns what to write for it); the output grows as needed.
QByteArray convert(iconv_t cd, const QByteArray& input, qsizetype guess, const char* (*onBad)(unsigned char))
{
    QByteArray in = input;
    QByteArray out(guess + 8, Qt::Uninitialized);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = in.data();
    size_t il = size_t(in.size());
    qsizetype used = 0;
    while (true) {
        char* op = out.data() + used;
        size_t ol = size_t(out.size() - used);
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        used = op - out.data();
        if (r != size_t(-1) || il == 0)
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut at the end): one bad byte.
        const char* put = onBad(static_cast<unsigned char>(*ip));
        const qsizetype n = qsizetype(strlen(put));
        if (out.size() - used < n)
            out.resize(out.size() * 2 + n);
        memcpy(out.data() + used, put, size_t(n));
        used += n;
        ++ip;
        --il;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

}  // namespace

QByteArray ToAnsi(const QString& text)
{
    if (text.isEmpty())
        return {};
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    // toUtf8 turns a lone surrogate into U+FFFD, so iconv always sees valid
    // input; GB18030 encodes every character, so nothing is ever skipped.
    const QByteArray utf8 = text.toUtf8();
    return convert(toGb(), utf8, utf8.size() * 2, [](unsigned char) { return ""; });
}

QString FromAnsi(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // A lone 0x80 is the euro sign of the old code page; any other bad byte
    // becomes the replacement character.
    return QString::fromUtf8(convert(fromGb(), bytes, bytes.size() * 3, [](unsigned char b) {
        return b == 0x80 ? "\xE2\x82\xAC" : "\xEF\xBF\xBD";
    }));
}

int AnsiWidth(const QString& text)
{
    return int(ToAnsi(text).size());
}
