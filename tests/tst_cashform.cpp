// The points redemption screen on a fresh database file: the member lookup with the points
// minimum and the card password, every booking check, the added cash filled in, the booked
// record and points, points changed elsewhere since the lookup, and a failing update.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "members/CashForm.h"
#include "members/FrmCardPwd.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/InputRules.h"
#include "platform/ui/Ui.h"
#include "core/ScreenCommon.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_CashForm.h"
#include "ui_FrmCardPwd.h"
#include "ui_LoginForm.h"

#include <QTest>
#include <QToolButton>

namespace {

const QString Success = QStringLiteral("兑分成功！");
const QString TooManyPoints = QStringLiteral("所兑积分不能大于当前积分！");

// Inserts a member under the given card with the points and card password given. The default
// password "123" is the one cardPassword types as right. The returned value is compared as the
// member's UserID in the booked record.
int addMember(ProgramFixture &f, const QString &card, int points, const QString &password = "123")
{
    return f.database().addMember(card, {{"User_Name", "赵敏"}, {"User_Sex", "女"}, {"User_Num", points},
                                         {"User_MoneyAll", 880}, {"User_Work", "会计"}, {"User_CardPWD", password},
                                         {"User_LikeColor", "红"}, {"User_Size", "M"}, {"User_Yaowei", "2尺"}});
}

// Signs in before showing the screen and sets the redemption minimum to 100 points; the lookup
// rows show 99 refused and 100 accepted. A window that never becomes active only logs a warning,
// so any later focus check is the one that fails.
TCashForm *openCash(ProgramFixture &f)
{
    f.signIn();
    settings().CashSeting = 100;
    TCashForm *cash = f.registry().CashForm;
    cash->show();
    cash->activateWindow();
    if (!QTest::qWaitForWindowActive(cash))
        qWarning("the redemption screen did not become active");
    return cash;
}

// The lookup reads the card from Edit1, so the card is typed there before the member button is
// clicked.
void lookUp(TCashForm *cash, const QString &card)
{
    cash->ui->Edit1->setText(card);
    cash->ui->BtnMember->click();
}

// A member of the given points accepted on the screen.
TCashForm *cashFor(ProgramFixture &f, int points)
{
    // Card C001 is the one pointsOf reads back from the database.
    addMember(f, "C001", points);
    TCashForm *cash = openCash(f);
    lookUp(cash, "C001");
    return cash;
}

// Entries go in screen order: Edit2 item, Edit3 value, Edit4 points, Edit5 added cash, Edit6
// remarks, which defaults to empty.
void enter(TCashForm *cash, const QString &item, const QString &value, const QString &points,
           const QString &added, const QString &remarks = {})
{
    cash->ui->Edit2->setText(item);
    cash->ui->Edit3->setText(value);
    cash->ui->Edit4->setText(points);
    cash->ui->Edit5->setText(added);
    cash->ui->Edit6->setText(remarks);
}

// Returns the stored points as text, so tests compare them with strings such as "150".
QString pointsOf(ProgramFixture &f) { return f.database().scalar("select User_Num from User_Info where User_Card = 'C001'"); }

// Counts every redemption record, including rows a test inserts directly.
int records(ProgramFixture &f) { return f.database().count("select count(*) from User_Cash"); }

} // namespace

class TestCashForm : public QObject {
    Q_OBJECT

private slots:
    void showStartsWithoutMember();
    // QTest runs each slot once for every row its same-named _data slot adds, fetching that row's
    // columns with QFETCH.
    void lookup_data();
    void lookup();
    void cardPassword_data();
    void cardPassword();
    void longCardPassword_data();
    void longCardPassword();
    void checks_data();
    void checks();
    void addedCashIsFilledIn_data();
    void addedCashIsFilledIn();
    void addedCashChecksFirst();
    void bookingWritesRecordAndPoints();
    void allPointsRedeemedDisablesEntries();
    void pointsChangedSinceLookup_data();
    void pointsChangedSinceLookup();
    void failingPointsUpdateWritesNothing();
    void apostrophesInEntries();
    void closeForgetsPassword();
    void mainWindowOpensItAfterClosingBusinessScreens();
    void cardGivenToAnotherMemberMeanwhile_data();
    void cardGivenToAnotherMemberMeanwhile();
};

