// The catalogue sale and its payment on a fresh database file: catalogue lookups through the
// second connection, lines, points and totals, postings checked row by row, and the receipts.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "platform/print/Print.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/FrmThirdModel.h"
#include "sales/FrmThirdModelPayType.h"
#include "tests/support/BillSteps.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmGoodsQuery.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"

#include <QHeaderView>
#include <QTest>

namespace {

// Runs the catalogue sale screen and its payment dialog end to end on a fresh database: goods are
// looked up in the catalogue tables, lines are stored in S_Order, and paying posts S_Sale,
// S_SaleDetail and the member's totals before printing receipts. The helpers seed catalogue goods
// and members, write the scan, points and printing options before sign-in, and open the screen;
// the shared steps acceptCard, scan, addLine and pay then drive it. Each test checks the widgets,
// the messages collected by ui::MessageScript, the database rows and the documents captured by
// print::PrintRecorder. Success is the text shown after a committed payment.
const QString Success = QStringLiteral("收款结帐成功，请刷卡，操作下一位客户!");

// One catalogue goods under the category code, and the category; returns the goods' key.
int addCatalogueGoods(ProgramFixture &f, const QString &barcode, const QString &name, const QString &price,
                      int code, const QString &comment = {})
{
    auto &db = f.database();
    // The category is added once per code; later goods under the same code reuse it.
    db.exec(QStringLiteral("insert into PType_CateGory (Code, Name) select %1, '童装%1' where not exists "
                           "(select 1 from PType_CateGory where Code = %1)").arg(code));
    // The goods row stores the category as the negated code. Name and comment have their quotes
    // doubled so apostrophes survive the literal; barcode and price go in unescaped.
    db.exec(QStringLiteral("insert into PType (FullName, BarCode, Category, RetailPrice, Comment) values ('%1', '%2', "
                           "%3, %4, '%5')")
                .arg(QString(name).replace("'", "''"), barcode).arg(-code).arg(price)
                .arg(QString(comment).replace("'", "''")));
    // The largest key is the row just added as long as keys grow with each insert.
    return db.scalar("select max(TypeID) from PType").toInt();
}

void addMember(ProgramFixture &f, const QString &card, const QString &balance = "500", const QVariantMap &more = {})
{
    // Defaults give an active card valid far ahead, 10 points and 1000 spent; each key in more
    // replaces or adds a column, e.g. {User_Stop: 1} seeds a locked card.
    QVariantMap columns = {{"User_Name", "王芳"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                           {"User_ChuZhi", balance}, {"User_Num", 10}, {"User_MoneyAll", 1000},
                           {"User_Tel", "0571-1234"}, {"User_Mobi", "13900001111"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        columns[it.key()] = it.value();
    f.database().addMember(card, columns);
}

TFrmThirdModel *openSale(ProgramFixture &f, int pointsSetting = 10, const QString &printing = "0, 1, 1")
{
    // The points setting is what CalcJiFen works from; it and the printing options are written
    // before sign-in and show.
    f.database().exec(QStringLiteral("update DataSeting set SaoMaYes = '3', JifenSeting = %1").arg(pointsSetting));
    // printing must hold exactly three values split by ", ": print on or off, paper (1 is the 58
    // mm row, 2 the 80 mm row in the receipt test) and copies; fewer parts index past the list.
    const QStringList print = printing.split(", ");
    f.database().exec(QStringLiteral("update DataSeting set PrintYesOrNo = %1, PrintBig = %2, FPrintCount = %3")
                          .arg(print[0], print[1], print[2]));
    f.signIn();
    TFrmThirdModel *sale = screens().FrmThirdModel;
    sale->show();
    return sale;
}

// A member holding `balance` with one catalogue shirt at `price` on the bill, ready to be paid.
TFrmThirdModel *saleOfOneLine(ProgramFixture &f, const QString &balance, const QString &price)
{
    addMember(f, "C001", balance);
    addCatalogueGoods(f, "111", "衬衫", price, 7);
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    addLine(sale, "111");
    return sale;
}

// Member C001 has a shirt of 100 on the bill; one receipt on 58 mm paper is printed per sale.
TFrmThirdModel *printedShirtSale(ProgramFixture &f)
{
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "100", 7);
    TFrmThirdModel *sale = openSale(f, 10, QStringLiteral("1, 1, 1"));
    acceptCard(sale, "C001");
    addLine(sale, "111");
    return sale;
}

// Stored value, points and total spent of member 1, the first member added, formatted by
// rtl::floatToStr; e.g. 500|10|1000 before any sale.
QString account(ProgramFixture &f)
{
    QStringList values;
    for (const char *column : {"User_ChuZhi", "User_Num", "User_MoneyAll"})
        values << rtl::floatToStr(
            f.database().scalar(QStringLiteral("select ") + column + " from User_Info where User_ID = 1").toDouble());
    return values.join('|');
}

// The printed texts of a document with their heights.
QMap<QString, int> printedAt(const print::RecordedDocument &document)
{
    // A text printed twice keeps only its last height, since insert replaces the earlier entry.
    QMap<QString, int> texts;
    for (const print::PrintedText &text : document.texts)
        texts.insert(text.text, text.y);
    return texts;
}

} // namespace

class TestThirdModel : public QObject {
    Q_OBJECT

private slots:
    void showStartsABill();
    void lookupFillsTheEntryFromTheCatalogue();
    void barcodeNotInTheCatalogue();
    void pickedGoodsAreLookedUp();
    void memberBillFromLookupToReceipt_data();
    void memberBillFromLookupToReceipt();
    void walkInBillHasNoMemberAndNoMemberPoints_data();
    void walkInBillHasNoMemberAndNoMemberPoints();
    void postedPointsAreTheStoredLines();
    void pointsOfAPrice_data();
    void pointsOfAPrice();
    void totalsFollowAddDeleteAndReset();
    void failedPostingWritesAndPrintsNothing_data();
    void failedPostingWritesAndPrintsNothing();
    void unreachableCatalogueWritesNothing();
    void missingStoreIsRefused();
    void tenderIsInCents_data();
    void tenderIsInCents();
    void refusedCardPartIsCorrectedWithKeys_data();
    void refusedCardPartIsCorrectedWithKeys();
    void balanceSpentElsewhereIsRefused_data();
    void balanceSpentElsewhereIsRefused();
    void cardChangedHandsMeanwhileIsNotCharged_data();
    void cardChangedHandsMeanwhileIsNotCharged();
    void failuresAfterTheSaleAreToldAfterIt_data();
    void failuresAfterTheSaleAreToldAfterIt();
    void cardsAreRefused_data();
    void cardsAreRefused();
    void apostrophesAreStoredAsTyped();
    void closeEmptiesTheLists();
};

void TestThirdModel::showStartsABill()
{
    ProgramFixture f;
    TFrmThirdModel *sale = openSale(f);
    QCOMPARE(sale->objectName(), QStringLiteral("FrmThirdModel"));
    QCOMPARE(sale->windowTitle(), QStringLiteral("销售"));
    // A new bill starts in card mode with the card field enabled and focused, points hidden at 0
    // and an 11-column order grid.
    QVERIFY(sale->ui->RB_CardNo->isChecked());
    QVERIFY(sale->ui->edt_CardNo->isEnabled());
    QCOMPARE(focusedName(sale), QStringLiteral("edt_CardNo"));
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("0"));
    QVERIFY(!sale->lblJiFen->isVisible());
    QCOMPARE(sale->OrderModel->columnCount(), 11);
    QCOMPARE(sale->ui->DBGrid1->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    QCOMPARE(sale->ui->edt_CardNo->property("typingLimit").toInt(), 20);
    // A 20-character card is typed whole.
    sale->ui->edt_CardNo->clear();
    QTest::keyClicks(sale->ui->edt_CardNo, QStringLiteral("12345678901234567890XYZ"));
    QCOMPARE(sale->ui->edt_CardNo->text(), QStringLiteral("12345678901234567890"));
}

void TestThirdModel::lookupFillsTheEntryFromTheCatalogue()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "童装衬衫", "155.8", 7, "纯棉");
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    QCOMPARE(sale->ui->lbl_Tel->text(), QStringLiteral("0571-1234"));
    QCOMPARE(sale->ui->lbl_Mobi->text(), QStringLiteral("13900001111"));
    scan(sale, "111");
    QCOMPARE(sale->ui->edt_ProdName->text(), QStringLiteral("童装衬衫"));
    QCOMPARE(sale->ui->edt_Price->text(), QStringLiteral("155.8"));
    QCOMPARE(sale->ui->edt_DisCountPrice->text(), QStringLiteral("155.8"));
    // The first category by key, the catalogue category as brand.
    QCOMPARE(sale->ui->edt_SortName->text(), QStringLiteral("上衣"));
    QCOMPARE(sale->ui->edt_Brand->text(), QStringLiteral("童装7"));
    // With setting 10 the price 155.8 shows 15.5 points, and focus moves on to the add button.
    QCOMPARE(sale->ui->edt_JiFen->text(), QStringLiteral("15.5"));
    QCOMPARE(sale->ui->edt_Memo->text(), QStringLiteral("纯棉"));
    QCOMPARE(sale->ui->edt_Num->text(), QStringLiteral("1"));
    QCOMPARE(focusedName(sale), QStringLiteral("btnJoinIn"));
}

