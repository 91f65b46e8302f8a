// The main roads of the built screens, each run once on the database file and once on the
// database server (the server dialect on the throwaway PostgreSQL server): sign-in and the
// settings load, card creation, the member list and editing, the picker, a free-entry sale
// posted and its receipt, a posting that fails part-way leaving nothing, and one that finds the
// member busy at another counter.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "members/CreateCard.h"
#include "members/FrmQueryUserInfo.h"
#include "members/MemberForm.h"
#include "members/ModiMemberInfo.h"
#include "members/ViewForm.h"
#include "platform/db/Db.h"
#include "platform/print/Print.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_CreateCard.h"
#include "ui_FrmQueryUserInfo.h"
#include "ui_LoginForm.h"
#include "ui_MemberForm.h"
#include "ui_ModiMemberInfo.h"
#include "ui_PayType_Frm.h"
#include "ui_SaleForm.h"
#include "ui_ViewForm.h"

#include <QTest>

namespace {

// The exact text the payment screen shows after a posting succeeds; the sale tests compare the
// whole message list against it, so any other message shown alongside fails them.
const QString Success = QStringLiteral("收款结帐成功，请刷卡，操作下一位客户！");

// Each member starts with stored value 100 (unless a balance is given), 10 points, spending 1000,
// no lock and an expiry far ahead, so memberTotals on an untouched member reads "100|10|1000".
void addMember(ProgramFixture &f, const QString &card, const QString &name, const QString &balance = "100")
{
    f.database().addMember(card, {{"User_Name", name}, {"User_Sex", "女"}, {"User_Brithday", "1988-1-1"},
                                  {"User_Date", "2999-01-01"}, {"User_Stop", 0}, {"User_ChuZhi", balance},
                                  {"User_Num", 10}, {"User_MoneyAll", 1000}});
}

// Stored value, points and spending of the member, as the program prints them.
QString memberTotals(ProgramFixture &f, const QString &card)
{
    const QString where = " from User_Info where User_Card = '" + card + "'";
    // Three single-value queries joined with "|", for example "100|10|1000" for a member added by
    // addMember and not yet sold to.
    return f.database().scalar("select User_ChuZhi" + where) + "|" + f.database().scalar("select User_Num" + where)
           + "|" + f.database().scalar("select User_MoneyAll" + where);
}

// The sale screen on member C001 with two lines: 88.5 x 2 and 120 (note "XL").
TSaleForm *basketOfTwo(ProgramFixture &f)
{
    // Expected total 297 = 88.5 x 2 + 120 x 1; the tests below tender against this figure.
    addMember(f, "C001", "王芳");
    TSaleForm *sale = openSale(f);
    acceptCard(sale, QStringLiteral("C001"));
    addLine(sale, QStringLiteral("衬衫"), "88.5", "2");
    addLine(sale, QStringLiteral("牛仔裤"), "120", "1", "XL");
    return sale;
}

} // namespace

// Each test function reads the engine its _data twin put in the row and builds its own
// ProgramFixture on it, so row counts such as "count(*) from User_Info is 1" are taken from what
// that test alone wrote.
class TestEngines : public QObject {
    Q_OBJECT

private slots:
    void signsInAndLoadsSettings_data();
    void signsInAndLoadsSettings();
    void refusesAWrongPassword_data();
    void refusesAWrongPassword();
    void createsCard_data();
    void createsCard();
    void refusesADuplicateCardInAnotherCase_data();
    void refusesADuplicateCardInAnotherCase();
    void listsMembersWithTheirLock_data();
    void listsMembersWithTheirLock();
    void editsMember_data();
    void editsMember();
    void pickerFindsMembers_data();
    void pickerFindsMembers();
    void inquiryFindsNamesWithABackslash_data();
    void inquiryFindsNamesWithABackslash();
    void postsAFreeEntrySale_data();
    void postsAFreeEntrySale();
    void emptyLineNumbersAreSoldAsZero_data();
    void emptyLineNumbersAreSoldAsZero();
    void failingPostingLeavesNothing_data();
    void failingPostingLeavesNothing();
    void receiptReadsThePostedSale_data();
    void receiptReadsThePostedSale();
    void busyMemberWritesNothing_data();
    void busyMemberWritesNothing();
};

