// The barcode retail bill and its payment on a fresh database file: customers, barcode lookups,
// points, lines and totals, bill numbers, and postings checked row by row.
#include "app/Registry.h"
#include "core/ScreenCommon.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmThirdModel.h"
#include "tests/support/BillSteps.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"

#include <QDate>
#include <QTest>

namespace {

// The text a finished payment shows. A message list holding exactly this one entry after paying
// means the sale was posted, and failedReloadLeavesThePaymentDone also uses it as the moment to
// break the disk.
const QString Success = QStringLiteral("收款结帐成功，请刷卡，操作下一位客户!");
// The refusal when the card part is larger than the member's stored value. storedValueIsCapped
// uses equality with it to pick out the row whose shown balance it checks before paying.
const QString NotEnough = QStringLiteral("对不起,储值卡内余额不足,请充值!");
// The refusal shown when the bill's lines in S_Order no longer match what the screen shows at
// payment time, as when another counter deletes one of them.
const QString LinesChanged = QStringLiteral("该单据的产品明细已被更改（可能是另一台收银机），请核对后再收款结帐！");
// The suffix of each range refusal. A prefix names what overflowed (a line's points, the bill's
// total points, a quantity), and 2147483647 is the largest signed 32-bit integer.
const QString PointsLimit = QStringLiteral("超出范围，不能超过2147483647!");
// The one refusal expected for every bad quantity in linesAreCheckedBeforeWriting, whether it is
// zero, a fraction, a negative, text or empty.
const QString BadQuantity = QStringLiteral("数量只能为正整数!");
// Present in the messages only when the typed card password is refused; cardPassword checks its
// presence against the accepted column.
const QString WrongPassword = QStringLiteral("录入的卡密码不正确,请重新录入!");

// The expected bill number for today ending in `count`. It is built by the screen's own static
// billNumber, so the tests compare against the same format the screen produces and never spell the
// date out by hand.
QString today(qint64 count) { return TFrmRetailInputBill::billNumber(QDate::currentDate(), count); }

// One article with one style and one barcode; returns the article's key.
int addGoods(ProgramFixture &f, const QString &barcode, const QString &name, const QString &price,
             const QString &note = {})
{
    // Each call adds one Pro_Huo, one Pro_Kuan and one Pro_Tiao row. The new rows are linked by
    // taking the highest key, so each call relies on its own rows being the newest.
    auto &db = f.database();
    // The article code is 'H' plus the barcode, with category 1 and brand 1 and a stock of 100
    // pieces worth 10000. article() therefore starts at "0|100|0|10000". Apostrophes in the name
    // and the note are doubled so the literal keeps them, as apostrophesAreStoredAsTyped needs.
    db.exec("insert into Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID, Pro_ShouJia, Pro_Other, "
            "Pro_AllCunNum, Pro_AllCunJinE) values ('H" + barcode + "', '" + QString(name).replace("'", "''")
            + "', 1, 1, " + price + ", '" + QString(note).replace("'", "''") + "', 100, 10000)");
    // The returned key is what article() and the postings' checks select by. In
    // memberBillIsPostedRowByRow the shirt gets 1 and the trousers 2.
    const int article = db.scalar("select max(Pro_HuoID) from Pro_Huo").toInt();
    // The style code is 'K' plus the barcode. onlyTheSoldArticleCounts adds a second style without
    // a code to show that styles are not sale counters.
    db.exec(QStringLiteral("insert into Pro_Kuan (Pro_HuoID, Pro_KuanCard) values (%1, 'K%2')").arg(article).arg(barcode));
    // The barcode row hangs on the newest style. Its key becomes the line's FTiaoID, which is 1
    // and 2 for the first two articles added.
    db.exec("insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa) values ((select max(Pro_KuanID) from Pro_Kuan), '"
            + barcode + "')");
    return article;
}

void addMember(ProgramFixture &f, const QString &card, const QString &balance = "500", const QVariantMap &more = {})
{
    // The defaults give every member a known account: the stored value passed in, 10 points, 1000
    // spent in total, an expiry far ahead, not stopped and the card password "pw". account() reads
    // "500|10|1000" for an untouched default member.
    QVariantMap columns = {{"User_Name", "王芳"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                           {"User_ChuZhi", balance}, {"User_Num", 10}, {"User_MoneyAll", 1000},
                           {"User_Tel", "0571-1234"}, {"User_Mobi", "13900001111"}, {"User_CardPWD", "pw"}};
    // Entries in `more` overwrite or add columns. This is how cardsAreRefused makes a stopped card
    // and an expired card, and cardPassword sets the stored password.
    for (auto it = more.begin(); it != more.end(); ++it)
        columns[it.key()] = it.value();
    f.database().addMember(card, columns);
}

TFrmRetailInputBill *openBill(ProgramFixture &f, int pointsSetting = 10)
{
    // The points setting is written before signing in and showing the screen. Every test that
    // opens a bill therefore starts from a known setting, 10 unless pointsOfAPrice passes another.
    f.database().exec(QStringLiteral("update DataSeting set JifenSeting = %1").arg(pointsSetting));
    f.signIn();
    // The screen is the registry's single instance, so it is reused from test to test. Each test
    // still brings its own fixture and database.
    TFrmRetailInputBill *bill = screens().FrmRetailInputBill;
    // Showing the screen takes a new bill number and resets the card choice and the entry. The
    // tests read lbl_BillNo only after this call.
    bill->show();
    return bill;
}

// A member holding `balance` with one shirt at `price` on the bill, ready to be paid.
TFrmRetailInputBill *billOfOneLine(ProgramFixture &f, const QString &balance, const QString &price)
{
    // The member is C001 and becomes User_ID 1, the row account() reads. The shirt's barcode is
    // 111, and its price is given as text so callers can pass values such as "20" or "200".
    addMember(f, "C001", balance);
    addGoods(f, "111", "衬衫", price);
    TFrmRetailInputBill *bill = openBill(f);
    // Only an accepted card lets a barcode be scanned. Without one, scanning shows a refusal, as
    // cardsAreRefused checks.
    acceptCard(bill, "C001");
    addLine(bill, "111");
    return bill;
}

// A bill of member C001 (500 stored value, 10 points) with the article 111 of 100 in stock.
TFrmRetailInputBill *memberBill(ProgramFixture &f)
{
    // Default balance 500 and points 10. Callers add their own lines, either with addLine or
    // through addLines.
    addMember(f, "C001");
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    return bill;
}

// Adds lines given as "quantity:discounted price:points a piece", each of the article 111.
void addLines(TFrmRetailInputBill *bill, const QStringList &lines)
{
    // Each entry is split on ':' into quantity, discounted price and points a piece. For example
    // "214748363:1:10" adds 214748363 pieces at 1 each, worth 10 points a piece.
    for (const QString &line : lines) {
        const QStringList parts = line.split(':');
        // The lookup runs first because it fills every entry field from the barcode, including the
        // discounted price and the points. The values set below would otherwise be overwritten by
        // it.
        scan(bill, "111");
        // The discounted price is set before the points because editing it recomputes edt_JiFen,
        // as pointsOfAPrice shows. The other order would lose the points given.
        bill->ui->edt_DisCountPrice->setText(parts.at(1));
        bill->ui->edt_JiFen->setText(parts.at(2));
        bill->ui->edt_Num->setText(parts.at(0));
        // Any refusal the join shows is left for the caller's message script to record. The loop
        // carries on with the next line either way.
        bill->ui->btnJoinIn->click();
    }
}

QString article(ProgramFixture &f, int key)
{
    // A single WHERE tail serves the four selects below, one per column, each read as a double.
    const QString where = QStringLiteral(" from Pro_Huo where Pro_HuoID = %1").arg(key);
    QStringList values;
    // rtl::floatToStr writes whole values without a fraction. After two shirts at 155 the string
    // is "2|98|310|9690": sold pieces, stock left, sale amount, stock value.
    for (const char *column : {"Pro_AllSaleNum", "Pro_AllCunNum", "Pro_AllSaleJinE", "Pro_AllCunJinE"})
        values << rtl::floatToStr(f.database().scalar(QStringLiteral("select ") + column + where).toDouble());
    return values.join('|');
}

// Reads stored value, points and total spent of User_ID 1, the first member added. It gives
// "500|10|1000" while the default member is untouched.
QString account(ProgramFixture &f)
{
    QStringList values;
    for (const char *column : {"User_ChuZhi", "User_Num", "User_MoneyAll"})
        values << rtl::floatToStr(f.database().scalar(QStringLiteral("select ") + column + " from User_Info where User_ID = 1").toDouble());
    return values.join('|');
}

} // namespace

// Qt Test runs each private slot as a test case. A slot ending in _data fills the rows of the slot
// with the same name without it, which then runs once per row with QFETCH reading that row's
// columns.
class TestRetailBill : public QObject {
    Q_OBJECT

private slots:
    void showStartsABill();
    void memberBillIsPostedRowByRow_data();
    void memberBillIsPostedRowByRow();
    void walkInBillIsPostedWithoutMember_data();
    void walkInBillIsPostedWithoutMember();
    void onlyTheSoldArticleCounts();
    void cardsAreRefused_data();
    void cardsAreRefused();
    void cardPassword_data();
    void cardPassword();
    void memberLabelsShowTheirColumns();
    void barcodeLookupFillsTheEntry();
    void barcodeRefusals_data();
    void barcodeRefusals();
    void pickedBarcodeIsNotCut();
    void changedBarcodeIsLookedUpBeforeAdding();
    void pointsOfAPrice_data();
    void pointsOfAPrice();
    void discountFollowsTheChoice();
    void linesAndBillsBeyondTheColumns_data();
    void linesAndBillsBeyondTheColumns();
    void linesAreCheckedBeforeWriting_data();
    void linesAreCheckedBeforeWriting();
    void totalsAreTheShownLines_data();
    void totalsAreTheShownLines();
    void billNumbersNeverRepeat_data();
    void billNumbersNeverRepeat();
    void walkInNumbersCountWalkInCards();
    void uncheckingARadioRunsNothing();
    void storedValueIsCapped_data();
    void storedValueIsCapped();
    void paymentAmounts();
    void refusedCardPartIsCorrectedWithKeys_data();
    void refusedCardPartIsCorrectedWithKeys();
    void tenderIsInCents_data();
    void tenderIsInCents();
    void committedBlankIsABlank_data();
    void committedBlankIsABlank();
    void failedPostingWritesNothing_data();
    void failedPostingWritesNothing();
    void failedStockUpdateWritesNothing();
    void missingStoreOrMemberWritesNothing_data();
    void missingStoreOrMemberWritesNothing();
    void cardChangedHandsMeanwhileIsNotCharged_data();
    void cardChangedHandsMeanwhileIsNotCharged();
    void apostrophesAreStoredAsTyped();
    void payButtonNeedsACustomerAndLines();
    void emptiedBillAfterBusyRefusalIsNotPaid_data();
    void emptiedBillAfterBusyRefusalIsNotPaid();
    void refusalsLetOtherCountersWrite_data();
    void refusalsLetOtherCountersWrite();
    void failedReloadLeavesThePaymentDone();
    void unreadableDiskAddsNoLine_data();
    void unreadableDiskAddsNoLine();
    void closeResetsTheScreen();
};

// Covers what showing a fresh screen puts in place: the number, the date, the member choice and
// focus, the grid's shape, the empty totals and the flags.
void TestRetailBill::showStartsABill()
{
    ProgramFixture f;
    // Two kept lines under other numbers. The bill number therefore ends in 3, one more than the
    // S_Order rows. billNumbersNeverRepeat covers counts that are already taken.
    f.database().exec("insert into S_Order (FBillNo, ProName) values ('x', 'a'), ('y', 'b')");
    TFrmRetailInputBill *bill = openBill(f);
    QCOMPARE(bill->ui->lbl_BillNo->text(), today(3));
    QCOMPARE(bill->ui->lbl_BillDate->text(), rtl::dateToStr(QDate::currentDate()));
    QVERIFY(bill->ui->RB_CardNo->isChecked());
    QVERIFY(bill->ui->edt_CardNo->isEnabled());
    QCOMPARE(focusedName(bill), QStringLiteral("edt_CardNo"));
    QCOMPARE(bill->OrderModel->rowCount(), 0);
    // Eleven columns, titled from 序号, with fixed widths for the first and last.
    QCOMPARE(bill->OrderModel->columnCount(), 11);
    QCOMPARE(bill->OrderModel->titles().first(), QStringLiteral("序号"));
    QCOMPARE(bill->ui->DBGrid1->columnWidth(0), 30);
    QCOMPARE(bill->ui->DBGrid1->columnWidth(10), 80);
    QCOMPARE(bill->ui->lbl_TotalNum->text(), QStringLiteral("0"));
    // The discount choices are counted, not read. discountFollowsTheChoice checks what one choice
    // does to a price.
    QCOMPARE(bill->ui->cb_DisCount->count(), 19);
    QCOMPARE(bill->ui->cb_Store->currentText(), QStringLiteral("本店"));
    // A second showing lists each guide once.
    bill->hide();
    // A second show runs the setup again. The guide list must then still hold two entries rather
    // than doubling.
    bill->show();
    QCOMPARE(bill->ui->cb_DaoGou->count(), 2);
    // The three flag labels hold text "0" or "1". The picker and payment tests read them as
    // switches.
    for (QLabel *flag : {bill->ui->lbl_flag, bill->ui->lbl_QueryFlag, bill->ui->lbl_PrintFlag})
        QCOMPARE(flag->text(), QStringLiteral("0"));
}

void TestRetailBill::memberBillIsPostedRowByRow_data()
{
    // The engine rows come from the shared support. REQUIRE_ENGINE skips a row whose engine cannot
    // run here.
    addEngineColumn();
    addEngineRows("member bill");
}

void TestRetailBill::memberBillIsPostedRowByRow()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001");
    // The shirt's price of 155.8 is kept whole on the line as 155, and its note 纯棉 becomes
    // OrderOther of the posted line.
    const int shirt = addGoods(f, "111", "衬衫", "155.8", "纯棉");
    const int trousers = addGoods(f, "222", "长裤", "200");
    TFrmRetailInputBill *bill = openBill(f);
    const QString number = bill->ui->lbl_BillNo->text();
    acceptCard(bill, "C001");
    QCOMPARE(bill->ui->lbl_CardNo->text(), QStringLiteral("C001"));
    QCOMPARE(focusedName(bill), QStringLiteral("edt_ProdTiao"));
    // Two shirts at their own price and one pair of trousers typed down from 200 to 150. The total
    // is 2 × 155 + 150 = 460 over 3 pieces.
    addLine(bill, "111", "2");
    addLine(bill, "222", "1", "150");
    QCOMPARE(bill->OrderModel->rowCount(), 2);
    QCOMPARE(bill->OrderModel->text(0, 6), QStringLiteral("衬衫"));
    QCOMPARE(bill->OrderModel->text(1, 8), QStringLiteral("150"));
    QCOMPARE(bill->ui->lbl_TotalPrice->text(), QStringLiteral("460"));
    QCOMPARE(bill->ui->lbl_TotalNum->text(), QStringLiteral("3"));

