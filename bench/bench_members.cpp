// Member-account screens on a database of realistic size: the full top-up list, a top-up from
// OK until the screen is ready for the next card, an inquiry card search, and the member list
// exported to a spreadsheet beside the workbook writer filling the same cells alone.
// Run: bench_members [--members N] [--top-ups N] [--sale-lines N] [--repeats N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "members/AddMoneyForm.h"
#include "members/MemberForm.h"
#include "members/ViewForm.h"
#include "platform/sheet/Sheet.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_AddMoney_Frm.h"
#include "ui_MemberForm.h"
#include "ui_ViewForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>

namespace {

constexpr double ListGoalMs = 300;
constexpr double BookingGoalMs = 600;
constexpr double SearchGoalMs = 50;
constexpr double ExportGoalMs = 5000;
// Goal for the export time divided by the time of the workbook writing the same cells alone.
constexpr double ExportRatioGoal = 1.5;

struct Sizes {
    int members = 100000;
    int topUps = 100000;
    int saleLines = 1000000;
    int repeats = 20;
};

// Flag names here are hyphenated: --top-ups and --sale-lines.
Sizes parseSizes(const QApplication &app)
{
    Sizes sizes;
    bench::readSizes(app, {{"members", &sizes.members},
                           {"top-ups", &sizes.topUps},
                           {"sale-lines", &sizes.saleLines},
                           {"repeats", &sizes.repeats}});
    return sizes;
}

// Top-ups spread over the members and minutes, and sales of five lines each.
void addHistory(const bench::BenchDatabase &database, const Sizes &sizes)
{
    QSqlDatabase side = database.side();
    side.transaction();
    // Top-ups are one minute apart from 2025-01-01, so i = 1440 falls on 2025-01-02 00:00; 100,000
    // top-ups span about 69 days.
    database.exec(bench::series(sizes.topUps)
                  + QStringLiteral("insert into TblAddMoney (FBillNo, UserID, FStoreID, FAddMoney, FBeforeMoney, "
                                   "FAfterMoney, FDate, FMaker, FAdminID) select '20250101' || i, (i % %1) + 1, 1, "
                                   "50, 50, 100, datetime('2025-01-01', '+' || i || ' minutes'), 'qorvu', 1 from n")
                        .arg(sizes.members));
    // The sale count rounds up so every line has a sale: 1,000,003 lines give 200,001 sales.
    database.exec(bench::series((sizes.saleLines + 4) / 5)
                  + QStringLiteral("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate) "
                                   "select (i % %1) + 1, 1, 1, 442.5, 440, '2025-06-01 10:00:00' from n")
                        .arg(sizes.members));
    database.exec(bench::series(sizes.saleLines)
                  + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                                   "ProPrice, ProSalePrice, ProJifen, ProShuliang) select (i - 1) / 5 + 1, "
                                   "((i - 1) / 5 % %1) + 1, 1, 1, 1, '衬衫', 88.5, 88.5, 88, 1 from n")
                        .arg(sizes.members));
    // All three inserts share the one transaction opened above; a failed commit stops the run.
    if (!side.commit())
        qFatal("adding the history failed");
}

// Picks a member from 1 to members inclusive and returns its card number.
QString randomCard(const Sizes &sizes) { return bench::cardOf(QRandomGenerator::global()->bounded(sizes.members) + 1); }

// The first function clicks OK and stops the run unless the success message appears; the second
// enters a random member's card, looks it up and enters 10.
double topUpBooking(TAddMoney_Frm *topUp, const Sizes &sizes)
{
    ui::MessageScript messages;
    return bench::medianMs(
        sizes.repeats,
        [&] {
            topUp->ui->BtnOk->click();
            if (messages.last() != QStringLiteral("充值成功!"))
                qFatal("the top-up was not booked: %s", qPrintable(messages.last()));
        },
        [&] {
            topUp->ui->edt_CardNo->setText(randomCard(sizes));
            topUp->ui->BtnCard->click();
            topUp->ui->edt_AddMoney->setText(QStringLiteral("10"));
        });
}

double exportMembers(TMemberForm *list)
{
    // The scripted save dialog answers with this name, so the file is written in the working
    // directory without user input.
    const QString name = QDir::current().filePath(QStringLiteral("members"));
    shell::SaveDialogScript dialog;
    dialog.answer(name);
    ui::MessageScript messages;
    QElapsedTimer timer;
    timer.start();
    list->ui->btnExcel->click();
    const double ms = bench::elapsedMs(timer.nsecsElapsed());
    // Success is judged by the prefix of the last message shown.
    if (!messages.last().startsWith(QStringLiteral("成功导出")))
        qFatal("the export failed: %s", qPrintable(messages.last()));
    return ms;
}

// The same cells, already in memory as text, written by the workbook alone.
double writeCellsAlone(ui::DataSetModel *model)
{
    // Reading every cell as text is timed and noted on its own, so the workbook figure below holds
    // only writing and saving.
    QElapsedTimer reading;
    reading.start();
    model->showAll();
    QList<QStringList> cells = {model->titles()};
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->text(row, column);
        cells << texts;
    }
    bench::note("the cells read as text", bench::elapsedMs(reading.nsecsElapsed()), "ms");
    QElapsedTimer timer;
    timer.start();
    sheet::Workbook book(QDir::current().filePath(QStringLiteral("alone.xls")));
    // Workbook cells are numbered from 1, so the titles fill row 1 and model row 0 fills row 2.
    for (int row = 0; row < cells.size(); ++row) {
        for (int column = 0; column < cells.at(row).size(); ++column)
            book.setCell(row + 1, column + 1, cells.at(row).at(column));
    }
    book.save();
    return bench::elapsedMs(timer.nsecsElapsed());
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
        addHistory(database, sizes);
    });
    std::printf("generated %d members, %d top-ups and %d sale lines in %.1f s\n", sizes.members, sizes.topUps,
                sizes.saleLines, seconds);

    Registry registry;
    bench::signIn(registry);
    TAddMoney_Frm *topUp = registry.AddMoney_Frm;
    topUp->show();
    bench::report("full top-up list opened", bench::medianMs(sizes.repeats, [&] { topUp->ShowAllTopUps(); }), "ms",
                  ListGoalMs);
    bench::report("top-up from OK to ready for the next card", topUpBooking(topUp, sizes), "ms", BookingGoalMs);
    topUp->hide();

    TViewForm *view = registry.ViewForm;
    view->show();
    bench::report("inquiry card search",
                  bench::medianMs(sizes.repeats, [&] { view->ui->BitBtn3->click(); },
                           [&] { view->ui->Edit1->setText(randomCard(sizes)); }),
                  "ms", SearchGoalMs);
    view->hide();

    TMemberForm *list = registry.MemberForm;
    list->show();
    const double exportMs = exportMembers(list);
    // Runs after the export and reads the same list model, so both write the same cells.
    const double aloneMs = writeCellsAlone(list->DataSource1);
    bench::report("member list exported", exportMs, "ms", ExportGoalMs);
    bench::note("the same cells written by the workbook alone", aloneMs, "ms");
    // The ratio divides the export time by the workbook-alone time, which includes saving the
    // file.
    bench::report("export beside the workbook alone", exportMs / aloneMs, "x", ExportRatioGoal);
    return 0;
}