void TestEngines::signsInAndLoadsSettings_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("group");
    // The typed name and the group label the login form must show for operator 1 afterwards.
    addEngineRows("administrator", QStringLiteral("qorvu"), QStringLiteral("99"));
    // The database's own comparison decides, and on both engines it ignores case.
    addEngineRows("name in capitals", QStringLiteral("QORVU"), QStringLiteral("99"));
}

void TestEngines::signsInAndLoadsSettings()
{
    QFETCH(Engine, engine);
    QFETCH(QString, typedName);
    QFETCH(QString, group);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.database().exec("update DataSeting set Biaoti = ' 小票 ', FFloatNum = 1, FEnabledCard = 1, SaoMaYes = '0'");
    ui::MessageScript messages;
    f.signIn(typedName, QStringLiteral("qorvu"));

    QCOMPARE(messages.texts(), QStringList());
    // The kind the program records after sign-in: 1 for the database file, 2 for the server.
    QCOMPARE(settings().DatabaseKind, engine == Engine::File ? 1 : 2);
    QCOMPARE(f.registry().LoginForm->ui->MyAdminGroup->text(), group);
    QCOMPARE(f.registry().LoginForm->ui->MyAdminID->text(), QStringLiteral("1"));
    QCOMPARE(f.registry().LoginForm->ui->MyAdminName->text(), QStringLiteral("qorvu"));
    QCOMPARE(settings().Biaoti, QStringLiteral("小票"));
    QCOMPARE(settings().FFloatNum, 1);
    QCOMPARE(settings().FEnabledCard, 1);
    // Not touched by the update above, so 100 is the value the fixture's settings row already
    // holds.
    QCOMPARE(settings().JifenSeting, 100);
}

void TestEngines::refusesAWrongPassword_data()
{
    addEngineColumn();
    addEngineRows("wrong password");
}

void TestEngines::refusesAWrongPassword()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    // A quote inside the password must end in the plain refusal message, not in a database error,
    // and no operator id is filled in.
    f.signIn(QStringLiteral("qorvu"), QStringLiteral("x'y"));
    QCOMPARE(messages.texts(), QStringList{"操作员或密码输入不正确，请重试！"});
    QVERIFY(f.registry().LoginForm->ui->MyAdminID->text().isEmpty());
}

void TestEngines::createsCard_data()
{
    addEngineColumn();
    addEngineRows("new card");
}

void TestEngines::createsCard()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.signIn();
    TCreateCard *screen = f.registry().CreateCard;
    screen->show();
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserCard->setText("A100");
    ui.UserName->setText("O'Neil");
    ui.UserSex->setCurrentIndex(ui.UserSex->findText("女"));
    ui.UserYear->setCurrentIndex(ui.UserYear->findText("1988"));
    ui.UserMonth->setCurrentIndex(ui.UserMonth->findText("6"));
    ui.UserDay->setCurrentIndex(ui.UserDay->findText("15"));
    ui.dtp_CardDate->setDate(QDate(2030, 5, 1));
    ui::MessageScript messages;
    ui.BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(f.database().count("select count(*) from User_Info"), 1);
    QCOMPARE(f.database().scalar("select User_Name from User_Info"), QString("O%1Neil").arg(QChar(0x2019)));
    // Built from the three combo boxes without zero padding: year 1988, month 6, day 15 give
    // "1988-6-15".
    QCOMPARE(f.database().scalar("select User_Brithday from User_Info"), QStringLiteral("1988-6-15"));
    QCOMPARE(f.database().count("select count(*) from User_Info where User_Date = '2030-05-01'"), 1);
    // A new card starts with 0 points and unlocked; "||" joins the two values as text on both
    // engines.
    QCOMPARE(f.database().scalar("select User_Num || '|' || User_Stop from User_Info"), QStringLiteral("0|0"));
}

void TestEngines::refusesADuplicateCardInAnotherCase_data()
{
    addEngineColumn();
    addEngineRows("card in small letters");
}