    ui::MessageScript messages;
    // Cash 60 plus card 400 covers the 460 exactly. The posted S_Sale records both parts as given.
    pay(bill, "60", "400");
    QCOMPARE(messages.texts(), QStringList{Success});
    // The header sums the lines: JiFenAll 45 is 15 + 15 from the shirts plus 15 from the trousers.
    // The stored FBillNo is the screen's number with 零售 in front.
    QCOMPARE(f.database().count("select count(*) from S_Sale where UserID = 1 and StoreID = 1 and AdminID = 1 and "
                                "PriceAll = 460 and JiFenAll = 45 and NumAll = 3 and FCashAll = 60 and FCardAll = 400 "
                                "and FBillNo = '零售" + number + "'"),
             1);
    // Points: 155 gives 15.5 a piece, kept whole as 15; 150 gives 15.
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where UserID = 1 and SaleID = 1 and ProName = '衬衫' "
                                "and OrderOther = '纯棉' and ProPrice = 155 and ProSalePrice = 155 and ProJifen = 15 and "
                                "ProShuliang = 2 and FTiaoID = 1 and FReturnFlag = 0"),
             1);
    // ProPrice keeps the article's price of 200 while ProSalePrice holds the typed 150. FTiaoID 2
    // is the trousers' barcode row.
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where UserID = 1 and SaleID = 1 and ProName = '长裤' "
                                "and ProPrice = 200 and ProSalePrice = 150 and ProJifen = 15 and ProShuliang = 1 and "
                                "FTiaoID = 2 and FReturnFlag = 0"),
             1);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 2);
    // Stock moves by the sold pieces and by the sale amount, not the list price: 10000 − 310 =
    // 9690 for the shirts and 10000 − 150 = 9850 for the trousers.
    QCOMPARE(article(f, shirt), QStringLiteral("2|98|310|9690"));
    QCOMPARE(article(f, trousers), QStringLiteral("1|99|150|9850"));
    // Stored value 500 − 400 card = 100, points 10 + 45 = 55, total spent 1000 + 460 = 1460.
    QCOMPARE(account(f), QStringLiteral("100|55|1460"));
    // The bill's lines are kept; the screen is ready for the next customer under a new number.
    QCOMPARE(f.database().count("select count(*) from S_Order where FBillNo = '" + number + "'"), 2);
    // The two paid lines stay in S_Order under the old number. The next number counts them and
    // ends in 3.
    QCOMPARE(bill->ui->lbl_BillNo->text(), today(3));
    QCOMPARE(bill->ui->lbl_PrintFlag->text(), QStringLiteral("1"));
    QCOMPARE(bill->OrderModel->rowCount(), 0);
    QCOMPARE(bill->ui->lbl_TotalPrice->text(), QStringLiteral("0"));
    QCOMPARE(bill->ui->lbl_TotalNum->text(), QStringLiteral("0"));
    QVERIFY(bill->ui->RB_CardNo->isChecked());
    QVERIFY(bill->ui->lbl_CardNo->text().isEmpty());
    QVERIFY(!screens().FrmPayType->isVisible());
}

void TestRetailBill::walkInBillIsPostedWithoutMember_data()
{
    addEngineColumn();
    addEngineRows("walk-in bill");
}

