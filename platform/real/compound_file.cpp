#include "compound_file.h"

#include "little_endian.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kNone = 0xFFFFFFFF;  // no entry

const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// `n` bytes at `at` of `file`, whose handle (-1 for a device that is no
// file) reads at a place in one call, without moving the device's place.
bool readAt(QIODevice& file, int handle, qint64 at, qint64 n, char* out)
{
    if (handle < 0)
        return file.seek(at) && file.read(out, n) == n;
    while (n > 0) {
        const ssize_t got = ::pread(handle, out, size_t(n), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        out += got;
        n -= got;
    }
    return true;
}

}  // namespace

int FileHandle(QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file ? file->handle() : -1;
}

bool CompoundFile::isCompound(const QByteArray& head) { return head.startsWith(QByteArray(kSignature, 8)); }

bool CompoundFile::open()
{
    QByteArray header(512, Qt::Uninitialized);
    if (size_ < 512 || !read(0, 512, header.data()) || !isCompound(header))
        return false;
    const uint16_t shift = LeU16(header, 0x1E), miniShift = LeU16(header, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6)
        return false;
    sector_ = qsizetype(1) << shift;
    mini_ = qsizetype(1) << miniShift;
    // Streams below this size live in the mini stream; it is fixed.
    cutoff_ = LeU32(header, 0x38);
    if (cutoff_ != 4096)
        return false;
    // Sector 0 follows the header's sector; the last may end early.
    sectors_ = size_ > sector_ ? (size_ - 1) / sector_ : 0;
    // The allocation table's own sectors: 109 in the header, the rest in a chain.
    std::vector<uint32_t> fatSectors;
    const uint32_t fatCount = LeU32(header, 0x2C);
    // A table sector describes sector_/4 sectors; more of them than the
    // file could need is no workbook.
    if (fatCount > uint64_t(sectors_ / (sector_ / 4)) + 109)
        return false;
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(LeU32(header, 0x4C + 4 * i));
    uint32_t difat = LeU32(header, 0x44);
    QByteArray list(sector_, Qt::Uninitialized);
    for (qsizetype hops = 0; fatSectors.size() < fatCount; ++hops) {
        if (difat == kEnd || hops > sectors_ || !whole({difat}, list))
            return false;
        const qsizetype per = sector_ / 4 - 1;
        for (qsizetype i = 0; i < per && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(LeU32(list, 4 * i));
        difat = LeU32(list, 4 * per);
    }
    QByteArray fat;
    if (!whole(fatSectors, fat))
        return false;
    fat_.resize(size_t(fat.size() / 4));
    for (size_t i = 0; i < fat_.size(); ++i)
        fat_[i] = LeU32(fat, qsizetype(4 * i));
    fat.clear();
    std::vector<uint32_t> sectors;
    if (!chain(LeU32(header, 0x30), sectors) || !whole(sectors, directory_))
        return false;
    if (directory_.size() < 128)
        return false;
    // A name takes at most its 64 bytes.
    for (qsizetype at = 0; at + 128 <= directory_.size(); at += 128)
        if (LeU16(directory_, at + 0x40) > 64 || LeU16(directory_, at + 0x40) % 2 != 0)
            return false;
    // The mini stream lives in the root entry's chain; its table in a chain of its own.
    QByteArray miniFat;
    if (LeU32(header, 0x40) > 0 && (!chain(LeU32(header, 0x3C), sectors) || !whole(sectors, miniFat)))
        return false;
    for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
        miniFat_.push_back(LeU32(miniFat, i));
    // The first entry is the root storage. An empty mini stream has no
    // sectors, wherever some writers say it begins.
    if (directory_[0x42] != 5 || !rootEntries())
        return false;
    return LeU32(directory_, 0x78) == 0 || chain(entryStart(0), ministream_);
}

bool CompoundFile::rootEntries()
{
    // The root's entries are a tree of siblings under its child; the
    // entries of a storage within it (an embedded object's) lie below that
    // storage's own child, and are not the file's.
    std::vector<bool> passed(size_t(entries()), false);
    std::vector<uint32_t> next{LeU32(directory_, 0x4C)};
    while (!next.empty()) {
        const uint32_t i = next.back();
        next.pop_back();
        if (i == kNone)
            continue;
        // An entry that is none, or met twice, is no tree.
        if (i == 0 || i >= uint64_t(entries()) || passed[i])
            return false;
        passed[i] = true;
        top_.push_back(qsizetype(i));
        next.push_back(LeU32(directory_, qsizetype(i) * 128 + 0x44));
        next.push_back(LeU32(directory_, qsizetype(i) * 128 + 0x48));
    }
    return true;
}

CompoundFile::Stream CompoundFile::stream(const QString& name, StreamBytes& out) const
{
    out = StreamBytes();
    const qsizetype i = find(name);
    if (i < 0)
        return Stream::Missing;
    if (entryStream(i, out))
        return Stream::Found;
    out = StreamBytes();
    return Stream::Damaged;
}

qsizetype CompoundFile::find(const QString& name) const
{
    for (const qsizetype i : top_)
        if (isStream(i) && entryName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString CompoundFile::entryName(qsizetype i) const
{
    const qsizetype at = i * 128;
    const int bytes = LeU16(directory_, at + 0x40);
    QString name;
    for (int k = 0; k + 1 < bytes; k += 2) {
        const char16_t c = LeU16(directory_, at + k);
        if (c == 0)
            break;
        name += QChar(c);
    }
    return name;
}

uint32_t CompoundFile::entryStart(qsizetype i) const { return LeU32(directory_, i * 128 + 0x74); }

bool CompoundFile::entryStream(qsizetype i, StreamBytes& out) const
{
    const uint32_t size = LeU32(directory_, i * 128 + 0x78);
    const uint32_t start = entryStart(i);
    if (size < cutoff_) {
        // A chain of mini sectors, each in the mini stream and passed once.
        QByteArray bytes(size, Qt::Uninitialized);
        std::vector<bool> passed(miniFat_.size(), false);
        uint32_t m = start;
        for (qsizetype at = 0; at < qsizetype(size); at += mini_) {
            if (m >= miniFat_.size() || passed[m])
                return false;
            passed[m] = true;
            const qsizetype in = qsizetype(m) * mini_;  // within the mini stream
            if (in / sector_ >= qsizetype(ministream_.size()))
                return false;
            const qsizetype from = offset(ministream_[size_t(in / sector_)]) + in % sector_;
            const qsizetype take = std::min<qsizetype>(mini_, size - at);
            if (from + take > size_ || !read(from, take, bytes.data() + at))
                return false;
            m = miniFat_[m];
        }
        out = StreamBytes(std::move(bytes));
        return true;
    }
    // The sectors the size needs, each holding its part of the stream in the
    // file (the last may end early), before any is read.
    std::vector<uint32_t> sectors;
    const qsizetype needed = (qsizetype(size) + sector_ - 1) / sector_;
    if (!chain(start, sectors, needed) || qsizetype(sectors.size()) < needed)
        return false;
    for (qsizetype k = 0; k < needed; ++k)
        if (held(sectors[size_t(k)]) < std::min<qsizetype>(sector_, qsizetype(size) - k * sector_))
            return false;
    out = StreamBytes(f_, handle_, sector_, std::move(sectors), size);
    return true;
}

bool CompoundFile::chain(uint32_t s, std::vector<uint32_t>& out, qsizetype most) const
{
    out.clear();
    std::vector<bool> passed(size_t(sectors_), false);
    while (s != kEnd && (most < 0 || qsizetype(out.size()) < most)) {
        if (s >= uint64_t(sectors_) || s >= fat_.size() || passed[s])
            return false;
        passed[s] = true;
        out.push_back(s);
        s = fat_[s];
    }
    return true;
}

bool StreamBytes::read(qint64 at, qint64 n, char* out)
{
    if (at < 0 || n < 0 || at + n > size_)
        return false;
    if (!file_) {
        memcpy(out, held_.constData() + at, size_t(n));
        return true;
    }
    while (n > 0) {
        // Sectors that follow each other in the file are read at once.
        const size_t k = size_t(at / sector_);
        const qint64 in = at % sector_;
        size_t j = k + 1;
        while (j < sectors_.size() && sectors_[j] == sectors_[j - 1] + 1 && qint64(j - k) * sector_ - in < n)
            ++j;
        const qint64 take = std::min(n, qint64(j - k) * sector_ - in);
        if (!readAt(*file_, handle_, (qint64(sectors_[k]) + 1) * sector_ + in, take, out)) {
            failed_ = true;
            return false;
        }
        at += take;
        out += take;
        n -= take;
    }
    return true;
}

bool CompoundFile::whole(const std::vector<uint32_t>& sectors, QByteArray& out) const
{
    for (const uint32_t s : sectors)
        if (s >= uint64_t(sectors_) || held(s) < sector_)
            return false;
    out.resize(qsizetype(sectors.size()) * sector_);
    StreamBytes bytes(f_, handle_, sector_, sectors, out.size());
    const bool read = bytes.read(0, out.size(), out.data());
    failed_ = failed_ || bytes.failed();
    return read;
}

bool CompoundFile::read(qsizetype at, qsizetype bytes, char* out) const
{
    if (readAt(f_, handle_, at, bytes, out))
        return true;
    failed_ = true;
    return false;
}
