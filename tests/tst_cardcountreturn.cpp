// Count return driven through the real screen on a fresh database file.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Settings.h"
#include "countcards/CardCountReturn.h"
#include "platform/rtl/Rtl.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/HeldChange.h"
#include "tests/support/SheetReader.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmCardCountReturn.h"

#include <QDate>
#include <QDir>
#include <QTest>

using namespace countcardsteps;

namespace {

// The screen's confirmation question, its success text and its refusal of a bill already returned;
// any attempt that gets past the checks shows Question first, so expected message lists start with
// it.
const QString Question = QStringLiteral("确实需要退次吗?");
const QString Done = QStringLiteral("退次操作成功!");
const QString AlreadyReturned = QStringLiteral("该单据已经退次,不能重复退次!");

// Return lines and return records carry the current date in this yyyy-MM-dd form with no time, so
// expected rows are built from it instead of a fixed date.
QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

// Builds a fresh database with two members, two count items, three balances and three bills, then
// drives the return screen; the helpers read whole tables back as text so one comparison covers
// every row.
struct ReturnFixture {
    ProgramFixture f;
    int member = 0;
    int other = 0;
    int washing = 0;
    int ironing = 0;
    TFrmCardCountReturn *screen = nullptr;

    explicit ReturnFixture(Engine engine = Engine::File) : f(engine)
    {
        // The padded like-colour and points 12 come back on the member labels as 红 and 12 in
        // failedSearchKeepsTheGrids, so the screen trims stored text before showing it.
        member = f.database().addMember("A1", {{"User_Name", "张三"}, {"User_Num", 12}, {"User_LikeColor", " 红 "}});
        other = f.database().addMember("B2", {{"User_Name", "李四"}});
        washing = addService(f.database(), "S01", "洗衣");
        ironing = addService(f.database(), "S02", "熨烫");
        // Balances are created as FIDs 1, 2, 3. The fourth argument is the usable count that
        // usable() reads (3, 1, 4), and bill2026121() reads FID 1, so returning the 2 counts of
        // bill 2026121 turns 3 into 5.
        addBalance(f.database(), member, washing, 3, 10);
        addBalance(f.database(), member, ironing, 1, 1);
        addBalance(f.database(), other, washing, 4, 4);
        // Bill 2026121 is the one the tests return: member A1, item 洗衣, 2 counts. Its padded memo
        // reappears on the return rows as 首次退货, trimmed and suffixed.
        addBill("2026121", member, washing, 2, "2026-12-01 10:00:00", " 首次 ");
        addBill("2026122", member, ironing, 1, "2026-12-02 11:00:00", "");
        addBill("2026123", other, washing, 1, "2026-12-03 12:00:00", "");
    }

    // A consumption: header and its one line, guide 1, store 1, operator 1.
    void addBill(const QString &bill, int user, int service, int count, const QString &date, const QString &memo)
    {
        // Each bill goes into the header table and the line table with the same values, so the
        // header count and the line sum start equal. Values are formatted into the SQL text
        // unescaped, which is why the apostrophe test passes its memo with the quote doubled.
        for (const char *table : {"TblCardCountSale", "TblCardCountSaleHistory"})
            f.database().exec(QStringLiteral("insert into %1 (FBillNo, FUserID, FServiceID, FCount, FDaogouID, "
                                             "FStoreID, FAdminID, FDate, FMemo) values ('%2', %3, %4, %5, 1, 1, 1, "
                                             "'%6', '%7')")
                                  .arg(QLatin1String(table), bill)
                                  .arg(user)
                                  .arg(service)
                                  .arg(count)
                                  .arg(date, memo));
    }

    // Valid only after show() has set screen.
    Ui::TFrmCardCountReturn &ui() { return *screen->ui; }

    // Signs in before taking the screen from the registry; tests that must change a setting or the
    // login form between these two steps repeat them by hand.
    void show()
    {
        f.signIn();
        screen = f.registry().FrmCardCountReturn;
        screen->show();
    }

    // Index 0 of cbSelectUser searches by card number and index 1 by member name, the list order
    // checked in showPreparesTheScreen.
    void find(const QString &text, int by = 0)
    {
        ui().cbSelectUser->setCurrentIndex(by);
        ui().edtUserInfo->setText(text);
        ui().btnOk->click();
    }

    // Member found, guide 营业员 and store chosen, the bill's line current.
    void ready(const QString &bill)
    {
        find("A1");
        // Index 1 is 营业员, written on the return line as guide 2 while the bills hold guide 1;
        // index 0 of cbStore is the only store, 本店, written as store 1.
        ui().cbDaoGou->setCurrentIndex(1);
        ui().cbStore->setCurrentIndex(0);
        selectLineOf(bill);
    }

