// The stored-value top-up screen on a fresh database file: bill numbers, the store list, the
// card lookup, amounts typed and refused, the booking checked row by row, withdrawals, and a
// booking that fails part-way.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "members/AddMoneyForm.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "core/ScreenCommon.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_AddMoney_Frm.h"
#include "ui_LoginForm.h"

#include <QDate>
#include <QAction>
#include <QTest>
#include <QToolButton>

namespace {

// Message texts the screen must show word for word; the tests compare them as whole strings, so
// any change in wording on the screen must be copied here.
const QString Success = QStringLiteral("充值成功!");
const QString WrongCard = QStringLiteral("录入的卡号不正确或不存在，请重新录入!");
const QString Zero = QStringLiteral("充值金额不能为零!");
const QString Withdrawal = QStringLiteral("充值金额为负数, 此操作相当于提现, 是否继续操作?");
const QString FinerThanCents = QStringLiteral("充值金额最多只能有2位小数!");
// The typographic right single quotation mark, U+2019, which the apostrophes test stores inside a
// card number.
const QString Apostrophe = QString(QChar(0x2019));

// Inserts one member with the given card and a fixed set of fields, and returns the id the
// database gave that member; tests use that id as the UserID of hand-written top-up rows. The
// balance is passed as text, and most tests keep the default of 100.
int addMember(ProgramFixture &f, const QString &card, const QString &balance = "100")
{
    return f.database().addMember(card, {{"User_Name", "李娜"}, {"User_Sex", "女"}, {"User_ChuZhi", balance},
                                         {"User_Num", 12}, {"User_MoneyAll", "350.5"},
                                         {"User_InputDate", "2025-03-01 10:00:00"}, {"User_WenHua", "本科"},
                                         {"User_Tel", "0571-1"}, {"User_Mobi", "139"}, {"User_Address", "杭州"},
                                         {"User_Other", "老顾客"}});
}

// Signs in, then shows and activates the top-up screen that the registry holds. A window that
// never becomes active is only logged, so the focus checks later in the test are what fail.
TAddMoney_Frm *openTopUp(ProgramFixture &f)
{
    f.signIn();
    TAddMoney_Frm *topUp = f.registry().AddMoney_Frm;
    topUp->show();
    topUp->activateWindow();
    if (!QTest::qWaitForWindowActive(topUp))
        qWarning("the top-up screen did not become active");
    return topUp;
}

// Sets the text directly and clicks the lookup button, so the card edit's key handling never sees
// the characters.
void lookUp(TAddMoney_Frm *topUp, const QString &card)
{
    topUp->ui->edt_CardNo->setText(card);
    topUp->ui->BtnCard->click();
}

// The card typed and Enter, as the operator looks the member up.
void lookUpWithKeys(TAddMoney_Frm *topUp, const QString &card)
{
    QTest::keyClicks(topUp->ui->edt_CardNo, card);
    QTest::keyClick(topUp->ui->edt_CardNo, Qt::Key_Return);
}

// Puts the amount in with setText and clicks OK. This skips the key filter and the typing limit,
// so texts that keys could never produce reach the booking's own conversion.
void book(TAddMoney_Frm *topUp, const QString &amount)
{
    topUp->ui->edt_AddMoney->setText(amount);
    topUp->ui->BtnOk->click();
}

// Reads the stored balance back as text, so callers compare it exactly, for example "150" and not
// "150.0".
QString balanceOf(ProgramFixture &f, const QString &card)
{
    return f.database().scalar("select User_ChuZhi from User_Info where User_Card = '" + card + "'");
}

// Bill numbers start with the current date in this format; the count that follows it is appended
// here by the tests.
QString today() { return QDate::currentDate().toString("yyyyMMdd"); }

// Texts of one row in the screen's grid, in column order, as rowTexts reads them from DataSource1.
QStringList gridRow(const TAddMoney_Frm *topUp, int row) { return rowTexts(topUp->DataSource1, row); }

} // namespace

// QtTest runs each private slot as a test, and each name_data slot supplies the rows for the slot
// of the same name without the suffix.
class TestAddMoney : public QObject {
    Q_OBJECT

private slots:
    void showWaitsForCard();
    void billNumber_data();
    void billNumber();
    void billNumberCountsEveryTopUp();
    void storeList_data();
    void storeList();
    void noStoreIsReported();
    void cardLookup_data();
    void cardLookup();
    void enterInCardLooksUp();
    void acceptedCardShowsMemberAndTopUps();

