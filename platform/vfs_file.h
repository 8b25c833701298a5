#pragma once
// A plain file read and written through SQLite's file layer, as the
// databases' own files are (and so meeting the same test hooks): for tests
// of plain files under the simulated power cut (linked with it, by tests only).
#include <QByteArray>
#include <QString>

struct sqlite3_file;

class VfsFile {
public:
    VfsFile() = default;
    ~VfsFile();
    VfsFile(const VfsFile&) = delete;
    VfsFile& operator=(const VfsFile&) = delete;

    // Opens `path` for reading and writing, created when missing.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    const QString& path() const { return path_; }

    // -1 on error.
    qint64 size();
    // The bytes from `offset`, fewer at the end of the file; false on error.
    bool read(qint64 offset, qint64 n, QByteArray& out);
    bool write(qint64 offset, const QByteArray& data);
    bool truncate(qint64 size);
    // On the disk when it returns.
    bool sync();

private:
    QByteArray mem_;
    sqlite3_file* file_ = nullptr;
    QString path_;
};
