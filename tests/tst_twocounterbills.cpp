// Bills at two counters at once: two processes of the program's own screens on one database, the
// file and then the server, each open a bill of the same kind at the same moment, fill it and post
// it. Each counter shows a number of its own, each sale holds exactly its own lines, stock moves
// once per line, and every count-use bill can be returned. A line deleted at another counter while
// a bill is being paid is never sold. The kept row counts behind the numbers equal count(*).
#include "app/Registry.h"
#include "core/BillNumbers.h"
#include "core/LoginForm.h"
#include "countcards/CardCountReturn.h"
#include "countcards/CountCardSale.h"
#include "members/AddMoneyForm.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmThirdModel.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_AddMoney_Frm.h"
#include "ui_FrmCardCountReturn.h"
#include "ui_FrmCountCardSale.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Set in a counter process: "kind|engine|place|meeting folder|counter index".
const char *const CounterVariable = "MOQUANZHOU_BILL_COUNTER";
// The exact message each counter must have been shown after paying; verifyOwnSales compares it in
// full, punctuation included.
const QString Paid = QStringLiteral("收款结帐成功，请刷卡，操作下一位客户!");
// The one message expected when paying a bill whose lines were changed by another connection;
// lineDeletedElsewhereIsNotSold requires it to be the only message shown.
const QString LinesChanged = QStringLiteral("该单据的产品明细已被更改（可能是另一台收银机），请核对后再收款结帐！");

// Counter 0 gets card C001 and counter 1 gets C002, so each process works for its own member;
// addMembers creates these two cards in that order.
QString cardOf(int counter) { return QStringLiteral("C00%1").arg(counter + 1); }

// Both counters reach a step before either goes on: each leaves a mark in the meeting folder and
// waits for the other's.
void meet(const QString &folder, const QString &step, int counter)
{
    // The mark's name is the step followed by this counter's index, for example "shown0". Opening
    // the file for writing creates it, which is all the other counter waits for.
    QFile mark(folder + "/" + step + QString::number(counter));
    if (!mark.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(mark.fileName()));
    // Only counter indexes 0 and 1 are meaningful here, so 1 - counter is always the other one.
    const QString other = folder + "/" + step + QString::number(1 - counter);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(other)) {
        // After 60000 ms qFatal ends this process, so a counter that never arrives cannot hang its
        // partner forever.
        if (waited.elapsed() > 60000)
            qFatal("the other counter did not reach %s", qPrintable(step));
        // qWait keeps the event loop running, so the shown screens still process events while this
        // counter waits.
        QTest::qWait(20);
    }
}

// --- the counters' work, through the screens ---

void addBillLine(TFrmRetailInputBill *bill, const QString &code)
{
    // BtnScanCode looks up the code typed here, and btnJoinIn then adds it to the bill as a line;
    // the two clicks must come in this order.
    bill->ui->edt_ProdTiao->setText(code);
    bill->ui->BtnScanCode->click();
    bill->ui->btnJoinIn->click();
}

// Opens the bill when the other counter opens its own, fills it with two lines once both show
// their numbers, and pays it in cash once both bills are filled.
QString sellBill(TFrmRetailInputBill *bill, const QString &folder, int counter)
{
    // The bill is shown before meeting, so both counters have opened their bills and taken their
    // numbers before either goes on.
    bill->show();
    meet(folder, "shown", counter);
    bill->ui->edt_CardNo->setText(cardOf(counter));
    bill->ui->btnok->click();
    addBillLine(bill, QStringLiteral("111"));
    addBillLine(bill, QStringLiteral("222"));
    // The number is read after both lines are added and before the "filled" meeting, so it is the
    // number the bill is posted under.
    const QString number = bill->ui->lbl_BillNo->text();
    meet(folder, "filled", counter);
    // The script answers the payment screen opened by btnPayMoney below: it pays the whole amount
    // due in cash and confirms.
    ui::ModalScript payment([](QWidget *screen) {
        auto *pay = qobject_cast<TFrmPayType *>(screen);
        pay->ui->edt_Cash->setText(pay->ui->edt_PayMoney->text());
        pay->ui->BtnOk->click();
    });
    bill->ui->btnPayMoney->click();
    return number;
}

