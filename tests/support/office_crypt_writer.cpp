/*
 * Encrypts a zip package under a password and wraps the result as a compound file, giving tests
 * encrypted workbooks to read. OfficeEncrypted first lengthens a short zip, then hands it to the
 * agile or the standard scheme. Both stretch the password with passwordHash, derive AES keys from
 * the outcome and return an info stream, which holds what a reader needs to check the password,
 * beside the encrypted package. EncryptedXlsxFile then stores the two streams. Salts, verifiers
 * and keys come from fixed patterns, so equal input gives equal bytes.
 */
#include "office_crypt_writer.h"

#include "xls_writer.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <memory>

namespace {

// Lowest byte first, whatever the host's byte order: 0x00040004 becomes 04 00 04 00.
QByteArray le32(quint32 v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(b, 4);
}
QByteArray le64(quint64 v) { return le32(quint32(v)) + le32(quint32(v >> 32)); }

QByteArray utf16(const QString& s)
{
    QByteArray out;
    // The low two of the four bytes are the UTF-16 code unit, so 'A' gives 41 00. No byte order
    // mark or terminator is added; a caller that needs one appends it.
    for (const QChar c : s)
        out += le32(c.unicode()).left(2);
    return out;
}

// Bytes that differ from one use to the next, the same from run to run.
QByteArray pattern(int size, char seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(seed * 31 + i * 7 + (i >> 3));
    return out;
}

QByteArray digest(const QByteArray& name, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(data.constData(), size_t(data.size()), out, &n, EVP_get_digestbyname(name.constData()), nullptr);
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

QByteArray hmac(const QByteArray& hash, const QByteArray& key, const QByteArray& data)
{
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    // A length of 0 lets OpenSSL measure the name itself. The parameter points into `hash`, which
    // must stay alive until EVP_MAC_init has read it.
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(hash.constData()), 0),
                           OSSL_PARAM_construct_end()};
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t n = 0;
    EVP_MAC_init(ctx, reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()), params);
    EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    EVP_MAC_final(ctx, out, &n, sizeof out);
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

// Zeros to the end of the last block.
QByteArray padded(QByteArray data, int block = 16)
{
    // The outer remainder keeps whole blocks unchanged: 20 bytes gain 12, but 32 gain none rather
    // than 16.
    data.append((block - data.size() % block) % block, '\0');
    return data;
}

