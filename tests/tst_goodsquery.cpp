// The goods picker on a fresh database file: its list per goods model, the filters as the
// operator types and chooses, and the hand-off of a picked code to the waiting sale screens.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "platform/db/Db.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/Sale3Form.h"
#include "tests/support/GoodsSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmGoodsQuery.h"
#include "ui_Sale3Form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// A sale screen this build does not have yet, waiting for a code as the real one would.
class WaitingStandIn : public QWidget {
public:
    // Each object name is what the picker looks for: the widget is named after the sale screen it
    // plays, and its flag label and code edit carry the names a real screen uses. The flag starts
    // at "0", so nothing waits until a test sets it to "1". A click on BtnScanCode records the
    // edit's current text in scanned, which is how a handed-off code is observed.
    WaitingStandIn(const QString &instance, const QString &codeEdit)
    {
        setObjectName(instance);
        flag = new QLabel(QStringLiteral("0"), this);
        flag->setObjectName(QStringLiteral("lbl_QueryFlag"));
        code = new QLineEdit(this);
        code->setObjectName(codeEdit);
        auto *scan = new QPushButton(this);
        scan->setObjectName(QStringLiteral("BtnScanCode"));
        QObject::connect(scan, &QPushButton::clicked, this, [this] { scanned << code->text(); });
    }
    // Text "1" tells the picker this screen waits for a code. The picker reads it and never resets
    // it.
    QLabel *flag;
    QLineEdit *code;
    // One entry per click on BtnScanCode, in order. Empty means no code was handed over.
    QStringList scanned;
};

// Goods of all three models in the one database file the program and the catalogue share.
void stock(ProgramFixture &f)
{
    TestDatabase &database = f.database();
    // Both brands carry an apostrophe or a hidden flag so the filters must quote values and must
    // not drop hidden brands: the brand list still shows 停产牌 although its BrandShow is '0'.
    database.exec("insert into SL_Brand (BrandName, BrandShow) values ('Lin''s', '1'), ('停产牌', '0')");
    addGoods(database, "P001", "衬衫", "100", "上衣", "墨泉舟");
    addGoods(database, "P002", "长裤", "88.5", "裤子", "其他品牌");
    // The trailing "0" on P003 keeps it out of every model-1 list, so the "not on sale never"
    // filter row finds nothing for 衬衫旧.
    addGoods(database, "P003", "衬衫旧款", "50", "上衣", "墨泉舟", "0");
    addGoods(database, "P004", "衬衣", "120", "上衣", "Lin's");
    addGoods(database, "P005", "O'Neil 衫", "60", "配饰", "墨泉舟");
    database.exec("insert into SL_Color (ColorName) values ('红'), ('蓝')");
    database.exec("insert into SL_Size (SizeName) values ('M'), ('L')");
    database.exec("insert into Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID) values "
                  "('H1', '羽绒服', 1, 1), ('H2', '牛仔裤', 2, 2), ('H3', 'Kid''s 衫', 1, 3)");
    database.exec("insert into Pro_Kuan (Pro_HuoID, Pro_KuanCard, Pro_KuanXing) values "
                  "(1, 'K1', '长款'), (2, 'K2', '直筒'), (3, 'K3', '短款')");
    database.exec("insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa, Pro_TiaoColorID, Pro_TiaoSizeID) values "
                  "(1, 'T1', 1, 1), (1, 'T2', 2, 2), (2, 'T3', 1, 2), (3, 'T4', 0, 0)");
    database.exec("insert into PType_CateGory (Code, Name) values (1, '童装'), (2, 'Lin''s')");
    // Negative Category values tie to PType_CateGory codes. As the filter rows expect, -2 rows
    // (B2, B3) fall under the category named Lin's and -1 (B1) under 童装.
    database.exec("insert into PType (UserCode, FullName, BarCode, Category) values "
                  "('U1', '儿童外套', 'B1', -1), ('U2', '外套', 'B2', -2), ('U3', 'O''Neil 套', 'B3', -2)");
}

