// The sale return and its refund dialog driven through the real screens on a fresh database file.
#include "app/Registry.h"
#include "core/ScreenCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "platform/shell/Shell.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmThirdModel.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "sales/SaleReturn.h"
#include "tests/support/BillSteps.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/SheetReader.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmReturnDialog.h"
#include "ui_FrmSaleReturn.h"
#include "ui_PayType_Frm.h"
#include "ui_SaleForm.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {

// A member with one sale of two lines: 2 x 94.05 (list 99.5, 9 points a piece) and 1 x 111.9
// (3 points), 300 in all, 21 points, paid as the test chooses.
struct ReturnFixture {
    ProgramFixture f;
    // Holds the User_ID that addMember gives back; both inserts below write it into UserID, so the
    // sale and its lines belong to this member.
    int member = 0;
    // Stays null until show(), and ui() and grid() dereference it, so every test calls show()
    // before touching the screen.
    TFrmSaleReturn *screen = nullptr;

    explicit ReturnFixture(const QString &cash = "300", const QString &card = "0", int item = 1,
                           Engine engine = Engine::File)
        : f(engine)
    {
        // These values are the baseline that memberRow() reads back as "100|500|50"; the later
        // returns subtract from User_Num and User_MoneyAll and may add to User_ChuZhi.
        member = f.database().addMember("A1", {{"User_Name", "张三"}, {"User_Num", 100}, {"User_MoneyAll", 500},
                                               {"User_ChuZhi", 50}, {"User_Tel", "0571-1"}, {"User_Mobi", "139"}});
        // As the first row, the header gets SaleID 1, which the detail rows name. 300 is 2 x 94.05
        // + 111.9 = 188.1 + 111.9, and 21 is 2 x 9 + 3.
        f.database().exec(QString("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, "
                                  "FCashAll, FCardAll) values (%1, 1, 1, 300, 21, '2026-03-01 10:00:00', %2, %3)")
                              .arg(member)
                              .arg(cash, card));
        f.database().exec(QString("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, "
                                  "OrderOther, ProPrice, ProSalePrice, ProJifen, ProShuliang, FTiaoID) values "
                                  "(1, %1, 1, 1, 1, '衬衫', '备注', 99.5, 94.05, 9, 2, %2), "
                                  "(1, %1, 1, 1, 1, '长裤', '', 111.9, 111.9, 3, 1, 0)")
                              .arg(member)
                              .arg(item));
        // One row per stock level. Each is the first row of its table, so key 1 chains item 1 to
        // style 1 to article 1. The item and article amounts are 5 x 94.05 = 470.25 at the sale
        // price; the style amount is 5 x 99.5 = 497.5 at the list price.
        f.database().exec("insert into Pro_Huo (Pro_HuoCard, Pro_AllJinNum, Pro_AllSaleNum, Pro_AllTuiNum, "
                          "Pro_AllCunNum, Pro_AllSaleJinE, Pro_AllTuiJinE, Pro_AllCunJinE) values "
                          "('H1', 10, 5, 0, 5, 470.25, 0, 500)");
        // The style row points at article 1 through Pro_HuoID, and its money totals use the list
        // price, unlike the two other levels.
        f.database().exec("insert into Pro_Kuan (Pro_HuoID, Pro_KuanAllJinNum, Pro_KuanAllSaleNum, Pro_KuanAllTuiNum, "
                          "Pro_KuanAllCunNum, Pro_KuanAllSaleJinE, Pro_KuanAllTuiJinE, Pro_KuanAllCunJinE) values "
                          "(1, 10, 5, 0, 5, 497.5, 0, 500)");
        // The item row points at style 1. A line whose FTiaoID is 1 reaches all three rows; the
        // FTiaoID values 0 and 7 reach none of them.
        f.database().exec("insert into Pro_Tiao (Pro_KuanID, Pro_TiaoAllJinNum, Pro_TiaoAllSaleNum, Pro_TiaoAllTuiNum, "
                          "Pro_TiaoAllCunNum, Pro_TiaoAllSaleJinE, Pro_TiaoAllTuiJinE, Pro_TiaoAllCunJinE) values "
                          "(1, 10, 5, 0, 5, 470.25, 0, 500)");
    }

    // Reads the generated widgets of the return screen; valid only after show().
    Ui::TFrmSaleReturn &ui() { return *screen->ui; }
    // The refund dialog comes from the registry, so the same form serves every return in a test.
    // Its fields can therefore carry over between returns unless the screen clears them.
    Ui::TFrmReturnDialog &dialog() { return *f.registry().FrmReturnDialog->ui; }

    // Writes the sale mode into DataSeting before signing in, so the screen opens under that mode.
    // stockFollowsHowTheLineWasSold later changes the setting directly, and the change still
    // decides whether that return moves stock.
    void show(const QString &mode = "0")
    {
        f.database().exec("update DataSeting set SaoMaYes = '" + mode + "'");
        f.signIn();
        screen = f.registry().FrmSaleReturn;
        screen->show();
    }

    // Types the card and presses OK, as an operator would; the screen does its own trimming and
    // checks on the text.
    void find(const QString &card)
    {
        ui().edt_CardNo->setText(card);
        ui().btnOk->click();
    }

    // The model behind DBGrid1; its column 0 holds the sale line key.
    ui::DataSetModel *grid() { return screen->DataSource1; }

    // Collects column 0 of every listed row, so a test can check which lines are still offered for
    // return.
    QStringList listedKeys()
    {
        QStringList keys;
        for (int row = 0; row < grid()->rowCount(); ++row)
            keys << grid()->text(row, 0);
        return keys;
    }

    // QVERIFY returns from this void helper on failure, so a missing key ends the check here
    // rather than selecting a wrong row.
    void pick(const QString &key)
    {
        const int row = int(listedKeys().indexOf(key));
        QVERIFY(row >= 0);
        ui().DBGrid1->setCurrentIndex(grid()->index(row, 0));
    }

    // Picks the line, answers OK to the question and, for a mixed sale, fills the dialog.
    void returnLine(const QString &key, const QString &cash = {}, const QString &card = {}, bool close = false)
    {
        // The line must be current before the return button is pressed, because the screen returns
        // the selected grid row.
        pick(key);
        // The script runs only if a modal dialog opens. A sale paid by one tender opens none, so
        // cash and card are then ignored. close gives the dialog up through its close button.
        ui::ModalScript modal([&](QWidget *) {
            if (close) {
                dialog().btnClose->click();
                return;
            }
            dialog().edt_Cash->setText(cash);
            dialog().edt_Card->setText(card);
            dialog().btnOk->click();
        });
        // The click blocks while the question and any dialog are answered by the scripts, so every
        // check after this call sees the finished return.
        ui().btnReturn->click();
    }

    // Picks the line, answers OK to the question and the dialog's OK with the parts; a dialog still
    // open then is closed, which gives the return up. Gives the control that had the focus in the
    // dialog still open, or nothing when the dialog took the parts.
    QString answerDialog(const QString &key, const QString &cash, const QString &card)
    {
        // Stays empty unless the dialog refuses the parts.
        QString focused;
        pick(key);
        // After OK, a dialog that is still visible means a check refused the parts. The focused
        // control is recorded before the close button gives the return up; a dialog that closed
        // has taken the parts.
        ui::ModalScript modal([&](QWidget *shown) {
            dialog().edt_Cash->setText(cash);
            dialog().edt_Card->setText(card);
            dialog().btnOk->click();
            if (!shown->isVisible())
                return;
            focused = focusedName(shown);
            dialog().btnClose->click();
        });
        ui().btnReturn->click();
        return focused;
    }

