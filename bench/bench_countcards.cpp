// Cost of count-card postings through the top-up and consumption screens on a database of
// realistic size, beside the same rows written in one plain SQLite transaction per posting, and
// the time to show both screens. Run: bench_countcards [--members N] [--bills N] [--topups N]
// [--postings N]
#include "app/LoginForm.h"
#include "app/Registry.h"
#include "countcards/AddCardCount.h"
#include "countcards/CountCardSale.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "ui_FrmAddCardCount.h"
#include "ui_FrmCountCardSale.h"
#include "ui_LoginForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString SideConnection = QStringLiteral("bench.side");
constexpr int ServiceCount = 10;
constexpr int StartingCounts = 1000000;

struct Sizes {
    int members = 100000;
    int bills = 1000000;
    int topUps = 100000;
    int postings = 1000;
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
                                                     {"bills", defaults.bills},
                                                     {"topups", defaults.topUps},
                                                     {"postings", defaults.postings}};
    for (const auto &[name, value] : options)
        parser.addOption({QLatin1String(name), QStringLiteral("default %1").arg(value), "N", QString::number(value)});
    parser.process(app);
    Sizes sizes{option(parser, "members"), option(parser, "bills"), option(parser, "topups"),
                option(parser, "postings")};
    // Each timed run takes its own members.
    if (sizes.members < 3 * sizes.postings)
        qFatal("--members must be at least three times --postings");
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

