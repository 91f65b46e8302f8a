// The main roads of the goods screens, each run once on the database file and once on the
// database server: a coded-goods sale from the card to the posted rows, the goods maintenance
// adding, changing and finding a product, the goods picker's filters, and the baskets of the
// free-entry and coded-goods sales beside the barcode bills' kept lines.
#include "app/Registry.h"
#include "platform/print/Print.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "sales/FPro2.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/Sale3Form.h"
#include "sales/SaleForm.h"
#include "tests/support/GoodsSteps.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_FPro2.h"
#include "ui_FrmGoodsQuery.h"
#include "ui_Sale3Form.h"
#include "ui_SaleForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Seeds the data every goods test shares: member C001 holding 10 points, a brand whose name has an
// apostrophe (doubled inside the SQL literal), and four products. P003 gets a trailing "0", and
// the tests below expect it never to appear in a goods list. A’1 is stored with a typographic
// apostrophe.
void stock(ProgramFixture &f)
{
    f.database().addMember("C001", {{"User_Name", "李明"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                                    {"User_ChuZhi", 50}, {"User_Num", 10}, {"User_MoneyAll", 100}});
    f.database().exec("insert into SL_Brand (BrandName, BrandShow) values ('Lin''s', '1')");
    addGoods(f.database(), "P001", "衬衫", "100", "上衣", "墨泉舟");
    addGoods(f.database(), "P002", "长裤", "88.5", "裤子", "Lin's");
    addGoods(f.database(), "P003", "衬衫旧款", "50", "上衣", "墨泉舟", "0");
    addGoods(f.database(), "A’1", "O’Neil 衫", "20", "配饰", "墨泉舟");
}

// Returns the column's value for each row in model order, so tests can compare a whole list, order
// included, in one QCOMPARE.
QStringList codes(const ui::DataSetModel *model, const QString &column)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->value(row, column).toString();
    return values;
}

// A basket sale screen as a test drives it: opened, a card accepted, one line bought.
struct BasketScreen {
    // Held as the base type, so the test body drives the free-entry and coded-goods screens the
    // same way.
    BasketSaleForm *screen = nullptr;
    // Each sale kind accepts a card through its own step, so the step is wrapped here.
    std::function<void(const QString &card)> acceptCard;
    std::function<void()> buyOne;
    // The delete button differs by screen: BitBtn3 on the free-entry sale, BtnDeleteItem on the
    // coded sale.
    QPushButton *deleteLine = nullptr;
};

BasketScreen openBasketScreen(ProgramFixture &f, const QString &mode)
{
    // Only the exact text "free entry" opens the free-entry sale; any other mode opens the
    // coded-goods sale. Either way one bought line is priced 100.
    if (mode == QLatin1String("free entry")) {
        TSaleForm *sale = openSale(f);
        return {sale, [sale](const QString &card) { acceptCard(sale, card); },
                [sale] { addLine(sale, QStringLiteral("衬衫"), "100"); }, sale->ui->BitBtn3};
    }
    TSale3Form *sale = openCodedSale(f);
    return {sale, [sale](const QString &card) { acceptCodedCard(sale, card); }, [sale] { buyCode(sale, "P001"); },
            sale->ui->BtnDeleteItem};
}

} // namespace

class TestEnginesGoods : public QObject {
    Q_OBJECT

private slots:
    void codedSalePosts_data();
    void codedSalePosts();
    void goodsMaintenance_data();
    void goodsMaintenance();
    void pickerFilters_data();
    void pickerFilters();
    void basketShowsOnlyTheMembersLines_data();
    void basketShowsOnlyTheMembersLines();
};

void TestEnginesGoods::codedSalePosts_data()
{
    addEngineColumn();
    addEngineRows("card, codes, payment");
}

