// The simple goods maintenance on a fresh database file: the goods list and its searches,
// adding and changing a product with the entry checks, and retiring one from selling.
#include "app/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FPro2.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/GoodsSteps.h"
#include "tests/support/HeldChange.h"
#include "tests/support/SheetReader.h"
#include "tests/support/TestSupport.h"
#include "ui_FPro2.h"

#include <QDir>
#include <QTest>
#include <memory>

namespace {

// A few goods: on sale, not on sale, special offers, names with apostrophes as stored.
void stock(ProgramFixture &f)
{
    // Only P003 is stored as not for sale, so the list of goods for sale holds P001, P002 and
    // Q004. Q004's name and its brand Lin's carry apostrophes, and the brand and category whose
    // show flag is '0' must stay out of the pick lists that showListsGoodsForSale checks.
    TestDatabase &database = f.database();
    database.exec("insert into SL_Brand (BrandName, BrandShow, BrandOrder) values ('Lin''s', '1', 5), "
                  "('停产牌', '0', 9)");
    database.exec("insert into SL_ProSort (ProSortName, ProSortShow, ProSortOrder) values ('停售类', '0', 9)");
    addGoods(database, "P001", "衬衫", "100", "上衣", "墨泉舟", "1", "0", "CS");
    addGoods(database, "P002", "长裤", "88.5", "裤子", "其他品牌", "1", "1", "CK");
    addGoods(database, "P003", "旧衬衫", "50", "上衣", "墨泉舟", "0", "1", "JCS");
    addGoods(database, "Q004", "O’Neil 衫", "60", "上衣", "Lin's", "1", "0", "ON");
}

// Signs in before the form is built, and shows the form so that the isVisible checks on its
// buttons mean something: a widget of a hidden window always reports itself invisible.
std::unique_ptr<TFPro2> openGoods(ProgramFixture &f)
{
    f.signIn();
    auto goods = std::make_unique<TFPro2>();
    goods->show();
    return goods;
}

// Reads the 编码 column of every row in the model's order, so tests compare the exact list and its
// order. An empty list means no rows.
QStringList codes(const TFPro2 *goods)
{
    QStringList values;
    for (int row = 0; row < goods->GoodsModel->rowCount(); ++row)
        values << goods->GoodsModel->value(row, "编码").toString();
    return values;
}

// Gives -1 when the code is not in the current list, for example a retired product while only
// goods for sale are listed.
int rowOf(const TFPro2 *goods, const QString &code) { return int(codes(goods).indexOf(code)); }

// A click on a list row, as the operator's mouse gives it.
void clickRow(TFPro2 *goods, int row)
{
    // Column 1 is used because column 0 holds the row number. scrollTo comes first because
    // visualRect of a row outside the viewport lies outside it too, and the click would miss the
    // row.
    const QModelIndex index = goods->GoodsModel->index(row, 1);
    goods->ui->DBGrid1->scrollTo(index);
    QTest::mouseClick(goods->ui->DBGrid1->viewport(), Qt::LeftButton, {},
                      goods->ui->DBGrid1->visualRect(index).center());
}

// Field order matches fillEntry: code, name, initials, purchase, retail and wholesale go to Edit2
// to Edit7, all as typed text.
struct Entry {
    QString code, name, initials, purchase, retail, wholesale;
};

void fillEntry(TFPro2 *goods, const Entry &entry)
{
    goods->ui->Edit2->setText(entry.code);
    goods->ui->Edit3->setText(entry.name);
    goods->ui->Edit4->setText(entry.initials);
    goods->ui->Edit5->setText(entry.purchase);
    goods->ui->Edit6->setText(entry.retail);
    goods->ui->Edit7->setText(entry.wholesale);
}

} // namespace

// Each _data slot supplies rows to the slot of the same name without the suffix. Every test builds
// its own ProgramFixture, so no database state carries over between tests or rows.
class TestFPro2 : public QObject {
    Q_OBJECT

private slots:
    void showListsGoodsForSale();
    void entryChecks_data();
    void entryChecks();
    void addStoresTheEntry();
    void changeStoresTheEntry();
    void changeAfterTheListMoved();
    void rowClickEndsChangeWithoutSaving();
    void search_data();
    void search();
    void specialOffersIncludeRetired();
    void priceKeys();
    void enterInTheEntryPressesNothing();
    void exportWritesTheList();
    void retailPriceIsInCents_data();
    void retailPriceIsInCents();
    void unreadableProductLeavesNothingToSave_data();
    void unreadableProductLeavesNothingToSave();
    void codeTakenMeanwhileAtAnotherCounterIsRefused_data();
    void codeTakenMeanwhileAtAnotherCounterIsRefused();
};

