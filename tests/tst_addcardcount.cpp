// The count top-up driven through the real screen on a fresh database file.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Settings.h"
#include "countcards/AddCardCount.h"
#include "members/FrmQueryUserInfo.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmAddCardCount.h"
#include "ui_FrmQueryUserInfo.h"
#include "ui_LoginForm.h"

#include <QAbstractItemView>
#include <QDate>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <optional>

using namespace countcardsteps;

namespace {

// Test fixture that owns a program on a database of the chosen engine (the file by default) and
// seeds it the same way for every test. The members' ids are read back from the tests' own
// queries: the first member is 1 (card A1, money 100) and the second is 2 (card B2, money 50). Its
// helpers drive the top-up screen and read back every table a top-up writes.
struct TopUpFixture {
    // Holds the database, the sign-in and the registry. Every helper below reaches the data
    // through it.
    ProgramFixture f;
    // Id of the member on card A1. Tests that build their own SQL write it as 1, so the seeding
    // order below must keep it first.
    int member = 0;
    // Service ids returned by addService. The washing item is created first, so the tests' literal
    // FServiceID 1 refers to it.
    int washing = 0;
    int ironing = 0;
    // Stays null until show() or a test assigns it, so ui() must not be called before then.
    TFrmAddCardCount *screen = nullptr;

    // Seeds a third item with a last argument of 0. showFillsListsAndHistory expects only two
    // names in the item list, so an item seeded that way is left out of the list.
    explicit TopUpFixture(Engine engine = Engine::File) : f(engine)
    {
        member = f.database().addMember("A1", {{"User_Name", "张三"}, {"User_MoneyAll", 100}});
        f.database().addMember("B2", {{"User_Name", "李四"}, {"User_MoneyAll", 50}});
        washing = addService(f.database(), "S01", "洗衣");
        ironing = addService(f.database(), "S02", "熨烫");
        addService(f.database(), "S03", "停用项目", 0);
    }

    // Dereferences screen without a check, so it is only valid after show().
    Ui::TFrmAddCardCount &ui() { return *screen->ui; }

    // Signs in first, then takes the screen from the registry and shows it. The screen's lists and
    // grids are only checked after this call.
    void show()
    {
        f.signIn();
        screen = f.registry().FrmAddCardCount;
        screen->show();
    }

    // Fills the card field and presses the scan button, which looks the member up as the Enter key
    // does in typeEntry.
    void scan(const QString &card)
    {
        ui().edtUserCard->setText(card);
        ui().btnScan->click();
    }

    // A name missing from the list gives index -1, so the combo is cleared and activated(-1) is
    // sent.
    void choose(const QString &item)
    {
        const int index = ui().cbServiceName->findText(item);
        ui().cbServiceName->setCurrentIndex(index);
        // setCurrentIndex alone does not raise activated, and the screen shows the item's usable
        // count (edtAfterCount) only in answer to activated. So the signal is sent by hand.
        emit ui().cbServiceName->activated(index);
    }

    // A member found, an item chosen, counts and payment typed.
    void enter(const QString &card, const QString &item, const QString &count, const QString &pay)
    {
        // Order matters: the member must be found before the item is chosen, so that choosing the
        // item can show that member's usable count.
        scan(card);
        choose(item);
        ui().edtAddCount->setText(count);
        ui().edtPayMoney->setText(pay);
    }

    // Gives one "total|card-count money" pair per member in id order, joined with ';'. The
    // untouched seed reads "100.0|0.0;50.0|0.0".
    QString money() { return rows(f.database(), "User_MoneyAll || '|' || User_CardCountMoney", "User_Info order by User_ID"); }
    // Gives the balance row fields in a fixed order (member, item, total, usable, before, payment,
    // points, memo), one row per FID.
    QString balances()
    {
        return rows(f.database(), "FUserID || '|' || FServiceID || '|' || FCount || '|' || FEnabledCount || '|' || "
                                  "FBeforeCount || '|' || FPayMoney || '|' || FScore || '|' || FMemo",
                    "TblAddCardCount order by FID");
    }
    // Gives the history row fields: member, item, count, before, after, payment, points, admin,
    // guide, store and memo. In firstAndLaterTopUps the guide at combo index 1 is stored as 2.
    QString history()
    {
        return rows(f.database(), "FUserID || '|' || FServiceID || '|' || FCount || '|' || FBeforeCount || '|' || "
                                  "FAfterCount || '|' || FPayMoney || '|' || FScore || '|' || FAdminID || '|' || "
                                  "FDaoGouID || '|' || FStoreID || '|' || FMemo",
                    "TblAddCardCountHistory order by FID");
    }
    // True only when both members' money is untouched and neither top-up table has a row. Tests
    // that expect a refusal use it to prove the refusal wrote nothing.
    bool nothingWritten() { return money() == "100.0|0.0;50.0|0.0" && balances().isEmpty() && history().isEmpty(); }

    // Every row a top-up writes, read on either engine: the balances, the top-ups and the
    // members' money.
    QString written()
    {
        // Unlike the || queries above, this reads every column through QSqlQuery. The whole dump
        // can then be compared as text, before and after, on either engine.
        QStringList rows;
        QSqlQuery query(f.database().connection());
        for (const char *sql : {"select * from TblAddCardCount order by FID",
                                "select * from TblAddCardCountHistory order by FID",
                                "select User_ID, User_MoneyAll, User_CardCountMoney from User_Info order by User_ID"}) {
            // A failing query returns its error text instead of the dump. A before/after
            // comparison then fails visibly rather than matching two empty strings.
            if (!query.exec(sql))
                return query.lastError().text();
            while (query.next()) {
                QStringList values;
                for (int column = 0; column < query.record().count(); ++column)
                    values << query.value(column).toString();
                rows << values.join(u'|');
            }
            // Marks where each table's rows end, so a row moved from one table to the next still
            // changes the result.
            rows << QStringLiteral("--");
        }
        return rows.join(u';');
    }

    // The entry as the operator makes it: the card and Enter, the item with the arrow keys,
    // the count and the payment typed over what their fields hold.
    void typeEntry(const QString &card, const QString &item, const QString &count, const QString &pay)
    {
        // keyClicks goes through the same key handling as an operator's typing, unlike setText.
        // Return then stands in for the scan button.
        QTest::keyClicks(ui().edtUserCard, card);
        QTest::keyClick(ui().edtUserCard, Qt::Key_Return);
        // Home puts the combo on its first entry, so the Down presses below count from a known
        // start.
        QTest::keyClick(ui().cbServiceName, Qt::Key_Home);
        // The loop is bounded by the number of entries, so a name missing from the list stops on
        // the last entry instead of looping forever.
        for (int step = 0; step < ui().cbServiceName->count() && ui().cbServiceName->currentText() != item; ++step)
            QTest::keyClick(ui().cbServiceName, Qt::Key_Down);
        // The count and payment fields start with text (the payment shows "0.00" after show), so
        // they are emptied by key presses before typing. Plain keyClicks would append.
        retype(ui().edtAddCount, count);
        retype(ui().edtPayMoney, pay);
    }

