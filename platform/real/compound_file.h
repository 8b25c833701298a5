#pragma once
// A compound file, the container of an Excel 97-2003 workbook: its sectors,
// allocation tables and directory, and the streams it holds by name. Every
// sector number and length is checked against the file before it is followed.
// The file is read where it is: its tables when it is opened, a stream's
// sectors when the stream is asked for, so that what a read holds is about
// the stream alone.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

class CompoundFile {
public:
    // `file`: open, seekable, and outliving the object.
    explicit CompoundFile(QIODevice& file) : f_(file), size_(file.size()) {}

    // Whether the bytes begin as a compound file does.
    static bool isCompound(const QByteArray& head);
    // False when the structure is damaged (a chain that leaves the file or
    // comes back to a sector, a table larger than the file needs, a directory
    // name longer than its field) or the file could not be read.
    bool open();
    // Whether reading the file itself failed, rather than what it holds.
    bool unreadable() const { return failed_; }

    enum class Stream { Found, Missing, Damaged };
    // The bytes of the stream named `name` (case ignored) among the root
    // storage's own entries.
    Stream stream(const QString& name, QByteArray& out) const;
    // Whether the root storage holds a stream of that name.
    bool has(const QString& name) const { return find(name) >= 0; }

private:
    qsizetype entries() const { return directory_.size() / 128; }
    QString entryName(qsizetype i) const;
    bool isStream(qsizetype i) const { return directory_[i * 128 + 0x42] == 2; }
    qsizetype find(const QString& name) const;
    // Gathers the root storage's own entries: false where its tree is none.
    bool rootEntries();
    bool entryStream(qsizetype i, QByteArray& out) const;
    qsizetype offset(uint32_t s) const { return (qsizetype(s) + 1) * sector_; }
    // The bytes of sector `s` the file holds: all of it but for the last,
    // which a writer may end early.
    qsizetype held(uint32_t s) const { return std::min<qsizetype>(sector_, size_ - offset(s)); }
    uint32_t entryStart(qsizetype i) const;
    // The sectors of a chain, in order; it stops once `most` are in. A
    // chain that comes back to a sector or leaves the file is damaged.
    bool chain(uint32_t s, std::vector<uint32_t>& out, qsizetype most = -1) const;
    // Sectors that must be whole (tables and the directory), read end to end.
    bool whole(const std::vector<uint32_t>& sectors, QByteArray& out) const;
    // `bytes` bytes from the sectors in order; false where the file holds
    // fewer.
    bool gather(const std::vector<uint32_t>& sectors, qsizetype bytes, char* out) const;
    bool read(qsizetype at, qsizetype bytes, char* out) const;

    QIODevice& f_;
    qint64 size_;
    qsizetype sector_ = 512, mini_ = 64, sectors_ = 0;
    uint32_t cutoff_ = 4096;
    std::vector<uint32_t> fat_, miniFat_;
    std::vector<uint32_t> ministream_;  // the sectors of the mini stream
    QByteArray directory_;
    std::vector<qsizetype> top_;  // the root storage's own entries
    mutable bool failed_ = false;
};