void TestEnginesGoods::codedSalePosts()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    stock(f);
    ui::MessageScript shown;
    // The test types "A'1" with a straight apostrophe, but stock() stored the code as "A’1". The
    // clean message check and the total below expect the screen to find it anyway.
    TSale3Form *sale = openCodedSale(f);
    acceptCodedCard(sale, "C001");
    buyCode(sale, "P001", "2");
    buyCode(sale, "A'1");
    QCOMPARE(shown.texts().join(" | "), QString());
    // Worked total: P001 at 100 × 2 = 200, plus A’1 at 20 = 220.00.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("220.00"));
    print::PrintRecorder recorder;
    // Answers the payment dialog as soon as it opens: 300 tendered against 220, then OK.
    ui::ModalScript modal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("edt_Cash")->setText("300");
        dialog->findChild<QPushButton *>("BtnOk")->click();
    });

    sale->ui->BtnPayMoney->click();

    QCOMPARE(shown.texts(), QStringList{"收款结帐成功，请刷卡，操作下一位客户！"});
    // One posted header and both lines, each marked FSaleMode = 1. S_Order is then empty, so the
    // basket has been cleared.
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 2);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail where FSaleMode = 1"), 2);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    // The member's points go from 10 to 230, which is the 220 spent added to the 10 stored in
    // stock().
    QCOMPARE(f.database().count("select User_Num from User_Info where User_Card = 'C001'"), 230);
    // Label16 is expected to be blank again, ready for the next customer.
    QVERIFY(sale->ui->Label16->text().isEmpty());
}

void TestEnginesGoods::goodsMaintenance_data()
{
    addEngineColumn();
    addEngineRows("add, change, find");
}

void TestEnginesGoods::goodsMaintenance()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    stock(f);
    ui::MessageScript shown;
    f.signIn();
    auto goods = std::make_unique<TFPro2>();
    goods->show();
    QCOMPARE(shown.texts().join(" | "), QString());
    // P003 is missing because stock() stored it with the "0" flag.
    QCOMPARE(codes(goods->GoodsModel, "编码"), (QStringList{"P001", "P002", "A’1"}));

    goods->ui->BtnAppend->click();
    goods->ui->ComboBox4->setCurrentText("Lin's");
    // The code is typed with a straight apostrophe; the database check at 169 expects it stored as
    // "H’01".
    goods->ui->Edit2->setText("H'01");
    goods->ui->Edit3->setText("帽子");
    goods->ui->Edit4->setText("mz");
    goods->ui->Edit6->setText("35.5");
    goods->ui->BitBtn7->click();
    // A second append reuses the code P001. The save must be refused with the duplicate-code
    // message, and nothing is added.
    goods->ui->Edit2->setText("P001");
    goods->ui->Edit3->setText("重复");
    goods->ui->Edit4->setText("cf");
    goods->ui->Edit6->setText("1");
    goods->ui->BitBtn7->click();

    // Searching the code column for "H'" (straight apostrophe) is expected to find "H’01" and
    // nothing else.
    goods->ui->Edit1->setText("H'");
    goods->ui->ComboBox6->setCurrentText("编码");
    goods->ui->CheckBox1->setChecked(true);
    goods->ui->BtnFind->click();
    QCOMPARE(codes(goods->GoodsModel, "编码"), QStringList{"H’01"});
    goods->ui->DBGrid1->setCurrentIndex(goods->GoodsModel->index(0, 0));
    goods->ui->BtnModify->click();
    // Unchecking CheckBox3 before posting is what the check at 170 expects to read back as
    // Pro2Show = "0".
    goods->ui->CheckBox3->setChecked(false);
    goods->ui->BtnPost->click();

    // Exactly three messages, in click order: add, duplicate refusal, modify.
    QCOMPARE(shown.texts(), (QStringList{"添加成功！暂不销售的产品，只有选中上面的选择框才能显示。",
                                         "此产品编码已经存在，不能重复，请换一个试试！", "修改成功！"}));
    const QString brand = f.database().scalar("select BrandID from SL_Brand where BrandName = 'Lin''s'");
    // The brand picked by its text in ComboBox4 must be stored as that brand's BrandID, even
    // though the name contains an apostrophe.
    QCOMPARE(f.database().scalar("select Pro2BrandID from Pro2 where Pro2Card = 'H’01'"), brand);
    QCOMPARE(f.database().scalar("select Pro2Show from Pro2 where Pro2Card = 'H’01'"), QString("0"));
    goods->ui->BtnSpecialPrice->click();
    // None of the seeded goods is expected to appear under the special-price button.
    QCOMPARE(goods->GoodsModel->rowCount(), 0);
}