    // The columns of the first row, numbers in their shortest form whatever the engine's type.
    QString row(const QStringList &columns, const QString &from, const QString &separator = "|")
    {
        // Runs raw SQL built from the arguments. from may carry a where or order by clause,
        // because it is pasted after the table name.
        QSqlQuery query(f.database().connection());
        // A query that fails to run is a broken test, not a result, so it stops the whole run
        // instead of comparing an empty string.
        if (!query.exec("select " + columns.join(", ") + " from " + from))
            qFatal("%s", qPrintable(from));
        // A missing row gives an empty string, which is why lines() yields empty segments for
        // detail IDs that do not exist.
        if (!query.next())
            return {};
        QStringList texts;
        for (int column = 0; column < columns.size(); ++column) {
            bool number = false;
            // Numbers compare by value across engines: "94.0500" and "94.05" both become 94.05
            // through 'g' with 15 digits. A text that does not parse, including an empty memo, is
            // kept as it is.
            const double value = query.value(column).toString().toDouble(&number);
            texts << (number ? QString::number(value, 'g', 15) : query.value(column).toString());
        }
        return texts.join(separator);
    }
    // Totals, points and the two tenders of the one sale, in the order of the expected strings
    // such as "300|21|300|0".
    QString header() { return row({"PriceAll", "JiFenAll", "FCashAll", "FCardAll"}, "S_Sale"); }
    // The order by makes the fixture member the first row even when a test adds another member
    // later.
    QString memberRow() { return row({"User_Num", "User_MoneyAll", "User_ChuZhi"}, "User_Info order by User_ID"); }
    // Reads detail IDs 1 to 4. Before a return, IDs 3 and 4 are empty; after one return, ID 3 is
    // the new return row, and ID 4 staying empty shows that no second row was written.
    QString lines()
    {
        QStringList all;
        for (int key = 1; key <= 4; ++key)
            all << row({"SaleID", "UserID", "ProName", "ProPrice", "ProSalePrice", "ProJifen", "ProShuliang",
                        "FReturnFlag", "OrderOther", "FTiaoID"},
                       "S_SaleDetail where SaleDetailID = " + QString::number(key));
        return all.join(';');
    }
    // Builds the seven totals of one level from a shared suffix list, because each table prefixes
    // the same names differently; the values are joined with commas.
    QString stockLevel(const QString &table, const QString &prefix)
    {
        QStringList columns;
        for (const char *total : {"JinNum", "SaleNum", "TuiNum", "CunNum", "SaleJinE", "TuiJinE", "CunJinE"})
            columns << prefix + total;
        return row(columns, table, ",");
    }
    // Joins the levels as item|style|article, the order used by StockBefore and StockAfter.
    QString stock()
    {
        return stockLevel("Pro_Tiao", "Pro_TiaoAll") + "|" + stockLevel("Pro_Kuan", "Pro_KuanAll") + "|"
               + stockLevel("Pro_Huo", "Pro_All");
    }
    // Captures every table a return writes, so a single compare proves that nothing changed.
    QString everything() { return lines() + "#" + header() + "#" + memberRow() + "#" + stock(); }
};

// Rows 1 and 2 as inserted, with FReturnFlag 0; the two trailing empty segments are detail IDs 3
// and 4, not yet written.
const QString Untouched = "1|1|衬衫|99.5|94.05|9|2|0|备注|1;1|1|长裤|111.9|111.9|3|1|0||0;;";
const QString Returned = "1|1|衬衫|99.5|94.05|9|2|1|备注|1;1|1|长裤|111.9|111.9|3|1|0||0;"
                         "1|1|衬衫|-99.5|-94.05|-9|-2|1||0;";
// The server's return row keeps the list price, the memo and the barcode item.
const QString ReturnedOnServer = "1|1|衬衫|99.5|94.05|9|2|1|备注|1;1|1|长裤|111.9|111.9|3|1|0||0;"
                                 "1|1|衬衫|99.5|-94.05|-9|-2|1|备注|1;";
// The three stock rows exactly as the fixture inserts them, item|style|article.
const QString StockBefore = "10,5,0,5,470.25,0,500|10,5,0,5,497.5,0,500|10,5,0,5,470.25,0,500";
// The state of everything() when no return has been written, with header 300|21|300|0 and member
// 100|500|50.
const QString UntouchedRows = Untouched + "#300|21|300|0#100|500|50#" + StockBefore;

// Writes at another counter to the rows a return locks (the member, the line, its sale); on the
// file, any write needs the write lock.
const QStringList WritesToTheReturnsRows = {
    "update User_Info set User_Num = User_Num where User_ID = 1",
    "update S_SaleDetail set OrderOther = OrderOther where SaleDetailID = 1",
    "update S_Sale set PriceAll = PriceAll where SaleID = 1"};
// Two pieces taken back: JinNum 10 to 12, SaleNum 5 to 3, TuiNum 0 to 2, CunNum 5 to 7. The item
// and article money moves by 188.1 (470.25 to 282.15, 500 to 688.1); the style money moves by 2 x
// 99.5 = 199 (497.5 to 298.5, 500 to 699).
const QString StockAfter = "12,3,2,7,282.15,188.1,688.1|12,3,2,7,298.5,199,699|12,3,2,7,282.15,188.1,688.1";

} // namespace

// Each private slot is one QTest function. A slot ending in _data supplies the rows for the slot
// of the same name, and the rows from addEngineRows are skipped by REQUIRE_ENGINE where that
// engine is not available.
class TestSaleReturn : public QObject {
    Q_OBJECT

private slots:
    void showListsNothing();
    void returnTakesBackThePointsTheSaleGave_data();
    void returnTakesBackThePointsTheSaleGave();
    void findMember_data();
    void findMember();
    void cardWithApostrophe();
    void tenderKinds_data();
    void tenderKinds();
    void returnWithNoRowsDoesNothing();
    void cancelledQuestionWritesNothing();
    void doubleClickReturns();
    void amountAboveTheSaleIsRefused();
    void amountsAtCurrencyPrecision();
    void dialogChecks_data();
    void dialogChecks();
    void refundSplitIsInCents_data();
    void refundSplitIsInCents();
    void dialogIsFilledFromTheSale();
    void dialogPasteObeysTheMoneyKeys_data();
    void dialogPasteObeysTheMoneyKeys();
    void stockMovesOnlyInBarcodeMode_data();
    void stockMovesOnlyInBarcodeMode();
    void stockFollowsHowTheLineWasSold_data();
    void stockFollowsHowTheLineWasSold();
    void failingStepLeavesEverything_data();
    void failingStepLeavesEverything();
    void lineReturnedMeanwhileIsNotReturnedTwice();
    void returnInFlightAtAnotherCounter_data();
    void returnInFlightAtAnotherCounter();
    void refusalsLetOtherCountersWrite_data();
    void refusalsLetOtherCountersWrite();
    void busyDatabaseSaysTryAgain_data();
    void busyDatabaseSaysTryAgain();
    void saleOfTheMemberAtAnotherCounterIsWaitedFor_data();
    void saleOfTheMemberAtAnotherCounterIsWaitedFor();
    void cardChangedHandsMeanwhileIsRefused_data();
    void cardChangedHandsMeanwhileIsRefused();
    void failedReloadLeavesTheReturnDone();
    void unreadableDiskReturnsNothing();
    void apostrophesInNameAndMemo();
    void exportsTheListedHistory();
    void exportsEveryReturnLine();
};

void TestSaleReturn::showListsNothing()
{
    // Before any card is read the grid has no rows but still 13 columns, and the card box holds
    // the focus.
    ReturnFixture t;
    t.show();
    QCOMPARE(t.grid()->rowCount(), 0);
    QCOMPARE(t.grid()->columnCount(), 13);
    QCOMPARE(t.ui().lblReturnCloseFlag->text(), QString("0"));
    QCOMPARE(focusedName(t.screen), QString("edt_CardNo"));
    QVERIFY(!t.ui().chk_ExcelAll->isChecked());
}