void TestThirdModel::barcodeNotInTheCatalogue()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "100", 7);
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    scan(sale, "111");
    // The first scan filled the entry; the unknown barcode then clears the name, sets the price to
    // 0 and keeps the barcode with focus on it.
    ui::MessageScript messages;
    scan(sale, "999");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("根据录入的产品条码,没有找到对应的产品!")});
    QVERIFY(sale->ui->edt_ProdName->text().isEmpty());
    QCOMPARE(sale->ui->edt_Price->text(), QStringLiteral("0"));
    QCOMPARE(sale->ui->edt_ProdTiao->text(), QStringLiteral("999"));
    QCOMPARE(focusedName(sale), QStringLiteral("edt_ProdTiao"));
    // Adding looks the barcode up again: the entry shows no goods of it.
    messages.clear();
    sale->ui->btnJoinIn->click();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("条码已更改，已重新读取该条码的产品，请核对后再加入!"),
                                            QStringLiteral("根据录入的产品条码,没有找到对应的产品!")}));
    // Goods that leave the catalogue after their lookup are not added.
    scan(sale, "111");
    // The catalogue rows vanish after a successful lookup, so the add looks the barcode up again
    // and refuses it without storing a line.
    f.database().exec("delete from PType");
    messages.clear();
    sale->ui->btnJoinIn->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("录入的产品条码不正确!")});
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