// Uses one count of the member's item (not going on with the member), then, once both bills
// are posted, returns it.
QString useCounts(Registry &registry, const QString &folder, int counter, ui::MessageScript &messages)
{
    // A Registry is passed rather than one screen because a count use needs both the sale screen
    // and the return screen.
    TFrmCountCardSale *sale = registry.FrmCountCardSale;
    sale->show();
    meet(folder, "shown", counter);
    sale->ui->edtUserCard->setText(cardOf(counter));
    sale->ui->btnOk->click();
    // S01 is the service card that twoCountUsesAtOnce gives each member a balance for.
    sale->ui->edtServiceCard->setText(QStringLiteral("S01"));
    sale->ui->btnScan->click();
    // Both lists are set to their first entries so the sale does not depend on what the screen
    // preselects.
    sale->ui->cbSalePerson->setCurrentIndex(0);
    sale->ui->cbStore->setCurrentIndex(0);
    const QString number = sale->ui->lblBillNo->text();
    // No is queued before the sale is posted, so the question asked after posting is declined and
    // the member's session ends.
    messages.answer(ui::No);
    sale->ui->btnSale->click();
    // Both sales must be posted before either counter starts its return, so the two returns also
    // run side by side.
    meet(folder, "posted", counter);
    TFrmCardCountReturn *giveBack = registry.FrmCardCountReturn;
    giveBack->show();
    giveBack->ui->edtUserInfo->setText(cardOf(counter));
    giveBack->ui->btnOk->click();
    giveBack->ui->cbDaoGou->setCurrentIndex(0);
    giveBack->ui->cbStore->setCurrentIndex(0);
    // Row 0 is taken as the sale to return; each member has made only the one count-use sale in
    // this test.
    countcardsteps::selectRow(giveBack->ui->DBGrid2, 0);
    giveBack->ui->btnReturn->click();
    return number;
}

// Unlike sellBill, the number is read as soon as the screen is shown, before the card is entered.
QString topUp(TAddMoney_Frm *topUp, const QString &folder, int counter)
{
    topUp->show();
    meet(folder, "shown", counter);
    const QString number = topUp->ui->lbl_BillNo->text();
    topUp->ui->edt_CardNo->setText(cardOf(counter));
    topUp->ui->BtnCard->click();
    // Each counter tops up 50.
    topUp->ui->edt_AddMoney->setText(QStringLiteral("50"));
    topUp->ui->BtnOk->click();
    return number;
}

// The counter process: signs in on the database the test made, does its kind of bill and prints
// the number it worked under and every message it was shown.
void runCounter(const QStringList &job)
{
    // The fields are read in the order startCounter joins them: kind, engine, place, meeting
    // folder, counter index.
    const QString kind = job.at(0);
    attachToDatabase(job.at(1) == QLatin1String("server") ? Engine::Server : Engine::File, job.at(2));
    const QString folder = job.at(3);
    const int counter = job.at(4).toInt();
    // The Registry holds the program's screens; signIn must run before any of them is used.
    Registry registry;
    signIn(registry);
    // The script is created before any work starts, so it records every message shown during the
    // bill.
    ui::MessageScript messages;
    QString number;
    // Any kind other than the three named here runs a top-up; the tests pass "top-up" for that
    // case.
    if (kind == QLatin1String("retail"))
        number = sellBill(registry.FrmRetailInputBill, folder, counter);
    else if (kind == QLatin1String("catalogue"))
        number = sellBill(registry.FrmThirdModel, folder, counter);
    else if (kind == QLatin1String("count use"))
        number = useCounts(registry, folder, counter, messages);
    else
        number = topUp(registry.AddMoney_Frm, folder, counter);
    // The leading newline puts "bill=" at the start of its own line whatever the test framework
    // printed before it. finish parses both fields, and the messages are joined with "/", which is
    // the form twoCountUsesAtOnce expects.
    QTextStream(stdout) << "\nbill=" << number << "\nmessages=" << messages.texts().join(u'/') << "\n";
}

