// Count-card statistics driven through the real screen on a fresh database file, against sums
// worked out by hand.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "countcards/CardCountStatics.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/Ui.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/SheetReader.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmCardCountStatics.h"
#include "ui_LoginForm.h"

#include <QDate>
#include <QDir>
#include <QTest>

using namespace countcardsteps;

namespace {

// Items 洗衣 (1), 熨烫 (2) and a hidden one; guides 店长 (1), 营业员 (2); stores 本店 (1), 分店 (2);
// operators qorvu (1) and two named 张店员 (2, 3). Top-ups and consumption lines around the
// period 2026-12-01 .. 2026-12-12; line 4 returns bill b2 on the last day (a date without time).
void addActivity(const TestDatabase &database)
{
    // Member A1 gets top-ups 1, 2 and 5 and bills b1 and b2; member B2 gets top-ups 3 and 4 and
    // bills b3 and b5. The 序号 keys the tests expect are these insertion positions.
    const int first = database.addMember("A1", {{"User_Name", "张三"}});
    const int second = database.addMember("B2", {{"User_Name", "李四"}});
    addService(database, "S01", "洗衣");
    addService(database, "S02", "熨烫");
    // The last argument 0 hides 停用, so showPreparesTheScreen lists only 洗衣 and 熨烫.
    addService(database, "S03", "停用", 0);
    // 分店 becomes store 2 and is listed; 旧店 has StoreShow 0 and is left out of the store list.
    database.exec("insert into SL_Store (StoreName, StoreShow) values ('分店', '1'), ('旧店', '0')");
    // Two operators share one name as ids 2 and 3; both appear in the operator list, so the filter
    // must go by position and not by name.
    database.exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('张店员', '1', '1'), "
                  "('张店员', '2', '1')");
    // Top-up sums for 2026-12-01 .. 2026-12-12 take rows 2, 3 and 4: money 50.5 + 30 + 40 = 120.5,
    // counts 5 + 3 + 4 = 12, points 2 + 1 + 0 = 3. Row 1 ends one second before the period and row
    // 5 starts at the midnight after it.
    database.exec(QStringLiteral(
        "insert into TblAddCardCountHistory (FUserID, FServiceID, FAdminID, FDaoGouID, FStoreID, FCount, FPayMoney, "
        "FScore, FAfterCount, FDate, FMemo) values "
        "(%1, 1, 1, 1, 1, 10, 100, 5, 10, '2026-11-30 23:59:59', ''), "
        "(%1, 1, 1, 1, 1, 5, 50.5, 2, 15, '2026-12-01 00:00:00', ''), "
        "(%2, 2, 2, 2, 2, 3, 30, 1, 3, '2026-12-05 12:00:00', ''), "
        "(%2, 1, 3, 2, 1, 4, 40, 0, 4, '2026-12-12 23:59:59', ''), "
        "(%1, 2, 1, 1, 2, 7, 70, 7, 7, '2026-12-13 00:00:00', '')")
                      .arg(first)
                      .arg(second));
    // Use sums in the same period take rows 2, 3 and 4: 3 + 1 - 3 = 1; over the whole history 2 +
    // 3 + 1 - 3 + 4 = 7. The fourth row's date has no time and still counts on the last day.
    database.exec(QStringLiteral(
        "insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FDaoGouID, FStoreID, FAdminID, "
        "FDate, FMemo) values "
        "('b1', %1, 1, 2, 1, 1, 1, '2026-11-30 23:59:59', ''), "
        "('b2', %1, 1, 3, 1, 1, 1, '2026-12-01 00:00:00', ''), "
        "('b3', %2, 2, 1, 2, 2, 2, '2026-12-05 12:00:00', ''), "
        "('b2', %1, 1, -3, 2, 1, 3, '2026-12-12', '退货'), "
        "('b5', %2, 1, 4, 2, 1, 1, '2026-12-13 00:00:00', '')")
                      .arg(first)
                      .arg(second));
}

// Holds the database filled by addActivity and the statistics screen; compute() fills the screen's
// inputs and runs it, totals() reads the four result labels.
struct StaticsFixture {
    ProgramFixture f;
    TFrmCardCountStatics *screen = nullptr;

    explicit StaticsFixture(Engine engine = Engine::File) : f(engine) { addActivity(f.database()); }

    Ui::TFrmCardCountStatics &ui() { return *screen->ui; }

    void show()
    {
        f.signIn();
        screen = f.registry().FrmCardCountStatics;
        screen->show();
    }

