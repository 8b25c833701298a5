// .xlsx workbooks encrypted as Excel encrypts one whose structure is
// protected, with its built-in password, and as it encrypts one under a
// password of the user's.
#include "fuzz/sheet_harness.h"
#include "support/office_crypt_writer.h"
#include "support/test_db.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <QFile>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// A sheet of contacts whose zip spans several segments of 4096 bytes, the
// last one short, and its rows as the plain workbook gives them.
struct PlainBook {
    QByteArray zip;
    // Read back from the plain file by ReadSheetRows, not copied from what was written, so both
    // sides of a comparison have gone through the same reader. Empty when that read fails, which
    // the row count in the first test catches.
    QList<QStringList> rows;
};

// Built on the first call and kept for the rest of the run, so the tests encrypt the same bytes
// and may hold the reference.
const PlainBook& plainBook()
{
    static const PlainBook book = [] {
        QList<QStringList> rows{{"姓名", "备注", "积分"}};
        // 7919 and 1000 share no factor, so the 300 names differ: i = 1 gives 919, i = 2 gives
        // 838. Repeated texts would pack into a smaller zip, and the first test needs more than
        // two segments.
        for (int i = 1; i <= 300; ++i)
            rows << QStringList{QStringLiteral("联系人%1").arg(i * 7919 % 1000), QStringLiteral("备注 %1").arg(i * i),
                                QString::number(i * 13)};
        PlainBook b{ZipBytes(LibreOfficeXlsxParts(rows, {2})), {}};
        TestFolder folder;
        const QString path = folder.path("plain.xlsx");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(b.zip);
        f.close();
        SheetRows s;
        if (ReadSheetRows(path, QStringLiteral("Sheet1"), 3, s) == SheetRead::Ok)
            b.rows = s.rows;
        return b;
    }();
    return book;
}

// Reads with the sheet name and column count plainBook() uses, so the rows of both can be
// compared. Unreadable also stands for a file that could not be written; no case expects it, so
// such a failure cannot pass for a result.
SheetRead readEncrypted(const QByteArray& file, SheetRows& s)
{
    TestFolder folder;
    const QString path = folder.path("book.xlsx");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return SheetRead::Unreadable;
    f.close();
    return ReadSheetRows(path, QStringLiteral("Sheet1"), 3, s);
}

OfficeEncryption standardEncryption(int keyBits)
{
    OfficeEncryption e;
    e.agile = false;
    e.keyBits = keyBits;
    return e;
}

// The kind is left at its default here. With integrity off the file carries no HMAC, so a changed
// byte has to be noticed later, as by the zip's checksum.
OfficeEncryption agileEncryption(const QByteArray& hash, int keyBits, bool integrity = true)
{
    OfficeEncryption e;
    e.hash = hash;
    e.keyBits = keyBits;
    e.integrity = integrity;
    return e;
}

// The streams with `from` replaced by `to` in the information.
EncryptedStreams infoChanged(EncryptedStreams s, const QByteArray& from, const QByteArray& to)
{
    // Without this check a text the writer no longer gives would leave the streams as they were,
    // and the case would test an intact file. EXPECT, because ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(s.info.contains(from)) << from.constData();
    s.info.replace(from, to);
    return s;
}

// The offset counts from the start of the stream, the 8 bytes of the package's size included. The
// XOR turns one bit over, which changes the byte whatever it was.
EncryptedStreams packageFlipped(EncryptedStreams s, qsizetype at)
{
    s.package[at] = char(s.package[at] ^ 0x20);
    return s;
}

// The streams with the first character of a base64 value changed.
EncryptedStreams valueChanged(EncryptedStreams s, const QByteArray& attribute)
{
    // Skips the name, the equals sign and the opening quote: for encryptedHmacValue, 18
    // characters, the value starts 20 after the match. The attribute has to be there.
    const qsizetype at = s.info.indexOf(QByteArray(attribute + "=\"")) + attribute.size() + 2;
    // A becomes B and any other character becomes A, so it always differs and is still base64: the
    // value decodes to its full length and only its content is wrong.
    s.info[at] = s.info[at] == 'A' ? 'B' : 'A';
    return s;
}

// Where the packed data of a part lies in the encrypted stream: after the
// package's size, the part's local header and its name.
qsizetype packedAt(const char* part)
{
    // The first match of a name is in its local header, since the zip's directory, which repeats
    // the names, comes at the end. Encryption keeps the offsets, so only the 8 bytes of size shift
    // them. For the sheet's part, whose name has 24 characters, the data begins 8 + 24 after the
    // match.
    const QByteArray& zip = plainBook().zip;
    return 8 + zip.indexOf(part) + qstrlen(part);
}

}  // namespace