    void amounts_data();
    void amounts();
    void typedAmountsAreInCents_data();
    void typedAmountsAreInCents();
    void bookingWritesOneRow();
    void bookingResetsScreen();
    void withdrawalIsCheckedAgainstTheBalance_data();
    void withdrawalIsCheckedAgainstTheBalance();
    void cardGivenToAnotherMemberMeanwhile_data();
    void cardGivenToAnotherMemberMeanwhile();
    void enterInAmountBooks();
    void amountKeys_data();
    void amountKeys();
    void longAmountIsRefused();
    void committedAmountObeysTheKeys_data();
    void committedAmountObeysTheKeys();
    void refusalsBeforeBooking_data();
    void refusalsBeforeBooking();
    void storeIsKeptByItsEntry();
    void operatorRecordedAsStored();
    void apostrophes();
    void failingBalanceUpdateWritesNothing();
    void memberGoneWritesNothing();
    void cancelEmptiesAndCloses();
    void mainWindowOpensIt();
};

void TestAddMoney::showWaitsForCard()
{
    ProgramFixture f;
    TAddMoney_Frm *topUp = openTopUp(f);
    QCOMPARE(topUp->windowTitle(), QStringLiteral("充值单"));
    // On an empty TblAddMoney the number is today's date followed by 1.
    QCOMPARE(topUp->ui->lbl_BillNo->text(), today() + "1");
    QCOMPARE(topUp->ui->cbStore->currentText(), QStringLiteral("本店"));
    QVERIFY(!topUp->ui->edt_AddMoney->isEnabled());
    QVERIFY(topUp->ui->edt_CardNo->isEnabled());
    QCOMPARE(focusedName(topUp), QStringLiteral("edt_CardNo"));
    // The nine grid titles in this order; gridRow indexes its results against this same order.
    QCOMPARE(topUp->DataSource1->titles(), QStringList({"单据号", "卡号", "姓名", "充值金额", "充值前金额",
                                                        "充值后金额", "充值日期", "门店", "操作人"}));
    // Column 6 holds the date and time.
    QCOMPARE(topUp->ui->DBGrid1->columnWidth(6), 120);
}

void TestAddMoney::billNumber_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // The number is the date as yyyyMMdd followed by count + 1, with no padding: 20081205 and 36 +
    // 1 give "2008120537".
    QTest::newRow("december") << QDate(2008, 12, 5) << 36 << "2008120537";
    // A count of 120 gives 121, so the number grows to eleven characters instead of keeping a
    // fixed width.
    QTest::newRow("march") << QDate(2008, 3, 9) << 120 << "20080309121";
    // An empty table gives count 0, which appends "1".
    QTest::newRow("first") << QDate(2026, 10, 31) << 0 << "202610311";
}

void TestAddMoney::billNumber()
{
    QFETCH(QDate, day);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(TAddMoney_Frm::billNumber(day, count), expected);
}

void TestAddMoney::billNumberCountsEveryTopUp()
{
    ProgramFixture f;
    // Both rows carry dates far from today, yet the number still moves on to 3: every row in the
    // table is counted, whatever its FDate.
    f.database().exec("insert into TblAddMoney (FBillNo, FDate) values ('x', '2001-01-01 00:00:00'), "
                      "('y', '2020-05-05 00:00:00')");
    TAddMoney_Frm *topUp = openTopUp(f);
    // 2 existing rows + 1 gives "3".
    QCOMPARE(topUp->ui->lbl_BillNo->text(), today() + "3");
}

void TestAddMoney::storeList_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QStringList>("entries");
    // A login store of "0" lists every store whose StoreShow is '1': the fixture's store and the
    // new one. The warehouse row is left out because its StoreShow is '0', and the blanks around '
    // 西湖店 ' are trimmed.
    QTest::newRow("every store") << "0" << QStringList({"本店", "西湖店"});
    // Store 3 lists only its own entry.
    QTest::newRow("own store") << "3" << QStringList({"西湖店"});
    // The login's own store is hidden, so the list stays empty and a message is shown instead.
    QTest::newRow("hidden own store") << "2" << QStringList();
}

void TestAddMoney::storeList()
{
    QFETCH(QString, store);
    QFETCH(QStringList, entries);
    ProgramFixture f;
    f.database().exec("insert into SL_Store (StoreID, StoreName, StoreShow) values (2, '仓库', '0'), "
                      "(3, ' 西湖店 ', '1')");
    f.signIn();
    // The login form's store id is changed before the screen is shown, because the list is built
    // from this id when the screen opens.
    f.registry().LoginForm->ui->MyDianMianID->setText(store);
    ui::MessageScript messages;
    TAddMoney_Frm *topUp = f.registry().AddMoney_Frm;
    topUp->show();
    QCOMPARE(listEntries(topUp->ui->cbStore), entries);
    // Exactly one of the two happens: the list has entries, or a message is shown.
    QCOMPARE(messages.texts().isEmpty(), !entries.isEmpty());
}

