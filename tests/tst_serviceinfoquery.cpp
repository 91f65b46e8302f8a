// The count-card member query driven through the real screen on a fresh database file.
#include "app/Registry.h"
#include "core/Settings.h"
#include "countcards/ServiceInfoQuery.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmServiceInfoQuery.h"

#include <QTest>

using namespace countcardsteps;

namespace {

// Drives the count-card member query screen through its widgets against a database seeded with
// three members, two count items, their balances and their top-up and sale histories. QueryFixture
// adds the rows, signs in and shows the registered screen. query() types a card and a name and
// clicks the result button; each test then reads the three grids, the collected messages and the
// focus. A click on a member row or a double-click on an account row reloads the grids below it.
// The two history options choose between sale history (10 columns) and top-up history (14
// columns).
struct QueryFixture {
    ProgramFixture f;
    // Keys from addMember and addService, kept so the history inserts below can refer to both
    // members with balances and both count items.
    int first = 0;
    int second = 0;
    int washing = 0;
    int hidden = 0;
    // Taken from the registry after sign-in; the fixture only shows it.
    TFrmServiceInfoQuery *screen = nullptr;

    QueryFixture()
    {
        // The first two names share a character, so one name part matches both; the third name
        // holds an apostrophe for the quoting test.
        first = f.database().addMember("A1", {{"User_Name", "王小明"}});
        second = f.database().addMember("B2", {{"User_Name", "王小红"}});
        f.database().addMember("C3", {{"User_Name", "O'Neil"}});
        washing = addService(f.database(), "S01", "洗衣");
        // The trailing 0 makes S02 the hidden item: the member still lists its account, but
        // double-clicking that account shows no history.
        hidden = addService(f.database(), "S02", "停用", 0);
        // The first member has 4 available washing uses and 1 of the hidden item, the second 2
        // washing, so the first member's account grid reads 4|1.
        addBalance(f.database(), first, washing, 4, 6);
        addBalance(f.database(), first, hidden, 1, 1);
        addBalance(f.database(), second, washing, 2, 2);
        // Top-ups are 6 and 1 for the first member and 2 for the second; the arguments are bound
        // in the order first, second, washing, hidden, so %3 and %4 are the item keys.
        f.database().exec(QString("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount, FDaoGouID, FStoreID, "
                                  "FAdminID) values (%1, %3, 6, 1, 1, 1), (%1, %4, 1, 1, 1, 1), (%2, %3, 2, 1, 1, 1)")
                              .arg(first).arg(second).arg(washing).arg(hidden));
        // Bills b1 and b3 belong to the first member, b3 on the hidden item; b2 belongs to the
        // second.
        f.database().exec(QString("insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FDaoGouID) "
                                  "values ('b1', %1, %3, 2, 1), ('b2', %2, %3, 1, 2), ('b3', %1, %4, 1, 1)")
                              .arg(first).arg(second).arg(washing).arg(hidden));
        f.signIn();
        screen = f.registry().FrmServiceInfoQuery;
        screen->show();
    }

    Ui::TFrmServiceInfoQuery &ui() { return *screen->ui; }

    // Both fields are overwritten on each call, so no query inherits text from the previous one.
    void query(const QString &card, const QString &name)
    {
        ui().edt_UserCard->setText(card);
        ui().edt_UserName->setText(name);
        ui().btnResult->click();
    }
};

} // namespace

class TestServiceInfoQuery : public QObject {
    Q_OBJECT

private slots:
    void showEmptiesTheGrids();
    void cardBeatsTheName_data();
    void cardBeatsTheName();
    void nothingTypedDoesNothing();
    void historyFollowsTheOption();
    void memberRowShowsThatMember();
    void accountShowsItsItemForAllMembers_data();
    void accountShowsItsItemForAllMembers();
    void apostrophesSearchAsTyped();
    void enterRunsTheQuery();
    void closeResetsTheFlag();
    void serverTexts_data();
    void serverTexts();
};

// On show no query has run: the grids are empty but already titled, sale history is chosen, the
// manual button is hidden and the card field has focus.
void TestServiceInfoQuery::showEmptiesTheGrids()
{
    QueryFixture t;
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
    QCOMPARE(t.screen->DataSource1->titles().at(2), QString("客户名称"));
    QCOMPARE(t.screen->DataSource2->titles(),
             (QStringList{"序号", "姓名", "卡号", "计次项目", "可用次数", "总次数", "备注"}));
    QCOMPARE(t.screen->DataSource3->titles().at(4), QString("操作日期"));
    QCOMPARE(t.screen->DataSource3->titles().at(5), QString("次数"));
    QVERIFY(t.ui().DisplayCardSale->isChecked());
    QVERIFY(!t.ui().btnManual->isVisible());
    QCOMPARE(focusedName(t.screen), QString("edt_UserCard"));
    QCOMPARE(t.ui().DBGrid2->columnWidth(6), 300);
}

