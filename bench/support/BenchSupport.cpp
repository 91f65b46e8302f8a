#include "bench/support/BenchSupport.h"

#include "app/LoginForm.h"
#include "app/Registry.h"
#include "platform/db/Db.h"
#include "ui_LoginForm.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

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
    const QString zeroPadded = engine() == Engine::File ? QStringLiteral("substr('0000000' || i, -7)")
                                                        : QStringLiteral("lpad(i::text, 7, '0')");
    QSqlDatabase database = side();
    database.transaction();
    exec(series(count)
         + "insert into User_Info (User_Card, User_Name, User_Sex, User_Brithday, User_Date, User_Stop, User_ChuZhi, "
           "User_Num, User_MoneyAll, User_Work, User_Tel, User_Mobi) "
           "select 'M' || " + zeroPadded + ", '会员' || i, '女', '1988-1-1', '2999-01-01', 0, 0, 0, "
           "(i * 7919) % 100000 / 10.0, '教师', '0571-' || i, '139' || i from n");
    if (!database.commit())
        qFatal("adding members failed: %s", qPrintable(database.lastError().text()));
}

QString cardOf(int member) { return QStringLiteral("M%1").arg(member, 7, 10, QChar(u'0')); }

QString series(int count)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(count);
}

void signIn(Registry &registry)
{
    registry.LoginForm->show();
    registry.LoginForm->ui->edtUserName->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->edtUserPWD->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->BitBtn1->click();
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double elapsedMs(qint64 nanoseconds) { return nanoseconds / 1e6; }

double residentMiB() { return statusMiB("VmRSS"); }

double peakResidentMiB() { return statusMiB("VmHWM"); }

void report(const char *figure, double value, const char *unit, double limit)
{
    std::printf("%s: %.2f %s (goal: at most %g %s): %s\n", figure, value, unit, limit, unit,
                value <= limit ? "holds" : "falls short");
    std::fflush(stdout);
}

void note(const char *figure, double value, const char *unit)
{
    std::printf("%s: %.2f %s\n", figure, value, unit);
    std::fflush(stdout);
}

} // namespace bench
