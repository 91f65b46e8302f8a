// Member-account screens on a database of realistic size: the full top-up list, a top-up from
// OK until the screen is ready for the next card, an inquiry card search, and the member list
// exported to a spreadsheet beside the workbook writer filling the same cells alone.
// Run: bench_members [--members N] [--top-ups N] [--sale-lines N] [--repeats N]
#include "app/LoginForm.h"
#include "app/Registry.h"
#include "members/AddMoneyForm.h"
#include "members/MemberForm.h"
#include "members/ViewForm.h"
#include "platform/db/Db.h"
#include "platform/sheet/Sheet.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_AddMoney_Frm.h"
#include "ui_LoginForm.h"
#include "ui_MemberForm.h"
#include "ui_ViewForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

const QString SideConnection = QStringLiteral("bench.side");

struct Sizes {
    int members = 100000;
    int topUps = 100000;
    int saleLines = 1000000;
    int repeats = 20;
};

Sizes parseSizes(const QApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const Sizes defaults;
    const QList<QPair<const char *, int>> options = {{"members", defaults.members},
                                                     {"top-ups", defaults.topUps},
                                                     {"sale-lines", defaults.saleLines},
                                                     {"repeats", defaults.repeats}};
    for (const auto &[name, value] : options)
        parser.addOption({QLatin1String(name), QStringLiteral("default %1").arg(value), "N", QString::number(value)});
    parser.process(app);
    const auto option = [&parser](const char *name) {
        bool ok = false;
        const int value = parser.value(QLatin1String(name)).toInt(&ok);
        if (!ok || value < 1)
            qFatal("--%s must be a positive whole number", name);
        return value;
    };
    return {option("members"), option("top-ups"), option("sale-lines"), option("repeats")};
}

QString cardOf(int member) { return QStringLiteral("%1").arg(member, 18, 10, QChar(u'0')); }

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

void generate(const Sizes &sizes)
{
    QSqlDatabase side = QSqlDatabase::database(SideConnection);
    side.transaction();
    exec(series(sizes.members)
         + "insert into User_Info (User_Card, User_Name, User_Sex, User_Date, User_Stop, User_ChuZhi, User_Num, "
           "User_MoneyAll, User_Tel, User_InputDate) select substr('000000000000000000' || i, -18), '会员' || i, "
           "'女', '2999-01-01', 0, 100, 500, 1234.5, '0571-8888', '2025-01-01 09:00:00' from n");
    exec(series(sizes.topUps)
         + QStringLiteral("insert into TblAddMoney (FBillNo, UserID, FStoreID, FAddMoney, FBeforeMoney, FAfterMoney, "
                          "FDate, FMaker, FAdminID) select '20250101' || i, (i % %1) + 1, 1, 50, 50, 100, "
                          "datetime('2025-01-01', '+' || i || ' minutes'), 'qorvu', 1 from n")
               .arg(sizes.members));
    const int sales = (sizes.saleLines + 4) / 5;
    exec(series(sales)
         + QStringLiteral("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate) "
                          "select (i % %1) + 1, 1, 1, 442.5, 440, '2025-06-01 10:00:00' from n")
               .arg(sizes.members));
    exec(series(sizes.saleLines)
         + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                          "ProPrice, ProSalePrice, ProJifen, ProShuliang) select (i - 1) / 5 + 1, "
                          "((i - 1) / 5 % %1) + 1, 1, 1, 1, '衬衫', 88.5, 88.5, 88, 1 from n")
               .arg(sizes.members));
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
}

void signIn(Registry &registry)
{
    registry.LoginForm->show();
    registry.LoginForm->ui->edtUserName->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->edtUserPWD->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->BitBtn1->click();
}

// Average milliseconds of step over the repeats; prepare runs untimed before each.
double averageMs(int repeats, const std::function<void()> &step, const std::function<void()> &prepare = {})
{
    qint64 elapsed = 0;
    for (int i = 0; i < repeats; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        elapsed += timer.nsecsElapsed();
    }
    return elapsed / 1e6 / repeats;
}

