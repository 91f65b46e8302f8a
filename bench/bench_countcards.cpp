// Count-card postings through the top-up and consumption screens on a database of realistic size,
// each beside the same rows written in one plain SQLite transaction with the same pragmas (the two
// run posting by posting in turn, so a drift of the disk's speed hits both alike), and the time to
// show both screens. Run: bench_countcards [--members N] [--bills N] [--topups N] [--postings N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "countcards/AddCardCount.h"
#include "countcards/CountCardSale.h"
#include "platform/ui/Ui.h"
#include "ui_FrmAddCardCount.h"
#include "ui_FrmCountCardSale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr double RatioGoal = 2.0;
constexpr double ShowGoalMs = 300.0;
constexpr int ServiceCount = 10;
constexpr int StartingCounts = 1000000;

struct Sizes {
    int members = 100000;
    int bills = 1000000;
    int topUps = 100000;
    int postings = 1000;
};

Sizes parseSizes(const QApplication &app)
{
    Sizes sizes;
    bench::readSizes(app, {{"members", &sizes.members},
                           {"bills", &sizes.bills},
                           {"topups", &sizes.topUps},
                           {"postings", &sizes.postings}});
    // Each of the four timed runs takes its own members.
    if (sizes.members < 4 * sizes.postings)
        qFatal("--members must be at least four times --postings");
    return sizes;
}