void TestFPro2::showListsGoodsForSale()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);

    // Retired P003 is left out. The order is the stored order.
    QCOMPARE(codes(goods.get()), (QStringList{"P001", "P002", "Q004"}));
    QCOMPARE(goods->GoodsModel->titles(), (QStringList{"序号", "编码", "产品名", "分类", "品牌", "单位", "零售价",
                                                       "批发价", "是否特价", "是否销售"}));
    // The product-name column gets a fixed width of 230.
    QCOMPARE(goods->ui->DBGrid1->columnWidth(2), 230);
    QCOMPARE(listEntries(goods->ui->ComboBox1), (QStringList{"全部分类", "上衣", "裤子", "裙装", "鞋帽", "配饰"}));
    QCOMPARE(listEntries(goods->ui->ComboBox2), (QStringList{"全部品牌", "Lin's", "墨泉舟", "其他品牌"}));
    QCOMPARE(listEntries(goods->ui->ComboBox4), (QStringList{"Lin's", "墨泉舟", "其他品牌"}));
    QCOMPARE(listEntries(goods->ui->ComboBox5), (QStringList{"件", "条", "套", "双"}));
    QCOMPARE(goods->ui->ComboBox6->currentText(), QString("产品名"));
    // LSql shows the list query, so this checks that the opening list filters on Pro2Show=1.
    QVERIFY(goods->ui->LSql->text().contains(" where Pro2Show=1 "));
    // Browsing: the entry is disabled, only adding and changing are offered.
    QVERIFY(!goods->ui->Edit2->isEnabled());
    QVERIFY(!goods->ui->ComboBox3->isEnabled());
    QVERIFY(goods->ui->BtnAppend->isVisible());
    QVERIFY(goods->ui->BtnModify->isVisible());
    // BitBtn7 saves an addition and BtnPost saves a change. Neither is offered while browsing.
    QVERIFY(!goods->ui->BitBtn7->isVisible());
    QVERIFY(!goods->ui->BtnPost->isVisible());
    QVERIFY(goods->ui->btnExcel->isVisible());
    QVERIFY(goods->ui->btnExcel->isEnabled());
}