    // Presses End, then Backspace until the field is empty, so the field holds the given text
    // alone. If the field ignored Backspace, the loop would never end.
    static void retype(QLineEdit *edit, const QString &text)
    {
        QTest::keyClick(edit, Qt::Key_End);
        while (!edit->text().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // A real mouse press and release on OK, unlike btnOk->click(). It goes through the same event
    // path as the operator.
    void clickOk() { QTest::mouseClick(ui().btnOk, Qt::LeftButton); }
};

// Builds the refusal expected when a negative top-up would take the usable count below zero:
// usable is the count at posting and count is the typed text. For example, belowZero(2, "-4") is
// the message correctionCheckedOnTheBalanceReadAtPosting expects.
QString belowZero(int usable, const QString &count)
{
    return QStringLiteral("充次后的可用次数不能小于零! 该服务项目现在的可用次数为 %1 次，本次充次 %2 次会使可用次数小于零，"
                          "本次充次没有保存。")
        .arg(usable)
        .arg(count);
}

} // namespace

// Each private slot is one Qt Test case. The ones with a _data partner run once for each row that
// partner adds.
class TestAddCardCount : public QObject {
    Q_OBJECT

private slots:
    void showFillsListsAndHistory();
    void refusedEntries_data();
    void refusedEntries();
    void numbersTheKeysCouldNotProduce_data();
    void numbersTheKeysCouldNotProduce();
    void paymentsAccepted_data();
    void paymentsAccepted();
    void paymentIsInCents_data();
    void paymentIsInCents();
    void firstAndLaterTopUps();
    void countBeforeIsReadAtPosting();
    void negativeTopUpNeverBelowZero_data();
    void negativeTopUpNeverBelowZero();
    void correctionCheckedOnTheBalanceReadAtPosting_data();
    void correctionCheckedOnTheBalanceReadAtPosting();
    void postingInFlightAtAnotherCounter_data();
    void postingInFlightAtAnotherCounter();
    void cardChangedHandsWhileShown_data();
    void cardChangedHandsWhileShown();
    void failingStatementWritesNothing_data();
    void failingStatementWritesNothing();
    void apostrophesInCardAndMemo();
    void twoItemsOfTheSameName();
    void pickedBalanceBelongsToTheMemberShown();
    void scanOfAnUnknownCard();
    void choosingAnItemShowsItsUsableCount();
    void typingDropsTheItemListForAMemberWithTopUps_data();
    void typingDropsTheItemListForAMemberWithTopUps();
    void memberPickerAnswersTheScreen();
    void cancelClearsAndCloses();
    void serverTextsCarryTheBalanceKeyUnseen();
};

// Checks the screen's state right after show, before any card is scanned.
void TestAddCardCount::showFillsListsAndHistory()
{
    TopUpFixture t;
    addBalance(t.f.database(), t.member, t.washing, 4, 4);
    // Two history rows for two different members. The history grid below shows both, so before a
    // scan it is not filtered by member.
    t.f.database().exec("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount) values (1, 1, 4), (2, 1, 2)");
    t.show();

    // The stopped item seeded in the fixture is absent, and no item is chosen yet (index -1). This
    // forces the operator to pick one.
    QCOMPARE(entries(t.ui().cbServiceName), QString("洗衣|熨烫"));
    QCOMPARE(t.ui().cbServiceName->currentIndex(), -1);
    QCOMPARE(entries(t.ui().cbSalePerson), QString("店长|营业员"));
    QCOMPARE(t.ui().cbSalePerson->currentIndex(), 0);
    QCOMPARE(entries(t.ui().cbStore), QString("本店"));
    QCOMPARE(t.ui().cbStore->currentIndex(), 0);
    QCOMPARE(t.ui().edtDate->text(), rtl::dateToStr(QDate::currentDate()));
    QCOMPARE(t.ui().edtPayMoney->text(), QString("0.00"));
    QCOMPARE(t.ui().lbl_QueryFlag->text(), QString("0"));
    QCOMPARE(focusedName(t.screen), QString("edtUserCard"));
    QCOMPARE(t.screen->DataSource1->rowCount(), 2);
    // The history grid has 11 titled columns. serverTextsCarryTheBalanceKeyUnseen checks the same
    // count with the other texts.
    QCOMPARE(t.screen->DataSource1->titles().size(), 11);
    // The balance grid stays empty until a member is scanned.
    QCOMPARE(t.screen->DataSource2->rowCount(), 0);
}

void TestAddCardCount::refusedEntries_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("pay");
    QTest::addColumn<bool>("noGuide");
    QTest::addColumn<bool>("noStore");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Each row gives one bad entry and the single message and focused field OK must produce. Rows
    // that break two rules show the order of the checks: item before count, guide before store.
    QTest::newRow("no item") << "A1" << "" << "2" << "10" << false << false << "请先选择服务项目!" << "cbServiceName";
    // Item, count and payment are all missing and both guide and store are cleared, yet only the
    // item message appears. Validation stops at the first failure.
    QTest::newRow("item before count") << "A1" << "" << "" << "" << true << true << "请先选择服务项目!" << "cbServiceName";
    // A blank and "0" give the "enter a count" message, while "00" and "-0" reach the separate
    // "count cannot be zero" message. The two are told apart on the text, not on its value.
    QTest::newRow("empty count") << "A1" << "洗衣" << " " << "10" << false << false << "请录入充次次数!" << "edtAddCount";
    QTest::newRow("count 0") << "A1" << "洗衣" << "0" << "10" << false << false << "请录入充次次数!" << "edtAddCount";
    QTest::newRow("count 00") << "A1" << "洗衣" << "00" << "10" << false << false << "充次次数不能为零!" << "edtAddCount";
    QTest::newRow("count -0") << "A1" << "洗衣" << "-0" << "10" << false << false << "充次次数不能为零!" << "edtAddCount";
    QTest::newRow("empty payment") << "A1" << "洗衣" << "2" << "" << false << false << "交费金额不能为空!" << "edtPayMoney";
    QTest::newRow("no guide") << "A1" << "洗衣" << "2" << "10" << true << false << "请先指定销售员!" << "cbSalePerson";
    QTest::newRow("guide before store") << "A1" << "洗衣" << "2" << "10" << true << true << "请先指定销售员!" << "cbSalePerson";
    QTest::newRow("no store") << "A1" << "洗衣" << "2" << "10" << false << true << "请先指定门店!" << "cbStore";
    QTest::newRow("unknown card") << "ZZ" << "洗衣" << "2" << "10" << false << false << "录入的会员卡号在会员卡中不存在!" << "edtUserCard";
    // Amounts and counts the columns cannot keep exactly.
    const QString moneyLimit = QStringLiteral("交费金额超出范围，最多9位整数、4位小数!");
    // Payments must fit 9 whole and 4 decimal digits: 10, 17 or 20 whole digits all get the range
    // message. Cents are checked separately in the rows that follow.
    QTest::newRow("payment of 20 digits") << "A1" << "洗衣" << "2" << "99999999999999999999" << false << false
                                          << moneyLimit << "edtPayMoney";
    QTest::newRow("payment of 17 whole digits") << "A1" << "洗衣" << "2" << "12345678901234567.89" << false << false
                                                << moneyLimit << "edtPayMoney";
    QTest::newRow("payment of 10 whole digits") << "A1" << "洗衣" << "2" << "1000000000" << false << false
                                                << moneyLimit << "edtPayMoney";
    const QString finerThanCents = QStringLiteral("交费金额最多只能有2位小数!");
    // Even four decimals, which the column range would hold, are refused, because payments are
    // kept to cents.
    QTest::newRow("payment of five decimals") << "A1" << "洗衣" << "2" << "0.00001" << false << false
                                              << finerThanCents << "edtPayMoney";
    QTest::newRow("payment of four decimals") << "A1" << "洗衣" << "2" << "12.0001" << false << false
                                              << finerThanCents << "edtPayMoney";
    // 2147483648 is one past the largest 32-bit int, so the count limit is the int range.
    QTest::newRow("count past 32 bits") << "A1" << "洗衣" << "2147483648" << "10" << false << false
                                        << "充次次数超出范围，不能超过2147483647!" << "edtAddCount";
    QTest::newRow("count of 20 digits") << "A1" << "洗衣" << "99999999999999999999" << "10" << false << false
                                        << "充次次数超出范围，不能超过2147483647!" << "edtAddCount";
}

void TestAddCardCount::refusedEntries()
{
    QFETCH(QString, card);
    QFETCH(QString, item);
    QFETCH(QString, count);
    QFETCH(QString, pay);
    QFETCH(bool, noGuide);
    QFETCH(bool, noStore);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // The entry is always made with card A1, so the item can be chosen for a real member. The card
    // field is overwritten afterwards, so the unknown-card row is caught only when OK is pressed.
    TopUpFixture t;
    t.show();
    ui::MessageScript messages;
    t.enter("A1", item, count, pay);
    t.ui().edtUserCard->setText(card);
    // Index -1 clears the guide or the store, since a fresh show selects index 0 in both.
    if (noGuide)
        t.ui().cbSalePerson->setCurrentIndex(-1);
    if (noStore)
        t.ui().cbStore->setCurrentIndex(-1);
    // Drops any message raised while the entry was made, so only what OK shows is compared.
    messages.clear();

    t.ui().btnOk->click();

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(t.screen), focus);
    QVERIFY(t.nothingWritten());
}

