#pragma once
// A zip package read where it lies: the directory at its end names the
// parts, and each part's local header and the data after it say what the
// part packs. Sizes and offsets are read in either form the format gives
// them: of 32 bits, or of 64 in a zip64 field (as a writer gives a part past
// 2 or 4 GiB, or every part when it chooses). A part is inflated as it is
// read, and its size and checksum are tested at its end.
#include "platform/services.h"

#include <QByteArray>
#include <QIODevice>

#include <zlib.h>

#include <memory>
#include <vector>

class ZipArchive {
public:
    // `file`: open, seekable, and outliving the object.
    explicit ZipArchive(QIODevice& file) : file_(file) {}

    // A part's name is kept to this many bytes; a longer one is told apart
    // from another of the same first bytes by a hash of the whole.
    static constexpr qsizetype kNameBytes = 1024;
    static size_t NameHash(QByteArrayView name);
    struct Entry {
        QByteArray name;  // its first kNameBytes
        size_t nameHash = 0;  // of the whole name, where it is longer
        quint16 nameBytes = 0;
        quint64 header = 0;  // where its local header lies, from the zip's start
        quint64 packed = 0, size = 0;
        quint32 crc = 0;
        quint16 flags = 0, method = 0;
    };
    // Reads the directory: NotWorkbook for bytes that end in no zip's end
    // record, Damaged for a directory that cannot be read, TooLarge for one
    // of more than `mostEntries` parts, Unreadable where the file cannot be.
    SheetRead open(quint64 mostEntries);
    const std::vector<Entry>& entries() const { return entries_; }
    // Whether the file could not be read, rather than what it holds.
    bool failed() const { return failed_; }

    // One part, read from its data on.
    class Part {
    public:
        // The part's local header read: Ok when it agrees with the directory
        // and its data lies whole before the next part's header (or the
        // directory), whatever the directory claims.
        Part(ZipArchive& zip, const Entry& entry);
        ~Part();
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

        SheetRead state() const { return state_; }
        // The bytes its data packs, as its local header shows them.
        quint64 packed() const { return entry_.packed; }
        // Fills at most `size` bytes: how many, 0 once the part has given its
        // size with its checksum, -1 where it is damaged or cannot be read.
        qint64 read(char* data, qint64 size);

    private:
        qint64 give(char* data, qint64 size);
        bool fill();

        ZipArchive& zip_;
        Entry entry_;
        SheetRead state_ = SheetRead::Damaged;
        quint64 at_ = 0;  // the next packed byte in the file
        quint64 packedLeft_ = 0, given_ = 0;
        quint32 crc_ = 0;
        z_stream z_{};
        bool inflating_ = false, ended_ = false;
        std::unique_ptr<char[]> in_;
    };

private:
    // `n` bytes at `at` of the file: false, with failed_ set where the file
    // cannot be read, where they lie past its end.
    bool readAt(quint64 at, char* to, qint64 n);
    // Where the bytes from `at` must end: the next part's header, or the
    // directory.
    quint64 roomEnd(quint64 at) const;

    QIODevice& file_;
    std::vector<Entry> entries_;
    std::vector<quint64> headers_;  // where each part's header lies, in order
    quint64 base_ = 0;              // bytes before the zip's start
    quint64 directory_ = 0;         // where the directory lies
    bool failed_ = false;
};