    // filters are list indexes in the order item, guide, store, operator, with index 0 being 全部 in
    // each list; all inputs are set before the single click runs the statistics.
    void compute(const QDate &begin, const QDate &end, bool topUps, const QList<int> &filters = {0, 0, 0, 0})
    {
        ui().BeginDate->setDate(begin);
        ui().EndDate->setDate(end);
        (topUps ? ui().rbAddCardCount : ui().rbCardSaleCount)->setChecked(true);
        ui().cbService->setCurrentIndex(filters.at(0));
        ui().cbSalePerson->setCurrentIndex(filters.at(1));
        ui().cbStore->setCurrentIndex(filters.at(2));
        ui().cbAdmin->setCurrentIndex(filters.at(3));
        ui().btnStatics->click();
    }

    // Joins top-up money, top-up count, top-up points and use count with '|'; an empty top-up
    // result shows the money as 0.00, while a use computation shows 0 there.
    QString totals()
    {
        return QStringList{ui().lblTotalCardCount->text(), ui().lblTotalAddCardCount->text(),
                           ui().lblTotalAddCountScore->text(), ui().lblTotalSaleCount->text()}
            .join('|');
    }
};

// The grid's column titles for top-ups and for uses; an export writes the same titles as its first
// row.
const QStringList TopUpTitles = {"序号", "卡号", "姓名", "计次项目", "充次日期", "充次次数", "可用次数",
                                 "充次金额", "积分", "销售员", "门店", "操作员", "备注"};
const QStringList UseTitles = {"序号", "卡号", "姓名", "计次项目", "消费次数", "销售员",
                               "门店", "操作员", "积分", "消费日期", "备注"};

} // namespace

class TestCardCountStatics : public QObject {
    Q_OBJECT

private slots:
    void showPreparesTheScreen();
    void totalsAndList_data();
    void totalsAndList();
    void reversedPeriodRefused();
    void showResetsAfterAComputation();
    void operatorBoundToAStore();
    void ownStoreMissing();
    void exportWritesTheList_data();
    void exportWritesTheList();
    void appendCondition_data();
    void appendCondition();
    void serverTextsGiveTheSameSums_data();
    void serverTextsGiveTheSameSums();
    void sumsOnEachEngine_data();
    void sumsOnEachEngine();
};

void TestCardCountStatics::showPreparesTheScreen()
{
    StaticsFixture t;
    t.show();

    QCOMPARE(t.screen->windowTitle(), QString("计次统计"));
    QCOMPARE(t.ui().BeginDate->date(), QDate::currentDate());
    QCOMPARE(t.ui().EndDate->date(), QDate::currentDate());
    QCOMPARE(entries(t.ui().cbService), QString("全部|洗衣|熨烫"));
    QCOMPARE(entries(t.ui().cbSalePerson), QString("全部|店长|营业员"));
    QCOMPARE(entries(t.ui().cbStore), QString("全部|本店|分店"));
    // Both 张店员 entries appear, one per operator id.
    QCOMPARE(entries(t.ui().cbAdmin), QString("全部|qorvu|张店员|张店员"));
    for (const QComboBox *list : {t.ui().cbService, t.ui().cbSalePerson, t.ui().cbStore, t.ui().cbAdmin})
        QCOMPARE(list->currentIndex(), 0);
    QVERIFY(t.ui().rbAddCardCount->isChecked());
    // Before any computation the totals read 0.00|0|0|0 and the list is empty.
    QCOMPARE(t.totals(), QString("0.00|0|0|0"));
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
    QCOMPARE(t.screen->DataSource1->titles(), TopUpTitles);
    QCOMPARE(t.ui().DBGrid1->columnWidth(12), 200);
}