    // Looks the bill number up in DBGrid2's 单据号 column and makes that row current, so callers need
    // not know the grid's row order.
    void selectLineOf(const QString &bill)
    {
        const QStringList bills = gridColumn(ui().DBGrid2, "单据号").split('|');
        selectRow(ui().DBGrid2, bills.indexOf(bill));
    }

    QString lines()
    {
        // One row per history line in FID order, fields joined with '|' and rows separated by ';'
        // as the expected strings show; FScore and FMemo are read to check that a return writes 0
        // points and the derived memo.
        return rows(f.database(), "FBillNo || '|' || FUserID || '|' || FServiceID || '|' || FCount || '|' || FDaoGouID "
                                  "|| '|' || FStoreID || '|' || FDate || '|' || FAdminID || '|' || FScore "
                                  "|| '|' || FMemo",
                    "TblCardCountSaleHistory order by FID");
    }
    QString headers() { return rows(f.database(), "FBillNo || '|' || FCount", "TblCardCountSale order by FID"); }
    QString usable() { return rows(f.database(), "FEnabledCount", "TblAddCardCount order by FID"); }
    QString returns()
    {
        return rows(f.database(), "FBillNo || '|' || FUserID || '|' || FAdminID || '|' || FStoreID || '|' || FServiceID "
                                  "|| '|' || FDate || '|' || FCount || '|' || FMemo",
                    "TblCardCountReturn order by FID");
    }
    // Snapshot of all four tables a return writes; equal snapshots before and after an attempt
    // show that no part of a return was written.
    QString state() { return lines() + "/" + headers() + "/" + usable() + "/" + returns(); }

    // What a return changes, read the same way on either engine.
    QString bill2026121()
    {
        const TestDatabase &database = f.database();
        return QStringList{database.scalar("select FCount from TblCardCountSale where FBillNo = '2026121'"),
                           database.scalar("select FEnabledCount from TblAddCardCount where FID = 1"),
                           database.scalar("select sum(FCount) from TblCardCountSaleHistory where FBillNo = '2026121'"),
                           database.scalar("select count(*) from TblCardCountSaleHistory"),
                           database.scalar("select count(*) from TblCardCountReturn")}
            .join('|');
    }
};

} // namespace

// Each slot builds its own fixture and database, so no test depends on another's return.
class TestCardCountReturn : public QObject {
    Q_OBJECT

private slots:
    void showPreparesTheScreen();
    void findMember_data();
    void findMember();
    void failedSearchKeepsTheGrids();
    void enterFinds();
    void billClickShowsItsLines();
    void returnWritesFourRows();
    void returnedBillShowsTheReturnLine();
    void secondReturnRefused_data();
    void secondReturnRefused();
    void returnedBillWithoutLineOrRecordRefused_data();
    void returnedBillWithoutLineOrRecordRefused();
    void returnsTheBillsConsumptionLine();
    void checks_data();
    void checks();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void apostrophesInSearchAndMemo();
    void closeResets();
    void exportsEachGrid_data();
    void exportsEachGrid();
    void serverTextsRunTheMainRoad();
    void returnInFlightAtAnotherCounter_data();
    void returnInFlightAtAnotherCounter();
    void cardChangedHandsWhileShown_data();
    void cardChangedHandsWhileShown();
    void mainRoadOnEachEngine_data();
    void mainRoadOnEachEngine();
    void failureOnEachEngineWritesNothing_data();
    void failureOnEachEngineWritesNothing();
};

void TestCardCountReturn::showPreparesTheScreen()
{
    ReturnFixture t;
    t.show();

    QCOMPARE(t.screen->windowTitle(), QString("计次卡退次"));
    QCOMPARE(entries(t.ui().cbSelectUser), QString("会员卡号|会员姓名"));
    QCOMPARE(t.ui().cbSelectUser->currentIndex(), 0);
    QCOMPARE(entries(t.ui().cbDaoGou), QString("店长|营业员"));
    QCOMPARE(entries(t.ui().cbStore), QString("本店"));
    // A fresh screen leaves guide and store unchosen at -1, which the return checks rely on, and
    // its grids stay empty until a search.
    QCOMPARE(t.ui().cbDaoGou->currentIndex(), -1);
    QCOMPARE(t.ui().cbStore->currentIndex(), -1);
    QCOMPARE(t.ui().lblLikeColor->text(), QString("爱好颜色"));
    QCOMPARE(t.ui().lblYaoWei->text(), QString("腰围"));
    QCOMPARE(t.ui().lblSize->text(), QString("码号"));
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
    QCOMPARE(t.screen->DataSource2->rowCount(), 0);
    QCOMPARE(t.screen->DataSource1->titles(),
             (QStringList{"序号", "卡号", "姓名", "消费日期", "操作员", "单据号", "备注"}));
    QCOMPARE(t.screen->DataSource2->titles(),
             (QStringList{"序号", "卡号", "姓名", "计次项目", "消费次数", "销售员", "门店", "单据号", "积分"}));
    QCOMPARE(t.ui().DBGrid1->columnWidth(3), 120);
    QCOMPARE(t.ui().DBGrid2->columnWidth(2), 100);
    QCOMPARE(focusedName(t.screen), QString("edtUserInfo"));
}

