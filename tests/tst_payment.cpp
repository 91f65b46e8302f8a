// The basket payment dialog opened from the free-entry sale screen on a fresh database file:
// amounts and the OK button, keys, refusals, the posting checked row by row, a posting that
// fails part-way, members or stores that are gone, and the receipt copies.
#include "app/Registry.h"
#include "core/ScreenCommon.h"
#include "platform/db/Db.h"
#include "platform/print/Print.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_PayType_Frm.h"
#include "ui_SaleForm.h"

#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The message texts the tests expect. Most are compared whole.
const QString Success = QStringLiteral("收款结帐成功，请刷卡，操作下一位客户！");
const QString BothZero = QStringLiteral("现金和储值卡金额不能同时为空，请重新输入现金或储值卡金额!");
const QString NotEnough = QStringLiteral("储值卡内金额不足,请充值!");
const QString ShortOnCash = QStringLiteral("收款方式中实收金额必须要大于等于应收金额!");
const QString Short = QStringLiteral("收款方式中实收金额必须大于等于应收金额!");
const QString PrintFailed = QStringLiteral("打印小票错误，请查看小票打印机设置！");
// CardLimit is only the opening of the card-limit message, whose full text embeds the amounts. It
// is matched with startsWith in okRefusesBadTender.
const QString CardLimit = QStringLiteral("收付款方式中所输入的储值金额[");
// BasketChanged is expected whenever the member's basket no longer matches what the dialog showed.
const QString BasketChanged = QStringLiteral("该会员的购物清单已被更改（可能是另一台收银机），请重新刷卡核对后再收款结帐！");

// Nothing of the sale was written and the member's account is as it was.
void verifyNothingWritten(ProgramFixture &f, int basketLines, const QString &account)
{
    // With nothing written there are no sale headers and no detail rows, and basketLines rows are
    // still in S_Order.
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(f.database().count("select count(*) from S_Order"), basketLines);
    // Stored value, points and total spending are joined by '|', as SQLite renders them. A member
    // created with balance 100 reads 100.0|10|1000.0, because the values come back as reals.
    QCOMPARE(f.database().scalar("select User_ChuZhi || '|' || User_Num || '|' || User_MoneyAll from User_Info "
                                 "where User_ID = 1"),
             account);
}

void addMember(ProgramFixture &f, const QString &card, const QString &balance,
               const QString &points = "10", const QString &money = "1000")
{
    // Adds the member under the given card, with a far future User_Date and User_Stop 0. Points
    // default to 10 and total spending to 1000; balance, points and spending are passed as text.
    f.database().addMember(card, {{"User_Name", "王芳"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                                  {"User_ChuZhi", balance}, {"User_Num", points}, {"User_MoneyAll", money}});
}

// Signs in, shows the sale screen and accepts the card of a member with the given balance.
TSaleForm *saleFor(ProgramFixture &f, const QString &balance, const QString &points = "10",
                   const QString &money = "1000")
{
    // Every member here is added under card C001, so core::memberGone("C001") and
    // core::cardChangedHands("C001") refer to this card.
    addMember(f, "C001", balance, points, money);
    TSaleForm *sale = openSale(f);
    acceptCard(sale, QStringLiteral("C001"));
    return sale;
}

// One member of 100 stored value with one line of the given price, the dialog open.
TPayType_Frm *paymentFor(ProgramFixture &f, const QString &price, const QString &balance = "100")
{
    TSaleForm *sale = saleFor(f, balance);
    addLine(sale, QStringLiteral("衬衫"), price);
    // The dialog opens on the one-line basket. Its due amount is the price of that line.
    return openPayment(sale);
}

// The operator reaches OK however the amounts stand; the posting makes its own checks.
void pressOk(TPayType_Frm *pay)
{
    // Enabling OK by hand bypasses the dialog's own enabling rule. The checks that the posting
    // makes when OK is clicked are then the only ones that act.
    pay->ui->BtnOk->setEnabled(true);
    pay->ui->BtnOk->click();
}

QString lineColumns(const QString &table, const QString &where, const QString &order)
{
    // Builds one string per table: each selected row's columns are joined by '|', and rows are
    // joined by ';' in the given order. A basket and its posted detail rows can then be compared
    // as one value. ifnull is needed because in SQLite, || with NULL yields NULL and would blank
    // the whole row.
    return "select group_concat(Row, ';') from (select BrandID || '|' || ProSortID || '|' || DaogouID || '|' "
           "|| ProName || '|' || ifnull(OrderOther, '') || '|' || ProPrice || '|' || ProSalePrice || '|' "
           "|| ProJifen || '|' || ProShuliang as Row from " + table + " where " + where + " order by " + order + ")";
}

} // namespace

class TestPayment : public QObject {
    Q_OBJECT

private slots:
    void showStartsFromZero_data();
    void showStartsFromZero();
    void amountsFollowTheEdits_data();
    void amountsFollowTheEdits();
    void emptiedEditBecomesZero_data();
    void emptiedEditBecomesZero();
    void enterChecksTheAmount_data();
    void enterChecksTheAmount();
    void moneyKeysAreFiltered();
    void leavingTheCardChecksItsLimits_data();
    void leavingTheCardChecksItsLimits();
    void enterInChangePressesOk_data();
    void enterInChangePressesOk();
    void refusedCardPartIsCorrectedWithKeys_data();
    void refusedCardPartIsCorrectedWithKeys();

    void postingRefusals_data();
    void postingRefusals();
    void missingMemberOrStoreWritesNothing_data();
    void missingMemberOrStoreWritesNothing();
    void cardChangedHandsMeanwhileIsNotCharged_data();
    void cardChangedHandsMeanwhileIsNotCharged();
    void postingWritesEveryRow();
    void amountsAreStoredWithoutNoise();
    void failingStatementWritesNothing_data();
    void failingStatementWritesNothing();
    void cancelWritesNothing();
    void okRefusesBadTender_data();
    void okRefusesBadTender();
    void tenderIsInCents_data();
    void tenderIsInCents();
    void committedBlankIsABlank_data();
    void committedBlankIsABlank();
    void pointsAreStoredWhole_data();
    void pointsAreStoredWhole();
    void changedBasketWritesNothing_data();
    void changedBasketWritesNothing();
    void basketGivenUpBehindTheDialogWritesNothing();
    void longBasketPostsEveryLineInOrder();
    void busyDatabaseWritesNothing();
    void failedReloadLeavesThePaymentDone();

    void receiptCopies_data();
    void receiptCopies();
    void receiptShowsThePaidSale();

    void computedAmountsAreNotCut();
    void pasteObeysTheMoneyKeys_data();
    void pasteObeysTheMoneyKeys();
};

void TestPayment::showStartsFromZero_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<bool>("cardEnabled");
    // A positive balance leaves the card edit usable. A zero or negative balance disables it.
    QTest::newRow("stored value") << "50" << true;
    QTest::newRow("no stored value") << "0" << false;
    QTest::newRow("negative stored value") << "-5" << false;
}

