/*
 * Wraps SQLite's default virtual file system so tests can make reads, writes or syncs fail on
 * demand. The constructor copies the default VFS, replaces its open function and registers the
 * copy as the new default. Each opened file gets a FaultyFile header followed by the underlying
 * file. Every method either fails by the injected fault or passes the call to the underlying file.
 * UnreadableDatabase uses it, or a server table lock, to make the program's reads fail while an
 * action runs.
 */
#include "tests/support/FaultyDisk.h"

#include "platform/db/Db.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace {

// Atomic because connections on other threads, such as a HeldChange's, go through the same layer
// and read the fault.
std::atomic<FaultyDisk::Fault> g_fault = FaultyDisk::Fault::None;
sqlite3_vfs *g_disk = nullptr;     // the engine's own layer underneath
// Registered as the default VFS, so it needs static storage for as long as it is registered.
sqlite3_vfs g_faulty;
sqlite3_io_methods g_methods;

// One open file: the disk's own file follows this header in the same allocation.
struct FaultyFile {
    sqlite3_file base;
    bool journal;
    bool database;
};

// The underlying file starts right after the header, which is why szOsFile is the header size plus
// the default VFS's.
sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<sqlite3_file *>(reinterpret_cast<FaultyFile *>(file) + 1); }
const FaultyFile &faulty(sqlite3_file *file) { return *reinterpret_cast<FaultyFile *>(file); }
bool injected(FaultyDisk::Fault fault) { return g_fault.load() == fault; }

int faultyRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    // Only the main database and the write-ahead log fail; other files, such as temporary ones,
    // pass through.
    if (injected(FaultyDisk::Fault::Unreadable) && (faulty(file).journal || faulty(file).database))
        return SQLITE_IOERR_READ;
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int faultyWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // DiskFull fails writes to any file, JournalFull only writes to the log.
    if (injected(FaultyDisk::Fault::DiskFull) || (injected(FaultyDisk::Fault::JournalFull) && faulty(file).journal))
        return SQLITE_FULL;
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}

int faultySync(sqlite3_file *file, int flags)
{
    if (injected(FaultyDisk::Fault::JournalNotSynced) && faulty(file).journal)
        return SQLITE_IOERR_FSYNC;
    const int rc = real(file)->pMethods->xSync(real(file), flags);
    // A successful log sync means a commit reached the disk, so UnreadableAfterCommit turns into
    // Unreadable and later reads fail.
    if (rc == SQLITE_OK && faulty(file).journal && injected(FaultyDisk::Fault::UnreadableAfterCommit))
        g_fault = FaultyDisk::Fault::Unreadable;
    return rc;
}

int faultyClose(sqlite3_file *file) { return real(file)->pMethods->xClose(real(file)); }
int faultyTruncate(sqlite3_file *file, sqlite3_int64 size) { return real(file)->pMethods->xTruncate(real(file), size); }
int faultyFileSize(sqlite3_file *file, sqlite3_int64 *size) { return real(file)->pMethods->xFileSize(real(file), size); }
int faultyLock(sqlite3_file *file, int lock) { return real(file)->pMethods->xLock(real(file), lock); }
int faultyUnlock(sqlite3_file *file, int lock) { return real(file)->pMethods->xUnlock(real(file), lock); }
int faultyCheckReservedLock(sqlite3_file *file, int *out)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int faultyFileControl(sqlite3_file *file, int op, void *arg) { return real(file)->pMethods->xFileControl(real(file), op, arg); }
int faultySectorSize(sqlite3_file *file) { return real(file)->pMethods->xSectorSize(real(file)); }
int faultyDeviceCharacteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int faultyShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
}
// A read begins with a shared lock on the journal's index; a connection whose pages are cached
// reads nothing else, so an unreadable disk fails it there.
int faultyShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    if (injected(FaultyDisk::Fault::Unreadable) && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_SHARED))
        return SQLITE_IOERR_SHMLOCK;
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void faultyShmBarrier(sqlite3_file *file) { real(file)->pMethods->xShmBarrier(real(file)); }
int faultyShmUnmap(sqlite3_file *file, int deleteFlag) { return real(file)->pMethods->xShmUnmap(real(file), deleteFlag); }
int faultyFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    // No memory-mapped pages: every read goes through faultyRead.
    (void)file;
    (void)offset;
    (void)amount;
    *out = nullptr;
    return SQLITE_OK;
}
int faultyUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

int faultyOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *header = reinterpret_cast<FaultyFile *>(file);
    // Cleared first so that when the open fails, SQLite sees no methods and calls no close on the
    // file.
    header->base.pMethods = nullptr;
    const int rc = g_disk->xOpen(g_disk, name, real(file), flags, outFlags);
    // A successful open that set no methods is returned as it is, without the wrapper.
    if (rc != SQLITE_OK || !real(file)->pMethods)
        return rc;
    header->journal = flags & SQLITE_OPEN_WAL;
    header->database = flags & SQLITE_OPEN_MAIN_DB;
    header->base.pMethods = &g_methods;
    return rc;
}

sqlite3_io_methods methods()
{
    sqlite3_io_methods m{};
    // Version 3 makes SQLite use the shared-memory and fetch methods set below.
    m.iVersion = 3;
    m.xClose = faultyClose;
    m.xRead = faultyRead;
    m.xWrite = faultyWrite;
    m.xTruncate = faultyTruncate;
    m.xSync = faultySync;
    m.xFileSize = faultyFileSize;
    m.xLock = faultyLock;
    m.xUnlock = faultyUnlock;
    m.xCheckReservedLock = faultyCheckReservedLock;
    m.xFileControl = faultyFileControl;
    m.xSectorSize = faultySectorSize;
    m.xDeviceCharacteristics = faultyDeviceCharacteristics;
    m.xShmMap = faultyShmMap;
    m.xShmLock = faultyShmLock;
    m.xShmBarrier = faultyShmBarrier;
    m.xShmUnmap = faultyShmUnmap;
    m.xFetch = faultyFetch;
    m.xUnfetch = faultyUnfetch;
    return m;
}

} // namespace

FaultyDisk::FaultyDisk()
{
    g_fault = Fault::None;
    // A null name returns the current default VFS, which every wrapped call is passed on to.
    g_disk = sqlite3_vfs_find(nullptr);
    g_faulty = *g_disk;
    g_faulty.zName = "faulty-disk";
    // One allocation per open file holds both the header and the underlying file.
    g_faulty.szOsFile = int(sizeof(FaultyFile)) + g_disk->szOsFile;
    g_faulty.xOpen = faultyOpen;
    g_methods = methods();
    // The 1 makes this the default, so connections opened afterwards use it.
    sqlite3_vfs_register(&g_faulty, 1);
}

FaultyDisk::~FaultyDisk()
{
    g_fault = Fault::None;
    sqlite3_vfs_unregister(&g_faulty);
    sqlite3_vfs_register(g_disk, 1);
}

void FaultyDisk::inject(Fault fault) { g_fault = fault; }

// 100 ms makes the program give up quickly on a locked table; the previous timeout is restored by
// the destructor.
UnreadableDatabase::UnreadableDatabase() : m_previousTimeout(db::busyTimeout()) { db::setBusyTimeout(100); }

UnreadableDatabase::~UnreadableDatabase() { db::setBusyTimeout(m_previousTimeout); }

void UnreadableDatabase::during(const TestDatabase &database, const QString &table,
                                const std::function<void()> &action)
{
    if (database.engine() == Engine::File) {
        // A no-change update still commits, so the program's cached pages are stale and it must
        // read the file again, through the unreadable disk.
        database.exec(QStringLiteral("update DataSeting set Biaoti = Biaoti"));
        m_disk.inject(FaultyDisk::Fault::Unreadable);
        action();
        m_disk.inject(FaultyDisk::Fault::None);
        return;
    }
    database.exec(QStringLiteral("begin"));
    // An access exclusive lock held in an open transaction blocks even reads of the table until
    // the rollback.
    database.exec(QStringLiteral("lock table ") + table + QStringLiteral(" in access exclusive mode"));
    action();
    database.exec(QStringLiteral("rollback"));
}
