#pragma once
#include <QString>
#include <functional>

class TestDatabase;

// A disk for SQLite that fails on demand, as a dying or full disk does. While a FaultyDisk lives
// it is the engine's default file layer, so database files opened afterwards (the program's and
// the fixture's) go through it; it passes everything on until a fault is injected.
class FaultyDisk {
public:
    enum class Fault {
        None,
        JournalNotSynced,   // the journal's writes go through, its sync fails: a commit may be on disk
        JournalFull,        // writing the journal fails as on a full disk
        DiskFull,           // writing any file fails as on a full disk
        Unreadable,         // reading the database or its journal fails
        UnreadableAfterCommit,  // reading fails once a commit has reached the disk (its journal's sync)
    };

    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk &) = delete;
    FaultyDisk &operator=(const FaultyDisk &) = delete;

    void inject(Fault fault);
};

// A database the program cannot read for a while, on either engine: on the file an unreadable
// disk (after another counter's write, so that the program reads afresh), on the server a table
// another counter keeps locked past the busy wait. Made before the fixture, since the disk layer
// and the short busy wait apply to the connections opened afterwards.
class UnreadableDatabase {
public:
    UnreadableDatabase();
    ~UnreadableDatabase();
    UnreadableDatabase(const UnreadableDatabase &) = delete;
    UnreadableDatabase &operator=(const UnreadableDatabase &) = delete;

    // Runs the action while the program can not read `table` (on the file: any table).
    void during(const TestDatabase &database, const QString &table, const std::function<void()> &action);

private:
    FaultyDisk m_disk;
    int m_previousTimeout;
};
