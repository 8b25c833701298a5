#include "xls_crypt.h"

#include "little_endian.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr qsizetype kBlockBytes = 1024;


QByteArray hash(const QByteArray& data, QCryptographicHash::Algorithm a) { return QCryptographicHash::hash(data, a); }

// What the key of every block comes from: Office 97/2000 truncates the
// password's hash, salted sixteen times, to 40 bits; CryptoAPI hashes salt
// and password once.
QByteArray base97(const QString& password, const QByteArray& salt)
{
    const QByteArray h0 = hash(PasswordBytes(password), QCryptographicHash::Md5).left(5);
    return hash(QByteArray(h0 + salt).repeated(16), QCryptographicHash::Md5).left(5);
}

QByteArray key97(const QByteArray& base, uint32_t block) { return hash(base + LeBytes32(block), QCryptographicHash::Md5); }

QByteArray baseCryptoApi(const QString& password, const QByteArray& salt)
{
    return hash(salt + PasswordBytes(password), QCryptographicHash::Sha1);
}

// A key of 40 bits is padded with zeros to 128.
QByteArray keyCryptoApi(const QByteArray& base, uint32_t block, int keyBits)
{
    QByteArray key = hash(base + LeBytes32(block), QCryptographicHash::Sha1).left(keyBits / 8);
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

QByteArray PasswordBytes(const QString& password)
{
    QByteArray out;
    for (const QChar c : password)
        out += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    return out;
}

Rc4::Rc4(const QByteArray& key)
{
    // Every block of a stream has a key of its own: this runs for each.
    const auto* bytes = reinterpret_cast<const uint8_t*>(key.constData());
    const qsizetype n = key.size();
    for (uint32_t k = 0; k < 256; ++k)
        s_[k] = k;
    uint8_t j = 0;
    for (qsizetype k = 0, at = 0; k < 256; ++k, at = at + 1 == n ? 0 : at + 1) {
        j = uint8_t(j + s_[k] + bytes[at]);
        std::swap(s_[k], s_[j]);
    }
}

void Rc4::apply(char* data, qsizetype n)
{
    // The state in locals: a store through `data` could be to any of it.
    uint8_t i = i_, j = j_;
    uint32_t* s = s_;
    for (qsizetype k = 0; k < n; ++k) {
        ++i;
        const uint32_t si = s[i];
        j = uint8_t(j + si);
        const uint32_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        data[k] = char(uint8_t(data[k]) ^ s[uint8_t(si + sj)]);
    }
    i_ = i;
    j_ = j;
}

void Rc4::skip(qsizetype n)
{
    uint8_t i = i_, j = j_;
    for (qsizetype k = 0; k < n; ++k) {
        ++i;
        const uint32_t si = s_[i];
        j = uint8_t(j + si);
        s_[i] = s_[j];
        s_[j] = si;
    }
    i_ = i;
    j_ = j;
}

XlsUnlock XlsDecryptor::open(const QByteArray& pass, qint64 end)
{
    const qsizetype size = pass.size();
    // RC4 (type 1) alone: the XOR obfuscation of type 0 is not read.
    if (size < 2)
        return XlsUnlock::Damaged;
    if (LeU16(pass, 0) != 1)
        return XlsUnlock::Locked;
    if (size < 6)
        return XlsUnlock::Damaged;
    const uint16_t major = LeU16(pass, 2), minor = LeU16(pass, 4);
    QByteArray verifier, verifierHash;
    if (major == 1 && minor == 1) {
        // Salt, verifier and its hash, 16 bytes each.
        if (size < 54)
            return XlsUnlock::Damaged;
        md5_ = true;
        base_ = base97(kExcelDefaultPassword, pass.mid(6, 16));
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
        keyBits_ = bits == 0 ? 40 : int(bits);
        if (keyBits_ < 40 || keyBits_ > 128 || keyBits_ % 8 != 0)
            return XlsUnlock::Damaged;
        md5_ = false;
        base_ = baseCryptoApi(kExcelDefaultPassword, pass.mid(v + 4, 16));
        verifier = pass.mid(v + 20, 16);
        verifierHash = pass.mid(v + 40, 20);
    } else {
        return XlsUnlock::Locked;
    }
    // The verifier and its hash, decrypted with the key of block 0, tell
    // whether the password is the one.
    const QCryptographicHash::Algorithm check = md5_ ? QCryptographicHash::Md5 : QCryptographicHash::Sha1;
    Rc4 first(key(0));
    first.apply(verifier.data(), verifier.size());
    first.apply(verifierHash.data(), verifierHash.size());
    if (hash(verifier, check) != verifierHash)
        return XlsUnlock::Locked;
    end_ = end;
    return XlsUnlock::Opened;
}

QByteArray XlsDecryptor::key(uint32_t block) const
{
    return md5_ ? key97(base_, block) : keyCryptoApi(base_, block, keyBits_);
}

void XlsDecryptor::record(uint16_t type, qint64 at, char* data, qsizetype size)
{
    // Record headers stay clear, and so does a sheet's place in the stream
    // (its name does not).
    if (end_ < 0 || at <= end_ || clearRecord(type))
        return;
    const qsizetype clear = type == 0x0085 ? std::min<qsizetype>(4, size) : 0;
    decrypt(at + clear, data + clear, size - clear);
}

void XlsDecryptor::decrypt(qint64 at, char* data, qsizetype n)
{
    while (n > 0) {
        const uint32_t b = uint32_t(at / kBlockBytes);
        const qsizetype in = qsizetype(at % kBlockBytes);
        // A block's key stream from its start: records are read forward,
        // but a seek may go back.
        if (!rc4_ || b != block_ || used_ > in) {
            rc4_.emplace(key(b));
            block_ = b;
            used_ = 0;
        }
        rc4_->skip(in - used_);
        used_ = in;
        const qsizetype take = std::min(n, kBlockBytes - in);
        rc4_->apply(data, take);
        used_ += take;
        at += take;
        data += take;
        n -= take;
    }
}