void TestPayment::showStartsFromZero()
{
    QFETCH(QString, balance);
    QFETCH(bool, cardEnabled);
    ProgramFixture f;
    TPayType_Frm *pay = paymentFor(f, "88.5", balance);
    // The due amount is shown with two decimals: price 88.5 reads 88.50.
    QCOMPARE(pay->ui->edt_PayMoney->text(), QStringLiteral("88.50"));
    // The due and received amounts are read-only; only cash and card are typed.
    QVERIFY(pay->ui->edt_PayMoney->isReadOnly());
    QVERIFY(pay->ui->edt_RealMoney->isReadOnly());
    // Cash, card, received and change all start at "0".
    for (QLineEdit *edit : {pay->ui->edt_Cash, pay->ui->edt_Card, pay->ui->edt_RealMoney, pay->ui->edt_PayZero})
        QCOMPARE(edit->text(), QStringLiteral("0"));
    // OK stays disabled until the tender covers the due amount, and the cursor starts in cash.
    QVERIFY(!pay->ui->BtnOk->isEnabled());
    QCOMPARE(focusedName(pay), QStringLiteral("edt_Cash"));
    QCOMPARE(pay->ui->edt_Card->isEnabled(), cardEnabled);
    const QColor cardBackground = pay->ui->edt_Card->palette().color(QPalette::Base);
    // A disabled card edit has a grey (128, 128, 128) base colour; an enabled one does not.
    QCOMPARE(cardBackground == QColor(128, 128, 128), !cardEnabled);
    // Cash text is green and due text is red.
    QCOMPARE(pay->ui->edt_Cash->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(pay->ui->edt_PayMoney->palette().color(QPalette::Text), QColor(255, 0, 0));
}

void TestPayment::amountsFollowTheEdits_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ok");
    // Change is received minus due: 100 - 88.5 = 11.5. It has no trailing zero, unlike the due
    // amount's two decimals.
    QTest::newRow("cash 100 for 88.5") << "88.5" << "100" << "0" << "100" << "11.5" << true;
    // Short cash gives negative change, 50 - 88.5 = -38.5, and OK stays disabled.
    QTest::newRow("short cash") << "88.5" << "50" << "0" << "50" << "-38.5" << false;
    // 58.5 + 30 = 88.5 exactly, so the change is 0 and OK is enabled.
    QTest::newRow("cash and card") << "88.5" << "58.5" << "30" << "88.5" << "0" << true;
    QTest::newRow("card alone") << "88.5" << "0" << "88.5" << "88.5" << "0" << true;
    // 0.1 + 0.2 must read 0.3 with change 0, not the binary sum 0.30000000000000004 that plain
    // doubles give.
    QTest::newRow("no binary noise") << "0.3" << "0.1" << "0.2" << "0.3" << "0" << true;
}

void TestPayment::amountsFollowTheEdits()
{
    QFETCH(QString, price);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, received);
    QFETCH(QString, change);
    QFETCH(bool, ok);
    ProgramFixture f;
    TPayType_Frm *pay = paymentFor(f, price);
    // tender fills the cash and card parts for this dialog.
    tender(pay, cash, card);
    QCOMPARE(pay->ui->edt_RealMoney->text(), received);
    QCOMPARE(pay->ui->edt_PayZero->text(), change);
    QCOMPARE(pay->ui->BtnOk->isEnabled(), ok);
    if (ok && card != "0")
        QCOMPARE(focusedName(pay), QStringLiteral("BtnOk"));    // a completing card amount moves on
}

void TestPayment::emptiedEditBecomesZero_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("cash") << "edt_Cash";
    QTest::newRow("card") << "edt_Card";
}

void TestPayment::emptiedEditBecomesZero()
{
    QFETCH(QString, edit);
    ProgramFixture f;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    tender(pay, "50", "20");
    // Clearing either part puts "0" back into it. In both rows, received and change are then
    // expected to read 0.
    pay->findChild<QLineEdit *>(edit)->clear();
    QCOMPARE(pay->findChild<QLineEdit *>(edit)->text(), QStringLiteral("0"));
    QCOMPARE(pay->ui->edt_RealMoney->text(), QStringLiteral("0"));
    QCOMPARE(pay->ui->edt_PayZero->text(), QStringLiteral("0"));
}

void TestPayment::enterChecksTheAmount_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("ok");
    // Return in cash when short gives the cash-specific message and keeps the cursor in cash.
    QTest::newRow("cash short") << "edt_Cash" << "50" << ShortOnCash << "edt_Cash" << false;
    QTest::newRow("cash paid") << "edt_Cash" << "100" << QString() << "BtnOk" << true;
    // Return in card or in received when short gives the other wording, and sends the cursor to
    // cash.
    QTest::newRow("card short") << "edt_Card" << "50" << Short << "edt_Cash" << false;
    QTest::newRow("received short") << "edt_RealMoney" << "50" << Short << "edt_Cash" << false;
    // Return with the tender covered moves the cursor to OK, with no message.
    QTest::newRow("received paid") << "edt_RealMoney" << "100" << QString() << "BtnOk" << true;
    // Return in the read-only due edit says nothing and moves the cursor to cash.
    QTest::newRow("due edit") << "edt_PayMoney" << "50" << QString() << "edt_Cash" << false;
}

void TestPayment::enterChecksTheAmount()
{
    QFETCH(QString, edit);
    QFETCH(QString, cash);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, ok);
    ProgramFixture f;
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    tender(pay, cash, "0");
    auto *target = pay->findChild<QLineEdit *>(edit);
    target->setFocus();
    // QChar(13) is the carriage return that the Return key types.
    ui::typeKey(target, QChar(13));
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focusedName(pay), focus);
    QCOMPARE(pay->ui->BtnOk->isEnabled(), ok);
    // Return in these edits never posts a sale by itself.
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
}

void TestPayment::moneyKeysAreFiltered()
{
    ProgramFixture f;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    pay->ui->edt_Cash->clear();
    pay->ui->edt_Cash->selectAll();
    // The keys are typed in order: 1, a, ., 5, ., 0, -. The letter, the second point and the minus
    // are dropped, leaving "1.50".
    for (const QChar key : QStringLiteral("1a.5.0-"))
        ui::typeKey(pay->ui->edt_Cash, key);
    QCOMPARE(pay->ui->edt_Cash->text(), QStringLiteral("1.50"));
    // The received amount is shown without the trailing zero: 1.50 becomes 1.5.
    QCOMPARE(pay->ui->edt_RealMoney->text(), QStringLiteral("1.5"));
}