// 手工 lists the catalogue; the double-clicked goods' barcode is looked up on this screen.
void TestThirdModel::pickedGoodsAreLookedUp()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "100", 7);
    addCatalogueGoods(f, "222", "长裤", "200", 9);
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    // Runs once the picker opens modally: it expects both catalogue goods, selects row 1 (barcode
    // 222) and double-clicks it.
    ui::ModalScript modal([](QWidget *screen) {
        auto *picker = qobject_cast<TFrmGoodsQuery *>(screen);
        QVERIFY(picker);
        QCOMPARE(picker->GoodsModel->rowCount(), 2);
        picker->ui->DBGrid1->setCurrentIndex(picker->GoodsModel->index(1, 0));
        picker->DBGrid1DblClick();
    });
    sale->ui->btnQuery->click();
    QCOMPARE(modal.opened(), QStringList{QStringLiteral("FrmGoodsQuery")});
    // Picking sets the query flag to 1 and fills the entry from barcode 222, with the brand from
    // category 9, which the stored line keeps.
    QCOMPARE(sale->ui->lbl_QueryFlag->text(), QStringLiteral("1"));
    QCOMPARE(sale->ui->edt_ProdTiao->text(), QStringLiteral("222"));
    QCOMPARE(sale->ui->edt_ProdName->text(), QStringLiteral("长裤"));
    QCOMPARE(sale->ui->edt_Brand->text(), QStringLiteral("童装9"));
    sale->ui->btnJoinIn->click();
    QCOMPARE(f.database().count("select count(*) from S_Order where ProName = '长裤' and BrandID = 9"), 1);
}

void TestThirdModel::memberBillFromLookupToReceipt_data()
{
    // Each engine gets a 58 mm row (paper 1, no indent) and an 80 mm row (paper 2, ten spaces
    // before header lines and eight before points lines), each with the credit line that paper
    // prints.
    addEngineColumn();
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("indent");
    QTest::addColumn<QString>("pointsIndent");
    QTest::addColumn<QString>("credit");
    addEngineRows("58 mm", 1, QString(), QString(), QStringLiteral("墨泉舟会员管理软件提供技术支持"));
    addEngineRows("80 mm", 2, QString(10, u' '), QString(8, u' '), QStringLiteral("          技术支持:墨泉舟会员管理软件 "));
}