void TestSaleReturn::findMember_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("name");
    QTest::newRow("member") << "A1" << "" << QStringList{"1", "2"} << "张三";
    QTest::newRow("blanks around") << "  A1 " << "" << QStringList{"1", "2"} << "张三";
    QTest::newRow("empty") << "  " << "会员卡卡号不能为空,请输入会员卡号!" << QStringList{} << "";
    QTest::newRow("unknown") << "Z9" << "录入的卡号不正确,请核对录入的卡号是否正确!" << QStringList{} << "";
}

void TestSaleReturn::findMember()
{
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QStringList, keys);
    QFETCH(QString, name);
    ReturnFixture t;
    t.show();
    // A first successful lookup fills the screen, so the rows with a bad card prove that a refused
    // lookup clears what was listed before.
    t.find("A1");
    ui::MessageScript messages;
    // The message script installed just before this lookup records only the messages of the second
    // lookup.
    t.find(card);
    QCOMPARE(messages.last(), message);
    QCOMPARE(t.listedKeys(), keys);
    QCOMPARE(t.ui().lbl_Name->text(), name);
    // A refused card empties the card box, the list and the name. The grid then reports 15 columns
    // rather than the 13 it has after show().
    if (!message.isEmpty()) {
        QCOMPARE(t.ui().edt_CardNo->text(), QString());
        QCOMPARE(t.grid()->columnCount(), 15);
        return;
    }
    QCOMPARE(t.ui().lbl_Tel->text(), QString("0571-1"));
    QCOMPARE(t.ui().lbl_Mobi->text(), QString("139"));
    QCOMPARE(t.ui().lbl_JiFen->text(), QString("100"));
    QCOMPARE(t.ui().lbl_ChuZhiJinE->text(), QString("50"));
    // Only the first seven titles are compared, the columns that the export test also reads.
    QCOMPARE(t.grid()->titles().mid(0, 7),
             QStringList({"序号", "姓名", "消费日期", "产品名", "单价", "折扣价", "数量"}));
}

void TestSaleReturn::cardWithApostrophe()
{
    ReturnFixture t;
    // The card is stored with a typographic apostrophe, while the operator types an ASCII one
    // below. The lookup must still find the member and must raise no message, which includes no
    // SQL error from the quote.
    t.f.database().addMember("O’K", {{"User_Name", "李四"}});
    t.show();
    ui::MessageScript messages;
    t.find("O'K");
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.ui().lbl_Name->text(), QString("李四"));
}

void TestSaleReturn::tenderKinds_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("answerCash");
    QTest::addColumn<QString>("answerCard");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("member");

    addEngineRows("cash", QString("300"), QString("0"), QString(), QString(), false, QString("111.9|3|111.9|0"),
                  QString("82|311.9|50"));
    // Paid from the stored value, the refund leaves cash alone and lowers the card total to 111.9,
    // and User_ChuZhi rises by 188.1 to 238.1.
    addEngineRows("stored value", QString("0"), QString("300"), QString(), QString(), false,
                  QString("111.9|3|0|111.9"), QString("82|311.9|238.1"));
    // The split 100 cash + 88.1 card lowers the cash 200 to 100 and the card 100 to 11.9; only the
    // card part goes back to User_ChuZhi, 50 + 88.1 = 138.1.
    addEngineRows("mixed, split", QString("200"), QString("100"), QString("100"), QString("88.1"), false,
                  QString("111.9|3|100|11.9"), QString("82|311.9|138.1"));
    // The whole 188.1 in cash fits under the 200 paid in cash, so the card total and User_ChuZhi
    // keep 100 and 50.
    addEngineRows("mixed, all cash", QString("200"), QString("100"), QString("188.1"), QString("0"), false,
                  QString("111.9|3|11.9|100"), QString("82|311.9|50"));
    // Closing the dialog gives the return up, so the header and the member keep the fixture
    // values.
    addEngineRows("mixed, closed", QString("200"), QString("100"), QString(), QString(), true,
                  QString("300|21|200|100"), QString("100|500|50"));
    // A sale with both tenders at 0 still lowers PriceAll and the points, and no tender changes.
    addEngineRows("both zero", QString("0"), QString("0"), QString(), QString(), false, QString("111.9|3|0|0"),
                  QString("82|311.9|50"));
}

void TestSaleReturn::tenderKinds()
{
    QFETCH(Engine, engine);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, answerCash);
    QFETCH(QString, answerCard);
    QFETCH(bool, close);
    QFETCH(QString, header);
    QFETCH(QString, member);
    REQUIRE_ENGINE(engine);
    ReturnFixture t(cash, card, 1, engine);
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    t.returnLine("1", answerCash, answerCard, close);

    // The two engines write the return row differently; see ReturnedOnServer.
    const QString returned = engine == Engine::File ? Returned : ReturnedOnServer;
    QCOMPARE(t.header(), header);
    QCOMPARE(t.memberRow(), member);
    QCOMPARE(t.lines(), close ? Untouched : returned);
    QCOMPARE(t.stock(), StockBefore);
    QCOMPARE(messages.texts(), close ? QStringList({"确实需要退货吗?"}) : QStringList({"确实需要退货吗?", "退货成功!"}));
    // The first message shown, the confirmation question, carries the program's caption.
    QCOMPARE(messages.shown().first().caption, QString("墨泉舟软件"));
    QCOMPARE(t.listedKeys(), close ? QStringList({"1", "2"}) : QStringList{"2"});
    // After the reload the grid has 13 columns on the file engine and 12 on the server engine.
    QCOMPARE(t.grid()->columnCount(), engine == Engine::File ? 13 : 12);
    if (!close)
        QCOMPARE(t.ui().lbl_JiFen->text(), member.section('|', 0, 0));
}

void TestSaleReturn::returnTakesBackThePointsTheSaleGave_data()
{
    addEngineColumn();
    addEngineRows("3.5 points edited, 2 pieces");
}

// A line sold with edited fractional points is counted whole everywhere: the member gets, the
// sale records and the return takes back the same points.
void TestSaleReturn::returnTakesBackThePointsTheSaleGave()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ReturnFixture t("300", "0", 1, engine);
    // The JifenModiYesOrNo switch lets the operator type the points of a line; 3.5 is typed below.
    t.f.database().exec("update DataSeting set JifenModiYesOrNo = 1");
    // Sets User_Date to a far later value before the sale form reads the card.
    t.f.database().exec("update User_Info set User_Date = '2999-01-01'");
    t.show();
    ui::MessageScript messages;
    TSaleForm *sale = t.f.registry().SaleForm;
    sale->show();
    // The sale goes through the real sale form and payment form, so the points are counted as a
    // sale counts them, not as inserted rows.
    acceptCard(sale, "A1");
    sale->ui->EditProName->setText(QStringLiteral("袜子"));
    sale->ui->EditProPrice->setText("10");
    sale->ui->EditProShuliang->setText("2");
    sale->ui->EditProJIfen->setText("3.5");
    sale->ui->BitBtn2->click();
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, "20", "0");
    pay->ui->BtnOk->click();
    sale->close();
    const QString points = "select User_Num from User_Info where User_Card = 'A1'";
    // 3.5 points typed for each of 2 pieces give 6, not 7: the member goes from 100 to 106, so
    // each piece counts 3.
    QCOMPARE(t.f.database().scalar(points), QStringLiteral("106"));
    QCOMPARE(t.row({"JiFenAll"}, "S_Sale where SaleID = 2"), QStringLiteral("6"));
    // The new line is SaleDetailID 3 after the two fixture lines, and it stores the whole 3 points
    // per piece.
    QCOMPARE(t.row({"ProJifen", "ProShuliang"}, "S_SaleDetail where SaleDetailID = 3"), QStringLiteral("3|2"));

    t.find("A1");
    // Returning that line takes back the same 6 points: the member goes back to 100 and the sale's
    // JiFenAll to 0.
    t.returnLine("3");
    QCOMPARE(messages.last(), QStringLiteral("退货成功!"));
    QCOMPARE(t.f.database().scalar(points), QStringLiteral("100"));
    QCOMPARE(t.row({"JiFenAll"}, "S_Sale where SaleID = 2"), QStringLiteral("0"));
}