// A walk-in bill posts under UserID 0 and never touches any member's account.
void TestRetailBill::walkInBillIsPostedWithoutMember()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001");
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    const QString memberNumber = bill->ui->lbl_BillNo->text();
    bill->ui->RB_ClientRetail->click();
    // The walk-in number is "XX" followed by a bill number. Its count is 1 here because the only
    // member card, C001, does not contain "XX", as walkInNumbersCountWalkInCards shows.
    QCOMPARE(bill->ui->lbl_RetailNo->text(), "XX" + today(1));
    QVERIFY(!bill->ui->edt_CardNo->isEnabled());
    QVERIFY(!bill->ui->BtnView->isVisibleTo(bill));
    QCOMPARE(bill->ui->lbl_BillNo->text(), memberNumber);  // no line was added in between
    addLine(bill, "111", "2");
    // The script runs while the payment dialog is modal. The bill's click returns only after the
    // dialog is closed.
    ui::ModalScript modal([](QWidget *) {
        TFrmPayType *payment = screens().FrmPayType;
        QVERIFY(!payment->ui->edt_Card->isEnabled());
        QCOMPARE(payment->ui->edt_PayMoney->text(), QStringLiteral("200"));
        // Cash 300 against 200 due shows 100 change. The sale then records FCashAll 200, the
        // amount due, not the amount handed over.
        payment->ui->edt_Cash->setText("300");
        QCOMPARE(payment->ui->edt_PayZero->text(), QStringLiteral("100"));
        QVERIFY(payment->ui->BtnOk->isEnabled());
        payment->ui->BtnOk->click();
    });
    ui::MessageScript messages;
    bill->ui->btnPayMoney->click();
    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_Sale where UserID = 0 and PriceAll = 200 and FCashAll = 200 "
                                "and FCardAll = 0 and NumAll = 2"),
             1);
    // The member C001 exists but was not chosen, so the account stays at its defaults.
    QCOMPARE(account(f), QStringLiteral("500|10|1000"));
}

void TestRetailBill::onlyTheSoldArticleCounts()
{
    ProgramFixture f;
    // Two articles of which only the second is sold, so that a sale can be seen not to change the
    // first.
    const int first = addGoods(f, "111", "衬衫", "100");
    const int second = addGoods(f, "222", "长裤", "80");
    // A second style and barcode of the second article.
    f.database().exec(QStringLiteral("insert into Pro_Kuan (Pro_HuoID) values (%1)").arg(second));
    f.database().exec("insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa) values ((select max(Pro_KuanID) from Pro_Kuan), '333')");
    TFrmRetailInputBill *bill = openBill(f);
    bill->ui->RB_ClientRetail->click();
    addLine(bill, "333", "3");
    ui::MessageScript messages;
    // Three pieces at 80 cost 240, paid exactly in cash.
    pay(bill, "240");
    QCOMPARE(article(f, first), QStringLiteral("0|100|0|10000"));
    // The second article moves by 3 pieces and 240, so its stock value becomes 10000 − 240 = 9760.
    QCOMPARE(article(f, second), QStringLiteral("3|97|240|9760"));
    // Style and barcode rows keep zero sale counters. Only Pro_Huo carries the sale.
    QCOMPARE(f.database().count("select count(*) from Pro_Kuan where Pro_KuanAllSaleNum <> 0"), 0);
    QCOMPARE(f.database().count("select count(*) from Pro_Tiao where Pro_TiaoAllSaleNum <> 0"), 0);
}

void TestRetailBill::cardsAreRefused_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cardText");
    // The cardText column is empty in every row, so each refusal also clears the typed card.
    QTest::newRow("empty") << "" << "会员卡卡号不能为空,请先输入会员卡号!" << "";
    QTest::newRow("unknown") << "C999" << "录入的卡号不正确,请核对录入的卡号是否正确!" << "";
    // A card with an apostrophe is refused as an unknown card, the same as C999, with no database
    // error.
    QTest::newRow("apostrophe") << "C'1" << "录入的卡号不正确,请核对录入的卡号是否正确!" << "";
    QTest::newRow("locked") << "LOCK" << "该用户已被锁定!" << "";
    QTest::newRow("expired") << "OLD" << "该卡已过期" << "";
}

// After each refusal the screen stays without a customer, keeps its bill number and puts focus
// back on the card edit.
void TestRetailBill::cardsAreRefused()
{
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, cardText);
    ProgramFixture f;
    // Both members are created with a balance of 10. LOCK has User_Stop 1 and OLD an expiry date
    // in the past.
    addMember(f, "LOCK", "10", {{"User_Stop", 1}});
    addMember(f, "OLD", "10", {{"User_Date", "2000-01-01"}});
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    const QString number = bill->ui->lbl_BillNo->text();
    ui::MessageScript messages;
    acceptCard(bill, card);
    QCOMPARE(messages.texts(), QStringList{message});
    QVERIFY(bill->ui->lbl_CardNo->text().isEmpty());
    QCOMPARE(bill->ui->edt_CardNo->text(), cardText);
    QCOMPARE(focusedName(bill), QStringLiteral("edt_CardNo"));
    QCOMPARE(bill->ui->lbl_BillNo->text(), number);
    // Without a customer nothing can be scanned.
    messages.clear();
    // Scanning must be refused while no card is accepted, whatever the earlier refusal was.
    scan(bill, "111");
    QCOMPARE(messages.texts(), QStringList{"请先录入会员卡信息!"});
}

void TestRetailBill::cardPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("answer");   // "<cancel>" cancels the box
    QTest::addColumn<bool>("accepted");
    // The password is compared as typed: "pw " with a trailing blank is refused.
    QTest::newRow("right") << "pw" << "pw" << true;
    QTest::newRow("wrong") << "pw" << "px" << false;
    QTest::newRow("typed with a blank") << "pw" << "pw " << false;
    QTest::newRow("cancelled") << "pw" << "<cancel>" << false;
    // A stored password of blanks counts as none, so the card is accepted even when the box is
    // cancelled. The empty stored password in the last row is accepted with an empty answer.
    QTest::newRow("no password, cancelled") << "  " << "<cancel>" << true;
    QTest::newRow("no password, empty answer") << "" << "" << true;
}

void TestRetailBill::cardPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    ProgramFixture f;
    addMember(f, "C001", "10", {{"User_CardPWD", stored}});
    // FEnabledCard = 1 makes accepting a card ask for its password. Every row expects the input
    // box to come first, even when the stored password is empty.
    f.database().exec("update DataSeting set FEnabledCard = 1");
    TFrmRetailInputBill *bill = openBill(f);
    ui::MessageScript messages;
    // The answer is queued before the card is accepted, because the input box opens from within
    // acceptCard.
    if (answer == "<cancel>")
        messages.cancelInput();
    else
        messages.answerInput(answer);
    acceptCard(bill, "C001");
    QCOMPARE(messages.shown().first().kind, QStringLiteral("input"));
    QCOMPARE(messages.shown().first().caption, QStringLiteral("墨泉舟软件提示"));
    QCOMPARE(messages.shown().first().text, QStringLiteral("请录入卡密码"));
    // A refused card leaves lbl_CardNo empty and shows WrongPassword, but, unlike cardsAreRefused,
    // keeps C001 typed in the edit.
    QCOMPARE(bill->ui->lbl_CardNo->text().isEmpty(), !accepted);
    QCOMPARE(messages.texts().contains(WrongPassword), !accepted);
    if (!accepted)
        QCOMPARE(bill->ui->edt_CardNo->text(), QStringLiteral("C001"));
}

// The labels show the member row's columns. Stored value 88.5 keeps its fraction, and points 10
// and total spent 1000 come from addMember's defaults.
void TestRetailBill::memberLabelsShowTheirColumns()
{
    ProgramFixture f;
    addMember(f, "C001", "88.5", {{"User_Sex", "女"}, {"User_Work", "教师"}, {"User_Address", "杭州"},
                                  {"User_Other", "老顾客"}});
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    QCOMPARE(bill->ui->lbl_Name->text(), QStringLiteral("王芳"));
    QCOMPARE(bill->ui->lbl_Gender->text(), QStringLiteral("女"));
    QCOMPARE(bill->ui->lbl_JiFen->text(), QStringLiteral("10"));
    QCOMPARE(bill->ui->lbl_SalePrice->text(), QStringLiteral("1000"));
    QCOMPARE(bill->ui->lbl_ChuZhiJinE->text(), QStringLiteral("88.5"));
    QCOMPARE(bill->ui->lbl_Job->text(), QStringLiteral("教师"));
    QCOMPARE(bill->ui->lbl_Address->text(), QStringLiteral("杭州"));
    QCOMPARE(bill->ui->lbl_Memo->text(), QStringLiteral("老顾客"));
    QCOMPARE(bill->ui->lbl_Tel->text(), QStringLiteral("0571-1234"));
    QCOMPARE(bill->ui->lbl_Mobi->text(), QStringLiteral("13900001111"));
    // Each number stands beside its own caption: the telephone after 电话, the mobile after 手机.
    const auto captionBefore = [bill](QLabel *value) {
        for (QLabel *label : bill->findChildren<QLabel *>()) {
            if (label->parentWidget() == value->parentWidget() && label->y() == value->y()
                && label->geometry().right() < value->x() && value->x() - label->geometry().right() < 10)
                return label->text();
        }
        return QString();
    };
    // Compares the captions rather than the numbers, so two value labels cannot show each other's
    // column beside the wrong caption.
    QCOMPARE(captionBefore(bill->ui->lbl_Tel), QStringLiteral("电话："));
    QCOMPARE(captionBefore(bill->ui->lbl_Mobi), QStringLiteral("手机："));
}

