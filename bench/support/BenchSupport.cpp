/*
 * Shared plumbing for the benchmarks: a fresh test database per engine with generated members, a
 * writer of prepared statements on its side connection, size options read from the command line,
 * sign-in, timers, and one printed line per figure. A run calls offscreenByDefault before making
 * the application, then reads its sizes, builds the database and its rows, signs in, and prints
 * each figure through report or note. The timers nest: for each repeat, medianMs runs prepare
 * untimed and then timedMs on the step, and median takes the middle of those times.
 */
#include "bench/support/BenchSupport.h"

#include "app/Program.h"
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "platform/db/Db.h"
#include "ui_LoginForm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// Reads a "name: N kB" line of /proc/self/status and returns N / 1024, so "VmRSS: 204800 kB" gives
// 200; when the file cannot be opened or the line is absent, it returns 0.
double statusMiB(const char *line)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression pattern(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(line)),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : 0;
}

} // namespace

BenchDatabase::BenchDatabase(Engine engine)
{
    // An engine that cannot run here stops the benchmark with its reason before any database is
    // made.
    const QString unavailable = engineUnavailable(engine);
    if (!unavailable.isEmpty())
        qFatal("%s", qPrintable(unavailable));
    m_database = makeTestDatabase(engine);
    if (engine == Engine::File) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
}

BenchDatabase::~BenchDatabase() = default;

QSqlDatabase BenchDatabase::side() const { return m_database->connection(); }

void BenchDatabase::exec(const QString &sql) const { m_database->exec(sql); }

void BenchDatabase::addMembers(int count) const
{
    // Both expressions pad i to seven digits, the same form cardOf gives: i = 42 becomes M0000042.
    const QString zeroPadded = engine() == Engine::File ? QStringLiteral("substr('0000000' || i, -7)")
                                                        : QStringLiteral("lpad(i::text, 7, '0')");
    QSqlDatabase database = side();
    database.transaction();
    // Spending is (i * 7919) % 100000 / 10.0, ranging from 0 to 9999.9: member 1 has 791.9 and
    // member 2 has 1583.8.
    exec(series(count)
         + "insert into User_Info (User_Card, User_Name, User_Sex, User_Brithday, User_Date, User_Stop, User_ChuZhi, "
           "User_Num, User_MoneyAll, User_Work, User_Tel, User_Mobi) "
           "select 'M' || " + zeroPadded + ", '会员' || i, '女', '1988-1-1', '2999-01-01', 0, 0, 0, "
           "(i * 7919) % 100000 / 10.0, '教师', '0571-' || i, '139' || i from n");
    if (!database.commit())
        qFatal("adding members failed: %s", qPrintable(database.lastError().text()));
}

PlainWriter::PlainWriter(const BenchDatabase &database) : m_side(database.side()) {}

QSqlQuery PlainWriter::prepared(const QString &sql) const
{
    QSqlQuery query(m_side);
    if (!query.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

// Values bind by position from 0, so the list must follow the order of the statement's
// placeholders; a failed exec stops the run and shows its SQL.
void PlainWriter::run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        qFatal("%s: %s", qPrintable(query.lastQuery()), qPrintable(query.lastError().text()));
}

void PlainWriter::commit()
{
    if (!m_side.commit())
        qFatal("plain commit failed: %s", qPrintable(m_side.lastError().text()));
}

void readSizes(const QCoreApplication &app, const SizeOptions &options)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    readSizes(app, options, parser);
}

// Each option is registered with its int's current value as the default, so leaving an option out
// keeps that value; after process, a value that is not a number or is below 1 stops the run, as
// --repeats 0 would.
void readSizes(const QCoreApplication &app, const SizeOptions &options, QCommandLineParser &parser)
{
    for (const auto &[name, value] : options)
        parser.addOption({QLatin1String(name), QStringLiteral("default %1").arg(*value), "N", QString::number(*value)});
    parser.process(app);
    for (const auto &[name, value] : options) {
        bool ok = false;
        *value = parser.value(QLatin1String(name)).toInt(&ok);
        if (!ok || *value < 1)
            qFatal("--%s must be a positive whole number", name);
    }
}

// At least seven digits, zero-filled: 42 gives M0000042, and a number longer than seven digits
// keeps all its digits.
QString cardOf(int member) { return QStringLiteral("M%1").arg(member, 7, 10, QChar(u'0')); }

QString series(int count)
{
    // Yields the rows i = 1 .. count one at a time; count 3 gives 1, 2 and 3.
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(count);
}

void signIn(Registry &registry)
{
    // The screens are measured as the program shows them: in its style and language.
    static const bool programSetUp = [] {
        setUpProgram(*qApp);
        return true;
    }();
    Q_UNUSED(programSetUp);
    registry.LoginForm->show();
    registry.LoginForm->ui->edtUserName->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->edtUserPWD->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->BitBtn1->click();
}

void offscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Taken by value, so sorting leaves the caller's list alone; an empty list gives 0, and an even
// count averages the two middle values: {7, 1, 5, 3} gives 4.
double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double elapsedMs(qint64 nanoseconds) { return nanoseconds / 1e6; }

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed() / 1e3;
}

double timedMs(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    // Events the action queued, such as repaints, are handled inside the timing.
    QCoreApplication::processEvents();
    return elapsedMs(timer.nsecsElapsed());
}

double medianMs(int repeats, const std::function<void()> &step, const std::function<void()> &prepare)
{
    QVector<double> times;
    for (int i = 0; i < repeats; ++i) {
        if (prepare)
            prepare();
        times << timedMs(step);
    }
    return median(times);
}

double residentMiB() { return statusMiB("VmRSS"); }

double peakResidentMiB() { return statusMiB("VmHWM"); }

void report(const char *figure, double value, const char *unit, double limit)
{
    std::printf("%s: %.2f %s (goal: at most %g %s): %s\n", figure, value, unit, limit, unit,
                value <= limit ? "holds" : "falls short");
    // Flushed at once, so each line appears while the run goes on, also when the output is piped.
    std::fflush(stdout);
}

void note(const char *figure, double value, const char *unit)
{
    std::printf("%s: %.2f %s\n", figure, value, unit);
    std::fflush(stdout);
}

} // namespace bench
