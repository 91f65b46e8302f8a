// The sales and top-up statistics driven through the real screen on a fresh database.
#include "app/Registry.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "platform/shell/Shell.h"
#include "sales/Tongji.h"
#include "tests/support/SheetReader.h"
#include "tests/support/TestSupport.h"
#include "ui_FTongji.h"

#include <QDate>
#include <QDir>
#include <QTest>

namespace {

// Three sales and a return over a month's two ends and the next day, in two stores by three
// operators (two of them named alike), and four top-ups, one of them a withdrawal.
struct StatisticsFixture {
    // The program with its fresh database; every insert below goes through it, and open() builds
    // the screen on top of it.
    ProgramFixture f;
    // Empty until open(); the tests reach the screen's ui, DataSource1 and DataSource2 through it.
    std::unique_ptr<TFTongji> screen;

    explicit StatisticsFixture(Engine engine = Engine::File) : f(engine)
    {
        // The 150.5 balance in every expected row is 100 + 50.5, the two members' User_ChuZhi; no
        // period or filter in these tests changes it.
        TestDatabase &d = f.database();
        d.exec("insert into SL_Store (StoreName, StoreShow) values ('分店', '1')");
        // Both operators share a name, so only their keys tell them apart in cbAdmin, as
        // namesOfOneOperatorFilterApart checks.
        d.exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('小李', '1', '1'), ('小李', '2', '1')");
        const int a1 = d.addMember("A1", {{"User_Name", "张三"}, {"User_ChuZhi", 100}});
        const int b2 = d.addMember("B2", {{"User_Name", "李四"}, {"User_ChuZhi", 50.5}});
        // Sale 1 opens March, sale 2 falls on its last second and sale 3 on the next midnight, so
        // both date bounds are tested; on the fresh database they get numbers 1 to 3 in this
        // order, which line() uses.
        sale(a1, "2026-03-01 09:00:00", 1, 1, "282.15", "27", "282.15", "0");
        sale(b2, "2026-03-31 23:59:59", 2, 2, "100", "10", "40", "60");
        sale(a1, "2026-04-01 00:00:00", 1, 3, "20", "2", "20", "0");
        line(1, a1, 1, "94.05", 3, 9, 0);
        // A returned line and its negative counterpart: quantities 1 and -1 cancel, so sale 1's
        // quantity total is 3 + 1 - 1 = 3.
        line(1, a1, 2, "10", 1, 0, 1);
        line(1, a1, 2, "-10", -1, 0, 1);
        line(2, b2, 2, "50", 2, 5, 0);
        line(3, a1, 1, "20", 1, 2, 0);
        // March top-ups add up to 100 + 50.5 - 30 = 120.5; the April one counts only when the
        // period reaches April 1.
        topUp(a1, "2026-03-01 10:00:00", 1, 1, "100");
        topUp(b2, "2026-03-15 12:00:00", 2, 2, "50.5");
        topUp(a1, "2026-03-20 12:00:00", 1, 1, "-30");
        topUp(a1, "2026-04-01 00:00:00", 1, 1, "70");
    }

    // Only the date is quoted in the SQL text, so price, points and money must already be numeric
    // literals. The three single arg calls fill %1 to %3, and the five-string arg fills %4 to %8
    // in order.
    void sale(int member, const QString &date, int store, int admin, const QString &price, const QString &points,
              const QString &cash, const QString &card)
    {
        f.database().exec(QString("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, FCashAll, "
                                  "FCardAll) values (%1, %2, %3, %4, %5, '%6', %7, %8)")
                              .arg(member)
                              .arg(admin)
                              .arg(store)
                              .arg(price, points, date, cash, card));
    }

    // %4 appears twice, so a line's list price and sale price are equal here.
    void line(int sale, int member, int guide, const QString &price, int quantity, int points, int returned)
    {
        f.database().exec(QString("insert into S_SaleDetail (SaleID, UserID, DaogouID, ProName, ProPrice, ProSalePrice, "
                                  "ProJifen, ProShuliang, FReturnFlag) values (%1, %2, %3, '衬衫', %4, %4, %5, %6, %7)")
                              .arg(sale)
                              .arg(member)
                              .arg(guide)
                              .arg(price)
                              .arg(points)
                              .arg(quantity)
                              .arg(returned));
    }

    // Every top-up gets the same bill number and maker; they differ only by member, store,
    // operator, amount and date.
    void topUp(int member, const QString &date, int store, int admin, const QString &amount)
    {
        f.database().exec(QString("insert into TblAddMoney (FBillNo, UserID, FStoreID, FAddMoney, FDate, FMaker, "
                                  "FAdminID) values ('B', %1, %2, %3, '%4', 'qorvu', %5)")
                              .arg(member)
                              .arg(store)
                              .arg(amount, date)
                              .arg(admin));
    }