void TestRetailBill::barcodeLookupFillsTheEntry()
{
    ProgramFixture f;
    addMember(f, "C001");
    addGoods(f, "111", "衬衫", "155.8", "纯棉");
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    // A discount is chosen before scanning. The lookup must put the choice back to index 0 and the
    // discounted price back to the list price.
    bill->ui->cb_DisCount->setCurrentIndex(3);
    scan(bill, "111");
    QCOMPARE(bill->ui->edt_ProdName->text(), QStringLiteral("衬衫"));
    QCOMPARE(bill->ui->edt_Price->text(), QStringLiteral("155.8"));
    QCOMPARE(bill->ui->cb_DisCount->currentIndex(), 0);
    QCOMPARE(bill->ui->edt_DisCountPrice->text(), QStringLiteral("155.8"));
    // Category and brand names come from the fixture's category 1 and brand 1, which addGoods
    // always uses.
    QCOMPARE(bill->ui->edt_SortName->text(), QStringLiteral("上衣"));
    QCOMPARE(bill->ui->edt_Brand->text(), QStringLiteral("墨泉舟"));
    // 15.5 is the points for 155.8 at setting 10, the same value pointsOfAPrice checks.
    QCOMPARE(bill->ui->edt_JiFen->text(), QStringLiteral("15.5"));
    QCOMPARE(bill->ui->edt_Memo->text(), QStringLiteral("纯棉"));
    // A quantity of 1 is filled in on each lookup.
    QCOMPARE(bill->ui->edt_Num->text(), QStringLiteral("1"));
}

void TestRetailBill::barcodeRefusals_data()
{
    QTest::addColumn<QString>("code");
    // `breakage` is run before the screen opens and removes one link of the chain from barcode to
    // style, article, category and brand.
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "" << "" << QStringList{"产品条码不能为空!"} << "";
    QTest::newRow("unknown") << "999" << "" << QStringList{"录入的产品条码不正确, 请验证录入的产品条码是否正确!"} << "";
    QTest::newRow("no style") << "111" << "delete from Pro_Kuan"
                              << QStringList{"根据录入的产品条码,没有找到对应的货号!"} << "";
    QTest::newRow("no article") << "111" << "delete from Pro_Huo"
                                << QStringList{"根据录入的产品条码,没有找到对应的货号!"} << "";
    // When the category or brand is missing, the article was found already, so its name is shown
    // even though the lookup is refused.
    QTest::newRow("no category") << "111" << "delete from SL_ProSort"
                                 << QStringList{"根据录入的产品条码在产品类中没有找到对应的产品类别!"} << "衬衫";
    QTest::newRow("no brand") << "111" << "delete from SL_Brand"
                              << QStringList{"根据录入的产品条码在品牌中没有找到对应的产品品牌!"} << "衬衫";
}

void TestRetailBill::barcodeRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, breakage);
    QFETCH(QStringList, messages);
    QFETCH(QString, name);
    ProgramFixture f;
    addGoods(f, "111", "衬衫", "100");
    if (!breakage.isEmpty())
        f.database().exec(breakage);
    TFrmRetailInputBill *bill = openBill(f);
    // Walk-in sale is chosen so that scanning needs no card and only the barcode rules are tried.
    bill->ui->RB_ClientRetail->click();
    ui::MessageScript shown;
    scan(bill, code);
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(bill->ui->edt_ProdName->text(), name);
}

void TestRetailBill::pickedBarcodeIsNotCut()
{
    ProgramFixture f;
    // A 13-digit barcode. The assertions after scanning check that all 13 digits survive in the
    // edit.
    addGoods(f, "6901234567892", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    bill->ui->RB_ClientRetail->click();
    ui::MessageScript messages;
    ui::ModalScript modal;
    // The picker sets both flags to 1 while it is open. closing the screen later puts the query
    // flag back to 0.
    bill->ui->btnQuery->click();
    QCOMPARE(bill->ui->lbl_QueryFlag->text(), QStringLiteral("1"));
    QCOMPARE(bill->ui->lbl_flag->text(), QStringLiteral("1"));
    // The picker's answer: the picked code written into the barcode edit, the scan button pressed.
    bill->ui->edt_ProdTiao->setText("6901234567892");
    // Scanning the picked code must find the article by the full code.
    bill->ui->BtnScanCode->click();
    QCOMPARE(bill->ui->edt_ProdTiao->text(), QStringLiteral("6901234567892"));
    QCOMPARE(bill->ui->edt_ProdName->text(), QStringLiteral("衬衫"));
    bill->close();
    QCOMPARE(bill->ui->lbl_QueryFlag->text(), QStringLiteral("0"));
}

void TestRetailBill::changedBarcodeIsLookedUpBeforeAdding()
{
    ProgramFixture f;
    addGoods(f, "111", "衬衫", "100");
    addGoods(f, "222", "长裤", "80");
    TFrmRetailInputBill *bill = openBill(f);
    bill->ui->RB_ClientRetail->click();
    // The lookup is done for 111 and then the barcode is changed without a new lookup.
    scan(bill, "111");
    bill->ui->edt_ProdTiao->setText("222");
    ui::MessageScript messages;
    // Joining with a changed barcode refuses once, writes nothing and looks up the new code. The
    // second click then adds the trousers with FTiaoID 2 and price 80.
    bill->ui->btnJoinIn->click();
    QCOMPARE(messages.texts(), QStringList{"条码已更改，已重新读取该条码的产品，请核对后再加入!"});
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    QCOMPARE(bill->ui->edt_ProdName->text(), QStringLiteral("长裤"));
    bill->ui->btnJoinIn->click();
    QCOMPARE(f.database().count("select count(*) from S_Order where ProName = '长裤' and FTiaoID = 2 and ProPrice = 80"), 1);
    // A barcode typed without a lookup is looked up the same way.
    messages.clear();
    // A barcode typed by hand, with no lookup of its own, is also looked up on join, and nothing
    // is added: S_Order stays at 1 row.
    bill->ui->edt_ProdTiao->setText("111");
    bill->ui->btnJoinIn->click();
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);
    QCOMPARE(bill->ui->edt_ProdName->text(), QStringLiteral("衬衫"));
}

void TestRetailBill::pointsOfAPrice_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("points");
    // The expected points are fixed by these rows for each points setting. For example 99 at
    // setting 10 gives 0 while 100 gives 10, and setting 0 gives 0 for any price.
    QTest::newRow("155.8 at 10") << 10 << "155.8" << "15.5";
    QTest::newRow("99 at 10 is below 10") << 10 << "99" << "0";
    QTest::newRow("100 at 10") << 10 << "100" << "10";
    QTest::newRow("9.99 at 100") << 100 << "9.99" << "0";
    QTest::newRow("29 at 100") << 100 << "29" << "29";
    QTest::newRow("no points") << 0 << "1000" << "0";
}

void TestRetailBill::pointsOfAPrice()
{
    QFETCH(int, setting);
    QFETCH(QString, price);
    QFETCH(QString, points);
    ProgramFixture f;
    TFrmRetailInputBill *bill = openBill(f, setting);
    // CalcJiFen is called on its own and then through the discounted price edit, whose change
    // writes the same points into edt_JiFen.
    QCOMPARE(bill->CalcJiFen(price), points);
    bill->ui->edt_DisCountPrice->setText(price);
    QCOMPARE(bill->ui->edt_JiFen->text(), points);
}

void TestRetailBill::discountFollowsTheChoice()
{
    ProgramFixture f;
    addGoods(f, "111", "衬衫", "99");
    TFrmRetailInputBill *bill = openBill(f);
    bill->ui->RB_ClientRetail->click();
    scan(bill, "111");
    // Setting the index alone does not emit activated, which Qt sends only for a user's choice.
    // The signal is emitted by hand so that the screen's handler runs.
    bill->ui->cb_DisCount->setCurrentIndex(1);
    emit bill->ui->cb_DisCount->activated(1);
    // The first choice after index 0 takes 99 down to 94.05, that is 99 × 0.95.
    QCOMPARE(bill->ui->edt_DisCountPrice->text(), QStringLiteral("94.05"));
    // Keys of the discounted price: digits, one point.
    bill->ui->edt_DisCountPrice->clear();
    // Typed key by key through the edit's key filter: letters are dropped, and so is a second
    // point, which leaves "9.5".
    for (const QChar key : QStringLiteral("9a.5.x"))
        ui::typeKey(bill->ui->edt_DisCountPrice, key);
    QCOMPARE(bill->ui->edt_DisCountPrice->text(), QStringLiteral("9.5"));
    // With an empty price a discount changes nothing.
    bill->ui->edt_Price->clear();
    bill->ui->edt_DisCountPrice->setText("50");
    emit bill->ui->cb_DisCount->activated(2);
    QCOMPARE(bill->ui->edt_DisCountPrice->text(), QStringLiteral("50"));
}

