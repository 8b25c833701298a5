/*
 * Wraps POSIX calls that flush, rename, compare and classify files; no descriptor stays open after
 * a call. The one shared state is the notice pointer, which SyncFile and ReplaceFile call just
 * before they open what they flush. ReplaceFile flushes only the folder, so a caller that needs
 * the new contents on the disk calls SyncFile on the source first.
 */
#include "files.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void (*syncNotice)(const QString& path) = nullptr;
}

void SetSyncNotice(void (*notice)(const QString& path)) { syncNotice = notice; }

bool SyncFile(const QString& path)
{
    if (syncNotice)
        syncNotice(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool ReplaceFile(const QString& from, const QString& to, bool durable)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    if (!durable)
        return true;
    // Make the new name itself durable.
    const QString dir = QFileInfo(to).absolutePath();
    if (syncNotice)
        syncNotice(dir);
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool SameFile(const QString& a, const QString& b)
{
    // An inode number is unique only within one device, so both are compared. A path that cannot
    // be examined gives false, even against itself.
    struct stat sa {}, sb {};
    if (a.isEmpty() || b.isEmpty() || ::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileKind FileKindAt(const QString& path)
{
    struct stat st {};
    // Any failure reads as None, a folder that may not be searched included.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return FileKind::None;
    if (S_ISLNK(st.st_mode))
        return FileKind::Link;
    if (S_ISDIR(st.st_mode))
        return FileKind::Folder;
    if (S_ISSOCK(st.st_mode))
        return FileKind::Socket;
    if (S_ISFIFO(st.st_mode))
        return FileKind::Pipe;
    if (S_ISREG(st.st_mode))
        return FileKind::File;
    return FileKind::Device;
}