void TestFPro2::entryChecks_data()
{
    // Every row below is run once as an addition and once as a change of P001. The name prefix
    // keeps the row names unique.
    QTest::addColumn<bool>("changing");     // the change of P001 instead of an addition
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("purchase");
    QTest::addColumn<QString>("retail");
    QTest::addColumn<QString>("wholesale");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // The two paths refuse a taken code with different messages, so each row picks its message by
    // path.
    const QString taken = QStringLiteral("此产品编码已经存在，不能重复，请换一个试试！");
    const QString takenOnChange = QStringLiteral("这个编码已经存在，不能为重复，请换一个！");
    for (const bool changing : {false, true}) {
        const char *prefix = changing ? "change: " : "add: ";
        const auto row = [prefix](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QString(prefix) + name)); };
        // In every failing row the expected message names the first check that fails, and focus
        // names the entry box the save moves to.
        row("empty code") << changing << "" << "帽子" << "MZ" << "" << "30" << "" << "编码不能为空！" << "Edit2";
        // Codes made only of blanks count as empty. So do codes of full-width blanks or of
        // invisible marks, in the rows further down.
        row("blank code") << changing << "   " << "帽子" << "MZ" << "" << "30" << "" << "编码不能为空！" << "Edit2";
        row("empty name") << changing << "H01" << "" << "MZ" << "" << "30" << "" << "产品名不能为空！" << "Edit3";
        row("empty initials") << changing << "H01" << "帽子" << "" << "" << "30" << "" << "拼音首字母不能为空！"
                              << "Edit4";
        row("empty retail") << changing << "H01" << "帽子" << "MZ" << "" << " " << "" << "零售价不能为空！" << "Edit6";
        row("retail a lone point") << changing << "H01" << "帽子" << "MZ" << "" << "." << "" << "零售价只能为数字！"
                                   << "Edit6";
        row("retail pasted text") << changing << "H01" << "帽子" << "MZ" << "" << "3O" << ""
                                  << "零售价只能为数字！" << "Edit6";
        row("purchase two points") << changing << "H01" << "帽子" << "MZ" << "1.2.3" << "30" << ""
                                   << "进货价只能为数字！" << "Edit5";
        row("wholesale letters") << changing << "H01" << "帽子" << "MZ" << "" << "30" << "abc"
                                 << "批发价只能为数字！" << "Edit7";
        // U+3000 is the ideographic space that Chinese input methods type.
        row("code of full-width blanks") << changing << QString::fromUtf8("\u3000\u3000") << "帽子" << "MZ" << ""
                                         << "30" << "" << "编码不能为空！" << "Edit2";
        // The code is compared after outer blanks of any width are removed, so this collides with
        // P002.
        row("another product's code between input-method blanks")
            << changing << QString::fromUtf8("\u3000P002\u00A0") << "帽子" << "MZ" << "" << "30" << ""
            << (changing ? takenOnChange : taken) << "Edit2";
        row("another product's code") << changing << "P002" << "帽子" << "MZ" << "" << "30" << ""
                                      << (changing ? takenOnChange : taken) << "Edit2";
        // Full-width P002 is refused as taken, so codes are compared with full-width letters and
        // digits folded to their ordinary forms.
        row("another product's code in full-width letters and digits")
            << changing << QString::fromUtf8("\uFF30\uFF10\uFF10\uFF12") << "帽子" << "MZ" << "" << "30" << ""
            << (changing ? takenOnChange : taken) << "Edit2";
        row("another product's code with marks that show nothing")
            << changing << QString::fromUtf8("P0\u200B02\uFEFF") << "帽子" << "MZ" << "" << "30" << ""
            << (changing ? takenOnChange : taken) << "Edit2";
        row("code of marks that show nothing") << changing << QString::fromUtf8("\u200B\u2060") << "帽子" << "MZ"
                                               << "" << "30" << "" << "编码不能为空！" << "Edit2";
        // The taken check ignores case: p002 is refused against P002.
        row("code differing in case") << changing << "p002" << "帽子" << "MZ" << "" << "30" << ""
                                      << (changing ? takenOnChange : taken) << "Edit2";
        // Matches the 'Q’004' that entryChecks stores in place of Q004. A typed straight
        // apostrophe must collide with the stored curly one.
        row("code with apostrophe as stored") << changing << "Q'004" << "帽子" << "MZ" << "" << "30" << ""
                                              << (changing ? takenOnChange : taken) << "Edit2";
        // An empty message and focus mean the save must succeed.
        row("new code with apostrophe") << changing << "R'01" << "帽子" << "MZ" << "" << "30" << "" << "" << "";
        // Prices allow at most 9 whole digits and 4 decimals. Twenty 9s overflow the whole part,
        // 1.00001 has five decimals, and 1000000000 has ten whole digits.
        row("retail of 20 digits") << changing << "H01" << "帽子" << "MZ" << "" << "99999999999999999999" << ""
                                   << "零售价超出范围，最多9位整数、4位小数!" << "Edit6";
        row("purchase of five decimals") << changing << "H01" << "帽子" << "MZ" << "1.00001" << "30" << ""
                                         << "进货价超出范围，最多9位整数、4位小数!" << "Edit5";
        row("wholesale of ten whole digits") << changing << "H01" << "帽子" << "MZ" << "" << "30" << "1000000000"
                                             << "批发价超出范围，最多9位整数、4位小数!" << "Edit7";
        // The limits themselves pass. Retail is given only two decimals because the retail price
        // also has the cents rule of retailPriceIsInCents.
        row("largest prices") << changing << "H01" << "帽子" << "MZ" << "999999999.9999" << "999999999.99"
                              << "0.0001" << "" << "";
    }
    // P003 is not in the list of goods for sale, yet its code still counts as taken. The check
    // covers every stored product, not only the listed ones.
    QTest::newRow("add: the code of a retired product") << false << "P003" << "帽子" << "MZ" << "" << "30" << ""
                                                        << taken << "Edit2";
    // After trimming, " P001 " is P001's own code, and a change may keep it.
    QTest::newRow("change: keeping its own code") << true << " P001 " << "帽子" << "MZ" << "" << "30" << ""
                                                  << "" << "";
}

void TestFPro2::entryChecks()
{
    QFETCH(bool, changing);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QFETCH(QString, purchase);
    QFETCH(QString, retail);
    QFETCH(QString, wholesale);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    stock(f);
    // Stores Q004's code with a curly apostrophe, as the program stores apostrophes, for the "code
    // with apostrophe as stored" row.
    f.database().exec("update Pro2 set Pro2Card = 'Q’004' where Pro2Card = 'Q004'");
    auto goods = openGoods(f);
    // The focus checks below need an active window, because focus moves only inside the active
    // window.
    goods->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(goods.get()));
    // Codes and names of all rows, so any insert or update shows up as a difference.
    const QString before = f.database().scalar("select group_concat(Pro2Card||Pro2Name, ',') from Pro2");
    if (changing) {
        // In the change case P001 is loaded first. "Keeping its own code" then saves with the name
        // changed to 帽子, so even that row alters the snapshot.
        clickRow(goods.get(), rowOf(goods.get(), "P001"));
        goods->ui->BtnModify->click();
    } else {
        goods->ui->BtnAppend->click();
    }
    fillEntry(goods.get(), {code, name, initials, purchase, retail, wholesale});
    ui::MessageScript shown;

    (changing ? goods->ui->BtnPost : goods->ui->BitBtn7)->click();

    // Exactly one message means success. A refusal shows only its own message and leaves the table
    // byte for byte as before.
    const bool saved = message.isEmpty();
    if (saved) {
        QCOMPARE(shown.texts().size(), 1);
        QVERIFY(shown.last().startsWith(changing ? "修改成功！" : "添加成功！"));
        QVERIFY(f.database().scalar("select group_concat(Pro2Card||Pro2Name, ',') from Pro2") != before);
    } else {
        QCOMPARE(shown.texts(), QStringList{message});
        QCOMPARE(focusedName(goods.get()), focus);
        QCOMPARE(f.database().scalar("select group_concat(Pro2Card||Pro2Name, ',') from Pro2"), before);
    }
}