TFrmGoodsQuery *showPicker(ProgramFixture &f, const QString &model)
{
    // The goods model is written before sign-in and show, so the picker shown afterwards lists by
    // it. The model is a literal digit, which makes the concatenation a plain update.
    f.database().exec("update DataSeting set SaoMaYes = '" + model + "'");
    f.signIn();
    TFrmGoodsQuery *picker = f.registry().FrmGoodsQuery;
    picker->show();
    return picker;
}

// The operator's choice in a list: the entry with that text, as picked with the mouse.
void choose(QComboBox *list, const QString &text)
{
    // An empty text means the first entry, the "all" choice (全部分类 or 全部品牌).
    const int index = text.isEmpty() ? 0 : list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, and the picker refilters on the operator's
    // choice, so the signal is sent by hand.
    emit list->activated(index);
}

// Reads one column by its title for every row of the current list, e.g. 编码 under model 1 gives
// P001, P002, P004, P005.
QStringList column(const TFrmGoodsQuery *picker, const QString &title)
{
    QStringList values;
    for (int row = 0; row < picker->GoodsModel->rowCount(); ++row)
        values << picker->GoodsModel->value(row, title).toString();
    return values;
}

// Types a text key by key, as the operator would (any characters, not only ASCII).
void typeText(QWidget *edit, const QString &text)
{
    // The picker refilters on each key, so typing one key at a time exercises the same path as the
    // operator.
    for (const QChar key : text)
        ui::typeKey(edit, key);
}

// Model 1 identifies goods by 编码 and the others by 条码. Model 0 has no columns and is never asked.
QString pickedColumn(const QString &model) { return model == "1" ? QStringLiteral("编码") : QStringLiteral("条码"); }

} // namespace

// Each test builds a fresh ProgramFixture and stocks it, so rows never leak between cases.
class TestGoodsQuery : public QObject {
    Q_OBJECT

private slots:
    void showListsPerModel_data();
    void showListsPerModel();
    void listsHoldEntriesOnceAfterReshow();
    void filters_data();
    void filters();
    void handOff_data();
    void handOff();
    void doubleClickWithoutRows();
    void failingCatalogueQueryKeepsList();
    void catalogueConnectionFollowsSignIn();
};

void TestGoodsQuery::showListsPerModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<QStringList>("brands");

    // Models 1 and 2 list brands from SL_Brand. The catalogue lists categories from PType_CateGory
    // instead.
    const QStringList brands = {"全部品牌", "墨泉舟", "其他品牌", "Lin's", "停产牌"};
    QTest::newRow("simple goods") << "1" << QStringList{"序号", "编码", "产品名", "分类", "品牌"}
                                  << QStringList{"P001", "P002", "P004", "P005"} << brands;
    QTest::newRow("barcode items") << "2"
                                   << QStringList{"货号", "货名", "款号", "款型", "类名", "品牌", "颜色", "尺码", "条码"}
                                   << QStringList{"T1", "T2", "T3", "T4"} << brands;
    QTest::newRow("catalogue") << "3" << QStringList{"序号", "编码", "产品名", "品牌", "条码"}
                               << QStringList{"B1", "B2", "B3"} << QStringList{"全部品牌", "童装", "Lin's"};
    // Without a goods model the picker shows no columns and no rows, but the brand list still
    // holds its "all" entry.
    QTest::newRow("no model") << "0" << QStringList{} << QStringList{} << QStringList{"全部品牌"};
}

void TestGoodsQuery::showListsPerModel()
{
    QFETCH(QString, model);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, picked);
    QFETCH(QStringList, brands);
    ProgramFixture f;
    stock(f);
    // Captures any message box during show. The list must load silently.
    ui::MessageScript shown;
    TFrmGoodsQuery *picker = showPicker(f, model);

    QCOMPARE(picker->ProductModel, model);
    QCOMPARE(picker->GoodsModel->titles(), titles);
    QCOMPARE(titles.isEmpty() ? QStringList{} : column(picker, pickedColumn(model)), picked);
    QCOMPARE(listEntries(picker->ui->cb_ProBrand), brands);
    QCOMPARE(listEntries(picker->ui->cb_ProSort), (QStringList{"全部分类", "上衣", "裤子", "裙装", "鞋帽", "配饰"}));
    QCOMPARE(picker->ui->cb_ProSort->currentIndex(), 0);
    QCOMPARE(picker->ui->cb_ProBrand->currentIndex(), 0);
    QVERIFY(shown.texts().isEmpty());
    if (!titles.isEmpty())
        QCOMPARE(picker->ui->DBGrid1->columnWidth(1), 80);
}