// What a finished counter printed: its bill number and its messages joined with "/". Either one is
// empty if it is missing from the output.
struct CounterReport {
    QString bill;
    QString messages;
};

// Joins the job with "|" in exactly the order runCounter splits it, and starts the program again
// as a counter with that job in CounterVariable.
QProcess *startCounter(const QString &kind, Engine engine, const QString &place, const QString &folder, int counter)
{
    return startCounterProcess(CounterVariable, QStringList{kind, engine == Engine::File ? "file" : "server", place,
                                                            folder, QString::number(counter)}
                                                    .join(u'|'));
}

CounterReport finish(QProcess *process)
{
    // counterOutput is given 3 * 60 as the limit for this process.
    const QString output = counterOutput(process, 3 * 60);
    // The patterns are static, so they are built only once. \S* stops at the first whitespace, and
    // captured(1) is empty when there is no match.
    static const QRegularExpression bill(QStringLiteral(R"(bill=(\S*))"));
    static const QRegularExpression messages(QStringLiteral(R"(messages=([^\n]*))"));
    return {bill.match(output).captured(1), messages.match(output).captured(1)};
}

// Both counters at once, each with its own member.
QList<CounterReport> runTwoCounters(const QString &kind, const TestDatabase &database)
{
    // The meeting folder is removed when this function returns. That happens only after both
    // finish calls, so no mark vanishes while a counter still needs it.
    QTemporaryDir meeting;
    // Both processes are started before either is finished, so they run at the same time.
    QProcess *first = startCounter(kind, database.engine(), placeOf(database), meeting.path(), 0);
    QProcess *second = startCounter(kind, database.engine(), placeOf(database), meeting.path(), 1);
    return {finish(first), finish(second)};
}