void TestAddMoney::noStoreIsReported()
{
    ProgramFixture f;
    // Hides every store, including the fixture's own one.
    f.database().exec("update SL_Store set StoreShow = '0'");
    ui::MessageScript messages;
    TAddMoney_Frm *topUp = openTopUp(f);
    QCOMPARE(messages.texts(), QStringList({"数据库中没有找到本店的资料，请与管理员联系。"}));
    QCOMPARE(topUp->ui->cbStore->count(), 0);
    addMember(f, "C001");
    lookUp(topUp, "C001");
    messages.clear();
    // With no store in the list the booking is refused before anything is written, even though a
    // card has been accepted.
    book(topUp, "10");
    QCOMPARE(messages.texts(), QStringList({"请指定门店!"}));
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 0);
}

void TestAddMoney::cardLookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");
    // Blanks alone count as an empty card.
    QTest::newRow("empty") << "   " << QStringList({"卡号不能为空,请输入卡号!"}) << false;
    // An unknown card also empties the card edit and disables OK and Cancel; this is checked
    // further down.
    QTest::newRow("unknown") << "C999" << QStringList({WrongCard}) << false;
    // Blanks around a known card are trimmed before the lookup, and the edit that holds the
    // accepted card shows "C001" without them.
    QTest::newRow("found, trimmed") << " C001 " << QStringList() << true;
}

void TestAddMoney::cardLookup()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    ui::MessageScript shown;
    lookUp(topUp, typed);
    QCOMPARE(shown.texts(), messages);
    // Accepting a card swaps which edit is enabled: the amount edit opens and the card edit locks.
    // A refused card leaves the opposite state.
    QCOMPARE(topUp->ui->edt_AddMoney->isEnabled(), accepted);
    QCOMPARE(topUp->ui->edt_CardNo->isEnabled(), !accepted);
    QCOMPARE(topUp->ui->edt_Card->text(), accepted ? QStringLiteral("C001") : QString());
    if (accepted)
        QCOMPARE(focusedName(topUp), QStringLiteral("edt_AddMoney"));
    // Only the unknown-card case resets the buttons and clears the typed text.
    if (!messages.isEmpty() && messages.first() == WrongCard) {
        QVERIFY(!topUp->ui->BtnOk->isEnabled());
        QVERIFY(!topUp->ui->BtnCancel->isEnabled());
        QCOMPARE(topUp->ui->edt_CardNo->text(), QString());
    }
}

void TestAddMoney::enterInCardLooksUp()
{
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    QTest::keyClicks(topUp->ui->edt_CardNo, "C001");
    QTest::keyClick(topUp->ui->edt_CardNo, Qt::Key_Return);
    QCOMPARE(topUp->ui->edt_UserName->text(), QStringLiteral("李娜"));
    QCOMPARE(topUp->ui->edt_CardNo->text(), QStringLiteral("C001"));
}

void TestAddMoney::acceptedCardShowsMemberAndTopUps()
{
    ProgramFixture f;
    const int member = addMember(f, "C001", "100.5");
    addMember(f, "C002");
    // B1 belongs to the new member. B2 names UserID 2, which is the second member only if the ids
    // run 1, 2 from a fresh file.
    f.database().exec(QString("insert into TblAddMoney (FBillNo, UserID, FStoreID, FAddMoney, FBeforeMoney, "
                              "FAfterMoney, FDate, FMaker) values ('B1', %1, 1, 50, 50.5, 100.5, "
                              "'2026-01-02 09:00:00', 'qorvu'), ('B2', 2, 1, 5, 0, 5, '2026-01-03 09:00:00', 'x')")
                          .arg(member));
    TAddMoney_Frm *topUp = openTopUp(f);
    // Before any card is accepted the grid lists every top-up, here both rows.
    QCOMPARE(topUp->DataSource1->rowCount(), 2);
    lookUp(topUp, "C001");
    const QStringList shown = {topUp->ui->edt_Card->text(),          topUp->ui->edt_UserName->text(),
                               topUp->ui->edt_Gender->text(),        topUp->ui->edt_Birthday->text(),
                               topUp->ui->edt_Score->text(),         topUp->ui->edt_CardMoney->text(),
                               topUp->ui->edt_ConsumeMoney->text(),  topUp->ui->edt_xueli->text(),
                               topUp->ui->edt_tel->text(),           topUp->ui->edt_mobi->text(),
                               topUp->ui->edt_address->text(),       topUp->ui->edt_memo->text()};
    // edt_Birthday shows the User_InputDate value and edt_Score shows User_Num, as these fields
    // are filled.
    QCOMPARE(shown, QStringList({"C001", "李娜", "女", "2025-03-01 10:00:00", "12", "100.5", "350.5", "本科", "0571-1",
                                 "139", "杭州", "老顾客"}));
    // After the lookup the grid holds only the accepted member's top-ups, so B2 drops out.
    QCOMPARE(topUp->DataSource1->rowCount(), 1);
    // FStoreID 1 is shown as the fixture store's name, and the name column comes from the member
    // row, not from TblAddMoney.
    QCOMPARE(gridRow(topUp, 0), QStringList({"B1", "C001", "李娜", "50", "50.5", "100.5", "2026-01-02 09:00:00",
                                             "本店", "qorvu"}));
}