void TestFPro2::addStoresTheEntry()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    // Adding enables the entry, offers BitBtn7 in place of BtnAppend, and ticks CheckBox3 (for
    // sale) by default.
    goods->ui->BtnAppend->click();
    QVERIFY(goods->ui->Edit2->isEnabled());
    QVERIFY(goods->ui->BitBtn7->isVisible());
    QVERIFY(!goods->ui->BtnAppend->isVisible());
    QVERIFY(goods->ui->CheckBox3->isChecked());
    goods->ui->ComboBox3->setCurrentText("配饰");
    goods->ui->ComboBox4->setCurrentText("Lin's");
    goods->ui->ComboBox5->setCurrentText("双");
    // Outer blanks are trimmed and straight apostrophes are stored as curly ones. The initials are
    // stored as typed, so "lm" stays lower case.
    fillEntry(goods.get(), {" H'01 ", " Lin's 帽 ", "lm", "20", "35.5", "30"});
    goods->ui->Edit8->setText("杭州");
    goods->ui->Edit9->setText("新款");
    // CheckBox2 marks a special offer and CheckBox3 marks the product as for sale. They are stored
    // as Pro2TejiaYes=1 and Pro2Show=0.
    goods->ui->CheckBox2->setChecked(true);
    goods->ui->CheckBox3->setChecked(false);
    ui::MessageScript shown;

    goods->ui->BitBtn7->click();

    // An addition that is not for sale gets an extra note after the success message.
    QCOMPARE(shown.texts(), QStringList{"添加成功！暂不销售的产品，只有选中上面的选择框才能显示。"});
    const QString brand = f.database().scalar("select BrandID from SL_Brand where BrandName = 'Lin''s'");
    const QString sort = f.database().scalar("select ProSortID from SL_ProSort where ProSortName = '配饰'");
    const QString unit = f.database().scalar("select DanweiID from SL_Danwei where DanweiName = '双'");
    // The query finds the row by its name. The expected ids are read from the picked category,
    // brand and unit, so the check does not depend on their stored ids.
    QCOMPARE(f.database().scalar("select Pro2Card||'|'||Pro2Name||'|'||Pro2PinYing||'|'||Pro2JinJia||'|'||"
                                 "Pro2ShouJia||'|'||Pro2PifaJia||'|'||Pro2Chandi||'|'||Pro2Other||'|'||"
                                 "Pro2TejiaYes||'|'||Pro2Show||'|'||Pro2SortID||'|'||Pro2BrandID||'|'||Pro2DanweiID "
                                 "from Pro2 where Pro2Name like 'Lin%'"),
             QString("H’01|Lin’s 帽|lm|20|35.5|30|杭州|新款|1|0|%1|%2|%3").arg(sort, brand, unit));
    // Still adding, with a fresh entry; the retired product stays out of the list.
    QVERIFY(goods->ui->BitBtn7->isVisible());
    // After a save the entry is reset to its defaults (empty code, for sale, first brand), ready
    // for the next addition.
    QVERIFY(goods->ui->Edit2->text().isEmpty());
    QVERIFY(goods->ui->CheckBox3->isChecked());
    QCOMPARE(goods->ui->ComboBox4->currentIndex(), 0);
    QVERIFY(!codes(goods.get()).contains("H’01"));
    // CheckBox1 includes retired goods. BtnAll then relists, and it also ends the addition.
    goods->ui->CheckBox1->setChecked(true);
    goods->ui->BtnAll->click();
    QVERIFY(codes(goods.get()).contains("H’01"));
    QVERIFY(!goods->ui->BitBtn7->isVisible());

    goods->ui->BtnAppend->click();
    goods->ui->BitBtn8->click();       // giving up an addition writes nothing
    QVERIFY(!goods->ui->Edit2->isEnabled());
    // Four stocked goods plus H’01. The given-up second addition adds nothing.
    QCOMPARE(f.database().count("select count(*) from Pro2"), 5);
}