void TestPayment::leavingTheCardChecksItsLimits_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A card part of 50.01 against a balance of 50 is refused as the cursor leaves the card edit.
    // The message quotes the typed part and the due amount, and the cursor goes back to the card
    // edit.
    QTest::newRow("one cent above the balance")
        << "50" << "88.5" << "50.01"
        << QStringLiteral("收付款方式中所输入的储值金额[50.01]不能大于卡面金额[50 ]和应付金额[88.50]!")
        << "edt_Card";
    // A card part of 30 is within the balance of 100 but above the due amount of 20, and is
    // refused the same way.
    QTest::newRow("above the due amount")
        << "100" << "20" << "30"
        << QStringLiteral("收付款方式中所输入的储值金额[30]不能大于卡面金额[100 ]和应付金额[20.00]!")
        << "edt_Card";
    // A card part equal to the balance is accepted, with no message, and the cursor stays where it
    // was sent.
    QTest::newRow("equal to the balance") << "50" << "88.5" << "50" << QString() << "edt_Cash";
}

void TestPayment::leavingTheCardChecksItsLimits()
{
    QFETCH(QString, balance);
    QFETCH(QString, price);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, price, balance);
    pay->ui->edt_Card->setFocus();
    pay->ui->edt_Card->setText(card);
    // Moving the cursor from card to cash is what runs the check made on leaving the card edit.
    pay->ui->edt_Cash->setFocus();
    // A card amount above the due amount completes the payment, so the focus has already left once.
    QCOMPARE(messages.texts().isEmpty(), message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(messages.texts().first(), message);
    QCOMPARE(focusedName(pay), focus);
}

void TestPayment::enterInChangePressesOk_data()
{
    QTest::addColumn<QString>("cash");
    QTest::addColumn<int>("sales");
    // Return in the change edit presses OK. A covering tender posts one sale with the success
    // message; a short one posts nothing and shows no message.
    QTest::newRow("paid in full") << "100" << 1;
    QTest::newRow("short") << "50" << 0;
}

void TestPayment::enterInChangePressesOk()
{
    QFETCH(QString, cash);
    QFETCH(int, sales);
    ProgramFixture f;
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    tender(pay, cash, "0");
    ui::typeKey(pay->ui->edt_PayZero, QChar(13));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), sales);
    QCOMPARE(messages.texts(), sales ? QStringList{Success} : QStringList());
}

// The engine and the list of messages expected along the way come from addCardPartCorrectionRows.
void TestPayment::refusedCardPartIsCorrectedWithKeys_data() { addCardPartCorrectionRows("20.00", ""); }

// A card part above the stored value is refused as the entry hands over to OK, and the card text
// is selected for correcting: the keys that correct it are typed, none of them checks the text
// it is about to change again, and the corrected part pays.
void TestPayment::refusedCardPartIsCorrectedWithKeys()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, meanwhile);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    // The due amount is 20 with a stored value of 32. The corrected card part of 20 leaves 12 on
    // the card, as the last check shows.
    TPayType_Frm *pay = paymentFor(f, "20", "32");
    correctRefusedCardPart(pay, pay->ui->edt_Card, "20.00", "", messages);
    // The corrected part pays the basket in full: the focus is on OK, which Enter presses.
    QCOMPARE(focusedName(pay), QStringLiteral("BtnOk"));
    // The Return typed into the focused OK button posts the payment.
    typeIntoFocus(pay, "\r");
    QCOMPARE(messages.texts(), meanwhile + QStringList{Success});
    // The sale header records a total of 20, paid with 0 cash and 20 from the card.
    QCOMPARE(f.database().count("select count(*) from S_Sale where PriceAll = 20 and FCashAll = 0 and FCardAll = 20"),
             1);
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID = 1 and User_ChuZhi = 12"), 1);
}

void TestPayment::postingRefusals_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("sales");
    QTest::addColumn<QString>("balanceAfter");
    // Both parts zero are refused with BothZero; nothing is posted, and the balance stays 100.
    QTest::newRow("both zero") << "100" << "88.5" << "0" << "0" << BothZero << 0 << "100";
    // The card part 50.01 is one cent above the balance of 50. It is refused with NotEnough at
    // posting, even though 38.49 + 50.01 = 88.5 covers the due amount.
    QTest::newRow("card one cent above balance") << "50" << "88.5" << "38.49" << "50.01" << NotEnough << 0 << "50";
    // A card part equal to the balance posts: 38.5 + 50 = 88.5, and the balance drops to 0.
    QTest::newRow("card equal to balance") << "50" << "88.5" << "38.5" << "50" << Success << 1 << "0";
    // Unlike the both-zero row, a basket priced 0 paid with 0.00 in both parts posts, so the rule
    // depends on the due amount.
    QTest::newRow("0.00 in both for a free basket") << "0" << "0" << "0.00" << "0.00" << Success << 1 << "0";
}

void TestPayment::postingRefusals()
{
    QFETCH(QString, balance);
    QFETCH(QString, price);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(int, sales);
    QFETCH(QString, balanceAfter);
    ProgramFixture f;
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, price, balance);
    tender(pay, cash, card);
    pressOk(pay);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(f.database().count("select count(*) from S_Sale"), sales);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), sales);
    // The basket line is removed only when a sale posts, so 1 - sales lines remain.
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1 - sales);
    QCOMPARE(f.database().scalar("select User_ChuZhi from User_Info"), balanceAfter);
    // The dialog closes only on success.
    QCOMPARE(pay->isVisible(), sales == 0);
}

void TestPayment::missingMemberOrStoreWritesNothing_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    const QString noStore = QStringLiteral("没有找到唯一的店名[本店]，不能收款结帐！");
    // Each row changes the database after the dialog is tendered. The changes are: the member
    // deleted, the one store renamed, or a second store of the same name added.
    addEngineRows("member deleted", QStringLiteral("delete from User_Info"), core::memberGone("C001"));
    addEngineRows("store renamed", QStringLiteral("update SL_Store set StoreName = '别店'"), noStore);
    addEngineRows("store twice", QStringLiteral("insert into SL_Store (StoreName) values ('本店')"), noStore);
}

void TestPayment::missingMemberOrStoreWritesNothing()
{
    QFETCH(Engine, engine);
    QFETCH(QString, change);
    QFETCH(QString, message);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    // These globals are set to values left by some earlier payment, which no row here has. The
    // posting must look the keys up again rather than use them.
    PayUserID = 77;
    PayStoreID = 78;
    tender(pay, "100", "0");
    // The change lands between tendering and OK, as if made elsewhere while the dialog was open.
    f.database().exec(change);
    pressOk(pay);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);
    QVERIFY(pay->isVisible());
    // The keys of the previous payment are not taken for this one.
    QCOMPARE(PayStoreID, 78);
}

void TestPayment::cardChangedHandsMeanwhileIsNotCharged_data()
{
    // The rows supply the statements that another counter runs, including the new member's stored
    // value and User_Date.
    addCardChangeRows("C001", ", User_ChuZhi, User_Date", ", 500, '2999-01-01'");
}