void TestCardCountReturn::findMember_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bills");

    const QString notFound = "不存在该会员,请核对录入的会员信息是否正确!";
    // Surrounding spaces are trimmed, and the member's two bills fill both grids.
    QTest::newRow("by card") << " A1 " << 0 << "" << "张三" << "2026121|2026122";
    // A card number must match whole: A does not find A1, and the search reports the member
    // missing.
    QTest::newRow("card is matched whole") << "A" << 0 << notFound << "" << "";
    // Card matching ignores letter case.
    QTest::newRow("card ignores case") << "b2" << 0 << "" << "李四" << "2026123";
    QTest::newRow("by part of the name") << "四" << 1 << "" << "李四" << "2026123";
    // By name the text is matched against names only, so a card number finds no one.
    QTest::newRow("name is not a card") << "A1" << 1 << notFound << "" << "";
    // Blank text is refused before any search, with its own message.
    QTest::newRow("empty") << "  " << 0 << "请先指定会员信息!" << "" << "";
}

void TestCardCountReturn::findMember()
{
    QFETCH(QString, text);
    QFETCH(int, by);
    QFETCH(QString, message);
    QFETCH(QString, name);
    QFETCH(QString, bills);

    ReturnFixture t;
    t.show();
    ui::MessageScript messages;
    t.find(text, by);

    // Messages shown while the script exists are recorded; an empty expected message means no box
    // appeared.
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(t.ui().lbl_Name->text(), name);
    QCOMPARE(gridColumn(t.ui().DBGrid1, "单据号"), bills);
    QCOMPARE(gridColumn(t.ui().DBGrid2, "单据号"), bills);
    // On a failed search focus returns to the search box with all its text selected.
    if (message.isEmpty())
        return;
    QCOMPARE(focusedName(t.screen), QString("edtUserInfo"));
    QCOMPARE(t.ui().edtUserInfo->selectedText(), t.ui().edtUserInfo->text());
}

void TestCardCountReturn::failedSearchKeepsTheGrids()
{
    ReturnFixture t;
    t.show();
    t.find("A1");
    QCOMPARE(t.ui().lblLikeColorValue->text(), QString("红"));
    QCOMPARE(t.ui().lbl_JiFen->text(), QString("12"));

    ui::MessageScript messages;
    // A failed search clears the member labels but leaves both grids showing the previous member's
    // bills.
    t.find("ZZ");
    QCOMPARE(messages.texts(), QStringList{"不存在该会员,请核对录入的会员信息是否正确!"});
    QVERIFY(t.ui().lbl_Name->text().isEmpty());
    QCOMPARE(gridColumn(t.ui().DBGrid1, "单据号"), QString("2026121|2026122"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "单据号"), QString("2026121|2026122"));
}

void TestCardCountReturn::enterFinds()
{
    ReturnFixture t;
    t.show();
    t.ui().edtUserInfo->setText("A1");
    // Character 13 is the carriage return of the Enter key; it runs the search without the button
    // and leaves the typed text in place.
    ui::typeKey(t.ui().edtUserInfo, QChar(13));
    QCOMPARE(t.ui().lbl_Name->text(), QString("张三"));
    QCOMPARE(t.ui().edtUserInfo->text(), QString("A1"));
}

void TestCardCountReturn::billClickShowsItsLines()
{
    ReturnFixture t;
    t.show();
    t.find("A1");
    // Row 1 is bill 2026122; the click narrows DBGrid2 to that bill's line, whose guide 1 shows as
    // 店长.
    selectRow(t.ui().DBGrid1, 1);
    emit t.ui().DBGrid1->clicked(t.ui().DBGrid1->currentIndex());

    QCOMPARE(gridColumn(t.ui().DBGrid2, "单据号"), QString("2026122"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "计次项目"), QString("熨烫"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "销售员"), QString("店长"));
    QCOMPARE(t.ui().DBGrid2->columnWidth(3), 100);
}

