#pragma once

#include <QString>
#include <cstdint>

namespace kelu::test {

// A disk that fills up or fails, for SQLite: a VFS installed as SQLite's default that hands every
// call to the real one, except that writes to files under one folder can be made to fail the way a
// full disk or a failing drive fails them. Once tripped, the fault stays until disarm() (the disk
// does not empty itself), which is when "space returns".
namespace faultvfs {

enum class Kind
{
    None,
    Full,    // writes beyond the budget write what fits, then answer SQLITE_FULL
    IoErr,   // writes beyond the budget answer SQLITE_IOERR_WRITE and write nothing
    SyncErr, // writes succeed; every sync once the budget is spent answers SQLITE_IOERR_FSYNC
};

// Installs the VFS as SQLite's default (once per process; later calls do nothing).
void install();

// From now on, files whose path starts with folder may take `bytes` more bytes of writes.
void armBytes(const QString& folder, Kind kind, std::int64_t bytes);
// From now on, the n-th write call (1 = the next one) to a file under folder, and every one after,
// fails; for SyncErr, the n-th sync call and every one after.
void armCalls(const QString& folder, Kind kind, int n);
void disarm();

// Since the last arm: write and sync calls that reached a watched file, and how many failed.
int calls();
int faults();
std::int64_t bytesWritten();

} // namespace faultvfs
} // namespace kelu::test
