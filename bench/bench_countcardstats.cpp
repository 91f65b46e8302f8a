// The count-card statistics and the count return through their screens on a database of realistic
// size: 1,000,000 consumption lines (with their bills) and 1,000,000 top-ups spread over seven years
// among 10 items, 2 guides, 2 stores and 2 operators. Figures: each mode's totals over the whole
// history, unfiltered and with each filter; a period whose list holds about 100,000 rows, totals
// and list shown; a return through the screen beside its rows written in one plain SQLite
// transaction (the two in turn, return by return).
// Run: bench_countcardstats [--members N] [--lines N] [--topups N] [--returns N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "countcards/CardCountReturn.h"
#include "countcards/CardCountStatics.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_FrmCardCountReturn.h"
#include "ui_FrmCardCountStatics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr double TotalsGoalMs = 1000.0;
constexpr double PeriodGoalMs = 300.0;
constexpr double RatioGoal = 2.0;
// Only the number of items generated; the top-up and line inserts write their item as (i % 10) + 1
// literally, so changing this alone still spreads activity over items 1 to 10.
constexpr int ServiceCount = 10;
// momentOf spreads each table's rows over this many days, and reportPeriod scales its period
// length by it.
constexpr int Days = 2555;      // seven years from 2020-01-01
// Target size of the list in reportPeriod, which turns it into a number of days from the table's
// row count.
constexpr int PeriodRows = 100000;

// Defaults give the realistic database; each field can be overridden by the matching command-line
// flag.
struct Sizes {
    int members = 100000;
    int lines = 1000000;
    int topUps = 1000000;
    int returns = 200;
};

Sizes parseSizes(const QApplication &app)
{
    Sizes sizes;
    bench::readSizes(app, {{"members", &sizes.members},
                           {"lines", &sizes.lines},
                           {"topups", &sizes.topUps},
                           {"returns", &sizes.returns}});
    // Each return takes a bill of item 1 (every tenth line), two per return: screen and plain.
    if (sizes.lines < 20 * sizes.returns)
        qFatal("--lines must be at least twenty times --returns");
    // The check above works because bills with i % 10 == 0 are of item 1, so bills 20k (screen)
    // and 20k + 10 (plain) are both item 1 and never the same bill; for k = 3 they are B60 and
    // B70.
    return sizes;
}

// Row i's moment: spread evenly over the days, at a time of day that moves with i.
QString momentOf(int lines)
{
    // The day offset is integer division in SQL, so row i of a table with the given row count
    // lands on day i * 2555 / count; with 1,000,000 rows, i = 500,000 gives day 1277 and 500,000 *
    // 37 % 86400 = 10,400 seconds, 02:53:20. The strftime markers hold no digits, so arg fills
    // only %1 and %2.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || (i * %1 / %2) || ' days', "
                          "'+' || (i * 37 % 86400) || ' seconds')")
        .arg(Days)
        .arg(lines);
}