void TestEngines::refusesADuplicateCardInAnotherCase()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "AB1", "甲");
    f.signIn();
    TCreateCard *screen = f.registry().CreateCard;
    screen->show();
    Ui::TCreateCard &ui = *screen->ui;
    // Same letters as the stored "AB1" in lower case, so the card check must ignore case.
    ui.UserCard->setText("ab1");
    ui.UserName->setText("乙");
    ui.UserSex->setCurrentIndex(ui.UserSex->findText("男"));
    ui::MessageScript messages;
    ui.BtnOk->click();

    // Only the count is checked: one refusal message, and the table still holds just the first
    // member.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(f.database().count("select count(*) from User_Info"), 1);
}

void TestEngines::listsMembersWithTheirLock_data()
{
    addEngineColumn();
    QTest::addColumn<QStringList>("locks");
    // The server's text shows the lock as words, the file's as the stored number.
    QTest::newRow("file") << Engine::File << QStringList{"0", "1"};
    QTest::newRow("server") << Engine::Server << QStringList{"启用", "锁定"};
}

void TestEngines::listsMembersWithTheirLock()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, locks);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    // A1 becomes locked with spending 12.5, while A2 keeps the 1000 from addMember; these drive
    // the lock and ordering checks below.
    f.database().exec("update User_Info set User_Stop = 1, User_MoneyAll = 12.5 where User_Card = 'A1'");
    f.signIn();
    TMemberForm *list = f.registry().MemberForm;
    list->show();

    QCOMPARE(list->DataSource1->titles(),
             QStringList({"序号", "卡号", "姓名", "性别", "积分", "消费金额", "储值金额", "出生日期", "有效期", "锁定",
                          "职业", "文化程度", "爱好颜色", "码号", "腰围", "电话", "手机", "时间"}));
    QCOMPARE(columnTexts(list->DataSource1, 1), QStringList({"A2", "A1"}));
    QCOMPARE(columnTexts(list->DataSource1, 9), locks);
    // Spending prints as stored, without added decimals: "1000" and "12.5".
    QCOMPARE(columnTexts(list->DataSource1, 5), QStringList({"1000", "12.5"}));
    QCOMPARE(columnTexts(list->DataSource1, 8), QStringList({"2999-01-01", "2999-01-01"}));

    // With the box checked the rows follow spending from high to low: A2 (1000) before A1 (12.5).
    list->ui->CheckBox1->setChecked(true);
    QCOMPARE(columnTexts(list->DataSource1, 1), QStringList({"A2", "A1"}));
    // A1 now outspends A2; the box is toggled off and on so the list reads the new figure and puts
    // A1 first.
    f.database().exec("update User_Info set User_MoneyAll = 5000 where User_Card = 'A1'");
    list->ui->CheckBox1->setChecked(false);
    list->ui->CheckBox1->setChecked(true);
    QCOMPARE(columnTexts(list->DataSource1, 1), QStringList({"A1", "A2"}));
}

void TestEngines::editsMember_data()
{
    addEngineColumn();
    addEngineRows("new address, birthday and lock");
}

void TestEngines::editsMember()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    f.signIn();
    // The editor opens the member whose User_ID is in this login field, here A1's.
    f.registry().LoginForm->ui->MyUserID->setText(f.database().scalar("select User_ID from User_Info where User_Card = 'A1'"));
    TModiMemberInfo *editor = f.registry().ModiMemberInfo;
    editor->show();
    QCOMPARE(editor->ui->Edit2->text(), QStringLiteral("甲"));
    QCOMPARE(editor->ui->ComboBox2->currentText(), QStringLiteral("1988"));
    editor->ui->Edit10->setText(" 杭州 ");
    // Year, month and day are set as edit text rather than picked; the stored birthday comes back
    // zero-padded as "2000-02-29", unlike the creation screen's "1988-6-15", and 29 February is
    // valid because 2000 is a leap year.
    editor->ui->ComboBox2->setEditText("2000");
    editor->ui->ComboBox3->setEditText("2");
    editor->ui->ComboBox4->setEditText("29");
    editor->ui->chk_UserCardStop->setChecked(true);
    editor->ui->dtp_CardDate->setDate(QDate(2031, 1, 2));
    ui::MessageScript messages;
    editor->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    const QString a1 = " from User_Info where User_Card = 'A1'";
    QCOMPARE(f.database().scalar("select User_Address" + a1), QStringLiteral("杭州"));
    QCOMPARE(f.database().scalar("select User_Brithday" + a1), QStringLiteral("2000-02-29"));
    QCOMPARE(f.database().scalar("select User_Stop" + a1), QStringLiteral("1"));
    QCOMPARE(f.database().count("select count(*)" + a1 + " and User_Date = '2031-01-02'"), 1);
    // The other member's address stays empty, so the update reached only A1's row.
    QCOMPARE(f.database().scalar("select User_Address from User_Info where User_Card = 'A2'"), QString());

    // Another member's card, typed in other letters, is refused.
    messages.clear();
    editor->show();
    // Lower-case "a2" belongs to the other member A2; the save must be refused and A1's card left
    // as it was.
    editor->ui->Edit1->setText("a2");
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"已经卡号已经存在，不能重复，请换一个！"});
    QCOMPARE(f.database().count("select count(*) from User_Info where User_Card = 'A1'"), 1);
}