void TestAddMoney::amounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("balance");
    // The answer is the reply the scripted message box gives to the withdrawal question. It only
    // matters in the rows where that question is asked.
    QTest::newRow("zero") << "0" << int(ui::Ok) << QStringList({Zero}) << 0 << "100";
    QTest::newRow("zero with decimals") << "0.00" << int(ui::Ok) << QStringList({Zero}) << 0 << "100";
    // "-0" converts to zero and is refused as zero, not treated as a withdrawal.
    QTest::newRow("minus zero") << "-0" << int(ui::Ok) << QStringList({Zero}) << 0 << "100";
    // 100 - 5 = 95 once the question is answered OK.
    QTest::newRow("withdrawal confirmed") << "-5" << int(ui::Ok) << QStringList({Withdrawal, Success}) << 1 << "95";
    // Cancel keeps the balance at 100, and no success message follows.
    QTest::newRow("withdrawal cancelled") << "-5" << int(ui::Cancel) << QStringList({Withdrawal}) << 0 << "100";
    // The key filter lets a minus through at any position, so this text reaches the conversion and
    // fails there.
    QTest::newRow("minus inside") << "1-2" << int(ui::Ok)
                                  << QStringList({rtl::notAFloatMessage("1-2")}) << 0 << "100";
    QTest::newRow("lone point") << "." << int(ui::Ok) << QStringList({rtl::notAFloatMessage(".")})
                                << 0 << "100";
    QTest::newRow("lone minus") << "-" << int(ui::Ok) << QStringList({rtl::notAFloatMessage("-")})
                                << 0 << "100";
    // A trailing point still converts: 100 + 5 = 105.
    QTest::newRow("trailing point") << "5." << int(ui::Ok) << QStringList({Success}) << 1 << "105";
    // Nine digits is the longest amount allowed: 999999999 + 100 = 1000000099.
    QTest::newRow("nine digits") << "999999999" << int(ui::Ok) << QStringList({Success}) << 1 << "1000000099";
    // Four and five decimals are both refused for having more than two decimals.
    QTest::newRow("four decimals") << "0.1234" << int(ui::Ok) << QStringList({FinerThanCents}) << 0 << "100";
    QTest::newRow("five decimals") << "0.12345" << int(ui::Ok) << QStringList({FinerThanCents}) << 0 << "100";
    // 100 + 0.1 = 100.1.
    QTest::newRow("decimals") << "0.1" << int(ui::Ok) << QStringList({Success}) << 1 << "100.1";
    // Set without the keys: the booking converts the text as it stands, in the money keys' form.
    for (const QString exponent : {"1e5", "9e8", "-1e3", "1E2"})
        QTest::newRow(qPrintable("exponent " + exponent)) << exponent << int(ui::Ok)
                                                          << QStringList({rtl::notAFloatMessage(exponent)}) << 0 << "100";
    // A leading plus sign fails the conversion just as exponents do.
    QTest::newRow("plus") << "+5" << int(ui::Ok) << QStringList({rtl::notAFloatMessage("+5")}) << 0 << "100";
}

void TestAddMoney::amounts()
{
    QFETCH(QString, amount);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(int, rows);
    QFETCH(QString, balance);
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    ui::MessageScript shown;
    // The answer must be set before book, because the question is asked inside the OK click.
    shown.answer(answer);
    book(topUp, amount);
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), rows);
    QCOMPARE(balanceOf(f, "C001"), balance);
    if (rows == 0) {
        // Nothing changes on the screen either: the typed amount waits to be corrected.
        QCOMPARE(topUp->ui->edt_AddMoney->text(), amount);
        QCOMPARE(topUp->ui->edt_Card->text(), QStringLiteral("C001"));
    }
}

void TestAddMoney::typedAmountsAreInCents_data()
{
    // Adds an engine column and repeats every row of this test once for each database engine
    // listed there.
    addEngineColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<double>("balance");
    addEngineRows("top-up finer than cents", QString("10.555"), QStringList{FinerThanCents}, 100.0);
    // A withdrawal finer than cents gets only the decimals message, so this check comes before the
    // withdrawal question.
    addEngineRows("withdrawal finer than cents", QString("-0.005"), QStringList{FinerThanCents}, 100.0);
    addEngineRows("cents", QString("10.55"), QStringList{Success}, 110.55);
    // A trailing zero does not count as a third decimal: 100 + 10.55 = 110.55.
    addEngineRows("cents with a trailing zero", QString("10.550"), QStringList{Success}, 110.55);
    // 100 - 0.50 = 99.5, after the question and then the success message.
    addEngineRows("withdrawal in cents", QString("-0.50"), QStringList{Withdrawal, Success}, 99.5);
}