void TestSaleReturn::returnWithNoRowsDoesNothing()
{
    ReturnFixture t;
    t.show();
    ui::MessageScript messages;
    // No card has been read, so the grid is empty; pressing return shows no message and writes
    // nothing.
    t.ui().btnReturn->click();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.lines(), Untouched);
}

void TestSaleReturn::cancelledQuestionWritesNothing()
{
    ReturnFixture t;
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    // The answer Cancel is given to the confirmation question, so the return must stop before any
    // write.
    messages.answer(ui::Cancel);
    t.returnLine("1");
    QCOMPARE(messages.texts(), QStringList({"确实需要退货吗?"}));
    QCOMPARE(t.everything(), Untouched + "#300|21|300|0#100|500|50#" + StockBefore);
}

void TestSaleReturn::doubleClickReturns()
{
    ReturnFixture t;
    t.show();
    t.find("A1");
    t.pick("2");
    ui::MessageScript messages;
    emit t.ui().DBGrid1->doubleClicked(t.ui().DBGrid1->currentIndex());
    QCOMPARE(messages.last(), QString("退货成功!"));
    QCOMPARE(t.header(), QString("188.1|18|188.1|0"));
    QCOMPARE(t.listedKeys(), QStringList{"1"});
}

void TestSaleReturn::amountAboveTheSaleIsRefused()
{
    ReturnFixture t;
    t.f.database().exec("update S_Sale set PriceAll = 150");
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    t.returnLine("1");
    QCOMPARE(messages.last(), QString("当前销售明细退货金额大于总销售金额,不能退出!"));
    QCOMPARE(t.lines(), Untouched);
}

// 3 x 1.1 is 3.3 at currency precision, and 1.1 + 2.2 makes it up exactly.
void TestSaleReturn::amountsAtCurrencyPrecision()
{
    ReturnFixture t("2.2", "1.1");
    // The sale becomes one line of 3 x 1.1, split 2.2 cash and 1.1 card; JiFenAll and the points
    // are zeroed so that only money moves.
    t.f.database().exec("update S_Sale set PriceAll = 3.3, JiFenAll = 0");
    t.f.database().exec("update S_SaleDetail set ProSalePrice = 1.1, ProShuliang = 3, ProJifen = 0 where SaleDetailID = 1");
    t.f.database().exec("delete from S_SaleDetail where SaleDetailID = 2");
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    // The parts must add up to the line amount exactly. In binary floating point 3 x 1.1 is not
    // exactly 3.3, so the check can only pass if the amounts are compared at cents.
    t.returnLine("1", "2.2", "1.1");
    QCOMPARE(messages.last(), QString("退货成功!"));
    QCOMPARE(t.header(), QString("0|0|0|0"));
    // The member gets 500 - 3.3 = 496.7, and User_ChuZhi gets 50 + 1.1 = 51.1; the points stay at
    // 100.
    QCOMPARE(t.memberRow(), QString("100|496.7|51.1"));
}

void TestSaleReturn::dialogChecks_data()
{
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("cash over due") << "188.2" << "0" << "录入的现金金额不能大于应退金额!" << "edt_Cash";
    QTest::newRow("card over due") << "0" << "188.2" << "录入的储值卡金额不能大于应退金额!" << "edt_Card";
    // 188.1 is no more than what is owed but exceeds the 100 paid from the card, which is a
    // separate check with its own message.
    QTest::newRow("card over paid") << "0" << "188.1" << "录入的储值卡金额不能大于实际退货储值卡金额!"
                                    << "edt_Card";
    // 100 + 100 = 200 exceeds 188.1, and 100 + 80 = 180 falls short. In both cases the focus goes
    // to the card box.
    QTest::newRow("sum over due") << "100" << "100" << "录入的现金金额、储值卡金额之和不能大于应退金额!"
                                  << "edt_Card";
    QTest::newRow("sum under due") << "100" << "80" << "录入的现金金额、储值卡金额之和不能小于应退金额!"
                                   << "edt_Card";
}

void TestSaleReturn::dialogChecks()
{
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // answerDialog fills the parts, reports the focus of a dialog that refused them and then
    // closes it, so the return is given up and no line changes.
    ReturnFixture t("200", "100");
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    QCOMPARE(t.answerDialog("1", cash, card), focus);
    QCOMPARE(messages.texts(), QStringList({"确实需要退货吗?", message}));
    QCOMPARE(t.lines(), Untouched);
}

void TestSaleReturn::refundSplitIsInCents_data()
{
    addEngineColumn();
    for (const char *column : {"cash", "card", "message", "focus"})
        QTest::addColumn<QString>(column);
    const QString cash = QStringLiteral("录入的现金金额最多只能有2位小数!");
    const QString card = QStringLiteral("录入的储值卡金额最多只能有2位小数!");
    // 100.005 + 88.095 is 188.1, so the sum check alone would accept it; only the cents rule
    // refuses it, and it names the cash box first.
    addEngineRows("cash finer than cents", QString("100.005"), QString("88.095"), cash, QString("edt_Cash"));
    addEngineRows("card finer than cents", QString("100"), QString("88.105"), card, QString("edt_Card"));
    // Seven decimals must be refused as well as three, so the rule counts decimals rather than
    // rounding the amount to cents.
    addEngineRows("card of seven decimals", QString("100"), QString("88.1000001"), card, QString("edt_Card"));
    addEngineRows("cents", QString("100"), QString("88.10"), QString(), QString());
    // Trailing zeros past the cents add no value and pass; the split 100 + 88.1 then posts as in
    // tenderKinds.
    addEngineRows("cents with trailing zeros", QString("100.000"), QString("88.100"), QString(), QString());
}

// The 188.1 of the line split over a sale paid 200 in cash and 100 from the stored value: a part
// finer than cents is refused in the dialog with its own message and focus, and the return given
// up then writes nothing.
void TestSaleReturn::refundSplitIsInCents()
{
    QFETCH(Engine, engine);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    REQUIRE_ENGINE(engine);
    ReturnFixture t("200", "100", 1, engine);
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    QCOMPARE(t.answerDialog("1", cash, card), focus);

    // An empty expected message marks a row whose split is accepted and must post.
    const bool refunded = message.isEmpty();
    QCOMPARE(messages.texts(), QStringList({"确实需要退货吗?", refunded ? QStringLiteral("退货成功!") : message}));
    // Accepted rows end as the mixed split of tenderKinds: cash 200 - 100 = 100 and card 100 -
    // 88.1 = 11.9.
    QCOMPARE(t.header(), refunded ? QString("111.9|3|100|11.9") : QString("300|21|200|100"));
    QCOMPARE(t.memberRow(), refunded ? QString("82|311.9|138.1") : QString("100|500|50"));
    if (!refunded)
        QCOMPARE(t.lines(), Untouched);
}