void TestCardCountReturn::returnWritesFourRows()
{
    ReturnFixture t;
    t.show();
    t.ready("2026121");

    ui::MessageScript messages;
    t.ui().btnReturn->click();

    // The question is answered so that the return goes ahead, and both boxes appear in order; the
    // caption and Yes/No buttons are checked on the question.
    QCOMPARE(messages.texts(), (QStringList{Question, Done}));
    QCOMPARE(messages.shown().first().caption, QString("墨泉舟软件"));
    QCOMPARE(messages.shown().first().buttons, ui::Buttons::YesNo);
    // The return line: negative count, guide and store of the return, dated without time, no points.
    QCOMPARE(t.lines(), "2026121|1|1|2|1|1|2026-12-01 10:00:00|1|0| 首次 ;"
                        "2026122|1|2|1|1|1|2026-12-02 11:00:00|1|0|;"
                        "2026123|2|1|1|1|1|2026-12-03 12:00:00|1|0|;"
                        "2026121|1|1|-2|2|1|" + today() + "|1|0|首次退货");
    // Header 2026121 drops from 2 to 0 while the other headers stay at 1; the first balance rises
    // from 3 to 5.
    QCOMPARE(t.headers(), QString("2026121|0;2026122|1;2026123|1"));
    QCOMPARE(t.usable(), QString("5;1;4"));
    // The return record copies bill, member, operator, store and item, with count -2 and the same
    // derived memo.
    QCOMPARE(t.returns(), "2026121|1|1|1|1|" + today() + "|-2|首次退货");
}

void TestCardCountReturn::returnedBillShowsTheReturnLine()
{
    ReturnFixture t;
    t.show();
    t.ready("2026121");
    ui::MessageScript messages;
    t.ui().btnReturn->click();

    // The screen finds the member again: the bill is listed once per line.
    QCOMPARE(gridColumn(t.ui().DBGrid1, "单据号"), QString("2026121|2026121|2026122"));
    // DBGrid2 lists the return line after the two original lines, which is why row 2 is taken as
    // the return line below.
    QCOMPARE(gridColumn(t.ui().DBGrid2, "单据号"), QString("2026121|2026122|2026121"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "消费次数"), QString("2|1|-2"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "销售员"), QString("店长|店长|营业员"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "积分"), QString("0|0|0"));
}

void TestCardCountReturn::secondReturnRefused_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("by the button") << false;
    QTest::newRow("by a double-click") << true;
}

void TestCardCountReturn::secondReturnRefused()
{
    QFETCH(bool, doubleClick);

    ReturnFixture t;
    t.show();
    t.ready("2026121");
    ui::MessageScript messages;
    t.ui().btnReturn->click();
    // The state after the first return is the baseline that the second attempt must leave
    // untouched.
    const QString after = t.state();
    messages.clear();

    // The return line itself is the current row.
    selectRow(t.ui().DBGrid2, 2);
    // Column 4 is 消费次数, so -2 confirms the current row is the return line itself and not the
    // original consumption line.
    QCOMPARE(t.screen->DataSource2->text(2, 4), QString("-2"));
    // A double-click on a line starts the same return as the button, question first.
    if (doubleClick)
        emit t.ui().DBGrid2->doubleClicked(t.ui().DBGrid2->currentIndex());
    else
        t.ui().btnReturn->click();

    QCOMPARE(messages.texts(), (QStringList{Question, AlreadyReturned}));
    QCOMPARE(t.state(), after);
}

void TestCardCountReturn::returnedBillWithoutLineOrRecordRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    // Either of these alone marks the bill as returned: a return record without a negative line,
    // or a negative line without a record.
    QTest::newRow("a return record alone")
        << "insert into TblCardCountReturn (FBillNo, FUserID, FCount) values ('2026121', 1, -2)" << AlreadyReturned;
    QTest::newRow("a negative line alone")
        << "insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount) values ('2026121', 1, 1, -2)"
        << AlreadyReturned;
    // A header at 0 or lines summing to 0 leave nothing to return, and the refusal text differs
    // from the already-returned one.
    QTest::newRow("header without counts")
        << "update TblCardCountSale set FCount = 0 where FBillNo = '2026121'"
        << "该单据没有可退的次数,不能退次!";
    QTest::newRow("a bill of no counts")
        << "update TblCardCountSaleHistory set FCount = 0 where FBillNo = '2026121'"
        << "该单据没有可退的次数,不能退次!";
}

void TestCardCountReturn::returnedBillWithoutLineOrRecordRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);

    ReturnFixture t;
    // The data is changed before show() so the screen reads it on its first search.
    t.f.database().exec(setup);
    t.show();
    t.ready("2026121");
    const QString before = t.state();

    ui::MessageScript messages;
    t.ui().btnReturn->click();
    QCOMPARE(messages.texts(), (QStringList{Question, message}));
    QCOMPARE(t.state(), before);
}