void TestGoodsQuery::listsHoldEntriesOnceAfterReshow()
{
    ProgramFixture f;
    stock(f);
    TFrmGoodsQuery *picker = showPicker(f, "1");
    typeText(picker->ui->edt_ProCard, "衬");
    choose(picker->ui->cb_ProBrand, "墨泉舟");
    // Closing clears the name and empties both lists. Reshowing must refill them to 6 and 5
    // entries, not 12 and 10, and drop the brand and name filters, giving the full four-row list.
    picker->close();
    QVERIFY(picker->ui->edt_ProCard->text().isEmpty());
    QCOMPARE(picker->ui->cb_ProSort->count(), 0);
    QCOMPARE(picker->ui->cb_ProBrand->count(), 0);

    picker->show();
    QCOMPARE(picker->ui->cb_ProSort->count(), 6);
    QCOMPARE(picker->ui->cb_ProBrand->count(), 5);
    QCOMPARE(column(picker, "编码"), (QStringList{"P001", "P002", "P004", "P005"}));
}

void TestGoodsQuery::filters_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("name");     // typed into the name edit
    QTest::addColumn<QString>("sort");     // chosen category; empty: 全部分类
    QTest::addColumn<QString>("brand");    // chosen brand; empty: 全部品牌
    QTest::addColumn<QStringList>("picked");

    // Model 1 matches the start of the name: 衬 finds 衬衫 (P001) and 衬衣 (P004), while 衫 inside a
    // name finds nothing.
    QTest::newRow("1 name begins") << "1" << "衬" << "" << "" << QStringList{"P001", "P004"};
    QTest::newRow("1 name inside does not") << "1" << "衫" << "" << "" << QStringList{};
    QTest::newRow("1 all three") << "1" << "衬" << "上衣" << "墨泉舟" << QStringList{"P001"};
    QTest::newRow("1 brand with apostrophe") << "1" << "" << "" << "Lin's" << QStringList{"P004"};
    QTest::newRow("1 name with apostrophe") << "1" << "O'N" << "" << "" << QStringList{"P005"};
    QTest::newRow("1 category") << "1" << "" << "裤子" << "" << QStringList{"P002"};
    QTest::newRow("1 not on sale never") << "1" << "衬衫旧" << "" << "" << QStringList{};
    // 羽 selects H1 (羽绒服), whose style K1 has two barcodes, T1 and T2.
    QTest::newRow("2 name begins") << "2" << "羽" << "" << "" << QStringList{"T1", "T2"};
    QTest::newRow("2 category") << "2" << "" << "裤子" << "" << QStringList{"T3"};
    QTest::newRow("2 brand and name") << "2" << "牛" << "" << "墨泉舟" << QStringList{};
    QTest::newRow("2 brand with apostrophe") << "2" << "" << "" << "Lin's" << QStringList{"T4"};
    QTest::newRow("2 name with apostrophe") << "2" << "Kid's" << "上衣" << "" << QStringList{"T4"};
    // The catalogue matches anywhere in the name: 外 finds 儿童外套 (B1) and 外套 (B2) but not B3.
    QTest::newRow("3 name anywhere") << "3" << "外" << "" << "" << QStringList{"B1", "B2"};
    // The catalogue has no goods category, so choosing 裤子 leaves all three entries.
    QTest::newRow("3 category does not narrow") << "3" << "" << "裤子" << "" << QStringList{"B1", "B2", "B3"};
    QTest::newRow("3 brand with apostrophe") << "3" << "" << "" << "Lin's" << QStringList{"B2", "B3"};
    QTest::newRow("3 name with apostrophe") << "3" << "'Neil" << "" << "Lin's" << QStringList{"B3"};
}