// The cash cap: a sale of 50 cash and 250 stored value cannot give 100 back in cash.
void TestSaleReturn::dialogIsFilledFromTheSale()
{
    ReturnFixture t("50", "250");
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    QStringList filled;
    t.pick("1");
    // The first OK offers 100 cash against the 50 paid in cash and must be refused; the same open
    // dialog then takes 50 + 138.1 = 188.1.
    ui::ModalScript modal([&](QWidget *) {
        filled = QStringList{t.dialog().edtPayMoney->text(), t.dialog().edt_Cash->text(), t.dialog().edt_Card->text()};
        t.dialog().edt_Cash->setText("100");
        t.dialog().edt_Card->setText("88.1");
        t.dialog().btnOk->click();
        t.dialog().edt_Cash->setText("50");
        t.dialog().edt_Card->setText("138.1");
        t.dialog().btnOk->click();
    });
    t.ui().btnReturn->click();
    // The dialog opens with the amount owed and the two tenders of the sale, 50 and 250.
    QCOMPARE(filled, QStringList({"188.1", "50", "250"}));
    QCOMPARE(messages.texts(),
             QStringList({"确实需要退货吗?", "录入的现金金额不能大于实际退货现金金额!", "退货成功!"}));
    // The card total falls from 250 to 250 - 138.1 = 111.9, and the cash total from 50 to 0.
    QCOMPARE(t.header(), QString("111.9|3|0|111.9"));
    // After the return the hidden labels of the shared dialog are cleared, so the next return does
    // not start with this sale's values.
    QCOMPARE(t.dialog().lbl_SaleID->text(), QString());
    QCOMPARE(t.dialog().lbl_Cash->text(), QString());
}

void TestSaleReturn::dialogPasteObeysTheMoneyKeys_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("overSelection");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    // The sale is 200 cash and 100.5 card, and the dialog opens with those texts. A refused paste
    // leaves the box as it was.
    QTest::newRow("a negative cash part") << "edt_Cash" << true << "-50" << "200";
    QTest::newRow("a negative card part") << "edt_Card" << true << "-50" << "100.5";
    QTest::newRow("letters") << "edt_Cash" << true << "5a" << "200";
    // Appending .5 to 100.5 would give a second point, so the text stays as it is.
    QTest::newRow("a second point") << "edt_Card" << false << ".5" << "100.5";
    QTest::newRow("a point") << "edt_Cash" << false << ".5" << "200.5";
    // Without a selection the paste adds to the text already there: 200 becomes 200.5 or 2000.
    QTest::newRow("more digits") << "edt_Cash" << false << "0" << "2000";
    // Over the selection a valid amount replaces the prefilled text.
    QTest::newRow("an amount") << "edt_Card" << true << "88.1" << "88.1";
}

// A real Ctrl+V into the open dialog lands only where the keys could have typed the same text.
void TestSaleReturn::dialogPasteObeysTheMoneyKeys()
{
    QFETCH(QString, edit);
    QFETCH(bool, overSelection);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    ReturnFixture t("200", "100.5");
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    QString pasted;
    t.pick("1");
    ui::ModalScript modal([&](QWidget *dialog) {
        // The box is looked up by object name in the dialog that is shown, so the data rows choose
        // the box by name.
        auto *target = dialog->findChild<QLineEdit *>(edit);
        pasteWithKeys(target, clipboard, overSelection);
        pasted = target->text();
        // Closing after the paste gives the return up, which keeps the lines at Untouched for the
        // check below.
        t.dialog().btnClose->click();
    });
    t.ui().btnReturn->click();
    QCOMPARE(pasted, after);
    QCOMPARE(messages.texts(), QStringList({"确实需要退货吗?"}));
    QCOMPARE(t.lines(), Untouched);
}

void TestSaleReturn::stockMovesOnlyInBarcodeMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("stock");
    // Only mode "2" with an existing barcode item moves the three stock rows, from StockBefore to
    // StockAfter.
    QTest::newRow("barcode mode") << "2" << 1 << StockAfter;
    QTest::newRow("free-entry mode") << "0" << 1 << StockBefore;
    QTest::newRow("coded mode") << "1" << 1 << StockBefore;
    // FTiaoID 0 and FTiaoID 7 reach no item row, so even in barcode mode the stock stays as
    // inserted while the return still succeeds.
    QTest::newRow("no barcode item") << "2" << 0 << StockBefore;
    QTest::newRow("item gone") << "2" << 7 << StockBefore;
}

void TestSaleReturn::stockMovesOnlyInBarcodeMode()
{
    QFETCH(QString, mode);
    QFETCH(int, item);
    QFETCH(QString, stock);
    ReturnFixture t("300", "0", item);
    // The mode is written by show() before sign-in, and the item is set by the fixture.
    t.show(mode);
    t.find("A1");
    ui::MessageScript messages;
    t.returnLine("1");
    QCOMPARE(messages.last(), QString("退货成功!"));
    QCOMPARE(t.stock(), stock);
}

void TestSaleReturn::stockFollowsHowTheLineWasSold_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("soldIn");
    QTest::addColumn<QString>("returnedIn");
    QTest::addColumn<bool>("moves");
    // The line's own sale mode decides, not the screen's setting at the time of the return: a line
    // from the retail bill puts stock back when it is returned in mode "3", and a catalogue line
    // does not when it is returned in mode "2".
    addEngineRows("retail bill, returned in catalogue mode", QString("2"), QString("3"), true);
    addEngineRows("catalogue, returned in barcode mode", QString("3"), QString("2"), false);
}

// A line is sold on the retail bill (barcode 111 of the article, style and item 1) or from the
// catalogue (goods 222, whose catalogue key 1 is also the key of that barcode item); the shop then
// switches the sale mode and takes the line back. Only the retail bill's line puts stock back.
void TestSaleReturn::stockFollowsHowTheLineWasSold()
{
    QFETCH(Engine, engine);
    QFETCH(QString, soldIn);
    QFETCH(QString, returnedIn);
    QFETCH(bool, moves);
    REQUIRE_ENGINE(engine);
    ReturnFixture t("300", "0", 1, engine);
    // Sets User_Date and User_Stop so that the card is accepted on the sale screens.
    t.f.database().exec("update User_Info set User_Date = '2999-01-01', User_Stop = 0");
    // Gives item 1 the barcode 111, which the retail bill scans below.
    t.f.database().exec("update Pro_Tiao set Pro_TiaoTiaoMa = '111'");
    t.f.database().exec("update Pro_Huo set Pro_HuoName = '夹克', Pro_ShouJia = 399, Pro_SordID = 1, Pro_BrankID = 1");
    t.f.database().exec("insert into PType_CateGory (Code, Name) values (1, '童装')");
    // Adds goods with barcode 222, the key that the catalogue screen sells.
    t.f.database().exec("insert into PType (FullName, BarCode, Category, RetailPrice, Comment) values "
                        "('样品衬衫', '222', -1, 399, '')");
    t.show(soldIn);
    ui::MessageScript messages;
    // The screen chosen follows the mode the sale is made in: the retail bill in mode "2", the
    // catalogue screen otherwise.
    TFrmRetailInputBill *bill = soldIn == "2" ? screens().FrmRetailInputBill : screens().FrmThirdModel;
    bill->show();
    acceptCard(bill, "A1");
    addLine(bill, soldIn == "2" ? "111" : "222");
    pay(bill, "399");
    bill->close();
    QCOMPARE(messages.last(), QStringLiteral("收款结帐成功，请刷卡，操作下一位客户!"));
    // The new line is SaleDetailID 3. It must record item 1 in both cases and the mode it was sold
    // in, which is what the return later reads.
    QCOMPARE(t.row({"FTiaoID", "FSaleMode"}, "S_SaleDetail where SaleDetailID = 3"), "1|" + soldIn);

    // Keeps the stock after the sale so that the check below sees only what the return changed.
    const QString sold = t.stock();
    // Switches the mode under the open screen; the return screen is not shown again.
    t.f.database().exec("update DataSeting set SaoMaYes = '" + returnedIn + "'");
    t.find("A1");
    t.returnLine("3");
    QCOMPARE(messages.last(), QStringLiteral("退货成功!"));
    const QString returned = moves ? "1|1|1" : "0|0|0";
    // The three rows are the only rows of their tables, so the join gives the returned count at
    // each level, 1 piece or none.
    QCOMPARE(t.row({"Pro_TiaoAllTuiNum", "Pro_KuanAllTuiNum", "Pro_AllTuiNum"},
                   "Pro_Tiao, Pro_Kuan, Pro_Huo"), returned);
    QCOMPARE(t.stock() == sold, !moves);
}