// Members with one balance of the first item each, earlier top-ups and consumption bills.
void generate(const Sizes &sizes)
{
    QSqlDatabase side = QSqlDatabase::database(SideConnection);
    side.transaction();
    exec(series(sizes.members)
         + "insert into User_Info (User_Card, User_Name, User_Date, User_Stop, User_ChuZhi, User_Num, "
           "User_MoneyAll, User_CardCountMoney) select 'M' || substr('0000000' || i, -7), '会员' || i, "
           "'2999-01-01', 0, 0, 0, 0, 0 from n");
    exec(series(ServiceCount)
         + "insert into TblServiceInfo (FServiceCard, FServiceName, FShowed, FMemo) "
           "select 'S' || substr('00' || i, -2), '项目' || i, 1, '' from n");
    exec(series(sizes.members)
         + QStringLiteral("insert into TblAddCardCount (FUserID, FServiceID, FCount, FAdminID, FDaoGouID, FStoreID, "
                          "FPayMoney, FScore, FBeforeCount, FEnabledCount, FDate, FMemo) select i, 1, %1, 1, 1, 1, "
                          "100, 0, 0, %1, '2025-06-01 10:00:00', '' from n")
               .arg(StartingCounts));
    exec(series(sizes.topUps)
         + QStringLiteral("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount, FAdminID, FDaoGouID, "
                          "FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, FMemo) select "
                          "(i % %1) + 1, 1, 10, 1, 1, 1, 100, 0, 0, 10, '2025-06-01 10:00:00', '' from n")
               .arg(sizes.members));
    for (const char *table : {"TblCardCountSale", "TblCardCountSaleHistory"})
        exec(series(sizes.bills)
             + QStringLiteral("insert into %1 (FBillNo, FUserID, FServiceID, FCount, FDaogouID, FStoreID, FAdminID, "
                              "FDate, FMemo) select '202561' || i, (i % %2) + 1, 1, 1, 1, 1, 1, "
                              "'2025-06-01 10:00:00', '' from n")
                   .arg(QLatin1String(table))
                   .arg(sizes.members));
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
    // The generated rows go into the file now, not into the first timed posting's commit.
    exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void signIn(Registry &registry)
{
    registry.LoginForm->show();
    registry.LoginForm->ui->edtUserName->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->edtUserPWD->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->BitBtn1->click();
}

// Milliseconds to show the screen (hidden first, so that each showing runs its show handler).
double showTime(QWidget *screen)
{
    screen->hide();
    QElapsedTimer timer;
    timer.start();
    screen->show();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

double topUpThroughScreen(TFrmAddCardCount *screen, const Sizes &sizes)
{
    ui::MessageScript messages;
    qint64 elapsed = 0;
    for (int member = 1; member <= sizes.postings; ++member) {
        screen->ui->edtUserCard->setText(cardOf(member));
        screen->ui->cbServiceName->setCurrentIndex(0);
        screen->ui->edtAddCount->setText(QStringLiteral("5"));
        screen->ui->edtPayMoney->setText(QStringLiteral("50"));
        QElapsedTimer timer;
        timer.start();
        screen->ui->btnOk->click();
        elapsed += timer.nsecsElapsed();
        if (!messages.shown().isEmpty())
            qFatal("top-up %d was not posted: %s", member, qPrintable(messages.last()));
    }
    return elapsed / 1e6 / sizes.postings;
}

double useThroughScreen(TFrmCountCardSale *screen, const Sizes &sizes)
{
    ui::MessageScript messages;
    qint64 elapsed = 0;
    for (int k = 1; k <= sizes.postings; ++k) {
        screen->ui->edtUserCard->setText(cardOf(sizes.postings + k));
        screen->ui->btnOk->click();
        screen->ui->edtServiceCard->setText(QStringLiteral("S01"));
        screen->ui->btnScan->click();
        screen->ui->cbSalePerson->setCurrentIndex(0);
        screen->ui->cbStore->setCurrentIndex(0);
        messages.answer(ui::No);
        QElapsedTimer timer;
        timer.start();
        screen->ui->btnSale->click();
        elapsed += timer.nsecsElapsed();
        if (messages.last() != QStringLiteral("结算成功,是否继续消费？"))
            qFatal("consumption %d was not posted: %s", k, qPrintable(messages.last()));
        messages.clear();
    }
    return elapsed / 1e6 / sizes.postings;
}

// The part of each consumption that makes the next bill number (a count of every bill).
double newBillNumber(TFrmCountCardSale *screen, const Sizes &sizes)
{
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < sizes.postings; ++k)
        screen->NewBillNo();
    return timer.nsecsElapsed() / 1e6 / sizes.postings;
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

// Runs one posting's statements in one transaction; the milliseconds it took.
template <class Posting>
qint64 timedTransaction(Posting posting)
{
    QSqlDatabase side = QSqlDatabase::database(SideConnection);
    QElapsedTimer timer;
    timer.start();
    side.transaction();
    posting();
    if (!side.commit())
        qFatal("plain commit failed: %s", qPrintable(side.lastError().text()));
    return timer.nsecsElapsed();
}

// The same rows as the postings write, with every value known beforehand.
QPair<double, double> postPlain(const Sizes &sizes)
{
    QSqlQuery money = prepared("update User_Info set User_MoneyAll = User_MoneyAll + ?, "
                               "User_CardCountMoney = User_CardCountMoney + ? where User_ID = ?");
    QSqlQuery history = prepared("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount, FAdminID, "
                                 "FDaoGouID, FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, FMemo) "
                                 "values (?, 1, 5, 1, 1, 1, 50, 0, ?, ?, '2026-01-01 10:00:00', '')");
    QSqlQuery raise = prepared("update TblAddCardCount set FCount = FCount + 5, FEnabledCount = FEnabledCount + 5, "
                               "FDate = '2026-01-01' where FUserID = ? and FServiceID = 1");
    QSqlQuery line = prepared("insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FDaogouID, "
                              "FStoreID, FAdminID, FDate, FMemo) values (?, ?, 1, 1, 1, 1, 1, '2026-01-01 10:00:00', '')");
    QSqlQuery header = prepared("insert into TblCardCountSale (FBillNo, FUserID, FServiceID, FCount, FDaogouID, "
                                "FStoreID, FAdminID, FDate, FMemo) values (?, ?, 1, 1, 1, 1, 1, '2026-01-01 10:00:00', '')");
    QSqlQuery lower = prepared("update TblAddCardCount set FEnabledCount = FEnabledCount - 1 "
                               "where FUserID = ? and FServiceID = 1");
    qint64 topUps = 0;
    qint64 uses = 0;
    for (int k = 1; k <= sizes.postings; ++k) {
        const int member = 2 * sizes.postings + k;
        topUps += timedTransaction([&] {
            run(money, {50, 50, member});
            run(history, {member, StartingCounts, StartingCounts + 5});
            run(raise, {member});
        });
        const QString bill = QStringLiteral("plain%1").arg(k);
        uses += timedTransaction([&] {
            run(line, {bill, member});
            run(header, {bill, member});
            run(lower, {member});
        });
    }
    return {topUps / 1e6 / sizes.postings, uses / 1e6 / sizes.postings};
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
    std::printf("generated %d members, %d top-ups and %d consumption bills in %.1f s\n", sizes.members, sizes.topUps,
                sizes.bills, generation.elapsed() / 1e3);

    double topUpShowMs = 0;
    double saleShowMs = 0;
    double topUpMs = 0;
    double useMs = 0;
    double billNoMs = 0;
    {
        Registry registry;
        signIn(registry);
        topUpShowMs = showTime(registry.FrmAddCardCount);
        saleShowMs = showTime(registry.FrmCountCardSale);
        topUpMs = topUpThroughScreen(registry.FrmAddCardCount, sizes);
        useMs = useThroughScreen(registry.FrmCountCardSale, sizes);
        billNoMs = newBillNumber(registry.FrmCountCardSale, sizes);
    }
    const auto [plainTopUpMs, plainUseMs] = postPlain(sizes);

    std::printf("showing the top-up screen (history of every top-up): %.1f ms\n", topUpShowMs);
    std::printf("showing the consumption screen: %.1f ms\n", saleShowMs);
    std::printf("top-up through the screen: %.3f ms; same rows in one plain SQLite transaction: %.3f ms (%.2fx)\n",
                topUpMs, plainTopUpMs, topUpMs / plainTopUpMs);
    std::printf("consumption through the screen: %.3f ms; same rows in one plain SQLite transaction: %.3f ms (%.2fx)\n",
                useMs, plainUseMs, useMs / plainUseMs);
    std::printf("  of which the next bill number (a count of every bill): %.3f ms\n", billNoMs);
    QSqlDatabase::database(SideConnection).close();
    QSqlDatabase::removeDatabase(SideConnection);
    return 0;
}
