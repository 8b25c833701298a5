#pragma once
// A compound file, the container of an Excel 97-2003 workbook: its sectors,
// allocation tables and directory, and the streams it holds by name. Every
// sector number and length is checked against the file before it is followed.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CompoundFile {
public:
    // The file's bytes, which must outlive the object.
    explicit CompoundFile(const QByteArray& file) : f_(file) {}

    // Whether the bytes begin as a compound file does.
    static bool isCompound(const QByteArray& head);
    // False when the structure is damaged (a chain that leaves the file or
    // comes back to a sector, a table larger than the file needs, a directory
    // name longer than its field).
    bool open();

    enum class Stream { Found, Missing, Damaged };
    // The bytes of the stream named `name` (case ignored).
    Stream stream(const QString& name, QByteArray& out) const;

private:
    qsizetype entries() const { return directory_.size() / 128; }
    QString entryName(qsizetype i) const;
    bool isStream(qsizetype i) const { return directory_[i * 128 + 0x42] == 2; }
    bool entryStream(qsizetype i, QByteArray& out) const;
    bool inFile(uint32_t s) const { return s < uint64_t(sectors_) && offset(s) + sector_ <= f_.size(); }
    qsizetype offset(uint32_t s) const { return (qsizetype(s) + 1) * sector_; }
    uint32_t entryStart(qsizetype i) const;
    bool chain(uint32_t s, QByteArray& out, qsizetype limit = -1) const;

    const QByteArray& f_;
    qsizetype sector_ = 512, mini_ = 64, sectors_ = 0;
    uint32_t cutoff_ = 4096;
    std::vector<uint32_t> fat_, miniFat_;
    QByteArray directory_, ministream_;
};
