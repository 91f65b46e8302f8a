// Two counters at once: two processes of the program's own screens each post 200 free-entry
// sales for the same member on one database, the file and then the server. Whatever the
// interleaving, nothing is lost or doubled: the member's stored value, points and spending end
// at the sum of the posted sales, every posted sale's lines add up to its total, and every
// line a counter added is either in exactly one posted sale or still in the basket.
#include "app/Registry.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_PayType_Frm.h"
#include "ui_SaleForm.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Set in a counter process: "engine|place|sales".
const char *const CounterVariable = "MOQUANZHOU_COUNTER";
const QString Success = QStringLiteral("收款结帐成功，请刷卡，操作下一位客户！");
const int SalesPerCounter = 200;
// A counter whose posting is refused (the other counter changed the basket) tries again; this
// many attempts without its 200 sales means the two counters are stuck.
const int MaxAttempts = 20 * SalesPerCounter;
const double Balance = 100000;
const QString LinePrice = QStringLiteral("10");
const QString CardPart = QStringLiteral("4");

struct CounterReport {
    int posted = 0;
    int refused = 0;
    int lines = 0;
};

// One attempt at the counter: the screen shown afresh (its lists on their first entries), the
// card, a new line when asked or when the basket is empty, then the payment of the whole basket
// shown (4 from the stored value, the rest in cash). True when it was posted; false when the
// posting refused a basket the other counter changed meanwhile, or when the other counter's
// posting took the basket first.
bool sellOnce(TSaleForm *sale, bool newLine, CounterReport *report, QStringList *refusals)
{
    ui::MessageScript messages;
    sale->hide();
    sale->show();
    acceptCard(sale, QStringLiteral("C001"));
    if (newLine || sale->BasketModel->rowCount() == 0) {
        addLine(sale, QStringLiteral("衬衫"), LinePrice);
        ++report->lines;
    }
    if (sale->BasketModel->rowCount() == 0)
        return false;   // nothing left to pay: the pay button opens nothing
    TPayType_Frm *pay = openPayment(sale);
    const double due = pay->ui->edt_PayMoney->text().toDouble();
    tender(pay, QString::number(due - CardPart.toDouble()), CardPart);
    messages.clear();
    pay->ui->BtnOk->setEnabled(true);
    pay->ui->BtnOk->click();
    if (messages.texts() == QStringList{Success})
        return true;
    *refusals << messages.texts();
    pay->ui->btnCancel->click();
    return false;
}

// The counter process: signs in on the database another process made and sells until it has
// posted its sales; prints what it did.
bool runCounter(Engine engine, const QString &place, int sales)
{
    attachToDatabase(engine, place);
    Registry registry;
    signIn(registry);
    TSaleForm *sale = registry.SaleForm;
    CounterReport report;
    QStringList refusals;
    // After a refusal the operator swipes the card again and pays the basket as it now stands;
    // a new line comes only with the next customer.
    bool posted = true;
    for (int attempt = 0; attempt < MaxAttempts && report.posted < sales; ++attempt) {
        posted = sellOnce(sale, posted, &report, &refusals);
        if (posted)
            ++report.posted;
        else
            ++report.refused;
    }
    QTextStream(stdout) << "\nposted=" << report.posted << " refused=" << report.refused << " lines=" << report.lines
                        << "\n";
    refusals.removeDuplicates();
    QTextStream(stderr) << "refusals: " << refusals.join(" / ") << "\n";
    return report.posted == sales;
}

QProcess *startCounter(Engine engine, const QString &place)
{
    return startCounterProcess(CounterVariable, QString("%1|%2|%3").arg(engine == Engine::File ? "file" : "server", place)
                                                    .arg(SalesPerCounter));
}

CounterReport finish(QProcess *process)
{
    const QString output = counterOutput(process, 10 * 60);
    static const QRegularExpression numbers(QStringLiteral(R"(posted=(\d+) refused=(\d+) lines=(\d+))"));
    const QRegularExpressionMatch match = numbers.match(output);
    CounterReport report;
    report.posted = match.captured(1).toInt();
    report.refused = match.captured(2).toInt();
    report.lines = match.captured(3).toInt();
    return report;
}

} // namespace

class TestTwoCounters : public QObject {
    Q_OBJECT

private slots:
    void twoCountersLoseNothing_data();
    void twoCountersLoseNothing();
};

void TestTwoCounters::twoCountersLoseNothing_data()
{
    addEngineColumn();
    addEngineRows(QString("%1 sales at each counter").arg(SalesPerCounter));
}

void TestTwoCounters::twoCountersLoseNothing()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    const std::unique_ptr<TestDatabase> database = makeTestDatabase(engine);
    database->addMember("C001", {{"User_Name", "王芳"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                                 {"User_ChuZhi", Balance}, {"User_Num", 0}, {"User_MoneyAll", 0}});

    QProcess *first = startCounter(engine, placeOf(*database));
    QProcess *second = startCounter(engine, placeOf(*database));
    const CounterReport a = finish(first);
    const CounterReport b = finish(second);

    QCOMPARE(a.posted, SalesPerCounter);
    QCOMPARE(b.posted, SalesPerCounter);
    const int sales = 2 * SalesPerCounter;
    QCOMPARE(database->count("select count(*) from S_Sale"), sales);
    // Every posted sale carries exactly the lines that make its total, and was paid in full.
    QCOMPARE(database->count("select count(*) from S_Sale s where PriceAll <> (select coalesce(sum(ProSalePrice * "
                             "ProShuliang), 0) from S_SaleDetail d where d.SaleID = s.SaleID)"),
             0);
    QCOMPARE(database->count("select count(*) from S_Sale where FCashAll + FCardAll <> PriceAll or FCardAll <> 4"), 0);
    // Each line added is in one posted sale or still waiting in the basket: none lost, none twice.
    const int postedLines = database->count("select count(*) from S_SaleDetail");
    QCOMPARE(postedLines + database->count("select count(*) from S_Order"), a.lines + b.lines);
    QCOMPARE(database->count("select count(*) from S_SaleDetail where SaleID not in (select SaleID from S_Sale)"), 0);
    // The member's totals are the sums of both counters' postings.
    QCOMPARE(database->scalar("select User_ChuZhi from User_Info"), QString::number(Balance - 4 * sales));
    QCOMPARE(database->scalar("select User_Num from User_Info"), QString::number(10 * postedLines));
    QCOMPARE(database->scalar("select User_MoneyAll from User_Info"), QString::number(10 * postedLines));
    qInfo("%d sales posted with %d lines; %d postings refused because the other counter changed the basket",
          sales, postedLines, a.refused + b.refused);
}

// The counter process runs as a test program of its own, so that its screens behave as in
// every test; the engine, the database and the number of sales come in the environment.
class Counter : public QObject {
    Q_OBJECT

private slots:
    void sell()
    {
        const QStringList job = qEnvironmentVariable(CounterVariable).split(u'|');
        QCOMPARE(job.size(), 3);
        const Engine engine = job.at(0) == QLatin1String("server") ? Engine::Server : Engine::File;
        QVERIFY(runCounter(engine, job.at(1), job.at(2).toInt()));
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    Counter counter;
    TestTwoCounters test;
    return execTestOrCounter(argc, argv, CounterVariable, test, counter);
}

#include "tst_twocounters.moc"
