/*
 * Plays another counter that holds a write transaction. HeldChange opens its own connection on a
 * thread, begins a transaction and runs the statements; the constructor returns only once they
 * have run and the locks are held. The thread then sleeps for the hold time, runs the follow-up
 * statements and commits, and finish joins it and returns the first error. writeAtAnotherCounter
 * does the same at once, with no thread and no hold.
 */
#include "tests/support/HeldChange.h"

#include "platform/db/Db.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <chrono>

namespace {

// How long, in milliseconds, a held counter waits for another connection's lock.
const int PostingWait = 8000;

QString placeOfDatabase(const TestDatabase &database)
{
    // For any engine other than the file, the database is taken to be a TempServerDatabase to read
    // its server info.
    return database.engine() == Engine::File ? database.file()
                                              : static_cast<const TempServerDatabase &>(database).serverInfo();
}

// A counter's own connection, waiting for another's lock at most waitMilliseconds. Its statements
// run in one transaction begun as a posting begins; after the first failure the rest are skipped
// and the failure is kept.
class CounterConnection {
public:
    // A fresh UUID names each connection, so several counters can be open at once among Qt's named
    // connections.
    CounterConnection(bool file, const QString &place, int waitMilliseconds)
        : m_name(QUuid::createUuid().toString())
    {
        if (file) {
            QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(waitMilliseconds));
            connection.setDatabaseName(place);
            connection.open();
        } else {
            db::openServerDatabase(m_name, db::parseServerInfo(place));
            // lock_timeout bounds how long the server lets this connection wait for another's
            // lock.
            run({QStringLiteral("SET lock_timeout = %1").arg(waitMilliseconds)});
        }
        // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first write.
        run({file ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")});
    }

    ~CounterConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    CounterConnection(const CounterConnection &) = delete;
    CounterConnection &operator=(const CounterConnection &) = delete;

    void run(const QStringList &statements)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        for (const QString &sql : statements) {
            // Once m_error is set, the remaining statements are skipped, COMMIT included, and only
            // the first failure is kept.
            if (m_error.isEmpty() && !query.exec(sql))
                m_error = sql + ": " + query.lastError().text();
        }
    }

    QString commit()
    {
        run({QStringLiteral("COMMIT")});
        return m_error;
    }

private:
    QString m_name;
    QString m_error;
};

} // namespace

HeldChange::HeldChange(const TestDatabase &database, const QStringList &statements, int holdMilliseconds,
                       const QStringList &then)
    : m_file(database.engine() == Engine::File), m_place(placeOfDatabase(database))
{
    m_thread = std::thread([this, statements, holdMilliseconds, then] { run(statements, holdMilliseconds, then); });
    // Blocks until the thread has run the statements, so the caller's next step meets the held
    // locks.
    m_held.wait();
}

HeldChange::~HeldChange() { finish(); }

QString HeldChange::finish()
{
    // Joinable only on the first call; m_error is written by the thread before it ends, and the
    // join makes it visible here.
    if (m_thread.joinable())
        m_thread.join();
    return m_error;
}

void HeldChange::run(const QStringList &statements, int holdMilliseconds, const QStringList &then)
{
    CounterConnection counter(m_file, m_place, PostingWait);
    counter.run(statements);
    // Counted down whether or not a statement failed, so the waiting constructor is released
    // either way.
    m_held.count_down();
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMilliseconds));
    counter.run(then);
    // The commit is skipped if an earlier statement failed; that first failure is what finish
    // returns.
    m_error = counter.commit();
}

QString writeAtAnotherCounter(const TestDatabase &database, const QStringList &statements, int waitMilliseconds)
{
    CounterConnection counter(database.engine() == Engine::File, placeOfDatabase(database), waitMilliseconds);
    counter.run(statements);
    return counter.commit();
}