void TestSaleReturn::failingStepLeavesEverything_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    // A trigger refuses one step of the posting. Each row names the step, its table and the start
    // of the message that step shows.
    addEngineRows("return row", QString("insert"), QString("S_SaleDetail"),
                  QString("SQL语句执行异常!Insert Into S_SaleDetail"));
    addEngineRows("header", QString("update"), QString("S_Sale"), QString("更新销售历史记录异常!Update S_Sale Set PriceAll"));
    addEngineRows("item", QString("update"), QString("Pro_Tiao"), QString("更新产品记录时异常!Update Pro_Tiao Set"));
    addEngineRows("style", QString("update"), QString("Pro_Kuan"), QString("更新款记录时出错Update Pro_Kuan Set"));
    addEngineRows("article", QString("update"), QString("Pro_Huo"), QString("更新产品货数据时异常Update Pro_Huo Set"));
    addEngineRows("member", QString("update"), QString("User_Info"), QString("更新个人资料时异常Update User_Info Set"));
}

void TestSaleReturn::failingStepLeavesEverything()
{
    QFETCH(Engine, engine);
    QFETCH(QString, event);
    QFETCH(QString, table);
    QFETCH(QString, message);
    REQUIRE_ENGINE(engine);
    ReturnFixture t("300", "0", 1, engine);
    // Mode "2" makes the posting reach the stock rows, so the triggers on Pro_Tiao, Pro_Kuan and
    // Pro_Huo are met.
    t.show("2");
    t.find("A1");
    addFailingTrigger(t.f.database(), event, table, "refused");
    ui::MessageScript messages;
    t.returnLine("1");
    // Only the start of the message is compared, because the SQL text that follows it is not
    // fixed.
    QVERIFY2(messages.last().startsWith(message), qPrintable(messages.last()));
    // The trigger is dropped before reading back, so the reads below are not refused.
    removeFailingTrigger(t.f.database(), table);
    // Whichever step fails, the steps before it are undone too: the lines, header, member and
    // stock all keep their inserted values.
    QCOMPARE(t.everything(), Untouched + "#300|21|300|0#100|500|50#" + StockBefore);
    QCOMPARE(t.listedKeys(), QStringList({"1", "2"}));
}

// Another counter returned the line after this one listed it.
void TestSaleReturn::lineReturnedMeanwhileIsNotReturnedTwice()
{
    ReturnFixture t;
    t.show();
    t.find("A1");
    // The line is flagged after it was listed, so the screen still offers it and the posting
    // itself must see the flag.
    t.f.database().exec("update S_SaleDetail set FReturnFlag = 1 where SaleDetailID = 1");
    ui::MessageScript messages;
    t.returnLine("1");
    QCOMPARE(messages.last(), QString("该销售明细已经退货,不能重复退货!"));
    QCOMPARE(t.header(), QString("300|21|300|0"));
    // Still two detail rows: no return row was written.
    QCOMPARE(t.f.database().count("select count(*) from S_SaleDetail"), 2);
}

void TestSaleReturn::returnInFlightAtAnotherCounter_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("there");
    QTest::addColumn<QString>("answerCash");
    QTest::addColumn<QString>("answerCard");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("member");

    // Here line 1 (188.1, 18 points) is returned; there the same line, or line 2 (111.9, 3 points).
    const auto returnThere = [](int line, const QString &amount, int points, const QString &cash, const QString &card) {
        return QStringList{
            QString("update S_SaleDetail set FReturnFlag = 1 where SaleDetailID = %1").arg(line),
            QString("update S_Sale set PriceAll = PriceAll - %1, JiFenAll = JiFenAll - %2, FCashAll = FCashAll - %3, "
                    "FCardAll = FCardAll - %4 where SaleID = 1")
                .arg(amount)
                .arg(points)
                .arg(cash, card),
            QString("update User_Info set User_Num = User_Num - %1, User_MoneyAll = User_MoneyAll - %2, User_ChuZhi = "
                    "User_ChuZhi + %3 where User_ID = 1")
                .arg(points)
                .arg(amount, card)};
    };
    addEngineRows("same line, stored value", QString("0"), QString("300"), returnThere(1, "188.1", 18, "0", "188.1"),
                  QString(), QString(), QString("该销售明细已经退货,不能重复退货!"), QString("111.9|3|0|111.9"),
                  QString("82|311.9|238.1"));
    addEngineRows("other line took the stored value", QString("200"), QString("100"),
                  returnThere(2, "111.9", 3, "11.9", "100"), QString("88.1"), QString("100"),
                  QString("录入的储值卡金额不能大于实际退货储值卡金额!"), QString("188.1|18|188.1|0"),
                  QString("97|388.1|150"));
    addEngineRows("other line left the cash", QString("200"), QString("100"), returnThere(2, "111.9", 3, "11.9", "100"),
                  QString("188.1"), QString("0"), QString("退货成功!"), QString("0|0|0|0"), QString("79|200|150"));
}

// Another counter's return of a line of the same sale is in flight (uncommitted for two seconds)
// when the return is confirmed: the posting waits for it and checks the line and the tender it
// left, so no line is returned twice and no tender is refunded beyond what was paid.
void TestSaleReturn::returnInFlightAtAnotherCounter()
{
    QFETCH(Engine, engine);
    QFETCH(QString, cash);
    QFETCH(QString, card);
    QFETCH(QStringList, there);
    QFETCH(QString, answerCash);
    QFETCH(QString, answerCard);
    QFETCH(QString, message);
    QFETCH(QString, header);
    QFETCH(QString, member);
    REQUIRE_ENGINE(engine);
    ReturnFixture t(cash, card, 1, engine);
    t.show();
    t.find("A1");

    // HeldChange runs the statements of the other counter at once and keeps them uncommitted while
    // the return below is confirmed.
    HeldChange otherCounter(t.f.database(), there);
    ui::MessageScript messages;
    t.returnLine("1", answerCash, answerCard);

    // finish() must report no error: the other counter commits, and it is not the side that is
    // given up.
    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(messages.texts(), (QStringList{"确实需要退货吗?", message}));
    QCOMPARE(t.header(), header);
    QCOMPARE(t.memberRow(), member);
    // A return row has a negative quantity, so exactly one such row exists when this return
    // succeeded and none when it was refused.
    QCOMPARE(t.f.database().count("select count(*) from S_SaleDetail where ProShuliang < 0"),
             message == "退货成功!" ? 1 : 0);
}

void TestSaleReturn::refusalsLetOtherCountersWrite_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("message");
    addEngineRows("line returned meanwhile", QString("update S_SaleDetail set FReturnFlag = 1 where SaleDetailID = 1"),
                  QString(), QString("该销售明细已经退货,不能重复退货!"));
    addEngineRows("sale lowered meanwhile", QString("update S_Sale set PriceAll = 100"), QString(),
                  QString("当前销售明细退货金额大于总销售金额,不能退出!"));
    // FCardAll 50 is below the 100 card part entered in the dialog.
    addEngineRows("stored value taken back meanwhile", QString("update S_Sale set FCardAll = 50"), QString(),
                  QString("录入的储值卡金额不能大于实际退货储值卡金额!"));
    // With no change meanwhile, the trigger on S_SaleDetail refuses the insert of the return row.
    addEngineRows("return row refused", QString(), QString("S_SaleDetail"), QString("SQL语句执行异常!Insert Into"));
}