void TestEnginesGoods::pickerFilters_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QStringList>("found");
    addEngineRows("name begins", QStringLiteral("衬"), QString(), QStringList{"P001"});
    addEngineRows("brand with apostrophe", QString(), QStringLiteral("Lin's"), QStringList{"P002"});
    // The server's like would take the backslash as its escape character.
    addEngineRows("name with a backslash", QStringLiteral("T\\"), QString(), QStringList{"P004"});
}

void TestEnginesGoods::pickerFilters()
{
    QFETCH(Engine, engine);
    QFETCH(QString, name);
    QFETCH(QString, brand);
    QFETCH(QStringList, found);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    stock(f);
    // Added only here: stock() is shared, and P004 would change the lists the other tests expect.
    addGoods(f.database(), "P004", "T\\恤", "30", "上衣", "墨泉舟");
    f.database().exec("update DataSeting set SaoMaYes = '1'");
    ui::MessageScript shown;
    f.signIn();
    TFrmGoodsQuery *picker = f.registry().FrmGoodsQuery;
    picker->show();
    QCOMPARE(shown.texts().join(" | "), QString());
    // P004, added after stock(), appears last; P003 is again hidden.
    QCOMPARE(codes(picker->GoodsModel, "编码"), (QStringList{"P001", "P002", "A’1", "P004"}));
    picker->ui->edt_ProCard->setText(name);
    // With no brand given, index 0 is selected; otherwise the brand is looked up by its text.
    const int index = brand.isEmpty() ? 0 : picker->ui->cb_ProBrand->findText(brand);
    picker->ui->cb_ProBrand->setCurrentIndex(index);
    // Qt raises activated() only on user interaction, not on setCurrentIndex, so the test emits it
    // itself to run the picker's filter.
    emit picker->ui->cb_ProBrand->activated(index);
    QCOMPARE(codes(picker->GoodsModel, "编码"), found);
    QVERIFY(shown.texts().isEmpty());
}

void TestEnginesGoods::basketShowsOnlyTheMembersLines_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("mode");
    for (const char *mode : {"free entry", "coded goods"})
        addEngineRows(mode, QString::fromLatin1(mode));
}

// The barcode bills keep their lines in S_Order under member key 0: a basket screen opened after
// a switch of the sale mode shows none of them and its delete never reaches them.
void TestEnginesGoods::basketShowsOnlyTheMembersLines()
{
    QFETCH(Engine, engine);
    QFETCH(QString, mode);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    stock(f);
    // Two kept lines under UserID 0; the test checks that no action on the basket screen ever
    // changes this count of 2.
    f.database().exec("insert into S_Order (UserID, ProName, ProShuliang, ProSalePrice2) values (0, '零售单一', 1, 30)");
    f.database().exec("insert into S_Order (UserID, ProName, ProShuliang, ProSalePrice2) values (0, '零售单二', 1, 40)");
    const QString keptLines = QStringLiteral("select count(*) from S_Order where UserID = 0");
    ui::MessageScript shown;
    const BasketScreen sale = openBasketScreen(f, mode);
    auto *grid = sale.screen->findChild<QTableView *>("DBGrid2");
    auto *total = sale.screen->findChild<QLabel *>("LabelMoneyAll");

    QCOMPARE(sale.screen->BasketModel->rowCount(), 0);
    QCOMPARE(total->text(), QStringLiteral("0.00"));
    // Deleting with an empty basket and no card must leave the kept lines untouched.
    sale.deleteLine->click();
    QCOMPARE(f.database().count(keptLines), 2);

    sale.acceptCard("C001");
    // Accepting the card must not pull in the UserID 0 lines either.
    QCOMPARE(sale.screen->BasketModel->rowCount(), 0);
    sale.buyOne();
    QCOMPARE(sale.screen->BasketModel->rowCount(), 1);
    QCOMPARE(total->text(), QStringLiteral("100.00"));
    grid->setCurrentIndex(sale.screen->BasketModel->index(0, 0));
    sale.deleteLine->click();

    QCOMPARE(sale.screen->BasketModel->rowCount(), 0);
    // After the member's one line is deleted, only the two kept lines remain in S_Order.
    QCOMPARE(f.database().count("select count(*) from S_Order"), 2);
    QCOMPARE(f.database().count(keptLines), 2);
    QCOMPARE(shown.texts().join(" | "), QString());
}

QTEST_MAIN(TestEnginesGoods)
#include "tst_engines_goods.moc"
