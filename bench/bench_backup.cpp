// Cost of backing up a database of realistic size through the program's backup code, beside a
// plain file copy and the bare SQLite backup API. Run: bench_backup [--members N] [--sale-lines N]
#include "platform/db/Db.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

const QString SideConnection = QStringLiteral("bench.side");
constexpr int Rounds = 3;

int option(const QCommandLineParser &parser, const char *name)
{
    bool ok = false;
    const int value = parser.value(QLatin1String(name)).toInt(&ok);
    if (!ok || value < 1)
        qFatal("--%s must be a positive whole number", name);
    return value;
}

void exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(SideConnection));
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

QString series(int count)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(count);
}

void generate(const QString &file, int members, int saleLines)
{
    db::createDatabaseFile(file);
    {
        QSqlDatabase side = QSqlDatabase::addDatabase("QSQLITE", SideConnection);
        side.setDatabaseName(file);
        if (!side.open())
            qFatal("cannot open %s", qPrintable(file));
        exec("PRAGMA journal_mode=WAL");
        side.transaction();
        exec(series(members)
             + "insert into User_Info (User_Card, User_Name, User_Date, User_Stop, User_ChuZhi, User_Num, "
               "User_MoneyAll) select 'M' || substr('0000000' || i, -7), '会员' || i, '2999-01-01', 0, 0, 0, 0 from n");
        exec(series(saleLines)
             + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                              "ProPrice, ProSalePrice, ProJifen, ProShuliang) select (i - 1) / 5 + 1, "
                              "((i - 1) / 5 % %1) + 1, 1, 1, 1, '衬衫', 88.5, 88.5, 88, 1 from n")
                   .arg(members));
        if (!side.commit())
            qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        side.close();
    }
    QSqlDatabase::removeDatabase(SideConnection);
}

// Best of a few rounds, in milliseconds.
double best(const std::function<void()> &round)
{
    double fastest = 0;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        round();
        const double ms = timer.nsecsElapsed() / 1e6;
        fastest = i == 0 ? ms : qMin(fastest, ms);
    }
    return fastest;
}

void bareBackup(const QString &source, const QString &target)
{
    QFile::remove(target);
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(QFile::encodeName(target).constData(), &to);
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        qFatal("bare backup failed: %s", sqlite3_errmsg(to));
    sqlite3_backup_finish(backup);
    sqlite3_close(to);
    sqlite3_close(from);
}

void plainCopy(const QString &source, const QString &target)
{
    QFile::remove(target);
    if (!QFile::copy(source, target))
        qFatal("plain copy failed");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"members", "default 100000", "N", "100000"});
    parser.addOption({"sale-lines", "default 1000000", "N", "1000000"});
    parser.process(app);
    const int members = option(parser, "members");
    const int saleLines = option(parser, "sale-lines");

    QTemporaryDir folder;
    const QString file = folder.filePath("RGU_Wycfdm.byd");
    generate(file, members, saleLines);
    std::printf("database: %d members, %d sale lines, %.1f MB\n", members, saleLines,
                QFileInfo(file).size() / 1e6);

    db::Connection connection;
    connection.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file
                                   + ";Persist Security Info=False");
    db::DataSet row(&connection);
    row.setCommandText("insert into SL_Brand (BrandName) values ('journal row')");
    row.execute();

    const QString target = folder.filePath("copy");
    const double program = best([&] { db::backupDatabaseFile(connection, target); });
    connection.close();
    const double bare = best([&] { bareBackup(file, target); });
    const double copy = best([&] { plainCopy(file, target); });
    std::printf("program backup (online backup API, part file, rename): %8.1f ms\n", program);
    std::printf("bare SQLite backup API:                                %8.1f ms\n", bare);
    std::printf("plain file copy (misses rows still in the journal):    %8.1f ms\n", copy);
    return 0;
}
