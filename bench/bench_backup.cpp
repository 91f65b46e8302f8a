// Cost of backing up a database of realistic size through the program's backup code, beside a
// plain file copy and the bare SQLite backup API. Run: bench_backup [--members N] [--sale-lines N]
#include "bench/support/BenchSupport.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

// Opened by this name in the working directory; the size report, the program's connection and both
// comparison copies all use this one file.
const QString DatabaseFile = QStringLiteral("RGU_Wycfdm.byd");
// Each method is timed this many times, and its fastest round is kept.
constexpr int Rounds = 3;
// Only the program's backup is reported against this goal; the other two are notes.
constexpr double GoalMs = 1000;

void addSaleLines(const bench::BenchDatabase &database, int members, int saleLines)
{
    database.side().transaction();
    // Row i gets sale (i - 1) / 5 + 1 and member (i - 1) / 5 % members + 1, giving five lines per
    // sale with sales cycling through the members. With 100000 members, rows 1 to 5 are sale 1 of
    // member 1, and row 500001 is sale 100001, back at member 1.
    database.exec(bench::series(saleLines)
                  + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, "
                                   "ProName, ProPrice, ProSalePrice, ProJifen, ProShuliang) select (i - 1) / 5 + 1, "
                                   "((i - 1) / 5 % %1) + 1, 1, 1, 1, '衬衫', 88.5, 88.5, 88, 1 from n")
                        .arg(members));
    database.side().commit();
    // Moves the write-ahead log into the database file and empties it, so the printed size counts
    // every generated row before the timed copies.
    database.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// The fastest of a few rounds, in milliseconds.
double fastest(const std::function<void()> &round)
{
    double best = 0;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        round();
        const double ms = bench::elapsedMs(timer.nsecsElapsed());
        // The first round sets the best, since the starting 0 would otherwise always win.
        best = i == 0 ? ms : qMin(best, ms);
    }
    return best;
}

void bareBackup(const QString &source, const QString &target)
{
    // Each round writes a new file rather than onto the previous copy.
    QFile::remove(target);
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(QFile::encodeName(target).constData(), &to);
    // A step count of -1 copies every page in one step; anything but SQLITE_DONE stops the run.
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
    int members = 100000;
    int saleLines = 1000000;
    // The defaults give 100000 members and 1000000 sale lines unless --members or --sale-lines is
    // given.
    bench::readSizes(app, {{"members", &members}, {"sale-lines", &saleLines}});

    bench::BenchDatabase database;
    database.addMembers(members);
    addSaleLines(database, members, saleLines);
    std::printf("database: %d members, %d sale lines, %.1f MB\n", members, saleLines,
                QFileInfo(DatabaseFile).size() / 1e6);

    // The program's connection, with a row it wrote still in the journal.
    db::Connection connection;
    connection.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabaseFile
                                   + ";Persist Security Info=False");
    db::DataSet row(&connection);
    row.setCommandText(QStringLiteral("insert into SL_Brand (BrandName) values ('journal row')"));
    row.execute();

    QTemporaryDir targetFolder;
    const QString target = targetFolder.filePath(QStringLiteral("copy"));
    bench::report("program backup (online backup API, written beside, renamed)",
                  fastest([&] { db::backupDatabaseFile(connection, target); }), "ms", GoalMs);
    connection.close();
    bench::note("bare SQLite backup API", fastest([&] { bareBackup(DatabaseFile, target); }), "ms");
    bench::note("plain file copy (misses rows still in the journal)",
                fastest([&] { plainCopy(DatabaseFile, target); }), "ms");
    return 0;
}