// Typed and booked with Enter: an amount finer than cents is refused before the withdrawal
// question, nothing written, the amount selected for correcting.
void TestAddMoney::typedAmountsAreInCents()
{
    QFETCH(Engine, engine);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(double, balance);
    // Skips the row when its engine cannot be used on this machine.
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUpWithKeys(topUp, "C001");
    ui::MessageScript shown;
    QTest::keyClicks(topUp->ui->edt_AddMoney, typed);
    QTest::keyClick(topUp->ui->edt_AddMoney, Qt::Key_Return);

    QCOMPARE(shown.texts(), messages);
    QCOMPARE(balanceOf(f, "C001").toDouble(), balance);
    // Every row ends either with the success message or with a refusal, so the last message alone
    // decides which checks follow.
    const bool booked = messages.last() == Success;
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), booked ? 1 : 0);
    if (booked) {
        QCOMPARE(f.database().scalar("select FAddMoney from TblAddMoney").toDouble(), typed.toDouble());
        return;
    }
    // After a refusal, focus returns to the amount with the whole text selected, ready to be typed
    // over.
    QCOMPARE(focusedName(topUp), QStringLiteral("edt_AddMoney"));
    QCOMPARE(topUp->ui->edt_AddMoney->selectedText(), typed);
    QCOMPARE(topUp->ui->edt_Card->text(), QStringLiteral("C001"));
}

void TestAddMoney::bookingWritesOneRow()
{
    ProgramFixture f;
    const int member = addMember(f, "C001", "100.25");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    const QString bill = topUp->ui->lbl_BillNo->text();
    ui::MessageScript shown;
    // Blanks around the amount are trimmed before it is converted.
    book(topUp, " 49.75 ");
    QCOMPARE(shown.texts(), QStringList({Success}));
    const QString admin = f.registry().LoginForm->ui->MyAdminID->text();
    // One row with each field joined by '|': the bill shown before booking, the member's id, store
    // 1, the amount, and 100.25 + 49.75 = 150.0 after. The maker and admin id come from the login
    // form.
    QCOMPARE(f.database().scalar("select FBillNo || '|' || UserID || '|' || FStoreID || '|' || FAddMoney || '|' || "
                                 "FBeforeMoney || '|' || FAfterMoney || '|' || FMaker || '|' || FAdminID "
                                 "from TblAddMoney"),
             QString("%1|%2|1|49.75|100.25|150.0|qorvu|%3").arg(bill).arg(member).arg(admin));
    // Both amounts are stored as SQLite reals, not as text.
    QCOMPARE(f.database().scalar("select typeof(FAddMoney) || typeof(FAfterMoney) from TblAddMoney"),
             QStringLiteral("realreal"));
    const QString date = f.database().scalar("select FDate from TblAddMoney");
    QCOMPARE(date.left(10), QDate::currentDate().toString("yyyy-MM-dd"));
    // 19 characters, the length of a date-and-time such as 2026-01-02 09:00:00.
    QCOMPARE(date.size(), 19);
    // The member's balance becomes 150.
    QCOMPARE(balanceOf(f, "C001"), QStringLiteral("150"));
}

void TestAddMoney::bookingResetsScreen()
{
    ProgramFixture f;
    addMember(f, "C001");
    addMember(f, "C002");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    ui::MessageScript shown;
    book(topUp, "20");
    // After the booking the bill number moves on to today followed by 2, and the screen is reset
    // to wait for a new card.
    QCOMPARE(topUp->ui->lbl_BillNo->text(), today() + "2");
    QCOMPARE(topUp->ui->edt_Card->text(), QString());
    QCOMPARE(topUp->ui->edt_CardMoney->text(), QString());
    QCOMPARE(topUp->ui->edt_CardNo->text(), QString());
    QVERIFY(topUp->ui->edt_CardNo->isEnabled());
    QVERIFY(!topUp->ui->edt_AddMoney->isEnabled());
    QCOMPARE(focusedName(topUp), QStringLiteral("edt_CardNo"));
    QCOMPARE(topUp->DataSource1->rowCount(), 1);
    // Columns 3 to 5 are the amount, the balance before and the balance after: 20, 100 and 100 +
    // 20 = 120.
    QCOMPARE(gridRow(topUp, 0).mid(3, 3), QStringList({"20", "100", "120"}));
    // The next card follows at once.
    lookUp(topUp, "C002");
    book(topUp, "1");
    QCOMPARE(balanceOf(f, "C002"), QStringLiteral("101"));
    // The second booking got its own bill number, so the two rows differ in FBillNo.
    QCOMPARE(f.database().count("select count(distinct FBillNo) from TblAddMoney"), 2);
}

