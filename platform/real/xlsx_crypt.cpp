#include "xlsx_crypt.h"

#include "little_endian.h"
#include "xls_crypt.h"
#include "xlsx_reader.h"
#include "xml_tokens.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Standard encryption's EncryptionInfo holds some hundred bytes, agile's
// XML one or two thousand for the password, a few more for each
// certificate a workbook is encrypted for too.
constexpr qsizetype kMaxInfoBytes = 1 << 20;
// The password is hashed this many times at most. Excel and LibreOffice hash
// it 100,000 times; the format allows up to 10,000,000, which takes SHA-512
// some 3 s of one core: a workbook that asks more than this bound is taken
// for one locked, as Excel opens it only after that wait.
constexpr qint64 kMaxSpinCount = 1'000'000;
constexpr qint64 kFormatMaxSpinCount = 10'000'000;
// Standard encryption hashes it a fixed number of times.
constexpr qint64 kStandardSpinCount = 50'000;
// The package is encrypted after its size (8 bytes), agile encryption a
// segment at a time, each with its own vector.
constexpr qint64 kSizeBytes = 8;
constexpr qint64 kSegmentBytes = 4096;
constexpr qint64 kAesBlock = 16;
// Read at a time for the HMAC of the encrypted stream.
constexpr qint64 kHmacChunkBytes = 64 << 10;

// What each value of agile encryption is decrypted with: the hash of the
// password's hash and one of these.
const QByteArray kVerifierInputBlock = QByteArray::fromHex("fea7d2763b4b9e79");
const QByteArray kVerifierHashBlock = QByteArray::fromHex("d7aa0f6d3061344e");
const QByteArray kKeyValueBlock = QByteArray::fromHex("146e0be7abacd0d6");
const QByteArray kHmacKeyBlock = QByteArray::fromHex("5fb2ad010cb9e1f6");
const QByteArray kHmacValueBlock = QByteArray::fromHex("a0677f02b22c8433");

template <auto Free>
struct Freed {
    template <typename T>
    void operator()(T* p) const
    {
        Free(p);
    }
};
using Md = std::unique_ptr<EVP_MD, Freed<EVP_MD_free>>;
using MdContext = std::unique_ptr<EVP_MD_CTX, Freed<EVP_MD_CTX_free>>;
using Cipher = std::unique_ptr<EVP_CIPHER, Freed<EVP_CIPHER_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Freed<EVP_CIPHER_CTX_free>>;
using Mac = std::unique_ptr<EVP_MAC, Freed<EVP_MAC_free>>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, Freed<EVP_MAC_CTX_free>>;

const uchar* uchars(const char* p) { return reinterpret_cast<const uchar*>(p); }

// A hash of the format's, by its name there: SHA-1 or SHA-2. Fetched once
// for the many hashes of a password.
class Hash {
public:
    // None for a hash of another name, or should OpenSSL fail.
    static std::optional<Hash> named(const QByteArray& name)
    {
        for (const char* known : {"SHA1", "SHA256", "SHA384", "SHA512"})
            if (name == known) {
                Hash h(known);
                if (h.md_ && h.context_)
                    return h;
            }
        return std::nullopt;
    }
    const char* name() const { return name_; }
    qsizetype size() const { return EVP_MD_get_size(md_.get()); }