// AES of the key's size, in CBC mode from `iv`, or in ECB mode without one.
QByteArray aes(const QByteArray& key, const QByteArray& iv, const QByteArray& data)
{
    const QByteArray mode = iv.isEmpty() ? "ECB" : "CBC";
    const QByteArray name = "AES-" + QByteArray::number(key.size() * 8) + "-" + mode;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_get_cipherbyname(name.constData()), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData()));
    // The input is already filled to whole blocks, so OpenSSL's padding is turned off.
    // EVP_EncryptUpdate then delivers the entire output, as long as the padded input, and no final
    // block remains to be fetched.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    const QByteArray in = padded(data);
    QByteArray out(in.size(), Qt::Uninitialized);
    int n = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(in.constData()), int(in.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// H(salt + password), then H(iterator + hash) `spin` times.
QByteArray passwordHash(const QByteArray& hash, const QByteArray& salt, const QString& password, int spin)
{
    // The salt goes before the password here, and the counter, starting at 0, before the previous
    // hash below. Swapping either order gives a different key.
    QByteArray h = digest(hash, salt + utf16(password));
    for (int i = 0; i < spin; ++i)
        h = digest(hash, le32(quint32(i)) + h);
    return h;
}

// A hash cut or padded (with 0x36) to `size` bytes.
QByteArray fit(QByteArray b, int size)
{
    // For 32 bytes, a 64-byte SHA-512 hash loses its second half, while a 20-byte SHA-1 hash gains
    // 12 filler bytes.
    if (b.size() > size)
        return b.left(size);
    return b + QByteArray(size - b.size(), '\x36');
}

// Uses SHA-1 and 50000 rounds whatever `hash`, `spinCount` and `integrity` say; only the password
// and key size are taken from `e`.
EncryptedStreams standard(const QByteArray& zip, const OfficeEncryption& e)
{
    const QByteArray salt = pattern(16, 1);
    const QByteArray h = passwordHash("SHA1", salt, e.password, 50000);
    const QByteArray last = digest("SHA1", h + le32(0));
    // The 20 hash bytes change only the start of each 64-byte buffer. Hashing both gives 40 bytes,
    // enough for a 32-byte key; a 16-byte key comes from the first hash alone.
    QByteArray x1(64, '\x36'), x2(64, '\x5c');
    for (int i = 0; i < last.size(); ++i) {
        x1[i] = char(x1[i] ^ last[i]);
        x2[i] = char(x2[i] ^ last[i]);
    }
    const QByteArray key = QByteArray(digest("SHA1", x1) + digest("SHA1", x2)).left(e.keyBits / 8);
    const quint32 algorithm = e.keyBits == 128 ? 0x660E : e.keyBits == 192 ? 0x660F : 0x6610;
    QByteArray header = le32(0x24) + le32(0) + le32(algorithm) + le32(0x8004) + le32(quint32(e.keyBits)) + le32(0x18) +
                        le32(0) + le32(0) + utf16(QStringLiteral("Microsoft Enhanced RSA and AES Cryptographic Provider")) +
                        QByteArray(2, '\0');
    const QByteArray verifier = pattern(16, 2);
    EncryptedStreams s;
    // The 20 is the verifier hash's true length; the encrypted field after it takes 32 bytes
    // because aes fills the last block.
    s.info = le32(0x00020004) + le32(0x24) + le32(quint32(header.size())) + header + le32(16) + salt +
             aes(key, {}, verifier) + le32(20) + aes(key, {}, digest("SHA1", verifier));
    // The unencrypted size in front tells a reader where the zip ends and the zero fill begins.
    s.package = le64(quint64(zip.size())) + aes(key, {}, zip);
    return s;
}

// The package is encrypted with `secret`, not with a password key. Keys derived from the password
// encrypt only the verifier, its hash and `secret` itself.
EncryptedStreams agile(const QByteArray& zip, const OfficeEncryption& e)
{
    const QByteArray keySalt = pattern(16, 3), dataSalt = pattern(16, 4);
    const int keyBytes = e.keyBits / 8;
    const QByteArray secret = pattern(keyBytes, 5);
    const QByteArray h = passwordHash(e.hash, keySalt, e.password, e.spinCount);
    // One slow password hash serves three keys, kept distinct by the block bytes appended to it.
    const auto passwordKey = [&](const char* block) { return fit(digest(e.hash, h + QByteArray::fromHex(block)), keyBytes); };
    const QByteArray verifier = pattern(16, 6);
    const QByteArray encryptedVerifier = aes(passwordKey("feb1ab5af7218e97"), keySalt, verifier);
    const QByteArray encryptedVerifierHash = aes(passwordKey("d74d2ced0fab6838"), keySalt, digest(e.hash, verifier));
    const QByteArray encryptedKey = aes(passwordKey("14bb1d44831772c7"), keySalt, secret);

    EncryptedStreams s;
    s.package = le64(quint64(zip.size()));
    // Each segment restarts CBC with an IV made from its index. A zip of 5000 bytes gives segments
    // of 4096 and 904, the latter filled to 912; only the last can need filling.
    for (qsizetype at = 0, segment = 0; at < zip.size(); at += 4096, ++segment) {
        const QByteArray iv = fit(digest(e.hash, dataSalt + le32(quint32(segment))), 16);
        s.package += aes(secret, iv, zip.mid(at, 4096));
    }
    const int hashSize = int(digest(e.hash, {}).size());
    auto b64 = [](const QByteArray& b) { return b.toBase64(); };
    QByteArray integrity;
    if (e.integrity) {
        const QByteArray hmacKey = pattern(hashSize, 7);
        // Covers the size prefix as well as the segments, so it must come after the loop has
        // completed the package.
        const QByteArray value = hmac(e.hash, hmacKey, s.package);
        const QByteArray keyIv = fit(digest(e.hash, dataSalt + QByteArray::fromHex("5fb2ad010cb9e1f6")), 16);
        const QByteArray valueIv = fit(digest(e.hash, dataSalt + QByteArray::fromHex("a0677f02b22c8433")), 16);
        integrity = "<dataIntegrity encryptedHmacKey=\"" + b64(aes(secret, keyIv, hmacKey)) +
                    "\" encryptedHmacValue=\"" + b64(aes(secret, valueIv, value)) + "\"/>";
    }
    // Shared by both XML elements, so the data and the password key always declare the same
    // cipher, key size and hash.
    const QByteArray use = "saltSize=\"16\" blockSize=\"16\" keyBits=\"" + QByteArray::number(e.keyBits) +
                           "\" hashSize=\"" + QByteArray::number(hashSize) +
                           "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"" + e.hash + "\" ";
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
        "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
        "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
        "<keyData " + use + "saltValue=\"" + b64(dataSalt) + "\"/>" + integrity +
        "<keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<p:encryptedKey spinCount=\"" + QByteArray::number(e.spinCount) + "\" " + use + "saltValue=\"" + b64(keySalt) +
        "\" encryptedVerifierHashInput=\"" + b64(encryptedVerifier) + "\" encryptedVerifierHashValue=\"" +
        b64(encryptedVerifierHash) + "\" encryptedKeyValue=\"" + b64(encryptedKey) +
        "\"/></keyEncryptor></keyEncryptors></encryption>";
    s.info = le32(0x00040004) + le32(0x40) + xml;
    return s;
}

// A zip of at least `bytes`: a shorter one (as minizip writes it, without a
// comment) given a comment of spaces that makes up the rest.
QByteArray atLeast(QByteArray zip, qsizetype bytes)
{
    // A zip without a comment ends in a 22-byte record whose last two bytes are the comment
    // length, low byte first. Raising 1000 bytes to 4088 needs 3088 spaces, written as 10 0C. A
    // zip ending otherwise is returned unchanged.
    const qsizetype n = bytes - zip.size();
    if (n <= 0 || zip.size() < 22 || !zip.endsWith(QByteArray(2, '\0')))
        return zip;
    zip[zip.size() - 2] = char(n & 0xFF);
    zip[zip.size() - 1] = char(n >> 8);
    return zip + QByteArray(n, ' ');
}

}  // namespace

EncryptedStreams OfficeEncrypted(const QByteArray& zip, const OfficeEncryption& e)
{
    // The 8 bytes left out are the size prefix that the package stream gains later.
    const QByteArray whole = atLeast(zip, 4096 - 8);
    return e.agile ? agile(whole, e) : standard(whole, e);
}

QByteArray EncryptedXlsxFile(const EncryptedStreams& streams)
{
    return CompoundBytes({{QStringLiteral("EncryptedPackage"), streams.package},
                          {QStringLiteral("EncryptionInfo"), streams.info}},
                         XlsContainer::MiniStream);
}