void TestCardCountStatics::totalsAndList_data()
{
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<QList<int>>("filters");     // list indexes: item, guide, store, operator
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("keys");

    const QDate first(2026, 12, 1);
    const QDate last(2026, 12, 12);
    const QList<int> none = {0, 0, 0, 0};
    // Edge seconds: 00:00:00 on the first day and 23:59:59 on the last day are inside the period.
    QTest::newRow("top-ups: the period, edge seconds in") << first << last << true << none << "120.5|12|3|0"
                                                          << "2|3|4";
    // Item 1 (洗衣): rows 2 and 4, money 50.5 + 40 = 90.5, counts 5 + 4 = 9, points 2 + 0 = 2.
    QTest::newRow("top-ups: one item") << first << last << true << QList<int>{1, 0, 0, 0} << "90.5|9|2|0" << "2|4";
    // Guide index 2 is 营业员, id 2: rows 3 and 4, money 30 + 40 = 70, counts 3 + 4 = 7.
    QTest::newRow("top-ups: one guide") << first << last << true << QList<int>{0, 2, 0, 0} << "70|7|1|0" << "3|4";
    // Store index 2 is 分店: row 3 only.
    QTest::newRow("top-ups: one store") << first << last << true << QList<int>{0, 0, 2, 0} << "30|3|1|0" << "3";
    // Index 3 is operator id 3, who made row 4; index 2 is id 2, who made row 3.
    QTest::newRow("top-ups: the second of two same-named operators")
        << first << last << true << QList<int>{0, 0, 0, 3} << "40|4|0|0" << "4";
    QTest::newRow("top-ups: the first of them") << first << last << true << QList<int>{0, 0, 0, 2} << "30|3|1|0"
                                                << "3";
    // Item 1, guide 2, store 1 and operator 3 together meet only row 4.
    QTest::newRow("top-ups: every filter") << first << last << true << QList<int>{1, 2, 1, 3} << "40|4|0|0" << "4";
    // Item 熨烫 with guide 店长 meets only row 5, which lies after the period.
    QTest::newRow("top-ups: filters that meet nothing") << first << last << true << QList<int>{2, 1, 0, 0}
                                                        << "0.00|0|0|0" << "";
    QTest::newRow("top-ups: begin equals end, the last second") << last << last << true << none << "40|4|0|0" << "4";
    QTest::newRow("top-ups: begin equals end, midnight") << first << first << true << none << "50.5|5|2|0" << "2";
    // Row 5 at midnight of 2026-12-13 belongs to that day alone: 70|7|7.
    QTest::newRow("top-ups: the day after") << last.addDays(1) << last.addDays(1) << true << none << "70|7|7|0"
                                            << "5";
    QTest::newRow("top-ups: an empty period") << QDate(2026, 10, 1) << QDate(2026, 10, 2) << true << none
                                              << "0.00|0|0|0" << "";
    // Uses net the return: b2's 3 and -3 cancel and leave b3's 1.
    QTest::newRow("uses: returns netted") << first << last << false << none << "0|0|0|1" << "2|3|4";
    QTest::newRow("uses: one item, used and returned") << first << last << false << QList<int>{1, 0, 0, 0}
                                                       << "0|0|0|0" << "2|4";
    // Guide 2 made b3 (1) and the return (-3): 1 - 3 = -2.
    QTest::newRow("uses: one guide") << first << last << false << QList<int>{0, 2, 0, 0} << "0|0|0|-2" << "3|4";
    QTest::newRow("uses: one store") << first << last << false << QList<int>{0, 0, 2, 0} << "0|0|0|1" << "3";
    // The return was entered by operator id 3, so index 3 finds it alone.
    QTest::newRow("uses: the operator who took it back") << first << last << false << QList<int>{0, 0, 0, 3}
                                                         << "0|0|0|-3" << "4";
    // The return dated 2026-12-12 without a time falls within a one-day period of that date.
    QTest::newRow("uses: the return day alone") << last << last << false << none << "0|0|0|-3" << "4";
    QTest::newRow("uses: the whole history") << QDate(2000, 1, 1) << QDate(2030, 1, 1) << false << none
                                             << "0|0|0|7" << "1|2|3|4|5";
    QTest::newRow("uses: an empty period") << QDate(2026, 10, 1) << QDate(2026, 10, 2) << false << none
                                           << "0|0|0|0" << "";
}

void TestCardCountStatics::totalsAndList()
{
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(bool, topUps);
    QFETCH(QList<int>, filters);
    QFETCH(QString, totals);
    QFETCH(QString, keys);

    StaticsFixture t;
    t.show();
    ui::MessageScript messages;
    t.compute(begin, end, topUps, filters);

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.totals(), totals);
    QCOMPARE(gridColumn(t.ui().DBGrid1, "序号"), keys);
    QCOMPARE(t.screen->DataSource1->titles(), topUps ? TopUpTitles : UseTitles);
    // Column 9's width is compared with ui::fittedColumnWidth for base 80 on top-ups and 120 on
    // uses.
    QCOMPARE(t.ui().DBGrid1->columnWidth(9), ui::fittedColumnWidth(t.ui().DBGrid1, 9, topUps ? 80 : 120));
}

void TestCardCountStatics::reversedPeriodRefused()
{
    StaticsFixture t;
    t.show();
    t.compute(QDate(2026, 12, 1), QDate(2026, 12, 12), true);
    QCOMPARE(t.totals(), QString("120.5|12|3|0"));

    ui::MessageScript messages;
    // A begin after the end is refused with an Ok-only box: totals go back to zero, but the
    // earlier top-up list and its titles stay, although uses were asked for.
    t.compute(QDate(2026, 12, 12), QDate(2026, 12, 11), false);

    QCOMPARE(messages.texts(), QStringList{"开始日期不能大于结束日期!"});
    QCOMPARE(messages.shown().first().buttons, ui::Buttons::Ok);
    QCOMPARE(t.totals(), QString("0.00|0|0|0"));
    // The list stays as it was.
    QCOMPARE(gridColumn(t.ui().DBGrid1, "序号"), QString("2|3|4"));
    QCOMPARE(t.screen->DataSource1->titles(), TopUpTitles);
}