    // The hash of the parts one after another; empty should OpenSSL fail.
    QByteArray of(std::initializer_list<QByteArrayView> parts) const
    {
        QByteArray out(size(), Qt::Uninitialized);
        bool ok = EVP_DigestInit_ex2(context_.get(), md_.get(), nullptr) == 1;
        for (const QByteArrayView p : parts)
            ok = ok && EVP_DigestUpdate(context_.get(), p.data(), size_t(p.size())) == 1;
        ok = ok && EVP_DigestFinal_ex(context_.get(), reinterpret_cast<uchar*>(out.data()), nullptr) == 1;
        return ok ? out : QByteArray();
    }
    // The password's hash: that of the salt and the password, then `spin`
    // times that of the round's number and the hash before.
    QByteArray password(const QByteArray& salt, qint64 spin) const
    {
        QByteArray h = of({salt, PasswordBytes(kExcelDefaultPassword)});
        if (h.isEmpty())
            return h;
        // The round's number and the hash, hashed in place into the hash.
        QByteArray round(4 + h.size(), Qt::Uninitialized);
        memcpy(round.data() + 4, h.constData(), size_t(h.size()));
        auto* const out = reinterpret_cast<uchar*>(round.data() + 4);
        bool ok = true;
        for (qint64 i = 0; ok && i < spin; ++i) {
            memcpy(round.data(), LeBytes32(uint32_t(i)).constData(), 4);
            ok = EVP_DigestInit_ex2(context_.get(), md_.get(), nullptr) == 1 &&
                 EVP_DigestUpdate(context_.get(), round.constData(), size_t(round.size())) == 1 &&
                 EVP_DigestFinal_ex(context_.get(), out, nullptr) == 1;
        }
        return ok ? round.mid(4) : QByteArray();
    }

private:
    // OpenSSL names them as the format does.
    explicit Hash(const char* name)
        : name_(name), md_(EVP_MD_fetch(nullptr, name, nullptr)), context_(EVP_MD_CTX_new())
    {
    }

    const char* name_;
    Md md_;
    MdContext context_;
};

// A key or vector made of a hash: cut to its size, or padded with 0x36.
QByteArray fitted(QByteArray bytes, qsizetype size)
{
    if (bytes.size() >= size)
        bytes.truncate(size);
    else
        bytes.append(size - bytes.size(), '\x36');
    return bytes;
}

// AES of the key's size, decrypting whole blocks in place: in ECB mode, or
// in CBC mode from a vector given for each run of blocks.
class Aes {
public:
    Aes(const QByteArray& key, bool cbc) : cbc_(cbc), context_(EVP_CIPHER_CTX_new())
    {
        const QByteArray name = "AES-" + QByteArray::number(key.size() * 8) + (cbc ? "-CBC" : "-ECB");
        const Cipher cipher(EVP_CIPHER_fetch(nullptr, name.constData(), nullptr));
        ok_ = cipher && context_ && (key.size() == 16 || key.size() == 24 || key.size() == 32) &&
              EVP_DecryptInit_ex2(context_.get(), cipher.get(), uchars(key.constData()), nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(context_.get(), 0) == 1;
    }
    // False for a length that is no whole number of blocks, or should
    // OpenSSL fail.
    bool decrypt(const QByteArray& iv, char* data, qint64 n)
    {
        if (!ok_ || n % kAesBlock != 0 || (cbc_ && iv.size() != kAesBlock))
            return false;
        int out = 0;
        auto* d = reinterpret_cast<uchar*>(data);
        return n == 0 || (EVP_DecryptInit_ex2(context_.get(), nullptr, nullptr,
                                              cbc_ ? uchars(iv.constData()) : nullptr, nullptr) == 1 &&
                          EVP_DecryptUpdate(context_.get(), d, &out, d, int(n)) == 1 && out == n);
    }
    QByteArray decrypted(const QByteArray& iv, QByteArray data)
    {
        return decrypt(iv, data.data(), data.size()) ? data : QByteArray();
    }

private:
    bool cbc_;
    bool ok_ = false;
    CipherContext context_;
};

// The package, decrypted a segment at a time as it is read.
class Decrypted : public PackageBytes {
public:
    // `ivs`: the hash that makes each segment's vector from `salt` (agile
    // encryption); none for ECB.
    Decrypted(StreamBytes& stream, qint64 size, Aes aes, std::optional<Hash> ivs = {}, QByteArray salt = {})
        : stream_(stream), size_(size), aes_(std::move(aes)), ivs_(std::move(ivs)), salt_(std::move(salt))
    {
    }
    qint64 size() const override { return size_; }
    bool read(qint64 at, qint64 n, char* out) override
    {
        if (at < 0 || n < 0 || n > size_ - at)
            return false;
        while (n > 0) {
            const qint64 s = at / kSegmentBytes, in = at % kSegmentBytes;
            if (s != segment_ && !decrypt(s))
                return false;
            const qint64 take = std::min(n, held_ - in);
            memcpy(out, plain_.constData() + in, size_t(take));
            at += take;
            out += take;
            n -= take;
        }
        return true;
    }

private:
    bool decrypt(qint64 s)
    {
        segment_ = -1;
        held_ = std::min(kSegmentBytes, size_ - s * kSegmentBytes);
        // The last segment is encrypted to the end of its block.
        const qint64 n = (held_ + kAesBlock - 1) / kAesBlock * kAesBlock;
        plain_.resize(kSegmentBytes);
        if (!stream_.read(kSizeBytes + s * kSegmentBytes, n, plain_.data()))
            return false;
        const QByteArray iv =
            ivs_ ? fitted(ivs_->of({salt_, LeBytes32(uint32_t(s))}), kAesBlock) : QByteArray();
        if ((ivs_ && iv.isEmpty()) || !aes_.decrypt(iv, plain_.data(), n))
            return false;
        segment_ = s;
        return true;
    }