void TestAddMoney::withdrawalIsCheckedAgainstTheBalance_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("balance");
    QTest::addColumn<int>("rows");
    // 50 - 100 would go below zero, so it is refused and the balance stays 50.
    addEngineRows("beyond the balance", QString("-100"), 50.0, 0);
    // Taking exactly the whole balance is allowed and leaves 0.
    addEngineRows("exactly the balance", QString("-50"), 0.0, 1);
    // 50 - 20.5 = 29.5.
    addEngineRows("within the balance", QString("-20.5"), 29.5, 1);
}

// A withdrawal asks first and is booked up to the stored value; beyond it, it is refused on the
// balance read inside the posting, nothing written, the amount left to be corrected.
void TestAddMoney::withdrawalIsCheckedAgainstTheBalance()
{
    QFETCH(Engine, engine);
    QFETCH(QString, amount);
    QFETCH(double, balance);
    QFETCH(int, rows);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001", "50");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    ui::MessageScript shown;
    book(topUp, amount);

    // The question is always the first message, whatever the outcome, and it offers OK and Cancel.
    const ui::ShownMessage question = shown.shown().first();
    QCOMPARE(question.text, Withdrawal);
    QCOMPARE(question.caption, QStringLiteral("墨泉舟会员软件"));
    QCOMPARE(question.buttons, ui::Buttons::OkCancel);
    // Both outcomes show two messages: the question, then either success or the refusal.
    QCOMPARE(shown.texts().size(), 2);
    if (rows == 0) {
        // The refusal quotes the balance it found, 50, and leaves the typed amount and the
        // accepted card in place.
        QCOMPARE(shown.last(), QStringLiteral("提现金额不能大于卡内储值金额！卡内储值金额为 50 元，本次提现没有保存。"));
        QCOMPARE(topUp->ui->edt_AddMoney->text(), amount);
        QCOMPARE(topUp->ui->edt_Card->text(), QStringLiteral("C001"));
    } else {
        QCOMPARE(shown.last(), Success);
        QCOMPARE(f.database().scalar("select FAfterMoney from TblAddMoney").toDouble(), balance);
    }
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), rows);
    QCOMPARE(balanceOf(f, "C001").toDouble(), balance);
}

void TestAddMoney::cardGivenToAnotherMemberMeanwhile_data()
{
    addEngineColumn();
    addEngineRows("card handed on while the screen is open");
}

// The card accepted for one member is given to another at another counter before the booking:
// the booking refuses it, writes nothing and waits for the card to be swiped again.
void TestAddMoney::cardGivenToAnotherMemberMeanwhile()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001", "100");
    addMember(f, "C002", "7");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    ui::MessageScript shown;
    {
        // Holds these two updates open on another connection while the booking runs: C001 is moved
        // away from the first member to OLD1, and the second member takes C001.
        HeldChange other(f.database(), {"update User_Info set User_Card = 'OLD1' where User_Card = 'C001'",
                                        "update User_Info set User_Card = 'C001' where User_Card = 'C002'"},
                         1500);
        book(topUp, "10");
        // finish() must return an empty text, so the other change has to complete.
        QCOMPARE(other.finish(), QString());
    }

    // The booking sees that C001 now belongs to another member and refuses with the message built
    // for that card.
    QCOMPARE(shown.texts(), QStringList{core::cardChangedHands("C001")});
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 0);
    // Neither member's balance changed: the old holder keeps 100 under OLD1 and the new holder
    // keeps 7.
    QCOMPARE(balanceOf(f, "OLD1").toDouble(), 100.0);
    QCOMPARE(balanceOf(f, "C001").toDouble(), 7.0);
    // The screen returns to card entry with the accepted card cleared.
    QVERIFY(topUp->ui->edt_CardNo->isEnabled());
    QCOMPARE(topUp->ui->edt_Card->text(), QString());
}

void TestAddMoney::mainWindowOpensIt()
{
    ProgramFixture f;
    f.signIn();
    ui::ModalScript modal;
    // The toolbar button opens the screen modally; ModalScript records it by object name.
    f.registry().Main->findChild<QToolButton *>("BtnAdd")->click();
    QCOMPARE(modal.opened(), QStringList({"AddMoney_Frm"}));
    f.registry().AddMoney_Frm->hide();
    // Triggering the menu action found by name makes the hidden screen visible again.
    f.registry().Main->findChild<QAction *>("N1")->trigger();
    QVERIFY(f.registry().AddMoney_Frm->isVisible());
}

void TestAddMoney::enterInAmountBooks()
{
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUpWithKeys(topUp, "C001");
    ui::MessageScript shown;
    // Enter in the amount edit books just as OK does: 100 + 30 = 130.
    QTest::keyClicks(topUp->ui->edt_AddMoney, "30");
    QTest::keyClick(topUp->ui->edt_AddMoney, Qt::Key_Return);
    QCOMPARE(shown.texts(), QStringList({Success}));
    QCOMPARE(balanceOf(f, "C001"), QStringLiteral("130"));
}