// Text the key filters would never let through, put straight into the fields with setText. Such
// text is refused by the number conversion itself.
void TestAddCardCount::numbersTheKeysCouldNotProduce_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("pay");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("error");

    QTest::newRow("payment 1-2") << "2" << "1-2" << "0" << rtl::notAFloatMessage("1-2");
    QTest::newRow("payment 5--") << "2" << "5--" << "0" << rtl::notAFloatMessage("5--");
    QTest::newRow("payment -") << "2" << "-" << "0" << rtl::notAFloatMessage("-");
    QTest::newRow("payment 1e3") << "2" << "1e3" << "0" << rtl::notAFloatMessage("1e3");
    QTest::newRow("count -") << "-" << "10" << "0" << rtl::notAnIntegerMessage("-");
    QTest::newRow("count 1-2") << "1-2" << "10" << "0" << rtl::notAnIntegerMessage("1-2");
    // An empty points field is not read as zero. It is refused with the same not-an-integer error
    // as "3-".
    QTest::newRow("empty points") << "2" << "10" << "" << rtl::notAnIntegerMessage("");
    QTest::newRow("points 3-") << "2" << "10" << "3-" << rtl::notAnIntegerMessage("3-");
}

void TestAddCardCount::numbersTheKeysCouldNotProduce()
{
    QFETCH(QString, count);
    QFETCH(QString, pay);
    QFETCH(QString, points);
    QFETCH(QString, error);

    TopUpFixture t;
    t.show();
    t.enter("A1", "洗衣", count, pay);
    t.ui().edtScore->setText(points);

    ui::MessageScript messages;
    t.ui().btnOk->click();

    QCOMPARE(messages.shown().size(), 1);
    // The refusal comes as an error message, unlike the validation warnings, and it is the only
    // message shown.
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(messages.last(), error);
    QVERIFY(t.nothingWritten());
    // The payment field keeps what was typed, so the operator can correct it.
    QCOMPARE(t.ui().edtPayMoney->text(), pay);
}

void TestAddCardCount::paymentsAccepted_data()
{
    QTest::addColumn<QString>("pay");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("stored");

    // Each row is a payment that OK accepts. The second column gives both members' money
    // afterwards; the third gives FPayMoney as the database returns it. For example, -5 lowers
    // member 1 from 100 to 95 and the card-count money from 0 to -5.
    QTest::newRow("0.00 still runs the money update") << "0.00" << "100.0|0.0;50.0|0.0" << "0";
    QTest::newRow("negative payment lowers both totals") << "-5" << "95.0|-5.0;50.0|0.0" << "-5";
    QTest::newRow("decimal payment") << "12.5" << "112.5|12.5;50.0|0.0" << "12.5";
    // A trailing decimal point is accepted, and 8. is stored as 8.
    QTest::newRow("trailing point") << "8." << "108.0|8.0;50.0|0.0" << "8";
    // The largest payment within 9 whole digits and cents: 100 + 999999999.99 = 1000000099.99.
    QTest::newRow("largest payment") << "999999999.99" << "1000000099.99|999999999.99;50.0|0.0" << "999999999.99";
}