    Ui::TFTongji &ui() { return *screen->ui; }

    // Signs in before building the screen; as showComputesToday checks, showing it already
    // computes today's figures, so every insert must come before this call.
    void open()
    {
        f.signIn();
        screen = std::make_unique<TFTongji>();
        screen->show();
    }

    // Picks by item data rather than text, so the two same-named operators stay distinct; findData
    // gives -1 for an unknown key, which the check catches.
    void choose(QComboBox *list, int key)
    {
        list->setCurrentIndex(list->findData(key));
        QVERIFY(list->currentIndex() >= 0);
    }

    // Sets both days, the three filters and the query kind, then clicks BitBtn1; key 0 selects the
    // 全部 entry, as the month row of totals shows.
    void compute(const QString &begin, const QString &end, int store, int admin, int guide, bool topUps)
    {
        ui().DateTimePicker1->setDate(QDate::fromString(begin, Qt::ISODate));
        ui().DateTimePicker2->setDate(QDate::fromString(end, Qt::ISODate));
        choose(ui().cbStore, store);
        choose(ui().cbAdmin, admin);
        choose(ui().cbSalePerson, guide);
        (topUps ? ui().rbAddQuery : ui().rbSaleQuery)->setChecked(true);
        ui().BitBtn1->click();
    }

    int rows(ui::DataSetModel *model)
    {
        // The count is read after showAll, so it is taken with the whole data set shown.
        model->showAll();
        return model->rowCount();
    }

    // Every total, then the lengths of the two lists.
    QString shown()
    {
        QStringList texts;
        for (QLabel *label : {ui().Label5, ui().Label9, ui().Label10, ui().lbl_TotalCash, ui().lbl_TotalSaleCard,
                              ui().lbl_TotalEnabledMoney, ui().lbl_TotalReturnMoney, ui().lbl_TotalSaleJiFenAll,
                              ui().lbl_TotalAddCardMoney})
            texts << label->text();
        texts << QString::number(rows(screen->DataSource1));
        // The detail grid is hidden for top-up queries, where the string gets "-" instead of a
        // count.
        texts << (ui().DBGrid2->isHidden() ? QString("-") : QString::number(rows(screen->DataSource2)));
        return texts.join('|');
    }
};

} // namespace

class TestTongji : public QObject {
    Q_OBJECT

private slots:
    void showComputesToday();
    void totals_data();
    void totals();
    void guideFilterOnTheFile();
    void listsShowEachSaleOnce();
    void moneyWithoutFloatNoise();
    void namesOfOneOperatorFilterApart();
    void radioButtonsChangeOnlyTheExports();
    void opensFromTheMainWindow();
    void exportsEitherList_data();
    void exportsEitherList();
};

