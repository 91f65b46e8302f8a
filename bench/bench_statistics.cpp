// The sales statistics on a database of realistic size: a year of sales computed with every
// total and both lists shown, beside one month of it and the year's top-ups; then the member
// picker opened right after the year's statistics close.
// Run: bench_statistics [--members N] [--sales N] [--top-ups N] [--repeats N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "members/FrmQueryUserInfo.h"
#include "platform/ui/Ui.h"
#include "sales/Tongji.h"
#include "ui_FTongji.h"

#include <QApplication>
#include <cstdio>

namespace {

// A year's computation holds its goal when the median over the repeats takes this many
// milliseconds or fewer.
constexpr double YearGoalMs = 1000;
constexpr double PickerGoalMs = 100;

// Defaults of the generated data; each can be replaced by --name N on the command line.
struct Sizes {
    int members = 100000;
    int sales = 200000;
    int topUps = 100000;
    int repeats = 5;
};

// Each value must parse as a whole number of at least 1, otherwise readSizes stops the run; --help
// comes from the parser readSizes makes.
Sizes parseSizes(const QApplication &app)
{
    Sizes sizes;
    bench::readSizes(app, {{"members", &sizes.members},
                           {"sales", &sizes.sales},
                           {"top-ups", &sizes.topUps},
                           {"repeats", &sizes.repeats}});
    return sizes;
}

// Sales of five lines each and top-ups, spread evenly over the year 2025.
void addYear(const bench::BenchDatabase &database, const Sizes &sizes)
{
    // Minutes in a 365-day year; row i lands (i - 1) * MinutesOfYear / count minutes after the
    // year's start, in integer division. With 200000 sales, sale 2 lands 2 minutes in, sale 3 at 5
    // and the last at 525597, so every row stays inside the year.
    constexpr int MinutesOfYear = 365 * 24 * 60;
    QSqlDatabase side = database.side();
    // One transaction on the side connection holds all three inserts, so they commit together and
    // a failure is caught once, at the commit.
    side.transaction();
    // Sale i goes to member (i % members) + 1: with 100000 members, sale 1 goes to member 2 and
    // sale 100000 to member 1.
    database.exec(bench::series(sizes.sales)
                  + QStringLiteral("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, FCashAll, "
                                   "FCardAll) select (i % %1) + 1, 1, 1, 470.25, 45, datetime('2025-01-01', '+' || "
                                   "((i - 1) * %2 / %3) || ' minutes'), 400.25, 70 from n")
                        .arg(sizes.members)
                        .arg(MinutesOfYear)
                        .arg(sizes.sales));
    database.exec(bench::series(sizes.sales * 5)
                  + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                                   "ProPrice, ProSalePrice, ProJifen, ProShuliang) select (i - 1) / 5 + 1, "
                                   "((i - 1) / 5 % %1) + 1, 1, 1, 1, '衬衫', 99, 94.05, 9, 1 from n")
                        .arg(sizes.members));
    // Top-ups are spread over the year by their own count, and appending i keeps each bill number
    // distinct.
    database.exec(bench::series(sizes.topUps)
                  + QStringLiteral("insert into TblAddMoney (FBillNo, UserID, FStoreID, FAddMoney, FBeforeMoney, "
                                   "FAfterMoney, FDate, FMaker, FAdminID) select '2025' || i, (i % %1) + 1, 1, 50, 50, "
                                   "100, datetime('2025-01-01', '+' || ((i - 1) * %2 / %3) || ' minutes'), 'qorvu', 1 "
                                   "from n")
                        .arg(sizes.members)
                        .arg(MinutesOfYear)
                        .arg(sizes.topUps));
    if (!side.commit())
        qFatal("adding the year failed");
}

// The median milliseconds of a computation over the period, with the painting it causes.
double computeMs(TFTongji &screen, const QDate &begin, const QDate &end, bool topUps, int repeats)
{
    screen.ui->DateTimePicker1->setDate(begin);
    screen.ui->DateTimePicker2->setDate(end);
    (topUps ? screen.ui->rbAddQuery : screen.ui->rbSaleQuery)->setChecked(true);
    // Any message collected while the repeats run counts as a failed computation; it is checked
    // only after all repeats.
    ui::MessageScript messages;
    // No prepare step: every repeat recomputes the same period, and each click is timed with the
    // painting it causes.
    const double ms = bench::medianMs(repeats, [&screen] { screen.ui->BitBtn1->click(); });
    if (!messages.texts().isEmpty())
        qFatal("the computation failed: %s", qPrintable(messages.last()));
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const Sizes sizes = parseSizes(app);

    bench::BenchDatabase database;
    const double seconds = bench::secondsOf([&] {
        database.addMembers(sizes.members);
        addYear(database, sizes);
    });
    std::printf("generated %d members, %d sales of 5 lines and %d top-ups in %.1f s\n", sizes.members, sizes.sales,
                sizes.topUps, seconds);

    Registry registry;
    bench::signIn(registry);
    TFTongji screen;
    screen.show();
    const QDate january(2025, 1, 1);
    bench::report("sales of the year, every total and both lists", computeMs(screen, january, QDate(2025, 12, 31), false,
                                                                             sizes.repeats),
                  "ms", YearGoalMs);
    // The year's totals as the labels show them, so a run can be checked against the generated
    // rows.
    std::printf("year totals: %s spent, %s pieces, %s points, %s cash\n", qPrintable(screen.ui->Label5->text()),
                qPrintable(screen.ui->Label10->text()), qPrintable(screen.ui->lbl_TotalSaleJiFenAll->text()),
                qPrintable(screen.ui->lbl_TotalCash->text()));
    bench::note("sales of one month", computeMs(screen, january, QDate(2025, 1, 31), false, sizes.repeats), "ms");
    bench::note("top-ups of the year", computeMs(screen, january, QDate(2025, 12, 31), true, sizes.repeats), "ms");
    // One more untimed year computation, so the picker opens right after a screen holding a year's
    // sales results closes, not after the top-up query.
    computeMs(screen, january, QDate(2025, 12, 31), false, 1);
    screen.close();
    TFrmQueryUserInfo *picker = registry.FrmQueryUserInfo;
    bench::report("member picker opened right after closing a year of statistics",
                  bench::timedMs([picker] { picker->show(); }), "ms", PickerGoalMs);
    return 0;
}