void TestEngines::pickerFindsMembers_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("cards");
    // "c1" matches C10 but not X100, so the card filter is a part match that ignores case.
    addEngineRows("part of the card in other letters", QStringLiteral("edtUserCard"), QStringLiteral("c1"),
                  QStringList{"C10"});
    // Both names starting with the typed character match, the third member does not.
    addEngineRows("part of the name", QStringLiteral("edtUserName"), QStringLiteral("小"),
                  QStringList{"C10", "X100"});
    // A filter that matches nothing leaves an empty list, not an error.
    addEngineRows("no match", QStringLiteral("edtUserCard"), QStringLiteral("zz"), QStringList{});
}

void TestEngines::pickerFindsMembers()
{
    QFETCH(Engine, engine);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QStringList, cards);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C10", "小明");
    addMember(f, "X100", "小红");
    addMember(f, "Q7", "大刚");
    f.signIn();
    TFrmQueryUserInfo *picker = f.registry().FrmQueryUserInfo;
    picker->show();
    // Before anything is typed all three members show, in the order they were added.
    QCOMPARE(columnTexts(picker->DataSource1, 1), QStringList({"C10", "X100", "Q7"}));

    // The edit is found by the object name from the row; setting its text alone must refilter,
    // with no button pressed.
    picker->findChild<QLineEdit *>(edit)->setText(typed);
    QCOMPARE(columnTexts(picker->DataSource1, 1), cards);
}

void TestEngines::inquiryFindsNamesWithABackslash_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("cards");
    // Every name holding a backslash matches (C10, C12, C13) and C11, which has none, does not;
    // the expected order runs from the highest card down.
    addEngineRows("the backslash alone", QStringLiteral("\\"), QStringList({"C13", "C12", "C10"}));
    // "a\b" finds "A\B 李" with case ignored, but not "AB\", where the letters and the backslash
    // stand in another order.
    addEngineRows("inside the name, in other letters", QStringLiteral("a\\b"), QStringList{"C12"});
    // "B\" finds only the name ending in it; "A\B" has the backslash before the B.
    addEngineRows("at the end", QStringLiteral("B\\"), QStringList{"C13"});
}

// The server's like would take a typed backslash as its escape character and find nothing.
void TestEngines::inquiryFindsNamesWithABackslash()
{
    QFETCH(Engine, engine);
    QFETCH(QString, typed);
    QFETCH(QStringList, cards);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C10", "王\\小明");
    addMember(f, "C11", "AB 王");
    addMember(f, "C12", "A\\B 李");
    addMember(f, "C13", "AB\\");
    f.signIn();
    ui::MessageScript messages;
    TViewForm *inquiry = f.registry().ViewForm;
    inquiry->show();
    // Typed key by key as a user would, then the search runs from the button.
    QTest::keyClicks(inquiry->ui->Edit2, typed);
    inquiry->ui->BitBtn4->click();
    // No message at all: the search neither fails nor warns.
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(columnTexts(inquiry->DataSource3, 1), cards);
}

void TestEngines::postsAFreeEntrySale_data()
{
    addEngineColumn();
    addEngineRows("cash and stored value");
}