void TestFPro2::changeStoresTheEntry()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    // With the default search field 产品名, "衬" matches P001 and P003. P003 is retired, so P001 is
    // the only row.
    goods->ui->Edit1->setText("衬");
    goods->ui->BtnFind->click();
    clickRow(goods.get(), rowOf(goods.get(), "P001"));
    // A row click loads that product into the entry. P001 is not a special offer and is for sale.
    QCOMPARE(goods->ui->Edit3->text(), QString("衬衫"));
    QCOMPARE(goods->ui->ComboBox4->currentText(), QString("墨泉舟"));
    QVERIFY(!goods->ui->CheckBox2->isChecked());
    QVERIFY(goods->ui->CheckBox3->isChecked());
    goods->ui->BtnModify->click();
    QVERIFY(goods->ui->BtnPost->isVisible());
    QVERIFY(goods->ui->BtnCancelModify->isVisible());
    QVERIFY(!goods->ui->BtnModify->isVisible());
    goods->ui->Edit6->setText("95");
    goods->ui->ComboBox4->setCurrentText("Lin's");
    goods->ui->CheckBox3->setChecked(false);     // retired from selling
    ui::MessageScript shown;

    goods->ui->BtnPost->click();

    QCOMPARE(shown.texts(), QStringList{"修改成功！"});
    const QString brand = f.database().scalar("select BrandID from SL_Brand where BrandName = 'Lin''s'");
    QCOMPARE(f.database().scalar("select Pro2ShouJia||'|'||Pro2Show||'|'||Pro2BrandID from Pro2 where Pro2Card = 'P001'"),
             "95|0|" + brand);
    // The last list query runs again: the search for "衬" among goods for sale.
    QCOMPARE(codes(goods.get()), QStringList{});
    QVERIFY(!goods->ui->Edit2->isEnabled());
    QVERIFY(goods->ui->BtnModify->isVisible());
    QVERIFY(!goods->ui->BtnPost->isVisible());
}

void TestFPro2::changeAfterTheListMoved()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    goods->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(goods.get()));
    clickRow(goods.get(), rowOf(goods.get(), "P001"));
    goods->ui->BtnModify->click();
    goods->ui->Edit3->setText("新衬衫");
    // The list moves with the keyboard while the change is open.
    goods->ui->DBGrid1->setFocus();
    QTest::keyClick(goods->ui->DBGrid1, Qt::Key_Down);
    // The current row is now P002, yet the save must still write the product the change was opened
    // on.
    QCOMPARE(goods->ui->DBGrid1->currentIndex().row(), rowOf(goods.get(), "P002"));
    ui::MessageScript shown;

    goods->ui->BtnPost->click();

    QCOMPARE(shown.texts(), QStringList{"修改成功！"});
    // Only P001 took the new name and P002 is untouched. The saved product is fixed when 修改 is
    // clicked, not taken from the current row at save time.
    QCOMPARE(f.database().scalar("select group_concat(Pro2Card||'='||Pro2Name, ',') from "
                                 "(select * from Pro2 order by Pro2ID)"),
             QString("P001=新衬衫,P002=长裤,P003=旧衬衫,Q004=O’Neil 衫"));
}

void TestFPro2::rowClickEndsChangeWithoutSaving()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    clickRow(goods.get(), rowOf(goods.get(), "P001"));
    goods->ui->BtnModify->click();
    goods->ui->Edit3->setText("改了");

    // Clicking another row ends the open change: P002 is loaded, the entry is disabled and P001
    // keeps its stored name.
    clickRow(goods.get(), rowOf(goods.get(), "P002"));

    QCOMPARE(goods->ui->Edit3->text(), QString("长裤"));
    QVERIFY(!goods->ui->Edit3->isEnabled());
    QVERIFY(goods->ui->BtnModify->isVisible());
    QVERIFY(!goods->ui->BtnPost->isVisible());
    QCOMPARE(f.database().scalar("select Pro2Name from Pro2 where Pro2Card = 'P001'"), QString("衬衫"));

    goods->ui->BtnModify->click();
    goods->ui->Edit3->setText("又改了");
    // BtnCancelModify likewise drops the edit, so P002's name is unchanged.
    goods->ui->BtnCancelModify->click();
    QCOMPARE(f.database().scalar("select Pro2Name from Pro2 where Pro2Card = 'P002'"), QString("长裤"));
}