    StreamBytes& stream_;
    qint64 size_;
    Aes aes_;
    std::optional<Hash> ivs_;
    QByteArray salt_;
    QByteArray plain_;
    qint64 segment_ = -1, held_ = 0;
};

// The package's size as the encrypted stream gives it before its data,
// which must hold it to the end of its last block.
SheetRead packageSize(StreamBytes& stream, qint64& size)
{
    char head[kSizeBytes];
    if (stream.size() < kSizeBytes)
        return SheetRead::Damaged;
    if (!stream.read(0, kSizeBytes, head))
        return SheetRead::Unreadable;
    const uint64_t claimed = uint64_t(LeU32(head)) | uint64_t(LeU32(head + 4)) << 32;
    const qint64 data = stream.size() - kSizeBytes;
    if (claimed > uint64_t(data) || (qint64(claimed) + kAesBlock - 1) / kAesBlock * kAesBlock > data)
        return SheetRead::Damaged;
    size = qint64(claimed);
    return SheetRead::Ok;
}

// ---- standard encryption ----

SheetRead openStandard(const QByteArray& info, StreamBytes& stream, std::unique_ptr<Decrypted>& out)
{
    // Version, flags, the header's size, the header; then the verifier: the
    // salt's size and the salt, the encrypted verifier, its hash's size and
    // the encrypted hash (two blocks).
    constexpr qsizetype kVerifierBytes = 4 + 16 + 16 + 4 + 32;
    const qsizetype header = info.size() < 12 ? 0 : qsizetype(LeU32(info, 8));
    if (header < 32 || header > info.size() - 12 - kVerifierBytes)
        return SheetRead::Damaged;
    // The flags of CryptoAPI and AES; those of an external provider are
    // another kind of encryption.
    const uint32_t flags = LeU32(info, 4);
    if ((flags & 0x24) != 0x24 || (flags & 0x10) != 0)
        return SheetRead::Protected;
    const uint32_t algorithm = LeU32(info, 12 + 8), hashAlgorithm = LeU32(info, 12 + 12);
    const uint32_t bits = LeU32(info, 12 + 16);
    const uint32_t algorithmBits = algorithm == 0x660E || algorithm == 0 ? 128
                                   : algorithm == 0x660F               ? 192
                                   : algorithm == 0x6610               ? 256
                                                                       : 0;
    if (algorithmBits == 0 || (hashAlgorithm != 0x8004 && hashAlgorithm != 0))
        return SheetRead::Protected;
    const qsizetype v = 12 + header;
    if (bits != algorithmBits || LeU32(info, v) != 16 || LeU32(info, v + 36) != 20)
        return SheetRead::Damaged;
    // The key: SHA-1 of the password's hash and block 0, spread over two
    // hashes with the bytes of HMAC's pads, as many bytes as the key has.
    const std::optional<Hash> hash = Hash::named("SHA1");
    if (!hash)
        return SheetRead::Damaged;
    const Hash& sha1 = *hash;
    const QByteArray h = sha1.password(info.mid(v + 4, 16), kStandardSpinCount);
    const QByteArray last = sha1.of({h, LeBytes32(0)});
    if (h.isEmpty() || last.isEmpty())
        return SheetRead::Damaged;
    QByteArray inner(64, '\x36'), outer(64, '\x5c');
    for (qsizetype i = 0; i < last.size(); ++i) {
        inner[i] = char(inner[i] ^ last[i]);
        outer[i] = char(outer[i] ^ last[i]);
    }
    const QByteArray key = QByteArray(sha1.of({inner}) + sha1.of({outer})).left(bits / 8);
    // The verifier and its hash, decrypted, tell whether the password is the one.
    Aes aes(key, false);
    const QByteArray verifier = aes.decrypted({}, info.mid(v + 20, 16));
    const QByteArray verifierHash = aes.decrypted({}, info.mid(v + 40, 32)).left(20);
    if (verifier.isEmpty() || sha1.of({verifier}) != verifierHash)
        return SheetRead::Protected;
    qint64 size = 0;
    const SheetRead r = packageSize(stream, size);
    if (r == SheetRead::Ok)
        out = std::make_unique<Decrypted>(stream, size, std::move(aes));
    return r;
}

// ---- agile encryption ----

// What an element of the XML says of a cipher and a hash: that of the
// package (keyData) or that of the password's key (encryptedKey).
struct CipherUse {
    QByteArray cipher, chaining, hash, salt;
    qint64 saltSize = -1, blockSize = -1, keyBits = -1, hashSize = -1;
};

struct AgileInfo {
    CipherUse data, key;
    bool hasData = false, hasKey = false, hasIntegrity = false;
    qint64 spinCount = -1;
    // Encrypted: the verifier, its hash, the package's key; the HMAC's key and value.
    QByteArray verifierInput, verifierHash, keyValue, hmacKey, hmacValue;
};

// A number of the XML: false for none, or one past `last`.
bool agileNumber(const QByteArray& text, qint64 last, qint64& value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= 0 && value <= last;
}

bool agileBase64(const QByteArray& text, QByteArray& out)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    out = decoded.decoded;
    return !text.isNull() && bool(decoded);
}

