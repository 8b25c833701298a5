#include "xls_dimensions.h"

#include <QString>

#include <vector>

namespace {

constexpr uint32_t kEnd = 0xFFFFFFFE;

uint16_t u16At(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

uint32_t u32At(const QByteArray& b, qsizetype at) { return uint32_t(u16At(b, at)) | uint32_t(u16At(b, at + 2)) << 16; }

// The compound file: its sectors, allocation tables and directory.
class Compound {
public:
    explicit Compound(const QByteArray& file) : f_(file) {}

    bool open()
    {
        if (f_.size() < 512 || !f_.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const uint16_t shift = u16At(f_, 0x1E), miniShift = u16At(f_, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        sector_ = qsizetype(1) << shift;
        mini_ = qsizetype(1) << miniShift;
        cutoff_ = u32At(f_, 0x38);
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
        // A name of more than its 64 bytes makes the .xls reader read past it.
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

    qsizetype entries() const { return directory_.size() / 128; }

    QString entryName(qsizetype i) const
    {
        const qsizetype at = i * 128;
        const int bytes = qMin<int>(u16At(directory_, at + 0x40), 64);
        QString name;
        for (int k = 0; k + 1 < bytes; k += 2) {
            const char16_t c = u16At(directory_, at + k);
            if (c == 0)
                break;
            name += QChar(c);
        }
        return name;
    }

    bool isStream(qsizetype i) const { return directory_[i * 128 + 0x42] == 2; }

    // The bytes of stream entry i.
    bool stream(qsizetype i, QByteArray& out) const
    {
        const uint32_t size = u32At(directory_, i * 128 + 0x78);
        const uint32_t start = entryStart(i);
        out.clear();
        if (size < cutoff_) {
            uint32_t m = start;
            for (size_t hops = 0; m != kEnd && out.size() < size; ++hops) {
                if (m >= miniFat_.size() || hops > miniFat_.size())
                    return false;
                const qsizetype at = qsizetype(m) * mini_;
                if (at + mini_ > ministream_.size())
                    return false;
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

private:
    bool inFile(uint32_t s) const { return s < uint64_t(sectors_) && offset(s) + sector_ <= f_.size(); }
    qsizetype offset(uint32_t s) const { return (qsizetype(s) + 1) * sector_; }
    uint32_t entryStart(qsizetype i) const { return u32At(directory_, i * 128 + 0x74); }

    // The sectors of a chain, in order; `limit` stops once that many bytes are in.
    bool chain(uint32_t s, QByteArray& out, qsizetype limit = -1) const
    {
        out.clear();
        for (qsizetype hops = 0; s != kEnd && (limit < 0 || out.size() < limit); ++hops) {
            if (!inFile(s) || s >= fat_.size() || hops > sectors_)
                return false;
            out.append(f_.constData() + offset(s), sector_);
            s = fat_[s];
        }
        return true;
    }

    const QByteArray& f_;
    qsizetype sector_ = 512, mini_ = 64, sectors_ = 0;
    uint32_t cutoff_ = 4096;
    std::vector<uint32_t> fat_, miniFat_;
    QByteArray directory_, ministream_;
};

// The cells the dimension records of a workbook stream span.
uint64_t claimedCells(const QByteArray& s)
{
    uint64_t cells = 0;
    for (qsizetype at = 0; at + 4 <= s.size();) {
        const uint16_t type = u16At(s, at), length = u16At(s, at + 2);
        const qsizetype data = at + 4;
        if (data + length > s.size())
            break;
        if (type == 0x0200 && length >= 14)
            cells += uint64_t(u32At(s, data + 4)) * u16At(s, data + 10);
        else if (type == 0x0200 && length >= 10)
            cells += uint64_t(u16At(s, data + 2)) * u16At(s, data + 6);
        at = data + length;
    }
    return cells;
}

}  // namespace

std::optional<uint64_t> XlsClaimedCells(const QByteArray& file)
{
    Compound c(file);
    if (!c.open())
        return std::nullopt;
    bool found = false;
    uint64_t cells = 0;
    for (qsizetype i = 0; i < c.entries(); ++i) {
        const QString name = c.entryName(i);
        if (!c.isStream(i) || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                               name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
            continue;
        QByteArray s;
        if (!c.stream(i, s))
            return std::nullopt;
        found = true;
        cells += claimedCells(s);
    }
    if (!found)
        return std::nullopt;
    return cells;
}
