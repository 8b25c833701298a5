#include "zip_archive.h"

#include "little_endian.h"

#include <QHash>

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 kEndSignature = 0x06054b50, kEnd64Signature = 0x06064b50, kLocator64Signature = 0x07064b50,
                  kDirectorySignature = 0x02014b50, kHeaderSignature = 0x04034b50, kSignatureSignature = 0x05054b50;
constexpr qint64 kEndBytes = 22, kLocator64Bytes = 20, kEnd64Bytes = 56, kDirectoryBytes = 46, kHeaderBytes = 30,
                 kSignatureBytes = 6;
// A 32-bit size or offset of this value stands for one in the zip64 field.
constexpr quint32 kIn64 = 0xFFFFFFFF;
constexpr quint16 kZip64Field = 0x0001;
constexpr qsizetype kNameBytes = ZipArchive::kNameBytes;
constexpr qsizetype kPackedChunk = 256 << 10;  // read from the file at a time

quint64 leU64(const char* p) { return quint64(LeU32(p)) | quint64(LeU32(p + 4)) << 32; }

// The values of a zip64 field among `extra`, each taken where `value` is the
// 32-bit one that stands for it, in the format's order: false when the field
// lacks one of them.
bool readZip64(QByteArrayView extra, std::initializer_list<quint64*> values)
{
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const quint16 id = LeU16(extra.data() + at), size = LeU16(extra.data() + at + 2);
        at += 4;
        if (id == kZip64Field) {
            const QByteArrayView field = extra.sliced(at, std::min<qsizetype>(size, extra.size() - at));
            qsizetype o = 0;
            for (quint64* v : values) {
                if (*v != kIn64)
                    continue;
                if (o + 8 > field.size())
                    return false;
                *v = leU64(field.data() + o);
                o += 8;
            }
            return true;
        }
        at += size;
    }
    for (const quint64* v : values)
        if (*v == kIn64)
            return false;
    return true;
}

}  // namespace

size_t ZipArchive::NameHash(QByteArrayView name)
{
    // Under the process's random seed, which no file can aim at.
    return qHash(name, QHashSeed::globalSeed());
}

bool ZipArchive::readAt(quint64 at, char* to, qint64 n)
{
    if (n == 0)
        return true;
    if (at > quint64(file_.size()) || quint64(n) > quint64(file_.size()) - at)
        return false;
    if (!file_.seek(qint64(at)) || file_.read(to, n) != n) {
        failed_ = true;
        return false;
    }
    return true;
}

