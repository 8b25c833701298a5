// A test hook that simulates a power cut: a file layer over SQLite's own in
// which the writes to the files of one folder stay in the process's memory
// until the file is synced (as the system's cache holds them), and removals
// until the folder is synced. The process kills itself at a chosen change,
// so the disk holds what a power cut at that moment would have left.
#include "power_cut.h"

#include "files.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

// The unit in which written data is held: offset 5000 lies in block 1 at byte 904.
constexpr qint64 kBlock = 4096;

// What one file holds beyond the disk, shared by all its handles and kept
// after they close (the system's cache outlives them).
struct Overlay {
    qint64 size = 0;  // as the process sees it
    // Bytes from keep up to size that no block covers read as zeros. A file of 10000 bytes
    // truncated to 3000 and then extended to 8000 has keep 3000, so the disk's old bytes past 3000
    // do not come back.
    qint64 keep = 0;  // bytes of the disk's content still part of the file
    std::map<qint64, QByteArray> blocks;  // written since the last sync
    bool fresh = false;  // made anew over a removed file, the folder not synced since
};

// The one state behind the callbacks and DbPowerCut, guarded by lock. Until armed is set, no path
// counts as being in the folder.
struct State {
    std::recursive_mutex lock;
    bool armed = false;
    QByteArray folder;
    int cutAt = 0;
    int changes = 0;
    std::map<QByteArray, std::shared_ptr<Overlay>> files;
    std::set<QByteArray> removed;  // gone for the process, still on the disk
    sqlite3_vfs* real = nullptr;
    // SQLite keeps a pointer to a registered layer, so this must live as long as the process; the
    // static in st() sees to that.
    sqlite3_vfs vfs{};
    bool registered = false;
};

State& st()
{
    static State s;
    return s;
}

bool under(const QByteArray& path)
{
    const State& s = st();
    // The character after the prefix must be a slash, so that the folder /tmp/a does not take in
    // /tmp/ab/x.
    return s.armed && path.startsWith(s.folder) && (path.size() == s.folder.size() || path.at(s.folder.size()) == '/');
}

// SQLite opens temporary files with a null name; they count as outside the folder.
bool inFolder(const char* path) { return path && under(QByteArray(path)); }