// Items, a second store and operator, one balance of item 1 per member, top-ups, bills and lines.
void addActivity(const bench::BenchDatabase &database, const Sizes &sizes)
{
    QSqlDatabase side = database.side();
    // Every generated row goes in under this one transaction, and the commit below decides whether
    // any of it lands.
    side.transaction();
    // Item codes are zero-padded to two digits: i = 3 gives '003', whose last two characters make
    // S03.
    database.exec(bench::series(ServiceCount)
                  + "insert into TblServiceInfo (FServiceCard, FServiceName, FShowed, FMemo) "
                    "select 'S' || substr('00' || i, -2), '项目' || i, 1, '' from n");
    // With this store and operator, ids 1 and 2 both exist for the two-valued store, guide and
    // operator columns below, so filtering on index 1 in reportTotals selects about half the rows.
    database.exec("insert into SL_Store (StoreName, StoreShow) values ('分店', '1')");
    database.exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('店员', '1', '1')");
    // Each member gets a balance of 1000 on item 1, the row PlainReturns' balance update looks for
    // with FServiceID = 1.
    database.exec(bench::series(sizes.members)
                  + "insert into TblAddCardCount (FUserID, FServiceID, FCount, FEnabledCount, FDate, FMemo) "
                    "select i, 1, 1000, 1000, '2020-01-01 10:00:00', '' from n");
    // Operator follows i % 2, guide (i / 2) % 2 and store (i / 4) % 2, so the three cycle together
    // every eight rows; i = 5 gives operator 2, guide 1, store 2.
    database.exec(bench::series(sizes.topUps)
                  + QStringLiteral("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount, FAdminID, "
                                   "FDaoGouID, FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, FMemo) "
                                   "select (i % %1) + 1, (i % 10) + 1, 5, (i % 2) + 1, (i / 2 % 2) + 1, "
                                   "(i / 4 % 2) + 1, 50.5, 2, 0, 5, %2, '' from n")
                        .arg(sizes.members)
                        .arg(momentOf(sizes.topUps)));
    // Both tables get the same bill numbers 'B' || i, so a return's header update in
    // TblCardCountSale and its history line refer to the same bill.
    for (const char *table : {"TblCardCountSale", "TblCardCountSaleHistory"})
        database.exec(bench::series(sizes.lines)
                      + QStringLiteral("insert into %1 (FBillNo, FUserID, FServiceID, FCount, FDaogouID, FStoreID, "
                                       "FAdminID, FDate, FMemo) select 'B' || i, (i % %2) + 1, (i % 10) + 1, 1, "
                                       "(i / 2 % 2) + 1, (i / 4 % 2) + 1, (i % 2) + 1, %3, '' from n")
                            .arg(QLatin1String(table))
                            .arg(sizes.members)
                            .arg(momentOf(sizes.lines)));
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
    // Truncating the write-ahead log after the bulk insert means the timed reads start from the
    // main database file rather than a large log.
    database.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// The figure is the whole synchronous work of the statistics button: totals, and the list it
// opens.
double computeMs(TFrmCardCountStatics *screen)
{
    return bench::timedMs([screen] { screen->ui->btnStatics->click(); });
}

void choosePeriod(TFrmCardCountStatics *screen, const QDate &begin, const QDate &end, bool topUps)
{
    screen->ui->BeginDate->setDate(begin);
    screen->ui->EndDate->setDate(end);
    (topUps ? screen->ui->rbAddCardCount : screen->ui->rbCardSaleCount)->setChecked(true);
}

// The 2019 to 2027 range covers every generated moment. All filters are reset to index 0, then
// each is set to index 1 alone and reset, giving five figures per mode with at most one filter
// active.
void reportTotals(TFrmCardCountStatics *screen, bool topUps)
{
    const char *mode = topUps ? "top-ups" : "uses";
    choosePeriod(screen, QDate(2019, 1, 1), QDate(2027, 12, 31), topUps);
    QComboBox *filters[] = {screen->ui->cbService, screen->ui->cbSalePerson, screen->ui->cbStore,
                            screen->ui->cbAdmin};
    const char *names[] = {"one item", "one guide", "one store", "one operator"};
    for (QComboBox *list : filters)
        list->setCurrentIndex(0);
    // The text is held in a named QByteArray so the pointer passed to report stays valid for the
    // call.
    const QByteArray unfiltered = QByteArray(mode) + ": totals of the whole history, unfiltered (list opened)";
    bench::report(unfiltered.constData(), computeMs(screen), "ms", TotalsGoalMs);
    for (int k = 0; k < 4; ++k) {
        filters[k]->setCurrentIndex(1);
        const QByteArray figure = QByteArray(mode) + ": totals of the whole history, " + names[k] + " (list opened)";
        bench::report(figure.constData(), computeMs(screen), "ms", TotalsGoalMs);
        filters[k]->setCurrentIndex(0);
    }
}

// A period holding about PeriodRows of the rows, computed twice: the second press lets the
// first list go unread.
void reportPeriod(TFrmCardCountStatics *screen, bool topUps, int rows)
{
    // With 1,000,000 rows this gives 100,000 * 2555 / 1,000,000 = 255 days; the product is taken
    // in 64 bits.
    const int days = int(qint64(PeriodRows) * Days / rows);
    // Both ends are included, hence days - 1; since rows are spread evenly, the period holds about
    // PeriodRows rows.
    choosePeriod(screen, QDate(2021, 1, 1), QDate(2021, 1, 1).addDays(days - 1), topUps);
    for (QComboBox *list : {screen->ui->cbService, screen->ui->cbSalePerson, screen->ui->cbStore, screen->ui->cbAdmin})
        list->setCurrentIndex(0);
    const double first = computeMs(screen);
    const double second = computeMs(screen);
    // Called after both timings, so its cost is in neither figure; the row count in the label is
    // read after it.
    screen->DataSource1->showAll();
    const QByteArray figure = QStringLiteral("%1: a period of %2 rows, totals and list shown")
                                  .arg(topUps ? "top-ups" : "uses")
                                  .arg(screen->DataSource1->rowCount())
                                  .toUtf8();
    bench::report(figure.constData(), first, "ms", PeriodGoalMs);
    bench::report("the same pressed again", second, "ms", PeriodGoalMs);
}

// Bill B<bill> is of item 1 and its member has a balance of item 1.
qint64 returnThroughScreen(TFrmCardCountReturn *screen, int bill, const Sizes &sizes)
{
    // Collects the messages shown while this function runs; the last one tells whether the return
    // succeeded.
    ui::MessageScript messages;
    screen->ui->cbSelectUser->setCurrentIndex(0);
    // Bill i belongs to member (i % members) + 1, the same formula the generator used, so the
    // search finds the bill's owner: bill 60 with 100,000 members gives member 61.
    screen->ui->edtUserInfo->setText(bench::cardOf(bill % sizes.members + 1));
    screen->ui->btnOk->click();
    screen->ui->cbDaoGou->setCurrentIndex(0);
    screen->ui->cbStore->setCurrentIndex(0);
    // Gathers the bill numbers the screen listed for the member, read by the 单据号 column title.
    const QStringList shown = [&] {
        QStringList bills;
        for (int row = 0; row < screen->DataSource2->rowCount(); ++row)
            bills << screen->DataSource2->value(row, QStringLiteral("单据号")).toString();
        return bills;
    }();
    const int row = shown.indexOf(QStringLiteral("B%1").arg(bill));
    if (row < 0)
        qFatal("bill B%d is not among its member's lines", bill);
    // The return acts on the grid's current row, so the chosen bill's row must be selected before
    // the button.
    screen->ui->DBGrid2->setCurrentIndex(screen->DataSource2->index(row, 0));
    // Only the return button is timed, not the search and selection before it.
    QElapsedTimer timer;
    timer.start();
    screen->ui->btnReturn->click();
    const qint64 elapsed = timer.nsecsElapsed();
    if (messages.last() != QStringLiteral("退次操作成功!"))
        qFatal("the return of bill B%d failed: %s", bill, qPrintable(messages.last()));
    return elapsed;
}

// The part of a return that shows the member again: the search the screen clicks at its end.
qint64 memberShownAgain(TFrmCardCountReturn *screen)
{
    QElapsedTimer timer;
    timer.start();
    screen->ui->btnOk->click();
    return timer.nsecsElapsed();
}

// The four rows of a return, written with every value known beforehand.
class PlainReturns : bench::PlainWriter {
public:
    // Every value but the bill number and member is fixed, and each statement is prepared once
    // here and reused for every return.
    explicit PlainReturns(const bench::BenchDatabase &database)
        : PlainWriter(database),
          m_line(prepared("insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FDaoGouID, "
                          "FStoreID, FDate, FAdminID, FScore, FMemo) values (?, ?, 1, -1, 1, 1, '2026-12-12', 1, 0, "
                          "'退货')")),
          m_header(prepared("update TblCardCountSale set FCount = FCount + -1 where FBillNo = ?")),
          m_balance(prepared("update TblAddCardCount set FEnabledCount = FEnabledCount + 1 "
                             "where FUserID = ? and FServiceID = 1")),
          m_record(prepared("insert into TblCardCountReturn (FBillNo, FUserID, FAdminID, FStoreID, FServiceID, FDate, "
                            "FCount, FMemo) values (?, ?, 1, 1, 1, '2026-12-12', -1, '退货')"))
    {
    }

    // The four rows written in the order of a return (history line, bill header, balance, return
    // record), timed as one transaction.
    qint64 giveBack(int bill, int member)
    {
        const QString number = QStringLiteral("B%1").arg(bill);
        return timedTransaction([&] {
            run(m_line, {number, member});
            run(m_header, {number});
            run(m_balance, {member});
            run(m_record, {number, member});
        });
    }

private:
    QSqlQuery m_line;
    QSqlQuery m_header;
    QSqlQuery m_balance;
    QSqlQuery m_record;
};

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const Sizes sizes = parseSizes(app);

    const bench::BenchDatabase database;
    const double seconds = bench::secondsOf([&] {
        database.addMembers(sizes.members);
        addActivity(database, sizes);
    });
    std::printf("generated %d members, %d top-ups and %d consumption bills over %d days in %.1f s\n", sizes.members,
                sizes.topUps, sizes.lines, Days, seconds);

    Registry registry;
    bench::signIn(registry);
    TFrmCardCountStatics *statics = registry.FrmCardCountStatics;
    statics->show();
    // Totals for top-ups first, then for uses, on the same open screen.
    for (const bool topUps : {true, false})
        reportTotals(statics, topUps);
    // Each call gets its own table's row count so the period it picks holds about PeriodRows rows.
    reportPeriod(statics, true, sizes.topUps);
    reportPeriod(statics, false, sizes.lines);
    statics->close();

    TFrmCardCountReturn *screen = registry.FrmCardCountReturn;
    screen->show();
    PlainReturns plain(database);
    QVector<double> screenMs, plainMs, ratios, refreshMs;
    // Screen and plain returns alternate, so both meet a database of about the same size.
    for (int k = 1; k <= sizes.returns; ++k) {
        const int bill = 20 * k;               // item 1: a tenth of the bills
        const qint64 throughScreen = returnThroughScreen(screen, bill, sizes);
        refreshMs << bench::elapsedMs(memberShownAgain(screen));
        // The plain return takes bill + 10, another item-1 bill, and computes its member with the
        // generator's formula.
        const qint64 plainly = plain.giveBack(bill + 10, (bill + 10) % sizes.members + 1);
        screenMs << bench::elapsedMs(throughScreen);
        plainMs << bench::elapsedMs(plainly);
        // A ratio per return, from nanoseconds, so the reported figure is the median of ratios
        // rather than a ratio of medians.
        ratios << double(throughScreen) / double(plainly);
    }
    std::printf("%d returns, through the screen and plainly in turn\n", sizes.returns);
    bench::note("return through the screen, from 退货 to the member shown again (median)", bench::median(screenMs),
                "ms");
    bench::note("of it, the member shown again (median)", bench::median(refreshMs), "ms");
    bench::note("same rows in one plain SQLite transaction (median)", bench::median(plainMs), "ms");
    bench::report("return against the plain transaction, median ratio", bench::median(ratios), "x", RatioGoal);
    return 0;
}
