// Cost of posting a member sale through the payment dialog on a database of realistic size,
// beside the cost of writing the same rows in one plain transaction on the same database (on the
// file with the same pragmas). The two run sale by sale in turn, so a drift of the disk's speed
// hits both alike. With --server it runs on the throwaway server of scripts/with-test-server.
// Run: bench_posting [--server] [--members N] [--sale-lines N] [--sales N] [--lines-per-sale N] [--lookups N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "core/LoginForm.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "ui_PayType_Frm.h"
#include "ui_SaleForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr double LinePrice = 88.5;
constexpr int LinePoints = 88;
constexpr double RatioGoal = 2;

struct Sizes {
    Engine engine = Engine::File;
    int members = 100000;
    int saleLines = 1000000;
    int sales = 1000;
    int linesPerSale = 5;
    int lookups = 1000;
};

Sizes parseSizes(const QApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("server"), QStringLiteral("run on the database server (scripts/with-test-server)")});
    Sizes sizes;
    bench::readSizes(app,
                     {{"members", &sizes.members},
                      {"sale-lines", &sizes.saleLines},
                      {"sales", &sizes.sales},
                      {"lines-per-sale", &sizes.linesPerSale},
                      {"lookups", &sizes.lookups}},
                     parser);
    sizes.engine = parser.isSet(QStringLiteral("server")) ? Engine::Server : Engine::File;
    // Each side posts for its own members, so that every basket belongs to one sale.
    if (sizes.members < 2 * sizes.sales)
        qFatal("--members must be at least twice --sales");
    return sizes;
}

// Earlier sales and the baskets of both sides, in one transaction.
void addSalesAndBaskets(const bench::BenchDatabase &database, const Sizes &sizes)
{
    QSqlDatabase side = database.side();
    side.transaction();
    const int earlierSales = (sizes.saleLines + sizes.linesPerSale - 1) / sizes.linesPerSale;
    database.exec(bench::series(earlierSales)
                  + QStringLiteral("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, "
                                   "FCashAll) select (i % %1) + 1, 1, 1, 442.5, 440, '2025-06-01 10:00:00', 442.5 from n")
                        .arg(sizes.members));
    database.exec(bench::series(sizes.saleLines)
                  + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                                   "ProPrice, ProSalePrice, ProJifen, ProShuliang) select (i - 1) / %1 + 1, "
                                   "((i - 1) / %1 % %2) + 1, 1, 1, 1, '衬衫', 88.5, 88.5, 88, 1 from n")
                        .arg(sizes.linesPerSale).arg(sizes.members));
    database.exec(bench::series(2 * sizes.sales * sizes.linesPerSale)
                  + QStringLiteral("insert into S_Order (UserID, StoreID, BrandID, ProSortID, DaogouID, AdminID, "
                                   "ProName, ProPrice, ProSalePrice, ProShuliang, ProJifen, ProSalePrice2, ProJifen2) "
                                   "select (i - 1) / %1 + 1, 1, 1, 1, 1, 1, '衬衫', %2, %2, 1, %3, %2, %3 from n")
                        .arg(sizes.linesPerSale).arg(LinePrice).arg(LinePoints));
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
}

// The sale screen as it stands when the pay button is pressed for this member's basket: the
// basket shown in its grid with its totals, the member's card and stored value, the store chosen.
void prepareCaller(TSaleForm *sale, int member)
{
    sale->ui->lbl_flag->setText(QStringLiteral("2"));
    sale->CurUserID = member;
    sale->CurUserCard = bench::cardOf(member);
    sale->SaleGridSQL = TSaleForm::basketQuery(member);
    sale->ShowGrid();
    sale->ui->Label16->setText(bench::cardOf(member));
    sale->ui->Label20->setText(QStringLiteral("0"));
    sale->ui->ComboBox4->setCurrentIndex(0);
}

struct Posting {
    qint64 nanoseconds = 0;
    qint64 statements = 0;
};

Posting postThroughDialog(TSaleForm *sale, TPayType_Frm *pay, int member)
{
    ui::MessageScript messages;
    prepareCaller(sale, member);
    pay->show();
    pay->ui->edt_Cash->setText(QStringLiteral("500"));
    const qint64 statementsBefore = sharedConnection()->statementsRun();
    QElapsedTimer timer;
    timer.start();
    pay->ui->BtnOk->click();
    const Posting posting{timer.nsecsElapsed(), sharedConnection()->statementsRun() - statementsBefore};
    if (messages.last() != QStringLiteral("收款结帐成功，请刷卡，操作下一位客户！"))
        qFatal("the sale of member %d was not posted: %s", member, qPrintable(messages.last()));
    // The program returns to its event loop between customers; the events the sale left are handled there.
    QApplication::processEvents();
    return posting;
}