// Lines as "quantity:discounted price:points a piece", each added to one bill that is then paid
// with the cash given; what the operator is told, and the points the sale and the member got
// (empty: no sale).
void TestRetailBill::linesAndBillsBeyondTheColumns_data()
{
    // Each row ends in the member's points. They stay at 10 whenever no sale is posted, because a
    // refused line or bill must not touch the account.
    addEngineColumn();
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("salePoints");
    QTest::addColumn<QString>("memberPoints");
    const QString pointsLimit = PointsLimit;
    // 999999999 × 10 = 9,999,999,990 points on one line is over 2147483647, so the line itself is
    // refused and nothing is paid.
    addEngineRows("999,999,999 pieces at 10 points", QStringList{"999999999:1:10"}, QString("999999999"),
                  QStringList{"该产品的积分" + pointsLimit}, QString(), QString("10"));
    // 214748363 × 10 = 2,147,483,630 points fit, and the member's 10 + 2,147,483,630 =
    // 2,147,483,640 fits as well. The cash equals the amount of 214748363 × 1.
    addEngineRows("points just within 32 bits", QStringList{"214748363:1:10"}, QString("214748363"),
                  QStringList{Success}, QString("2147483630"), QString("2147483640"));
    // Each line's 999999999 × 2 = 1,999,999,998 points fits, but the two together, 3,999,999,996,
    // do not. The refusal comes at payment, and a price of 0 lets cash 1 cover the bill.
    addEngineRows("two lines adding up past 32 bits", QStringList{"999999999:0:2", "999999999:0:2"}, QString("1"),
                  QStringList{"本单积分合计" + pointsLimit}, QString(), QString("10"));
    // 10,000,000 × 100 = 1,000,000,000 has ten whole digits, one more than the amount may have.
    addEngineRows("amount of ten whole digits", QStringList{"10000000:100:0"}, QString("1"),
                  QStringList{QStringLiteral("该产品的金额超出范围，最多9位整数、4位小数!")}, QString(), QString("10"));
    // 2147483648 is one more than the largest signed 32-bit integer, so the quantity is refused
    // with the range message.
    addEngineRows("quantity past 32 bits", QStringList{"2147483648:1:0"}, QString("1"),
                  QStringList{"数量" + pointsLimit}, QString(), QString("10"));
}

void TestRetailBill::linesAndBillsBeyondTheColumns()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, lines);
    QFETCH(QString, cash);
    QFETCH(QStringList, messages);
    QFETCH(QString, salePoints);
    QFETCH(QString, memberPoints);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TFrmRetailInputBill *bill = memberBill(f);
    ui::MessageScript shown;
    addLines(bill, lines);
    // The bill is paid only when adding the lines showed nothing. A row whose line was refused
    // therefore checks that line's message alone.
    if (shown.texts().isEmpty())
        pay(bill, cash);
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(f.database().scalar("select count(*) from S_Sale").toInt(), salePoints.isEmpty() ? 0 : 1);
    if (!salePoints.isEmpty())
        QCOMPARE(rtl::floatToStr(f.database().scalar("select JiFenAll from S_Sale").toDouble()), salePoints);
    // User_Num is compared as text, so the expected points are written without a fraction.
    QCOMPARE(f.database().scalar("select User_Num from User_Info"), memberPoints);
}

void TestRetailBill::linesAreCheckedBeforeWriting_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("discounted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kind");
    QTest::newRow("zero") << "0" << "" << BadQuantity << "message";
    QTest::newRow("fraction") << "1.5" << "" << BadQuantity << "message";
    QTest::newRow("text") << "two" << "" << BadQuantity << "message";
    QTest::newRow("negative") << "-1" << "" << BadQuantity << "message";
    QTest::newRow("empty") << "" << "" << BadQuantity << "message";
    // A discounted price that is no number is refused by the float parser in an error box, not in
    // a message box, and with the parser's own text.
    QTest::newRow("price no number") << "1" << "." << rtl::notAFloatMessage(".") << "error";
    // The exponent form is refused even though it names a number.
    QTest::newRow("price with an exponent") << "1" << "1e5" << rtl::notAFloatMessage("1e5") << "error";
}

void TestRetailBill::linesAreCheckedBeforeWriting()
{
    QFETCH(QString, quantity);
    QFETCH(QString, discounted);
    QFETCH(QString, message);
    QFETCH(QString, kind);
    ProgramFixture f;
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    bill->ui->RB_ClientRetail->click();
    ui::MessageScript messages;
    addLine(bill, "111", quantity, discounted);
    // Exactly one box is shown, then no S_Order row is written and the total stays at 0.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, kind);
    QCOMPARE(messages.last(), message);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    QCOMPARE(bill->ui->lbl_TotalNum->text(), QStringLiteral("0"));
}

// Steps: "A<n>" adds the 100 article n times over, "B" adds one piece at 94.5 typed (stored 94),
// "D" deletes the current line, "R" resets through a card that matches no member, "W" chooses
// walk-in sale, "M" accepts the member again.
void TestRetailBill::totalsAreTheShownLines_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("pieces");
    // JiFenAll and PriceAll are read through SQLite's || and so carry ".0". An empty posted value
    // means the payment must write no sale at all.
    QTest::addColumn<QString>("posted");   // PriceAll|NumAll|JiFenAll|lines, empty when nothing can be paid
    QTest::newRow("one line") << QStringList{"A1"} << "100" << "1" << "100.0|1|10.0|1";
    // 94.5 typed is kept whole as 94: 3 × 94 = 282. No points are expected for it.
    QTest::newRow("94.5 three times is stored as 94") << QStringList{"B3"} << "282" << "3" << "282.0|3|0.0|1";
    // The totals that remain, 282 over 3 pieces, show that the delete removed the A2 line of 200.
    QTest::newRow("add and delete") << QStringList{"A2", "B3", "D"} << "282" << "3" << "282.0|3|0.0|1";
    QTest::newRow("delete all") << QStringList{"A1", "D"} << "0" << "0" << "";
    QTest::newRow("delete on empty bill") << QStringList{"D"} << "0" << "0" << "";
    // A refused card empties the customer but not the bill. After the member is accepted again,
    // the second line joins the first: 2 × 100 = 200 over 2 lines.
    QTest::newRow("reset keeps the bill's lines") << QStringList{"A1", "R", "M", "A1"} << "200" << "2"
                                                  << "200.0|2|20.0|2";
    // Choosing walk-in after a line was added starts a new bill. Only the 94 line added afterwards
    // is paid.
    QTest::newRow("walk-in starts a new bill") << QStringList{"A1", "W", "B1"} << "94" << "1" << "94.0|1|0.0|1";
    // Going back from walk-in to member keeps the walk-in bill's line: 100 + 2 × 100 = 300 over 2
    // lines, with 10 + 20 = 30 points.
    QTest::newRow("back to member keeps the bill") << QStringList{"W", "A1", "M", "A2"} << "300" << "3"
                                                   << "300.0|3|30.0|2";
}

void TestRetailBill::totalsAreTheShownLines()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, total);
    QFETCH(QString, pieces);
    QFETCH(QString, posted);
    ProgramFixture f;
    // A balance of 0, so the payment of 1000 below is all cash and cannot be refused for stored
    // value.
    addMember(f, "C001", "0");
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    ui::MessageScript messages;
    acceptCard(bill, "C001");
    for (const QString &step : steps) {
        if (step.startsWith('A'))
            addLine(bill, "111", step.mid(1));
        else if (step.startsWith('B'))
            addLine(bill, "111", step.mid(1), "94.5");
        else if (step == "D")
            bill->ui->btnDeletItem->click();
        else if (step == "R")
            acceptCard(bill, "C999");
        else if (step == "W")
            bill->ui->RB_ClientRetail->click();
        else if (step == "M") {
            bill->ui->RB_CardNo->click();
            acceptCard(bill, "C001");
        }
    }
    QCOMPARE(bill->ui->lbl_TotalPrice->text(), total);
    QCOMPARE(bill->ui->lbl_TotalNum->text(), pieces);
    // Paying is tried in every row, including those with an empty bill, where it must post
    // nothing.
    pay(bill, "1000");
    if (posted.isEmpty()) {
        QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
        return;
    }
    QCOMPARE(f.database().scalar("select PriceAll || '|' || NumAll || '|' || JiFenAll || '|' || "
                                 "(select count(*) from S_SaleDetail) from S_Sale"),
             posted);
}

void TestRetailBill::billNumbersNeverRepeat_data()
{
    // The expected count starts one past the number of S_Order rows and steps past any number
    // already taken by a kept line, or, with 零售 in front, by a sale.
    QTest::addColumn<QStringList>("lines");     // FBillNo of kept lines
    QTest::addColumn<QStringList>("sales");     // FBillNo of posted sales
    QTest::addColumn<qint64>("count");          // the count the number ends in
    QTest::newRow("fresh") << QStringList{} << QStringList{} << qint64(1);
    // One kept line makes the count 2, and today(2) is taken, so 3.
    QTest::newRow("count taken by a kept line") << QStringList{today(2)} << QStringList{} << qint64(3);
    QTest::newRow("count taken by a sale") << QStringList{} << QStringList{"零售" + today(1)} << qint64(2);
    // Two kept lines make 3. That is taken by the sale, and 4 by the line, so 5.
    QTest::newRow("both taken in turn") << QStringList{"other", today(4)} << QStringList{"零售" + today(3)}
                                        << qint64(5);
    // A number from another day takes no count of today, so one line gives 2.
    QTest::newRow("another day's number") << QStringList{"20081111"} << QStringList{} << qint64(2);
}