void TestEngines::postsAFreeEntrySale()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    TSaleForm *sale = basketOfTwo(f);
    // The running total shows with two decimals: 177 + 120 = 297.00.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QStringLiteral("297.00"));
    QCOMPARE(columnTexts(sale->BasketModel, 2), QStringList({"衬衫", "牛仔裤"}));
    TPayType_Frm *pay = openPayment(sale);
    // 270 in cash and 27 from stored value cover 297 exactly, so the OK button must be enabled.
    tender(pay, "270", "27");
    QVERIFY(pay->ui->BtnOk->isEnabled());
    pay->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    QCOMPARE(f.database().scalar("select PriceAll from S_Sale") + "|" + f.database().scalar("select FCashAll from S_Sale")
                 + "|" + f.database().scalar("select FCardAll from S_Sale"),
             QStringLiteral("297|270|27"));
    // Only checks that a sale date after 2000 was written, not which day.
    QCOMPARE(f.database().count("select count(*) from S_Sale where SaleDate >= '2000-01-01'"), 1);
    // PaySaleID holds the id of the sale just posted, the only row in S_Sale.
    QCOMPARE(PaySaleID, f.database().count("select SaleID from S_Sale"));
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where SaleID = " + QString::number(PaySaleID)), 2);
    QCOMPARE(f.database().scalar("select ProSalePrice from S_SaleDetail where ProName = '衬衫'"), QStringLiteral("88.5"));
    QCOMPARE(f.database().scalar("select OrderOther from S_SaleDetail where ProName = '牛仔裤'"), QStringLiteral("XL"));
    // Stored value 100 - 27 = 73; points 10 + 296 = 306; spending 1000 + 297 = 1297.
    QCOMPARE(memberTotals(f, "C001"), QStringLiteral("73|306|1297"));
    // A posted sale empties the basket.
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

void TestEngines::emptyLineNumbersAreSoldAsZero_data()
{
    addEngineColumn();
    addEngineRows("brand, category, guide and list price left empty");
}

// A basket line whose keys or list price are empty (a row kept from an older program) is sold
// with 0 in their place, as the sale line reads the basket's numbers.
void TestEngines::emptyLineNumbersAreSoldAsZero()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    TSaleForm *sale = basketOfTwo(f);
    // Clears the shirt row's keys and list price in the basket after it was filled, as an older
    // program's row would hold them.
    f.database().exec("update S_Order set BrandID = null, ProSortID = null, DaogouID = null, ProPrice = null "
                      "where ProName = '衬衫'");
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "297", "0");
    pay->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{Success});
    // The null fields arrive as 0 while price 88.5, quantity 2 and points 88 are written as for a
    // normal line.
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where ProName = '衬衫' and BrandID = 0 "
                                "and ProSortID = 0 and DaogouID = 0 and ProPrice = 0 and ProSalePrice = 88.5 "
                                "and ProShuliang = 2 and ProJifen = 88"),
             1);
}

void TestEngines::failingPostingLeavesNothing_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    // Each row makes a different step of the posting fail: the sale line insert, the member totals
    // update or the basket delete.
    addEngineRows("sale line insert", QStringLiteral("insert"), QStringLiteral("S_SaleDetail"));
    addEngineRows("member totals", QStringLiteral("update of User_Num"), QStringLiteral("User_Info"));
    addEngineRows("basket delete", QStringLiteral("delete"), QStringLiteral("S_Order"));
}

void TestEngines::failingPostingLeavesNothing()
{
    QFETCH(Engine, engine);
    QFETCH(QString, event);
    QFETCH(QString, table);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    TSaleForm *sale = basketOfTwo(f);
    // From here on the chosen event on that table raises an error carrying this text.
    addFailingTrigger(f.database(), event, table, QStringLiteral("磁盘已满"));
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "270", "27");
    pay->ui->BtnOk->click();

    verifyOneError(messages, QStringLiteral("磁盘已满"));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    // The basket keeps both lines, so the sale can be paid again without rebuilding it.
    QCOMPARE(f.database().count("select count(*) from S_Order"), 2);
    QCOMPARE(memberTotals(f, "C001"), QStringLiteral("100|10|1000"));
    // The payment screen stays open with its amounts, which the retry below relies on.
    QVERIFY(pay->isVisible());

    // Once the fault is gone the same payment posts in full.
    removeFailingTrigger(f.database(), table);
    messages.clear();
    // Same tender as before (270 cash, 27 stored value), so the totals must match the plain
    // posting test exactly.
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 2);
    QCOMPARE(memberTotals(f, "C001"), QStringLiteral("73|306|1297"));
}