// Every change counts; at the chosen one the power goes.
void change()
{
    State& s = st();
    // Callers hold the lock and call this before they apply the change, so with cutAt 3 the third
    // change never happens. SIGKILL cannot be caught, so no destructor or buffer gets to write
    // anything more. With cutAt 0 the count, already 1 at the first change, does not match.
    if (++s.changes == s.cutAt)
        ::kill(::getpid(), SIGKILL);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A slash at position 0 is the root itself: the folder of /a is /, not an empty path.
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

// The folder is on the disk: its removals are done, files made anew over a
// removed one lose the old content there.
void folderSynced(const QByteArray& folder)
{
    State& s = st();
    for (auto it = s.removed.begin(); it != s.removed.end();) {
        // Only direct entries of the folder are settled; removals in its subfolders wait for a
        // sync of their own.
        if (folderOf(*it) == folder) {
            ::unlink(it->constData());
            it = s.removed.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [path, ov] : s.files) {
        if (ov->fresh && folderOf(path) == folder) {
            // What the disk still holds here belongs to the removed file. The new content stays in
            // the overlay's blocks, so after a cut the new file is found empty.
            const int rc = ::truncate(path.constData(), 0);
            Q_UNUSED(rc);
            ov->fresh = false;
        }
    }
}

// Lives in raw memory that SQLite allocates and passes around as sqlite3_file*, so base has to
// stay the first member for the casts to work. The disk layer's own handle follows in the same
// allocation, at realOffset().
struct CutFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::shared_ptr<Overlay> ov;  // null: every call goes to the disk
    QByteArray path;
    bool dirSync = false;  // its first sync also syncs its folder
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CutFile*>(f)->real; }

int realSize(sqlite3_file* real, qint64& n)
{
    sqlite3_int64 v = 0;
    const int rc = real->pMethods->xFileSize(real, &v);
    n = v;
    return rc;
}

// The bytes of block b as the process sees them, loaded from the disk.
QByteArray& block(CutFile* f, qint64 b)
{
    Overlay& ov = *f->ov;
    auto it = ov.blocks.find(b);
    if (it != ov.blocks.end())
        return it->second;
    QByteArray data(kBlock, 0);
    const qint64 from = b * kBlock;
    // Only bytes below keep come from the disk. With keep 5000, block 1 loads 904 bytes and its
    // other 3192 stay zero; a block wholly past keep is all zeros.
    const qint64 n = qMin(kBlock, ov.keep - from);
    if (n > 0)
        f->real->pMethods->xRead(f->real, data.data(), int(n), from);  // a short read fills zeros
    return ov.blocks.emplace(b, data).first->second;
}

int cutRead(sqlite3_file* file, void* buf, int amt, sqlite3_int64 off)
{
    auto* f = reinterpret_cast<CutFile*>(file);
    const std::lock_guard<std::recursive_mutex> g(st().lock);
    Overlay& ov = *f->ov;
    auto* out = static_cast<char*>(buf);
    // SQLite expects the part of the buffer that a short read could not fill to be zeros; gaps in
    // the file rely on this too.
    std::memset(out, 0, size_t(amt));
    const qint64 end = qMin<qint64>(off + amt, ov.size);
    for (qint64 at = off; at < end;) {
        const qint64 b = at / kBlock;
        const qint64 in = at - b * kBlock;
        // Each step stops at a block's edge, because neighbouring blocks may come from different
        // places: 200 bytes at offset 4000 are 96 from block 0 and then 104 from block 1.
        const qint64 n = qMin(kBlock - in, end - at);
        const auto it = ov.blocks.find(b);
        if (it != ov.blocks.end()) {
            std::memcpy(out + (at - off), it->second.constData() + in, size_t(n));
        } else if (at < ov.keep) {
            const qint64 m = qMin(n, ov.keep - at);
            f->real->pMethods->xRead(f->real, out + (at - off), int(m), at);
        }
        at += n;
    }
    // A read of 16 bytes at offset 90 of a 100-byte file delivers 10 bytes and reports the short
    // read.
    return off + amt > ov.size ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int cutWrite(sqlite3_file* file, const void* buf, int amt, sqlite3_int64 off)
{
    auto* f = reinterpret_cast<CutFile*>(file);
    const std::lock_guard<std::recursive_mutex> g(st().lock);
    change();
    Overlay& ov = *f->ov;
    const auto* in = static_cast<const char*>(buf);
    for (qint64 at = off; at < off + amt;) {
        const qint64 b = at / kBlock;
        const qint64 inBlock = at - b * kBlock;
        const qint64 n = qMin(kBlock - inBlock, off + amt - at);
        // block() loads the whole block first, so a write of a few bytes keeps the rest of it as
        // it was.
        std::memcpy(block(f, b).data() + inBlock, in + (at - off), size_t(n));
        at += n;
    }
    // Only size grows. keep stays, since the new bytes are in the blocks and not on the disk.
    ov.size = qMax<qint64>(ov.size, off + amt);
    return SQLITE_OK;
}

int cutTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto* f = reinterpret_cast<CutFile*>(file);
    const std::lock_guard<std::recursive_mutex> g(st().lock);
    change();
    Overlay& ov = *f->ov;
    // Rounding up gives the first block that lies wholly past the new end: for size 5000 that is
    // block 2, while block 1 stays and is cleared from byte 904 by the next step. For size 8192
    // block 2 is already erased, and nothing is left to clear.
    for (auto it = ov.blocks.lower_bound((size + kBlock - 1) / kBlock); it != ov.blocks.end();)
        it = ov.blocks.erase(it);
    const auto last = ov.blocks.find(size / kBlock);
    if (last != ov.blocks.end())
        std::memset(last->second.data() + size % kBlock, 0, size_t(kBlock - size % kBlock));
    // Without this a later extension would show the disk's old bytes again.
    ov.keep = qMin<qint64>(ov.keep, size);
    ov.size = size;
    return SQLITE_OK;
}

// The file's content as the process sees it goes to the disk.
int flush(CutFile* f, int flags)
{
    Overlay& ov = *f->ov;
    sqlite3_file* real = f->real;
    qint64 onDisk = 0;
    int rc = realSize(real, onDisk);
    // Old bytes past keep go first; otherwise those that no block overwrites would be part of the
    // synced file.
    if (rc == SQLITE_OK && onDisk > ov.keep)
        rc = real->pMethods->xTruncate(real, ov.keep);
    for (auto it = ov.blocks.begin(); rc == SQLITE_OK && it != ov.blocks.end(); ++it) {
        const qint64 from = it->first * kBlock;
        // The last block is written only up to the file's end: with size 5000, block 1 gives 904
        // bytes.
        const qint64 n = qMin(kBlock, ov.size - from);
        if (n > 0)
            rc = real->pMethods->xWrite(real, it->second.constData(), int(n), from);
    }
    if (rc == SQLITE_OK)
        rc = realSize(real, onDisk);
    // The file can end past its last block, for example when data was written far out and then
    // truncated away; the disk gets the same length here.
    if (rc == SQLITE_OK && onDisk != ov.size)
        rc = real->pMethods->xTruncate(real, ov.size);
    if (rc == SQLITE_OK)
        rc = real->pMethods->xSync(real, flags);
    // On failure the overlay stays as it was, so the process still reads its own data and a later
    // sync writes the blocks again.
    if (rc != SQLITE_OK)
        return rc;
    ov.blocks.clear();
    // The disk now holds the whole file, so reads can go there until the next write.
    ov.keep = ov.size;
    // Must come before folderSynced, which would otherwise cut the content just written down to
    // nothing.
    ov.fresh = false;
    if (f->dirSync) {
        f->dirSync = false;
        folderSynced(folderOf(f->path));
    }
    return SQLITE_OK;
}

int cutSync(sqlite3_file* file, int flags)
{
    auto* f = reinterpret_cast<CutFile*>(file);
    const std::lock_guard<std::recursive_mutex> g(st().lock);
    // Counted before the flush, so a cut at a sync loses everything written since the previous
    // one.
    change();
    return flush(f, flags);
}

int cutFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    // The disk's size may be out of date between syncs, so the overlay's is the answer.
    const std::lock_guard<std::recursive_mutex> g(st().lock);
    *size = reinterpret_cast<CutFile*>(file)->ov->size;
    return SQLITE_OK;
}