void TestThirdModel::memberBillFromLookupToReceipt()
{
    QFETCH(int, paper);
    QFETCH(QString, indent);
    QFETCH(QString, pointsIndent);
    QFETCH(QString, credit);
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001");
    const int shirt = addCatalogueGoods(f, "111", "衬衫", "60", 7, "XL");
    const int trousers = addCatalogueGoods(f, "222", "长裤", "35", 9);
    // Printing on, the row's paper, two copies.
    TFrmThirdModel *sale = openSale(f, 10, QStringLiteral("1, %1, 2").arg(paper));
    const QString number = sale->ui->lbl_BillNo->text();
    acceptCard(sale, "C001");
    addLine(sale, "111", "1");
    addLine(sale, "222", "1");
    // 60 + 35 = 95 over two pieces.
    QCOMPARE(sale->ui->lbl_TotalPrice->text(), QStringLiteral("95"));
    QCOMPARE(sale->ui->lbl_TotalNum->text(), QStringLiteral("2"));

    ui::MessageScript messages;
    print::PrintRecorder recorder;
    // Cash 50 plus card 45 pays the 95 exactly.
    pay(sale, "50", "45");
    QCOMPARE(messages.texts(), QStringList{Success});
    // The posted bill number is the screen's number behind a fixed prefix; these prices post no
    // points (JiFenAll = 0).
    QCOMPARE(f.database().count("select count(*) from S_Sale where UserID = 1 and StoreID = 1 and AdminID = 1 and "
                                "PriceAll = 95 and JiFenAll = 0 and NumAll = 2 and FCashAll = 50 and FCardAll = 45 "
                                "and FBillNo = '零售" + number + "'"),
             1);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) from S_SaleDetail where SaleID = 1 and UserID = 1 and "
                                               "ProSortID = 1 and BrandID = 7 and FTiaoID = %1 and ProName = '衬衫' and "
                                               "OrderOther = 'XL' and ProPrice = 60 and ProSalePrice = 60 and "
                                               "ProShuliang = 1").arg(shirt)),
             1);
    QCOMPARE(f.database().count(QStringLiteral("select count(*) from S_SaleDetail where SaleID = 1 and BrandID = 9 and "
                                               "ProSortID = 1 and FTiaoID = %1").arg(trousers)),
             1);
    // Stored value 500 − 45 = 455, points stay 10, total spent 1000 + 95 = 1095; the bill's order
    // lines are kept.
    QCOMPARE(account(f), QStringLiteral("455|10|1095"));
    QCOMPARE(f.database().count("select count(*) from S_Order where FBillNo = '" + number + "'"), 2);

    // Two copies, printed once the sale is committed and the screen cleared, of the bill as paid.
    QCOMPARE(recorder.documents().size(), 2);
    const QMap<QString, int> texts = printedAt(recorder.documents().first());
    // Header lines are 30 apart and each goods line takes 60; the shirt prints with its comment in
    // brackets, and the total-points line shows the member's 10.
    QCOMPARE(texts.value(indent + QStringLiteral("流水号：200800000001"), -1), 98);
    QCOMPARE(texts.value(indent + QStringLiteral("会员卡：C001        收银员：001"), -1), 128);
    QCOMPARE(texts.value(QStringLiteral("衬衫  (XL)"), -1), 218);
    QCOMPARE(texts.value(QStringLiteral("长裤"), -1), 278);
    QCOMPARE(texts.value(indent + QStringLiteral("总价格") + QString(38, u' ') + "RMB 95", -1), 368);
    QCOMPARE(texts.value(pointsIndent + QStringLiteral("积分") + QString(51, u' ') + "0", -1), 398);
    QCOMPARE(texts.value(pointsIndent + QStringLiteral("总积分") + QString(46, u' ') + "10", -1), 428);
    // The second-to-last text is the paper's credit line, and no shop name is printed.
    QCOMPARE(recorder.documents().first().texts.at(recorder.documents().first().texts.size() - 2).text, credit);
    QVERIFY(!texts.contains(QStringLiteral("墨泉舟服装店")));

    // The screen is ready for the next customer under a new number.
    QVERIFY(sale->ui->lbl_BillNo->text() != number);
    // Print flag 1, an empty order list and cleared totals show the screen reset after printing.
    QCOMPARE(sale->ui->lbl_PrintFlag->text(), QStringLiteral("1"));
    QCOMPARE(sale->OrderModel->rowCount(), 0);
    QCOMPARE(sale->ui->lbl_TotalNum->text(), QStringLiteral("0"));
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("0"));
    QVERIFY(sale->ui->RB_CardNo->isChecked());
    QVERIFY(sale->ui->lbl_CardNo->text().isEmpty());
    QVERIFY(!screens().FrmThirdModelPayType->isVisible());
}

void TestThirdModel::walkInBillHasNoMemberAndNoMemberPoints_data()
{
    addEngineColumn();
    addEngineRows("walk-in bill");
}