TEST(EncryptedXlsx, EachEncryptionWithExcelsPasswordReadsAsThePlainWorkbook)
{
    const PlainBook& plain = plainBook();
    ASSERT_GT(plain.rows.size(), 300);
    // More than 8192 bytes means at least three segments. Agile encryption gives each segment an
    // IV of its own, so a mistake in a later IV shows only in a package of several.
    ASSERT_GT(plain.zip.size(), 2 * 4096);
    const QPair<const char*, OfficeEncryption> cases[] = {
        {"standard, AES-128", standardEncryption(128)},
        {"standard, AES-192", standardEncryption(192)},
        {"standard, AES-256", standardEncryption(256)},
        {"agile, AES-256 and SHA-512 (Excel 2010 on)", agileEncryption("SHA512", 256)},
        {"agile, AES-128 and SHA-1 (Excel 2007 SP2)", agileEncryption("SHA1", 128)},
        {"agile, AES-192 and SHA-256", agileEncryption("SHA256", 192)},
        {"agile, AES-256 and SHA-384", agileEncryption("SHA384", 256)},
        {"agile without the HMAC", agileEncryption("SHA512", 256, false)},
    };
    for (const auto& [name, encryption] : cases) {
        SCOPED_TRACE(name);
        SheetRows s;
        ASSERT_EQ(readEncrypted(EncryptedXlsxFile(OfficeEncrypted(plain.zip, encryption)), s), SheetRead::Ok);
        EXPECT_EQ(s.rows, plain.rows);
        EXPECT_EQ(s.columns, 3);
    }
}