void TestCashForm::showStartsWithoutMember()
{
    ProgramFixture f;
    // These two records belong to no looked-up member, yet the list shows both at start. The check
    // that row 0 holds card Y pins their order.
    f.database().exec("insert into User_Cash (UserID, UserCard, CashNum) values (9, 'X', 5), (8, 'Y', 6)");
    TCashForm *cash = openCash(f);
    QCOMPARE(cash->windowTitle(), QStringLiteral("兑分"));
    QCOMPARE(cash->ui->UserCard->text(), QString());
    for (QLineEdit *edit : {cash->ui->Edit2, cash->ui->Edit3, cash->ui->Edit4, cash->ui->Edit5, cash->ui->Edit6})
        QVERIFY(!edit->isEnabled());
    QCOMPARE(cash->ui->CapUserLikeColor->text(), QStringLiteral("爱好颜色："));
    QCOMPARE(cash->ui->CapUserSize->text(), QStringLiteral("码号："));
    QCOMPARE(cash->ui->CapUserYaowei->text(), QStringLiteral("腰围："));
    QCOMPARE(cash->DataSource1->rowCount(), 2);
    QCOMPARE(cash->DataSource1->text(0, 1), QStringLiteral("Y"));
    QCOMPARE(cash->DataSource1->titles(), QStringList({"序号", "卡号", "姓名", "产品名", "价值", "兑分", "加现金",
                                                       "兑前积分", "兑后积分", "操作员", "时间", "备注"}));
    // The password flag reads "0" while no card password prompt has been shown.
    QCOMPARE(cash->ui->lbl_CardPwdFlag->text(), QStringLiteral("0"));
}

void TestCashForm::lookup_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");
    // Blanks alone count as an empty card; the "typed with blanks" row shows that surrounding
    // blanks are dropped before the lookup.
    QTest::newRow("empty") << "  " << 100 << QStringList({"请输入卡号!"}) << false;
    QTest::newRow("unknown") << "C999" << 100 << QStringList({"没有查到此用户!"}) << false;
    // 99 is one point below the minimum of 100 that openCash sets.
    QTest::newRow("one point short") << "C001" << 99 << QStringList({"积分不够100分，不能兑分！"}) << false;
    QTest::newRow("just enough") << "C001" << 100 << QStringList() << true;
    QTest::newRow("typed with blanks") << " C001 " << 250 << QStringList() << true;
}

void TestCashForm::lookup()
{
    QFETCH(QString, card);
    QFETCH(int, points);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);
    ProgramFixture f;
    addMember(f, "C001", points);
    addMember(f, "C002", 500);
    TCashForm *cash = openCash(f);
    // C002 is accepted first, so each failing lookup can show whether an earlier member stays
    // shown.
    lookUp(cash, "C002");
    // The script starts after the first lookup, so it records only the messages of the lookup
    // under test.
    ui::MessageScript shown;
    lookUp(cash, card);
    QCOMPARE(shown.texts(), messages);
    // Only the points-short refusal disables the entries; an empty or unknown card leaves them
    // enabled from the C002 lookup. Accepted rows short-circuit, so first() is never called on
    // their empty message list.
    QCOMPARE(cash->ui->Edit2->isEnabled(), accepted || messages.first() != QStringLiteral("积分不够100分，不能兑分！"));
    if (accepted) {
        QCOMPARE(cash->ui->UserCard->text(), QStringLiteral("C001"));
        QCOMPARE(cash->ui->UserNum->text(), QString::number(points));
        QCOMPARE(cash->ui->UserLikeColor->text(), QStringLiteral("红"));
        // After acceptance the card entry is cleared and focus moves to the item entry.
        QCOMPARE(cash->ui->Edit1->text(), QString());
        QCOMPARE(focusedName(cash), QStringLiteral("Edit2"));
    } else if (messages.first() != QStringLiteral("请输入卡号!")) {
        // A failed lookup blanks the member shown before.
        QCOMPARE(cash->ui->UserCard->text(), QString());
    }
}