// The first line with counts is returned, with its own member and item, whichever line of the
// bill is current and whichever member was found.
void TestCardCountReturn::returnsTheBillsConsumptionLine()
{
    ReturnFixture t;
    // Adds a second line to bill 2026121, item 2 with 1 count, as the fourth line in the table.
    t.f.database().exec("insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FMemo) "
                        "values ('2026121', 1, 2, 1, '第二行')");
    t.show();
    t.find("A1");
    t.ui().cbDaoGou->setCurrentIndex(0);
    t.ui().cbStore->setCurrentIndex(0);
    selectRow(t.ui().DBGrid2, 2);
    // Row 2 of DBGrid2 is that added line, number 4 in the 序号 column, yet the return below takes
    // the bill's first line: item 1, count -2, memo 首次退货.
    QCOMPARE(t.screen->DataSource2->text(2, 0), QString("4"));

    ui::MessageScript messages;
    t.ui().btnReturn->click();

    QCOMPARE(messages.texts(), (QStringList{Question, Done}));
    // Only the first balance gains the 2 counts; balance 2 for 熨烫 stays at 1 although the current
    // line was for that item.
    QCOMPARE(t.usable(), QString("5;1;4"));
    QCOMPARE(t.headers(), QString("2026121|0;2026122|1;2026123|1"));
    QCOMPARE(t.returns(), "2026121|1|1|1|1|" + today() + "|-2|首次退货");
    // Guide index 0 is written on the return line as guide 1.
    QVERIFY(t.lines().endsWith("2026121|1|1|-2|1|1|" + today() + "|1|0|首次退货"));
}

void TestCardCountReturn::checks_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<int>("guide");
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("focus");

    // The guide is checked before the store, so with neither chosen only the guide message shows,
    // and focus moves to the list that is missing.
    QTest::newRow("no guide") << true << -1 << 0 << int(ui::Yes) << QStringList{"请指定销售员!"} << "cbDaoGou";
    QTest::newRow("guide before store") << true << -1 << -1 << int(ui::Yes) << QStringList{"请指定销售员!"}
                                        << "cbDaoGou";
    QTest::newRow("no store") << true << 0 << -1 << int(ui::Yes) << QStringList{"请指定门店!"} << "cbStore";
    // Without a search there are no lines, and the click shows nothing at all.
    QTest::newRow("no lines: silently") << false << 0 << 0 << int(ui::Yes) << QStringList{} << "";
    // Answering No stops the return after the question with no further message.
    QTest::newRow("answered no") << true << 0 << 0 << int(ui::No) << QStringList{Question} << "";
}

void TestCardCountReturn::checks()
{
    QFETCH(bool, search);
    QFETCH(int, guide);
    QFETCH(int, store);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QString, focus);

    ReturnFixture t;
    t.show();
    if (search)
        t.find("A1");
    t.ui().cbDaoGou->setCurrentIndex(guide);
    t.ui().cbStore->setCurrentIndex(store);
    const QString before = t.state();

    ui::MessageScript script;
    // The scripted answer goes to the Yes/No question.
    script.answer(answer);
    t.ui().btnReturn->click();

    QCOMPARE(script.texts(), messages);
    // state() is unchanged whichever check stopped the return.
    QCOMPARE(t.state(), before);
    if (!focus.isEmpty())
        QCOMPARE(focusedName(t.screen), focus);
}

void TestCardCountReturn::failureWritesNothing_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("trigger");

    // Return rows carry today's date, so the expected SQL text embeds it.
    const QString day = today();
    // Each trigger row aborts one of the four writes: line, header, balance, record. The message
    // quotes the failing statement; the header update adds the count as + -2 and the balance
    // update adds back 2.
    QTest::newRow("return line")
        << QStringList{"create trigger refuse before insert on TblCardCountSaleHistory "
                       "begin select raise(abort, 'disk full'); end"}
        << "在处理退次操作时异常, 错误SQL如下：Insert Into TblCardCountSaleHistory(FBillNo, FUserID, FServiceID, FCount, "
           "FDaoGouID, FStoreID, FDate, FAdminID, FScore, FMemo) values('2026121', 1, 1, -2, 2, 1, '" + day
               + "', 1, 0, '首次退货')"
        << true;
    QTest::newRow("bill header")
        << QStringList{"create trigger refuse before update on TblCardCountSale "
                       "begin select raise(abort, 'disk full'); end"}
        << "在处理退次操作时异常,错误SQL如下:Update TblCardCountSale Set FCount = FCount + -2 where FBillNo = '2026121'"
        << true;
    QTest::newRow("balance")
        << QStringList{"create trigger refuse before update on TblAddCardCount "
                       "begin select raise(abort, 'disk full'); end"}
        << "在处理退次操作时异常,错误SQL如下：Update TblAddCardCount Set FEnabledCount = FEnabledCount + 2 where FUserID "
           "= 1 and FServiceID = 1"
        << true;
    QTest::newRow("return record")
        << QStringList{"create trigger refuse before insert on TblCardCountReturn "
                       "begin select raise(abort, 'disk full'); end"}
        << "在处理退次操作时异常,错误SQL如下：Insert Into TblCardCountReturn(FBillNo, FUserID, FAdminID, FStoreID, "
           "FServiceID, FDate, FCount, FMemo) values('2026121', 1, 1, 1, 1, '" + day + "', -2, '首次退货')"
        << true;
    // Without the balance row the update touches no row; the screen still reports a failure with
    // the SQL, but no engine reason follows.
    QTest::newRow("no balance row to credit")
        << QStringList{"delete from TblAddCardCount where FID = 1"}
        << "在处理退次操作时异常,错误SQL如下：Update TblAddCardCount Set FEnabledCount = FEnabledCount + 2 where FUserID "
           "= 1 and FServiceID = 1"
        << false;
    // Only a database made before the balance's unique key can hold a second row.
    QTest::newRow("two balance rows")
        << QStringList{"drop index IX_TblAddCardCount_FUserID_FServiceID",
                       "insert into TblAddCardCount (FUserID, FServiceID, FEnabledCount) values (1, 1, 0)"}
        << "在处理退次操作时异常,错误SQL如下：Update TblAddCardCount Set FEnabledCount = FEnabledCount + 2 where FUserID "
           "= 1 and FServiceID = 1"
        << false;
    // A second header with the same number makes the header update touch two rows; zero or two
    // touched rows are refused like an engine error, without a reason line.
    QTest::newRow("two headers of one number")
        << QStringList{"insert into TblCardCountSale (FBillNo, FCount) values ('2026121', 5)"}
        << "在处理退次操作时异常,错误SQL如下:Update TblCardCountSale Set FCount = FCount + -2 where FBillNo = '2026121'"
        << false;
}

