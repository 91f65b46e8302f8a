#pragma once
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