// The same rows as a posting writes, with every value known beforehand, on prepared statements.
class PlainPosting : bench::PlainWriter {
public:
    PlainPosting(const bench::BenchDatabase &database, const Sizes &sizes)
        : PlainWriter(database), m_sizes(sizes), m_server(database.engine() == Engine::Server),
          m_header(prepared(QStringLiteral("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, "
                                           "FCashAll, FCardAll) values (?, 1, 1, ?, ?, ?, ?, 0)")
                            + (m_server ? QStringLiteral(" returning SaleID") : QString()))),
          m_line(prepared("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                          "OrderOther, ProPrice, ProSalePrice, ProJifen, ProShuliang) "
                          "values (?, ?, 1, 1, 1, '衬衫', '', ?, ?, ?, 1)")),
          m_member(prepared("update User_Info set User_ChuZhi = ?, User_Num = ?, User_MoneyAll = ? where User_ID = ?")),
          m_basket(prepared("delete from S_Order where UserID = ?"))
    {
    }

    qint64 post(int member)
    {
        const double total = LinePrice * m_sizes.linesPerSale;
        const int points = LinePoints * m_sizes.linesPerSale;
        return timedTransaction([&] {
            run(m_header, {member, total, points, QStringLiteral("2026-01-01 10:00:00"), total});
            const qint64 saleId = newKey(m_header);
            for (int i = 0; i < m_sizes.linesPerSale; ++i)
                run(m_line, {saleId, member, LinePrice, LinePrice, LinePoints});
            run(m_member, {0, points, total, member});
            run(m_basket, {member});
        });
    }

private:
    // The server gives the new sale's key from the insert itself; the file by its last row.
    qint64 newKey(QSqlQuery &insert) const
    {
        if (!m_server)
            return insert.lastInsertId().toLongLong();
        insert.next();
        return insert.value(0).toLongLong();
    }

    Sizes m_sizes;
    bool m_server;
    QSqlQuery m_header;
    QSqlQuery m_line;
    QSqlQuery m_member;
    QSqlQuery m_basket;
};

double lookUpCardsUs(TSaleForm *sale, TPayType_Frm *pay, const Sizes &sizes)
{
    qint64 elapsed = 0;
    for (int i = 0; i < sizes.lookups; ++i) {
        // The member read with the card, as the sale screen keeps it, checked to hold the card still.
        const int member = QRandomGenerator::global()->bounded(sizes.members) + 1;
        sale->CurUserID = member;
        sale->ui->Label16->setText(bench::cardOf(member));
        QElapsedTimer timer;
        timer.start();
        if (!pay->LookupUserID())
            qFatal("card %s not found", qPrintable(sale->ui->Label16->text()));
        elapsed += timer.nsecsElapsed();
    }
    return elapsed / 1e3 / sizes.lookups;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const Sizes sizes = parseSizes(app);

    const bench::BenchDatabase database(sizes.engine);
    const double seconds = bench::secondsOf([&] {
        database.addMembers(sizes.members);
        addSalesAndBaskets(database, sizes);
    });
    std::printf("generated %d members and %d sale lines in %.1f s\n", sizes.members, sizes.saleLines, seconds);

    Registry registry;
    bench::signIn(registry);
    TSaleForm *sale = registry.SaleForm;
    sale->show();
    PlainPosting plain(database, sizes);
    QVector<double> ratios;
    QVector<double> dialogMs;
    QVector<double> plainMs;
    QVector<double> statements;
    for (int k = 1; k <= sizes.sales; ++k) {
        const Posting posting = postThroughDialog(sale, registry.PayType_Frm, k);
        const qint64 plainNs = plain.post(sizes.sales + k);
        dialogMs << bench::elapsedMs(posting.nanoseconds);
        plainMs << bench::elapsedMs(plainNs);
        ratios << double(posting.nanoseconds) / double(plainNs);
        statements << double(posting.statements);
    }

    const bool server = sizes.engine == Engine::Server;
    std::printf("%d sales of %d lines each, posted through the payment dialog and plainly in turn, on the %s\n",
                sizes.sales, sizes.linesPerSale, server ? "database server" : "database file");
    bench::note("posting through the payment dialog (median)", bench::median(dialogMs), "ms");
    bench::note(server ? "same rows in one plain PostgreSQL transaction (median)"
                       : "same rows in one plain SQLite transaction (median)",
                bench::median(plainMs), "ms");
    bench::note("statements per posting run by the data layer (median; BEGIN and COMMIT not counted)",
                bench::median(statements), "statements");
    bench::report("posting against the plain transaction, median ratio of each sale", bench::median(ratios), "x",
                  RatioGoal);
    bench::note("card lookup", lookUpCardsUs(sale, registry.PayType_Frm, sizes), "us");
    return 0;
}
