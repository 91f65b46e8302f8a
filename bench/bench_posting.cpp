// Cost of posting a member sale through the payment dialog on a database of realistic size,
// beside the cost of writing the same rows in one plain SQLite transaction, and of a card
// lookup. Run: bench_posting [--members N] [--sale-lines N] [--sales N] [--lines-per-sale N]
#include "app/LoginForm.h"
#include "app/Registry.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "ui_LoginForm.h"
#include "ui_PayType_Frm.h"
#include "ui_SaleForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString SideConnection = QStringLiteral("bench.side");
constexpr double LinePrice = 88.5;
constexpr int LinePoints = 88;

struct Sizes {
    int members = 100000;
    int saleLines = 1000000;
    int sales = 1000;
    int linesPerSale = 5;
    int lookups = 1000;
};

int option(const QCommandLineParser &parser, const char *name)
{
    bool ok = false;
    const int value = parser.value(QLatin1String(name)).toInt(&ok);
    if (!ok || value < 1)
        qFatal("--%s must be a positive whole number", name);
    return value;
}

Sizes parseSizes(const QApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const Sizes defaults;
    const QList<QPair<const char *, int>> options = {{"members", defaults.members},
                                                     {"sale-lines", defaults.saleLines},
                                                     {"sales", defaults.sales},
                                                     {"lines-per-sale", defaults.linesPerSale},
                                                     {"lookups", defaults.lookups}};
    for (const auto &[name, value] : options)
        parser.addOption({QLatin1String(name), QStringLiteral("default %1").arg(value), "N", QString::number(value)});
    parser.process(app);
    Sizes sizes{option(parser, "members"), option(parser, "sale-lines"), option(parser, "sales"),
                option(parser, "lines-per-sale"), option(parser, "lookups")};
    // Each posting run takes its own members, so that every basket belongs to one sale.
    if (sizes.members < 2 * sizes.sales)
        qFatal("--members must be at least twice --sales");
    return sizes;
}

QString cardOf(int member) { return QStringLiteral("M%1").arg(member, 7, 10, QChar(u'0')); }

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

// Members, earlier sales and the baskets of both timed runs, in one transaction.
void generate(const Sizes &sizes)
{
    QSqlDatabase side = QSqlDatabase::database(SideConnection);
    side.transaction();
    exec(series(sizes.members)
         + "insert into User_Info (User_Card, User_Name, User_Date, User_Stop, User_ChuZhi, User_Num, "
           "User_MoneyAll) select 'M' || substr('0000000' || i, -7), '会员' || i, '2999-01-01', 0, 0, 0, 0 from n");
    const int earlierSales = (sizes.saleLines + sizes.linesPerSale - 1) / sizes.linesPerSale;
    exec(series(earlierSales)
         + QStringLiteral("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, FCashAll) "
                          "select (i % %1) + 1, 1, 1, 442.5, 440, '2025-06-01 10:00:00', 442.5 from n")
               .arg(sizes.members));
    exec(series(sizes.saleLines)
         + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                          "ProPrice, ProSalePrice, ProJifen, ProShuliang) select (i - 1) / %1 + 1, "
                          "((i - 1) / %1 % %2) + 1, 1, 1, 1, '衬衫', 88.5, 88.5, 88, 1 from n")
               .arg(sizes.linesPerSale).arg(sizes.members));
    exec(series(2 * sizes.sales * sizes.linesPerSale)
         + QStringLiteral("insert into S_Order (UserID, StoreID, BrandID, ProSortID, DaogouID, AdminID, ProName, "
                          "ProPrice, ProSalePrice, ProShuliang, ProJifen, ProSalePrice2, ProJifen2) "
                          "select (i - 1) / %1 + 1, 1, 1, 1, 1, 1, '衬衫', %2, %2, 1, %3, %2, %3 from n")
               .arg(sizes.linesPerSale).arg(LinePrice).arg(LinePoints));
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
}

TSaleForm *signInAndOpenSale(Registry &registry)
{
    registry.LoginForm->show();
    registry.LoginForm->ui->edtUserName->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->edtUserPWD->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->BitBtn1->click();
    registry.SaleForm->show();
    return registry.SaleForm;
}

// The sale screen as it stands when the pay button is pressed for this member's basket.
void prepareCaller(TSaleForm *sale, int member, const Sizes &sizes)
{
    const double total = LinePrice * sizes.linesPerSale;
    sale->ui->lbl_flag->setText(QStringLiteral("2"));
    sale->ui->Label16->setText(cardOf(member));
    sale->ui->Label20->setText(QStringLiteral("0"));
    sale->ui->LabelMoneyAll->setText(QString::number(total, 'f', 2));
    sale->ui->JifenAll->setText(QString::number(LinePoints * sizes.linesPerSale, 'f', 2));
    sale->ui->ComboBox4->setCurrentIndex(0);
    sale->CurUserCard = cardOf(member);
}

