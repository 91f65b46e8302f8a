#pragma once
// What the benchmarks share: a fresh database file with generated members, a plain side
// connection to it, the signed-in program, the process's memory, and one line per figure.
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <memory>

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

QString cardOf(int member);
// A recursive row source n(i) for i = 1..count, to put before an INSERT ... SELECT.
QString series(int count);

// Shows the login window and signs in as the default operator.
void signIn(Registry &registry);

double median(QVector<double> values);
double elapsedMs(qint64 nanoseconds);

// The process's resident and peak resident memory, in MiB.
double residentMiB();
double peakResidentMiB();

// One figure beside its goal (the figure must not exceed `limit`), ending in "holds" or "falls short".
void report(const char *figure, double value, const char *unit, double limit);
// A figure that has no goal of its own.
void note(const char *figure, double value, const char *unit);

} // namespace bench