// A sale of 200 cash and 100 stored value: line 1 (188.1) is to go back as 88.1 cash and 100
// stored value. While the operator splits the refund another counter changes the sale, or the
// return row cannot be written. The refusal comes from the posting, which lets its locks go
// before it is shown: every box and dialog of the return is read while other counters can write.
void TestSaleReturn::refusalsLetOtherCountersWrite()
{
    QFETCH(Engine, engine);
    QFETCH(QString, meanwhile);
    QFETCH(QString, failing);
    QFETCH(QString, message);
    REQUIRE_ENGINE(engine);
    ReturnFixture t("200", "100", 1, engine);
    t.show();
    t.find("A1");
    // Added after the lookup, so the trigger only meets the posting.
    if (!failing.isEmpty())
        addFailingTrigger(t.f.database(), "insert", failing, "refused");
    ui::MessageScript messages;
    QStringList blocked;
    // Writes to the member, the line and the sale from another connection. Any statement that
    // cannot run is collected, and blocked must stay empty at the end.
    const auto writeElsewhere = [&] {
        const QString failed = writeAtAnotherCounter(t.f.database(), WritesToTheReturnsRows);
        if (!failed.isEmpty())
            blocked << failed;
    };
    // Runs at every message shown, including the question and the final refusal, so none of them
    // may be shown while the return holds its locks.
    messages.whileShown([&](const ui::ShownMessage &) { writeElsewhere(); });
    t.pick("1");
    ui::ModalScript modal([&](QWidget *) {
        // Also runs while the dialog is open, before the change meanwhile is written and before
        // OK.
        writeElsewhere();
        if (!meanwhile.isEmpty())
            QCOMPARE(writeAtAnotherCounter(t.f.database(), {meanwhile}), QString());
        t.dialog().edt_Cash->setText("88.1");
        t.dialog().edt_Card->setText("100");
        t.dialog().btnOk->click();
    });
    t.ui().btnReturn->click();
    if (!failing.isEmpty())
        removeFailingTrigger(t.f.database(), failing);

    // Two messages, the question and the refusal. The refusal is compared by its start, because
    // the trigger's message adds SQL text after it.
    QCOMPARE(messages.texts().size(), 2);
    QVERIFY2(messages.last().startsWith(message), qPrintable(messages.last()));
    QCOMPARE(blocked, QStringList());
    // Whatever refused, the member keeps 100|500|50 and no return row exists.
    QCOMPARE(t.memberRow(), QString("100|500|50"));
    QCOMPARE(t.f.database().count("select count(*) from S_SaleDetail"), 2);
}

void TestSaleReturn::busyDatabaseSaysTryAgain_data()
{
    addEngineColumn();
    addEngineRows("article's stock held at another counter");
}

// Another counter holds the article's stock row (on the file, the write lock) past the busy wait:
// the return says the database is busy and nothing was saved, as a payment does, and writes
// nothing.
void TestSaleReturn::busyDatabaseSaysTryAgain()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    // The global busy timeout is shortened for this test; the scope guard restores it even when a
    // failed QCOMPARE returns early.
    const int previousTimeout = db::busyTimeout();
    const auto restoreTimeout = qScopeGuard([previousTimeout] { db::setBusyTimeout(previousTimeout); });
    db::setBusyTimeout(200);
    ReturnFixture t("300", "0", 1, engine);
    // Mode "2" makes the return reach Pro_Huo, the row the other counter holds.
    t.show("2");
    t.find("A1");
    ui::MessageScript messages;
    // An update that leaves the value as it is still takes the row, or the file's write lock,
    // without changing any data.
    HeldChange otherCounter(t.f.database(), {"update Pro_Huo set Pro_AllJinNum = Pro_AllJinNum where Pro_HuoID = 1"});
    t.returnLine("1");
    QCOMPARE(otherCounter.finish(), QString());

    QCOMPARE(messages.texts().size(), 2);
    // The second message must report the busy database, in the words compared here.
    QVERIFY2(messages.last().startsWith(QStringLiteral("数据库正忙")), qPrintable(messages.last()));
    // Nothing may be written on the way to the held row, and the line stays listed for a later
    // attempt.
    QCOMPARE(t.everything(), UntouchedRows);
    QCOMPARE(t.listedKeys(), QStringList({"1", "2"}));
}

void TestSaleReturn::saleOfTheMemberAtAnotherCounterIsWaitedFor_data()
{
    addEngineColumn();
    addEngineRows("sale of the same article in flight");
}

// Another counter is posting a sale to the same member: like every sale it has locked the member
// first (5 points) and, a moment later, goes on to the article's stock. The return locks the
// member first as well, so it waits for that sale and then takes the line back; neither is
// given up to end a deadlock.
void TestSaleReturn::saleOfTheMemberAtAnotherCounterIsWaitedFor()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ReturnFixture t("300", "0", 1, engine);
    t.show("2");
    t.find("A1");
    ui::MessageScript messages;
    // The other counter first raises User_Num by 5, waits 1500, then writes the article's SaleNum,
    // and commits.
    HeldChange otherCounter(t.f.database(), {"update User_Info set User_Num = User_Num + 5 where User_ID = 1"}, 1500,
                            {"update Pro_Huo set Pro_AllSaleNum = Pro_AllSaleNum + 1 where Pro_HuoID = 1"});
    t.returnLine("1");

    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(messages.texts(), QStringList({"确实需要退货吗?", "退货成功!"}));
    // Both postings land: 100 + 5 - 18 = 87 points, 500 - 188.1 = 311.9, and User_ChuZhi unchanged
    // at 50.
    QCOMPARE(t.memberRow(), QString("87|311.9|50"));
    // SaleNum is 5 + 1 from the other sale - 2 from the return = 4; CunNum is 5 + 2 = 7, because
    // that sale touched only SaleNum.
    QCOMPARE(t.row({"Pro_AllSaleNum", "Pro_AllCunNum"}, "Pro_Huo"), QString("4|7"));
}

// The rows come from addCardChangeRows, each a list of statements run at another counter.
void TestSaleReturn::cardChangedHandsMeanwhileIsRefused_data() { addCardChangeRows("A1"); }

// The screen lists the lines of the member who held card A1 when it was read; while the operator
// confirms the return, another counter gives that member a new card, and may issue A1 to a new
// member. The return refuses in plain words, before anything is written: the refund never goes
// to whoever holds A1 now, and no statement is shown.
void TestSaleReturn::cardChangedHandsMeanwhileIsRefused()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, meanwhile);
    REQUIRE_ENGINE(engine);
    ReturnFixture t("300", "0", 1, engine);
    t.show("2");
    t.find("A1");
    ui::MessageScript messages;
    QString changed = QStringLiteral("not run");
    // The change is written while the confirmation question is shown, so it happens after the
    // lookup and before the posting.
    messages.whileShown([&](const ui::ShownMessage &shown) {
        if (shown.text == QStringLiteral("确实需要退货吗?"))
            changed = writeAtAnotherCounter(t.f.database(), meanwhile);
    });
    t.returnLine("1");

    // An empty result means every statement at the other counter ran.
    QCOMPARE(changed, QString());
    // After the question, the only message is the one core::cardChangedHands builds for the card,
    // A1; no success message and no statement follow.
    QCOMPARE(messages.texts(), QStringList({"确实需要退货吗?", core::cardChangedHands("A1")}));
    QCOMPARE(t.lines(), Untouched);
    QCOMPARE(t.header(), QString("300|21|300|0"));
    QCOMPARE(t.stock(), StockBefore);
    // Reads the fixture member by its ID, whatever card it holds now.
    QCOMPARE(t.row({"User_Num", "User_MoneyAll", "User_ChuZhi"}, "User_Info where User_ID = 1"), QString("100|500|50"));
    // Only one member row has nonzero totals, so no member who may now hold A1 was given points,
    // money or stored value.
    QCOMPARE(t.f.database().count("select count(*) from User_Info where User_Num <> 0 or User_MoneyAll <> 0 "
                                  "or User_ChuZhi <> 0"),
             1);
}