bool readUse(const XmlToken& x, CipherUse& use)
{
    // Copied: an attribute's bytes last until the next token.
    use.cipher = x.attributeBytes("cipherAlgorithm");
    use.chaining = x.attributeBytes("cipherChaining");
    use.hash = x.attributeBytes("hashAlgorithm");
    for (QByteArray* name : {&use.cipher, &use.chaining, &use.hash})
        name->detach();
    // The format's own bounds.
    return agileNumber(x.attributeBytes("saltSize"), 65536, use.saltSize) &&
           agileNumber(x.attributeBytes("blockSize"), 4096, use.blockSize) &&
           agileNumber(x.attributeBytes("keyBits"), UINT32_MAX, use.keyBits) &&
           agileNumber(x.attributeBytes("hashSize"), 64, use.hashSize) && agileBase64(x.attributeBytes("saltValue"), use.salt) &&
           use.saltSize > 0 && use.salt.size() == use.saltSize;
}

SheetRead readAgile(const QByteArray& xml, AgileInfo& a)
{
    bool inEncryptors = false, inEncryptor = false;
    return ForEachXmlToken(BufferSource(xml), [&](const XmlToken& x) {
        if (x.kind() != XmlToken::Start)
            return SheetRead::Ok;
        switch (x.depth()) {
        case 1: return x.is(XmlNs::Encryption, "encryption") ? SheetRead::Ok : SheetRead::Damaged;
        case 2:
            inEncryptors = x.is(XmlNs::Encryption, "keyEncryptors");
            if (x.is(XmlNs::Encryption, "keyData"))
                return !std::exchange(a.hasData, true) && readUse(x, a.data) ? SheetRead::Ok : SheetRead::Damaged;
            if (x.is(XmlNs::Encryption, "dataIntegrity"))
                return !std::exchange(a.hasIntegrity, true) && agileBase64(x.attributeBytes("encryptedHmacKey"), a.hmacKey) &&
                               agileBase64(x.attributeBytes("encryptedHmacValue"), a.hmacValue)
                           ? SheetRead::Ok
                           : SheetRead::Damaged;
            break;
        case 3: inEncryptor = inEncryptors && x.is(XmlNs::Encryption, "keyEncryptor"); break;
        case 4:
            // A certificate's key is none of the password's.
            if (inEncryptor && x.is(XmlNs::PasswordKeyEncryptor, "encryptedKey"))
                return !std::exchange(a.hasKey, true) && readUse(x, a.key) &&
                               agileNumber(x.attributeBytes("spinCount"), kFormatMaxSpinCount, a.spinCount) &&
                               agileBase64(x.attributeBytes("encryptedVerifierHashInput"), a.verifierInput) &&
                               agileBase64(x.attributeBytes("encryptedVerifierHashValue"), a.verifierHash) &&
                               agileBase64(x.attributeBytes("encryptedKeyValue"), a.keyValue)
                           ? SheetRead::Ok
                           : SheetRead::Damaged;
            break;
        }
        return SheetRead::Ok;
    });
}