void TestCashForm::cardPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << "123" << true << true;
    QTest::newRow("wrong password") << "999" << true << false;
    QTest::newRow("prompt closed") << "123" << false << false;
}

void TestCashForm::cardPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(bool, accepted);
    ProgramFixture f;
    addMember(f, "C001", 200);
    TCashForm *cash = openCash(f);
    // Password checking is switched on after the screen opens, and the lookup still consults it.
    settings().FEnabledCard = 1;
    // An answer left from before must never count for a prompt that is closed.
    cash->ui->lbl_CardPwd->setText("123");
    ui::MessageScript shown;
    // The callback runs for each modal screen opened during the lookup: it types the password,
    // then confirms or closes the prompt.
    ui::ModalScript modal([&](QWidget *screen) {
        auto *prompt = static_cast<TFrmCardPwd *>(screen);
        prompt->ui->edtCardPwd->setText(typed);
        (confirm ? prompt->ui->btnOk : prompt->ui->btnClose)->click();
    });
    lookUp(cash, "C001");
    QCOMPARE(modal.opened(), QStringList({"FrmCardPwd"}));
    // The flag becomes "1" whenever the prompt was shown, whatever its outcome.
    QCOMPARE(cash->ui->lbl_CardPwdFlag->text(), QStringLiteral("1"));
    QCOMPARE(shown.texts(), accepted ? QStringList() : QStringList({"录入的卡密码不正确!"}));
    // A wrong password and a closed prompt both leave no member accepted.
    QCOMPARE(cash->ui->UserCard->text(), accepted ? QStringLiteral("C001") : QString());
}

void TestCashForm::longCardPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    // The third row types 21 characters and expects the field to hold just the first 20.
    QTest::newRow("15 characters") << "abcdefghijklmno" << "abcdefghijklmno";
    QTest::newRow("20 characters") << "abcdefghijklmnopqrst" << "abcdefghijklmnopqrst";
    QTest::newRow("typing stops at 20") << "abcdefghijklmnopqrst" << "abcdefghijklmnopqrstu";
}

// Every password card creation takes can be typed into the prompt, key by key.
void TestCashForm::longCardPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    ProgramFixture f;
    addMember(f, "C001", 200, stored);
    TCashForm *cash = openCash(f);
    settings().FEnabledCard = 1;
    // The first password entry of the card creation screen must allow exactly as many characters
    // as the prompt.
    const auto *creation = screens().byName("CreateCard")->findChild<QLineEdit *>("edt_FirstPwd");
    QCOMPARE(ui::typingLimit(f.registry().FrmCardPwd->ui->edtCardPwd), ui::typingLimit(creation));
    ui::MessageScript shown;
    ui::ModalScript modal([&](QWidget *screen) {
        auto *prompt = static_cast<TFrmCardPwd *>(screen);
        // keyClicks types key by key, so the field's typing limit applies, unlike with setText.
        QTest::keyClicks(prompt->ui->edtCardPwd, typed);
        QCOMPARE(prompt->ui->edtCardPwd->text(), stored);
        prompt->ui->btnOk->click();
    });
    lookUp(cash, "C001");
    QCOMPARE(shown.texts(), QStringList());
    QCOMPARE(cash->ui->UserCard->text(), QStringLiteral("C001"));
}