void TestRetailBill::billNumbersNeverRepeat()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, sales);
    QFETCH(qint64, count);
    ProgramFixture f;
    // The rows hold only FBillNo. The numbering looks at no other column.
    for (const QString &line : lines)
        f.database().exec("insert into S_Order (FBillNo) values ('" + line + "')");
    for (const QString &sale : sales)
        f.database().exec("insert into S_Sale (FBillNo) values ('" + sale + "')");
    TFrmRetailInputBill *bill = openBill(f);
    QCOMPARE(bill->ui->lbl_BillNo->text(), today(count));
}

void TestRetailBill::walkInNumbersCountWalkInCards()
{
    ProgramFixture f;
    addMember(f, "C001");
    // Both of these cards contain "XX" somewhere, so the walk-in number below counts 2 + 1 = 3.
    // C001 does not count.
    addMember(f, "XX2008511");
    addMember(f, "AXXB");
    TFrmRetailInputBill *bill = openBill(f);
    bill->ui->RB_ClientRetail->click();
    QCOMPARE(bill->ui->lbl_RetailNo->text(), "XX" + today(3));
}

void TestRetailBill::uncheckingARadioRunsNothing()
{
    ProgramFixture f;
    TFrmRetailInputBill *bill = openBill(f);
    // A walk-in number is taken first, so that leaving walk-in can be seen to clear it.
    bill->ui->RB_ClientRetail->click();
    const QString walkIn = bill->ui->lbl_RetailNo->text();
    const QString number = bill->ui->lbl_BillNo->text();
    ui::MessageScript messages;
    // Choosing member sale unchecks walk-in: its handler (which presses 确定) must not run.
    bill->ui->RB_CardNo->click();
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(bill->ui->lbl_RetailNo->text().isEmpty());
    QVERIFY(bill->ui->edt_CardNo->isEnabled());
    QCOMPARE(bill->ui->lbl_BillNo->text(), number);
    QVERIFY(!walkIn.isEmpty());
}

void TestRetailBill::storedValueIsCapped_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    // The bill is one shirt of 100, so each row's cash and card are measured against 100 due.
    QTest::newRow("card within balance") << "100" << "0" << "100" << Success;
    // Cash 40 plus card 60 covers the 100, but 60 is more than the balance of 50.
    QTest::newRow("card above balance") << "50" << "40" << "60" << NotEnough;
    // A card part of 101 is more than the 100 due, even with a balance of 500.
    QTest::newRow("card above due") << "500" << "0" << "101" << "收付款方式中所输入的储值金额[101]不能大于卡面金额[500 ]和应付金额[100]!";
    QTest::newRow("both zero") << "500" << "0" << "0" << "现金和储值卡金额不能同时为空，请重新输入现金或储值卡金额!";
    QTest::newRow("short") << "500" << "50" << "0" << "收款方式中实收金额必须大于等于应收金额!";
}

void TestRetailBill::storedValueIsCapped()
{
    QFETCH(QString, balance);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    ProgramFixture f;
    addMember(f, "C001", balance);
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    addLine(bill, "111");
    // The balance was lowered by another counter after the card was read.
    if (message == NotEnough)
        QCOMPARE(bill->ui->lbl_ChuZhiJinE->text(), balance);
    ui::MessageScript messages;
    pay(bill, cash, card);
    QCOMPARE(messages.last(), message);
    const bool posted = message == Success;
    // Only the Success row posts a header and its one line. Every refusal posts neither.
    QCOMPARE(f.database().count("select count(*) from S_Sale"), posted ? 1 : 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), posted ? 1 : 0);
    // A refused payment leaves stored value, points and total spent as they were.
    if (!posted)
        QCOMPARE(account(f), balance + "|10|1000");
}

void TestRetailBill::paymentAmounts()
{
    ProgramFixture f;
    // A balance of 30 against a line of 100, so the card can pay at most part of it.
    TFrmRetailInputBill *bill = billOfOneLine(f, "30", "100");
    ui::MessageScript messages;
    ui::ModalScript modal([&](QWidget *) {
        TFrmPayType *payment = screens().FrmPayType;
        QCOMPARE(payment->ui->edt_PayMoney->text(), QStringLiteral("100"));
        QVERIFY(payment->ui->edt_Card->isEnabled());
        // OK starts disabled and stays so as cash is typed.
        QVERIFY(!payment->ui->BtnOk->isEnabled());
        payment->ui->edt_Cash->setText("70");
        QVERIFY(!payment->ui->BtnOk->isEnabled());
        // A card amount that completes the payment does not enable OK by itself.
        payment->ui->edt_Card->setText("30");
        // Received is cash plus card: 70 + 30 = 100.
        QCOMPARE(payment->ui->edt_RealMoney->text(), QStringLiteral("100"));
        QVERIFY(!payment->ui->BtnOk->isEnabled());
        // Enter (character 13) in the card edit is what checks the card part and enables OK.
        ui::typeKey(payment->ui->edt_Card, QChar(13));
        QVERIFY(payment->ui->BtnOk->isEnabled());
        // Emptying the card part puts "0" back.
        payment->ui->edt_Card->setText("");
        QCOMPARE(payment->ui->edt_Card->text(), QStringLiteral("0"));
        QCOMPARE(payment->ui->edt_RealMoney->text(), QStringLiteral("0"));
        // Cancel closes the dialog with nothing posted, and the line stays on the bill.
        payment->ui->btnCancel->click();
    });
    bill->ui->btnPayMoney->click();
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(bill->OrderModel->rowCount(), 1);
}

// Rows from the shared support, each with the card part 20 and Enter as the correcting key.
void TestRetailBill::refusedCardPartIsCorrectedWithKeys_data() { addCardPartCorrectionRows("20", "\r"); }

// A card part above the stored value is refused as Enter hands over to OK, and the card text is
// selected for correcting: the keys that correct it are typed, none of them checks the text it is
// about to change again, and the corrected part pays.
void TestRetailBill::refusedCardPartIsCorrectedWithKeys()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, meanwhile);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // A balance of 32 and a line of 20. The corrected card part of 20 pays the whole bill.
    TFrmRetailInputBill *bill = billOfOneLine(f, "32", "20");
    ui::MessageScript messages;
    ui::ModalScript modal([&](QWidget *) {
        TFrmPayType *payment = screens().FrmPayType;
        payment->activateWindow();
        // Keys are typed into whatever has focus, so the dialog must be the active window first.
        QVERIFY(QTest::qWaitForWindowActive(payment));
        correctRefusedCardPart(payment, payment->ui->edt_Card, "20", "\r", messages);
        typeIntoFocus(payment, "\r");
    });
    bill->ui->btnPayMoney->click();
    // Any messages the row expects before the payment come first, then the single Success.
    QCOMPARE(messages.texts(), meanwhile + QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_Sale where PriceAll = 20 and FCashAll = 0 and FCardAll = 20"),
             1);
    // Stored value 32 − 20 = 12. The points stay at 10 because a price of 20 at setting 10 earns
    // none here, and the total spent becomes 1000 + 20 = 1020.
    QCOMPARE(account(f), QStringLiteral("12|10|1020"));
}

// Rows from the shared support: cash, card, the refusal and where focus should land.
void TestRetailBill::tenderIsInCents_data() { addTenderInCentsRows(); }

// A part finer than cents is refused on OK with its own message and focus, nothing written.
void TestRetailBill::tenderIsInCents()
{
    QFETCH(Engine, engine);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // A balance of 100 and a line of 200 give both parts room. The support helper pays and checks
    // the refusal.
    TFrmRetailInputBill *bill = billOfOneLine(f, "100", "200");
    verifyTenderInCents(f, bill, cash, card, message, focus);
}

void TestRetailBill::committedBlankIsABlank_data()
{
    addEngineColumn();
    for (const char *column : {"cash", "committed", "received", "message"})
        QTest::addColumn<QString>(column);
    // U+3000 is the full-width blank, put after the amount as an input method would commit it.
    const auto blankAfter = [](const char16_t *amount) { return QString::fromUtf16(amount) + QChar(0x3000); };
    // 189.45 + 10.555 = 200.005 received. The card part has three decimals and is refused on OK.
    addEngineRows("card part finer than cents", QString("189.45"), blankAfter(u"10.555"), QString("200.005"),
                  QStringLiteral("储值卡金额最多只能有2位小数!"));
    // 189.5 + 10.5 = 200 pays. The member then goes from 100 to 89.5 stored value, from 10 to 30
    // points and from 1000 to 1200 spent.
    addEngineRows("card part in cents", QString("189.5"), blankAfter(u"10.5"), QString("200"), Success);
}