int randomMember(const Sizes &sizes) { return QRandomGenerator::global()->bounded(sizes.members) + 1; }

double topUpBooking(TAddMoney_Frm *topUp, const Sizes &sizes)
{
    ui::MessageScript messages;
    return averageMs(
        sizes.repeats,
        [&] {
            topUp->ui->BtnOk->click();
            if (messages.last() != QStringLiteral("充值成功!"))
                qFatal("the top-up was not booked: %s", qPrintable(messages.last()));
        },
        [&] {
            topUp->ui->edt_CardNo->setText(cardOf(randomMember(sizes)));
            topUp->ui->BtnCard->click();
            topUp->ui->edt_AddMoney->setText(QStringLiteral("10"));
        });
}

double inquirySearch(TViewForm *view, const Sizes &sizes)
{
    return averageMs(sizes.repeats, [&] { view->ui->BitBtn3->click(); },
                     [&] { view->ui->Edit1->setText(cardOf(randomMember(sizes))); });
}

double exportMembers(TMemberForm *list, const QString &folder)
{
    QFile::remove(folder + QStringLiteral("/members.xls"));
    shell::SaveDialogScript dialog;
    dialog.answer(folder + QStringLiteral("/members"));
    ui::MessageScript messages;
    QElapsedTimer timer;
    timer.start();
    list->ui->btnExcel->click();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!messages.last().startsWith(QStringLiteral("成功导出")))
        qFatal("the export failed: %s", qPrintable(messages.last()));
    return ms;
}

// The same cells, already in memory as text, written by the workbook alone.
double writeCellsAlone(const ui::DataSetModel *model, const QString &folder)
{
    QList<QStringList> cells = {model->titles()};
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->text(row, column);
        cells << texts;
    }
    const QString file = folder + QStringLiteral("/alone.xls");
    QFile::remove(file);
    QElapsedTimer timer;
    timer.start();
    sheet::Workbook book(file);
    for (int row = 0; row < cells.size(); ++row) {
        for (int column = 0; column < cells.at(row).size(); ++column)
            book.setCell(row + 1, column + 1, cells.at(row).at(column));
    }
    book.save();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Sizes sizes = parseSizes(app);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("RGU_Wycfdm.byd"));
    db::createDatabaseFile(file);
    QDir::setCurrent(folder.path());
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SideConnection);
        side.setDatabaseName(file);
        if (!side.open())
            qFatal("cannot open %s", qPrintable(file));
        QElapsedTimer generation;
        generation.start();
        generate(sizes);
        std::printf("generated %d members, %d top-ups and %d sale lines in %.1f s\n", sizes.members, sizes.topUps,
                    sizes.saleLines, generation.elapsed() / 1e3);
        side.close();
    }
    QSqlDatabase::removeDatabase(SideConnection);

    Registry registry;
    signIn(registry);
    TAddMoney_Frm *topUp = registry.AddMoney_Frm;
    topUp->show();
    const double listMs = averageMs(sizes.repeats, [&] { topUp->ShowAllTopUps(); });
    const double bookingMs = topUpBooking(topUp, sizes);
    topUp->hide();

    TViewForm *view = registry.ViewForm;
    view->show();
    const double searchMs = inquirySearch(view, sizes);
    view->hide();

    TMemberForm *list = registry.MemberForm;
    list->show();
    const double exportMs = exportMembers(list, folder.path());
    const double aloneMs = writeCellsAlone(list->DataSource1, folder.path());

    std::printf("full top-up list opened: %.1f ms (goal under 300)\n", listMs);
    std::printf("top-up from OK to ready for the next card: %.1f ms (goal under 600)\n", bookingMs);
    std::printf("inquiry card search: %.1f ms (goal under 50)\n", searchMs);
    std::printf("member list (%d rows) exported: %.0f ms (goal under 5000)\n", list->DataSource1->rowCount(), exportMs);
    std::printf("the same cells written by the workbook alone: %.0f ms; ratio %.2f (goal within 1.5)\n", aloneMs,
                exportMs / aloneMs);
    return 0;
}