void TestThirdModel::walkInBillHasNoMemberAndNoMemberPoints()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "95", 7);
    // A shop article whose barcode key equals the catalogue goods' key keeps its counters.
    f.database().exec("insert into Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_AllCunNum, Pro_AllCunJinE) values ('H1', '本店衬衫', 100, 10000)");
    f.database().exec("insert into Pro_Kuan (Pro_HuoID, Pro_KuanCard) values (1, 'K1')");
    f.database().exec("insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa) values (1, '111')");
    TFrmThirdModel *sale = openSale(f, 10, QStringLiteral("1, 1, 1"));
    // Walk-in mode takes a retail number and disables the card field.
    sale->ui->RB_ClientRetail->click();
    QVERIFY(sale->ui->lbl_RetailNo->text().startsWith(QStringLiteral("XX")));
    QVERIFY(sale->ui->lbl_RetailNo->text().endsWith(QStringLiteral("1")));
    QVERIFY(!sale->ui->edt_CardNo->isEnabled());
    addLine(sale, "111");
    ui::MessageScript messages;
    print::PrintRecorder recorder;
    // 100 in cash on a 95 bill: the sale stores 95 in cash, no card part and member 0.
    pay(sale, "100");
    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_Sale where UserID = 0 and FCashAll = 95 and FCardAll = 0 "
                                "and PriceAll = 95"),
             1);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where UserID = 0 and ProSortID = 1"), 1);
    // The member's account is untouched, and the shop article with the same barcode keeps its
    // seeded sale and stock counters.
    QCOMPARE(account(f), QStringLiteral("500|10|1000"));
    QCOMPARE(f.database().count("select count(*) from Pro_Huo where Pro_AllSaleNum = 0 and Pro_AllCunNum = 100 and "
                                "Pro_AllSaleJinE = 0 and Pro_AllCunJinE = 10000"),
             1);
    QCOMPARE(recorder.documents().size(), 1);
    const QMap<QString, int> texts = printedAt(recorder.documents().first());
    QVERIFY(texts.contains(QStringLiteral("会员卡：        收银员：001")));
    // With one goods line instead of two the points line sits 60 higher than on the member receipt
    // (338 against 398), and no total-points line is printed.
    QCOMPARE(texts.value(QStringLiteral("积分") + QString(51, u' ') + "0", -1), 338);
    for (const QString &text : texts.keys())
        QVERIFY2(!text.startsWith(QStringLiteral("总积分")), qPrintable(text));
}

// 155.8 shows 15.5 points a piece and is stored at 155 with 15: two pieces earn 30, not 31.
void TestThirdModel::postedPointsAreTheStoredLines()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "155.8", 7);
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    addLine(sale, "111", "2");
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("30"));
    ui::MessageScript messages;
    pay(sale, "310");
    QCOMPARE(messages.texts(), QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_Sale where JiFenAll = 30 and PriceAll = 310"), 1);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where ProJifen = 15 and ProShuliang = 2"), 1);
    // Paid in cash: stored value stays 500, points 10 + 30 = 40, total spent 1000 + 310 = 1310.
    QCOMPARE(account(f), QStringLiteral("500|40|1310"));
}

void TestThirdModel::pointsOfAPrice_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("points");
    // The rows pin CalcJiFen's output for sample prices and settings; 100.5 under setting 12 gives
    // 12, the figure the order line stores in totalsFollowAddDeleteAndReset.
    QTest::newRow("decimals kept") << 10 << "155.8" << "15.5";
    QTest::newRow("below ten") << 10 << "99" << "0";
    QTest::newRow("ten") << 10 << "100" << "10";
    QTest::newRow("whole part only") << 12 << "100.5" << "12";
}

void TestThirdModel::pointsOfAPrice()
{
    QFETCH(int, setting);
    QFETCH(QString, price);
    QFETCH(QString, points);
    ProgramFixture f;
    TFrmThirdModel *sale = openSale(f, setting);
    // CalcJiFen takes the price as text and returns the points as text.
    QCOMPARE(sale->CalcJiFen(price), points);
}

// The worked example: quantity 3 at a typed 100.5 is stored at 100 with 12 points a piece.
void TestThirdModel::totalsFollowAddDeleteAndReset()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "155.8", 7);
    addCatalogueGoods(f, "222", "长裤", "200", 7);
    TFrmThirdModel *sale = openSale(f, 12);
    acceptCard(sale, "C001");
    // 3 × 100 = 300 and 3 × 12 = 36 points.
    addLine(sale, "111", "3", "100.5");
    QCOMPARE(f.database().count("select count(*) from S_Order where ProSalePrice = 100 and ProJiFen = 12 and "
                                "ProShuLiang = 3 and ProSortID = 1 and BrandID = 7 and UserID = 0"),
             1);
    QCOMPARE(sale->ui->lbl_TotalPrice->text(), QStringLiteral("300"));
    QCOMPARE(sale->ui->lbl_TotalNum->text(), QStringLiteral("3"));
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("36"));
    // Trousers at 200 × 1 bring the bill to 300 + 200 = 500, and their 24 points make 60.
    addLine(sale, "222", "1");
    QCOMPARE(sale->ui->lbl_TotalPrice->text(), QStringLiteral("500"));
    QCOMPARE(sale->ui->lbl_TotalNum->text(), QStringLiteral("4"));
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("60"));
    sale->ui->DBGrid1->setCurrentIndex(sale->OrderModel->index(0, 0));
    // Deleting row 0, the three shirts, leaves the trousers: 200, one piece, 24 points.
    sale->ui->btnDeletItem->click();
    QCOMPARE(sale->ui->lbl_TotalPrice->text(), QStringLiteral("200"));
    QCOMPARE(sale->ui->lbl_TotalNum->text(), QStringLiteral("1"));
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("24"));
    // A reset keeps the bill and its line; the totals stay those of the line.
    sale->ResetForm();
    QCOMPARE(sale->ui->lbl_TotalPrice->text(), QStringLiteral("200"));
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("24"));
    // Walk-in takes a new bill: nothing on it yet.
    sale->ui->RB_ClientRetail->click();
    QCOMPARE(sale->ui->lbl_TotalPrice->text(), QStringLiteral("0"));
    QCOMPARE(sale->ui->lbl_TotalNum->text(), QStringLiteral("0"));
    QCOMPARE(sale->lblJiFen->text(), QStringLiteral("0"));
}