void TestCardCountStatics::showResetsAfterAComputation()
{
    StaticsFixture t;
    t.show();
    // A use computation with every filter set, so the reopened screen has something to reset.
    t.compute(QDate(2026, 12, 1), QDate(2026, 12, 12), false, {1, 2, 1, 3});
    t.ui().btnClose->click();
    QVERIFY(!t.screen->isVisible());

    // Showing again without any other step restores top-up mode, 全部 in the lists, zero totals, an
    // empty list and today's end date.
    t.screen->show();
    QVERIFY(t.ui().rbAddCardCount->isChecked());
    QCOMPARE(t.ui().cbAdmin->currentIndex(), 0);
    QCOMPARE(t.ui().cbService->currentIndex(), 0);
    QCOMPARE(t.totals(), QString("0.00|0|0|0"));
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
    QCOMPARE(t.screen->DataSource1->titles(), TopUpTitles);
    QCOMPARE(t.ui().EndDate->date(), QDate::currentDate());
}

// "全部" applies no store condition; the own store filters on it.
void TestCardCountStatics::operatorBoundToAStore()
{
    StaticsFixture t;
    t.f.signIn();
    // The login form's own store id is set with spaces between sign-in and showing; the screen
    // still resolves it to store 2, 分店.
    t.f.registry().LoginForm->ui->MyDianMianID->setText(" 2 ");
    t.screen = t.f.registry().FrmCardCountStatics;
    t.screen->show();
    // With an own store the list holds 全部 and that store only.
    QCOMPARE(entries(t.ui().cbStore), QString("全部|分店"));

    t.compute(QDate(2026, 12, 1), QDate(2026, 12, 12), true);
    QCOMPARE(t.totals(), QString("120.5|12|3|0"));
    // Index 1 is now 分店, so only row 3 counts: 30|3|1.
    t.compute(QDate(2026, 12, 1), QDate(2026, 12, 12), true, {0, 0, 1, 0});
    QCOMPARE(t.totals(), QString("30|3|1|0"));
}

// A missing or hidden own store: the message, no entry chosen, and store key 0 finds nothing.
void TestCardCountStatics::ownStoreMissing()
{
    StaticsFixture t;
    t.f.signIn();
    // No listed store has id 3, so the screen cannot find its own store.
    t.f.registry().LoginForm->ui->MyDianMianID->setText("3");
    t.screen = t.f.registry().FrmCardCountStatics;
    ui::MessageScript messages;
    t.screen->show();

    QCOMPARE(messages.texts(), QStringList{"数据库中没有找到本店的资料，请与管理员联系。"});
    QCOMPARE(entries(t.ui().cbStore), QString("全部"));
    QCOMPARE(t.ui().cbStore->currentIndex(), -1);

    t.ui().BeginDate->setDate(QDate(2026, 12, 1));
    t.ui().EndDate->setDate(QDate(2026, 12, 12));
    // The period holds top-ups, yet the totals stay at zero and the list empty.
    t.ui().btnStatics->click();
    QCOMPARE(t.totals(), QString("0.00|0|0|0"));
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
}

void TestCardCountStatics::exportWritesTheList_data()
{
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<QString>("message");
    // Both modes find three rows in the period: top-ups 2, 3, 4 and uses 2, 3, 4.
    QTest::newRow("top-ups") << true << "成功导出3条数据!";
    QTest::newRow("uses") << false << "成功导出3条数据!";
}

void TestCardCountStatics::exportWritesTheList()
{
    QFETCH(bool, topUps);
    QFETCH(QString, message);

    StaticsFixture t;
    t.show();
    t.compute(QDate(2026, 12, 1), QDate(2026, 12, 12), topUps);
    const QList<QStringList> cells = gridCells(t.screen->DataSource1);
    // The first row of gridCells is the title row, checked against the mode's titles.
    QCOMPARE(cells.first(), topUps ? TopUpTitles : UseTitles);

    const QString file = QDir(t.f.database().folder()).filePath("统计");
    shell::SaveDialogScript dialog;
    dialog.answer(file);
    ui::MessageScript messages;
    t.ui().BitBtn1->click();

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(readSheet(file + ".xls").rows, cells);
}