double postThroughDialog(TSaleForm *sale, TPayType_Frm *pay, const Sizes &sizes)
{
    ui::MessageScript messages;
    qint64 elapsed = 0;
    for (int member = 1; member <= sizes.sales; ++member) {
        prepareCaller(sale, member, sizes);
        pay->show();
        pay->ui->edt_Cash->setText(QStringLiteral("500"));
        QElapsedTimer timer;
        timer.start();
        pay->ui->BtnOk->click();
        elapsed += timer.nsecsElapsed();
        if (messages.last() != QStringLiteral("收款结帐成功，请刷卡，操作下一位客户！"))
            qFatal("sale %d was not posted: %s", member, qPrintable(messages.last()));
        messages.clear();
    }
    return elapsed / 1e6 / sizes.sales;
}

QSqlQuery prepared(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(SideConnection));
    if (!query.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

void run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        qFatal("%s: %s", qPrintable(query.lastQuery()), qPrintable(query.lastError().text()));
}

// The same rows as a posting writes, with every value known beforehand.
double postPlain(const Sizes &sizes)
{
    QSqlDatabase side = QSqlDatabase::database(SideConnection);
    QSqlQuery header = prepared("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, "
                                "FCashAll, FCardAll) values (?, 1, 1, ?, ?, ?, ?, 0)");
    QSqlQuery line = prepared("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                              "OrderOther, ProPrice, ProSalePrice, ProJifen, ProShuliang) "
                              "values (?, ?, 1, 1, 1, '衬衫', '', ?, ?, ?, 1)");
    QSqlQuery member = prepared("update User_Info set User_ChuZhi = ?, User_Num = ?, User_MoneyAll = ? "
                                "where User_ID = ?");
    QSqlQuery basket = prepared("delete from S_Order where UserID = ?");
    const double total = LinePrice * sizes.linesPerSale;
    const int points = LinePoints * sizes.linesPerSale;
    qint64 elapsed = 0;
    for (int k = 1; k <= sizes.sales; ++k) {
        const int user = sizes.sales + k;
        QElapsedTimer timer;
        timer.start();
        side.transaction();
        run(header, {user, total, points, QStringLiteral("2026-01-01 10:00:00"), total});
        const qint64 saleId = header.lastInsertId().toLongLong();
        for (int i = 0; i < sizes.linesPerSale; ++i)
            run(line, {saleId, user, LinePrice, LinePrice, LinePoints});
        run(member, {0, points, total, user});
        run(basket, {user});
        if (!side.commit())
            qFatal("plain commit failed: %s", qPrintable(side.lastError().text()));
        elapsed += timer.nsecsElapsed();
    }
    return elapsed / 1e6 / sizes.sales;
}

double lookUpCards(TSaleForm *sale, TPayType_Frm *pay, const Sizes &sizes)
{
    qint64 elapsed = 0;
    for (int i = 0; i < sizes.lookups; ++i) {
        sale->ui->Label16->setText(cardOf(QRandomGenerator::global()->bounded(sizes.members) + 1));
        QElapsedTimer timer;
        timer.start();
        if (!pay->LookupUserID())
            qFatal("card %s not found", qPrintable(sale->ui->Label16->text()));
        elapsed += timer.nsecsElapsed();
    }
    return elapsed / 1e3 / sizes.lookups;
}

void openSide(const QString &file)
{
    QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SideConnection);
    side.setDatabaseName(file);
    if (!side.open())
        qFatal("cannot open %s", qPrintable(file));
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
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
    openSide(file);

    QElapsedTimer generation;
    generation.start();
    generate(sizes);
    std::printf("generated %d members and %d sale lines in %.1f s\n", sizes.members, sizes.saleLines,
                generation.elapsed() / 1e3);

    double dialogMs = 0;
    double lookupUs = 0;
    {
        Registry registry;
        TSaleForm *sale = signInAndOpenSale(registry);
        dialogMs = postThroughDialog(sale, registry.PayType_Frm, sizes);
        lookupUs = lookUpCards(sale, registry.PayType_Frm, sizes);
    }
    const double plainMs = postPlain(sizes);

    std::printf("posting through the payment dialog: %.3f ms per sale (%d sales of %d lines)\n", dialogMs,
                sizes.sales, sizes.linesPerSale);
    std::printf("same rows in one plain SQLite transaction: %.3f ms per sale\n", plainMs);
    std::printf("card lookup: %.1f us\n", lookupUs);
    QSqlDatabase::database(SideConnection).close();
    QSqlDatabase::removeDatabase(SideConnection);
    return 0;
}
