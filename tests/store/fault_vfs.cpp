/*
 * Wraps SQLite's default VFS so that every file call passes through to it, while writes and syncs
 * to files under one armed folder are counted and made to fail once a byte or call budget runs
 * out. install() registers the wrapper once as the default. armBytes/armCalls reset the shared
 * State, allowWrite and syncFails decide each call under its mutex, and calls/faults/bytesWritten
 * read the counters. Each opened File holds the wrapper's header followed by the real file's
 * storage, in the one block SQLite allocates from szOsFile.
 */
#include "fault_vfs.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace kelu::test::faultvfs {

namespace {

// One process-wide instance; every field is read and written only under mutex, since SQLite may
// call in from any thread.
struct State
{
    std::mutex mutex;
    std::string folder; // watched files start with it; empty: none
    Kind kind = Kind::None;
    // True: budget counts calls. False: it counts bytes.
    bool byCalls = false;
    std::int64_t budget = 0; // bytes left, or calls before the failing one
    // Once set, it stays set until the next arm or disarm, so every later write or sync fails too.
    bool tripped = false;
    int calls = 0;
    int faults = 0;
    std::int64_t written = 0;
};

// Function-local static, built on first use.
State& state()
{
    static State s;
    return s;
}

// The VFS that was the default before install; every forwarded call goes to it.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// base must stay first so SQLite's sqlite3_file* can be cast to File*. real points just past this
// struct, inside the same allocation.
struct File
{
    sqlite3_file base;
    sqlite3_file* real;
    char* path; // null for SQLite's temporary files
};

// Whether the file lies under the watched folder; s.mutex is held.
bool watched(const File* f, const State& s)
{
    // The folder always ends in '/', so a watched "/tmp/a/" does not match files of "/tmp/ab/".
    return f->path && !s.folder.empty() && std::strncmp(f->path, s.folder.c_str(), s.folder.size()) == 0;
}

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

// How much of a write of n bytes may go through: n, or less when the fault trips here.
int allowWrite(File* f, int n, int* fail)
{
    *fail = SQLITE_OK;
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.kind == Kind::None || !watched(f, s))
        return n;
    // Counted before the budget check, so failing calls are counted as well.
    ++s.calls;
    // SyncErr never refuses a write. It only adds up the bytes, which syncFails compares with the
    // budget.
    if (s.kind == Kind::SyncErr) {
        s.written += n;
        return n;
    }
    if (!s.tripped) {
        // By calls with budget 3: the first two calls leave 2 and 1, and the third reaches 0 and
        // fails, so n is the failing call. By bytes with budget 100: a 60-byte write leaves 40,
        // and the next 60-byte write trips.
        if (s.byCalls) {
            if (--s.budget <= 0)
                s.tripped = true;
        } else if (s.budget < n) {
            s.tripped = true;
        }
    }
    if (!s.tripped) {
        if (!s.byCalls)
            s.budget -= n;
        s.written += n;
        return n;
    }
    ++s.faults;
    if (s.kind == Kind::Full) {
        // In byte mode, the 40 bytes that fit are written. Budget then drops to 0, so later writes
        // write nothing. In call mode nothing is written.
        const int part = s.byCalls ? 0 : static_cast<int>(std::max<std::int64_t>(0, s.budget));
        s.budget = 0;
        s.written += part;
        *fail = SQLITE_FULL;
        return part;
    }
    *fail = SQLITE_IOERR_WRITE;
    // IoErr writes nothing at all.
    return 0;
}

bool syncFails(File* f)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.kind != Kind::SyncErr || !watched(f, s))
        return false;
    ++s.calls;
    if (!s.tripped) {
        // By bytes, the first sync after more than budget bytes were written trips. For example,
        // with budget 4096 and 8192 bytes written, it trips.
        if (s.byCalls ? --s.budget <= 0 : s.budget < s.written)
            s.tripped = true;
    }
    if (s.tripped)
        ++s.faults;
    return s.tripped;
}