// Card C001 (1000 stored value) is read and a line goes into the member's basket; then another
// counter gives the member a new card, and may issue C001 to a new member. The next line still
// goes into the basket of the member shown, and paying from stored value charges nobody: the
// refusal is plain and nothing is written.
void TestPayment::cardChangedHandsMeanwhileIsNotCharged()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, meanwhile);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TSaleForm *sale = saleFor(f, "1000");
    addLine(sale, QStringLiteral("衬衫"), "44");
    // writeAtAnotherCounter must return an empty string here before the test goes on.
    QCOMPARE(writeAtAnotherCounter(f.database(), meanwhile), QString());
    // The second line goes into member 1's basket, because that is the member the screen still
    // shows.
    addLine(sale, QStringLiteral("长裤"), "44");
    TPayType_Frm *pay = openPayment(sale);
    // The whole due amount is tendered from stored value, so the refusal concerns the card.
    tender(pay, "0", pay->ui->edt_PayMoney->text());
    ui::MessageScript messages;
    pressOk(pay);

    QCOMPARE(messages.texts(), QStringList{core::cardChangedHands("C001")});
    QVERIFY(pay->isVisible());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    // Both lines stay in member 1's basket.
    QCOMPARE(f.database().count("select count(*) from S_Order where UserID = 1"), 2);
    // Member 1 keeps 1000 stored value, 10 points and 1000 spent.
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID = 1 and User_ChuZhi = 1000 "
                                "and User_Num = 10 and User_MoneyAll = 1000"),
             1);
    // Any other member keeps 500 stored value and zero points and spending, so no one was charged.
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID <> 1 and (User_ChuZhi <> 500 "
                                "or User_Num <> 0 or User_MoneyAll <> 0)"),
             0);
}

void TestPayment::postingWritesEveryRow()
{
    ProgramFixture f;
    ui::MessageScript messages;
    TSaleForm *sale = saleFor(f, "100");
    addMember(f, "C002", "0");
    // A line in another member's basket, which the posting must leave in place.
    f.database().exec("insert into S_Order (UserID, ProName) values (2, '别人的篮子')");
    addLine(sale, QStringLiteral("衬衫"), "88.5", "2");
    addLine(sale, QStringLiteral("牛仔裤"), "120", "1", "XL");
    addLine(sale, QStringLiteral("袜子"), "9.9", "3");
    // The total is 88.5×2 + 120 + 9.9×3 = 177 + 120 + 29.7 = 326.70.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QStringLiteral("326.70"));
    // 323 matches the whole part of each price times its quantity: 88×2 + 120 + 9×3.
    QCOMPARE(sale->ui->JifenAll->text(), QStringLiteral("323.00"));
    // The basket is captured before paying, so the detail rows can be compared field by field
    // afterwards.
    const QString basket = f.database().scalar(lineColumns("S_Order", "UserID = 1", "OrderID"));
    TPayType_Frm *pay = openPayment(sale);
    // 300 cash + 26.7 card = 326.7 exactly, so OK is enabled with no change due.
    tender(pay, "300", "26.7");
    QVERIFY(pay->ui->BtnOk->isEnabled());
    pay->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    // Header fields, in order: member 1, operator 1, store 1, total 326.7, points 323.0, cash
    // 300.0, card 26.7, NumAll 0, and FBillNo left NULL.
    QCOMPARE(f.database().scalar("select UserID || '|' || AdminID || '|' || StoreID || '|' || PriceAll || '|' "
                                 "|| JiFenAll || '|' || FCashAll || '|' || FCardAll || '|' || NumAll || '|' "
                                 "|| ifnull(FBillNo, 'null') from S_Sale"),
             QStringLiteral("1|1|1|326.7|323.0|300.0|26.7|0|null"));
    QVERIFY(f.database().scalar("select SaleDate from S_Sale").startsWith(QDate::currentDate().toString("yyyy-MM-dd")));
    // With one header row, count() here returns that row's SaleID, which must equal PaySaleID.
    QCOMPARE(PaySaleID, f.database().count("select SaleID from S_Sale"));
    QCOMPARE(PayUserID, 1);
    QCOMPARE(PayStoreID, 1);

    // The detail rows of this sale copy every basket field, in basket order.
    QCOMPARE(f.database().scalar(lineColumns("S_SaleDetail", "SaleID = " + QString::number(PaySaleID), "SaleDetailID")),
             basket);
    QCOMPARE(f.database().scalar("select group_concat(ProName || 'x' || ProShuliang, ';') from (select * from "
                                 "S_SaleDetail order by SaleDetailID)"),
             QStringLiteral("衬衫x2;牛仔裤x1;袜子x3"));
    // Every detail row belongs to member 1 and is marked as not returned.
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where UserID = 1 and FReturnFlag = 0"), 3);
    // Sold on the free-entry screen: their returns never move stock.
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where FSaleMode = 0"), 3);

    // The account becomes: stored value 100 - 26.7 = 73.3, points 10 + 323 = 333, spending 1000 +
    // 326.7 = 1326.7.
    QCOMPARE(f.database().scalar("select User_ChuZhi || '|' || User_Num || '|' || User_MoneyAll from User_Info "
                                 "where User_ID = 1"),
             QStringLiteral("73.3|333|1326.7"));
    QCOMPARE(f.database().count("select count(*) from S_Order where UserID = 1"), 0);
    // Member 1's basket is emptied, and the other member's line remains.
    QCOMPARE(f.database().count("select count(*) from S_Order where UserID = 2"), 1);

    // After posting, the dialog closes and the sale screen is reset for the next card. The member
    // label is blank, the totals read 0.00, ComboBox4 has no selection, and the cursor is on
    // UserCard.
    QVERIFY(!pay->isVisible());
    QVERIFY(sale->ui->Label16->text().isEmpty());
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QStringLiteral("0.00"));
    QCOMPARE(sale->ui->JifenAll->text(), QStringLiteral("0.00"));
    QCOMPARE(sale->ui->ComboBox4->currentIndex(), -1);
    QCOMPARE(focusedName(sale), QStringLiteral("UserCard"));
}

void TestPayment::amountsAreStoredWithoutNoise()
{
    ProgramFixture f;
    ui::MessageScript messages;
    // Balance 0.3, points 0 and spending 0.1, for one line of 0.2 paid from the card.
    TSaleForm *sale = saleFor(f, "0.3", "0", "0.1");
    addLine(sale, QStringLiteral("纽扣"), "0.2");
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "0", "0.2");
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{Success});
    // 0.3 - 0.2 and 0.1 + 0.2 must be stored as 0.1 and 0.3, not with the trailing digits that
    // double arithmetic gives.
    QCOMPARE(f.database().scalar("select User_ChuZhi || '|' || User_MoneyAll from User_Info"),
             QStringLiteral("0.1|0.3"));
    QCOMPARE(f.database().scalar("select FCashAll || '|' || FCardAll || '|' || PriceAll from S_Sale"),
             QStringLiteral("0.0|0.2|0.2"));
}