void TestTongji::showComputesToday()
{
    StatisticsFixture t;
    // A fourth sale dated today must show without clicking BitBtn1, with both pickers on today and
    // both filters on 全部; the combo counts include that 全部 entry.
    const QString now = QDate::currentDate().toString(Qt::ISODate) + " 08:00:00";
    t.sale(1, now, 1, 1, "30", "3", "30", "0");
    t.line(4, 1, 1, "30", 1, 3, 0);
    t.open();
    QCOMPARE(t.ui().DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(t.ui().DateTimePicker2->date(), QDate::currentDate());
    QCOMPARE(t.ui().cbStore->currentText(), QString("全部"));
    QCOMPARE(t.ui().cbAdmin->currentText(), QString("全部"));
    QCOMPARE(t.ui().cbStore->count(), 3);
    QCOMPARE(t.ui().cbAdmin->count(), 4);
    QVERIFY(t.ui().rbSaleQuery->isChecked());
    QCOMPARE(t.shown(), QString("30|1|1|30|0|150.5|0|3|0.00|1|1"));
    QCOMPARE(t.screen->DataSource1->titles().first(), QString("序号"));
    QCOMPARE(t.screen->DataSource2->titles().at(6), QString("金额"));
}

void TestTongji::totals_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("admin");
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<QString>("shown");
    // Label5|Label9|Label10|cash|card|balance|return|points|top-ups|sale list|sale lines
    addEngineRows("month", QString("2026-03-01"), QString("2026-03-31"), 0, 0, false,
                  QString("382.15|4|5|322.15|60|150.5|-10|37|0.00|2|4"));
    // Against the month's 382.15 = 282.15 + 100 and cash 322.15 = 282.15 + 40, store 1 keeps only
    // sale 1: three lines, quantity 3, points 27 and no card.
    addEngineRows("store", QString("2026-03-01"), QString("2026-03-31"), 1, 0, false,
                  QString("282.15|3|3|282.15|0|150.5|-10|27|0.00|1|3"));
    // Operator 2 has only sale 2: one line of quantity 2, paid 40 in cash and 60 by card.
    addEngineRows("operator", QString("2026-03-01"), QString("2026-03-31"), 0, 2, false,
                  QString("100|1|2|40|60|150.5|0|10|0.00|1|1"));
    // Store 2 with operator 1 matches none of the sales, so every sale figure falls to 0.
    addEngineRows("store and operator", QString("2026-03-01"), QString("2026-03-31"), 2, 1, false,
                  QString("0|0|0|0|0|150.5|0|0|0.00|0|0"));
    // Sale 2 at 23:59:59 counts for an end date of March 31, and sale 3 at midnight only for April
    // 1.
    addEngineRows("last second of the day", QString("2026-03-31"), QString("2026-03-31"), 0, 0, false,
                  QString("100|1|2|40|60|150.5|0|10|0.00|1|1"));
    addEngineRows("next midnight", QString("2026-04-01"), QString("2026-04-01"), 0, 0, false,
                  QString("20|1|1|20|0|150.5|0|2|0.00|1|1"));
    // A begin date after the end date gives no rows; the two dates are not swapped.
    addEngineRows("reversed period", QString("2026-03-31"), QString("2026-03-01"), 0, 0, false,
                  QString("0|0|0|0|0|150.5|0|0|0.00|0|0"));
    // Top-up queries show sale money as 0.00 and hide the detail list; 120.5 = 100 + 50.5 - 30
    // over three records.
    addEngineRows("top-ups with a withdrawal", QString("2026-03-01"), QString("2026-03-31"), 0, 0, true,
                  QString("0.00|0|0|0.00|0.00|150.5|0.00|0|120.5|3|-"));
    // Only the 50.5 top-up was made in store 2.
    addEngineRows("top-ups of a store", QString("2026-03-01"), QString("2026-03-31"), 2, 0, true,
                  QString("0.00|0|0|0.00|0.00|150.5|0.00|0|50.5|1|-"));
    // Operator 1 made 100, -30 and the April 70, so 140 over three records.
    addEngineRows("top-ups of an operator", QString("2026-03-01"), QString("2026-04-01"), 0, 1, true,
                  QString("0.00|0|0|0.00|0.00|150.5|0.00|0|140|3|-"));
    // An empty period prints the top-up total as 0, not 0.00.
    addEngineRows("no top-ups", QString("2026-02-01"), QString("2026-02-28"), 0, 0, true,
                  QString("0.00|0|0|0.00|0.00|150.5|0.00|0|0|0|-"));
}

void TestTongji::totals()
{
    QFETCH(Engine, engine);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(int, store);
    QFETCH(int, admin);
    QFETCH(bool, topUps);
    QFETCH(QString, shown);
    REQUIRE_ENGINE(engine);
    StatisticsFixture t(engine);
    t.open();
    // Created before compute so any message box raised during it is recorded; none is expected.
    ui::MessageScript messages;
    t.compute(begin, end, store, admin, 0, topUps);
    QCOMPARE(t.shown(), shown);
    QCOMPARE(messages.texts(), QStringList());
}

// The guide list is hidden, but its choice filters the sale lines and the sales having one.
void TestTongji::guideFilterOnTheFile()
{
    StatisticsFixture t;
    t.open();
    t.compute("2026-03-01", "2026-03-31", 0, 0, 1, false);
    // Guide 1 keeps only sale 1's 94.05 × 3 line: 282.15 over one line of quantity 3 with no
    // return, while cash 322.15, card 60 and points 37 stay at the whole month's values.
    QCOMPARE(t.shown(), QString("282.15|1|3|322.15|60|150.5|0|37|0.00|1|1"));
}

void TestTongji::listsShowEachSaleOnce()
{
    StatisticsFixture t;
    t.open();
    t.compute("2026-03-01", "2026-04-01", 0, 0, 0, false);
    QStringList keys;
    for (int row = 0; row < t.screen->DataSource1->rowCount(); ++row)
        keys << t.screen->DataSource1->text(row, 0);
    // Sale 1 has three lines, yet the first column lists 3, 2, 1: newest first and each sale once.
    QCOMPARE(keys, QStringList({"3", "2", "1"}));
}

