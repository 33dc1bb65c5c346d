/*
 * Wraps the process's default SQLite VFS so that every file SQLite opens goes through forwarding
 * methods, while a shared tally counts writes and syncs and one planned call can be turned into an
 * error or a process exit. install registers the wrapper once as the default. vfsOpen places the
 * real file right behind each wrapper file and picks the method table that matches the real file's
 * version. xWrite and xSync bump the counters before asking faultHere whether this numbered call
 * is the planned one. The tally and plan are file-level state shared by all open files, and calls
 * are numbered from the last reset.
 */
#include "support/faultvfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace zembro::test {

namespace {

// The single pending fault; armed is cleared when it fires, so one plan fires at most once.
struct Planned {
    bool armed = false;
    FaultVfs::Call call = FaultVfs::Call::Write;
    long at = 0;
    FaultVfs::Action action = FaultVfs::Action::Fail;
};

// Counts since the last reset, shared by every open file, so a call's number is global rather than
// per file.
FaultVfs::Counts tally;
Planned planned;
// Set by install, where it also serves as the guard against registering twice.
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs faultVfs;

// The wrapper's file; the real VFS's file lives in the same allocation right behind it.
struct FaultFile {
    // Must stay the first member: SQLite passes a sqlite3_file pointer, which is cast back to
    // FaultFile.
    sqlite3_file base;
    sqlite3_file *real;
    // Kept from open so that xWrite can tell write-ahead log and journal writes apart.
    int openFlags;
};

sqlite3_file *real(sqlite3_file *f) {
    return reinterpret_cast<FaultFile *>(f)->real;
}

// True when this call is the planned one: the fault fires here (or the process ends).
bool faultHere(FaultVfs::Call call, long number) {
    // Example: after reset and plan(Write, 3, Fail), the first two writes pass, and the third has
    // tally.writes equal to 3 and matches.
    if (!planned.armed || planned.call != call || planned.at != number)
        return false;
    // _exit skips destructors and buffered output, so the files hold only what earlier calls
    // passed down.
    if (planned.action == FaultVfs::Action::Stop)
        _exit(FaultVfs::stoppedStatus);
    // Disarmed before returning, so every later call passes through until the next plan.
    planned.armed = false;
    ++tally.injected;
    return true;
}

int xClose(sqlite3_file *f) {
    sqlite3_file *r = real(f);
    // A failed real open can leave pMethods null, and then there is nothing to close.
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int xWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset) {
    const int flags = reinterpret_cast<FaultFile *>(f)->openFlags;
    // Counted before the fault check, so a failed write still uses its number and the next write
    // gets n+1.
    ++tally.writes;
    if (flags & SQLITE_OPEN_WAL)
        ++tally.walWrites;
    if (flags & SQLITE_OPEN_MAIN_JOURNAL)
        ++tally.journalWrites;
    if (faultHere(FaultVfs::Call::Write, tally.writes))
        return SQLITE_IOERR_WRITE;
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags) {
    ++tally.syncs;
    if (faultHere(FaultVfs::Call::Sync, tally.syncs))
        return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file *f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file *f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// One table per interface version, so SQLite never calls a method the real file lacks.
constexpr sqlite3_io_methods methodsOfVersion(int version) {
    // Brace order follows the fields of sqlite3_io_methods; SQLite reads only the methods that the
    // given iVersion covers.
    return {version,
            xClose,
            xRead,
            xWrite,
            xTruncate,
            xSync,
            xFileSize,
            xLock,
            xUnlock,
            xCheckReservedLock,
            xFileControl,
            xSectorSize,
            xDeviceCharacteristics,
            xShmMap,
            xShmLock,
            xShmBarrier,
            xShmUnmap,
            xFetch,
            xUnfetch};
}
// Indexed by version minus one.
const sqlite3_io_methods ioMethods[3] = {methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags) {
    auto *wrapper = reinterpret_cast<FaultFile *>(file);
    // wrapper + 1 is the first byte after the FaultFile, inside the extra szOsFile bytes reserved
    // in install for the real file.
    wrapper->real = reinterpret_cast<sqlite3_file *>(wrapper + 1);
    wrapper->openFlags = flags;
    const int rc = realVfs->xOpen(realVfs, name, wrapper->real, flags, outFlags);
    // xClose follows a failed open only when the methods are set: mirror the real file.
    const sqlite3_io_methods *realMethods = wrapper->real->pMethods;
    // The clamp keeps the index in 0..2; for example, a real version 2 selects ioMethods[1].
    file->pMethods = realMethods ? &ioMethods[std::clamp(realMethods->iVersion, 1, 3) - 1] : nullptr;
    return rc;
}

// The rest of the VFS passes straight to the real one, which reads its own pAppData.
int vfsDelete(sqlite3_vfs *, const char *name, int syncDir) {
    return realVfs->xDelete(realVfs, name, syncDir);
}
int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out) {
    return realVfs->xAccess(realVfs, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}
void *vfsDlOpen(sqlite3_vfs *, const char *name) {
    return realVfs->xDlOpen(realVfs, name);
}
void vfsDlError(sqlite3_vfs *, int size, char *out) {
    realVfs->xDlError(realVfs, size, out);
}
void (*vfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void) {
    return realVfs->xDlSym(realVfs, handle, symbol);
}
void vfsDlClose(sqlite3_vfs *, void *handle) {
    realVfs->xDlClose(realVfs, handle);
}
int vfsRandomness(sqlite3_vfs *, int size, char *out) {
    return realVfs->xRandomness(realVfs, size, out);
}
int vfsSleep(sqlite3_vfs *, int micros) {
    return realVfs->xSleep(realVfs, micros);
}
int vfsCurrentTime(sqlite3_vfs *, double *out) {
    return realVfs->xCurrentTime(realVfs, out);
}
int vfsGetLastError(sqlite3_vfs *, int size, char *out) {
    return realVfs->xGetLastError(realVfs, size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out) {
    return realVfs->xCurrentTimeInt64(realVfs, out);
}
int vfsSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr call) {
    return realVfs->xSetSystemCall(realVfs, name, call);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs *, const char *name) {
    return realVfs->xGetSystemCall(realVfs, name);
}
const char *vfsNextSystemCall(sqlite3_vfs *, const char *name) {
    return realVfs->xNextSystemCall(realVfs, name);
}

} // namespace

void FaultVfs::install() {
    if (realVfs)
        return;
    // A null name asks SQLite for its current default VFS.
    realVfs = sqlite3_vfs_find(nullptr);
    // Zeroing leaves every optional entry that is not set below as null.
    std::memset(&faultVfs, 0, sizeof faultVfs);
    // Version 3 methods are only offered where the real VFS has them.
    faultVfs.iVersion = std::min(realVfs->iVersion, 3);
    // Room for the wrapper header followed by the real VFS's own file.
    faultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.mxPathname = realVfs->mxPathname;
    faultVfs.zName = "zembro-fault";
    faultVfs.xOpen = vfsOpen;
    faultVfs.xDelete = vfsDelete;
    faultVfs.xAccess = vfsAccess;
    faultVfs.xFullPathname = vfsFullPathname;
    // Optional entries are forwarded only where the real VFS has them, so SQLite sees the same
    // nulls.
    faultVfs.xDlOpen = realVfs->xDlOpen ? vfsDlOpen : nullptr;
    faultVfs.xDlError = realVfs->xDlError ? vfsDlError : nullptr;
    faultVfs.xDlSym = realVfs->xDlSym ? vfsDlSym : nullptr;
    faultVfs.xDlClose = realVfs->xDlClose ? vfsDlClose : nullptr;
    faultVfs.xRandomness = vfsRandomness;
    faultVfs.xSleep = vfsSleep;
    faultVfs.xCurrentTime = vfsCurrentTime;
    faultVfs.xGetLastError = vfsGetLastError;
    // Fields past version 1 are filled only when the declared version includes them.
    if (faultVfs.iVersion >= 2)
        faultVfs.xCurrentTimeInt64 = realVfs->xCurrentTimeInt64 ? vfsCurrentTimeInt64 : nullptr;
    if (faultVfs.iVersion >= 3) {
        faultVfs.xSetSystemCall = realVfs->xSetSystemCall ? vfsSetSystemCall : nullptr;
        faultVfs.xGetSystemCall = realVfs->xGetSystemCall ? vfsGetSystemCall : nullptr;
        faultVfs.xNextSystemCall = realVfs->xNextSystemCall ? vfsNextSystemCall : nullptr;
    }
    // The second argument 1 makes this VFS the default for connections opened without a VFS name.
    sqlite3_vfs_register(&faultVfs, 1);
}

void FaultVfs::reset() {
    tally = {};
    planned = {};
}

void FaultVfs::plan(Call call, long n, Action action) {
    // Replaces any earlier plan, armed or not.
    planned = {true, call, n, action};
}

FaultVfs::Counts FaultVfs::counts() {
    return tally;
}

} // namespace zembro::test