void TestAddCardCount::paymentsAccepted()
{
    QFETCH(QString, pay);
    QFETCH(QString, money);
    QFETCH(QString, stored);

    TopUpFixture t;
    t.show();
    t.enter("A1", "洗衣", "3", pay);
    ui::MessageScript messages;
    t.ui().btnOk->click();

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.money(), money);
    QCOMPARE(t.f.database().scalar("select FPayMoney from TblAddCardCountHistory"), stored);
}

void TestAddCardCount::paymentIsInCents_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("pay");
    QTest::addColumn<bool>("booked");
    // Each row is added once for each engine, so the same payment is checked on both.
    addEngineRows("finer than cents", QString("50.555"), false);
    addEngineRows("negative, finer than cents", QString("-0.005"), false);
    addEngineRows("cents", QString("50.55"), true);
    addEngineRows("cents with a trailing zero", QString("50.550"), true);
}

// A payment finer than cents is refused with its message and focus, and nothing is written; one
// in cents is booked as those cents.
void TestAddCardCount::paymentIsInCents()
{
    QFETCH(Engine, engine);
    QFETCH(QString, pay);
    QFETCH(bool, booked);
    REQUIRE_ENGINE(engine);
    TopUpFixture t(engine);
    t.show();
    t.enter("A1", "洗衣", "3", pay);
    ui::MessageScript messages;
    t.ui().btnOk->click();

    const TestDatabase &database = t.f.database();
    QCOMPARE(messages.texts(), booked ? QStringList() : QStringList{"交费金额最多只能有2位小数!"});
    // 50.555 is refused outright rather than rounded, so in that case no row holds 50.55.
    QCOMPARE(database.count("select count(*) from TblAddCardCountHistory where FPayMoney = 50.55"), booked ? 1 : 0);
    QCOMPARE(database.count("select count(*) from TblAddCardCountHistory"), booked ? 1 : 0);
    QCOMPARE(database.count("select count(*) from TblAddCardCount"), booked ? 1 : 0);
    // Member 1 either gains the 50.55 on both totals (100 becomes 150.55) or stays at 100 and 0.
    QCOMPARE(database.count(QStringLiteral("select count(*) from User_Info where User_ID = %1 and User_MoneyAll = %2 "
                                           "and User_CardCountMoney = %3")
                                .arg(t.member)
                                .arg(booked ? "150.55" : "100", booked ? "50.55" : "0")),
             1);
    if (!booked) {
        QCOMPARE(focusedName(t.screen), QStringLiteral("edtPayMoney"));
        // After a refusal the whole payment text is selected, so the operator's next keystroke
        // replaces it.
        QCOMPARE(t.ui().edtPayMoney->selectedText(), pay);
    }
}

// First top-up: count 5, payment 50, 7 points, the guide at index 1 and a memo with spaces. Both
// rows carry before 0 and after 5. The history stores the guide as 2 and the memo trimmed.
void TestAddCardCount::firstAndLaterTopUps()
{
    TopUpFixture t;
    t.show();
    ui::MessageScript messages;
    t.enter("A1", "洗衣", "5", "50");
    t.ui().edtScore->setText("7");
    t.ui().edtMemo->setText(" 首次 ");
    t.ui().cbSalePerson->setCurrentIndex(1);
    t.ui().btnOk->click();

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.balances(), QString("1|1|5|5|0|50.0|7|首次"));
    // In order, the fields are: member 1, item 1, +5, before 0, after 5, 50 paid, 7 points, admin
    // 1, guide 2, store 1, trimmed memo.
    QCOMPARE(t.history(), QString("1|1|5|0|5|50.0|7|1|2|1|首次"));
    // Both totals gain the payment: 100 + 50 = 150, and 0 + 50 = 50.
    QCOMPARE(t.money(), QString("150.0|50.0;50.0|0.0"));
    const QString firstDate = t.f.database().scalar("select FDate from TblAddCardCount");
    // A first balance row stores a date of 19 characters, a date with a time. The check at 425
    // shows that a later top-up replaces it with the date from rtl::dateToStr.
    QCOMPARE(firstDate.size(), 19);
    // A successful posting clears the card, resets the count to "0" and sends focus back to the
    // card field, ready for the next member.
    QVERIFY(t.ui().edtUserCard->text().isEmpty());
    QCOMPARE(t.ui().edtAddCount->text(), QString("0"));
    QCOMPARE(focusedName(t.screen), QString("edtUserCard"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "总次数"), QString("5"));
    QCOMPARE(gridColumn(t.ui().DBGrid1, "充次后次数"), QString("5"));

    // A correction of -2 paying back 20, followed by a first top-up of another item.
    t.enter("A1", "洗衣", "-2", "-20");
    t.ui().edtMemo->setText("更正");
    t.ui().btnOk->click();
    // The guide chosen stays chosen for the next top-up.
    t.enter("A1", "熨烫", "1", "9");
    t.ui().btnOk->click();

    QCOMPARE(messages.texts(), QStringList());
    // The washing row falls to 5 - 2 = 3 on both counts, yet keeps its first payment 50 and its 7
    // points. Only the counts and the date change on a later top-up. Ironing gets its own row.
    QCOMPARE(t.balances(), QString("1|1|3|3|0|50.0|7|首次;1|2|1|1|0|9.0|0|"));
    QCOMPARE(t.history(), QString("1|1|5|0|5|50.0|7|1|2|1|首次;1|1|-2|5|3|-20.0|0|1|2|1|更正;1|2|1|0|1|9.0|0|1|2|1|"));
    // Money works out as 100 + 50 - 20 + 9 = 139, and 0 + 50 - 20 + 9 = 39.
    QCOMPARE(t.money(), QString("139.0|39.0;50.0|0.0"));
    QCOMPARE(t.f.database().scalar("select FDate from TblAddCardCount where FServiceID = 1"),
             rtl::dateToStr(QDate::currentDate()));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "计次项目"), QString("洗衣|熨烫"));
}

// The usable count shown when the item is chosen (6) is not the one written to history. The count
// is read again when the posting happens.
void TestAddCardCount::countBeforeIsReadAtPosting()
{
    TopUpFixture t;
    addBalance(t.f.database(), t.member, t.washing, 6, 10);
    t.show();
    t.enter("A1", "洗衣", "2", "20");
    QCOMPARE(t.ui().edtAfterCount->text(), QString("6"));
    // Another counter uses counts after the item was chosen.
    t.f.database().exec("update TblAddCardCount set FEnabledCount = 4");

    ui::MessageScript messages;
    t.ui().btnOk->click();

    // The history counts from the 4 read at posting: 4 + 2 = 6, not 6 + 2 = 8.
    QCOMPARE(t.f.database().scalar("select FBeforeCount || '|' || FAfterCount from TblAddCardCountHistory"),
             QString("4|6"));
    // The total 10 becomes 12 and the usable count becomes 4 + 2 = 6.
    QCOMPARE(t.f.database().scalar("select FCount || '|' || FEnabledCount from TblAddCardCount"), QString("12|6"));
}