void TestAddMoney::amountKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << "123" << "123";
    // The key filter drops letters and every point after the first one.
    QTest::newRow("letters dropped") << "1a2b" << "12";
    QTest::newRow("second point dropped") << "1.2.3" << "1.23";
    // A minus is kept at any position, and such texts are refused later by the conversion.
    QTest::newRow("minus anywhere") << "-1-2" << "-1-2";
}

void TestAddMoney::amountKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    QTest::keyClicks(topUp->ui->edt_AddMoney, typed);
    QCOMPARE(topUp->ui->edt_AddMoney->text(), expected);
}

void TestAddMoney::longAmountIsRefused()
{
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    // A text past the typing limit, set by the program: leaving the edit and OK both refuse it.
    topUp->ui->edt_AddMoney->setText("1234567890");
    ui::MessageScript shown;
    topUp->ui->cbStore->setFocus();
    QCOMPARE(shown.texts(), QStringList({"充值金额长度不能超过9位!"}));
    // Leaving the edit with an over-long text brings focus back to it and selects the whole text.
    QCOMPARE(focusedName(topUp), QStringLiteral("edt_AddMoney"));
    QCOMPARE(topUp->ui->edt_AddMoney->selectedText(), QStringLiteral("1234567890"));
    shown.clear();
    topUp->ui->BtnOk->click();
    // OK refuses the same text again, so no row is written.
    QCOMPARE(shown.texts(), QStringList({"充值金额长度不能超过9位!"}));
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 0);
}

// An input method's commit into the amount is taken as the keys would take it.
void TestAddMoney::committedAmountObeysTheKeys_data()
{
    // The text an input method commits, and what the edit holds once the filter has handled it.
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("balance");
    const QStringList noAmount = {QStringLiteral("请输入充值金额!")};
    // A commit containing an exponent is dropped as a whole, so the edit stays empty and Enter
    // reports that no amount was given.
    QTest::newRow("exponent") << "1e5" << "" << noAmount << "100";
    QTest::newRow("large exponent") << "9e8" << "" << noAmount << "100";
    QTest::newRow("negative exponent") << "-1e3" << "" << noAmount << "100";
    QTest::newRow("an amount") << "30" << "30" << QStringList({Success}) << "130";
    // A commit is cut to the nine-character limit: 123456789 + 100 = 123456889.
    QTest::newRow("cut to nine characters") << "1234567890" << "123456789" << QStringList({Success})
                                            << "123456889";
}

void TestAddMoney::committedAmountObeysTheKeys()
{
    QFETCH(QString, committed);
    QFETCH(QString, entered);
    QFETCH(QStringList, messages);
    QFETCH(QString, balance);
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUpWithKeys(topUp, "C001");
    ui::MessageScript shown;

    // Sends the text as one input-method commit, not as separate key presses.
    commitWithInputMethod(topUp->ui->edt_AddMoney, committed);
    QCOMPARE(topUp->ui->edt_AddMoney->text(), entered);
    QTest::keyClick(topUp->ui->edt_AddMoney, Qt::Key_Return);

    QCOMPARE(shown.texts(), messages);
    QCOMPARE(balanceOf(f, "C001"), balance);
    // A row is written only when the one message is the success message.
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), messages == QStringList({Success}) ? 1 : 0);
}

void TestAddMoney::refusalsBeforeBooking_data()
{
    QTest::addColumn<bool>("cardAccepted");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no card") << false << "10" << "请先刷卡!" << "edt_CardNo";
    QTest::newRow("no amount") << true << "  " << "请输入充值金额!" << "edt_AddMoney";
}

void TestAddMoney::refusalsBeforeBooking()
{
    QFETCH(bool, cardAccepted);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    if (cardAccepted)
        lookUp(topUp, "C001");
    // Enables OK and the amount edit by hand, so the OK handler's own checks are reached even
    // without an accepted card.
    topUp->ui->BtnOk->setEnabled(true);
    topUp->ui->edt_AddMoney->setEnabled(true);
    // Focus starts on the store list, so the focus checks below prove that the refusal moved it.
    topUp->ui->cbStore->setFocus();
    ui::MessageScript shown;
    book(topUp, amount);
    // No card sends focus to the card edit; a blank amount sends it to the amount edit.
    QCOMPARE(shown.texts(), QStringList({message}));
    QCOMPARE(focusedName(topUp), focus);
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 0);
}