// The member's update, the third write of the posting, fails: the sale and its lines go back too,
// and no receipt is printed.
void TestThirdModel::failedPostingWritesAndPrintsNothing_data()
{
    addEngineColumn();
    addEngineRows("member update fails");
}

void TestThirdModel::failedPostingWritesAndPrintsNothing()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TFrmThirdModel *sale = printedShirtSale(f);
    const QString number = sale->ui->lbl_BillNo->text();
    // The trigger fails updates of User_Info with the given text; it is dropped once the payment
    // has failed.
    addFailingTrigger(f.database(), QStringLiteral("update"), QStringLiteral("User_Info"), QStringLiteral("磁盘已满"));
    ui::MessageScript messages;
    print::PrintRecorder recorder;
    pay(sale, "50", "50");
    verifyOneError(messages, QStringLiteral("磁盘已满"));
    removeFailingTrigger(f.database(), QStringLiteral("User_Info"));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(account(f), QStringLiteral("500|10|1000"));
    QCOMPARE(recorder.attempts(), 0);
    // The bill is left as it was: same number, one line.
    QCOMPARE(sale->ui->lbl_BillNo->text(), number);
    QCOMPARE(sale->OrderModel->rowCount(), 1);
}

void TestThirdModel::unreachableCatalogueWritesNothing()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "100", 7);
    TFrmThirdModel *sale = openSale(f);
    // The second connection is pointed at a catalogue file that does not exist.
    screens().LoginForm->ADOConnection2.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=no-such-catalogue.byd"));
    acceptCard(sale, "C001");
    ui::MessageScript messages;
    scan(sale, "111");
    // The lookup shows one error and fills nothing; adding afterwards also ends in an error and
    // stores no line.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QStringLiteral("error"));
    QVERIFY(sale->ui->edt_ProdName->text().isEmpty());
    messages.clear();
    sale->ui->btnJoinIn->click();
    QVERIFY(!messages.shown().isEmpty());
    QCOMPARE(messages.shown().last().kind, QStringLiteral("error"));
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

void TestThirdModel::missingStoreIsRefused()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "衬衫", "100", 7);
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    addLine(sale, "111");
    // Renaming the store rows removes the store name the posting looks for; the refusal names it.
    f.database().exec("update SL_Store set StoreName = '分店'");
    ui::MessageScript messages;
    print::PrintRecorder recorder;
    pay(sale, "100");
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.last().contains(QStringLiteral("本店")), qPrintable(messages.last()));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(recorder.attempts(), 0);
    // The refusal writes and prints nothing and leaves the payment dialog open.
    QVERIFY(screens().FrmThirdModelPayType->isVisible());
}

// The stored value shown was spent at another counter before OK: the balance read inside the
// posting refuses the card part.
void TestThirdModel::tenderIsInCents_data() { addTenderInCentsRows(); }

// A part finer than cents is refused on OK with its own message and focus, nothing written.
void TestThirdModel::tenderIsInCents()
{
    QFETCH(Engine, engine);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // Stored value 100 against a shirt of 200.
    TFrmThirdModel *sale = saleOfOneLine(f, "100", "200");
    verifyTenderInCents(f, sale, cash, card, message, focus);
}

// The same card part and key are passed to correctRefusedCardPart below.
void TestThirdModel::refusedCardPartIsCorrectedWithKeys_data() { addCardPartCorrectionRows("20", "\r"); }