int cutFileControl(sqlite3_file* file, int op, void* arg)
{
    if (op == SQLITE_FCNTL_SIZE_HINT)
        return SQLITE_OK;  // nothing is laid out on the disk ahead
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}

int cutFetch(sqlite3_file*, sqlite3_int64, int, void** pp)
{
    *pp = nullptr;  // no mapping: every read comes through the layer
    return SQLITE_OK;
}

int cutUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int anyClose(sqlite3_file* file)
{
    auto* f = reinterpret_cast<CutFile*>(file);
    int rc = SQLITE_OK;
    {
        const std::lock_guard<std::recursive_mutex> g(st().lock);
        rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    }
    // SQLite frees this memory without knowing of the C++ members, so the destructor is called by
    // hand to release path and the share in the overlay. The overlay itself lives on in
    // State::files unless the file was removed.
    f->~CutFile();
    return rc;
}

// The calls every file passes on to the disk's layer.
int passRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
int passWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int passTruncate(sqlite3_file* f, sqlite3_int64 n) { return realOf(f)->pMethods->xTruncate(realOf(f), n); }
int passSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int passFileSize(sqlite3_file* f, sqlite3_int64* n) { return realOf(f)->pMethods->xFileSize(realOf(f), n); }
// Locks are taken on the real file for both kinds of file, so they work between connections as
// usual.
int passLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int passUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int passReserved(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int passFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int passSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int passDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
// Shared memory also goes straight to the disk's layer for both kinds, so writes to it are neither
// held back nor counted as changes.
int passShmMap(sqlite3_file* f, int i, int n, int e, void volatile** p)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), i, n, e, p);
}
int passShmLock(sqlite3_file* f, int o, int n, int fl) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl); }
void passShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int passShmUnmap(sqlite3_file* f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); }
int passFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); }
int passUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

const sqlite3_io_methods kPass = {3,           anyClose,     passRead,     passWrite,     passTruncate,
                                  passSync,    passFileSize, passLock,     passUnlock,    passReserved,
                                  passFileControl, passSectorSize, passDevice, passShmMap, passShmLock,
                                  passShmBarrier,  passShmUnmap,   passFetch,  passUnfetch};