void TestEngines::receiptReadsThePostedSale_data()
{
    addEngineColumn();
    addEngineRows("58 mm receipt");
}

void TestEngines::receiptReadsThePostedSale()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // Turns printing on with the large layout and one copy, so exactly one document is expected.
    f.database().exec("update DataSeting set PrintYesOrNo = 1, PrintBig = 1, FPrintCount = 1");
    ui::MessageScript shown;
    print::PrintRecorder recorder;
    TSaleForm *sale = basketOfTwo(f);
    TPayType_Frm *pay = openPayment(sale);
    // All cash: 300 - 297 leaves 3 change, with 0 taken from stored value.
    tender(pay, "300", "0");
    pay->ui->BtnOk->click();

    QCOMPARE(recorder.documents().size(), 1);
    // The lines and amounts the receipt read back from the posted sale, blanks collapsed.
    QStringList texts;
    for (const print::PrintedText &text : recorder.documents().first().texts)
        texts << text.text.simplified();
    // The fixed prefix followed by PaySaleID padded to eight digits with zeros, for example sale 1
    // gives the prefix then "00000001".
    QVERIFY(texts.contains(QStringLiteral("流水号：2008") + QString("%1").arg(PaySaleID, 8, 10, QChar(u'0'))));
    QVERIFY(texts.contains(QStringLiteral("会员卡：C001 收银员：001")));
    const int lines = texts.indexOf(QStringLiteral("衬衫"));
    // Each item takes two lines: its name, with the note in brackets when it has one, then a line
    // holding quantity, price and amount, for example 2 x 88.5 = 177.
    QCOMPARE(texts.mid(lines, 4), QStringList({"衬衫", "100000001 2 88.5 177", "牛仔裤 (XL)", "100000002 1 120 120"}));
    const int totals = texts.indexOf(QStringLiteral("总价格 RMB 297.00"));
    // Change 3 = 300 - 297; points 296 = 88 x 2 + 120, matching the shirt line's 88 points in the
    // test above; total points 306 = 10 + 296.
    QCOMPARE(texts.mid(totals, 6), QStringList({"总价格 RMB 297.00", "现金 300", "储值 0", "找零 3", "积分 296", "总积分 306"}));
}

void TestEngines::busyMemberWritesNothing_data()
{
    addEngineColumn();
    QTest::addColumn<QStringList>("hold");
    // Another counter in the middle of its own posting: the whole file, or the member's row.
    QTest::newRow("file") << Engine::File << QStringList{"begin immediate"};
    QTest::newRow("server") << Engine::Server
                            << QStringList{"begin", "select User_ID from User_Info where User_Card = 'C001' for update"};
}

void TestEngines::busyMemberWritesNothing()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, hold);
    REQUIRE_ENGINE(engine);
    const int previousTimeout = db::busyTimeout();
    db::setBusyTimeout(200);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    TSaleForm *sale = basketOfTwo(f);
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "297", "0");
    // Run through the fixture's database handle, which acts as the other counter holding its lock
    // while the program posts.
    for (const QString &statement : hold)
        f.database().exec(statement);
    pay->ui->BtnOk->click();
    // Ends the other counter's hold before the checks and the retry, so the second click can take
    // the lock.
    f.database().exec("rollback");
    db::setBusyTimeout(previousTimeout);

    // Exactly one message, starting with the busy text; the full text is printed if it does not
    // match.
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.last().startsWith(QStringLiteral("数据库正忙")), qPrintable(messages.last()));
    QVERIFY(pay->isVisible());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 2);
    QCOMPARE(memberTotals(f, "C001"), QStringLiteral("100|10|1000"));

    messages.clear();
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{Success});
    // Stored value stays 100 because all 297 was paid in cash; points 10 + 296 = 306 and spending
    // 1000 + 297 = 1297 are posted once, not twice.
    QCOMPARE(memberTotals(f, "C001"), QStringLiteral("100|306|1297"));
}

QTEST_MAIN(TestEngines)
#include "tst_engines.moc"