// The catalogue sale's payment lets a refused card part be corrected with keys as the retail
// bill's does: no key checks the text it is about to change again, and the corrected part pays.
void TestThirdModel::refusedCardPartIsCorrectedWithKeys()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, meanwhile);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // Stored value 32 against a bill of 20.
    TFrmThirdModel *sale = saleOfOneLine(f, "32", "20");
    ui::MessageScript messages;
    // Runs when the payment dialog opens modally: the dialog is activated so typed keys reach it,
    // the card part is corrected to 20 with Return, and a last Return confirms.
    ui::ModalScript modal([&](QWidget *) {
        TFrmThirdModelPayType *payment = screens().FrmThirdModelPayType;
        payment->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(payment));
        correctRefusedCardPart(payment, payment->ui->edt_Card, "20", "\r", messages);
        typeIntoFocus(payment, "\r");
    });
    sale->ui->btnPayMoney->click();
    // Messages from the correction come before the success; the sale is all card and the balance
    // drops 32 − 20 = 12.
    QCOMPARE(messages.texts(), meanwhile + QStringList{Success});
    QCOMPARE(f.database().count("select count(*) from S_Sale where PriceAll = 20 and FCashAll = 0 and FCardAll = 20"),
             1);
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID = 1 and User_ChuZhi = 12"), 1);
}

void TestThirdModel::balanceSpentElsewhereIsRefused_data()
{
    addEngineColumn();
    addEngineRows("stored value spent at another counter");
}

// The posting refuses the card part on the balance it reads under its lock, and lets the lock go
// before it says so: another counter can write to the member while the refusal is read.
void TestThirdModel::balanceSpentElsewhereIsRefused()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // The bill of 95 is made while 100 is stored, then the balance drops to 10 without the screen
    // reading it.
    TFrmThirdModel *sale = saleOfOneLine(f, "100", "95");
    f.database().exec("update User_Info set User_ChuZhi = 10");
    ui::MessageScript messages;
    QString blocked;
    // While the refusal is shown, another connection writes to the member and to the order lines;
    // any text it returns means a write was blocked.
    messages.whileShown([&](const ui::ShownMessage &) {
        blocked += writeAtAnotherCounter(f.database(), {"update User_Info set User_Num = User_Num where User_ID = 1",
                                                        "update S_Order set ProName = ProName"});
    });
    pay(sale, "50", "45");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("储值卡内余额不足，请充值!")});
    QCOMPARE(blocked, QString());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    // Balance 10 and the other totals are untouched.
    QCOMPARE(account(f), QStringLiteral("10|10|1000"));
}

void TestThirdModel::cardChangedHandsMeanwhileIsNotCharged_data()
{
    // The columns and values describe the member another counter may create on C001 with 500
    // stored.
    addCardChangeRows("C001", ", User_ChuZhi, User_Date", ", 500, '2999-01-01'");
}

// Card C001 (1000 stored value) is read and two goods of 44 are added; another counter then gives
// the member a new card, and may issue C001 to a new member with 500. The payment of 88 from
// stored value charges nobody: it refuses in plain words, writes nothing and prints nothing.
void TestThirdModel::cardChangedHandsMeanwhileIsNotCharged()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, meanwhile);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "C001", "1000");
    addCatalogueGoods(f, "111", "衬衫", "44", 7);
    TFrmThirdModel *sale = openSale(f, 10, QStringLiteral("1, 1, 1"));
    acceptCard(sale, "C001");
    addLine(sale, "111");
    addLine(sale, "111");
    // All of the other counter's writes must go through before the payment.
    QCOMPARE(writeAtAnotherCounter(f.database(), meanwhile), QString());
    print::PrintRecorder recorder;
    ui::MessageScript messages;
    pay(sale, "0", "88");

    QCOMPARE(messages.texts(), QStringList{core::cardChangedHands("C001")});
    QCOMPARE(recorder.documents().size(), 0);
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 0);
    QCOMPARE(account(f), QStringLiteral("1000|10|1000"));
    // No other member, such as a newly issued C001, gained points or spending, and any such member
    // still holds 500.
    QCOMPARE(f.database().count("select count(*) from User_Info where User_ID <> 1 and (User_ChuZhi <> 500 "
                                "or User_Num <> 0 or User_MoneyAll <> 0)"),
             0);
}

void TestThirdModel::failuresAfterTheSaleAreToldAfterIt_data()
{
    QTest::addColumn<bool>("diskFails");
    QTest::addColumn<QStringList>("afterwards");
    // A printer failure gives one later message; an unreadable disk gives two, for refreshing the
    // list and for printing. Each is matched by prefix.
    QTest::newRow("printer fails") << false << QStringList{QStringLiteral("打印小票错误，请查看小票打印机设置！")};
    QTest::newRow("disk unreadable")
        << true
        << QStringList{QStringLiteral("收款结帐已经成功，但刷新清单时出错：读写数据库时磁盘出错。"),
                       QStringLiteral("收款结帐已经成功，但打印小票时出错：读写数据库时磁盘出错。")};
}