void TestCardCountReturn::failureWritesNothing()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, message);
    QFETCH(bool, trigger);

    ReturnFixture t;
    // Setup runs before show() so the screen works on the altered database from its first search.
    for (const QString &statement : setup)
        t.f.database().exec(statement);
    t.show();
    t.ready("2026121");
    const QString before = t.state();

    ui::MessageScript messages;
    t.ui().btnReturn->click();

    // A statement the engine refused is followed by the engine's reason.
    QCOMPARE(messages.texts(), (QStringList{Question, trigger ? message + "\ndisk full" : message}));
    // Writes made before the failing one are undone as well: all four tables match the snapshot
    // taken before the click.
    QCOMPARE(t.state(), before);
    if (trigger) {
        // Nothing is left half-done: the same return goes through once the fault is gone.
        t.f.database().exec("drop trigger refuse");
        messages.clear();
        t.ui().btnReturn->click();
        QCOMPARE(messages.texts(), (QStringList{Question, Done}));
        // A leftover return line or record would have made the retry refuse the bill as already
        // returned; instead header 2026121 reaches 0.
        QCOMPARE(t.headers(), QString("2026121|0;2026122|1;2026123|1"));
    }
}

void TestCardCountReturn::apostrophesInSearchAndMemo()
{
    ReturnFixture t;
    // Card O'1 and name O'Neil carry a plain apostrophe; the balance starts with 0 usable counts,
    // and the memo is passed doubled so it is stored as it's.
    const int member = t.f.database().addMember("O'1", {{"User_Name", "O'Neil"}});
    addBalance(t.f.database(), member, t.washing, 0, 1);
    t.addBill("2026124", member, t.washing, 1, "2026-12-04 09:00:00", "it''s");
    t.show();
    // The name search text holds an apostrophe too.
    t.find("O'N", 1);
    // Stored by another program with "'", the card is brought to the form the member screens store.
    QCOMPARE(t.ui().lbl_CardNo->text(), QString("O\u20191"));
    t.ui().cbDaoGou->setCurrentIndex(0);
    t.ui().cbStore->setCurrentIndex(0);

    ui::MessageScript messages;
    t.ui().btnReturn->click();

    QCOMPARE(messages.texts(), (QStringList{Question, Done}));
    // The memo keeps its apostrophe and gains 退货; the balance rises by the bill's 1 count, from 0
    // to 1.
    QCOMPARE(t.f.database().scalar("select FMemo from TblCardCountReturn"), QString("it's退货"));
    QCOMPARE(t.f.database().scalar("select FEnabledCount from TblAddCardCount where FUserID = "
                                   + QString::number(member)),
             QString("1"));
}

void TestCardCountReturn::closeResets()
{
    ReturnFixture t;
    t.show();
    t.ready("2026121");
    // The search kind is moved off its default first so the reset to index 0 can be seen.
    t.ui().cbSelectUser->setCurrentIndex(1);
    t.ui().btnClose->click();

    QVERIFY(!t.screen->isVisible());
    QCOMPARE(t.ui().cbSelectUser->currentIndex(), 0);
    QCOMPARE(t.ui().cbDaoGou->currentIndex(), -1);
    QVERIFY(t.ui().edtUserInfo->text().isEmpty());
    QVERIFY(t.ui().lbl_Name->text().isEmpty());
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
    QCOMPARE(t.screen->DataSource2->rowCount(), 0);
}