void TestAddCardCount::negativeTopUpNeverBelowZero_data()
{
    addEngineColumn();
    QTest::addColumn<int>("usable");    // -1: no balance row for the item yet
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("pay");
    QTest::addColumn<int>("after");    // -1: refused

    // Member 1 (card A1, spent 100), item 1 (洗衣).
    addEngineRows("-10 of 5 refused", 5, QString("-10"), QString("-50"), -1);
    addEngineRows("-6 of 5 refused, nothing paid back", 5, QString("-6"), QString("0.00"), -1);
    addEngineRows("-5 of 5 leaves none", 5, QString("-5"), QString("-50"), 0);
    addEngineRows("-2 of 5", 5, QString("-2"), QString("-20"), 3);
    addEngineRows("a positive top-up", 5, QString("3"), QString("30"), 8);
    addEngineRows("-1 of none left refused", 0, QString("-1"), QString("-10"), -1);
    addEngineRows("-1 without a balance row refused", -1, QString("-1"), QString("-10"), -1);
    addEngineRows("a first top-up", -1, QString("4"), QString("40"), 4);
}

// A negative top-up corrects an earlier one as far as the usable counts go and no further: below
// zero it is refused with the count there is, nothing written, the entry kept and the count
// selected; the box comes after the rollback, so another counter can post while it is read.
void TestAddCardCount::negativeTopUpNeverBelowZero()
{
    QFETCH(Engine, engine);
    QFETCH(int, usable);
    QFETCH(QString, count);
    QFETCH(QString, pay);
    QFETCH(int, after);
    REQUIRE_ENGINE(engine);
    TopUpFixture t(engine);
    // With usable -1 no balance row is seeded, so the first-top-up and no-row cases start from an
    // empty table.
    if (usable >= 0)
        addBalance(t.f.database(), t.member, t.washing, usable, 5);
    // Dump of every written row taken before the screen opens. A refusal must leave it identical.
    const QString before = t.written();
    t.show();
    t.typeEntry("A1", "洗衣", count, pay);
    // The typed "-" got through the key filters, so these values reach OK exactly as an operator
    // could type them.
    QCOMPARE(t.ui().edtAddCount->text(), count);
    QCOMPARE(t.ui().edtPayMoney->text(), pay);

    ui::MessageScript messages;
    QString blocked;
    // Runs while the refusal message is on screen. It writes to member 1's money and balance from
    // a second connection and keeps what writeAtAnotherCounter returns.
    messages.whileShown([&](const ui::ShownMessage &) {
        blocked = writeAtAnotherCounter(
            t.f.database(), {"update User_Info set User_MoneyAll = User_MoneyAll where User_ID = 1",
                             "update TblAddCardCount set FEnabledCount = FEnabledCount where FUserID = 1"});
    });
    t.clickOk();

    const TestDatabase &database = t.f.database();
    // The refusal names 0 usable counts when there is no balance row yet, so -1 is clamped to 0.
    // For example, "-1 without a balance row" expects belowZero(0, "-1").
    const int shown = std::max(usable, 0);
    if (after < 0) {
        QCOMPARE(messages.texts(), QStringList{belowZero(shown, count)});
        // An empty result from the other connection's writes means they were not held up by the
        // refusal's posting.
        QCOMPARE(blocked, QString());
        QCOMPARE(t.written(), before);
        QCOMPARE(focusedName(t.screen), QString("edtAddCount"));
        // The rejected count is left selected in its field, with the card and payment kept, so
        // only the count needs retyping.
        QCOMPARE(t.ui().edtAddCount->selectedText(), count);
        QCOMPARE(t.ui().edtUserCard->text(), QString("A1"));
        QCOMPARE(t.ui().edtPayMoney->text(), pay);
        return;
    }
    QCOMPARE(messages.texts(), QStringList());
    // Exactly one balance row exists afterwards with the expected usable count. A first top-up
    // therefore inserts one row; a later one updates the existing row.
    QCOMPARE(database.count(QString("select count(*) from TblAddCardCount where FUserID = 1 and FServiceID = 1 and "
                                    "FEnabledCount = %1")
                                .arg(after)),
             1);
    QCOMPARE(database.count("select count(*) from TblAddCardCount"), 1);
    QCOMPARE(database.count(QString("select count(*) from TblAddCardCountHistory where FCount = %1 and "
                                    "FBeforeCount = %2 and FAfterCount = %3")
                                .arg(count)
                                .arg(shown)
                                .arg(after)),
             1);
    // The payment is added to both totals by SQL arithmetic. For example, pay "-20" requires
    // User_MoneyAll = 80 and User_CardCountMoney = -20.
    QCOMPARE(database.count(QString("select count(*) from User_Info where User_ID = 1 and User_MoneyAll = 100 + %1 "
                                    "and User_CardCountMoney = %1")
                                .arg(pay)),
             1);
    QVERIFY(t.ui().edtUserCard->text().isEmpty());
}

void TestAddCardCount::correctionCheckedOnTheBalanceReadAtPosting_data()
{
    addEngineColumn();
    QTest::addColumn<bool>("inFlight");
    addEngineRows("uses booked after the count was shown", false);
    addEngineRows("uses in flight as OK is pressed", true);
}