// Differs from kPass where content and size are concerned; the leading 3 tells SQLite that the
// shared memory and fetch entries are present.
const sqlite3_io_methods kCut = {3,           anyClose,    cutRead,      cutWrite,    cutTruncate,
                                 cutSync,     cutFileSize, passLock,     passUnlock,  passReserved,
                                 cutFileControl, passSectorSize, passDevice, passShmMap, passShmLock,
                                 passShmBarrier, passShmUnmap,   cutFetch,   cutUnfetch};

int realOffset()
{
    // Rounds up to a multiple of 16 to keep the real handle aligned: a CutFile of 72 bytes puts it
    // at 80.
    return int((sizeof(CutFile) + 15) / 16 * 16);
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    State& s = st();
    auto* f = new (file) CutFile();
    // SQLite calls xClose on a handle whose methods are set, even after a failed open, so they
    // stay null until the open has succeeded.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset());
    f->real->pMethods = nullptr;
    const std::lock_guard<std::recursive_mutex> g(s.lock);
    const bool cut = inFolder(name);
    const bool removed = cut && s.removed.count(QByteArray(name)) > 0;
    int rc = SQLITE_OK;
    // The file may still be on the disk, but for the process it is gone, so only an open that may
    // create it can go on.
    if (removed && !(flags & SQLITE_OPEN_CREATE))
        rc = SQLITE_CANTOPEN;
    if (rc == SQLITE_OK)
        rc = s.real->xOpen(s.real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The disk's layer may have set its methods despite the failure, and then its handle needs
        // closing.
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        f->~CutFile();
        file->pMethods = nullptr;
        return rc;
    }
    if (!cut) {
        f->base.pMethods = &kPass;
        return SQLITE_OK;
    }
    f->path = QByteArray(name);
    std::shared_ptr<Overlay>& ov = s.files[f->path];
    // The first open takes the size from the disk; later ones join the existing overlay and see
    // writes not yet synced.
    if (!ov) {
        ov = std::make_shared<Overlay>();
        qint64 n = 0;
        realSize(f->real, n);
        ov->size = ov->keep = n;
    }
    if (removed) {  // made anew: the disk's old content is no part of it
        ov->blocks.clear();
        ov->size = ov->keep = 0;
        ov->fresh = true;
        s.removed.erase(f->path);
    }
    f->ov = ov;
    // SQLite's own Unix layer likewise syncs the folder with the first sync of a journal it may
    // have created.
    f->dirSync = (flags & SQLITE_OPEN_CREATE) &&
                 (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_MASTER_JOURNAL | SQLITE_OPEN_WAL));
    f->base.pMethods = &kCut;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    State& s = st();
    const std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!inFolder(name))
        return s.real->xDelete(s.real, name, syncDir);
    change();
    const QByteArray path(name);
    // A file may exist only for the process or only on the disk, so both are asked. The change is
    // counted by now, even if there turns out to be nothing to remove.
    if (s.removed.count(path) || (!s.files.count(path) && ::access(name, F_OK) != 0))
        return SQLITE_IOERR_DELETE_NOENT;
    // Handles still open keep their share of the overlay and go on reading the removed file, while
    // a new open starts from another one.
    s.files.erase(path);
    s.removed.insert(path);  // on the disk until the folder is synced
    if (syncDir)
        folderSynced(folderOf(path));
    return SQLITE_OK;
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    State& s = st();
    const std::lock_guard<std::recursive_mutex> g(s.lock);
    if (inFolder(name)) {
        const QByteArray path(name);
        if (s.removed.count(path)) {
            *out = 0;
            return SQLITE_OK;
        }
        const auto it = s.files.find(path);
        // A journal written but not synced may be empty on the disk, so existence is judged by the
        // overlay's size. Other kinds of check go to the disk.
        if (flags == SQLITE_ACCESS_EXISTS && it != s.files.end()) {
            *out = it->second->size > 0;  // as the file layer answers: an empty file is none
            return SQLITE_OK;
        }
    }
    return s.real->xAccess(s.real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs*, const char* n, int size, char* out)
{
    // The disk's layer finds its own data through the pointer it receives, so it is handed real,
    // never this layer; the forwards below do the same.
    return st().real->xFullPathname(st().real, n, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* n) { return st().real->xDlOpen(st().real, n); }
void vfsDlError(sqlite3_vfs*, int n, char* m) { st().real->xDlError(st().real, n, m); }
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return st().real->xDlSym(st().real, h, s); }
void vfsDlClose(sqlite3_vfs*, void* h) { st().real->xDlClose(st().real, h); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return st().real->xRandomness(st().real, n, out); }
int vfsSleep(sqlite3_vfs*, int us) { return st().real->xSleep(st().real, us); }
int vfsCurrentTime(sqlite3_vfs*, double* t) { return st().real->xCurrentTime(st().real, t); }
int vfsGetLastError(sqlite3_vfs*, int n, char* m) { return st().real->xGetLastError(st().real, n, m); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return st().real->xCurrentTimeInt64(st().real, t); }
int vfsSetSystemCall(sqlite3_vfs*, const char* n, sqlite3_syscall_ptr p)
{
    return st().real->xSetSystemCall(st().real, n, p);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* n) { return st().real->xGetSystemCall(st().real, n); }