// Protected for a cipher or a hash of another kind than AES in CBC mode and
// SHA-1 or SHA-2, Damaged for sizes that are not theirs.
SheetRead checkUse(const CipherUse& use, std::optional<Hash>& hash)
{
    hash = Hash::named(use.hash);
    if (use.cipher != "AES" || use.chaining != "ChainingModeCBC" || !hash)
        return SheetRead::Protected;
    const bool aesKey = use.keyBits == 128 || use.keyBits == 192 || use.keyBits == 256;
    return aesKey && use.blockSize == kAesBlock && use.hashSize == hash->size() ? SheetRead::Ok : SheetRead::Damaged;
}

// The HMAC of the whole encrypted stream, as the package's hash makes it.
SheetRead streamHmac(const Hash& hash, const QByteArray& key, StreamBytes& stream, QByteArray& out)
{
    const Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    const MacContext context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(hash.name()), 0),
        OSSL_PARAM_construct_end(),
    };
    if (!context || EVP_MAC_init(context.get(), uchars(key.constData()), size_t(key.size()), params) != 1)
        return SheetRead::Damaged;
    QByteArray chunk(std::min(kHmacChunkBytes, stream.size()), Qt::Uninitialized);
    for (qint64 at = 0; at < stream.size(); at += chunk.size()) {
        const qint64 n = std::min<qint64>(chunk.size(), stream.size() - at);
        if (!stream.read(at, n, chunk.data()))
            return SheetRead::Unreadable;
        if (EVP_MAC_update(context.get(), uchars(chunk.constData()), size_t(n)) != 1)
            return SheetRead::Damaged;
    }
    out = QByteArray(hash.size(), Qt::Uninitialized);
    size_t made = 0;
    if (EVP_MAC_final(context.get(), reinterpret_cast<uchar*>(out.data()), &made, size_t(out.size())) != 1 ||
        made != size_t(out.size()))
        return SheetRead::Damaged;
    return SheetRead::Ok;
}