// The screen shows 5 usable counts; another counter then uses 3 of them (booked, or still
// uncommitted when OK is pressed, and waited for). A correction of -4, which the shown count
// would bear, is refused on the 2 read under the posting's lock, and the other counter's use stays.
void TestAddCardCount::correctionCheckedOnTheBalanceReadAtPosting()
{
    QFETCH(Engine, engine);
    QFETCH(bool, inFlight);
    REQUIRE_ENGINE(engine);
    TopUpFixture t(engine);
    const TestDatabase &database = t.f.database();
    addBalance(database, t.member, t.washing, 5, 5);
    t.show();
    t.typeEntry("A1", "洗衣", "-4", "-40");
    // Both the field and the grid show 5 before the other counter acts, so a check made on the
    // shown value would allow -4.
    QCOMPARE(t.ui().edtAfterCount->text(), QString("5"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "可用次数"), QString("5"));

    const QString use = "update TblAddCardCount set FEnabledCount = FEnabledCount - 3 where FUserID = 1 and "
                        "FServiceID = 1";
    // Held in an optional so the uncommitted change at another counter is built only in the
    // in-flight case. Otherwise the use is committed at once.
    std::optional<HeldChange> otherCounter;
    if (inFlight)
        otherCounter.emplace(database, QStringList{use});
    else
        database.exec(use);
    ui::MessageScript messages;
    t.clickOk();

    if (otherCounter)
        QCOMPARE(otherCounter->finish(), QString());
    QCOMPARE(messages.texts(), QStringList{belowZero(2, "-4")});
    // FCount is still 5, and FEnabledCount is the 2 left by the other counter's use of 3. The
    // refused correction did not undo it.
    QCOMPARE(database.count("select count(*) from TblAddCardCount where FCount = 5 and FEnabledCount = 2"), 1);
    QCOMPARE(database.count("select count(*) from TblAddCardCount"), 1);
    QCOMPARE(database.count("select count(*) from TblAddCardCountHistory"), 0);
    QCOMPARE(database.count("select count(*) from User_Info where User_MoneyAll = 100 and User_CardCountMoney = 0"), 1);
    QCOMPARE(focusedName(t.screen), QString("edtAddCount"));
}

void TestAddCardCount::postingInFlightAtAnotherCounter_data()
{
    addEngineColumn();
    QTest::addColumn<int>("usable");
    QTest::addColumn<QStringList>("there");
    QTest::addColumn<QString>("beforeAfter");
    QTest::addColumn<QString>("balance");

    // Member 1, item 1 (洗衣); here 3 counts are added for 20.
    addEngineRows("a use", 5,
                  QStringList{"update TblAddCardCount set FEnabledCount = FEnabledCount - 2 where FUserID = 1 and "
                              "FServiceID = 1"},
                  QString("3|6"), QString("13|6|1"));
    // "the first top-up": the other counter inserts the first row with 4. This top-up then counts
    // from 4 to 7 and updates that row rather than adding a second one, so one row remains.
    addEngineRows("the first top-up of the item", -1,
                  QStringList{"update User_Info set User_MoneyAll = User_MoneyAll + 10, User_CardCountMoney = "
                              "User_CardCountMoney + 10 where User_ID = 1",
                              "insert into TblAddCardCount (FUserID, FServiceID, FCount, FEnabledCount) "
                              "values (1, 1, 4, 4)",
                              "insert into TblAddCardCountHistory (FUserID, FServiceID, FCount, FBeforeCount, "
                              "FAfterCount) values (1, 1, 4, 0, 4)"},
                  QString("4|7"), QString("7|7|1"));
}

// Another counter's posting on the same balance is in flight (uncommitted for two seconds) when
// OK is pressed: the top-up waits for it, its history counts from what that posting left, and
// the member keeps one balance row for the item.
void TestAddCardCount::postingInFlightAtAnotherCounter()
{
    QFETCH(Engine, engine);
    QFETCH(int, usable);
    QFETCH(QStringList, there);
    QFETCH(QString, beforeAfter);
    QFETCH(QString, balance);
    REQUIRE_ENGINE(engine);
    TopUpFixture t(engine);
    if (usable >= 0)
        addBalance(t.f.database(), t.member, t.washing, usable, 10);
    t.show();
    t.enter("A1", "洗衣", "3", "20");

    // The other counter's statements are held uncommitted while OK is pressed. finish then ends
    // them and gives the result checked below.
    HeldChange otherCounter(t.f.database(), there);
    ui::MessageScript messages;
    t.ui().btnOk->click();

    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(messages.texts(), QStringList());
    const TestDatabase &database = t.f.database();
    // Selects the newest history row, which is this screen's own top-up.
    const QString last = "from TblAddCardCountHistory where FID = (select max(FID) from TblAddCardCountHistory)";
    QCOMPARE(database.scalar("select FBeforeCount " + last) + "|" + database.scalar("select FAfterCount " + last),
             beforeAfter);
    QCOMPARE(database.scalar("select sum(FCount) from TblAddCardCount") + "|"
                 + database.scalar("select sum(FEnabledCount) from TblAddCardCount") + "|"
                 + database.scalar("select count(*) from TblAddCardCount"),
             balance);
}

// The rows come from a shared helper and give the statements that move card A1 away from member 1.
void TestAddCardCount::cardChangedHandsWhileShown_data() { addCardGivenAwayRows(); }

// The card was accepted for 张三; another counter takes it from him (uncommitted for two seconds)
// as OK is pressed: the top-up waits, finds the card no longer his and writes nothing, neither for
// him nor for whoever holds the card now.
void TestAddCardCount::cardChangedHandsWhileShown()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, there);
    REQUIRE_ENGINE(engine);
    TopUpFixture t(engine);
    t.show();
    t.enter("A1", "洗衣", "3", "20");

    HeldChange otherCounter(t.f.database(), there);
    ui::MessageScript messages;
    t.ui().btnOk->click();

    QCOMPARE(otherCounter.finish(), QString());
    // The posting is refused with the card-changed-hands message for A1, and the tables below stay
    // empty.
    QCOMPARE(messages.texts(), QStringList{core::cardChangedHands("A1")});
    const TestDatabase &database = t.f.database();
    QCOMPARE(database.count("select count(*) from User_Info where User_CardCountMoney <> 0"), 0);
    QCOMPARE(database.count("select count(*) from TblAddCardCount"), 0);
    QCOMPARE(database.count("select count(*) from TblAddCardCountHistory"), 0);
    // The entry stays on screen after the refusal.
    QCOMPARE(t.ui().edtUserCard->text(), QString("A1"));
    QCOMPARE(t.ui().edtAddCount->text(), QString("3"));
}