void TestPayment::failingStatementWritesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    // Each trigger aborts a different step of the posting: the detail insert, the member's points
    // update, or the basket delete.
    QTest::newRow("sale line insert") << "before insert on S_SaleDetail";
    QTest::newRow("member totals") << "before update of User_Num on User_Info";
    QTest::newRow("basket delete") << "before delete on S_Order";
}

void TestPayment::failingStatementWritesNothing()
{
    QFETCH(QString, trigger);
    ProgramFixture f;
    ui::MessageScript messages;
    TSaleForm *sale = saleFor(f, "100");
    addLine(sale, QStringLiteral("衬衫"), "88.5");
    addLine(sale, QStringLiteral("长裤"), "60");
    // The trigger's abort text is the text the error message must carry.
    f.database().exec("create trigger Failing " + trigger + " begin select raise(abort, '磁盘已满'); end");
    TPayType_Frm *pay = openPayment(sale);
    // 120 + 30 = 150 covers 88.5 + 60 = 148.5, so OK is enabled.
    tender(pay, "120", "30");
    QVERIFY(pay->ui->BtnOk->isEnabled());
    pay->ui->BtnOk->click();

    // The trigger's text is expected to reach the operator as the one error shown.
    verifyOneError(messages, QStringLiteral("磁盘已满"));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    // Whichever step failed, nothing of the sale remains, both basket lines stay, and the account
    // is unchanged.
    QCOMPARE(f.database().count("select count(*) from S_Order"), 2);
    QCOMPARE(f.database().scalar("select User_ChuZhi || '|' || User_Num || '|' || User_MoneyAll from User_Info"),
             QStringLiteral("100.0|10|1000.0"));
    // The dialog stays open with the same tender, so the operator can try again.
    QVERIFY(pay->isVisible());

    // Once the fault is gone the same payment posts in full.
    f.database().exec("drop trigger Failing");
    messages.clear();
    // The same dialog and tender are reused, with no reopening.
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 2);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

void TestPayment::cancelWritesNothing()
{
    ProgramFixture f;
    TSaleForm *sale = saleFor(f, "100");
    addLine(sale, QStringLiteral("衬衫"), "88.5");
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "100", "0");
    // Cancel closes the dialog and writes nothing. The sale screen keeps member C001 and the 88.50
    // total.
    pay->ui->btnCancel->click();
    QVERIFY(!pay->isVisible());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);
    QCOMPARE(sale->ui->Label16->text(), QStringLiteral("C001"));
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QStringLiteral("88.50"));
}

void TestPayment::okRefusesBadTender_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A card part of 95 is within the balance of 100 but above the due amount of 88.5.
    QTest::newRow("card above due") << "100" << "88.5" << "0" << "95" << CardLimit << "edt_Card";
    // A card part of 450 is well within the balance of 1000 but above the due amount of 50. OK
    // checks it again, whatever was checked while typing.
    QTest::newRow("card raised after its check") << "1000" << "50" << "10" << "450" << CardLimit << "edt_Card";
    // A negative card part is refused, even with cash covering the due amount.
    QTest::newRow("negative card part")
        << "100" << "88.5" << "100" << "-5" << QStringLiteral("储值卡金额[-5]不能为负数，请重新输入!") << "edt_Card";
    // Letters, and an exponent form such as 1e3, are not valid amounts.
    QTest::newRow("garbage cash")
        << "100" << "88.5" << "abc" << "0" << QStringLiteral("现金金额[abc]不是有效的金额，请重新输入!") << "edt_Cash";
    QTest::newRow("exponent cash")
        << "100" << "88.5" << "1e3" << "0" << QStringLiteral("现金金额[1e3]不是有效的金额，请重新输入!") << "edt_Cash";
    QTest::newRow("negative cash")
        << "100" << "88.5" << "-100" << "0" << QStringLiteral("现金金额[-100]不能为负数，请重新输入!") << "edt_Cash";
    // 50 + 30 = 80 is below 88.5.
    QTest::newRow("cash and card below due") << "100" << "88.5" << "50" << "30" << Short << "edt_Cash";
    // A cash amount of ten whole digits is over the limit named in the message.
    QTest::newRow("cash of ten whole digits") << "100" << "88.5" << "1000000000" << "0"
                                              << QStringLiteral("现金金额超出范围，最多9位整数、4位小数!") << "edt_Cash";
    // Five decimals in the card part are refused with the card's own decimals message.
    QTest::newRow("card part of five decimals") << "100" << "88.5" << "0" << "88.50001"
                                                << QStringLiteral("储值卡金额最多只能有2位小数!") << "edt_Card";
}

// OK re-checks every amount when it is pressed, whatever the edits' own handlers let through.
void TestPayment::okRefusesBadTender()
{
    QFETCH(QString, balance);
    QFETCH(QString, price);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, price, balance);
    tender(pay, cash, card);
    // Messages shown while tendering are cleared, so only what OK shows is counted.
    messages.clear();
    pressOk(pay);
    // OK shows exactly one message, which must start with the row's text, and puts the cursor on
    // the offending edit.
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.last().startsWith(message), qPrintable(messages.last()));
    QCOMPARE(focusedName(pay), focus);
    QVERIFY(pay->isVisible());
    // The balance was added as text and is stored as a real, so "100" reads back as "100.0".
    verifyNothingWritten(f, 1, balance + ".0|10|1000.0");
}

// The engine, the two parts, the expected message and the expected focus come from
// addTenderInCentsRows.
void TestPayment::tenderIsInCents_data() { addTenderInCentsRows(); }

// A part finer than cents is refused on OK with its own message, selected for correcting, and
// nothing is written; parts in cents, however written, are paid as those cents.
void TestPayment::tenderIsInCents()
{
    QFETCH(Engine, engine);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, "200");
    tender(pay, cash, card);
    messages.clear();
    pressOk(pay);

    if (message.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{Success});
        // The accepted rows must post 189.45 cash and 10.55 card against 200, leaving 100 - 10.55
        // = 89.45 on the card.
        QCOMPARE(f.database().count("select count(*) from S_Sale where PriceAll = 200 and FCashAll = 189.45 and "
                                    "FCardAll = 10.55"),
                 1);
        QCOMPARE(f.database().count("select count(*) from User_Info where User_ID = 1 and User_ChuZhi = 89.45"), 1);
        return;
    }
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(pay), focus);
    const auto *part = pay->findChild<QLineEdit *>(focus);
    // The refused part's whole text is selected, so typing replaces it.
    QCOMPARE(part->selectedText(), part->text());
    QVERIFY(pay->isVisible());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(f.database().count("select count(*) from S_Order where UserID = 1"), 1);
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID = 1 and User_ChuZhi = 100 and "
                                "User_Num = 10 and User_MoneyAll = 1000"),
             1);
}