SheetRead openAgile(const QByteArray& info, StreamBytes& stream, std::unique_ptr<Decrypted>& out)
{
    // The version, 4.4, then a reserved 0x40, then the XML.
    if (LeU32(info, 4) != 0x40)
        return SheetRead::Damaged;
    AgileInfo a;
    SheetRead r = readAgile(info.mid(8), a);
    if (r != SheetRead::Ok)
        return r;
    // Without a key of the password's, the workbook is encrypted for
    // certificates alone.
    if (!a.hasData)
        return SheetRead::Damaged;
    if (!a.hasKey)
        return SheetRead::Protected;
    std::optional<Hash> dataHash, keyHash;
    if ((r = checkUse(a.key, keyHash)) != SheetRead::Ok || (r = checkUse(a.data, dataHash)) != SheetRead::Ok)
        return r;
    if (a.spinCount > kMaxSpinCount)
        return SheetRead::Protected;
    // The password's keys for the verifier, its hash and the package's key,
    // each decrypted from the password key's salt.
    const QByteArray h = keyHash->password(a.key.salt, a.spinCount);
    auto decrypted = [&](const QByteArray& block, const QByteArray& value) {
        Aes aes(fitted(keyHash->of({h, block}), a.key.keyBits / 8), true);
        return aes.decrypted(fitted(a.key.salt, kAesBlock), value);
    };
    const QByteArray verifier = decrypted(kVerifierInputBlock, a.verifierInput);
    const QByteArray verifierHash = decrypted(kVerifierHashBlock, a.verifierHash);
    if (h.isEmpty() || verifier.size() < a.key.saltSize || verifierHash.size() < a.key.hashSize)
        return SheetRead::Damaged;
    if (keyHash->of({verifier.left(a.key.saltSize)}) != verifierHash.left(a.key.hashSize))
        return SheetRead::Protected;
    const QByteArray key = decrypted(kKeyValueBlock, a.keyValue);
    if (key.size() < a.data.keyBits / 8)
        return SheetRead::Damaged;
    Aes aes(key.left(a.data.keyBits / 8), true);
    // The HMAC of the stream, where the workbook has one, tells whether the
    // stream is the one encrypted: its key and value are decrypted with the
    // package's key from vectors of the package's salt.
    if (a.hasIntegrity) {
        auto ivOf = [&](const QByteArray& block) { return fitted(dataHash->of({a.data.salt, block}), kAesBlock); };
        const QByteArray hmacKey = aes.decrypted(ivOf(kHmacKeyBlock), a.hmacKey);
        const QByteArray hmacValue = aes.decrypted(ivOf(kHmacValueBlock), a.hmacValue);
        if (hmacKey.size() < a.data.hashSize || hmacValue.size() < a.data.hashSize)
            return SheetRead::Damaged;
        QByteArray hmac;
        if ((r = streamHmac(*dataHash, hmacKey.left(a.data.hashSize), stream, hmac)) != SheetRead::Ok)
            return r;
        if (hmac != hmacValue.left(a.data.hashSize))
            return SheetRead::Damaged;
    }
    qint64 size = 0;
    r = packageSize(stream, size);
    if (r == SheetRead::Ok)
        out = std::make_unique<Decrypted>(stream, size, std::move(aes), std::move(dataHash), a.data.salt);
    return r;
}

SheetRead openPackage(const QByteArray& info, StreamBytes& stream, std::unique_ptr<Decrypted>& out)
{
    if (info.size() < 8)
        return SheetRead::Damaged;
    const uint16_t major = LeU16(info, 0), minor = LeU16(info, 2);
    if (major == 4 && minor == 4)
        return openAgile(info, stream, out);
    if (major >= 2 && major <= 4 && minor == 2)
        return openStandard(info, stream, out);
    // Extensible encryption (3.3, 4.3), or a version of another kind.
    return SheetRead::Protected;
}

}  // namespace

SheetRead ReadEncryptedXlsx(const CompoundFile& file, const QString& sheet, RowFeed& feed, int& width, QString* name)
{
    width = 0;
    StreamBytes infoStream, stream;
    // A package that is not there whole is damage; but the password is
    // tested first: one under a password of its user's is protected, whatever
    // became of its package.
    const CompoundFile::Stream packageStream = file.stream(QStringLiteral("EncryptedPackage"), stream);
    if (file.stream(QStringLiteral("EncryptionInfo"), infoStream) != CompoundFile::Stream::Found ||
        packageStream == CompoundFile::Stream::Missing || file.unreadable())
        return file.unreadable() ? SheetRead::Unreadable : SheetRead::Damaged;
    if (infoStream.size() > kMaxInfoBytes)
        return SheetRead::TooLarge;
    QByteArray info(infoStream.size(), Qt::Uninitialized);
    if (!infoStream.read(0, info.size(), info.data()))
        return SheetRead::Unreadable;
    std::unique_ptr<Decrypted> package;
    SheetRead r = openPackage(info, stream, package);
    if (r == SheetRead::Ok && packageStream != CompoundFile::Stream::Found)
        r = SheetRead::Damaged;
    if (r == SheetRead::Ok)
        r = ReadXlsx(*package, sheet, feed, width, name);
    if (!stream.failed())
        return r;
    width = 0;
    return SheetRead::Unreadable;
}