void TestFPro2::search_data()
{
    // includeRetired drives CheckBox1. Sort, brand and field are pick-list texts, and key is the
    // search text.
    QTest::addColumn<bool>("includeRetired");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("everything for sale") << false << "全部分类" << "全部品牌" << "产品名" << "" 
                                         << QStringList{"P001", "P002", "Q004"};
    QTest::newRow("retired included") << true << "全部分类" << "全部品牌" << "产品名" << ""
                                      << QStringList{"P001", "P002", "P003", "Q004"};
    QTest::newRow("name anywhere") << false << "全部分类" << "全部品牌" << "产品名" << "衬衫"
                                   << QStringList{"P001"};
    QTest::newRow("name anywhere with retired") << true << "全部分类" << "全部品牌" << "产品名" << "衬衫"
                                                << QStringList{"P001", "P003"};
    // The key matches anywhere in the code: "00" hits P001, P002 and Q004, while retired P003 is
    // left out.
    QTest::newRow("code") << false << "全部分类" << "全部品牌" << "编码" << "00" << QStringList{"P001", "P002", "Q004"};
    // Lower-case "cs" finds the stored CS and JCS, so initials match ignoring case and anywhere in
    // the text.
    QTest::newRow("initials") << true << "全部分类" << "全部品牌" << "拼音首字母" << "cs"
                              << QStringList{"P001", "P003"};
    QTest::newRow("category") << false << "裤子" << "全部品牌" << "产品名" << "" << QStringList{"P002"};
    QTest::newRow("brand with apostrophe") << false << "全部分类" << "Lin's" << "产品名" << ""
                                           << QStringList{"Q004"};
    QTest::newRow("category and brand") << true << "上衣" << "墨泉舟" << "产品名" << ""
                                        << QStringList{"P001", "P003"};
    // A straight apostrophe in the key finds the curly one stored in O’Neil.
    QTest::newRow("apostrophe typed as stored") << false << "全部分类" << "全部品牌" << "产品名" << "O'Neil"
                                                << QStringList{"Q004"};
    // The key is matched as plain text: no product holds it, so nothing is listed and no message
    // appears.
    QTest::newRow("nothing") << false << "全部分类" << "全部品牌" << "产品名" << "' or 1=1 --" << QStringList{};
}

void TestFPro2::search()
{
    QFETCH(bool, includeRetired);
    QFETCH(QString, sort);
    QFETCH(QString, brand);
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(QStringList, found);
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    // An addition is open before searching, so the last check can show that the search ends it.
    goods->ui->BtnAppend->click();
    goods->ui->CheckBox1->setChecked(includeRetired);
    goods->ui->ComboBox1->setCurrentText(sort);
    goods->ui->ComboBox2->setCurrentText(brand);
    goods->ui->ComboBox6->setCurrentText(field);
    goods->ui->Edit1->setText(key);
    ui::MessageScript shown;

    goods->ui->BtnFind->click();

    QCOMPARE(codes(goods.get()), found);
    QVERIFY(shown.texts().isEmpty());
    QVERIFY(!goods->ui->Edit2->isEnabled());     // searching ends the addition
}

void TestFPro2::specialOffersIncludeRetired()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    // The special offers are P002 and P003, including the retired P003.
    goods->ui->BtnSpecialPrice->click();
    QCOMPARE(codes(goods.get()), (QStringList{"P002", "P003"}));
    // BtnAll goes back to goods for sale, since CheckBox1 is unticked by default.
    goods->ui->BtnAll->click();
    QCOMPARE(codes(goods.get()), (QStringList{"P001", "P002", "Q004"}));
}

void TestFPro2::priceKeys()
{
    ProgramFixture f;
    // No goods are needed: only the key filter of the price boxes is exercised.
    auto goods = openGoods(f);
    goods->ui->BtnAppend->click();
    for (QLineEdit *edit : {goods->ui->Edit5, goods->ui->Edit6, goods->ui->Edit7}) {
        // The letter, the second point and the minus are refused, leaving "1.23". QChar(8) is
        // backspace and removes the last character, giving "1.2".
        for (const QChar key : QString("1a.2.3-"))
            ui::typeKey(edit, key);
        QCOMPARE(edit->text(), QString("1.23"));
        ui::typeKey(edit, QChar(8));
        QCOMPARE(edit->text(), QString("1.2"));
    }
}

void TestFPro2::enterInTheEntryPressesNothing()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    goods->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(goods.get()));
    goods->ui->BtnAppend->click();
    goods->ui->Edit3->setFocus();
    ui::MessageScript shown;
    QTest::keyClicks(goods->ui->Edit3, "Hat");
    // Return in an entry box must not trigger a save: there is no message, the addition stays open
    // and the table still holds its four rows.
    QTest::keyClick(goods->ui->Edit3, Qt::Key_Return);
    QVERIFY(shown.texts().isEmpty());
    QVERIFY(goods->ui->BitBtn7->isVisible());
    QCOMPARE(goods->ui->Edit3->text(), QString("Hat"));
    QCOMPARE(f.database().count("select count(*) from Pro2"), 4);
}