void TestPayment::committedBlankIsABlank_data()
{
    addEngineColumn();
    // Every column after the engine holds a QString.
    for (const char *column : {"part", "committed", "other", "received", "message"})
        QTest::addColumn<QString>(column);
    // Appends U+3000, the ideographic space an input method may commit after an amount.
    const auto blankAfter = [](const char16_t *amount) { return QString::fromUtf16(amount) + QChar(0x3000); };
    // 10.555 in cash with 0 on the card: received shows 10.555 with no message, and OK refuses the
    // third decimal.
    addEngineRows("cash finer than cents", QString("edt_Cash"), blankAfter(u"10.555"), QString("0"),
                  QString("10.555"), QStringLiteral("现金金额最多只能有2位小数!"));
    // A card part of 10.555 plus 189.45 cash shows 200.005 received, and OK refuses it with the
    // card's message.
    addEngineRows("card part finer than cents", QString("edt_Card"), blankAfter(u"10.555"), QString("189.45"),
                  QString("200.005"), QStringLiteral("储值卡金额最多只能有2位小数!"));
    // Parts in cents: 189.5 + 10.5 = 200 pays the due amount exactly.
    addEngineRows("cash in cents", QString("edt_Cash"), blankAfter(u"189.5"), QString("10.5"), QString("200"),
                  QString());
    addEngineRows("card part in cents", QString("edt_Card"), blankAfter(u"10.5"), QString("189.5"), QString("200"),
                  QString());
}

// An input method commits an amount with a full-width blank after it. The blank is a blank: the
// part takes the amount without it and nothing is said then; OK refuses an amount finer than cents
// once, with the part's own message, and pays one in cents.
void TestPayment::committedBlankIsABlank()
{
    QFETCH(Engine, engine);
    QFETCH(QString, part);
    QFETCH(QString, committed);
    QFETCH(QString, other);
    QFETCH(QString, received);
    QFETCH(QString, message);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TPayType_Frm *pay = paymentFor(f, "200");
    auto *entry = pay->findChild<QLineEdit *>(part);
    (entry == pay->ui->edt_Cash ? pay->ui->edt_Card : pay->ui->edt_Cash)->setText(other);
    ui::MessageScript messages;
    entry->setFocus();
    entry->selectAll();
    // The amount arrives as an input method commit over the selected text, not as key presses.
    commitWithInputMethod(entry, committed);
    QCOMPARE(messages.texts(), QStringList());
    // Committing shows no message, and the ideographic space is gone from the edit.
    QVERIFY(!entry->text().contains(QChar(0x3000)));
    QCOMPARE(pay->ui->edt_RealMoney->text(), received);
    pressOk(pay);

    if (message.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{Success});
        QCOMPARE(f.database().count("select count(*) from S_Sale where PriceAll = 200 and FCashAll = 189.5 and "
                                    "FCardAll = 10.5"),
                 1);
        return;
    }
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(pay), part);
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_Order where UserID = 1"), 1);
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID = 1 and User_ChuZhi = 100"), 1);
}

void TestPayment::pointsAreStoredWhole_data()
{
    QTest::addColumn<QStringList>("linePoints");
    QTest::addColumn<QString>("saleHeader");
    QTest::addColumn<QString>("memberPoints");
    // A point edit of 1.5 on one line of price 10 is kept as 1 in the header. The member then goes
    // from 10 points to 11.
    QTest::newRow("an edited half point is dropped") << QStringList{"1.5"} << "1.0" << "11";
    // Halves are dropped per line, 1 + 2 = 3, not after summing 1.5 + 2.5 = 4. The member reaches
    // 13.
    QTest::newRow("halves are dropped line by line") << QStringList{"1.5", "2.5"} << "3.0" << "13";
    // Whole points pass unchanged: 10 + 7 = 17.
    QTest::newRow("whole points") << QStringList{"7"} << "7.0" << "17";
}

// User_Num is a whole number: an operator's fractional points edit never reaches it, and the
// sale records the points the member got.
void TestPayment::pointsAreStoredWhole()
{
    QFETCH(QStringList, linePoints);
    QFETCH(QString, saleHeader);
    QFETCH(QString, memberPoints);
    ProgramFixture f;
    // Sets the DataSeting flag that this test needs before the points typed into EditProJIfen are
    // used.
    f.database().exec("update DataSeting set JifenModiYesOrNo = 1");
    ui::MessageScript messages;
    TSaleForm *sale = saleFor(f, "100");
    for (const QString &points : linePoints) {
        sale->ui->EditProName->setText(QStringLiteral("衬衫"));
        sale->ui->EditProPrice->setText("10");
        sale->ui->EditProShuliang->setText("1");
        sale->ui->EditProJIfen->setText(points);
        // BitBtn2 adds the typed line to the basket.
        sale->ui->BitBtn2->click();
    }
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "100", "0");
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{Success});
    // Concatenating with '' returns SQLite's text form, so a real 1 reads "1.0".
    QCOMPARE(f.database().scalar("select JiFenAll || '' from S_Sale"), saleHeader);
    QCOMPARE(f.database().scalar("select User_Num from User_Info"), memberPoints);
    // typeof must report an integer, not a real holding a whole value.
    QCOMPARE(f.database().scalar("select typeof(User_Num) from User_Info"), QStringLiteral("integer"));
}

void TestPayment::changedBasketWritesNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("linesAfter");
    // A line of 20 added elsewhere leaves three lines, and a line deleted elsewhere leaves one.
    QTest::newRow("a line added at another counter")
        << "insert into S_Order (UserID, ProName, ProSalePrice2) values (1, '帽子', 20)" << 3;
    QTest::newRow("a line deleted at another counter")
        << "delete from S_Order where OrderID = (select min(OrderID) from S_Order)" << 1;
    // A line of no money leaves the total unchanged, but still counts as a changed basket.
    QTest::newRow("a line of no money added") << "insert into S_Order (UserID, ProName, ProSalePrice2) values (1, '赠品', 0)"
                                              << 3;
}

// The sale posts the lines and total the operator saw, or nothing.
void TestPayment::changedBasketWritesNothing()
{
    QFETCH(QString, change);
    QFETCH(int, linesAfter);
    ProgramFixture f;
    ui::MessageScript messages;
    TSaleForm *sale = saleFor(f, "100");
    addLine(sale, QStringLiteral("衬衫"), "88.5");
    addLine(sale, QStringLiteral("长裤"), "60");
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "200", "0");
    f.database().exec(change);
    // The refusal is read while another counter can write: the posting has let its lock go.
    QString blocked;
    // The callback runs while the refusal is displayed. Its write must succeed, which shows the
    // posting's lock was already released.
    messages.whileShown([&](const ui::ShownMessage &) {
        blocked += writeAtAnotherCounter(f.database(), {"update User_Info set User_Num = User_Num"});
    });
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{BasketChanged});
    // An empty result means no write was blocked while the message was shown.
    QCOMPARE(blocked, QString());
    QVERIFY(pay->isVisible());
    // linesAfter lines remain, and the account keeps its starting values.
    verifyNothingWritten(f, linesAfter, "100.0|10|1000.0");
}