void TestAddCardCount::failingStatementWritesNothing_data()
{
    QTest::addColumn<bool>("later");
    QTest::addColumn<QString>("failOn");
    QTest::addColumn<QString>("message");

    // Each expected message is cut just before the date, since the date is only known when the
    // test runs. The test below therefore compares by prefix. The values show the statement built
    // from the entry: count 2, payment 20, before 0 and after 2 for a first top-up; 6 and 8 for a
    // later one.
    const QString history = "更新充次历史记录时异常,错误SQL如下:Insert Into TblAddCardCountHistory(FUserID, FServiceID, "
                            "FCount, FAdminID, FDaoGouID, FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, "
                            "FMemo) values(1, 1, 2, 1, 1, 1, 20, 0, ";
    QTest::newRow("money") << false << "update on User_Info" << "更新个人资料表异常!";
    QTest::newRow("first balance") << false << "insert on TblAddCardCount"
                                   << "添加计次记录时异常,错误SQL如下:Insert Into TblAddCardCount(FUserID, FServiceID, "
                                      "FCount, FAdminID, FDaoGouID, FStoreID, FPayMoney, FScore, FBeforeCount, "
                                      "FEnabledCount, FDate, FMemo) values(1, 1, 2, 1, 1, 1, 20, 0, 0, 2, '";
    QTest::newRow("first history") << false << "insert on TblAddCardCountHistory" << history + "0, 2, '";
    // With 6 usable seeded, the later history insert counts from 6 to 6 + 2 = 8.
    QTest::newRow("later history") << true << "insert on TblAddCardCountHistory" << history + "6, 8, '";
    // A later top-up updates the row with relative sums, so its expected text can be built in full
    // up to the key columns, including today's date.
    QTest::newRow("later balance") << true << "update on TblAddCardCount"
                                   << "添加计次记录时异常,错误SQL如下:Update TblAddCardCount Set FCount = FCount + 2, "
                                      "FEnabledCount = FEnabledCount + 2, FDate = '"
                                          + rtl::dateToStr(QDate::currentDate()) + "' where FUserID = 1 and FServiceID = 1";
}

void TestAddCardCount::failingStatementWritesNothing()
{
    QFETCH(bool, later);
    QFETCH(QString, failOn);
    QFETCH(QString, message);

    TopUpFixture t;
    if (later)
        addBalance(t.f.database(), t.member, t.washing, 6, 10);
    const QString balancesBefore = t.balances();
    // Arms the database so that the statement named by the row fails during the posting.
    countcardsteps::failOn(t.f.database(), failOn);
    t.show();
    t.enter("A1", "洗衣", "2", "20");

    ui::MessageScript messages;
    t.ui().btnOk->click();

    QCOMPARE(messages.shown().size(), 1);
    // Matched by prefix because the statement's date comes after the cut. On failure the full
    // message is printed.
    QVERIFY2(messages.last().startsWith(message), qPrintable(messages.last()));
    QCOMPARE(t.money(), QString("100.0|0.0;50.0|0.0"));
    // Balance rows, money and history are all unchanged, so any statement that ran before the
    // failing one was undone as well.
    QCOMPARE(t.balances(), balancesBefore);
    QCOMPARE(t.history(), QString());
    // The entry stays in its fields after the error, so it can be posted again.
    QCOMPARE(t.ui().edtUserCard->text(), QString("A1"));
    QCOMPARE(t.ui().edtAddCount->text(), QString("2"));
    QCOMPARE(t.ui().edtPayMoney->text(), QString("20"));
}

void TestAddCardCount::apostrophesInCardAndMemo()
{
    TopUpFixture t;
    // A third member whose card and name contain an apostrophe, given id 3 by the seeding order.
    t.f.database().addMember("O'1", {{"User_Name", "O'Neil"}});
    t.show();
    t.enter("O'1", "洗衣", "1", "10");
    t.ui().edtMemo->setText("it's");

    ui::MessageScript messages;
    t.ui().btnOk->click();

    QCOMPARE(messages.texts(), QStringList());
    // The apostrophe in the memo is stored unchanged, and the history row belongs to member 3.
    QCOMPARE(t.f.database().scalar("select FUserID || '|' || FMemo from TblAddCardCountHistory"), QString("3|it's"));
    // Stored by another program with "'", the name is brought to the form the member screens store.
    QCOMPARE(gridColumn(t.ui().DBGrid2, "会员名称"), QString("O\u2019Neil"));
}

void TestAddCardCount::twoItemsOfTheSameName()
{
    TopUpFixture t;
    // A second item with the same name as washing. The list then holds two identical entries, and
    // findText-based choose() would land on the first.
    const int second = addService(t.f.database(), "S04", "洗衣");
    t.show();
    QCOMPARE(entries(t.ui().cbServiceName), QString("洗衣|熨烫|洗衣"));
    t.scan("A1");
    // Index 2 is picked directly. The posting must use the id of the entry picked, not look the
    // item up by name.
    t.ui().cbServiceName->setCurrentIndex(2);
    emit t.ui().cbServiceName->activated(2);
    t.ui().edtAddCount->setText("3");
    t.ui().edtPayMoney->setText("30");

    ui::MessageScript messages;
    t.ui().btnOk->click();

    QCOMPARE(t.f.database().scalar("select FServiceID from TblAddCardCount"), QString::number(second));
    QCOMPARE(t.f.database().scalar("select FServiceID from TblAddCardCountHistory"), QString::number(second));
}

void TestAddCardCount::pickedBalanceBelongsToTheMemberShown()
{
    TopUpFixture t;
    // A second member with the same name as the first, on card C3. Looking the balance up by name
    // would confuse the two.
    const int namesake = t.f.database().addMember("C3", {{"User_Name", "张三"}});
    addBalance(t.f.database(), t.member, t.washing, 9, 9);
    addBalance(t.f.database(), namesake, t.washing, 2, 5);
    // Sets a date and memo on the namesake's row only, so the fields filled from a picked row show
    // whose row it was.
    t.f.database().exec("update TblAddCardCount set FDate = '2026-03-04 05:06:07', FMemo = '第二' where FUserID = "
                        + QString::number(namesake));
    t.f.database().exec(QString("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount) values (%1, 1, 9), "
                                "(%2, 1, 5), (%2, 2, 1)").arg(t.member).arg(namesake));
    t.show();
    t.scan("C3");
    // After scanning C3 the balance grid shows only the namesake's row: 2 usable, key 2 (the
    // second balance row), with the key column left visible.
    QCOMPARE(gridColumn(t.ui().DBGrid2, "可用次数"), QString("2"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "序号"), QString("2"));
    QVERIFY(!t.ui().DBGrid2->isColumnHidden(0));

    // Clicking the row copies its usable count, points, date and memo into the entry fields. The
    // history grid is narrowed to C3, whose first row has count 5.
    selectRow(t.ui().DBGrid2, 0);
    emit t.ui().DBGrid2->clicked(t.ui().DBGrid2->currentIndex());

    QCOMPARE(t.ui().edtAfterCount->text(), QString("2"));
    QCOMPARE(t.ui().edtScore->text(), QString("3"));
    QCOMPARE(t.ui().edtDate->text(), QString("2026-03-04 05:06:07"));
    QCOMPARE(t.ui().edtMemo->text(), QString("第二"));
    QCOMPARE(gridColumn(t.ui().DBGrid1, "会员卡号"), QString("C3"));
    QCOMPARE(gridColumn(t.ui().DBGrid1, "充次次数"), QString("5"));
}