int xClose(sqlite3_file* f)
{
    // Frees the path copy from xOpen. The real file is closed only if its open set pMethods.
    File* file = reinterpret_cast<File*>(f);
    std::free(file->path);
    file->path = nullptr;
    sqlite3_file* r = file->real;
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    int fail = SQLITE_OK;
    const int part = allowWrite(reinterpret_cast<File*>(f), n, &fail);
    if (fail == SQLITE_OK)
        return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
    // On failure, only the allowed prefix reaches the real file, and the caller gets the fault
    // code whatever that write returned.
    if (part > 0)
        realOf(f)->pMethods->xWrite(realOf(f), buf, part, off);
    return fail;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    if (syncFails(reinterpret_cast<File*>(f)))
        return SQLITE_IOERR_FSYNC;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xLock(realOf(f), l);
}
int xUnlock(sqlite3_file* f, int l)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** pp)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, extend, pp);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file* f, int del)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), del);
}
// A null pointer with SQLITE_OK makes SQLite read the page through xRead, so no read bypasses the
// wrapper.
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** pp)
{
    // No memory-mapped reads: every page goes through xRead, as on a disk that fails.
    (void)f;
    (void)off;
    (void)n;
    *pp = nullptr;
    return SQLITE_OK;
}
// xFetch never hands out a mapping, so there is nothing to release.
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p)
{
    (void)f;
    (void)off;
    (void)p;
    return SQLITE_OK;
}

// Version 3 table, so the shared-memory calls used by WAL mode pass through as well.
const sqlite3_io_methods g_methods = {
    3,         xClose,      xRead,   xWrite,     xTruncate,   xSync,
    xFileSize, xLock,       xUnlock, xCheckReservedLock,      xFileControl,
    xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,   xShmBarrier,
    xShmUnmap, xFetch,      xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    std::memset(file, 0, sizeof(File));
    // Relies on szOsFile being sizeof(File) plus the real VFS's size, set in install().
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite calls xClose only when pMethods is set; a half-opened real file closes here.
        if (file->real->pMethods)
            file->real->pMethods->xClose(file->real);
        return rc;
    }
    // g_methods claims version 3, so a real file with an older table is closed and refused.
    if (file->real->pMethods->iVersion < 3) {
        file->real->pMethods->xClose(file->real);
        return SQLITE_CANTOPEN;
    }
    // Copied so that watched() can match the path later. SQLite passes no name for its temporary
    // files.
    file->path = name ? strdup(name) : nullptr;
    // Set only on success, so SQLite calls xClose only for fully opened files.
    file->base.pMethods = &g_methods;
    return SQLITE_OK;
}

// Calls at the VFS level go to g_real unchanged; deleting and access checks are never faulted.
int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}
void xDlError(sqlite3_vfs*, int n, char* msg)
{
    g_real->xDlError(g_real, n, msg);
}
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void)
{
    return g_real->xDlSym(g_real, h, sym);
}
void xDlClose(sqlite3_vfs*, void* h)
{
    g_real->xDlClose(g_real, h);
}
int xRandomness(sqlite3_vfs*, int n, char* out)
{
    return g_real->xRandomness(g_real, n, out);
}
int xSleep(sqlite3_vfs*, int us)
{
    return g_real->xSleep(g_real, us);
}
int xCurrentTime(sqlite3_vfs*, double* t)
{
    return g_real->xCurrentTime(g_real, t);
}
int xGetLastError(sqlite3_vfs*, int n, char* msg)
{
    // The real VFS may leave xGetLastError unset; 0 is returned then.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, msg) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t)
{
    return g_real->xCurrentTimeInt64(g_real, t);
}

// Resets every counter and the trip. The folder is made absolute and cleaned, given a trailing
// slash, and encoded as file-system bytes, so that it compares with SQLite's paths. For example,
// "data/../store" becomes "<cwd>/store/".
void arm(const QString& folder, Kind kind, bool byCalls, std::int64_t budget)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/')).toStdString();
    s.kind = kind;
    s.byCalls = byCalls;
    s.budget = budget;
    s.tripped = false;
    s.calls = 0;
    s.faults = 0;
    s.written = 0;
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Initializing first makes sure a default VFS is registered before it is looked up.
        sqlite3_initialize();
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs = {};
        // Version 2 covers fields up to xCurrentTimeInt64; the version 3 system-call members stay
        // empty.
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "kelu-fault";
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
        // The second argument makes this VFS the default for connections opened from now on.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

void armBytes(const QString& folder, Kind kind, std::int64_t bytes)
{
    arm(folder, kind, false, bytes);
}

void armCalls(const QString& folder, Kind kind, int n)
{
    arm(folder, kind, true, n);
}

// The counters are kept, so calls(), faults() and bytesWritten() still report the armed run. With
// kind None, every write and sync passes.
void disarm()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.kind = Kind::None;
    s.tripped = false;
}

// Each reader takes the mutex, so it never sees a write or sync half counted.
int calls()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

int faults()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.faults;
}

std::int64_t bytesWritten()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.written;
}

} // namespace kelu::test::faultvfs