void TestCashForm::checks_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each row gives item, value, points and added cash, then the expected message and the name of
    // the widget expected to hold focus.
    const auto row = [](const char *name, QStringList entries, const char *message, const char *focus) {
        QTest::newRow(name) << entries << QString(message) << QString(focus);
    };
    // Each row breaks one check while the other entries stay valid for a member holding 150
    // points.
    row("2 item empty", {" ", "50", "30", "20"}, "物品不能为空！", "Edit2");
    row("3 value empty", {"伞", "", "30", "20"}, "价值不能为空！", "Edit3");
    row("4 value negative", {"伞", "-5", "30", "20"}, "价值只能输入数字！", "Edit3");
    row("4 value text", {"伞", "5元", "30", "20"}, "价值只能输入数字！", "Edit3");
    row("5 points empty", {"伞", "50", "", "20"}, "所兑积分不能为空！", "Edit4");
    row("6 points decimal", {"伞", "50", "1.5", "20"}, "所兑积分必须是整数！", "Edit4");
    row("7 points zero", {"伞", "50", "0", "50"}, "所兑积分必须是大于0的正整数！", "Edit4");
    // 151 is one above the 150 points; value 500 keeps points under value, and 151 + 349 = 500
    // keeps the cash consistent.
    row("8 more than held", {"伞", "500", "151", "349"}, "所兑积分不能大于当前积分！", "Edit4");
    // 60 points against a value of 50; 150 points held, so only the value check can fire.
    row("9 more than value", {"伞", "50", "60", "0"}, "所兑积分不能大于价值！", "Edit4");
    row("10 cash empty", {"伞", "50", "30", ""}, "加现金不能为空！", "Edit5");
    row("11 cash text", {"伞", "50", "30", "2O"}, "加现金必须是数字！", "Edit5");
    row("11 cash negative", {"伞", "50", "30", "-20"}, "加现金必须是数字！", "Edit5");
    // 50 − 30 = 20, so 25 fails only the cash amount check; focus stays on BtnOk, where the test
    // put it.
    row("13 cash wrong", {"伞", "50", "30", "25"}, "加现金数值不对，请点击加现金输入框，程序自动运算！", "BtnOk");
    // Ten whole digits; 30 + 999999970 matches the value, so only the range check fires.
    row("value of 10 whole digits", {"伞", "1000000000", "30", "999999970"}, "价值超出范围，最多9位整数、4位小数!",
        "Edit3");
    row("value of five decimals", {"伞", "50.00001", "30", "20.00001"}, "价值最多只能有2位小数!", "Edit3");
    row("cash of five decimals", {"伞", "50.5", "30", "20.50001"}, "加现金最多只能有2位小数!", "Edit5");
    // Three decimals in the value are refused even though 10 + 0.555 matches it.
    row("value finer than cents", {"伞", "10.555", "10", "0.555"}, "价值最多只能有2位小数!", "Edit3");
    row("cash finer than cents", {"伞", "50.5", "30", "20.505"}, "加现金最多只能有2位小数!", "Edit5");
}

void TestCashForm::checks()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    TCashForm *cash = cashFor(f, 150);
    enter(cash, entries.at(0), entries.at(1), entries.at(2), entries.at(3));
    // BtnOk takes focus first, so a refusal that moves no focus leaves it there.
    cash->ui->BtnOk->setFocus();
    ui::MessageScript shown;
    cash->ui->BtnOk->click();
    QCOMPARE(shown.texts(), QStringList({message}));
    QCOMPARE(focusedName(cash), focus);
    // Any refusal writes no record and leaves the stored points as they were.
    QCOMPARE(records(f), 0);
    QCOMPARE(pointsOf(f), QStringLiteral("150"));
}

void TestCashForm::addedCashIsFilledIn_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << "50" << "30" << "20";
    QTest::newRow("decimal value") << "50.3" << "30" << "20.3";
    // Points equal to the value fill in 0.
    QTest::newRow("points cover all") << "100" << "100" << "0";
    // 50.30 − 30 is filled in as 20.3, without the trailing zero.
    QTest::newRow("value in cents with a trailing zero") << "50.30" << "30" << "20.3";
    // Float remainders would carry noise in their last digits (0.0100000000000051), which the
    // booking's own checks refuse.
    QTest::newRow("a remainder below one") << "100.01" << "100" << "0.01";
    QTest::newRow("value of two decimals") << "101.01" << "100" << "1.01";
    // 999999999.99 − 150 = 999999849.99; nine whole digits is the largest value the range check
    // allows.
    QTest::newRow("largest value") << "999999999.99" << "150" << "999999849.99";
}