void TestCardCountReturn::exportsEachGrid_data()
{
    QTest::addColumn<bool>("bills");
    // Row names carry the caption of each export button.
    QTest::newRow("bills: 导出主表记录") << true;
    QTest::newRow("lines: 导出明细记录") << false;
}

// After a return the bill shows twice among the bills and its return line among the lines.
void TestCardCountReturn::exportsEachGrid()
{
    QFETCH(bool, bills);

    ReturnFixture t;
    t.show();
    t.ready("2026121");
    ui::MessageScript messages;
    t.ui().btnReturn->click();
    // After the return the bill list holds 2026121 twice and 2026122 once, and the line list holds
    // the two lines and the return line.
    const ui::DataSetModel *model = bills ? t.screen->DataSource1 : t.screen->DataSource2;
    const QList<QStringList> cells = gridCells(model);
    // gridCells includes the title row, so 4 entries are three data rows, the count the export
    // message reports.
    QCOMPARE(cells.size(), 4);

    // The save dialog is answered with a name without extension; the sheet is read back from that
    // name plus .xls.
    const QString file = QDir(t.f.database().folder()).filePath("计次");
    shell::SaveDialogScript dialog;
    dialog.answer(file);
    messages.clear();
    (bills ? t.ui().btnMaster : t.ui().btnDetail)->click();

    QCOMPARE(messages.texts(), QStringList{"成功导出3条数据!"});
    QCOMPARE(readSheet(file + ".xls").rows, cells);
    QCOMPARE((bills ? t.ui().DBGrid1 : t.ui().DBGrid2)->currentIndex().row(), 2);
}

// The server's texts, run on the file: search, a bill's lines and a return.
void TestCardCountReturn::serverTextsRunTheMainRoad()
{
    ReturnFixture t;
    t.f.signIn();
    // The database kind is switched after sign-in and before the screen is shown, so the screen
    // uses its server SQL texts while the data stays in the file database.
    settings().DatabaseKind = 2;
    t.screen = t.f.registry().FrmCardCountReturn;
    t.screen->show();
    QCOMPARE(t.screen->DataSource2->titles().size(), 9);
    t.ready("2026121");
    // Both bills of A1 were written by operator 1, so the operator column shows the same name
    // twice.
    QCOMPARE(gridColumn(t.ui().DBGrid1, "操作员"), QString("qorvu|qorvu"));
    selectRow(t.ui().DBGrid1, 1);
    emit t.ui().DBGrid1->clicked(t.ui().DBGrid1->currentIndex());
    QCOMPARE(gridColumn(t.ui().DBGrid2, "计次项目"), QString("熨烫"));

    // Bill 2026121 is made current again before the return, after bill 2026122 was viewed.
    selectRow(t.ui().DBGrid1, 0);
    emit t.ui().DBGrid1->clicked(t.ui().DBGrid1->currentIndex());
    ui::MessageScript messages;
    t.ui().btnReturn->click();
    QCOMPARE(messages.texts(), (QStringList{Question, Done}));
    // After the return the screen searches again, listing the two original lines with 店长 and the
    // return line with 营业员.
    QCOMPARE(gridColumn(t.ui().DBGrid2, "销售员"), QString("店长|店长|营业员"));
    QCOMPARE(t.usable(), QString("5;1;4"));
}

void TestCardCountReturn::mainRoadOnEachEngine_data()
{
    addEngineColumn();
    addEngineRows("find, a bill's lines, return, refuse a second return");
}

void TestCardCountReturn::mainRoadOnEachEngine()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);

    ReturnFixture t(engine);
    t.show();
    // Searches by part of the name 张三.
    t.find("三", 1);
    QCOMPARE(gridColumn(t.ui().DBGrid1, "单据号"), QString("2026121|2026122"));
    selectRow(t.ui().DBGrid1, 0);
    emit t.ui().DBGrid1->clicked(t.ui().DBGrid1->currentIndex());
    QCOMPARE(gridColumn(t.ui().DBGrid2, "计次项目"), QString("洗衣"));
    t.ui().cbDaoGou->setCurrentIndex(1);
    t.ui().cbStore->setCurrentIndex(0);
    // Before the return: header 2, balance 3, lines summing to 2, three lines, no record.
    QCOMPARE(t.bill2026121(), QString("2|3|2|3|0"));

    ui::MessageScript messages;
    t.ui().btnReturn->click();
    QCOMPARE(messages.texts(), (QStringList{Question, Done}));
    QCOMPARE(t.bill2026121(), QString("0|5|0|4|1"));
    // The lines come in the engine's order: each with its count and guide.
    QStringList lines;
    const QStringList counts = gridColumn(t.ui().DBGrid2, "消费次数").split('|');
    const QStringList guides = gridColumn(t.ui().DBGrid2, "销售员").split('|');
    for (int row = 0; row < counts.size(); ++row)
        lines << counts.at(row) + " " + guides.at(row);
    // Sorting removes the engine's row order before the lines are compared.
    lines.sort();
    QCOMPARE(lines, (QStringList{"-2 营业员", "1 店长", "2 店长"}));

    messages.clear();
    // The return line is found by its -2 count, wherever the engine placed it.
    selectRow(t.ui().DBGrid2, counts.indexOf("-2"));
    emit t.ui().DBGrid2->doubleClicked(t.ui().DBGrid2->currentIndex());
    QCOMPARE(messages.texts(), (QStringList{Question, AlreadyReturned}));
    QCOMPARE(t.bill2026121(), QString("0|5|0|4|1"));
}

