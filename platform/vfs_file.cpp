/*
 * Reads and writes a file through the default SQLite VFS, calling its method table directly with
 * no database above it. Until open succeeds, size answers -1 and the other operations false.
 */
#include "vfs_file.h"

#include <QFile>
#include <sqlcipher/sqlite3.h>

VfsFile::~VfsFile() { close(); }

bool VfsFile::open(const QString& path)
{
    close();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return false;
    // The VFS keeps its own file structure in these bytes, so mem_ must not be resized while the
    // file is open. The zeros leave pMethods null unless xOpen sets it.
    mem_ = QByteArray(vfs->szOsFile, 0);
    auto* f = reinterpret_cast<sqlite3_file*>(mem_.data());
    const QByteArray name = QFile::encodeName(path);
    int outFlags = 0;
    if (vfs->xOpen(vfs, name.constData(), f, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB,
                   &outFlags) != SQLITE_OK) {
        // A failed xOpen may still have set pMethods, and then SQLite's contract asks for xClose.
        if (f->pMethods)
            f->pMethods->xClose(f);
        mem_.clear();
        return false;
    }
    file_ = f;
    path_ = path;
    return true;
}

void VfsFile::close()
{
    // Closed before mem_ is cleared, because file_ points into it.
    if (file_)
        file_->pMethods->xClose(file_);
    file_ = nullptr;
    mem_.clear();
    path_.clear();
}

qint64 VfsFile::size()
{
    sqlite3_int64 n = 0;
    if (!file_ || file_->pMethods->xFileSize(file_, &n) != SQLITE_OK)
        return -1;
    return n;
}

bool VfsFile::read(qint64 offset, qint64 n, QByteArray& out)
{
    out.clear();
    const qint64 total = size();
    if (total < 0)
        return false;
    // Cut to what the file holds, as xRead reports a short read as an error. Of 100 bytes, 20
    // asked at 90 give 10; at 120, none, and still true.
    n = qMax<qint64>(0, qMin(n, total - offset));
    out.resize(n);
    return n == 0 || file_->pMethods->xRead(file_, out.data(), int(n), offset) == SQLITE_OK;
}

bool VfsFile::write(qint64 offset, const QByteArray& data)
{
    return file_ && file_->pMethods->xWrite(file_, data.constData(), int(data.size()), offset) == SQLITE_OK;
}

bool VfsFile::truncate(qint64 size) { return file_ && file_->pMethods->xTruncate(file_, size) == SQLITE_OK; }

bool VfsFile::sync() { return file_ && file_->pMethods->xSync(file_, SQLITE_SYNC_NORMAL) == SQLITE_OK; }