void TestCashForm::addedCashIsFilledIn()
{
    QFETCH(QString, value);
    QFETCH(QString, points);
    QFETCH(QString, expected);
    ProgramFixture f;
    TCashForm *cash = cashFor(f, 150);
    enter(cash, "围巾", value, points, {});
    // Edit4 takes focus first, so moving focus into Edit5 is what fills in the added cash.
    cash->ui->Edit4->setFocus();
    cash->ui->Edit5->setFocus();
    QCOMPARE(cash->ui->Edit5->text(), expected);
    // The filled amount always passes the booking's own check.
    ui::MessageScript shown;
    cash->ui->BtnOk->click();
    QCOMPARE(shown.texts(), QStringList({Success}));
    // Compared as numbers, since the stored text form of the amount may differ from what was
    // typed.
    QCOMPARE(f.database().scalar("select CashAddMoney from User_Cash").toDouble(), expected.toDouble());
}

void TestCashForm::addedCashChecksFirst()
{
    ProgramFixture f;
    TCashForm *cash = cashFor(f, 150);
    // 60 points exceed the value 50, and 7 in Edit5 must stay untouched.
    enter(cash, "围巾", "50", "60", "7");
    cash->ui->Edit4->setFocus();
    ui::MessageScript shown;
    // Entering Edit5 runs the points checks before anything is filled in; a refusal sends focus
    // back to Edit4.
    cash->ui->Edit5->setFocus();
    QCOMPARE(shown.texts(), QStringList({"所兑积分不能大于价值！"}));
    QCOMPARE(focusedName(cash), QStringLiteral("Edit4"));
    QCOMPARE(cash->ui->Edit5->text(), QStringLiteral("7"));
}

void TestCashForm::bookingWritesRecordAndPoints()
{
    ProgramFixture f;
    const int member = addMember(f, "C001", 150);
    addMember(f, "C002", 300);
    // A record under another card; the list shows 0 rows after looking up C001, so it lists only
    // the accepted member's records.
    f.database().exec("insert into User_Cash (UserID, UserCard) values (2, 'C002')");
    TCashForm *cash = openCash(f);
    lookUp(cash, "C001");
    QCOMPARE(cash->DataSource1->rowCount(), 0);
    // The blanks around the item are dropped when stored; 80.5 − 70 = 10.5 added cash.
    enter(cash, " 保温杯 ", "80.5", "70", "10.5", "周年礼");
    ui::MessageScript shown;
    cash->ui->BtnOk->click();
    QCOMPARE(shown.texts(), QStringList({Success}));
    // Points before 150, redeemed 70, after 80, followed by added cash, remarks and the signed-in
    // operator.
    QCOMPARE(f.database().scalar("select UserID || '|' || UserCard || '|' || UserName || '|' || CashProName || '|' || "
                                 "CashProPrice || '|' || CashNumOld || '|' || CashNum || '|' || CashNumNew || '|' || "
                                 "CashAddMoney || '|' || CashOther || '|' || CashAdmin from User_Cash where UserID <> 2"),
             QString("%1|C001|赵敏|保温杯|80.5|150|70|80|10.5|周年礼|qorvu").arg(member));
    QVERIFY(!f.database().scalar("select CashDate from User_Cash where UserID <> 2").isEmpty());
    QCOMPARE(pointsOf(f), QStringLiteral("80"));
    QCOMPARE(cash->ui->UserNum->text(), QStringLiteral("80"));
    // After a booking the entries are cleared, the member stays accepted, and focus returns to the
    // item entry.
    QCOMPARE(cash->ui->Edit2->text(), QString());
    QCOMPARE(cash->ui->Edit5->text(), QString());
    QVERIFY(cash->ui->Edit2->isEnabled());
    QCOMPARE(focusedName(cash), QStringLiteral("Edit2"));
    QCOMPARE(cash->DataSource1->rowCount(), 1);
    QCOMPARE(cash->DataSource1->text(0, 5), QStringLiteral("70"));
    // The member stays accepted below the minimum while points remain.
    enter(cash, "袜子", "5", "5", "0");
    // 80 − 5 = 75, so a booking goes through below the 100-point minimum.
    cash->ui->BtnOk->click();
    QCOMPARE(pointsOf(f), QStringLiteral("75"));
}