const char* vfsNextSystemCall(sqlite3_vfs*, const char* n) { return st().real->xNextSystemCall(st().real, n); }

// The layer becomes the default, over the one that was.
void install()
{
    State& s = st();
    // A second run would find this layer as the default and make it its own real, and every call
    // would then recurse without end.
    if (s.registered)
        return;
    s.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = s.vfs;
    v.iVersion = 3;
    // SQLite allocates this much for each handle: the CutFile, padded, and the disk layer's handle
    // behind it.
    v.szOsFile = realOffset() + s.real->szOsFile;
    v.mxPathname = s.real->mxPathname;
    v.zName = "natus-power-cut";
    v.xOpen = vfsOpen;
    v.xDelete = vfsDelete;
    v.xAccess = vfsAccess;
    v.xFullPathname = vfsFullPathname;
    v.xDlOpen = vfsDlOpen;
    v.xDlError = vfsDlError;
    v.xDlSym = vfsDlSym;
    v.xDlClose = vfsDlClose;
    v.xRandomness = vfsRandomness;
    v.xSleep = vfsSleep;
    v.xCurrentTime = vfsCurrentTime;
    v.xGetLastError = vfsGetLastError;
    v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    v.xSetSystemCall = vfsSetSystemCall;
    v.xGetSystemCall = vfsGetSystemCall;
    v.xNextSystemCall = vfsNextSystemCall;
    // The 1 makes it the default, so connections that name no layer use it. It stays registered;
    // arming decides which files it holds back.
    sqlite3_vfs_register(&v, 1);
    s.registered = true;
}

// A file synced from outside the file layer, or a folder.
void synced(const QString& path)
{
    State& s = st();
    const std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.armed)
        return;
    // Built the same way as the folder in arm(), so that the two compare byte for byte.
    const QByteArray p = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (!under(p))
        return;
    change();
    if (QFileInfo(path).isDir()) {
        folderSynced(p);
        return;
    }
    // A file synced from outside the file layer: what its handles wrote is
    // on the disk (written through a handle of its own).
    const auto it = s.files.find(p);
    // With no blocks and keep equal to size, the disk already has all of the file.
    if (it == s.files.end() || (it->second->blocks.empty() && it->second->keep == it->second->size))
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return;
    Overlay& ov = *it->second;
    // The same order as in flush(): drop the old tail, write the blocks, then set the final
    // length.
    f.resize(ov.keep);
    for (const auto& [b, data] : ov.blocks) {
        const qint64 n = qMin(kBlock, ov.size - b * kBlock);
        if (n > 0 && f.seek(b * kBlock))
            f.write(data.constData(), n);
    }
    f.resize(ov.size);
    // Closing hands QFile's buffered data to the system before the blocks are dropped.
    f.close();
    ov.blocks.clear();
    ov.keep = ov.size;
}

}  // namespace

namespace DbPowerCut {

void arm(const QString& folder, int cutAt)
{
    State& s = st();
    const std::lock_guard<std::recursive_mutex> g(s.lock);
    install();
    s.folder = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    s.cutAt = cutAt;
    // Changes are numbered from the latest arming, so cutAt counts from here.
    s.changes = 0;
    // Unsynced writes and pending removals of an earlier arming are forgotten, not carried out.
    s.files.clear();
    s.removed.clear();
    s.armed = true;
    SetSyncNotice(synced);
}

int changes()
{
    const std::lock_guard<std::recursive_mutex> g(st().lock);
    // A run with cutAt 0 gives the total; if it is 40, a repeat of the same run can be cut at any
    // change from 1 to 40.
    return st().changes;
}

}  // namespace DbPowerCut