void addMembers(const TestDatabase &database)
{
    // Both members start with zero stored value, points and spending, and an expiry date far in
    // the future, so any total later found comes from the counters alone.
    for (int counter = 0; counter < 2; ++counter)
        database.addMember(cardOf(counter), {{"User_Name", "王芳"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                                             {"User_ChuZhi", 0}, {"User_Num", 0}, {"User_MoneyAll", 0}});
}

// Two goods of the shop (barcodes 111 and 222, 100 in stock) and of the catalogue.
void addGoods(const TestDatabase &database)
{
    // The prices are 100 and 30, so a bill with one of each comes to 130, as verifyOwnSales
    // expects.
    for (const auto &[code, price] : {std::pair{"111", 100}, std::pair{"222", 30}}) {
        // A shop good with 100 in stock; twoBillsAtOnce checks that this stock drops once per line
        // sold.
        database.exec(QStringLiteral("insert into Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID, "
                                     "Pro_ShouJia, Pro_AllCunNum, Pro_AllCunJinE) values ('H%1', '衬衫%1', 1, 1, %2, "
                                     "100, 10000)").arg(code).arg(price));
        // max(Pro_HuoID) picks the row just inserted; this relies on setup running before any
        // counter is started.
        database.exec(QStringLiteral("insert into Pro_Kuan (Pro_HuoID, Pro_KuanCard) values ((select max(Pro_HuoID) "
                                     "from Pro_Huo), 'K%1')").arg(code));
        database.exec(QStringLiteral("insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa) values ((select "
                                     "max(Pro_KuanID) from Pro_Kuan), '%1')").arg(code));
        // The same barcode is added to the catalogue table, so the catalogue screen can scan the
        // same codes.
        database.exec(QStringLiteral("insert into PType (FullName, BarCode, Category, RetailPrice) values ('童装%1', "
                                     "'%1', -1, %2)").arg(code).arg(price));
    }
}

// Each sale holds exactly the lines of its own bill and charged its own member for them.
void verifyOwnSales(const TestDatabase &database, const QList<CounterReport> &counters)
{
    // Exactly two sales in all: one per counter, with none lost and none doubled.
    QCOMPARE(database.count("select count(*) from S_Sale"), 2);
    for (int counter = 0; counter < 2; ++counter) {
        const QString bill = counters.at(counter).bill;
        QCOMPARE(counters.at(counter).messages, Paid);
        // Each bill still has its two lines in S_Order under its own number after posting.
        QCOMPARE(database.count("select count(*) from S_Order where FBillNo = '" + bill + "'"), 2);
        // The sale is stored under the bill number with the prefix shown here, so the lookup adds
        // the same prefix.
        const QString sale = "(select SaleID from S_Sale where FBillNo = '零售" + bill + "')";
        QCOMPARE(database.count("select count(*) from S_SaleDetail where SaleID = " + sale), 2);
        // 100 + 30 = 130: the sale's total counts only its own two lines.
        QCOMPARE(database.scalar("select PriceAll from S_Sale where FBillNo = '零售" + bill + "'"), QString("130"));
        // The member's spending goes from 0 to 130, so each counter charged only its own member.
        QCOMPARE(database.scalar("select User_MoneyAll from User_Info where User_Card = '" + cardOf(counter) + "'"),
                 QString("130"));
    }
}

// A line of the shown bill deleted at another connection, which holds its change a while as the
// payment's OK is pressed.
class DeletingCounter {
public:
    // Holds a reference to the database, so the database must outlive this object.
    DeletingCounter(const TestDatabase &database, const QString &bill) : m_database(database), m_bill(bill) {}
    // Joins the thread, because destroying a std::thread that can still be joined ends the
    // program.
    ~DeletingCounter()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Returns only after the delete has run but before it is committed, so the caller's next step
    // meets a change that is still pending.
    void start()
    {
        m_thread = std::thread([this] { run(); });
        while (!m_deleted)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    void run()
    {
        // The connection is opened inside the braces so that side and query are destroyed before
        // removeDatabase drops the name.
        const QString name = QStringLiteral("deleting counter");
        {
            QSqlDatabase side = openSide(name);
            QSqlQuery query(side);
            const bool file = m_database.engine() == Engine::File;
            // On the file engine "begin immediate" takes the write lock at once. The server starts
            // a plain transaction instead.
            query.exec(file ? "begin immediate" : "begin");
            // Deletes the bill's line with the lowest OrderID, which is one of the two lines the
            // screen still shows.
            query.exec("delete from S_Order where OrderID = (select min(OrderID) from S_Order where FBillNo = '" + m_bill
                       + "')");
            // This is set only after the delete, so start's wait ends exactly when the change is
            // pending.
            m_deleted = true;
            // The change stays uncommitted for 1500 ms, so the payment posted meanwhile runs into
            // the pending delete and has to wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            query.exec("commit");
            side.close();
        }
        // Called after the braces have closed, once no object still uses the named connection.
        QSqlDatabase::removeDatabase(name);
    }

    QSqlDatabase openSide(const QString &name)
    {
        if (m_database.engine() == Engine::Server) {
            // On the server engine the database must be a TempServerDatabase; the reference
            // dynamic_cast throws std::bad_cast if it is not.
            const auto &server = dynamic_cast<const TempServerDatabase &>(m_database);
            return db::openServerDatabase(name, db::parseServerInfo(server.serverInfo()));
        }
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        side.setDatabaseName(m_database.file());
        // The busy timeout of 8000 ms is longer than the 1500 ms the change is held, so this
        // connection waits out a lock instead of failing.
        side.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
        side.open();
        return side;
    }

    const TestDatabase &m_database;
    QString m_bill;
    std::thread m_thread;
    // Atomic because it is written by the worker thread and polled by the thread that called
    // start.
    std::atomic<bool> m_deleted = false;
};

} // namespace

class TestTwoCounterBills : public QObject {
    Q_OBJECT

private slots:
    void twoBillsAtOnce_data();
    void twoBillsAtOnce();
    void twoCountUsesAtOnce_data();
    void twoCountUsesAtOnce();
    void twoTopUpsAtOnce_data();
    void twoTopUpsAtOnce();
    void lineDeletedElsewhereIsNotSold_data();
    void lineDeletedElsewhereIsNotSold();
    void keptRowCountsEqualCounts_data();
    void keptRowCountsEqualCounts();
    void takenNumberIsSkipped_data();
    void takenNumberIsSkipped();
    void numberAfterBookingIsNew_data();
    void numberAfterBookingIsNew();
};

void TestTwoCounterBills::twoBillsAtOnce_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("kind");
    // Each kind becomes a row per engine, with the kind passed as the extra column.
    addEngineRows(QStringLiteral("retail"), QStringLiteral("retail"));
    addEngineRows(QStringLiteral("catalogue"), QStringLiteral("catalogue"));
}