// An input method commits the card part with a full-width blank after it: the part takes the
// amount without the blank and nothing is said then; OK refuses an amount finer than cents once,
// with the part's own message, and pays one in cents.
void TestRetailBill::committedBlankIsABlank()
{
    QFETCH(Engine, engine);
    QFETCH(QString, cash);
    QFETCH(QString, committed);
    QFETCH(QString, received);
    QFETCH(QString, message);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TFrmRetailInputBill *bill = billOfOneLine(f, "100", "200");
    ui::MessageScript messages;
    ui::ModalScript modal([&](QWidget *) {
        TFrmPayType *payment = screens().FrmPayType;
        payment->ui->edt_Cash->setText(cash);
        payment->ui->edt_Card->setFocus();
        payment->ui->edt_Card->selectAll();
        // The commit must raise no message by itself. The received total must show the amount
        // without the blank.
        commitWithInputMethod(payment->ui->edt_Card, committed);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(payment->ui->edt_RealMoney->text(), received);
        // OK is enabled directly so that the click reaches the dialog's own checks without the
        // Enter step.
        payment->ui->BtnOk->setEnabled(true);
        payment->ui->BtnOk->click();
    });
    bill->ui->btnPayMoney->click();
    QCOMPARE(messages.texts(), QStringList{message});
    const bool paid = message == Success;
    QCOMPARE(f.database().count("select count(*) from S_Sale where FCashAll = 189.5 and FCardAll = 10.5"), paid ? 1 : 0);
    QCOMPARE(account(f), paid ? QStringLiteral("89.5|30|1200") : QStringLiteral("100|10|1000"));
    // On refusal, focus goes back to the card part, which holds the wrong amount.
    if (!paid)
        QCOMPARE(focusedName(screens().FrmPayType), QStringLiteral("edt_Card"));
}

void TestRetailBill::failedPostingWritesNothing_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    // Each row makes one step of the posting fail with a trigger: the header insert, the stock
    // update, the line insert or the member update.
    addEngineRows("sale header", QString("insert"), QString("S_Sale"));
    addEngineRows("stock counters", QString("update"), QString("Pro_Huo"));
    addEngineRows("sale lines", QString("insert"), QString("S_SaleDetail"));
    addEngineRows("member totals", QString("update of User_Num"), QString("User_Info"));
}

void TestRetailBill::failedPostingWritesNothing()
{
    QFETCH(Engine, engine);
    QFETCH(QString, event);
    QFETCH(QString, table);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001");
    const int shirt = addGoods(f, "111", "衬衫", "100");
    addGoods(f, "222", "长裤", "50");
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    addLine(bill, "111");
    addLine(bill, "222");
    const QString number = bill->ui->lbl_BillNo->text();
    // The trigger's text is the error the operator must see, once.
    addFailingTrigger(f.database(), event, table, QStringLiteral("磁盘已满"));
    ui::MessageScript messages;
    pay(bill, "50", "100");
    verifyOneError(messages, QStringLiteral("磁盘已满"));
    // The trigger is removed before the checks, so the counts below read the tables as the failed
    // posting left them.
    removeFailingTrigger(f.database(), table);
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    // The shirt's counters are still at their start, so any update that ran before the failure was
    // undone with the rest.
    QCOMPARE(article(f, shirt), QStringLiteral("0|100|0|10000"));
    QCOMPARE(account(f), QStringLiteral("500|10|1000"));
    // The bill keeps its number and both lines, and the payment dialog stays open, so the operator
    // can pay again.
    QCOMPARE(bill->ui->lbl_BillNo->text(), number);
    QCOMPARE(bill->OrderModel->rowCount(), 2);
    QVERIFY(screens().FrmPayType->isVisible());
}

// The second line's article refuses its update: the first article's counters go back too.
void TestRetailBill::failedStockUpdateWritesNothing()
{
    ProgramFixture f;
    addMember(f, "C001");
    const int shirt = addGoods(f, "111", "衬衫", "100");
    addGoods(f, "222", "长裤", "50");
    // The trigger lets the first article's update through and aborts the second, so the first
    // update has already run when the posting fails.
    f.database().exec("create trigger StockLocked before update on Pro_Huo when new.Pro_HuoID = 2 "
                      "begin select raise(abort, 'stock is locked'); end");
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    addLine(bill, "111");
    addLine(bill, "222");
    ui::MessageScript messages;
    pay(bill, "50", "100");
    // The abort's own text appears in the last message shown.
    QVERIFY(messages.last().contains("stock is locked"));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(article(f, shirt), QStringLiteral("0|100|0|10000"));
    QCOMPARE(account(f), QStringLiteral("500|10|1000"));
}

void TestRetailBill::missingStoreOrMemberWritesNothing_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("message");
    // The sale needs exactly one store named 本店. Deleting the stores or adding a second one of
    // that name both refuse.
    QTest::newRow("store gone") << "delete from SL_Store" << "没有找到唯一的店名[本店]，不能收款结帐！";
    QTest::newRow("store twice") << "insert into SL_Store (StoreName, StoreShow) values ('本店', '0')"
                                 << "没有找到唯一的店名[本店]，不能收款结帐！";
    QTest::newRow("member gone") << "delete from User_Info" << core::memberGone("C001");
}

void TestRetailBill::missingStoreOrMemberWritesNothing()
{
    QFETCH(QString, breakage);
    QFETCH(QString, message);
    ProgramFixture f;
    TFrmRetailInputBill *bill = memberBill(f);
    addLine(bill, "111");
    // The breakage runs after the line is added, so the refusal has to come from the payment and
    // not from the bill screen.
    f.database().exec(breakage);
    ui::MessageScript messages;
    pay(bill, "100");
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
}

void TestRetailBill::cardChangedHandsMeanwhileIsNotCharged_data()
{
    // Rows from the shared support. The extra columns give a new holder of C001 a stored value of
    // 500 and a live expiry.
    addCardChangeRows("C001", ", User_ChuZhi, User_Date", ", 500, '2999-01-01'");
}

// Card C001 of a member with 1000 stored value is read and two lines of 44 are added; then another
// counter gives that member a new card, and may issue C001 to a new member with 500. Paying 88
// from stored value charges nobody: the payment refuses in plain words and writes nothing.
void TestRetailBill::cardChangedHandsMeanwhileIsNotCharged()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, meanwhile);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001", "1000");
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    // Two lines of 44, so the card payment is 88.
    addLines(bill, {"1:44:0", "1:44:0"});
    // An empty string from writeAtAnotherCounter means all its statements were written.
    QCOMPARE(writeAtAnotherCounter(f.database(), meanwhile), QString());
    ui::MessageScript messages;
    pay(bill, "0", "88");

    QCOMPARE(messages.texts(), QStringList{core::cardChangedHands("C001")});
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(account(f), QStringLiteral("1000|10|1000"));
    // Any member other than User_ID 1 must still have 500 stored value, no points and nothing
    // spent, so the new holder of C001 is not charged either.
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID <> 1 and (User_ChuZhi <> 500 "
                                "or User_Num <> 0 or User_MoneyAll <> 0)"),
             0);
}

void TestRetailBill::apostrophesAreStoredAsTyped()
{
    ProgramFixture f;
    // The note is stored with its apostrophes, and the memo typed below then takes the note's
    // place on the line.
    addGoods(f, "111", "Levi's 501", "100", "O'Neil's");
    TFrmRetailInputBill *bill = openBill(f);
    bill->ui->RB_ClientRetail->click();
    ui::MessageScript messages;
    scan(bill, "111");
    bill->ui->edt_Memo->setText("it's a gift");
    bill->ui->btnJoinIn->click();
    // A barcode holding an apostrophe is refused as unknown and adds nothing.
    scan(bill, "1'1");
    QCOMPARE(messages.texts(), QStringList{"录入的产品条码不正确, 请验证录入的产品条码是否正确!"});
    messages.clear();
    pay(bill, "100");
    QCOMPARE(messages.texts(), QStringList{Success});
    // Name and memo come back as typed, apostrophes included, with no doubling.
    QCOMPARE(f.database().scalar("select ProName || '|' || OrderOther from S_SaleDetail"),
             QStringLiteral("Levi's 501|it's a gift"));
}

void TestRetailBill::payButtonNeedsACustomerAndLines()
{
    ProgramFixture f;
    addMember(f, "C001");
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    // Every dialog opened is hidden at once. opened() records their names.
    ui::ModalScript modal([](QWidget *shown) { shown->hide(); });
    // The first click has no customer yet and the second has a customer but no lines, so neither
    // opens the payment dialog.
    bill->ui->btnPayMoney->click();
    acceptCard(bill, "C001");
    bill->ui->btnPayMoney->click();
    QVERIFY(modal.opened().isEmpty());
    addLine(bill, "111");
    bill->ui->btnPayMoney->click();
    QCOMPARE(modal.opened(), QStringList{"FrmPayType"});
}

void TestRetailBill::emptiedBillAfterBusyRefusalIsNotPaid_data()
{
    QTest::addColumn<QString>("emptying");
    QTest::newRow("line deleted") << "delete";
    QTest::newRow("walk-in bill") << "walk-in";
}