void TestServiceInfoQuery::cardBeatsTheName_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("accounts");
    QTest::addColumn<QString>("history");

    // The card is trimmed before lookup, and whenever a card is given the name is ignored, even if
    // the card matches nobody.
    QTest::newRow("card alone") << "B2" << "" << "王小红" << "2" << "b2";
    QTest::newRow("card beats the name") << " B2 " << "王小明" << "王小红" << "2" << "b2";
    QTest::newRow("card that matches nobody still decides") << "ZZ" << "王小明" << "" << "" << "";
    // A name part lists both members, but the account and history grids show the first: 4 and 1
    // available uses, bills b1 and b3.
    QTest::newRow("name part lists every match, details of the first") << "" << "小" << "王小明|王小红" << "4|1" << "b1|b3";
    QTest::newRow("name that matches nobody") << "" << "赵" << "" << "" << "";
}

void TestServiceInfoQuery::cardBeatsTheName()
{
    QFETCH(QString, card);
    QFETCH(QString, name);
    QFETCH(QString, members);
    QFETCH(QString, accounts);
    QFETCH(QString, history);

    QueryFixture t;
    ui::MessageScript messages;
    t.query(card, name);

    QCOMPARE(gridColumn(t.ui().DBGrid1, "名称"), members);
    QCOMPARE(gridColumn(t.ui().DBGrid2, "可用次数"), accounts);
    // Only emptiness is compared here; the exact bills are checked below through their keys.
    QCOMPARE(gridColumn(t.ui().DBGrid3, "消费次数").isEmpty(), history.isEmpty());
    // A failed lookup shows one message, keeps both typed texts and puts focus back on the card.
    if (members.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{"没有找到该用户!"});
        QCOMPARE(t.ui().edt_UserCard->text(), card);
        QCOMPARE(t.ui().edt_UserName->text(), name);
        QCOMPARE(focusedName(t.screen), QString("edt_UserCard"));
        return;
    }
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.screen->DataSource3->titles().size(), 10);
    // The history grid's first column holds sale-history keys; they become an in-list that maps
    // back to bill numbers, compared with the expected bills after '|' is swapped for ';'.
    QCOMPARE(rows(t.f.database(), "FBillNo", "TblCardCountSaleHistory where FID in (" +
                                                 gridColumn(t.ui().DBGrid3, "序号").replace('|', ',') + ") order by FID"),
             history.replace('|', ';'));
    // A successful query clears both entry fields.
    QVERIFY(t.ui().edt_UserCard->text().isEmpty());
    QVERIFY(t.ui().edt_UserName->text().isEmpty());
}

void TestServiceInfoQuery::nothingTypedDoesNothing()
{
    QueryFixture t;
    ui::MessageScript messages;
    // A card of one space counts as nothing typed: no message and no member rows.
    t.query(" ", "");
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
}

void TestServiceInfoQuery::historyFollowsTheOption()
{
    QueryFixture t;
    // Top-up history also swaps the name and card columns of the member grid and widens the
    // history grid to 14 columns.
    t.ui().DisplayAddCardCount->setChecked(true);
    t.query("A1", "");

    QCOMPARE(t.screen->DataSource1->titles().mid(1, 2), (QStringList{"名称", "卡号"}));
    QCOMPARE(t.screen->DataSource3->titles().size(), 14);
    // The first member's top-ups are 6 on washing and 1 on the hidden item; both rows store key 1
    // for seller and operator.
    QCOMPARE(gridColumn(t.ui().DBGrid3, "充次次数"), QString("6|1"));
    QCOMPARE(gridColumn(t.ui().DBGrid3, "销售员"), QString("店长|店长"));
    QCOMPARE(gridColumn(t.ui().DBGrid3, "操作员"), QString("qorvu|qorvu"));
    QCOMPARE(t.ui().DBGrid3->columnWidth(4), 120);

    // Switching back restores card-before-name and the use counts of bills b1 and b3.
    t.ui().DisplayCardSale->setChecked(true);
    t.query("A1", "");
    QCOMPARE(t.screen->DataSource1->titles().mid(1, 2), (QStringList{"卡号", "名称"}));
    QCOMPARE(gridColumn(t.ui().DBGrid3, "消费次数"), QString("2|1"));
}