void TestCardCountReturn::returnInFlightAtAnotherCounter_data()
{
    addEngineColumn();
    addEngineRows("same bill");
}

// Another counter's return of the same bill is in flight (uncommitted for two seconds) when the
// return is confirmed: the posting waits for it and refuses the bill, returned once only.
void TestCardCountReturn::returnInFlightAtAnotherCounter()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ReturnFixture t(engine);
    t.show();
    t.ready("2026121");
    QCOMPARE(t.bill2026121(), QString("2|3|2|3|0"));

    // The four statements are another counter's complete return of bill 2026121 for the same 2
    // counts: line, header, balance and record.
    HeldChange otherCounter(
        t.f.database(),
        {"insert into TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FDaoGouID, FStoreID, FDate, "
         "FAdminID, FScore, FMemo) values ('2026121', 1, 1, -2, 1, 1, '2026-12-05', 1, 0, '首次退货')",
         "update TblCardCountSale set FCount = FCount - 2 where FBillNo = '2026121'",
         "update TblAddCardCount set FEnabledCount = FEnabledCount + 2 where FUserID = 1 and FServiceID = 1",
         "insert into TblCardCountReturn (FBillNo, FUserID, FAdminID, FStoreID, FServiceID, FDate, FCount, FMemo) "
         "values ('2026121', 1, 1, 1, 1, '2026-12-05', -2, '首次退货')"});
    ui::MessageScript messages;
    t.ui().btnReturn->click();

    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(messages.texts(), (QStringList{Question, AlreadyReturned}));
    // The figures match exactly one return: the balance is 3 + 2 = 5, not 7, and there is one
    // record.
    QCOMPARE(t.bill2026121(), QString("0|5|0|4|1"));
}

void TestCardCountReturn::cardChangedHandsWhileShown_data() { addCardGivenAwayRows(); }

// 张三 was found by his card; another counter takes the card from him (uncommitted for two
// seconds) as his bill is returned: the return waits, finds the card no longer his and writes
// nothing.
void TestCardCountReturn::cardChangedHandsWhileShown()
{
    QFETCH(Engine, engine);
    // there holds the other counter's statements, taken from addCardGivenAwayRows.
    QFETCH(QStringList, there);
    REQUIRE_ENGINE(engine);
    ReturnFixture t(engine);
    t.show();
    t.ready("2026121");
    // The figures before the attempt are the baseline, since nothing may change.
    const QString before = t.bill2026121();

    HeldChange otherCounter(t.f.database(), there);
    ui::MessageScript messages;
    messages.answer(ui::Yes);
    t.ui().btnReturn->click();

    QCOMPARE(otherCounter.finish(), QString());
    // The refusal text is built by core::cardChangedHands from the card number the member was
    // found by.
    QCOMPARE(messages.texts(), (QStringList{Question, core::cardChangedHands("A1")}));
    QCOMPARE(t.bill2026121(), before);
}

void TestCardCountReturn::failureOnEachEngineWritesNothing_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    addEngineRows("return line", QStringLiteral("insert"), QStringLiteral("TblCardCountSaleHistory"));
    addEngineRows("balance", QStringLiteral("update"), QStringLiteral("TblAddCardCount"));
    addEngineRows("return record", QStringLiteral("insert"), QStringLiteral("TblCardCountReturn"));
}

void TestCardCountReturn::failureOnEachEngineWritesNothing()
{
    QFETCH(Engine, engine);
    QFETCH(QString, event);
    QFETCH(QString, table);
    REQUIRE_ENGINE(engine);

    ReturnFixture t(engine);
    // The failing trigger is added before show(), with disk full as the engine's reason.
    addFailingTrigger(t.f.database(), event, table, "disk full");
    t.show();
    t.ready("2026121");

    ui::MessageScript messages;
    t.ui().btnReturn->click();
    QCOMPARE(messages.texts().size(), 2);
    // Only the common prefix is compared; QVERIFY2 prints the full text when it does not start so.
    QVERIFY2(messages.last().startsWith("在处理退次操作时异常"), qPrintable(messages.last()));
    // The figures stay at their values before the return.
    QCOMPARE(t.bill2026121(), QString("2|3|2|3|0"));
}

QTEST_MAIN(TestCardCountReturn)
#include "tst_cardcountreturn.moc"