// The dialog charges what it showed: a basket emptied since (the screen given up behind the
// dialog) is not posted as a sale of nothing that still takes the stored value.
void TestPayment::basketGivenUpBehindTheDialogWritesNothing()
{
    ProgramFixture f;
    ui::MessageScript messages;
    TSaleForm *sale = saleFor(f, "100");
    addLine(sale, QStringLiteral("衬衫"), "88.5");
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "0", "88.5");
    // BitBtn6 gives up the sale screen's basket: S_Order is empty afterwards. The card is then
    // accepted again behind the dialog, and OK is pressed against an empty basket.
    sale->ui->BitBtn6->click();
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    acceptCard(sale, QStringLiteral("C001"));
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{BasketChanged});
    // Zero basket lines remain, and nothing is posted.
    verifyNothingWritten(f, 0, "100.0|10|1000.0");
}

// Lines are written many to a statement; a basket longer than one statement takes loses none.
void TestPayment::longBasketPostsEveryLineInOrder()
{
    ProgramFixture f;
    ui::MessageScript messages;
    addMember(f, "C001", "100");
    // 250 lines, each with sale price 1.5, quantity 1 and one point. The total is 250 × 1.5 =
    // 375.00.
    f.database().exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
                      "insert into S_Order (UserID, ProName, ProPrice, ProSalePrice, ProShuliang, ProJifen, "
                      "ProSalePrice2, ProJifen2) select 1, '纽扣' || i, 2, 1.5, 1, 1, 1.5, 1 from n");
    TSaleForm *sale = openSale(f);
    acceptCard(sale, QStringLiteral("C001"));
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QStringLiteral("375.00"));
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "400", "0");
    pay->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 250);
    // The names in SaleDetailID order must match the 250 names generated the same way, so no line
    // is lost or reordered.
    QCOMPARE(f.database().scalar("select group_concat(ProName, ',') from (select ProName from S_SaleDetail "
                                 "order by SaleDetailID)"),
             f.database().scalar("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
                                 "select group_concat('纽扣' || i, ',') from n"));
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

// Another counter holding the write lock past the wait: a clear message and nothing written;
// once it is done the same payment posts.
void TestPayment::busyDatabaseWritesNothing()
{
    // The busy wait is saved and shortened to 100, so the lock below outlasts it quickly.
    const int previousTimeout = db::busyTimeout();
    db::setBusyTimeout(100);
    ProgramFixture f;
    ui::MessageScript messages;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    tender(pay, "100", "0");
    // The fixture's connection takes the write lock with begin immediate, and holds it while OK is
    // clicked.
    f.database().exec("begin immediate");
    pay->ui->BtnOk->click();
    // The lock is released and the timeout restored before any check. A failing check returns
    // early and would otherwise leave them set for later tests.
    f.database().exec("rollback");
    db::setBusyTimeout(previousTimeout);
    QCOMPARE(messages.shown().size(), 1);
    // One message is shown, starting with the busy-database text, and the dialog stays open.
    QVERIFY2(messages.last().startsWith(QStringLiteral("数据库正忙")), qPrintable(messages.last()));
    QVERIFY(pay->isVisible());
    verifyNothingWritten(f, 1, "100.0|10|1000.0");

    messages.clear();
    pay->ui->BtnOk->click();
    // Once the lock is released, the same tender posts.
    QCOMPARE(messages.texts(), QStringList{Success});
}

// The sale is committed, then reading the basket again fails (an unreadable disk): the operator is
// told the payment is done and what was not, the dialog is closed and the member is no longer
// shown, so the same basket cannot be paid a second time.
void TestPayment::failedReloadLeavesThePaymentDone()
{
    // FaultyDisk lets the test make disk access fail from a chosen moment.
    FaultyDisk disk;
    ProgramFixture f;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    tender(pay, "100", "0");
    ui::MessageScript messages;
    // Reads are made to fail only once the success message is shown, after the sale is committed
    // and before the basket is read again.
    messages.whileShown([&](const ui::ShownMessage &shown) {
        if (shown.text == Success)
            disk.inject(FaultyDisk::Fault::Unreadable);
    });
    pay->ui->BtnOk->click();
    // The fault is cleared before the checks read the database.
    disk.inject(FaultyDisk::Fault::None);

    // Two messages are shown: success first, then the reload error that says the payment itself
    // went through.
    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(messages.texts().first(), Success);
    QVERIFY2(messages.last().startsWith(QStringLiteral("收款结帐已经成功，但刷新清单时出错：读写数据库时磁盘出错。")),
             qPrintable(messages.last()));
    QVERIFY(!pay->isVisible());
    // The sale screen no longer shows a member.
    QCOMPARE(screens().SaleForm->ui->Label16->text(), QString());
    // Pressing OK on the closed dialog posts no second sale. Spending is 1000 + 88.5 = 1088.5,
    // counted once.
    pressOk(pay);
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    QCOMPARE(f.database().scalar("select User_MoneyAll from User_Info"), QStringLiteral("1088.5"));
}