void TestGoodsQuery::filters()
{
    QFETCH(QString, model);
    QFETCH(QString, name);
    QFETCH(QString, sort);
    QFETCH(QString, brand);
    QFETCH(QStringList, picked);
    ProgramFixture f;
    stock(f);
    ui::MessageScript shown;
    TFrmGoodsQuery *picker = showPicker(f, model);

    typeText(picker->ui->edt_ProCard, name);
    choose(picker->ui->cb_ProSort, sort);
    choose(picker->ui->cb_ProBrand, brand);

    QCOMPARE(column(picker, pickedColumn(model)), picked);
    QVERIFY(shown.texts().isEmpty());

    // Back to every category and brand and an empty name: the whole list again.
    picker->ui->edt_ProCard->selectAll();
    QTest::keyClick(picker->ui->edt_ProCard, Qt::Key_Backspace);
    choose(picker->ui->cb_ProSort, {});
    choose(picker->ui->cb_ProBrand, {});
    // Back to the full list: three catalogue entries, four goods or barcodes otherwise.
    QCOMPARE(picker->GoodsModel->rowCount(), model == "3" ? 3 : 4);
}

void TestGoodsQuery::handOff_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("codedFlag");      // Sale3Form's lbl_QueryFlag
    QTest::addColumn<QString>("retailFlag");     // the barcode retail bill's
    QTest::addColumn<QString>("thirdFlag");      // the external-catalogue sale's
    QTest::addColumn<QString>("codedGot");       // product name the coded sale looked up
    QTest::addColumn<QStringList>("retailGot");
    QTest::addColumn<QStringList>("thirdGot");

    // The model chooses the receiver. Under model 1 the catalogue sale's flag of "1" gets nothing,
    // and under model 3 only the catalogue sale is answered although every flag is "1".
    QTest::newRow("1 nobody waits") << "1" << "0" << "0" << "1" << "" << QStringList{} << QStringList{};
    QTest::newRow("1 coded sale waits") << "1" << "1" << "0" << "0" << "衬衣" << QStringList{} << QStringList{};
    QTest::newRow("1 both wait") << "1" << "1" << "1" << "0" << "衬衣" << QStringList{"P004"} << QStringList{};
    QTest::newRow("2 retail bill waits") << "2" << "0" << "1" << "1" << "" << QStringList{"T3"} << QStringList{};
    QTest::newRow("3 catalogue sale waits") << "3" << "1" << "1" << "1" << "" << QStringList{}
                                            << QStringList{"B3"};
}

void TestGoodsQuery::handOff()
{
    QFETCH(QString, model);
    QFETCH(QString, codedFlag);
    QFETCH(QString, retailFlag);
    QFETCH(QString, thirdFlag);
    QFETCH(QString, codedGot);
    QFETCH(QStringList, retailGot);
    QFETCH(QStringList, thirdGot);
    ProgramFixture f;
    stock(f);
    // A far-off User_Date keeps the card valid, so acceptCodedCard can open the coded sale for
    // C001.
    f.database().addMember("C001", {{"User_Date", "2999-01-01"}});
    auto *retail = new WaitingStandIn("FrmRetailInputBill", "edt_ProdTiao");
    auto *third = new WaitingStandIn("FrmThirdModel", "edt_ProdTiao");
    // Adopted into the registry, the widgets are found by the picker under their object names.
    f.registry().adopt(retail);
    f.registry().adopt(third);
    f.database().exec("update DataSeting set SaoMaYes = '" + model + "'");
    f.signIn();
    TSale3Form *sale = f.registry().Sale3Form;
    sale->show();
    acceptCodedCard(sale, "C001");
    TFrmGoodsQuery *picker = f.registry().FrmGoodsQuery;
    picker->show();
    // Flags are set after the picker is shown and before the pick, so only the double-click can
    // act on them.
    sale->ui->lbl_QueryFlag->setText(codedFlag);
    retail->flag->setText(retailFlag);
    third->flag->setText(thirdFlag);
    ui::MessageScript shown;

    // The third row of every model's list is picked.
    picker->ui->DBGrid1->setCurrentIndex(picker->GoodsModel->index(2, 0));
    picker->DBGrid1DblClick();

    QVERIFY(!picker->isVisible());
    QCOMPARE(sale->ui->EditProName->text(), codedGot);
    QCOMPARE(retail->scanned, retailGot);
    QCOMPARE(third->scanned, thirdGot);
    // The picker answers; it never resets a flag.
    QCOMPARE(sale->ui->lbl_QueryFlag->text(), codedFlag);
    QCOMPARE(retail->flag->text(), retailFlag);
    QVERIFY(shown.texts().isEmpty());
}

