#include "xls_crypt.h"

#include "little_endian.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr qsizetype kBlockBytes = 1024;


QByteArray le32(uint32_t v)
{
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, 4);
}

QByteArray utf16le(const QString& s)
{
    QByteArray out;
    for (const QChar c : s)
        out += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    return out;
}

QByteArray hash(const QByteArray& data, QCryptographicHash::Algorithm a) { return QCryptographicHash::hash(data, a); }

// RC4, as the format uses it.
class Rc4 {
public:
    explicit Rc4(const QByteArray& key)
    {
        for (int k = 0; k < 256; ++k)
            s_[k] = uint8_t(k);
        uint8_t j = 0;
        for (int k = 0; k < 256; ++k) {
            j = uint8_t(j + s_[k] + uint8_t(key[k % key.size()]));
            std::swap(s_[k], s_[j]);
        }
    }
    uint8_t next()
    {
        ++i_;
        j_ = uint8_t(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        return s_[uint8_t(s_[i_] + s_[j_])];
    }
    // `n` bytes XORed with the key stream.
    void apply(char* data, qsizetype n)
    {
        for (qsizetype k = 0; k < n; ++k)
            data[k] = char(data[k] ^ next());
    }

private:
    uint8_t s_[256];
    uint8_t i_ = 0, j_ = 0;
};

// What the key of every block comes from: Office 97/2000 truncates the
// password's hash, salted sixteen times, to 40 bits; CryptoAPI hashes salt
// and password once.
QByteArray base97(const QString& password, const QByteArray& salt)
{
    const QByteArray h0 = hash(utf16le(password), QCryptographicHash::Md5).left(5);
    return hash(QByteArray(h0 + salt).repeated(16), QCryptographicHash::Md5).left(5);
}

QByteArray key97(const QByteArray& base, uint32_t block) { return hash(base + le32(block), QCryptographicHash::Md5); }

QByteArray baseCryptoApi(const QString& password, const QByteArray& salt)
{
    return hash(salt + utf16le(password), QCryptographicHash::Sha1);
}

// A key of 40 bits is padded with zeros to 128.
QByteArray keyCryptoApi(const QByteArray& base, uint32_t block, int keyBits)
{
    QByteArray key = hash(base + le32(block), QCryptographicHash::Sha1).left(keyBits / 8);
    if (keyBits == 40)
        key += QByteArray(11, '\0');
    return key;
}

// Records whose data stays clear in an encrypted stream.
bool clearRecord(uint16_t type)
{
    switch (type) {
    case 0x0809:  // BOF
    case 0x002F:  // FILEPASS
    case 0x0194:  // USREXCL
    case 0x0195:  // FILELOCK
    case 0x00E1:  // INTERFACEHDR
    case 0x0196:  // RRDINFO
    case 0x0138:  // RRDHEAD
        return true;
    default:
        return false;
    }
}

}  // namespace

XlsUnlock UnlockXlsStream(QByteArray& stream, qsizetype at, qsizetype size)
{
    const QByteArray pass = stream.mid(at, size);
    // RC4 (type 1) alone: the XOR obfuscation of type 0 is not read.
    if (size < 2)
        return XlsUnlock::Damaged;
    if (LeU16(pass, 0) != 1)
        return XlsUnlock::Locked;
    if (size < 6)
        return XlsUnlock::Damaged;
    const uint16_t major = LeU16(pass, 2), minor = LeU16(pass, 4);
    QByteArray base;
    int keyBits = 128;
    QByteArray verifier, verifierHash;
    QCryptographicHash::Algorithm check = QCryptographicHash::Md5;
    if (major == 1 && minor == 1) {
        // Salt, verifier and its hash, 16 bytes each.
        if (size < 54)
            return XlsUnlock::Damaged;
        base = base97(kExcelDefaultPassword, pass.mid(6, 16));
        verifier = pass.mid(22, 16);
        verifierHash = pass.mid(38, 16);
    } else if ((major == 2 || major == 3 || major == 4) && minor == 2) {
        // Flags, the header's size, the header, then salt, verifier and its
        // hash, each behind its size.
        const qsizetype header = size < 14 ? 0 : LeU32(pass, 10);
        if (header < 32 || header > size - 14 - 60)
            return XlsUnlock::Damaged;
        const uint32_t algorithm = LeU32(pass, 14 + 8), hashAlgorithm = LeU32(pass, 14 + 12);
        const uint32_t bits = LeU32(pass, 14 + 16);
        const qsizetype v = 14 + header;
        if (LeU32(pass, v) != 16 || LeU32(pass, v + 36) != 20)
            return XlsUnlock::Damaged;
        if ((algorithm != 0x6801 && algorithm != 0) || (hashAlgorithm != 0x8004 && hashAlgorithm != 0))
            return XlsUnlock::Locked;
        keyBits = bits == 0 ? 40 : int(bits);
        if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)
            return XlsUnlock::Damaged;
        base = baseCryptoApi(kExcelDefaultPassword, pass.mid(v + 4, 16));
        verifier = pass.mid(v + 20, 16);
        verifierHash = pass.mid(v + 40, 20);
        check = QCryptographicHash::Sha1;
    } else {
        return XlsUnlock::Locked;
    }
    const bool md5 = check == QCryptographicHash::Md5;
    auto key = [&](uint32_t block) { return md5 ? key97(base, block) : keyCryptoApi(base, block, keyBits); };
    // The verifier and its hash, decrypted with the key of block 0, tell
    // whether the password is the one.
    Rc4 first(key(0));
    first.apply(verifier.data(), verifier.size());
    first.apply(verifierHash.data(), verifierHash.size());
    if (hash(verifier, check) != verifierHash)
        return XlsUnlock::Locked;

    // Each byte of the stream is encrypted with the key of its block, at
    // its place in the block; record headers stay clear.
    char* data = stream.data();
    std::optional<Rc4> rc4;
    uint32_t block = 0;
    qsizetype used = 0;  // of the current block's key stream
    auto decrypt = [&](qsizetype from, qsizetype to) {
        while (from < to) {
            const uint32_t b = uint32_t(from / kBlockBytes);
            const qsizetype in = from % kBlockBytes;
            if (!rc4 || b != block || used > in) {
                rc4.emplace(key(b));
                block = b;
                used = 0;
            }
            for (; used < in; ++used)
                rc4->next();
            const qsizetype n = std::min(to - from, kBlockBytes - in);
            rc4->apply(data + from, n);
            used += n;
            from += n;
        }
    };
    for (qsizetype r = at + size; r + 4 <= stream.size();) {
        const uint16_t type = LeU16(stream, r);
        const qsizetype from = r + 4, end = std::min(from + LeU16(stream, r + 2), stream.size());
        // A sheet's place in the stream stays clear, its name does not.
        if (!clearRecord(type))
            decrypt(type == 0x0085 ? from + 4 : from, end);
        r = from + LeU16(stream, r + 2);
    }
    return XlsUnlock::Opened;
}
