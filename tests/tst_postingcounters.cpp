// Two counters at once: two processes of the program's own screens use counts of one balance,
// return the same count bills, and return the same sale lines, on one database, the file and
// then the server. Whatever the interleaving, no count is used twice (the balance never goes
// below zero), no bill or line is returned twice and no tender is refunded twice.
#include "app/Registry.h"
#include "countcards/CardCountReturn.h"
#include "countcards/CountCardSale.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "sales/SaleReturn.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmCardCountReturn.h"
#include "ui_FrmCountCardSale.h"
#include "ui_FrmSaleReturn.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace countcardsteps;

namespace {

// Set in a counter process: "engine|place|job".
const char *const CounterVariable = "MOQUANZHOU_COUNT_COUNTER";
const QString Used = QStringLiteral("结算成功,是否继续消费？");
const QString NotEnough = QStringLiteral("您的消费次数不能超过可用次数,请及时充次!");
const QString Returned = QStringLiteral("退次操作成功!");
const QString AlreadyReturned = QStringLiteral("该单据已经退次,不能重复退次!");
const QString LineReturned = QStringLiteral("退货成功!");
const int Counts = 40;          // the balance both counters use
const int UsesPerCounter = 30;  // together more than the balance holds
const int Bills = 30;           // the bills both counters return
const int Sales = 10;           // of two lines each, 50 and 30, paid from the stored value

// What a counter's screen said, each text with how often.
using Said = QMap<QString, int>;

void tally(Said *said, const ui::MessageScript &messages)
{
    for (const QString &text : messages.texts())
        ++(*said)[text];
}

// One use of one count of item S01 for card A1, answered "no more" so the screen clears.
void useOnce(TFrmCountCardSale *screen, Said *said)
{
    ui::MessageScript messages;
    messages.answer(ui::No);
    screen->ui->edtUserCard->setText(QStringLiteral("A1"));
    screen->ui->btnOk->click();
    screen->ui->edtServiceCard->setText(QStringLiteral("S01"));
    screen->ui->btnScan->click();
    screen->ui->edtSaleCount->setText(QStringLiteral("1"));
    screen->ui->cbSalePerson->setCurrentIndex(0);
    screen->ui->cbStore->setCurrentIndex(0);
    screen->ui->btnSale->click();
    tally(said, messages);
}

QStringList listedBills(const TFrmCardCountReturn *screen)
{
    return gridColumn(screen->ui->DBGrid2, QStringLiteral("单据号")).split(u'|');
}

// Every bill of card A1 once, in the order listed when the member was found (a bill the other
// counter returned by then is listed with its return line too).
void returnAll(TFrmCardCountReturn *screen, Said *said)
{
    screen->ui->edtUserInfo->setText(QStringLiteral("A1"));
    screen->ui->btnOk->click();
    screen->ui->cbDaoGou->setCurrentIndex(0);
    screen->ui->cbStore->setCurrentIndex(0);
    QStringList bills = listedBills(screen);
    bills.removeDuplicates();
    for (const QString &bill : std::as_const(bills)) {
        ui::MessageScript messages;
        selectRow(screen->ui->DBGrid2, int(listedBills(screen).indexOf(bill)));
        screen->ui->btnReturn->click();
        tally(said, messages);
    }
}

QStringList listedLines(const TFrmSaleReturn *screen)
{
    QStringList keys;
    for (int row = 0; row < screen->DataSource1->rowCount(); ++row)
        keys << screen->DataSource1->text(row, 0);
    return keys;
}

// Every sale line of card A1 listed when the member was found, each once while it is still
// listed (after each return the screen lists the lines not yet returned).
void returnAllLines(TFrmSaleReturn *screen, Said *said)
{
    screen->ui->edt_CardNo->setText(QStringLiteral("A1"));
    screen->ui->btnOk->click();
    for (const QString &key : listedLines(screen)) {
        const int row = int(listedLines(screen).indexOf(key));
        if (row < 0)
            continue;
        ui::MessageScript messages;
        screen->ui->DBGrid1->setCurrentIndex(screen->DataSource1->index(row, 0));
        screen->ui->btnReturn->click();
        tally(said, messages);
    }
}

// The counter process: signs in on the database another process made, does its job and prints
// what its screen said.
void runCounter(Engine engine, const QString &place, const QString &job)
{
    attachToDatabase(engine, place);
    Registry registry;
    signIn(registry);
    Said said;
    if (job == QLatin1String("use")) {
        TFrmCountCardSale *screen = registry.FrmCountCardSale;
        screen->show();
        for (int use = 0; use < UsesPerCounter; ++use)
            useOnce(screen, &said);
    } else if (job == QLatin1String("return")) {
        TFrmCardCountReturn *screen = registry.FrmCardCountReturn;
        screen->show();
        returnAll(screen, &said);
    } else {
        TFrmSaleReturn *screen = registry.FrmSaleReturn;
        screen->show();
        returnAllLines(screen, &said);
    }
    QTextStream out(stdout);
    for (auto text = said.cbegin(); text != said.cend(); ++text)
        out << "\nsaid " << text.value() << " " << text.key();
    out << "\n";
}

QProcess *startCounter(Engine engine, const QString &place, const QString &job)
{
    return startCounterProcess(CounterVariable,
                               QString("%1|%2|%3").arg(engine == Engine::File ? "file" : "server", place, job));
}

Said finish(QProcess *process)
{
    const QString output = counterOutput(process, 10 * 60);
    static const QRegularExpression line(QStringLiteral(R"(said (\d+) (.+))"));
    Said said;
    for (auto match = line.globalMatch(output); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        said[found.captured(2).trimmed()] += found.captured(1).toInt();
    }
    return said;
}

// Both counters at once, each doing the job; what they said together.
Said bothCounters(const TestDatabase &database, const QString &job)
{
    QProcess *first = startCounter(database.engine(), placeOf(database), job);
    QProcess *second = startCounter(database.engine(), placeOf(database), job);
    Said said = finish(first);
    const Said other = finish(second);
    for (auto text = other.cbegin(); text != other.cend(); ++text)
        said[text.key()] += text.value();
    return said;
}

struct CountCards {
    std::unique_ptr<TestDatabase> database;
    int member = 0;
    int service = 0;