void TestTwoCounterBills::twoBillsAtOnce()
{
    QFETCH(Engine, engine);
    QFETCH(QString, kind);
    REQUIRE_ENGINE(engine);
    const std::unique_ptr<TestDatabase> database = makeTestDatabase(engine);
    addMembers(*database);
    addGoods(*database);

    // Blocks until both counter processes have ended and their output has been read.
    const QList<CounterReport> counters = runTwoCounters(kind, *database);

    QVERIFY(!counters.at(0).bill.isEmpty());
    // Two bills opened at the same moment must still get different numbers.
    QVERIFY(counters.at(0).bill != counters.at(1).bill);
    verifyOwnSales(*database, counters);
    // The shop's goods count one sale per line; catalogue lines leave them alone.
    const int sold = kind == QLatin1String("retail") ? 2 : 0;
    QCOMPARE(database->count(QString("select count(*) from Pro_Huo where Pro_AllSaleNum = %1 and Pro_AllCunNum = %2")
                                 .arg(sold).arg(100 - sold)),
             2);
}

void TestTwoCounterBills::twoCountUsesAtOnce_data()
{
    addEngineColumn();
    addEngineRows(QStringLiteral("count use"));
}

void TestTwoCounterBills::twoCountUsesAtOnce()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    const std::unique_ptr<TestDatabase> database = makeTestDatabase(engine);
    addMembers(*database);
    const int service = countcardsteps::addService(*database, "S01", "洗衣");
    countcardsteps::addBalance(*database, 1, service, 5, 5);
    countcardsteps::addBalance(*database, 2, service, 5, 5);

    const QList<CounterReport> counters = runTwoCounters(QStringLiteral("count use"), *database);

    QVERIFY(!counters.at(0).bill.isEmpty());
    QVERIFY(counters.at(0).bill != counters.at(1).bill);
    for (int counter = 0; counter < 2; ++counter) {
        const QString bill = counters.at(counter).bill;
        // Three messages in order: the answer after the sale, the return's confirmation question
        // and the return's success.
        QCOMPARE(counters.at(counter).messages, QStringLiteral("结算成功,是否继续消费？/确实需要退次吗?/退次操作成功!"));
        // Each count-use sale belongs to its own member (user counter + 1), and its FCount reads
        // 0.
        QCOMPARE(database->scalar("select FUserID || '|' || FCount from TblCardCountSale where FBillNo = '" + bill + "'"),
                 QString("%1|0").arg(counter + 1));
        // Each sale was returned exactly once.
        QCOMPARE(database->count("select count(*) from TblCardCountReturn where FBillNo = '" + bill + "'"), 1);
    }
    // Both balances show 5 enabled counts again, so each return restored exactly its own use.
    QCOMPARE(database->count("select count(*) from TblAddCardCount where FEnabledCount = 5"), 2);
}

void TestTwoCounterBills::twoTopUpsAtOnce_data()
{
    addEngineColumn();
    addEngineRows(QStringLiteral("top-up"));
}

void TestTwoCounterBills::twoTopUpsAtOnce()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    const std::unique_ptr<TestDatabase> database = makeTestDatabase(engine);
    addMembers(*database);

    const QList<CounterReport> counters = runTwoCounters(QStringLiteral("top-up"), *database);

    QVERIFY(!counters.at(0).bill.isEmpty());
    QVERIFY(counters.at(0).bill != counters.at(1).bill);
    for (int counter = 0; counter < 2; ++counter) {
        QCOMPARE(counters.at(counter).messages, QStringLiteral("充值成功!"));
        // Each top-up belongs to its own member: card C001 is user 1 and C002 is user 2.
        QCOMPARE(database->scalar("select UserID from TblAddMoney where FBillNo = '" + counters.at(counter).bill + "'"),
                 QString::number(counter + 1));
    }
}