// Another counter holds the database past the wait: the payment is refused and the operator
// empties the bill; paying the empty bill then does nothing, with no message.
void TestRetailBill::emptiedBillAfterBusyRefusalIsNotPaid()
{
    QFETCH(QString, emptying);
    // The busy wait is lowered so that the held lock below makes the payment give up quickly. The
    // old value is put back before any comparison, so a failing check cannot leave the short wait
    // for later tests.
    const int previousTimeout = db::busyTimeout();
    db::setBusyTimeout(100);
    ProgramFixture f;
    addMember(f, "C001");
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    acceptCard(bill, "C001");
    addLine(bill, "111");
    ui::MessageScript messages;
    {
        ui::ModalScript modal([&](QWidget *) {
            TFrmPayType *payment = screens().FrmPayType;
            payment->ui->edt_Cash->setText("100");
            payment->ui->BtnOk->setEnabled(true);
            // A write lock taken through the fixture's own connection is held while OK is clicked
            // and released with rollback afterwards.
            f.database().exec("begin immediate");
            payment->ui->BtnOk->click();
            f.database().exec("rollback");
            // Cancel closes the dialog after the busy refusal, with nothing posted.
            payment->ui->btnCancel->click();
        });
        bill->ui->btnPayMoney->click();
    }
    db::setBusyTimeout(previousTimeout);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().startsWith(QStringLiteral("数据库正忙")), qPrintable(messages.last()));
    // Deleting the only line, or switching to walk-in, which starts a new bill, both leave the
    // grid empty.
    if (emptying == "delete")
        bill->ui->btnDeletItem->click();
    else
        bill->ui->RB_ClientRetail->click();
    QCOMPARE(bill->OrderModel->rowCount(), 0);
    messages.clear();
    ui::ModalScript modal([](QWidget *shown) { shown->hide(); });
    // Paying the emptied bill must open no dialog and say nothing.
    bill->ui->btnPayMoney->click();
    QVERIFY(modal.opened().isEmpty());
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
}

void TestRetailBill::refusalsLetOtherCountersWrite_data()
{
    addEngineColumn();
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    // Stored value drops to 10 after the card was read, so a card part of 50 is refused.
    addEngineRows("stored value spent meanwhile", QStringList{"1:100:0"},
                  QString("update User_Info set User_ChuZhi = 10"), QString("50"), NotEnough);
    // One of the two lines disappears from S_Order, so the payment finds the bill changed.
    addEngineRows("line deleted meanwhile", QStringList{"1:100:0", "1:100:0"},
                  QString("delete from S_Order where OrderID = 2"), QString("0"), LinesChanged);
    // No change meanwhile: the two lines' points together pass 32 bits, as in
    // linesAndBillsBeyondTheColumns.
    addEngineRows("points past 32 bits", QStringList{"999999999:0:2", "999999999:0:2"}, QString(), QString("0"),
                  "本单积分合计" + PointsLimit);
}

// Once the lines are on the bill, another counter changes what the payment checks, or the bill's
// points are beyond the columns: the posting refuses it, and lets its locks go before it says so,
// so every other counter can write while the operator reads the refusal.
void TestRetailBill::refusalsLetOtherCountersWrite()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, lines);
    QFETCH(QString, meanwhile);
    QFETCH(QString, card);
    QFETCH(QString, message);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TFrmRetailInputBill *bill = memberBill(f);
    addLines(bill, lines);
    if (!meanwhile.isEmpty())
        QCOMPARE(writeAtAnotherCounter(f.database(), {meanwhile}), QString());
    ui::MessageScript messages;
    QStringList blocked;
    // While each message is shown, another counter tries to write to the member and to the bill's
    // lines. Any statement that fails is collected in `blocked`.
    messages.whileShown([&](const ui::ShownMessage &) {
        const QString failed = writeAtAnotherCounter(
            f.database(), {"update User_Info set User_Num = User_Num where User_ID = 1", "update S_Order set ProName = ProName"});
        if (!failed.isEmpty())
            blocked << failed;
    });
    // The parts add up to 200: row one pays 150 cash and 50 card, and the other rows pay 200 cash.
    pay(bill, QString::number(200 - card.toInt()), card);

    QCOMPARE(messages.texts(), QStringList{message});
    // No write was refused while a refusal was on screen, so the posting had let its locks go
    // first.
    QCOMPARE(blocked, QStringList());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().scalar("select User_Num from User_Info"), QStringLiteral("10"));
}

// The sale is committed, then showing the bill screen again fails (an unreadable disk): the
// operator is told the payment is done and what was not, the dialog is closed and the bill shows
// the next number, so the same lines cannot be paid a second time.
void TestRetailBill::failedReloadLeavesThePaymentDone()
{
    FaultyDisk disk;
    ProgramFixture f;
    TFrmRetailInputBill *bill = memberBill(f);
    addLine(bill, "111");
    const QString paidNumber = bill->ui->lbl_BillNo->text();
    ui::MessageScript messages;
    // The disk becomes unreadable only once the Success message shows, after the sale is
    // committed, so what fails is the reload that follows.
    messages.whileShown([&](const ui::ShownMessage &shown) {
        if (shown.text == Success)
            disk.inject(FaultyDisk::Fault::Unreadable);
    });
    pay(bill, "100");
    // The disk is made readable again before the checks.
    disk.inject(FaultyDisk::Fault::None);

    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(messages.texts().first(), Success);
    // The second message starts by telling that the payment succeeded, and then what failed.
    QVERIFY2(messages.last().startsWith(QStringLiteral("收款结帐已经成功，但刷新清单时出错：读写数据库时磁盘出错。")),
             qPrintable(messages.last()));
    QVERIFY(!screens().FrmPayType->isVisible());
    // The bill moves to a new number and shows a total of 0.00, so the paid lines are no longer on
    // screen.
    QVERIFY(bill->ui->lbl_BillNo->text() != paidNumber);
    QCOMPARE(bill->ui->lbl_TotalPrice->text(), QStringLiteral("0.00"));
    messages.clear();
    // Paying again posts no second sale. The member has earned 10 points and 100 spent only once:
    // "500|20|1100".
    pay(bill, "100");
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    QCOMPARE(account(f), QStringLiteral("500|20|1100"));
}

void TestRetailBill::unreadableDiskAddsNoLine_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("barcode");
    QTest::newRow("retail bill") << "FrmRetailInputBill" << "6920000000011";
    QTest::newRow("catalogue sale") << "FrmThirdModel" << "6930000000017";
}

// The disk cannot be read as a line is added: the operator reads, in Chinese, what went wrong and
// no engine complaint about a transaction; no line is kept, and once the disk is back the same
// line is added.
void TestRetailBill::unreadableDiskAddsNoLine()
{
    QFETCH(QString, screen);
    QFETCH(QString, barcode);
    FaultyDisk disk;
    ProgramFixture f;
    // The sample goods supply both barcodes used by the rows.
    loadSampleGoods(f.database());
    addMember(f, "C001");
    f.signIn();
    // The screen is taken by name from the registry and cast, so the same steps run on both
    // screens.
    auto *bill = qobject_cast<TFrmRetailInputBill *>(f.registry().byName(screen));
    bill->show();
    acceptCard(bill, "C001");
    scan(bill, barcode);
    ui::MessageScript messages;
    // A write that leaves every value as it was, run just before the disk is made unreadable.
    f.database().exec("update DataSeting set Biaoti = Biaoti");
    disk.inject(FaultyDisk::Fault::Unreadable);
    // The join runs while the disk cannot be read. The disk is made readable again right after.
    bill->ui->btnJoinIn->click();
    disk.inject(FaultyDisk::Fault::None);

    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().startsWith(QStringLiteral("读写数据库时磁盘出错。")), qPrintable(messages.last()));
    // The message is in Chinese and carries no engine text about a rollback.
    QVERIFY2(!messages.last().contains("rollback", Qt::CaseInsensitive), qPrintable(messages.last()));
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    messages.clear();
    // The fields still hold the scanned article, so the second click adds the same line with no
    // message.
    bill->ui->btnJoinIn->click();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);
    QCOMPARE(bill->OrderModel->rowCount(), 1);
}

void TestRetailBill::closeResetsTheScreen()
{
    ProgramFixture f;
    addGoods(f, "111", "衬衫", "100");
    TFrmRetailInputBill *bill = openBill(f);
    // A walk-in number and a line are taken, so that the close can be seen to clear both.
    bill->ui->RB_ClientRetail->click();
    addLine(bill, "111");
    const QString number = bill->ui->lbl_BillNo->text();
    bill->ui->BtnClose->click();
    QVERIFY(!bill->isVisible());
    // Closing clears the walk-in number and puts the print flag back to 0.
    QVERIFY(bill->ui->lbl_RetailNo->text().isEmpty());
    QCOMPARE(bill->ui->lbl_PrintFlag->text(), QStringLiteral("0"));
    // The added line stays under its number; the next showing takes a new one.
    QCOMPARE(f.database().count("select count(*) from S_Order where FBillNo = '" + number + "'"), 1);
    bill->show();
    QVERIFY(bill->ui->lbl_BillNo->text() != number);
    QCOMPARE(bill->OrderModel->rowCount(), 0);
}

// QTEST_MAIN builds the application and runs each slot in the order declared, once per data row.
QTEST_MAIN(TestRetailBill)
#include "tst_retailbill.moc"