// Service items, one balance of the first item per member, earlier top-ups and consumption bills.
void addCountCards(const bench::BenchDatabase &database, const Sizes &sizes)
{
    QSqlDatabase side = database.side();
    side.transaction();
    database.exec(bench::series(ServiceCount)
                  + "insert into TblServiceInfo (FServiceCard, FServiceName, FShowed, FMemo) "
                    "select 'S' || substr('00' || i, -2), '项目' || i, 1, '' from n");
    database.exec(bench::series(sizes.members)
                  + QStringLiteral("insert into TblAddCardCount (FUserID, FServiceID, FCount, FAdminID, FDaoGouID, "
                                   "FStoreID, FPayMoney, FScore, FBeforeCount, FEnabledCount, FDate, FMemo) select i, "
                                   "1, %1, 1, 1, 1, 100, 0, 0, %1, '2025-06-01 10:00:00', '' from n")
                        .arg(StartingCounts));
    database.exec(bench::series(sizes.topUps)
                  + QStringLiteral("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount, FAdminID, "
                                   "FDaoGouID, FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, FMemo) "
                                   "select (i % %1) + 1, 1, 10, 1, 1, 1, 100, 0, 0, 10, '2025-06-01 10:00:00', '' "
                                   "from n")
                        .arg(sizes.members));
    for (const char *table : {"TblCardCountSale", "TblCardCountSaleHistory"})
        database.exec(bench::series(sizes.bills)
                      + QStringLiteral("insert into %1 (FBillNo, FUserID, FServiceID, FCount, FDaogouID, FStoreID, "
                                       "FAdminID, FDate, FMemo) select '202561' || i, (i % %2) + 1, 1, 1, 1, 1, 1, "
                                       "'2025-06-01 10:00:00', '' from n")
                            .arg(QLatin1String(table))
                            .arg(sizes.members));
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
    // The generated rows go into the file now, not into the first timed posting's commit.
    database.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Milliseconds to show the screen (hidden first, so that its show handler runs).
double showMs(QWidget *screen)
{
    screen->hide();
    return bench::timedMs([screen] { screen->show(); });
}

// The first card swipe after the top-up screen is shown: the history of every top-up that the
// screen shows is read to its end before another statement runs.
double firstSwipeMs(TFrmAddCardCount *screen)
{
    screen->ui->edtUserCard->setText(bench::cardOf(1));
    QElapsedTimer timer;
    timer.start();
    screen->ui->btnScan->click();
    return bench::elapsedMs(timer.nsecsElapsed());
}

qint64 topUpThroughScreen(TFrmAddCardCount *screen, int member)
{
    ui::MessageScript messages;
    screen->ui->edtUserCard->setText(bench::cardOf(member));
    screen->ui->cbServiceName->setCurrentIndex(0);
    screen->ui->edtAddCount->setText(QStringLiteral("5"));
    screen->ui->edtPayMoney->setText(QStringLiteral("50"));
    QElapsedTimer timer;
    timer.start();
    screen->ui->btnOk->click();
    const qint64 elapsed = timer.nsecsElapsed();
    if (!messages.shown().isEmpty())
        qFatal("top-up of member %d was not posted: %s", member, qPrintable(messages.last()));
    return elapsed;
}

qint64 useThroughScreen(TFrmCountCardSale *screen, int member)
{
    ui::MessageScript messages;
    screen->ui->edtUserCard->setText(bench::cardOf(member));
    screen->ui->btnOk->click();
    screen->ui->edtServiceCard->setText(QStringLiteral("S01"));
    screen->ui->btnScan->click();
    screen->ui->cbSalePerson->setCurrentIndex(0);
    screen->ui->cbStore->setCurrentIndex(0);
    messages.answer(ui::No);
    QElapsedTimer timer;
    timer.start();
    screen->ui->btnSale->click();
    const qint64 elapsed = timer.nsecsElapsed();
    if (messages.last() != QStringLiteral("结算成功,是否继续消费？"))
        qFatal("consumption of member %d was not posted: %s", member, qPrintable(messages.last()));
    return elapsed;
}

// The rows of a top-up and of a consumption, written with every value known beforehand.
class PlainPostings : bench::PlainWriter {
public:
    explicit PlainPostings(const bench::BenchDatabase &database)
        : PlainWriter(database),
          m_money(prepared("update User_Info set User_MoneyAll = User_MoneyAll + ?, "
                           "User_CardCountMoney = User_CardCountMoney + ? where User_ID = ?")),
          m_history(prepared("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount, FAdminID, FDaoGouID, "
                             "FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, FMemo) "
                             "values (?, 1, 5, 1, 1, 1, 50, 0, ?, ?, '2026-01-01 10:00:00', '')")),
          m_raise(prepared("update TblAddCardCount set FCount = FCount + 5, FEnabledCount = FEnabledCount + 5, "
                           "FDate = '2026-01-01' where FUserID = ? and FServiceID = 1")),
          m_line(prepared("insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FDaogouID, "
                          "FStoreID, FAdminID, FDate, FMemo) values (?, ?, 1, 1, 1, 1, 1, '2026-01-01 10:00:00', '')")),
          m_header(prepared("insert into TblCardCountSale (FBillNo, FUserID, FServiceID, FCount, FDaogouID, "
                            "FStoreID, FAdminID, FDate, FMemo) values (?, ?, 1, 1, 1, 1, 1, '2026-01-01 10:00:00', '')")),
          m_lower(prepared("update TblAddCardCount set FEnabledCount = FEnabledCount - 1 "
                           "where FUserID = ? and FServiceID = 1"))
    {
    }

    qint64 topUp(int member)
    {
        return timedTransaction([&] {
            run(m_money, {50, 50, member});
            run(m_history, {member, StartingCounts, StartingCounts + 5});
            run(m_raise, {member});
        });
    }

    qint64 use(int member)
    {
        const QString bill = QStringLiteral("plain%1").arg(member);
        return timedTransaction([&] {
            run(m_line, {bill, member});
            run(m_header, {bill, member});
            run(m_lower, {member});
        });
    }

private:
    QSqlQuery m_money;
    QSqlQuery m_history;
    QSqlQuery m_raise;
    QSqlQuery m_line;
    QSqlQuery m_header;
    QSqlQuery m_lower;
};

// A new bill number taken on its own, in a write transaction of its own, from the kept count of
// bills (a consumption takes it inside its posting). Each is a new one: the screen's own number,
// still unused, would be kept without a write.
double billNumberMs(TFrmCountCardSale *screen, const Sizes &sizes)
{
    qint64 elapsed = 0;
    for (int k = 0; k < sizes.postings; ++k) {
        screen->ui->lblBillNo->clear();
        QElapsedTimer timer;
        timer.start();
        screen->NewBillNo();
        elapsed += timer.nsecsElapsed();
    }
    return bench::elapsedMs(elapsed) / sizes.postings;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const Sizes sizes = parseSizes(app);

    const bench::BenchDatabase database;
    const double seconds = bench::secondsOf([&] {
        database.addMembers(sizes.members);
        addCountCards(database, sizes);
    });
    std::printf("generated %d members, %d top-ups and %d consumption bills in %.1f s\n", sizes.members, sizes.topUps,
                sizes.bills, seconds);

    Registry registry;
    bench::signIn(registry);
    TFrmAddCardCount *topUpScreen = registry.FrmAddCardCount;
    TFrmCountCardSale *useScreen = registry.FrmCountCardSale;
    bench::report("showing the top-up screen (its history lists every top-up)", showMs(topUpScreen), "ms",
                  ShowGoalMs);
    bench::note("first card swipe after it (reads the rest of that history)", firstSwipeMs(topUpScreen), "ms");
    bench::report("showing the consumption screen", showMs(useScreen), "ms", ShowGoalMs);

    PlainPostings plain(database);
    QVector<double> topUpMs, plainTopUpMs, topUpRatios, useMs, plainUseMs, useRatios;
    for (int k = 1; k <= sizes.postings; ++k) {
        const qint64 screenTopUp = topUpThroughScreen(topUpScreen, k);
        const qint64 plainTopUp = plain.topUp(sizes.postings + k);
        const qint64 screenUse = useThroughScreen(useScreen, 2 * sizes.postings + k);
        const qint64 plainUse = plain.use(3 * sizes.postings + k);
        topUpMs << bench::elapsedMs(screenTopUp);
        plainTopUpMs << bench::elapsedMs(plainTopUp);
        topUpRatios << double(screenTopUp) / double(plainTopUp);
        useMs << bench::elapsedMs(screenUse);
        plainUseMs << bench::elapsedMs(plainUse);
        useRatios << double(screenUse) / double(plainUse);
    }

    std::printf("%d top-ups and %d consumptions, through the screens and plainly in turn\n", sizes.postings,
                sizes.postings);
    bench::note("top-up through the screen (median)", bench::median(topUpMs), "ms");
    bench::note("same rows in one plain SQLite transaction (median)", bench::median(plainTopUpMs), "ms");
    bench::report("top-up against the plain transaction, median ratio", bench::median(topUpRatios), "x", RatioGoal);
    bench::note("consumption through the screen (median)", bench::median(useMs), "ms");
    bench::note("same rows in one plain SQLite transaction (median)", bench::median(plainUseMs), "ms");
    bench::report("consumption against the plain transaction, median ratio", bench::median(useRatios), "x",
                  RatioGoal);
    bench::note("a new consumption bill number, taken in its own write transaction", billNumberMs(useScreen, sizes),
                "ms");
    return 0;
}