// The return is committed, then reading the member and the history again fails (an unreadable
// disk): the operator is told the return is done and what was not, and the returned line is not
// left listed to be returned again.
void TestSaleReturn::failedReloadLeavesTheReturnDone()
{
    // The disk is healthy until a fault is injected.
    FaultyDisk disk;
    ReturnFixture t;
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    // Injecting the fault when the success message shows means the commit has already happened and
    // only the reload after it meets the unreadable disk.
    messages.whileShown([&](const ui::ShownMessage &shown) {
        if (shown.text == QStringLiteral("退货成功!"))
            disk.inject(FaultyDisk::Fault::Unreadable);
    });
    t.returnLine("2");
    // The disk is made readable again before any check reads the database.
    disk.inject(FaultyDisk::Fault::None);

    // Three messages: the question, the success message and the reload failure.
    QCOMPARE(messages.texts().size(), 3);
    QCOMPARE(messages.texts().at(1), QString("退货成功!"));
    QVERIFY2(messages.last().startsWith(QStringLiteral("退货已经成功，但刷新会员资料和消费历史时出错，请重新读卡："
                                                       "读写数据库时磁盘出错。")),
             qPrintable(messages.last()));
    QCOMPARE(t.header(), QString("188.1|18|188.1|0"));
    // The grid and the card label are cleared rather than left with the old list, so the returned
    // line cannot be picked again.
    QCOMPARE(t.grid()->rowCount(), 0);
    QCOMPARE(t.ui().lbl_CardNo->text(), QString());
    messages.clear();
    // With nothing listed, pressing return again shows no message, and still only one return row
    // exists.
    t.ui().btnReturn->click();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(t.f.database().count("select count(*) from S_SaleDetail where ProShuliang < 0"), 1);
}

// The disk cannot be read once the refund is split, as the return begins to write: the operator
// reads, in Chinese, what went wrong and that nothing was saved, with no engine complaint about a
// transaction; nothing is written, and once the disk is back the same line is returned.
void TestSaleReturn::unreadableDiskReturnsNothing()
{
    FaultyDisk disk;
    ReturnFixture t("200", "100");
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    t.pick("1");
    {
        ui::ModalScript modal([&](QWidget *) {
            // A write to DataSeting is made just before the disk is made unreadable.
            t.f.database().exec("update DataSeting set Biaoti = Biaoti");
            // The fault is injected while the dialog is open, so the posting that OK starts meets
            // the unreadable disk.
            disk.inject(FaultyDisk::Fault::Unreadable);
            t.dialog().edt_Cash->setText("88.1");
            t.dialog().edt_Card->setText("100");
            t.dialog().btnOk->click();
        });
        t.ui().btnReturn->click();
    }
    disk.inject(FaultyDisk::Fault::None);

    // Two messages, the question and the disk error; no success message.
    QCOMPARE(messages.texts().size(), 2);
    QVERIFY2(messages.last().startsWith(QStringLiteral("读写数据库时磁盘出错。本次操作没有保存。")),
             qPrintable(messages.last()));
    // The message must not carry the database's own rollback complaint, only the explanation
    // compared above.
    QVERIFY2(!messages.last().contains("rollback", Qt::CaseInsensitive), qPrintable(messages.last()));
    QCOMPARE(t.lines(), Untouched);
    // The header keeps its tenders 200|100 and the member keeps 100|500|50, so no part of the
    // return was written.
    QCOMPARE(t.header(), QString("300|21|200|100"));
    QCOMPARE(t.memberRow(), QString("100|500|50"));
    messages.clear();
    // With the disk readable, the same line and split post: the member gets 100 - 18 = 82, 500 -
    // 188.1 = 311.9 and 50 + 100 = 150.
    t.returnLine("1", "88.1", "100");
    QCOMPARE(messages.last(), QString("退货成功!"));
    QCOMPARE(t.memberRow(), QString("82|311.9|150"));
}

void TestSaleReturn::apostrophesInNameAndMemo()
{
    ReturnFixture t;
    // The doubled quotes are SQL escapes, so the stored name and memo each hold one apostrophe.
    // The return must copy them without breaking its own SQL.
    t.f.database().exec("update S_SaleDetail set ProName = 'Levi''s', OrderOther = 'it''s' where SaleDetailID = 1");
    t.show();
    t.find("A1");
    ui::MessageScript messages;
    t.returnLine("1");
    QCOMPARE(messages.last(), QString("退货成功!"));
    // The return row, ID 3, keeps the name with its apostrophe.
    QCOMPARE(t.row({"ProName"}, "S_SaleDetail where SaleDetailID = 3"), QString("Levi's"));
}

void TestSaleReturn::exportsTheListedHistory()
{
    ReturnFixture t;
    t.show();
    t.find("A1");
    // With this box checked the export writes the listed history; exportsEveryReturnLine leaves it
    // unchecked and exports return lines.
    t.ui().chk_ExcelAll->setChecked(true);
    shell::SaveDialogScript dialog;
    const QString file = QDir(t.f.database().folder()).filePath("history");
    // The save dialog is answered with a path without an extension; the export adds ".xls", which
    // is the file read below.
    dialog.answer(file);
    ui::MessageScript messages;
    t.ui().btnExcel->click();
    QCOMPARE(messages.texts(), QStringList({"成功导出2条数据!"}));
    const SheetContent sheet = readSheet(file + ".xls");
    // A title row plus the two listed lines, each of 13 columns.
    QCOMPARE(sheet.rows.size(), 3);
    QCOMPARE(sheet.rows.at(0).size(), 13);
    // The second row must hold the first fixture line as stored, with the memo and keys after
    // these seven.
    QCOMPARE(sheet.rows.at(1).mid(0, 7), QStringList({"1", "张三", "2026-03-01 10:00:00", "衬衫", "99.5", "94.05", "2"}));
}

void TestSaleReturn::exportsEveryReturnLine()
{
    ReturnFixture t;
    t.show();
    t.find("A1");
    {
        // The messages of the return are caught in this inner script and dropped, so the script
        // below sees only the export's message.
        ui::MessageScript returned;
        t.returnLine("2");
    }
    shell::SaveDialogScript dialog;
    const QString file = QDir(t.f.database().folder()).filePath("returns");
    dialog.answer(file);
    ui::MessageScript messages;
    t.ui().btnExcel->click();
    // Two exported rows after one return: the sold line and its return row.
    QCOMPARE(messages.texts(), QStringList({"成功导出2条数据!"}));
    const SheetContent sheet = readSheet(file + ".xls");
    QCOMPARE(sheet.rows.at(0).mid(0, 3), QStringList({"姓名", "销售日期", "产品名"}));
    QStringList names = {sheet.rows.at(1).at(2) + sheet.rows.at(1).at(7), sheet.rows.at(2).at(2) + sheet.rows.at(2).at(7)};
    // Sorted because the order of the two rows in the sheet is not fixed.
    names.sort();
    QCOMPARE(names, QStringList({"长裤-1", "长裤1"}));
}

QTEST_MAIN(TestSaleReturn)
#include "tst_salereturn.moc"