    explicit CountCards(Engine engine) : database(makeTestDatabase(engine))
    {
        member = database->addMember("A1", {{"User_Name", "张三"}});
        service = addService(*database, "S01", "洗衣");
    }
};

} // namespace

class TestPostingCounters : public QObject {
    Q_OBJECT

private slots:
    void countsAreUsedOnce_data();
    void countsAreUsedOnce();
    void billsAreReturnedOnce_data();
    void billsAreReturnedOnce();
    void saleLinesAreReturnedOnce_data();
    void saleLinesAreReturnedOnce();
};

void TestPostingCounters::countsAreUsedOnce_data()
{
    addEngineColumn();
    addEngineRows(QString("%1 uses at each counter of %2 counts").arg(UsesPerCounter).arg(Counts));
}

void TestPostingCounters::countsAreUsedOnce()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    const CountCards cards(engine);
    addBalance(*cards.database, cards.member, cards.service, Counts, Counts);

    const Said said = bothCounters(*cards.database, QStringLiteral("use"));

    QCOMPARE(said.value(Used), Counts);
    QCOMPARE(said.value(NotEnough), 2 * UsesPerCounter - Counts);
    QCOMPARE(cards.database->count("select FEnabledCount from TblAddCardCount"), 0);
    QCOMPARE(cards.database->count("select count(*) from TblCardCountSale"), Counts);
    QCOMPARE(cards.database->count("select sum(FCount) from TblCardCountSaleHistory"), Counts);
}

void TestPostingCounters::billsAreReturnedOnce_data()
{
    addEngineColumn();
    addEngineRows(QString("%1 bills returned at both counters").arg(Bills));
}