void TestTongji::moneyWithoutFloatNoise()
{
    StatisticsFixture t;
    const QString day = "2026-05-05 10:00:00";
    // This sale is number 4; its 1000 lines of 94.05 × 3 add up to 282150 and quantity 3000,
    // figures that a binary floating-point sum of 94.05 could print with a stray fraction.
    t.sale(1, day, 1, 1, "282150", "0", "282150", "0");
    QStringList values;
    for (int line = 0; line < 1000; ++line)
        values << "(4, 1, 1, '衬衫', 94.05, 94.05, 0, 3, 0)";
    // All thousand lines go in as one multi-row insert.
    t.f.database().exec("insert into S_SaleDetail (SaleID, UserID, DaogouID, ProName, ProPrice, ProSalePrice, ProJifen, "
                        "ProShuliang, FReturnFlag) values " + values.join(", "));
    t.open();
    t.compute("2026-05-05", "2026-05-05", 0, 0, 0, false);
    QCOMPARE(t.ui().Label5->text(), QString("282150"));
    QCOMPARE(t.ui().Label10->text(), QString("3000"));
}

void TestTongji::namesOfOneOperatorFilterApart()
{
    StatisticsFixture t;
    t.open();
    QCOMPARE(t.ui().cbAdmin->itemText(2), QString("小李"));
    QCOMPARE(t.ui().cbAdmin->itemText(3), QString("小李"));
    // Key 3 is the second 小李 and matches only sale 3, on April 1, although both entries read the
    // same.
    t.compute("2026-03-01", "2026-04-01", 0, 3, 0, false);
    QCOMPARE(t.shown(), QString("20|1|1|20|0|150.5|0|2|0.00|1|1"));
}

void TestTongji::radioButtonsChangeOnlyTheExports()
{
    StatisticsFixture t;
    t.open();
    t.compute("2026-03-01", "2026-03-31", 0, 0, 0, false);
    const QString before = t.shown();
    // Switching the radio buttons does not recompute: the figures stay those of the sale query,
    // and only the export buttons change.
    t.ui().rbAddQuery->setChecked(true);
    QCOMPARE(t.ui().btnExcel->text(), QString("导出充值记录"));
    QVERIFY(t.ui().btnExportDetail->isHidden());
    QCOMPARE(t.shown(), before);
    t.ui().rbSaleQuery->setChecked(true);
    QCOMPARE(t.ui().btnExcel->text(), QString("导出销售记录"));
    QCOMPARE(t.ui().btnExportDetail->text(), QString("导出明细记录"));
    QVERIFY(!t.ui().btnExportDetail->isHidden());
}

void TestTongji::opensFromTheMainWindow()
{
    StatisticsFixture t;
    t.f.signIn();
    QStringList opened;
    // The callback runs for each modal screen that opens and checks that it shows the 150.5
    // balance.
    ui::ModalScript modal([&](QWidget *screen) {
        opened << screen->objectName();
        QCOMPARE(screen->findChild<QLabel *>("lbl_TotalEnabledMoney")->text(), QString("150.5"));
    });
    QWidget *main = t.f.registry().byName("Main");
    auto *button = main->findChild<QWidget *>("BtnStatistics");
    QVERIFY(button->isEnabled());
    // Each click must open FTongji again, so two clicks record it twice.
    QMetaObject::invokeMethod(button, "click");
    QMetaObject::invokeMethod(button, "click");
    QCOMPARE(opened, QStringList({"FTongji", "FTongji"}));
}

void TestTongji::exportsEitherList_data()
{
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("firstTitle");
    // Counts match March: two sales, four sale lines, three top-ups.
    QTest::newRow("sales") << false << "btnExcel" << 2 << "序号";
    QTest::newRow("sale lines") << false << "btnExportDetail" << 4 << "序号";
    QTest::newRow("top-ups") << true << "btnExcel" << 3 << "单据号";
}

void TestTongji::exportsEitherList()
{
    QFETCH(bool, topUps);
    QFETCH(QString, button);
    QFETCH(int, records);
    QFETCH(QString, firstTitle);
    StatisticsFixture t;
    t.open();
    t.compute("2026-03-01", "2026-03-31", 0, 0, 0, topUps);
    shell::SaveDialogScript dialog;
    const QString file = QDir(t.f.database().folder()).filePath("list");
    // The answer has no extension; the sheet is read back from the same name with .xls appended.
    dialog.answer(file);
    ui::MessageScript messages;
    t.screen->findChild<QPushButton *>(button)->click();
    QCOMPARE(messages.texts(), QStringList({QString("成功导出%1条数据!").arg(records)}));
    const SheetContent sheet = readSheet(file + ".xls");
    // One header row sits above the records.
    QCOMPARE(sheet.rows.size(), records + 1);
    QCOMPARE(sheet.rows.at(0).first(), firstTitle);
}

QTEST_MAIN(TestTongji)
#include "tst_tongji.moc"