void TestCardCountStatics::appendCondition_data()
{
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("joined");

    QTest::newRow("empty condition") << "a = 1" << "" << "a = 1";
    QTest::newRow("empty clause") << "" << "b = 2" << "b = 2";
    QTest::newRow("both") << "a = 1" << "b = 2" << "a = 1 And b = 2";
    QTest::newRow("neither") << "" << "" << "";
}

void TestCardCountStatics::appendCondition()
{
    QFETCH(QString, clause);
    QFETCH(QString, condition);
    QFETCH(QString, joined);
    // AppendCondition puts the separator only between two non-empty parts and returns the other
    // part unchanged when one is empty.
    QCOMPARE(TFrmCardCountStatics::AppendCondition(clause, condition, " And "), joined);
}

void TestCardCountStatics::serverTextsGiveTheSameSums_data()
{
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<QList<int>>("filters");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("keys");

    QTest::newRow("top-ups") << true << QList<int>{0, 0, 0, 0} << "120.5|12|3|0" << "2|3|4";
    QTest::newRow("top-ups, every filter") << true << QList<int>{1, 2, 1, 3} << "40|4|0|0" << "4";
    QTest::newRow("uses") << false << QList<int>{0, 0, 0, 0} << "0|0|0|1" << "2|3|4";
    QTest::newRow("uses, one guide") << false << QList<int>{0, 2, 0, 0} << "0|0|0|-2" << "3|4";
}

// The server's texts, run on the file.
void TestCardCountStatics::serverTextsGiveTheSameSums()
{
    QFETCH(bool, topUps);
    QFETCH(QList<int>, filters);
    QFETCH(QString, totals);
    QFETCH(QString, keys);

    StaticsFixture t;
    t.f.signIn();
    // Kind 2 makes the screen build its server SQL texts, run here against the file database; the
    // sums must match those worked out for the file texts.
    settings().DatabaseKind = 2;
    t.screen = t.f.registry().FrmCardCountStatics;
    t.screen->show();
    t.compute(QDate(2026, 12, 1), QDate(2026, 12, 12), topUps, filters);

    QCOMPARE(t.totals(), totals);
    QCOMPARE(gridColumn(t.ui().DBGrid1, "序号"), keys);
    QCOMPARE(t.screen->DataSource1->titles(), topUps ? TopUpTitles : UseTitles);
    QCOMPARE(t.ui().DBGrid1->columnWidth(8), topUps ? 70 : 80);
}

void TestCardCountStatics::sumsOnEachEngine_data()
{
    addEngineColumn();
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<QList<int>>("filters");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("keys");

    const QDate first(2026, 12, 1);
    const QDate last(2026, 12, 12);
    addEngineRows("top-ups of the period", first, last, true, QList<int>{0, 0, 0, 0}, QStringLiteral("120.5|12|3|0"),
                  QStringLiteral("2|3|4"));
    addEngineRows("top-ups, every filter", first, last, true, QList<int>{1, 2, 1, 3}, QStringLiteral("40|4|0|0"),
                  QStringLiteral("4"));
    addEngineRows("top-ups of an empty period", QDate(2026, 10, 1), QDate(2026, 10, 2), true, QList<int>{0, 0, 0, 0},
                  QStringLiteral("0.00|0|0|0"), QString());
    addEngineRows("uses, returns netted", first, last, false, QList<int>{0, 0, 0, 0}, QStringLiteral("0|0|0|1"),
                  QStringLiteral("2|3|4"));
    addEngineRows("uses on the return day", last, last, false, QList<int>{0, 0, 0, 0}, QStringLiteral("0|0|0|-3"),
                  QStringLiteral("4"));
    // Guide 2 and store 2 together meet only b3, count 1.
    addEngineRows("uses of one guide and store", first, last, false, QList<int>{0, 2, 2, 0},
                  QStringLiteral("0|0|0|1"), QStringLiteral("3"));
}

void TestCardCountStatics::sumsOnEachEngine()
{
    QFETCH(Engine, engine);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(bool, topUps);
    QFETCH(QList<int>, filters);
    QFETCH(QString, totals);
    QFETCH(QString, keys);
    REQUIRE_ENGINE(engine);

    StaticsFixture t(engine);
    t.show();
    t.compute(begin, end, topUps, filters);
    QCOMPARE(t.totals(), totals);
    QCOMPARE(gridColumn(t.ui().DBGrid1, "序号"), keys);
    QCOMPARE(t.screen->DataSource1->titles(), topUps ? TopUpTitles : UseTitles);
}

QTEST_MAIN(TestCardCountStatics)
#include "tst_cardcountstatics.moc"