void TestAddCardCount::scanOfAnUnknownCard()
{
    TopUpFixture t;
    t.show();
    ui::MessageScript messages;
    // An unknown card found by scanning gives this lookup message, which differs from the one OK
    // gives. Focus stays on the card and its text is selected.
    t.scan("ZZ");
    QCOMPARE(messages.texts(),
             QStringList{"对不起, 没有找到相对应的会员信息，您录入的会员信息可能有误，请重新录入!"});
    QCOMPARE(focusedName(t.screen), QString("edtUserCard"));
    QCOMPARE(t.ui().edtUserCard->selectedText(), QString("ZZ"));
}

void TestAddCardCount::choosingAnItemShowsItsUsableCount()
{
    TopUpFixture t;
    // Only ironing has a balance. Switching items shows that balance's 7, then 0 for the item
    // without a row.
    addBalance(t.f.database(), t.member, t.ironing, 7, 8);
    t.show();
    t.scan("A1");
    t.choose("熨烫");
    QCOMPARE(t.ui().edtAfterCount->text(), QString("7"));
    t.choose("洗衣");
    QCOMPARE(t.ui().edtAfterCount->text(), QString("0"));
}

void TestAddCardCount::typingDropsTheItemListForAMemberWithTopUps_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("dropped");

    // Each row is a card and whether typing into the item list drops it open. Only member 1 has a
    // history row here.
    QTest::newRow("member with top-ups") << "A1" << true;
    QTest::newRow("member without") << "B2" << false;
}

void TestAddCardCount::typingDropsTheItemListForAMemberWithTopUps()
{
    QFETCH(QString, card);
    QFETCH(bool, dropped);

    TopUpFixture t;
    t.f.database().exec("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount) values (1, 1, 4)");
    t.show();
    t.scan(card);
    // A single key typed into the item combo after the scan. For A1 the popup opens; for B2 it
    // stays closed.
    ui::typeKey(t.ui().cbServiceName, u'x');
    QCOMPARE(t.ui().cbServiceName->view()->isVisible(), dropped);
    // Closes the popup whether or not it opened, so it does not outlive the test.
    t.ui().cbServiceName->hidePopup();
}

void TestAddCardCount::memberPickerAnswersTheScreen()
{
    TopUpFixture t;
    // Gives member 2 a washing balance, so the grid is not empty once the picker hands back that
    // member.
    addBalance(t.f.database(), 2, t.washing, 4, 4);
    t.show();

    // Runs inside the modal picker: the flag reads 1 while the picker is open. A name is entered
    // and the grid double-click handler picks that member.
    ui::ModalScript modal([&](QWidget *dialog) {
        QCOMPARE(t.ui().lbl_QueryFlag->text(), QString("1"));
        auto *picker = static_cast<TFrmQueryUserInfo *>(dialog);
        picker->ui->edtUserName->setText("李四");
        picker->DBGrid1DblClick();
    });
    t.ui().btnQuery->click();

    // Only the member picker opens, and the screen gets card B2 and member 2's balance.
    QCOMPARE(modal.opened(), QStringList{"FrmQueryUserInfo"});
    QCOMPARE(t.ui().edtUserCard->text(), QString("B2"));
    QCOMPARE(gridColumn(t.ui().DBGrid2, "会员名称"), QString("李四"));
    t.ui().btnCancel->click();
    // Cancel sets the flag back to 0.
    QCOMPARE(t.ui().lbl_QueryFlag->text(), QString("0"));
}

void TestAddCardCount::cancelClearsAndCloses()
{
    TopUpFixture t;
    t.show();
    t.enter("A1", "洗衣", "3", "30");
    t.ui().btnCancel->click();
    // Cancel hides the screen, clears the card, resets the payment to "0.00" and empties the
    // history grid, without writing anything.
    QVERIFY(!t.screen->isVisible());
    QVERIFY(t.ui().edtUserCard->text().isEmpty());
    QCOMPARE(t.ui().edtPayMoney->text(), QString("0.00"));
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
    QVERIFY(t.nothingWritten());
}

// The server's texts, run on the file: the balance grid has no 序号 of its own, so the key rides
// along unseen and a picked row still names its member and item.
void TestAddCardCount::serverTextsCarryTheBalanceKeyUnseen()
{
    TopUpFixture t;
    // The namesake's ironing balance is seeded before the top-up below, so it is the first balance
    // row (FID order) and member 1's new row comes second.
    const int namesake = t.f.database().addMember("C3", {{"User_Name", "张三"}});
    addBalance(t.f.database(), namesake, t.ironing, 2, 5);
    t.f.database().exec(QString("insert into TblAddCardCountHistory (FUserID, FServiceID, FCount) values (%1, 2, 5)")
                            .arg(namesake));
    t.f.signIn();
    // DatabaseKind is switched to 2 after sign-in and before the screen is shown, so the screen's
    // queries use that kind's texts while the data stays in the file.
    settings().DatabaseKind = 2;
    t.screen = t.f.registry().FrmAddCardCount;
    t.screen->show();
    t.enter("A1", "洗衣", "3", "30");
    ui::MessageScript messages;
    t.ui().btnOk->click();
    QCOMPARE(messages.texts(), QStringList());
    // The namesake's seeded row comes first. Member 1's new washing row follows with 3 and 3 from
    // the 3 typed, a payment of 30, 0 points and an empty memo.
    QCOMPARE(t.balances(), QString("3|2|5|2|0|0.0|3|首充;1|1|3|3|0|30.0|0|"));

    t.scan("C3");
    // With these texts the balance grid gets the key as a sixth column titled 序号, and column 5 is
    // hidden.
    QCOMPARE(t.screen->DataSource2->titles(),
             (QStringList{"会员名称", "计次项目", "可用次数", "总次数", "备注", "序号"}));
    QVERIFY(t.ui().DBGrid2->isColumnHidden(5));
    // Picking the namesake's row still shows its 2 usable counts and narrows the history grid to
    // C3, because the hidden key identifies the row.
    selectRow(t.ui().DBGrid2, 0);
    emit t.ui().DBGrid2->clicked(t.ui().DBGrid2->currentIndex());
    QCOMPARE(t.ui().edtAfterCount->text(), QString("2"));
    QCOMPARE(gridColumn(t.ui().DBGrid1, "会员卡号"), QString("C3"));
    // The history grid keeps its 11 columns under these texts too.
    QCOMPARE(t.screen->DataSource1->titles().size(), 11);
}

QTEST_MAIN(TestAddCardCount)
#include "tst_addcardcount.moc"
