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

    // toUtf8 turns a lone surrogate into U+FFFD, so iconv always sees valid input.
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 8, Qt::Uninitialized);
    iconv_t cd = toGb();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    while (il > 0) {
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = op - out.data();
            out.resize(out.size() * 2);
            op = out.data() + used;
            ol = size_t(out.size() - used);
        } else {
            // Cannot happen for GB18030; skip the byte rather than loop.
            ++ip;
            --il;
        }
    }
    out.resize(op - out.data());
    return out;
}

QString FromAnsi(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QByteArray in = bytes;
    QByteArray out(in.size() * 3 + 8, Qt::Uninitialized);
    iconv_t cd = fromGb();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    auto put = [&](const char* s) {
        const size_t n = strlen(s);
        if (ol < n) {
            const qsizetype used = op - out.data();
            out.resize(out.size() * 2 + 8);
            op = out.data() + used;
            ol = size_t(out.size() - used);
        }
        memcpy(op, s, n);
        op += n;
        ol -= n;
    };
    while (il > 0) {
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = op - out.data();
            out.resize(out.size() * 2);
            op = out.data() + used;
            ol = size_t(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut at the end): one bad byte.
        put(static_cast<unsigned char>(*ip) == 0x80 ? "\xE2\x82\xAC" : "\xEF\xBF\xBD");
        ++ip;
        --il;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(op - out.data());
    return QString::fromUtf8(out);
}

int AnsiWidth(const QString& text)
{
    return int(ToAnsi(text).size());
}