void TestFPro2::exportWritesTheList()
{
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    // The export writes the current list, here the two special offers.
    goods->ui->BtnSpecialPrice->click();
    const QString path = QDir(f.database().folder()).filePath("goods");
    shell::SaveDialogScript dialog;
    // The answered path has no extension; the file is expected at that path with ".xls" added.
    dialog.answer(path);
    ui::MessageScript shown;

    goods->ui->btnExcel->click();

    QCOMPARE(shown.texts(), QStringList{"成功导出2条数据!"});
    const SheetContent sheet = readSheet(path + ".xls");
    // A header row plus one row per listed product. Column 0 is the row number, so code and name
    // sit at 1 and 2.
    QCOMPARE(sheet.rows.size(), 3);
    QCOMPARE(sheet.rows.at(0).mid(0, 3), (QStringList{"序号", "编码", "产品名"}));
    QCOMPARE(sheet.rows.at(1).mid(1, 2), (QStringList{"P002", "长裤"}));
    QCOMPARE(sheet.rows.at(2).mid(1, 2), (QStringList{"P003", "旧衬衫"}));
}

// Goods are sold at their retail price, and a sale's lines and totals are in cents: a price finer
// than that is refused on both saves, with the focus on it; cents are taken as typed.
void TestFPro2::retailPriceIsInCents_data()
{
    QTest::addColumn<bool>("changing");   // the change of P001 instead of an addition
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    for (const bool changing : {false, true}) {
        const QString prefix = changing ? "change: " : "add: ";
        // More than two decimals are refused even when they fit the general 4-decimal limit, as
        // with 1.0001. "12.340" is accepted because its third decimal is zero.
        for (const auto &[typed, saved] : {std::pair{"9.995", false}, std::pair{"12.345", false},
                                           std::pair{"0.005", false}, std::pair{"1.0001", false},
                                           std::pair{"9.99", true}, std::pair{"0.01", true},
                                           std::pair{"12.340", true}, std::pair{"88", true}})
            QTest::newRow(qPrintable(prefix + typed)) << changing << QString(typed) << saved;
    }
}

void TestFPro2::retailPriceIsInCents()
{
    QFETCH(bool, changing);
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    goods->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(goods.get()));
    if (changing) {
        clickRow(goods.get(), rowOf(goods.get(), "P001"));
        goods->ui->BtnModify->click();
    } else {
        goods->ui->BtnAppend->click();
    }
    fillEntry(goods.get(), {"H01", "帽子", "MZ", "", "", ""});
    // Keys go one by one through the price filter. The comparison at 524 shows the filter lets
    // every character through, so a refusal can only come from the save.
    goods->ui->Edit6->setFocus();
    for (const QChar key : typed)
        ui::typeKey(goods->ui->Edit6, key);
    QCOMPARE(goods->ui->Edit6->text(), typed);
    // Focus is moved away so that a refusal can be seen moving it back to Edit6.
    goods->ui->Edit3->setFocus();
    const QString before = f.database().scalar("select group_concat(Pro2Card||'='||Pro2ShouJia, ',') from Pro2");
    ui::MessageScript shown;

    (changing ? goods->ui->BtnPost : goods->ui->BitBtn7)->click();

    if (!saved) {
        QCOMPARE(shown.texts(), QStringList{"零售价最多只能有2位小数!"});
        QCOMPARE(focusedName(goods.get()), QString("Edit6"));
        QCOMPARE(f.database().scalar("select group_concat(Pro2Card||'='||Pro2ShouJia, ',') from Pro2"), before);
        return;
    }
    QCOMPARE(shown.texts().size(), 1);
    // The price is stored as typed, trailing zero included, so "12.340" stays "12.340".
    QCOMPARE(f.database().scalar("select Pro2ShouJia from Pro2 where Pro2Card = 'H01'"), typed);
    // A change recodes P001 to H01 and keeps four rows. An addition makes five.
    QCOMPARE(f.database().count("select count(*) from Pro2"), changing ? 4 : 5);
}

// The product to show could not be read (the disk failing): the entry is emptied and closed, so
// nothing of the product shown before can be saved, over it or over another.
void TestFPro2::unreadableProductLeavesNothingToSave_data()
{
    // The two ways the product gets read: clicking P002 while P001 is being changed, or 修改 with
    // P002 as the current row.
    QTest::addColumn<bool>("changing");   // in a change of P001 when P002 is clicked; else 修改 on P002
    QTest::newRow("修改 on another row") << false;
    QTest::newRow("row clicked while changing") << true;
}

