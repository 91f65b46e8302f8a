#pragma once
// Another counter in the middle of its own posting: on a connection of its own, in a thread of
// its own, it begins as a posting does (the file's write lock at once; on the server, locks on
// the rows its statements change), runs its statements and keeps them uncommitted for a while,
// then commits. Meanwhile the test drives a screen whose posting must wait for it and then see
// what it wrote.
#include <QString>
#include <QStringList>
#include <latch>
#include <thread>

class TestDatabase;

class HeldChange {
public:
    // Returns once the statements have run (or one failed). The statements `then` run after the
    // hold, before the commit: what the other counter's posting goes on to lock.
    HeldChange(const TestDatabase &database, const QStringList &statements, int holdMilliseconds = 2000,
               const QStringList &then = {});
    // Waits for the commit.
    ~HeldChange();
    HeldChange(const HeldChange &) = delete;
    HeldChange &operator=(const HeldChange &) = delete;

    // Waits for the commit; empty when all went well, else what failed.
    QString finish();

private:
    void run(const QStringList &statements, int holdMilliseconds, const QStringList &then);

    bool m_file = true;
    QString m_place;    // the database file, or the server database's connection text
    QString m_error;
    std::latch m_held{1};
    std::thread m_thread;
};

// Another counter's posting at this moment, while the test holds this thread (for instance while
// a box of the program is on screen): the statements in one transaction on a connection of their
// own, which waits for another's lock at most waitMilliseconds. Empty when they were committed,
// else what failed: a program that still holds its posting's locks makes it fail.
QString writeAtAnotherCounter(const TestDatabase &database, const QStringList &statements,
                              int waitMilliseconds = 1000);
