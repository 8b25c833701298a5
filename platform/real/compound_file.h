#pragma once
// A compound file, the container of an Excel 97-2003 workbook: its sectors,
// allocation tables and directory, and the streams it holds by name. Every
// sector number and length is checked against the file before it is followed.
// The file is read where it is: its tables when it is opened, a stream's
// sectors as the stream is read, so that reading a stream holds no more of
// it than the reader asks for at once.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The handle of a device that is a file, by which a read at a place takes
// one call rather than a seek and a read (a chain of sectors scattered in
// the file is a read for each); -1 for another device.
int FileHandle(QIODevice& device);

// The bytes of a stream, read by offset: from the sectors of its chain in
// the file, or from bytes held (a stream of the mini stream, which is short,
// or a stream given whole).
class StreamBytes {
public:
    StreamBytes() = default;
    explicit StreamBytes(QByteArray held) : size_(held.size()), held_(std::move(held)) {}
    // `sectors`: the chain, checked to hold `size` bytes in the file;
    // `handle`: the file's (FileHandle).
    StreamBytes(QIODevice& file, int handle, qint64 sector, std::vector<uint32_t> sectors, qint64 size)
        : file_(&file), handle_(handle), sector_(sector), size_(size), sectors_(std::move(sectors))
    {
    }

    qint64 size() const { return size_; }
    // `n` bytes from `at`, which the caller keeps within the stream: false
    // when the file cannot be read.
    bool read(qint64 at, qint64 n, char* out);
    // Whether reading the file itself failed, rather than what it holds.
    bool failed() const { return failed_; }

private:
    QIODevice* file_ = nullptr;
    int handle_ = -1;
    qint64 sector_ = 512;
    qint64 size_ = 0;
    std::vector<uint32_t> sectors_;
    QByteArray held_;
    bool failed_ = false;
};

class CompoundFile {
public:
    // `file`: open, seekable, and outliving the object.
    explicit CompoundFile(QIODevice& file) : f_(file), handle_(FileHandle(file)), size_(file.size()) {}

    // Whether the bytes begin as a compound file does.
    static bool isCompound(const QByteArray& head);
    // False when the structure is damaged (a chain that leaves the file or
    // comes back to a sector, a table larger than the file needs, a directory
    // name longer than its field) or the file could not be read.
    bool open();
    // Whether reading the file itself failed, rather than what it holds.
    bool unreadable() const { return failed_; }

    enum class Stream { Found, Missing, Damaged };
    // The stream named `name` (case ignored) among the root storage's own
    // entries, its chain checked whole against the file; it reads the file
    // after this object is gone.
    Stream stream(const QString& name, StreamBytes& out) const;
    // Whether the root storage holds a stream of that name.
    bool has(const QString& name) const { return find(name) >= 0; }

private:
    qsizetype entries() const { return directory_.size() / 128; }
    QString entryName(qsizetype i) const;
    bool isStream(qsizetype i) const { return directory_[i * 128 + 0x42] == 2; }
    qsizetype find(const QString& name) const;
    // Gathers the root storage's own entries: false where its tree is none.
    bool rootEntries();
    bool entryStream(qsizetype i, StreamBytes& out) const;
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
    bool read(qsizetype at, qsizetype bytes, char* out) const;

    QIODevice& f_;
    int handle_;
    qint64 size_;
    qsizetype sector_ = 512, mini_ = 64, sectors_ = 0;
    uint32_t cutoff_ = 4096;
    std::vector<uint32_t> fat_, miniFat_;
    std::vector<uint32_t> ministream_;  // the sectors of the mini stream
    QByteArray directory_;
    std::vector<qsizetype> top_;  // the root storage's own entries
    mutable bool failed_ = false;
};