void TestServiceInfoQuery::memberRowShowsThatMember()
{
    QueryFixture t;
    t.query("", "王");
    // Row 1 is the second member; clicked is emitted by hand with the current index, and that
    // signal reloads the grids below.
    selectRow(t.ui().DBGrid1, 1);
    emit t.ui().DBGrid1->clicked(t.ui().DBGrid1->currentIndex());

    QCOMPARE(gridColumn(t.ui().DBGrid2, "卡号"), QString("B2"));
    QCOMPARE(gridColumn(t.ui().DBGrid3, "卡号"), QString("B2"));
}

void TestServiceInfoQuery::accountShowsItsItemForAllMembers_data()
{
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("cards");

    // Account row 0 is washing, which both members hold, so its history lists A1 and B2 in either
    // view; row 1 is the hidden item.
    QTest::newRow("uses of a shown item") << false << 0 << "A1|B2";
    QTest::newRow("top-ups of a shown item") << true << 0 << "A1|B2";
    QTest::newRow("hidden item shows no uses") << false << 1 << "";
    QTest::newRow("hidden item shows no top-ups") << true << 1 << "";
}

void TestServiceInfoQuery::accountShowsItsItemForAllMembers()
{
    QFETCH(bool, topUps);
    QFETCH(int, account);
    QFETCH(QString, cards);

    QueryFixture t;
    if (topUps)
        t.ui().DisplayAddCardCount->setChecked(true);
    t.query("A1", "");
    selectRow(t.ui().DBGrid2, account);
    // The double-click replaces the history with that item's rows for all members and keeps the
    // view's column count.
    emit t.ui().DBGrid2->doubleClicked(t.ui().DBGrid2->currentIndex());

    QCOMPARE(gridColumn(t.ui().DBGrid3, "卡号"), cards);
    QCOMPARE(t.screen->DataSource3->titles().size(), topUps ? 14 : 10);
}

void TestServiceInfoQuery::apostrophesSearchAsTyped()
{
    QueryFixture t;
    ui::MessageScript messages;
    // In the name search the apostrophe matches as typed; as a card it matches nobody and gives
    // the usual not-found message.
    t.query("", "O'N");
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(gridColumn(t.ui().DBGrid1, "卡号"), QString("C3"));
    t.query("C'3", "");
    QCOMPARE(messages.texts(), QStringList{"没有找到该用户!"});
}

void TestServiceInfoQuery::enterRunsTheQuery()
{
    QueryFixture t;
    t.ui().edt_UserName->setText("小红");
    // Return in the name field runs the same query as the result button.
    QTest::keyClick(t.ui().edt_UserName, Qt::Key_Return);
    QCOMPARE(gridColumn(t.ui().DBGrid1, "卡号"), QString("B2"));
}

void TestServiceInfoQuery::closeResetsTheFlag()
{
    QueryFixture t;
    // The flag is set by hand so that its reset on close can be seen.
    t.ui().lbl_QueryFlag->setText("1");
    t.ui().btnClose->click();
    QVERIFY(!t.screen->isVisible());
    QCOMPARE(t.ui().lbl_QueryFlag->text(), QString("0"));
}

void TestServiceInfoQuery::serverTexts_data()
{
    QTest::addColumn<bool>("topUps");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("itemCards");

    QTest::newRow("consumptions") << false << 10 << "A1|B2";
    QTest::newRow("top-ups") << true << 14 << "A1|B2";
}

// The server's texts, run on the file: the same rows through explicit joins.
void TestServiceInfoQuery::serverTexts()
{
    QFETCH(bool, topUps);
    QFETCH(int, columns);
    QFETCH(QString, itemCards);

    QueryFixture t;
    // Kind 2 selects the server query texts; hiding and showing again makes the screen take the
    // new kind, visible in the history grid's fifth title.
    settings().DatabaseKind = 2;
    t.screen->hide();
    t.screen->show();
    QCOMPARE(t.screen->DataSource3->titles().at(4), QString("充次日期"));
    if (topUps)
        t.ui().DisplayAddCardCount->setChecked(true);
    // Both accounts of the first member are listed and its history has two rows in either view:
    // bills b1 and b3, or top-ups 6 and 1.
    t.query("", "小明");

    QCOMPARE(gridColumn(t.ui().DBGrid2, "计次项目"), QString("洗衣|停用"));
    QCOMPARE(t.screen->DataSource3->titles().size(), columns);
    QCOMPARE(gridColumn(t.ui().DBGrid3, "卡号"), QString("A1|A1"));
    // No row is selected first: the current account is washing, so both members' rows come back.
    emit t.ui().DBGrid2->doubleClicked(t.ui().DBGrid2->currentIndex());
    QCOMPARE(gridColumn(t.ui().DBGrid3, "卡号"), itemCards);
}

QTEST_MAIN(TestServiceInfoQuery)
#include "tst_serviceinfoquery.moc"