void TestAddMoney::storeIsKeptByItsEntry()
{
    ProgramFixture f;
    // A second store with the same name as the fixture store, under id 7.
    f.database().exec("insert into SL_Store (StoreID, StoreName, StoreShow) values (7, '本店', '1')");
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    QCOMPARE(topUp->ui->cbStore->count(), 2);
    // Picks the second of the two same-named entries.
    topUp->ui->cbStore->setCurrentIndex(1);
    lookUp(topUp, "C001");
    ui::MessageScript shown;
    book(topUp, "10");
    // The id of the chosen entry is recorded, 7 and not 1, so the store is not looked up again by
    // its name.
    QCOMPARE(f.database().scalar("select FStoreID from TblAddMoney"), QStringLiteral("7"));
}

// Signed in with a full-width blank after the name, the operator is recorded as stored.
void TestAddMoney::operatorRecordedAsStored()
{
    ProgramFixture f;
    addMember(f, "C001");
    // The sign-in name ends in an ideographic space, U+3000.
    f.signIn(QStringLiteral("qorvu\u3000"), "qorvu");
    TAddMoney_Frm *topUp = f.registry().AddMoney_Frm;
    topUp->show();
    ui::MessageScript shown;
    lookUp(topUp, "C001");
    book(topUp, "10");
    QCOMPARE(shown.texts(), QStringList({Success}));
    // FMaker holds the name without that trailing space.
    QCOMPARE(f.database().scalar("select FMaker from TblAddMoney"), QStringLiteral("qorvu"));
}

void TestAddMoney::apostrophes()
{
    ProgramFixture f;
    // The stored card contains the typographic quote, not the ASCII one.
    addMember(f, "A" + Apostrophe + "1");
    TAddMoney_Frm *topUp = openTopUp(f);
    // The operator's name is changed after the screen has opened, so the name recorded is the one
    // read when the booking happens.
    f.registry().LoginForm->ui->MyAdminName->setText("o'neil");
    ui::MessageScript shown;
    // A lookup with the ASCII apostrophe finds the card stored with U+2019, and the edit then
    // shows the stored form.
    lookUp(topUp, "A'1");
    QCOMPARE(topUp->ui->edt_Card->text(), "A" + Apostrophe + "1");
    // This member has no earlier top-ups, so the grid is empty.
    QCOMPARE(topUp->DataSource1->rowCount(), 0);
    book(topUp, "8");
    QCOMPARE(shown.texts(), QStringList({Success}));
    // The name's ASCII quote is stored unchanged: 100 + 8 = 108.
    QCOMPARE(f.database().scalar("select FMaker from TblAddMoney"), QStringLiteral("o'neil"));
    QCOMPARE(balanceOf(f, "A" + Apostrophe + "1"), QStringLiteral("108"));
}

void TestAddMoney::failingBalanceUpdateWritesNothing()
{
    ProgramFixture f;
    addMember(f, "C001");
    // Makes every update of User_Info abort with this error text.
    f.database().exec("create trigger Failing before update on User_Info begin select raise(abort, '磁盘已满'); end");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    ui::MessageScript shown;
    book(topUp, "10");
    // The error is shown once; no row is written and the balance stays 100.
    verifyOneError(shown, QStringLiteral("磁盘已满"));
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 0);
    QCOMPARE(balanceOf(f, "C001"), QStringLiteral("100"));
    // The same top-up goes through once the database takes it.
    f.database().exec("drop trigger Failing");
    shown.clear();
    // Clicking OK again needs no new card or amount, because a failed booking leaves the screen as
    // it was: 100 + 10 = 110.
    topUp->ui->BtnOk->click();
    QCOMPARE(shown.texts(), QStringList({Success}));
    QCOMPARE(balanceOf(f, "C001"), QStringLiteral("110"));
}

void TestAddMoney::memberGoneWritesNothing()
{
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    // Removes the member after the card was accepted but before the booking.
    f.database().exec("delete from User_Info");
    ui::MessageScript shown;
    book(topUp, "10");
    // The booking reports the member as gone, using the message built for that card, and writes no
    // row.
    QCOMPARE(shown.texts(), QStringList({core::memberGone("C001")}));
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 0);
}

void TestAddMoney::cancelEmptiesAndCloses()
{
    ProgramFixture f;
    addMember(f, "C001");
    TAddMoney_Frm *topUp = openTopUp(f);
    lookUp(topUp, "C001");
    topUp->ui->edt_AddMoney->setText("5");
    // Cancel hides the screen and empties it: the card edit is cleared and enabled again, and the
    // amount and card fields are emptied, with no row written.
    topUp->ui->BtnCancel->click();
    QVERIFY(!topUp->isVisible());
    QCOMPARE(topUp->ui->edt_CardNo->text(), QString());
    QVERIFY(topUp->ui->edt_CardNo->isEnabled());
    QCOMPARE(topUp->ui->edt_AddMoney->text(), QString());
    QCOMPARE(topUp->ui->edt_Card->text(), QString());
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 0);
}

QTEST_MAIN(TestAddMoney)
#include "tst_addmoney.moc"