SheetRead ZipArchive::open(quint64 mostEntries)
{
    // The end record, the last in the file's final 64 KiB (its comment
    // after it).
    const qint64 fileBytes = file_.size();
    const qint64 tailBytes = std::min<qint64>(fileBytes, kEndBytes + 0xFFFF);
    QByteArray tail(tailBytes, Qt::Uninitialized);
    if (!readAt(quint64(fileBytes - tailBytes), tail.data(), tailBytes))
        return failed_ ? SheetRead::Unreadable : SheetRead::NotWorkbook;
    // A comment may hold the end record's signature: the record is the one
    // whose comment ends the file, or else the last (a file that goes on
    // past its comment).
    qint64 end = -1;
    for (qint64 at = tailBytes - kEndBytes; at >= 0; --at) {
        if (LeU32(tail, at) != kEndSignature)
            continue;
        if (end < 0)
            end = at;
        if (at + kEndBytes + LeU16(tail.constData() + at + 20) == tailBytes) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return SheetRead::NotWorkbook;
    const char* e = tail.constData() + end;
    quint64 disk = LeU16(e + 4), directoryDisk = LeU16(e + 6), onDisk = LeU16(e + 8), count = LeU16(e + 10);
    quint64 directoryBytes = LeU32(e + 12), directory = LeU32(e + 16);
    quint64 endAt = quint64(fileBytes - tailBytes + end);
    // A zip64 end record, which the locator before the end record names,
    // holds the values in full.
    if (end >= kLocator64Bytes && LeU32(tail, end - kLocator64Bytes) == kLocator64Signature) {
        const char* l = e - kLocator64Bytes;
        char r[kEnd64Bytes];
        const quint64 at = leU64(l + 8);
        if (LeU32(l + 4) != 0 || !readAt(at, r, kEnd64Bytes) || LeU32(r) != kEnd64Signature)
            return failed_ ? SheetRead::Unreadable : SheetRead::Damaged;
        disk = LeU32(r + 16);
        directoryDisk = LeU32(r + 20);
        onDisk = leU64(r + 24);
        count = leU64(r + 32);
        directoryBytes = leU64(r + 40);
        directory = leU64(r + 48);
        endAt = at;
    }
    // One disk; bytes before the zip (as before a self-extracting one) move
    // every offset.
    if (disk != 0 || directoryDisk != 0 || onDisk != count || directory > endAt || directoryBytes > endAt - directory)
        return SheetRead::Damaged;
    if (count > mostEntries)
        return SheetRead::TooLarge;
    base_ = endAt - directory - directoryBytes;
    // A digital signature record may stand between the directory and the
    // end records: then no bytes before the zip move its offsets.
    if (base_ >= quint64(kSignatureBytes)) {
        char s[kSignatureBytes];
        const quint64 after = directory + directoryBytes;
        if (readAt(after, s, kSignatureBytes) && LeU32(s) == kSignatureSignature &&
            after + kSignatureBytes + LeU16(s + 4) == endAt)
            base_ = 0;
        else if (failed_)
            return SheetRead::Unreadable;
    }
    directory_ = base_ + directory;

    quint64 at = directory_;
    QByteArray rest;
    entries_.reserve(size_t(count));
    for (quint64 i = 0; i < count; ++i) {
        char d[kDirectoryBytes];
        if (!readAt(at, d, kDirectoryBytes) || LeU32(d) != kDirectorySignature)
            return failed_ ? SheetRead::Unreadable : SheetRead::Damaged;
        const quint16 nameBytes = LeU16(d + 28), extraBytes = LeU16(d + 30), commentBytes = LeU16(d + 32);
        rest.resize(nameBytes + extraBytes);
        if (!readAt(at + kDirectoryBytes, rest.data(), rest.size()))
            return failed_ ? SheetRead::Unreadable : SheetRead::Damaged;
        Entry entry;
        entry.flags = LeU16(d + 8);
        entry.method = LeU16(d + 10);
        entry.crc = LeU32(d + 16);
        entry.packed = LeU32(d + 20);
        entry.size = LeU32(d + 24);
        entry.header = LeU32(d + 42);
        entry.nameBytes = nameBytes;
        entry.name = rest.left(std::min<qsizetype>(nameBytes, kNameBytes));
        if (nameBytes > kNameBytes)
            entry.nameHash = NameHash(QByteArrayView(rest).first(nameBytes));
        if (!readZip64(QByteArrayView(rest).sliced(nameBytes), {&entry.size, &entry.packed, &entry.header}))
            return SheetRead::Damaged;
        entries_.push_back(std::move(entry));
        headers_.push_back(base_ + entries_.back().header);
        at += kDirectoryBytes + nameBytes + extraBytes + commentBytes;
    }
    std::sort(headers_.begin(), headers_.end());
    return SheetRead::Ok;
}

quint64 ZipArchive::roomEnd(quint64 at) const
{
    const auto next = std::upper_bound(headers_.begin(), headers_.end(), at);
    return next == headers_.end() ? directory_ : std::min(*next, directory_);
}

ZipArchive::Part::Part(ZipArchive& zip, const Entry& entry) : zip_(zip), entry_(entry)
{
    const quint64 header = zip.base_ + entry.header;
    char h[kHeaderBytes];
    // Two parts of one header would be the same bytes read twice.
    const auto [first, last] = std::equal_range(zip.headers_.begin(), zip.headers_.end(), header);
    if (last - first != 1 || !zip.readAt(header, h, kHeaderBytes) || LeU32(h) != kHeaderSignature) {
        state_ = zip.failed_ ? SheetRead::Unreadable : SheetRead::Damaged;
        return;
    }
    const quint16 flags = LeU16(h + 6), method = LeU16(h + 8), nameBytes = LeU16(h + 26), extraBytes = LeU16(h + 28);
    QByteArray extra(extraBytes, Qt::Uninitialized);
    if (!zip.readAt(header + kHeaderBytes + nameBytes, extra.data(), extraBytes)) {
        state_ = zip.failed_ ? SheetRead::Unreadable : SheetRead::Damaged;
        return;
    }
    // Sizes and checksum after the data (flag 3) are the directory's; else
    // the header gives them, and they are the directory's too.
    quint64 size = LeU32(h + 22), packed = LeU32(h + 18);
    const bool agrees = (flags & 8) || (LeU32(h + 14) == entry.crc && readZip64(extra, {&size, &packed}) &&
                                        size == entry.size && packed == entry.packed);
    // Stored or deflated, and not encrypted (flag 0).
    const bool known = method == entry.method && (method == Z_DEFLATED || (method == 0 && entry.packed == entry.size)) &&
                       !(flags & 1);
    at_ = header + kHeaderBytes + nameBytes + extraBytes;
    const quint64 room = zip.roomEnd(header);
    if (!agrees || !known || nameBytes != entry.nameBytes || at_ > room || entry.packed > room - at_)
        return;
    if (method == Z_DEFLATED) {
        if (inflateInit2(&z_, -MAX_WBITS) != Z_OK)
            return;
        inflating_ = true;
        in_.reset(new char[size_t(kPackedChunk)]);
    }
    packedLeft_ = entry.packed;
    crc_ = 0;
    state_ = SheetRead::Ok;
}

ZipArchive::Part::~Part()
{
    if (inflating_)
        inflateEnd(&z_);
}

bool ZipArchive::Part::fill()
{
    const qint64 n = qint64(std::min<quint64>(packedLeft_, kPackedChunk));
    if (!zip_.readAt(at_, in_.get(), n))
        return false;
    at_ += quint64(n);
    packedLeft_ -= quint64(n);
    z_.next_in = reinterpret_cast<Bytef*>(in_.get());
    z_.avail_in = uInt(n);
    return true;
}

qint64 ZipArchive::Part::read(char* data, qint64 size)
{
    const qint64 n = give(data, size);
    if (n < 0)
        state_ = SheetRead::Damaged;
    return n;
}

qint64 ZipArchive::Part::give(char* data, qint64 size)
{
    if (state_ != SheetRead::Ok)
        return -1;
    if (ended_)
        return 0;
    size = std::min<qint64>(size, 1 << 30);
    qint64 n = 0;
    if (!inflating_) {
        n = qint64(std::min<quint64>(packedLeft_, quint64(size)));
        if (!zip_.readAt(at_, data, n))
            return -1;
        at_ += quint64(n);
        packedLeft_ -= quint64(n);
        ended_ = packedLeft_ == 0;
    } else {
        z_.next_out = reinterpret_cast<Bytef*>(data);
        z_.avail_out = uInt(size);
        while (z_.avail_out == uInt(size)) {
            if (z_.avail_in == 0 && packedLeft_ > 0 && !fill())
                return -1;
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                // The stream ends where the data does.
                if (z_.avail_in != 0 || packedLeft_ != 0)
                    return -1;
                ended_ = true;
                break;
            }
            // Data that ends before its stream does, or is none.
            if (r != Z_OK && !(r == Z_BUF_ERROR && z_.avail_in == 0 && packedLeft_ > 0))
                return -1;
        }
        n = size - qint64(z_.avail_out);
    }
    given_ += quint64(n);
    if (given_ > entry_.size)
        return -1;
    crc_ = libdeflate_crc32(crc_, data, size_t(n));
    if (ended_ && (given_ != entry_.size || crc_ != entry_.crc))
        return -1;
    return n;
}