void TestFPro2::unreadableProductLeavesNothingToSave()
{
    QFETCH(bool, changing);
    FaultyDisk disk;
    ProgramFixture f;
    stock(f);
    auto goods = openGoods(f);
    clickRow(goods.get(), rowOf(goods.get(), "P001"));
    QCOMPARE(goods->ui->Edit3->text(), QString("衬衫"));
    if (changing) {
        goods->ui->BtnModify->click();
        goods->ui->Edit3->setText("改了");
    } else {
        // setCurrentIndex moves the current row to P002 without a click, so P002 is first read
        // when 修改 is clicked.
        goods->ui->DBGrid1->setCurrentIndex(goods->GoodsModel->index(rowOf(goods.get(), "P002"), 1));
    }
    const QString before = f.database().scalar("select group_concat(Pro2Card||'='||Pro2Name, ',') from Pro2");
    ui::MessageScript shown;
    // The read fault covers only the one action that loads P002, and is cleared right after it.
    disk.inject(FaultyDisk::Fault::Unreadable);
    if (changing)
        clickRow(goods.get(), rowOf(goods.get(), "P002"));
    else
        goods->ui->BtnModify->click();
    disk.inject(FaultyDisk::Fault::None);

    // Exactly one message is shown, and it is of the error kind.
    QCOMPARE(shown.shown().size(), 1);
    QCOMPARE(shown.shown().first().kind, QString("error"));
    // Every entry box must be empty. The search box Edit1 and editors inside the grid's viewport
    // are exempt, because they hold no product data.
    for (const QLineEdit *edit : goods->findChildren<QLineEdit *>()) {
        if (edit != goods->ui->Edit1 && edit->parent() != goods->ui->DBGrid1->viewport())
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName() + ": " + edit->text()));
    }
    QVERIFY(!goods->ui->Edit3->isEnabled());
    QVERIFY(!goods->ui->BtnPost->isVisible());
    QVERIFY(goods->ui->BtnModify->isVisible());
    QCOMPARE(f.database().scalar("select group_concat(Pro2Card||'='||Pro2Name, ',') from Pro2"), before);

    // With the disk back, 修改 reads the product and shows it.
    goods->ui->BtnModify->click();
    QCOMPARE(goods->ui->Edit3->text(), QString("长裤"));
    QVERIFY(goods->ui->BtnPost->isVisible());
}

void TestFPro2::codeTakenMeanwhileAtAnotherCounterIsRefused_data()
{
    // Each engine gets an "add" row, with changing false, and a "change" row, with changing true.
    addEngineColumn();
    QTest::addColumn<bool>("changing");   // P001 takes the code instead of a new product
    addEngineRows("add", false);
    addEngineRows("change", true);
}

// Another counter is saving a product with the code when this one saves it too: the check waits
// for that save and refuses the code, which stays on one product.
void TestFPro2::codeTakenMeanwhileAtAnotherCounterIsRefused()
{
    QFETCH(Engine, engine);
    QFETCH(bool, changing);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    stock(f);
    auto goods = openGoods(f);
    if (changing) {
        clickRow(goods.get(), rowOf(goods.get(), "P001"));
        goods->ui->BtnModify->click();
    } else {
        goods->ui->BtnAppend->click();
    }
    fillEntry(goods.get(), {"H01", "帽子", "MZ", "", "30", ""});
    QStringList otherSave;
    // On the server engine the other counter first takes PostgreSQL's transaction-scoped advisory
    // lock on hashtext('pro2'), held until its transaction ends, and then inserts H01.
    if (engine == Engine::Server)
        otherSave << "select pg_advisory_xact_lock(hashtext('pro2'))";
    otherSave << "insert into Pro2 (Pro2Card, Pro2Name, Pro2PinYing, Pro2ShouJia) values ('H01', '别处', 'BC', '40')";
    HeldChange otherCounter(f.database(), otherSave);
    ui::MessageScript shown;

    (changing ? goods->ui->BtnPost : goods->ui->BitBtn7)->click();

    // An empty result from finish means the other counter's insert went through.
    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(shown.texts(), QStringList{changing ? "这个编码已经存在，不能为重复，请换一个！"
                                                 : "此产品编码已经存在，不能重复，请换一个试试！"});
    // H01 exists once and is the other counter's product. In the change case P001 keeps its old
    // name, so this save wrote nothing.
    QCOMPARE(f.database().count("select count(*) from Pro2 where Pro2Card = 'H01'"), 1);
    QCOMPARE(f.database().scalar("select Pro2Name from Pro2 where Pro2Card = 'H01'"), QString("别处"));
    QCOMPARE(f.database().scalar("select Pro2Name from Pro2 where Pro2Card = 'P001'"), QString("衬衫"));
}

// Builds main to run every private slot of TestFPro2. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFPro2)
#include "tst_fpro2.moc"