void TestTwoCounterBills::lineDeletedElsewhereIsNotSold_data()
{
    addEngineColumn();
    addEngineRows(QStringLiteral("line deleted while paying"));
}

void TestTwoCounterBills::lineDeletedElsewhereIsNotSold()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    // Runs in this process with the fixture's database, so the deleting thread can share it.
    ProgramFixture f(engine);
    addMembers(f.database());
    addGoods(f.database());
    f.signIn();
    TFrmRetailInputBill *bill = screens().FrmRetailInputBill;
    bill->show();
    bill->ui->edt_CardNo->setText(cardOf(0));
    bill->ui->btnok->click();
    addBillLine(bill, QStringLiteral("111"));
    addBillLine(bill, QStringLiteral("222"));
    // Only records the bill number here; the thread starts inside the payment script.
    DeletingCounter other(f.database(), bill->ui->lbl_BillNo->text());
    ui::MessageScript messages;
    // The reference capture lets the script start the deleting thread after the payment screen has
    // shown the amount due and before OK is pressed.
    ui::ModalScript payment([&](QWidget *screen) {
        auto *pay = qobject_cast<TFrmPayType *>(screen);
        pay->ui->edt_Cash->setText(pay->ui->edt_PayMoney->text());
        other.start();
        pay->ui->BtnOk->click();
    });

    bill->ui->btnPayMoney->click();

    // The payment reports the changed lines and nothing else, so no success message follows.
    QCOMPARE(messages.texts(), QStringList{LinesChanged});
    // Nothing was posted: no sale, no sale lines, no goods counted as sold and no spending added
    // to member 1.
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(f.database().count("select count(*) from Pro_Huo where Pro_AllSaleNum <> 0"), 0);
    QCOMPARE(f.database().scalar("select User_MoneyAll from User_Info where User_ID = 1"), QStringLiteral("0"));
}

void TestTwoCounterBills::keptRowCountsEqualCounts_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // Each table is given with its key column, which the partial delete uses.
    addEngineRows(QStringLiteral("S_Order"), QStringLiteral("S_Order"), QStringLiteral("OrderID"));
    addEngineRows(QStringLiteral("TblCardCountSale"), QStringLiteral("TblCardCountSale"), QStringLiteral("FID"));
    addEngineRows(QStringLiteral("TblAddMoney"), QStringLiteral("TblAddMoney"), QStringLiteral("FID"));
}

// Rows added one by one and many at once, deleted in part and all at once: the kept count
// follows in the same transaction, a rolled-back change leaves it.
void TestTwoCounterBills::keptRowCountsEqualCounts()
{
    QFETCH(Engine, engine);
    QFETCH(QString, table);
    QFETCH(QString, key);
    REQUIRE_ENGINE(engine);
    const std::unique_ptr<TestDatabase> database = makeTestDatabase(engine);
    // The kept row count for this table, compared below with a real count(*).
    const QString kept = "select FRows from TblRowCount where FTableName = '" + table + "'";
    const QString insert = "insert into " + table + " (FBillNo) values ('1')";
    const auto verifyKept = [&] { QCOMPARE(database->scalar(kept), database->scalar("select count(*) from " + table)); };
    verifyKept();
    database->exec(insert);
    // One insert plus a three-row insert: four rows.
    database->exec(insert + ", ('2'), ('3')");
    verifyKept();
    // Deleting the row with the smallest key leaves three rows.
    database->exec("delete from " + table + " where " + key + " = (select min(" + key + ") from " + table + ")");
    verifyKept();
    // The separate transaction inserts and then rolls back, so the kept count must not move.
    QSqlDatabase side = database->connection();
    side.transaction();
    QSqlQuery(side).exec(insert);
    side.rollback();
    verifyKept();
    // Still 3 after the rollback.
    QCOMPARE(database->scalar(kept), QStringLiteral("3"));
    // Deleting every row brings both counts to 0.
    database->exec("delete from " + table);
    verifyKept();
}