void TestCashForm::allPointsRedeemedDisablesEntries()
{
    ProgramFixture f;
    TCashForm *cash = cashFor(f, 120);
    // All 120 points are redeemed: value 150, added cash 30.
    enter(cash, "背包", "150", "120", "30");
    ui::MessageScript shown;
    cash->ui->BtnOk->click();
    QCOMPARE(shown.texts(), QStringList({Success}));
    QCOMPARE(pointsOf(f), QStringLiteral("0"));
    QCOMPARE(cash->ui->UserNum->text(), QStringLiteral("0"));
    // With no points left the entries are disabled and focus returns to the card entry.
    QVERIFY(!cash->ui->Edit2->isEnabled());
    QVERIFY(!cash->ui->Edit6->isEnabled());
    QCOMPARE(focusedName(cash), QStringLiteral("Edit1"));
}

void TestCashForm::pointsChangedSinceLookup_data()
{
    QTest::addColumn<int>("pointsNow");
    QTest::addColumn<QString>("redeemed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("record");
    // The stored 200 are used, not the 120 shown: 150 exceeds 120 yet books, leaving 200 − 150 =
    // 50.
    QTest::newRow("a sale added points") << 200 << "150" << QStringList({Success}) << "200|150|50";
    // 60 is within the 120 shown but above the 40 stored, so it is refused and no record is
    // written.
    QTest::newRow("a return took points") << 40 << "60" << QStringList({TooManyPoints}) << "";
}

void TestCashForm::pointsChangedSinceLookup()
{
    QFETCH(int, pointsNow);
    QFETCH(QString, redeemed);
    QFETCH(QStringList, messages);
    QFETCH(QString, record);
    ProgramFixture f;
    TCashForm *cash = cashFor(f, 120);
    // The stored points change after the lookup while the screen still shows 120.
    f.database().exec(QString("update User_Info set User_Num = %1").arg(pointsNow));
    // Added cash is value minus points (50 or 140), so the cash check passes.
    enter(cash, "伞", "200", redeemed, QString::number(200 - redeemed.toInt()));
    ui::MessageScript shown;
    cash->ui->BtnOk->click();
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(f.database().scalar("select CashNumOld || '|' || CashNum || '|' || CashNumNew from User_Cash"), record);
    // Refused bookings leave pointsNow unchanged; a booking deducts from it, e.g. 200 − 150 = 50.
    QCOMPARE(pointsOf(f), QString::number(record.isEmpty() ? pointsNow : pointsNow - redeemed.toInt()));
}

void TestCashForm::failingPointsUpdateWritesNothing()
{
    ProgramFixture f;
    TCashForm *cash = cashFor(f, 150);
    // The trigger aborts any update of member rows, so the points deduction fails after the checks
    // pass.
    f.database().exec("create trigger Failing before update on User_Info begin select raise(abort, '磁盘已满'); end");
    enter(cash, "伞", "50", "30", "20");
    ui::MessageScript shown;
    cash->ui->BtnOk->click();
    // The trigger's text must reach the user as the error message.
    verifyOneError(shown, QStringLiteral("磁盘已满"));
    // The record and the deduction go together: the failed update leaves no record and the shown
    // points stay at 150.
    QCOMPARE(records(f), 0);
    QCOMPARE(pointsOf(f), QStringLiteral("150"));
    QCOMPARE(cash->ui->UserNum->text(), QStringLiteral("150"));
}

void TestCashForm::apostrophesInEntries()
{
    ProgramFixture f;
    TCashForm *cash = cashFor(f, 150);
    // The operator name carries an ASCII apostrophe and a trailing blank, both stored unchanged.
    f.registry().LoginForm->ui->MyAdminName->setText("o'neil ");
    enter(cash, "Tom's 杯", "50", "30", "20", "it's");
    ui::MessageScript shown;
    cash->ui->BtnOk->click();
    QCOMPARE(shown.texts(), QStringList({Success}));
    // Apostrophes in the item and remarks are stored as U+2019, unlike the operator name.
    const QString apostrophe = QString(QChar(0x2019));
    QCOMPARE(f.database().scalar("select CashProName || '|' || CashOther || '|' || CashAdmin from User_Cash"),
             "Tom" + apostrophe + "s 杯|it" + apostrophe + "s|o'neil ");
}

void TestCashForm::closeForgetsPassword()
{
    ProgramFixture f;
    TCashForm *cash = openCash(f);
    // These stand for a password answered earlier on the screen.
    cash->ui->lbl_CardPwd->setText("123");
    cash->ui->lbl_CardPwdFlag->setText("1");
    cash->ui->btnClose->click();
    QVERIFY(!cash->isVisible());
    QCOMPARE(cash->ui->lbl_CardPwd->text(), QString());
    // Closing clears the answer and resets the flag.
    QCOMPARE(cash->ui->lbl_CardPwdFlag->text(), QStringLiteral("0"));
}

void TestCashForm::mainWindowOpensItAfterClosingBusinessScreens()
{
    ProgramFixture f;
    f.signIn();
    // An open member screen is hidden when the main window's redeem button opens the redemption
    // screen.
    QWidget *member = f.registry().byName("MemberForm");
    member->show();
    f.registry().Main->findChild<QToolButton *>("BtnDuiFen")->click();
    QVERIFY(!member->isVisible());
    QVERIFY(f.registry().CashForm->isVisible());
}

void TestCashForm::cardGivenToAnotherMemberMeanwhile_data()
{
    // The test runs once for each database engine row the helper adds.
    addEngineColumn();
    addEngineRows("card handed on while the screen is open");
}

// The card accepted for one member is given to another at another counter before the booking:
// the booking refuses it, writes nothing, and no member stays accepted.
void TestCashForm::cardGivenToAnotherMemberMeanwhile()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // The member who receives card C001 already holds 500 points before C001 is accepted with 300.
    addMember(f, "C002", 500);
    TCashForm *cash = cashFor(f, 300);
    enter(cash, "围巾", "50", "30", "20");
    ui::MessageScript messages;
    {
        // The first update gives the accepted member card OLD1, the second hands C001 to the
        // 500-point member; the booking click runs while this change is in progress.
        HeldChange other(f.database(), {"update User_Info set User_Card = 'OLD1' where User_Card = 'C001'",
                                        "update User_Info set User_Card = 'C001' where User_Card = 'C002'"},
                         1500);
        cash->ui->BtnOk->click();
        // finish must report an empty string for the other change.
        QCOMPARE(other.finish(), QString());
    }

    // The only message is the one core::cardChangedHands gives for C001.
    QCOMPARE(messages.texts(), QStringList{core::cardChangedHands("C001")});
    QCOMPARE(records(f), 0);
    // The first member keeps 300 under OLD1, and the new C001 holder keeps 500: neither lost
    // points.
    QCOMPARE(f.database().scalar("select User_Num from User_Info where User_Card = 'OLD1'"), QString("300"));
    QCOMPARE(pointsOf(f), QString("500"));
    // The refusal also drops the accepted member and disables the entries.
    QVERIFY(cash->ui->UserCard->text().isEmpty());
    QVERIFY(!cash->ui->Edit2->isEnabled());
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot.
QTEST_MAIN(TestCashForm)
#include "tst_cashform.moc"