void TestPayment::receiptCopies_data()
{
    QTest::addColumn<int>("printOn");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("printed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("credit");
    // The credit text expected at 58 mm, which is PrintBig 1.
    const QString credit58 = QStringLiteral("墨泉舟会员管理软件提供技术支持");
    // Columns: the print switch, paper size, copies, failing attempts, documents expected,
    // messages and credit line. With 0 copies, or printing off, nothing is attempted.
    QTest::newRow("no copies") << 1 << 1 << 0 << 0 << 0 << QStringList{Success} << QString();
    QTest::newRow("printing off") << 0 << 1 << 3 << 0 << 0 << QStringList{Success} << QString();
    // Three copies with the first failing: two documents print, and one failure message follows
    // the success message.
    QTest::newRow("three copies, first fails")
        << 1 << 1 << 3 << 1 << 2 << QStringList{Success, PrintFailed} << credit58;
    // Both copies fail: one failure message per copy, and no document.
    QTest::newRow("no printer at all")
        << 1 << 1 << 2 << 2 << 0 << QStringList{Success, PrintFailed, PrintFailed} << QString();
    // PrintBig 2 prints the 80 mm layout, whose credit line is worded differently.
    QTest::newRow("80 mm") << 1 << 2 << 1 << 0 << 1 << QStringList{Success}
                           << QStringLiteral("技术支持:墨泉舟会员管理软件 ");
}

void TestPayment::receiptCopies()
{
    QFETCH(int, printOn);
    QFETCH(int, paper);
    QFETCH(int, copies);
    QFETCH(int, failing);
    QFETCH(int, printed);
    QFETCH(QStringList, messages);
    QFETCH(QString, credit);
    ProgramFixture f;
    f.database().exec(QString("update DataSeting set PrintYesOrNo = %1, PrintBig = %2, FPrintCount = %3")
                          .arg(printOn).arg(paper).arg(copies));
    ui::MessageScript shown;
    print::PrintRecorder recorder;
    // failNext makes the next `failing` print attempts fail.
    recorder.failNext(failing);
    TPayType_Frm *pay = paymentFor(f, "88.5");
    tender(pay, "100", "0");
    pay->ui->BtnOk->click();
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(recorder.documents().size(), printed);
    // One attempt is made per copy when printing is on, and none when it is off, whatever the copy
    // count says.
    QCOMPARE(recorder.attempts(), printOn ? copies : 0);
    for (const print::RecordedDocument &document : recorder.documents()) {
        QVERIFY(document.ended);
        // The credit is the second-to-last text of each document, and each document was ended.
        QCOMPARE(document.texts.at(document.texts.size() - 2).text, credit);
    }
    // The sale stays posted whatever the printer did.
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

void TestPayment::receiptShowsThePaidSale()
{
    ProgramFixture f;
    f.database().exec("update DataSeting set PrintYesOrNo = 1, PrintBig = 1, FPrintCount = 1");
    ui::MessageScript shown;
    print::PrintRecorder recorder;
    TSaleForm *sale = saleFor(f, "100");
    addLine(sale, QStringLiteral("衬衫"), "88.5", "1", "XL");
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "100", "0");
    pay->ui->BtnOk->click();
    QCOMPARE(recorder.documents().size(), 1);
    QStringList texts;
    for (const print::PrintedText &text : recorder.documents().first().texts)
        texts << text.text;
    // Printed once the sale screen is cleared for the next customer: the receipt carries the paid
    // amounts all the same.
    QVERIFY(texts.contains(QStringLiteral("墨泉舟服装店")));
    // The serial line ends with PaySaleID padded with zeros to 8 digits: sale 1 gives 00000001.
    QVERIFY(texts.contains(QStringLiteral("流水号：2008") + QString("%1").arg(PaySaleID, 8, 10, QChar(u'0'))));
    // The card number and the operator's number appear on one line.
    QVERIFY(texts.contains(QStringLiteral("会员卡：C001        收银员：001")));
    QVERIFY(texts.contains(QStringLiteral("衬衫  (XL)")));
    // The label and the amount are separated by a fixed number of spaces, which differs per line.
    QVERIFY(texts.contains(QStringLiteral("总价格") + QString(32, u' ') + "RMB 88.50"));
    QVERIFY(texts.contains(QStringLiteral("现金") + QString(43, u' ') + "100"));
    // Change 100 - 88.5 = 11.5.
    QVERIFY(texts.contains(QStringLiteral("找零") + QString(41, u' ') + "11.5"));
    // 88 points for the 88.5 line, and a member total of 10 + 88 = 98.
    QVERIFY(texts.contains(QStringLiteral("积分") + QString(45, u' ') + "88"));
    QVERIFY(texts.contains(QStringLiteral("总积分") + QString(41, u' ') + "98"));
    QVERIFY(texts.contains(QStringLiteral("谢谢惠顾，欢迎再次光临！")));
}

// The amounts the dialog computes may be longer than an operator may type; they stay whole.
void TestPayment::computedAmountsAreNotCut()
{
    ProgramFixture f;
    // The due amount 1000000.06 has seven whole digits and is shown in full.
    TPayType_Frm *pay = paymentFor(f, "1000000.06");
    QCOMPARE(pay->ui->edt_PayMoney->text(), QString("1000000.06"));
    QTest::keyClicks(pay->ui->edt_Cash, "0");
    // Cash 0 gives change of -1000000.06, computed and shown without truncation.
    QCOMPARE(pay->ui->edt_PayZero->text(), QString("-1000000.06"));
    pay->ui->edt_Cash->selectAll();
    // The typed 1000000 replaces the selected cash.
    QTest::keyClicks(pay->ui->edt_Cash, "1000000");
    pay->ui->edt_Card->setFocus();
    pay->ui->edt_Card->selectAll();
    QTest::keyClicks(pay->ui->edt_Card, "1.06");
    // 1000000 + 1.06 = 1000001.06 received, 1 change, and OK enabled.
    QCOMPARE(pay->ui->edt_RealMoney->text(), QString("1000001.06"));
    QCOMPARE(pay->ui->edt_PayZero->text(), QString("1"));
    QVERIFY(pay->ui->BtnOk->isEnabled());
}

void TestPayment::pasteObeysTheMoneyKeys_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("overSelection");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    // Pasting -5 over the card's selected 0 is refused, leaving "0".
    QTest::newRow("a negative card part") << "edt_Card" << true << "-5" << "0";
    // Letters pasted over the selected cash are refused, leaving 100.5.
    QTest::newRow("letters as cash") << "edt_Cash" << true << "abc" << "100.5";
    // Pasting .5 at the cursor after 100.5 would add a second point, so nothing lands.
    QTest::newRow("a second point") << "edt_Cash" << false << ".5" << "100.5";
    // A pasted 0 appended to 100.5 gives 100.50.
    QTest::newRow("more cash") << "edt_Cash" << false << "0" << "100.50";
    // 20 pasted over the card's selected 0 replaces it.
    QTest::newRow("a card part") << "edt_Card" << true << "20" << "20";
}

// A paste is a real Ctrl+V over the selected text, and lands only where the keys could have
// typed the same text.
void TestPayment::pasteObeysTheMoneyKeys()
{
    QFETCH(QString, edit);
    QFETCH(bool, overSelection);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    ProgramFixture f;
    TPayType_Frm *pay = paymentFor(f, "88.5");
    ui::MessageScript messages;
    pay->ui->edt_Cash->setText("100.5");
    auto *target = pay->findChild<QLineEdit *>(edit);
    pasteWithKeys(target, clipboard, overSelection);
    QCOMPARE(target->text(), after);
    // A paste never shows a message; any message's text is printed when the check fails.
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    // Whatever the paste did, received must equal cash plus card as converted by rtl::strToFloat
    // and rtl::floatToStr.
    const QString received = rtl::floatToStr(rtl::strToFloat(pay->ui->edt_Cash->text())
                                             + rtl::strToFloat(pay->ui->edt_Card->text()));
    QCOMPARE(pay->ui->edt_RealMoney->text(), received);
}

// QTEST_MAIN supplies main(), which runs every slot. The moc include is needed because TestPayment
// is a Q_OBJECT declared in this source file.
QTEST_MAIN(TestPayment)
#include "tst_payment.moc"
