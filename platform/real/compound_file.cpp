#include "compound_file.h"

#include <algorithm>

namespace {

constexpr uint32_t kEnd = 0xFFFFFFFE;

uint16_t u16At(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

uint32_t u32At(const QByteArray& b, qsizetype at) { return uint32_t(u16At(b, at)) | uint32_t(u16At(b, at + 2)) << 16; }

const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

}  // namespace

bool CompoundFile::isCompound(const QByteArray& head) { return head.startsWith(QByteArray(kSignature, 8)); }

bool CompoundFile::open()
{
    if (f_.size() < 512 || !isCompound(f_))
        return false;
    const uint16_t shift = u16At(f_, 0x1E), miniShift = u16At(f_, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6)
        return false;
    sector_ = qsizetype(1) << shift;
    mini_ = qsizetype(1) << miniShift;
    // Streams below this size live in the mini stream; it is fixed.
    cutoff_ = u32At(f_, 0x38);
    if (cutoff_ != 4096)
        return false;
    sectors_ = (f_.size() - 512 + sector_ - 1) / sector_;
    // The allocation table's own sectors: 109 in the header, the rest in a chain.
    std::vector<uint32_t> fatSectors;
    const uint32_t fatCount = u32At(f_, 0x2C);
    // A table sector describes sector_/4 sectors; more of them than the
    // file could need is no workbook.
    if (fatCount > uint64_t(sectors_ / (sector_ / 4)) + 109)
        return false;
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32At(f_, 0x4C + 4 * i));
    uint32_t difat = u32At(f_, 0x44);
    for (qsizetype hops = 0; fatSectors.size() < fatCount; ++hops) {
        if (difat == kEnd || !inFile(difat) || hops > sectors_)
            return false;
        const qsizetype at = offset(difat);
        const qsizetype per = sector_ / 4 - 1;
        for (qsizetype i = 0; i < per && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32At(f_, at + 4 * i));
        difat = u32At(f_, at + 4 * per);
    }
    for (uint32_t s : fatSectors) {
        if (!inFile(s))
            return false;
        for (qsizetype i = 0; i < sector_ / 4; ++i)
            fat_.push_back(u32At(f_, offset(s) + 4 * i));
    }
    if (!chain(u32At(f_, 0x30), directory_))
        return false;
    if (directory_.size() < 128)
        return false;
    // A name takes at most its 64 bytes.
    for (qsizetype at = 0; at + 128 <= directory_.size(); at += 128)
        if (u16At(directory_, at + 0x40) > 64 || u16At(directory_, at + 0x40) % 2 != 0)
            return false;
    // The mini stream lives in the root entry's chain; its table in a chain of its own.
    QByteArray miniFat;
    if (u32At(f_, 0x40) > 0 && !chain(u32At(f_, 0x3C), miniFat))
        return false;
    for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
        miniFat_.push_back(u32At(miniFat, i));
    return entryStart(0) == kEnd || chain(entryStart(0), ministream_);
}

CompoundFile::Stream CompoundFile::stream(const QString& name, QByteArray& out) const
{
    out.clear();
    for (qsizetype i = 0; i < entries(); ++i)
        if (isStream(i) && entryName(i).compare(name, Qt::CaseInsensitive) == 0)
            return entryStream(i, out) ? Stream::Found : Stream::Damaged;
    return Stream::Missing;
}

QString CompoundFile::entryName(qsizetype i) const
{
    const qsizetype at = i * 128;
    const int bytes = u16At(directory_, at + 0x40);
    QString name;
    for (int k = 0; k + 1 < bytes; k += 2) {
        const char16_t c = u16At(directory_, at + k);
        if (c == 0)
            break;
        name += QChar(c);
    }
    return name;
}

uint32_t CompoundFile::entryStart(qsizetype i) const { return u32At(directory_, i * 128 + 0x74); }

bool CompoundFile::entryStream(qsizetype i, QByteArray& out) const
{
    const uint32_t size = u32At(directory_, i * 128 + 0x78);
    const uint32_t start = entryStart(i);
    out.clear();
    if (size < cutoff_) {
        // A chain of mini sectors, each in the mini stream and passed once.
        std::vector<bool> passed(size_t(ministream_.size() / mini_), false);
        uint32_t m = start;
        while (m != kEnd && out.size() < size) {
            if (m >= miniFat_.size() || m >= passed.size() || passed[m])
                return false;
            passed[m] = true;
            const qsizetype at = qsizetype(m) * mini_;
            out.append(ministream_.constData() + at, mini_);
            m = miniFat_[m];
        }
    } else if (!chain(start, out, size)) {
        return false;
    }
    if (out.size() < size)
        return false;
    out.truncate(size);
    return true;
}

// The sectors of a chain, in order; `limit` stops once that many bytes are in.
// A chain that comes back to a sector it passed is damaged.
bool CompoundFile::chain(uint32_t s, QByteArray& out, qsizetype limit) const
{
    out.clear();
    // Room for all of it at once; a chain holds no more than the file.
    if (limit > 0)
        out.reserve(std::min(limit + sector_, f_.size()));
    std::vector<bool> passed(size_t(sectors_), false);
    while (s != kEnd && (limit < 0 || out.size() < limit)) {
        if (!inFile(s) || s >= fat_.size() || passed[s])
            return false;
        passed[s] = true;
        out.append(f_.constData() + offset(s), sector_);
        s = fat_[s];
    }
    return true;
}