void TestTwoCounterBills::takenNumberIsSkipped_data()
{
    addEngineColumn();
    addEngineRows(QStringLiteral("taken numbers"));
}

// A number taken by another counter is passed over; the screen's own number, not used since it
// was taken, is kept.
void TestTwoCounterBills::takenNumberIsSkipped()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.signIn();
    // N1 is already taken under prefix N, and N3 is taken under prefix X with count 3.
    f.database().exec("insert into TblBillNoTaken (FKind, FBillNo, FPrefix, FCount) values ('TblAddMoney', 'N1', 'N', "
                      "1), ('TblAddMoney', 'N3', 'X', 3)");
    const billnumbers::Kind kind{QStringLiteral("TblAddMoney"), QStringLiteral("N")};
    db::Connection &connection = *sharedConnection();
    // With no number of its own the take skips the taken N1 and returns N2.
    QCOMPARE(billnumbers::take(connection, kind, QString()), QStringLiteral("N2"));
    // Passing N3 as the screen's own number returns N3 unchanged, even though a row for N3 already
    // exists.
    QCOMPARE(billnumbers::take(connection, kind, QStringLiteral("N3")), QStringLiteral("N3"));
    // The next take then returns N4.
    QCOMPARE(billnumbers::take(connection, kind, QString()), QStringLiteral("N4"));
    // The two rows inserted above plus the rows written by the three takes make four in all.
    QCOMPARE(f.database().count("select count(*) from TblBillNoTaken"), 4);
}

void TestTwoCounterBills::numberAfterBookingIsNew_data()
{
    addEngineColumn();
    addEngineRows(QStringLiteral("top-ups after another counter's number"));
}

// Another counter took today's first number, so this one's numbers run ahead of the count: the
// number taken with a booking is never the one just booked.
void TestTwoCounterBills::numberAfterBookingIsNew()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMembers(f.database());
    const QString today = TAddMoney_Frm::dayPrefix(QDate::currentDate());
    // Today's first number is marked as taken by another counter before this screen opens.
    f.database().exec("insert into TblBillNoTaken (FKind, FBillNo, FPrefix, FCount) values ('TblAddMoney', '" + today
                      + "1', '" + today + "', 1)");
    f.signIn();
    TAddMoney_Frm *screen = screens().AddMoney_Frm;
    screen->show();
    ui::MessageScript messages;
    QStringList shown;
    // The number is read before each booking, so it is the one that booking is saved under.
    for (int booking = 0; booking < 2; ++booking) {
        shown << screen->ui->lbl_BillNo->text();
        screen->ui->edt_CardNo->setText(cardOf(0));
        screen->ui->BtnCard->click();
        screen->ui->edt_AddMoney->setText(QStringLiteral("50"));
        screen->ui->BtnOk->click();
    }
    shown << screen->ui->lbl_BillNo->text();
    // Number 1 is skipped, and each booking moves to a new number: 2, 3, then 4.
    QCOMPARE(shown, (QStringList{today + "2", today + "3", today + "4"}));
    // The two bookings were saved under two different numbers.
    QCOMPARE(f.database().count("select count(distinct FBillNo) from TblAddMoney"), 2);
}

// A counter process runs as a test program of its own, so its screens behave as in every test.
class BillCounter : public QObject {
    Q_OBJECT

private slots:
    // The job comes from the environment that startCounter set for this process.
    void work() { runCounter(qEnvironmentVariable(CounterVariable).split(u'|')); }
};

int main(int argc, char *argv[])
{
    // QApplication is needed because both the test and the counters drive real widgets.
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(CounterVariable)) {
        // A process started with the counter variable runs only the counter's work, not the tests.
        BillCounter counter;
        return QTest::qExec(&counter, argc, argv);
    }
    TestTwoCounterBills test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twocounterbills.moc"