// The sale is committed, then the receipt cannot be printed, or the disk cannot be read to show
// the screen again and print: the success comes first, the sale screen has moved on to the next
// customer and the dialog is closed, and then the operator is told what was not done.
void TestThirdModel::failuresAfterTheSaleAreToldAfterIt()
{
    QFETCH(bool, diskFails);
    QFETCH(QStringList, afterwards);
    FaultyDisk disk;
    ProgramFixture f;
    TFrmThirdModel *sale = printedShirtSale(f);
    const QString paidNumber = sale->ui->lbl_BillNo->text();
    print::PrintRecorder recorder;
    // In the printer row the next print fails; in the disk row no print is set to fail and the
    // disk fault is used instead.
    recorder.failNext(diskFails ? 0 : 1);
    ui::MessageScript messages;
    // The disk turns unreadable just as the success is shown, after the commit.
    messages.whileShown([&](const ui::ShownMessage &shown) {
        if (diskFails && shown.text == Success)
            disk.inject(FaultyDisk::Fault::Unreadable);
    });
    pay(sale, "100");
    // The fault is cleared before the checks read the database.
    disk.inject(FaultyDisk::Fault::None);

    QCOMPARE(messages.texts().size(), 1 + afterwards.size());
    QCOMPARE(messages.texts().first(), Success);
    for (int told = 0; told < afterwards.size(); ++told)
        QVERIFY2(messages.texts().at(1 + told).startsWith(afterwards.at(told)), qPrintable(messages.texts().at(1 + told)));
    QVERIFY(!screens().FrmThirdModelPayType->isVisible());
    QVERIFY(sale->ui->lbl_BillNo->text() != paidNumber);
    QCOMPARE(sale->ui->lbl_CardNo->text(), QString());
    // Paying again on the cleared screen posts no second sale: the one sale of 100 in cash gives
    // points 10 + 10 = 20 and total spent 1100.
    pay(sale, "100");
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    QCOMPARE(account(f), QStringLiteral("500|20|1100"));
}

void TestThirdModel::cardsAreRefused_data()
{
    QTest::addColumn<QVariantMap>("member");
    QTest::addColumn<QString>("message");
    // The member is seeded as stopped or with a past expiry date.
    QTest::newRow("locked") << QVariantMap{{"User_Stop", 1}} << QStringLiteral("该卡已被锁定!");
    QTest::newRow("expired") << QVariantMap{{"User_Date", "2000-01-01"}} << QStringLiteral("该卡已过期!");
}

void TestThirdModel::cardsAreRefused()
{
    QFETCH(QVariantMap, member);
    QFETCH(QString, message);
    ProgramFixture f;
    addMember(f, "C001", "500", member);
    TFrmThirdModel *sale = openSale(f);
    ui::MessageScript messages;
    acceptCard(sale, "C001");
    QCOMPARE(messages.texts(), QStringList{message});
    // The refused card is cleared from both the label and the entry.
    QVERIFY(sale->ui->lbl_CardNo->text().isEmpty());
    QVERIFY(sale->ui->edt_CardNo->text().isEmpty());
}

void TestThirdModel::apostrophesAreStoredAsTyped()
{
    ProgramFixture f;
    addMember(f, "C001");
    addCatalogueGoods(f, "111", "Levi's 501", "100", 7, "men's");
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    addLine(sale, "111");
    // The literal doubles the apostrophes; the stored name and comment hold them once, as typed.
    QCOMPARE(f.database().count("select count(*) from S_Order where ProName = 'Levi''s 501' and OrderOther = 'men''s'"),
             1);
}

void TestThirdModel::closeEmptiesTheLists()
{
    ProgramFixture f;
    addMember(f, "C001");
    TFrmThirdModel *sale = openSale(f);
    acceptCard(sale, "C001");
    // The query button and flag are set by hand so that the close can be seen to reset them.
    sale->ui->btnQuery->setEnabled(true);
    sale->ui->lbl_QueryFlag->setText(QStringLiteral("1"));
    sale->close();
    QCOMPARE(sale->ui->cb_Store->count(), 0);
    QCOMPARE(sale->ui->cb_DaoGou->count(), 0);
    QCOMPARE(sale->ui->lbl_QueryFlag->text(), QStringLiteral("0"));
    QVERIFY(sale->ui->lbl_CardNo->text().isEmpty());
    sale->show();
    // Showing again refills the lists: two salespeople, and the store selected by its name.
    QCOMPARE(sale->ui->cb_DaoGou->count(), 2);
    QCOMPARE(sale->ui->cb_Store->currentText(), QStringLiteral("本店"));
}

QTEST_MAIN(TestThirdModel)
#include "tst_thirdmodel.moc"