void TestPostingCounters::billsAreReturnedOnce()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    const CountCards cards(engine);
    addBalance(*cards.database, cards.member, cards.service, 0, 2 * Bills);
    for (int bill = 1; bill <= Bills; ++bill) {
        for (const char *table : {"TblCardCountSale", "TblCardCountSaleHistory"})
            cards.database->exec(QString("insert into %1 (FBillNo, FUserID, FServiceID, FCount, FDaogouID, FStoreID, "
                                         "FAdminID, FDate, FMemo) values ('B%2', %3, %4, 2, 1, 1, 1, "
                                         "'2026-12-01 10:00:00', '')")
                                     .arg(QLatin1String(table))
                                     .arg(bill)
                                     .arg(cards.member)
                                     .arg(cards.service));
    }

    const Said said = bothCounters(*cards.database, QStringLiteral("return"));

    QCOMPARE(said.value(Returned), Bills);
    QCOMPARE(said.value(AlreadyReturned), Bills);
    QCOMPARE(cards.database->count("select FEnabledCount from TblAddCardCount"), 2 * Bills);
    QCOMPARE(cards.database->count("select count(*) from TblCardCountReturn"), Bills);
    QCOMPARE(cards.database->count("select count(*) from TblCardCountSale where FCount <> 0"), 0);
    QCOMPARE(cards.database->count("select count(*) from TblCardCountSaleHistory where FCount < 0"), Bills);
}

void TestPostingCounters::saleLinesAreReturnedOnce_data()
{
    addEngineColumn();
    addEngineRows(QString("%1 lines returned at both counters").arg(2 * Sales));
}

void TestPostingCounters::saleLinesAreReturnedOnce()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    const std::unique_ptr<TestDatabase> database = makeTestDatabase(engine);
    const int member = database->addMember(
        "A1", {{"User_Name", "张三"}, {"User_Num", 1000}, {"User_MoneyAll", 10000}, {"User_ChuZhi", 0}});
    for (int sale = 1; sale <= Sales; ++sale) {
        database->exec(QString("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, FCashAll, "
                               "FCardAll) values (%1, 1, 1, 80, 8, '2026-03-01 10:00:00', 0, 80)")
                           .arg(member));
        database->exec(QString("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                               "OrderOther, ProPrice, ProSalePrice, ProJifen, ProShuliang, FTiaoID) values "
                               "(%1, %2, 1, 1, 1, '衬衫', '', 50, 50, 5, 1, 0), "
                               "(%1, %2, 1, 1, 1, '长裤', '', 30, 30, 3, 1, 0)")
                           .arg(sale)
                           .arg(member));
    }

    const Said said = bothCounters(*database, QStringLiteral("salereturn"));

    QCOMPARE(said.value(LineReturned), 2 * Sales);
    QCOMPARE(database->count("select count(*) from S_SaleDetail where ProShuliang < 0"), 2 * Sales);
    QCOMPARE(database->count("select count(*) from S_Sale where PriceAll <> 0 or JiFenAll <> 0 or FCardAll <> 0"), 0);
    QCOMPARE(database->scalar("select User_Num from User_Info").toDouble(), 1000.0 - 8 * Sales);
    QCOMPARE(database->scalar("select User_MoneyAll from User_Info").toDouble(), 10000.0 - 80 * Sales);
    QCOMPARE(database->scalar("select User_ChuZhi from User_Info").toDouble(), 80.0 * Sales);
}

// The counter process runs as a test program of its own, so that its screens behave as in
// every test; the engine, the database and the job come in the environment.
class Counter : public QObject {
    Q_OBJECT

private slots:
    void work()
    {
        const QStringList job = qEnvironmentVariable(CounterVariable).split(u'|');
        QCOMPARE(job.size(), 3);
        runCounter(job.at(0) == QLatin1String("server") ? Engine::Server : Engine::File, job.at(1), job.at(2));
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(CounterVariable)) {
        Counter counter;
        return QTest::qExec(&counter, argc, argv);
    }
    TestPostingCounters test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_postingcounters.moc"
