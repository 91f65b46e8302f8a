#pragma once
// What the benchmarks share: a fresh database file with generated members, a plain side
// connection to it, the signed-in program, the process's memory, and one line per figure.
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

class QCommandLineParser;
class QCoreApplication;
class Registry;

namespace bench {

// A fresh database in a temporary folder, which becomes the current folder: the database file
// (the program finds it there), with a plain SQLite connection using the program's pragmas; or
// a database of its own on the throwaway server of scripts/with-test-server, which the
// program's server connection reaches, with a plain connection to it.
class BenchDatabase {
public:
    explicit BenchDatabase(Engine engine = Engine::File);
    ~BenchDatabase();
    Engine engine() const { return m_database->engine(); }
    QSqlDatabase side() const;
    void exec(const QString &sql) const;
    // Members M0000001, M0000002, ... named 会员1, 会员2, ... with spread-out spending, in one transaction.
    void addMembers(int count) const;

private:
    std::unique_ptr<TestDatabase> m_database;
};

// Rows written plainly beside a screen, every value known beforehand: prepared statements on the
// side connection, each batch in one transaction timed from its start to its commit.
class PlainWriter {
protected:
    explicit PlainWriter(const BenchDatabase &database);
    QSqlQuery prepared(const QString &sql) const;
    static void run(QSqlQuery &query, const QVariantList &values);

    // Nanoseconds to run `writes` in a transaction of their own and commit it.
    template <class Writes>
    qint64 timedTransaction(Writes writes)
    {
        QElapsedTimer timer;
        timer.start();
        m_side.transaction();
        writes();
        commit();
        return timer.nsecsElapsed();
    }

    QSqlDatabase m_side;

private:
    void commit();
};

// Command-line sizes, each --name N a positive whole number defaulting to what its int holds.
using SizeOptions = QList<QPair<const char *, int *>>;
// Reads the sizes into their ints with a parser of their own (and --help).
void readSizes(const QCoreApplication &app, const SizeOptions &options);
// The same with a parser that already carries options of the caller's own.
void readSizes(const QCoreApplication &app, const SizeOptions &options, QCommandLineParser &parser);

QString cardOf(int member);
// A recursive row source n(i) for i = 1..count, to put before an INSERT ... SELECT.
QString series(int count);

// Shows the login window and signs in as the default operator.
void signIn(Registry &registry);

// Runs on the offscreen platform unless QT_QPA_PLATFORM chooses one; call before the application is made.
void offscreenByDefault();

double median(QVector<double> values);
double elapsedMs(qint64 nanoseconds);

// Seconds the work takes, to the millisecond (for generating rows).
double secondsOf(const std::function<void()> &work);
// Milliseconds of an action and the painting it causes, as the operator waits for both.
double timedMs(const std::function<void()> &action);
// The median of timedMs(step) over the repeats; prepare runs untimed before each.
double medianMs(int repeats, const std::function<void()> &step, const std::function<void()> &prepare = {});

// The process's resident and peak resident memory, in MiB.
double residentMiB();
double peakResidentMiB();

// One figure beside its goal (the figure must not exceed `limit`), ending in "holds" or "falls short".
void report(const char *figure, double value, const char *unit, double limit);
// A figure that has no goal of its own.
void note(const char *figure, double value, const char *unit);

} // namespace bench