void TestGoodsQuery::doubleClickWithoutRows()
{
    ProgramFixture f;
    stock(f);
    TFrmGoodsQuery *picker = showPicker(f, "1");
    f.registry().Sale3Form->ui->lbl_QueryFlag->setText("1");
    // No name starts with 无此产品, so the list is empty and a double-click must neither close the
    // picker nor fill Edit1.
    typeText(picker->ui->edt_ProCard, "无此产品");
    QCOMPARE(picker->GoodsModel->rowCount(), 0);
    picker->DBGrid1DblClick();
    QVERIFY(picker->isVisible());
    QVERIFY(f.registry().Sale3Form->ui->Edit1->text().isEmpty());

    // Without a goods model the picker closes at once.
    picker->close();
    // Model 0 leaves the list without columns, and a double-click then only closes the picker.
    f.database().exec("update DataSeting set SaoMaYes = '0'");
    picker->show();
    picker->DBGrid1DblClick();
    QVERIFY(!picker->isVisible());
}

void TestGoodsQuery::failingCatalogueQueryKeepsList()
{
    ProgramFixture f;
    stock(f);
    const QString broken = f.database().folder() + "/broken.byd";
    // A real database file with the PType table dropped, so any catalogue query against it fails
    // with an error naming PType.
    db::createDatabaseFile(broken);
    {
        QSqlDatabase side = QSqlDatabase::addDatabase("QSQLITE", "broken");
        side.setDatabaseName(broken);
        QVERIFY(side.open());
        QSqlQuery(side).exec("drop table PType");
        side.close();
    }
    // Removing the connection only after the block ends lets the QSqlDatabase handle go out of
    // scope first, as Qt requires.
    QSqlDatabase::removeDatabase("broken");
    TFrmGoodsQuery *picker = showPicker(f, "3");
    QCOMPARE(picker->GoodsModel->rowCount(), 3);
    // Repointed only after the three-row list loaded, so the next filter query is the one that
    // fails.
    f.registry().LoginForm->ADOConnection2.setConnectionString(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + broken + ";Persist Security Info=False");
    ui::MessageScript shown;

    typeText(picker->ui->edt_ProCard, "外");

    // The failure surfaces as exactly one error message naming PType, and the list keeps its
    // earlier rows B1 to B3.
    QCOMPARE(shown.shown().size(), 1);
    QCOMPARE(shown.shown().first().kind, QString("error"));
    QVERIFY(shown.shown().first().text.contains("PType"));
    QCOMPARE(column(picker, "条码"), (QStringList{"B1", "B2", "B3"}));
}

void TestGoodsQuery::catalogueConnectionFollowsSignIn()
{
    ProgramFixture f;
    f.signIn();
    TLoginForm *login = f.registry().LoginForm;
    // After sign-in the catalogue connection is set and matches the program's own, so both read
    // the one database file.
    QVERIFY(!login->ADOConnection2.connectionString().isEmpty());
    QCOMPARE(login->ADOConnection2.connectionString(), login->ADOConnection1.connectionString());
}

QTEST_MAIN(TestGoodsQuery)
#include "tst_goodsquery.moc"