// Another password, an encryption of another kind, a stream changed, and
// what no writer writes.
TEST(EncryptedXlsx, WhatCannotBeDecryptedWithExcelsPasswordSaysWhy)
{
    const QByteArray& zip = plainBook().zip;
    const EncryptedStreams agile = OfficeEncrypted(zip, agileEncryption("SHA512", 256));
    const EncryptedStreams standard = OfficeEncrypted(zip, standardEncryption(128));
    OfficeEncryption own = agileEncryption("SHA512", 256);
    own.password = QStringLiteral("secret");
    OfficeEncryption ownStandard = standardEncryption(128);
    ownStandard.password = QStringLiteral("secret");
    // With no HMAC to catch a change in the package first, the cases built on this show what the
    // later checks notice: the sizes, the zip and its checksums.
    const EncryptedStreams unchecked = OfficeEncrypted(zip, agileEncryption("SHA512", 256, false));
    // Overwrites in place: two hex digits make a byte, so "04000000" replaces 4 bytes and what
    // follows keeps its offset.
    auto withStandardInfo = [&](qsizetype at, const char* hex) {
        EncryptedStreams s = standard;
        s.info.replace(at, qstrlen(hex) / 2, QByteArray::fromHex(hex));
        return s;
    };
    // The size comes first in the package stream, lowest byte first: "ffffffffffffff7f" is 2^63 -
    // 1, the largest signed 64-bit number, where adding anything would overflow.
    auto withPackageSize = [&](const char* hex) {
        EncryptedStreams s = unchecked;
        s.package.replace(0, 8, QByteArray::fromHex(hex));
        return s;
    };
    // The standard header begins at 12: its flags, size of extras, cipher,
    // hash, key bits; the verifier follows it.
    const qsizetype verifierAt = 12 + (uint8_t(standard.info[8]) | uint8_t(standard.info[9]) << 8);
    const QByteArray spin = "spinCount=\"100000\"";
    const qsizetype keyDataAt = agile.info.indexOf("<keyData ");
    // The whole element with its closing two characters, hence the + 2. Put in again before
    // keyEncryptors, it leaves the XML well formed, so the repetition alone must be refused.
    const QByteArray keyData = agile.info.mid(keyDataAt, agile.info.indexOf("/>", keyDataAt) + 2 - keyDataAt);
    struct Case {
        const char* name;
        EncryptedStreams streams;
        SheetRead result;
    };
    // Protected covers both another password and a kind of encryption that is not read; Damaged is
    // for contents that contradict themselves. In the standard header the cipher is at 12 + 8, the
    // hash at 12 + 12 and the key bits at 12 + 16: "00010000" there is 256, lowest byte first,
    // against a cipher of AES-128. verifierAt + 20 passes the salt's length (4 bytes) and the salt
    // (16) to reach the encrypted verifier.
    const Case cases[] = {
        {"agile under the user's password", OfficeEncrypted(zip, own), SheetRead::Protected},
        {"standard under the user's password", OfficeEncrypted(zip, ownStandard), SheetRead::Protected},
        {"the agile verifier changed", valueChanged(agile, "encryptedVerifierHashInput"), SheetRead::Protected},
        {"the agile verifier's hash changed", valueChanged(agile, "encryptedVerifierHashValue"), SheetRead::Protected},
        {"the agile HMAC changed", valueChanged(agile, "encryptedHmacValue"), SheetRead::Damaged},
        {"the standard verifier changed", withStandardInfo(verifierAt + 20, "00"), SheetRead::Protected},
        // A byte of the sheet's packed data: the HMAC tells, or else the
        // part's checksum.
        {"agile, a byte changed", packageFlipped(agile, packedAt("xl/worksheets/sheet1.xml") + 200), SheetRead::Damaged},
        {"agile without the HMAC, a byte changed", packageFlipped(unchecked, packedAt("xl/worksheets/sheet1.xml") + 200),
         SheetRead::Damaged},
        {"standard, a byte changed", packageFlipped(standard, packedAt("xl/worksheets/sheet1.xml") + 200),
         SheetRead::Damaged},
        // A part no read unpacks: the HMAC still tells.
        {"agile, a byte of the content types changed", packageFlipped(agile, packedAt("[Content_Types].xml") + 4),
         SheetRead::Damaged},
        {"agile without the HMAC, a byte of the content types changed",
         packageFlipped(unchecked, packedAt("[Content_Types].xml") + 4), SheetRead::Ok},
        {"agile, a byte past the package", [&] {
             // The size before the data still ends the package ahead of this byte, so decrypting
             // alone would not notice it; the HMAC covers the stream to its end.
             EncryptedStreams s = agile;
             s.package += 'x';
             return s;
         }(),
         SheetRead::Damaged},
        // Kinds not read.
        {"extensible encryption", [&] {
             EncryptedStreams s = standard;
             // Two little-endian words, 4 and 3; the second one, 2 in standard encryption, makes
             // it extensible.
             s.info.replace(0, 4, QByteArray::fromHex("04000300"));
             return s;
         }(),
         SheetRead::Protected},
        {"a version of no kind", withStandardInfo(0, "09000900"), SheetRead::Protected},
        {"standard RC4", withStandardInfo(4, "04000000"), SheetRead::Protected},
        {"standard of an external provider", withStandardInfo(4, "34000000"), SheetRead::Protected},
        {"standard DES", withStandardInfo(12 + 8, "01660000"), SheetRead::Protected},
        {"standard MD5", withStandardInfo(12 + 12, "03800000"), SheetRead::Protected},
        {"agile DES", infoChanged(agile, "cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"DES\""), SheetRead::Protected},
        {"agile CFB", infoChanged(agile, "ChainingModeCBC", "ChainingModeCFB"), SheetRead::Protected},
        {"agile MD5", infoChanged(agile, "hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"MD5\""), SheetRead::Protected},
        {"agile for certificates alone",
         infoChanged(agile, "p:encryptedKey", "c:encryptedKey"), SheetRead::Protected},
        // The password hashed more often than an import waits for, or than
        // the format allows.
        {"a spin count of 1,000,001", infoChanged(agile, spin, "spinCount=\"1000001\""), SheetRead::Protected},
        {"a spin count of 10,000,001", infoChanged(agile, spin, "spinCount=\"10000001\""), SheetRead::Damaged},
        {"a spin count of no number", infoChanged(agile, spin, "spinCount=\"-1\""), SheetRead::Damaged},
        // Sizes that are no cipher's or hash's, and values cut short.
        {"agile keys of 512 bits", infoChanged(agile, "keyBits=\"256\"", "keyBits=\"512\""), SheetRead::Damaged},
        {"agile blocks of 4096 bytes", infoChanged(agile, "blockSize=\"16\"", "blockSize=\"4096\""), SheetRead::Damaged},
        {"agile hashes of 20 bytes named SHA-512", infoChanged(agile, "hashSize=\"64\"", "hashSize=\"20\""),
         SheetRead::Damaged},
        {"agile salt of another size", infoChanged(agile, "saltSize=\"16\"", "saltSize=\"17\""), SheetRead::Damaged},
        {"agile value that is no base64", infoChanged(agile, "encryptedKeyValue=\"", "encryptedKeyValue=\"*"),
         SheetRead::Damaged},
        {"agile key cut short", [&] {
             EncryptedStreams s = agile;
             // The name, the equals sign and the quote are 19 characters. Everything up to the
             // closing quote goes, so the attribute stays, with a value that decodes to no key
             // bytes.
             const qsizetype at = s.info.indexOf("encryptedKeyValue=\"") + 19;
             s.info.remove(at, s.info.indexOf('"', at) - at);
             return s;
         }(),
         SheetRead::Damaged},
        {"agile without its key data", infoChanged(agile, "<keyData ", "<keyDatum "), SheetRead::Damaged},
        {"agile key data twice", infoChanged(agile, "<keyEncryptors>", keyData + "<keyEncryptors>"), SheetRead::Damaged},
        {"agile XML that is not well formed", infoChanged(agile, "</encryption>", "</encryption"), SheetRead::Damaged},
        {"agile of another reserved word", [&] {
             EncryptedStreams s = agile;
             // The word after the version, 0x40 in an agile file. The XML from byte 8 on is as
             // before, so this word alone must be refused.
             s.info[4] = 0x41;
             return s;
         }(),
         SheetRead::Damaged},
        {"standard header longer than its stream", withStandardInfo(8, "ffff0000"), SheetRead::Damaged},
        {"standard key bits other than its cipher's", withStandardInfo(12 + 16, "00010000"), SheetRead::Damaged},
        {"information cut to 4 bytes", [&] {
             EncryptedStreams s = standard;
             // Just the version remains: the kind is known but its header is not there, which
             // makes it damage and not a kind that is not read.
             s.info.truncate(4);
             return s;
         }(),
         SheetRead::Damaged},
        {"information over a megabyte", infoChanged(agile, "</encryption>", "</encryption>" + QByteArray(1 << 20, ' ')),
         SheetRead::TooLarge},
        // The package's size before the encrypted data.
        {"a package larger than its stream", withPackageSize("ffffffffffffff7f"), SheetRead::Damaged},
        {"a package whose last block is not there", [&] {
             EncryptedStreams s = OfficeEncrypted(zip, agileEncryption("SHA512", 256, false));
             // One AES block. The size in front still counts the bytes it held.
             s.package.chop(16);
             return s;
         }(),
         SheetRead::Damaged},
        // What the encryption held was a workbook's package: one that is no
        // zip is damaged.
        {"a package of no bytes", [&] {
             EncryptedStreams s = OfficeEncrypted(zip, agileEncryption("SHA512", 256, false));
             // The encrypted data stays, but a size of 0 makes the decrypted package empty.
             s.package.replace(0, 8, QByteArray(8, '\0'));
             return s;
         }(),
         SheetRead::Damaged},
        {"a package that is no zip", OfficeEncrypted(QByteArray("no zip, ").repeated(600), agileEncryption("SHA512", 256)),
         SheetRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRows s;
        EXPECT_EQ(readEncrypted(EncryptedXlsxFile(c.streams), s), c.result);
    }
    // A package stream shorter than the file's directory says: damage, but
    // for a workbook under its user's password, which is told as such first.
    auto cutShort = [](const EncryptedStreams& streams) {
        QByteArray file = EncryptedXlsxFile(streams);
        // Directory names are UTF-16: 16 characters, 32 bytes. An entry begins with its name, so
        // the match is also the entry's start.
        const QByteArray name(reinterpret_cast<const char*>(u"EncryptedPackage"), 32);
        const qsizetype entry = file.indexOf(name);
        EXPECT_GE(entry, 0);
        // The stream keeps its bytes; the directory claims 1,048,576 more than there are.
        const quint32 size = quint32(streams.package.size() + (1 << 20));
        // The stream's size stands at 0x78 of its entry, lowest byte first.
        for (int k = 0; k < 4; ++k)
            file[entry + 0x78 + k] = char(size >> (8 * k));
        return file;
    };
    // The password is checked against the information stream, which is whole here, so Protected
    // can be told before the package is read.
    for (const auto& [name, streams, result] :
         {std::tuple{"agile", agile, SheetRead::Damaged}, std::tuple{"standard", standard, SheetRead::Damaged},
          std::tuple{"agile under the user's password", OfficeEncrypted(zip, own), SheetRead::Protected},
          std::tuple{"standard under the user's password", OfficeEncrypted(zip, ownStandard), SheetRead::Protected}}) {
        SheetRows s;
        EXPECT_EQ(readEncrypted(cutShort(streams), s), result) << name << ", its package cut short";
    }
}
