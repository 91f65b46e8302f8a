// The coded-goods sale screen driven through its controls on a fresh database file: the own
// store, card checks, code lookups, basket lines, the hand-off to the payment and the picker.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/print/Print.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/PayTypeForm.h"
#include "sales/Sale3Form.h"
#include "tests/support/GoodsSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmGoodsQuery.h"
#include "ui_LoginForm.h"
#include "ui_Sale3Form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Member card used by most tests; stock() registers it, and tests compare the accepted card shown
// in Label16 against it.
const QString Card = QStringLiteral("C001");
// Expected when the own-store key set on the login form matches no store; tests compare it with
// the captured message texts exactly.
const QString NoOwnStore = QStringLiteral("数据库中没有找到本店的资料，请与管理员联系。");

// The return value serves as the member's ID: twoMembersBasketsInTurn compares S_Sale.UserID with
// it. The starting User_Num of 10 and User_MoneyAll of 100 are what codedSalePostsAndResets builds
// on: after a 288.5 sale worth 288 points it expects 298 and 388.5.
int addMember(ProgramFixture &f, const QString &card, const QString &password = {})
{
    return f.database().addMember(card, {{"User_Name", "李明"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                                         {"User_CardPWD", password}, {"User_ChuZhi", 50}, {"User_Num", 10},
                                         {"User_MoneyAll", 100}});
}

// A shop with one member and a few goods.
void stock(ProgramFixture &f)
{
    addMember(f, Card);
    addGoods(f.database(), "P001", "衬衫", "100", "上衣", "墨泉舟");
    addGoods(f.database(), "P002", "长裤", "88.5", "裤子", "其他品牌");
    // The extra trailing "0" argument is what makes codeLookup's "not on sale" row get the
    // not-found message for this code.
    addGoods(f.database(), "P003", "旧款", "50", "上衣", "墨泉舟", "0");
    // Stored with a curly apostrophe; codeLookup types a straight one and still expects this item,
    // so the lookup must treat the two alike.
    addGoods(f.database(), "A’1", "撇号款", "20", "配饰", "墨泉舟");
}

// The window comes to the front as the window manager brings it when the window above closes.
void bringToFront(QWidget *window)
{
    // Only warns on failure, so the test carries on and any later focus check reports the real
    // problem.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s did not become active", qPrintable(window->objectName()));
}

// Keys as the operator types them, into whatever holds the focus of the window.
void typeInto(QWidget *window, const QString &text)
{
    // Focus is read again for each character, so if a keystroke moves the focus, the remaining
    // characters go to the new control. Each character is sent as its Latin-1 key, so only such
    // text can be typed this way.
    for (const QChar character : text)
        QTest::keyClick(window->focusWidget(), character.toLatin1());
}

// What Enter does depends on the focused control, for example a default or focused button.
void pressEnter(QWidget *window) { QTest::keyClick(window->focusWidget(), Qt::Key_Return); }

// Builds a modal script for the payment dialog: it fills the cash edit and confirms, finding both
// controls by object name.
std::function<void(QWidget *)> payingCash(const QString &cash)
{
    return [cash](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("edt_Cash")->setText(cash);
        dialog->findChild<QPushButton *>("BtnOk")->click();
    };
}

} // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies the rows for the slot of the
// same name without it.
class TestSale3Form : public QObject {
    Q_OBJECT

private slots:
    void showListsOwnStore_data();
    void showListsOwnStore();
    void missingOwnStoreClosesAtCard();
    void cardChecks_data();
    void cardChecks();
    void codeLookup_data();
    void codeLookup();
    void secondLookupReplacesFirst();
    void lineRefusals_data();
    void lineRefusals();
    void addedLineColumns();
    void codedSalePostsAndResets();
    void twoMembersBasketsInTurn();
    void giveUpAndClose();
    void realKeysMainRoad();
    void typedPriceInCentsOnly_data();
    void typedPriceInCentsOnly();
    void goodsPricedFinerThanCentsAreNotSold_data();
    void goodsPricedFinerThanCentsAreNotSold();
    void operatorServesCustomersOneAfterAnother();
    void pickerHandsCodeBack();
};

void TestSale3Form::showListsOwnStore_data()
{
    // "0" lists every shown store, "x" is replaced in the test by the second store's generated
    // key, and "99" matches no store.
    QTest::addColumn<QString>("ownStore");       // MyDianMianID; "x" stands for the second store's key
    QTest::addColumn<QStringList>("stores");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("every store") << "0" << QStringList{"本店", "二店"} << QStringList{};
    // With the own store set, only that store is offered.
    QTest::newRow("own store") << "x" << QStringList{"二店"} << QStringList{};
    // With no matching store the list is empty and exactly one message is shown.
    QTest::newRow("own store missing") << "99" << QStringList{} << QStringList{NoOwnStore};
}

void TestSale3Form::showListsOwnStore()
{
    QFETCH(QString, ownStore);
    QFETCH(QStringList, stores);
    QFETCH(QStringList, messages);
    ProgramFixture f;
    // The store with StoreShow '0' never appears in any expected list, so hidden stores must be
    // left out.
    f.database().exec("insert into SL_Store (StoreName, StoreShow) values ('二店', '1'), ('停用店', '0')");
    // A hidden guide, which must not push the guide list past the two entries checked below.
    f.database().exec("insert into SL_DaoGou (DaoGouName, DaoGouShow) values ('离职', '0')");
    f.signIn();
    // The key is read back after insertion because the database assigns it.
    const QString second = f.database().scalar("select StoreID from SL_Store where StoreName = '二店'");
    // Set before show(), because the store list checked below is built when the screen is shown.
    f.registry().LoginForm->ui->MyDianMianID->setText(ownStore == "x" ? second : ownStore);
    // Created before show() so that a message raised while showing is captured.
    ui::MessageScript shown;
    TSale3Form *sale = f.registry().Sale3Form;
    sale->show();

    QCOMPARE(listEntries(sale->ui->ComboBox4), stores);
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(sale->ui->ComboBox3->count(), 2);      // only guides shown
    // Opening defaults: full rate, quantity 1, no picker hand-off, no payment flag, and OK as the
    // default button.
    QCOMPARE(sale->ui->ComboBox5->currentText(), QString("1"));
    QCOMPARE(sale->ui->EditProShuliang->text(), QString("1"));
    QCOMPARE(sale->ui->lbl_QueryFlag->text(), QString("0"));
    QVERIFY(sale->ui->lbl_flag->text().isEmpty());
    QVERIFY(sale->ui->BtnOk->isDefault());
    QCOMPARE(sale->ui->Label10->text(), QString("爱好颜色："));
}

void TestSale3Form::missingOwnStoreClosesAtCard()
{
    ProgramFixture f;
    addMember(f, Card);
    f.signIn();
    f.registry().LoginForm->ui->MyDianMianID->setText("99");
    ui::MessageScript shown;
    TSale3Form *sale = f.registry().Sale3Form;
    sale->show();
    // Discards the message raised by show(), so only the one raised at card acceptance is counted.
    shown.clear();

    acceptCodedCard(sale, Card);

    QCOMPARE(shown.texts(), QStringList{NoOwnStore});
    // The card step checks the own store again and closes the screen instead of accepting the
    // card.
    QVERIFY(!sale->isVisible());
    QVERIFY(sale->ui->Label16->text().isEmpty());
}

void TestSale3Form::cardChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("passwordOn");
    QTest::addColumn<QString>("promptAction");  // "confirm", "cancel" or "" (no prompt)
    QTest::addColumn<QString>("promptTyped");
    QTest::addColumn<QString>("message");       // empty: accepted
    QTest::addColumn<QString>("focus");

    // Shared by two rows: a wrong password and a cancelled prompt are refused with the same
    // message.
    const QString wrong = QStringLiteral("录入的卡密码不正确!");
    // Blanks around the card are trimmed: Label16 is expected to show Card alone.
    QTest::newRow("accepted") << " C001 " << 0 << "" << "" << "" << "Edit1";
    QTest::newRow("empty") << "  " << 0 << "" << "" << "卡号不能为空！" << "UserCard";
    QTest::newRow("unknown") << "C999" << 0 << "" << "" << "没有找到该用户" << "UserCard";
    QTest::newRow("password right") << Card << 1 << "confirm" << "6688" << "" << "Edit1";
    QTest::newRow("password wrong") << Card << 1 << "confirm" << "1234" << wrong << "UserCard";
    QTest::newRow("prompt cancelled") << Card << 1 << "cancel" << "" << wrong << "UserCard";
}

void TestSale3Form::cardChecks()
{
    QFETCH(QString, typed);
    QFETCH(int, passwordOn);
    QFETCH(QString, promptAction);
    QFETCH(QString, promptTyped);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    addMember(f, Card, "6688");
    // The password setting is changed only after the screen is open, so the card check must read
    // it when the card is accepted.
    TSale3Form *sale = openCodedSale(f);
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale));
    settings().FEnabledCard = passwordOn;
    ui::MessageScript shown;
    // Answers the password prompt: either types the row's password and confirms, or closes the
    // prompt.
    ui::ModalScript modal([&](QWidget *prompt) {
        if (promptAction == "confirm") {
            prompt->findChild<QLineEdit *>("edtCardPwd")->setText(promptTyped);
            prompt->findChild<QPushButton *>("btnOk")->click();
        } else {
            prompt->findChild<QPushButton *>("btnClose")->click();
        }
    });

    acceptCodedCard(sale, typed);

    // A prompt is expected only in the rows that give it an action.
    QCOMPARE(modal.opened(), promptAction.isEmpty() ? QStringList{} : QStringList{"FrmCardPwd"});
    QCOMPARE(shown.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // On refusal the card label stays blank and the focus returns to the card edit.
    QCOMPARE(sale->ui->Label16->text(), message.isEmpty() ? Card : QString());
    QCOMPARE(focusedName(sale), focus);
}

void TestSale3Form::codeLookup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");     // empty: found
    // Expected contents of the six entry edits, in the order read back below.
    QTest::addColumn<QStringList>("entry");   // category, brand, name, price, discounted, points

    const QString notFound = QStringLiteral("没有找到该编码的产品！");
    QTest::newRow("found") << "P001" << "1" << "" << QStringList{"上衣", "墨泉舟", "衬衫", "100", "100", "100"};
    // A lowercase code still finds the item stored in uppercase.
    QTest::newRow("case as stored") << "p001" << "1" << "" << QStringList{"上衣", "墨泉舟", "衬衫", "100", "100", "100"};
    // 88.5 × 0.9 = 79.65, and the points are 79, the whole part of the discounted price.
    QTest::newRow("discounted") << "P002" << "0.9" << ""
                                << QStringList{"裤子", "其他品牌", "长裤", "88.5", "79.65", "79"};
    QTest::newRow("apostrophe as stored") << "A'1" << "1" << ""
                                          << QStringList{"配饰", "墨泉舟", "撇号款", "20", "20", "20"};
    QTest::newRow("blanks around") << " P001 " << "1" << "" << QStringList{"上衣", "墨泉舟", "衬衫", "100", "100", "100"};
    // Full-width letters and digits with a trailing zero-width space must find the same item as
    // P001.
    QTest::newRow("full-width") << QString("Ｐ００１\u200B") << "1" << ""
                                << QStringList{"上衣", "墨泉舟", "衬衫", "100", "100", "100"};
    QTest::newRow("not on sale") << "P003" << "1" << notFound << QStringList{"", "", "", "", "", ""};
    QTest::newRow("unknown") << "X9" << "1" << notFound << QStringList{"", "", "", "", "", ""};
    // Quoted text must just miss; the check of Pro2's row count afterwards shows no table was
    // touched.
    QTest::newRow("quote breaks nothing") << "'; drop table Pro2; --" << "1" << notFound
                                          << QStringList{"", "", "", "", "", ""};
}

void TestSale3Form::codeLookup()
{
    QFETCH(QString, code);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    QFETCH(QStringList, entry);
    ProgramFixture f;
    stock(f);
    TSale3Form *sale = openCodedSale(f);
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale));
    acceptCodedCard(sale, Card);
    // Discount chosen after the card and before the scan, so the lookup computes the discounted
    // price with it.
    sale->ui->ComboBox5->setCurrentText(discount);
    ui::MessageScript shown;

    scanCode(sale, code);

    QCOMPARE(shown.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    const QStringList got = {sale->ui->Edit2->text(),        sale->ui->edtMark->text(),
                             sale->ui->EditProName->text(),  sale->ui->EditProPrice->text(),
                             sale->ui->EditProSalePrice->text(), sale->ui->EditProJIfen->text()};
    QCOMPARE(got, entry);
    // A found code clears the code edit; a missed one leaves it as typed, with the focus there.
    QCOMPARE(sale->ui->Edit1->text(), message.isEmpty() ? QString() : code);
    QCOMPARE(focusedName(sale), message.isEmpty() ? QString("BtnJoinBuy") : QString("Edit1"));
    QCOMPARE(f.database().count("select count(*) from Pro2"), 4);
}

void TestSale3Form::secondLookupReplacesFirst()
{
    ProgramFixture f;
    stock(f);
    TSale3Form *sale = openCodedSale(f);
    acceptCodedCard(sale, Card);
    ui::MessageScript shown;
    scanCode(sale, "P001");
    // A remark typed for the first item must not survive into the next lookup.
    sale->ui->EditOrderOther->setText("旧备注");
    scanCode(sale, "P002");
    QCOMPARE(sale->ui->EditProName->text(), QString("长裤"));
    QCOMPARE(sale->ui->EditProPrice->text(), QString("88.5"));
    QVERIFY(sale->ui->EditOrderOther->text().isEmpty());

    // With an empty code, no message is shown and the previous item stays in the edits.
    scanCode(sale, "");     // an empty code only returns the focus
    QVERIFY(shown.texts().isEmpty());
    QCOMPARE(sale->ui->EditProName->text(), QString("长裤"));
}

void TestSale3Form::lineRefusals_data()
{
    QTest::addColumn<bool>("withCard");
    QTest::addColumn<QString>("code");
    // Names a control to blank after the lookup: a list loses its current item, an edit gets the
    // row's value.
    QTest::addColumn<QString>("field");       // a control changed after the lookup
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("no card") << false << "P001" << "" << "" << "请先刷卡！" << "UserCard";
    QTest::newRow("no lookup") << true << "" << "" << "" << "请先扫码！" << "Edit1";
    // NOCAT is added in the test with a category name that has no entry.
    QTest::newRow("no category") << true << "NOCAT" << "" << "" << "请选择分类！" << "Edit2";
    QTest::newRow("no guide") << true << "P001" << "ComboBox3" << "" << "请选择导购！" << "ComboBox3";
    QTest::newRow("no store") << true << "P001" << "ComboBox4" << "" << "请选择店名！" << "ComboBox4";
    QTest::newRow("quantity empty") << true << "P001" << "EditProShuliang" << "" << "数量不能为空！"
                                    << "EditProShuliang";
    // A fractional quantity is refused like any other non-whole amount.
    QTest::newRow("quantity not whole") << true << "P001" << "EditProShuliang" << "1.5" << "数量只能为正整数!"
                                        << "EditProShuliang";
    // One cent above the 100 price is enough to be refused.
    QTest::newRow("discounted above price") << true << "P001" << "EditProSalePrice" << "100.01"
                                            << "打折价不能大于价格!" << "EditProSalePrice";
}

void TestSale3Form::lineRefusals()
{
    QFETCH(bool, withCard);
    QFETCH(QString, code);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    stock(f);
    addGoods(f.database(), "NOCAT", "无类", "10", "无此分类", "墨泉舟");
    TSale3Form *sale = openCodedSale(f);
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale));
    if (withCard)
        acceptCodedCard(sale, Card);
    if (!code.isEmpty())
        scanCode(sale, code);
    // Lists are blanked by choosing no item; edits get the row's value.
    if (auto *list = sale->findChild<QComboBox *>(field))
        list->setCurrentIndex(-1);
    else if (auto *edit = sale->findChild<QLineEdit *>(field))
        edit->setText(value);
    ui::MessageScript shown;

    sale->ui->BtnJoinBuy->click();

    QCOMPARE(shown.texts(), QStringList{message});
    QCOMPARE(focusedName(sale), focus);
    // Each refusal leaves S_Order without a row.
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

void TestSale3Form::addedLineColumns()
{
    ProgramFixture f;
    stock(f);
    // Reads the member's ID as an int, to compare with S_Order.UserID.
    const int member = f.database().count("select User_ID from User_Info where User_Card = 'C001'");
    TSale3Form *sale = openCodedSale(f);
    acceptCodedCard(sale, Card);
    sale->ui->ComboBox5->setCurrentText("0.9");
    scanCode(sale, "P002");
    sale->ui->EditOrderOther->setText("改裤脚");
    sale->ui->EditProShuliang->setText("2");
    sale->ui->BtnJoinBuy->click();

    const QString brand = f.database().scalar("select BrandID from SL_Brand where BrandName = '其他品牌'");
    const QString sort = f.database().scalar("select ProSortID from SL_ProSort where ProSortName = '裤子'");
    // Totals per line: 79.65 × 2 = 159.3 for the price and 79 × 2 = 158.0 for the points. The 1s
    // for store, guide and operator are the fixture's own defaults.
    QCOMPARE(f.database().scalar("select UserID||'|'||StoreID||'|'||BrandID||'|'||ProSortID||'|'||DaogouID||'|'||"
                                 "AdminID||'|'||ProName||'|'||ProPrice||'|'||ProSalePrice||'|'||ProShuliang||'|'||"
                                 "ProJifen||'|'||ProSalePrice2||'|'||ProJifen2||'|'||OrderOther from S_Order"),
             QString("%1|1|%2|%3|1|1|长裤|88.5|79.65|2|79|159.3|158.0|改裤脚").arg(member).arg(brand, sort));
    // Labels show the screen totals with two decimals.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("159.30"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("158.00"));
    // After adding a line, every entry edit is cleared, the quantity returns to 1 and adding is no
    // longer the default action.
    for (const QLineEdit *edit : {sale->ui->Edit1, sale->ui->Edit2, sale->ui->edtMark, sale->ui->EditProName,
                                  sale->ui->EditProPrice, sale->ui->EditProSalePrice, sale->ui->EditProJIfen,
                                  sale->ui->EditOrderOther})
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    QCOMPARE(sale->ui->EditProShuliang->text(), QString("1"));
    QVERIFY(!sale->ui->BtnJoinBuy->isDefault());
}

void TestSale3Form::codedSalePostsAndResets()
{
    ProgramFixture f;
    stock(f);
    // Printing on with one copy, so exactly one document is expected.
    f.database().exec("update DataSeting set PrintYesOrNo = 1, PrintBig = 1, FPrintCount = 1");
    const int member = f.database().count("select User_ID from User_Info where User_Card = 'C001'");
    TSale3Form *sale = openCodedSale(f);
    acceptCodedCard(sale, Card);
    buyCode(sale, "P001", "2");
    buyCode(sale, "P002");
    // Two of P001 at 100 plus one P002 at 88.5 gives 288.5.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("288.50"));
    ui::MessageScript shown;
    print::PrintRecorder recorder;
    ui::ModalScript modal(payingCash("300"));

    sale->ui->BtnPayMoney->click();

    QCOMPARE(modal.opened(), QStringList{"PayType_Frm"});
    QCOMPARE(shown.texts(), QStringList{"收款结帐成功，请刷卡，操作下一位客户！"});
    QCOMPARE(sale->ui->lbl_flag->text(), QString("1"));
    // Although 300 is tendered, the whole 288.5 is recorded as cash with 0.0 by card. The points
    // 288.0 are 2 × 100 plus 88, the whole part of 88.5.
    QCOMPARE(f.database().scalar("select UserID||'|'||PriceAll||'|'||JiFenAll||'|'||FCashAll||'|'||FCardAll "
                                 "from S_Sale"),
             QString::number(member) + "|288.5|288.0|288.5|0.0");
    QCOMPARE(f.database().scalar("select group_concat(ProName||'x'||ProShuliang, ',') from "
                                 "(select * from S_SaleDetail order by SaleDetailID)"),
             QString("衬衫x2,长裤x1"));
    // The member's starting 10 and 100 grow by the sale's 288 points and 288.5 in money.
    QCOMPARE(f.database().scalar("select User_Num||'|'||User_MoneyAll from User_Info where User_ID = "
                                 + QString::number(member)),
             QString("298|388.5"));
    // Paid lines move from S_Order to S_SaleDetail, leaving no open order rows.
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    QCOMPARE(recorder.documents().size(), 1);
    QStringList printed;
    for (const print::PrintedText &text : recorder.documents().first().texts)
        printed << text.text;
    QVERIFY(printed.contains(QStringLiteral("衬衫")));
    // The payment reset this screen for the next member.
    QVERIFY(sale->ui->Label16->text().isEmpty());
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0.00"));
    QCOMPARE(sale->BasketModel->rowCount(), 0);
    QCOMPARE(sale->ui->EditProShuliang->text(), QString("1"));
    QCOMPARE(focusedName(sale), QString("UserCard"));
    // After the reset, Enter again accepts a card instead of scanning a code.
    QVERIFY(sale->ui->BtnOk->isDefault());
    QVERIFY(!sale->ui->BtnScanCode->isDefault());
}

void TestSale3Form::twoMembersBasketsInTurn()
{
    ProgramFixture f;
    stock(f);
    const int second = addMember(f, "B002");
    TSale3Form *sale = openCodedSale(f);
    acceptCodedCard(sale, Card);
    buyCode(sale, "P001");

    // Switching cards hides the first member's line without paying or deleting it.
    acceptCodedCard(sale, "B002");
    QCOMPARE(sale->BasketModel->rowCount(), 0);
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0.00"));
    buyCode(sale, "P002");
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("88.50"));
    ui::MessageScript shown;
    ui::ModalScript modal(payingCash("100"));
    sale->ui->BtnPayMoney->click();

    // Only the shown member's basket was paid, under that member.
    QCOMPARE(f.database().scalar("select UserID||'|'||PriceAll from S_Sale"), QString::number(second) + "|88.5");
    QCOMPARE(f.database().scalar("select group_concat(ProName) from S_SaleDetail"), QString("长裤"));
    // The first member's line is still an open order after the second member has paid.
    QCOMPARE(f.database().scalar("select group_concat(ProName) from S_Order"), QString("衬衫"));

    ui::ModalScript none;
    acceptCodedCard(sale, Card);
    // Accepting the first card again brings its kept line and total of 100 back.
    QCOMPARE(sale->BasketModel->rowCount(), 1);
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("100.00"));
}

void TestSale3Form::giveUpAndClose()
{
    ProgramFixture f;
    stock(f);
    addMember(f, "B002");
    TSale3Form *sale = openCodedSale(f);
    // With no member shown, giving up changes nothing.
    sale->ui->BtnCancelBuy->click();        // nothing shown: nothing to give up
    acceptCodedCard(sale, Card);
    buyCode(sale, "P001");
    sale->ui->BtnCancelBuy->click();
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    QVERIFY(sale->ui->Label16->text().isEmpty());
    QCOMPARE(sale->CurUserID, 0);
    // This path formats the empty total as "0", not "0.00".
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0"));

    acceptCodedCard(sale, Card);
    buyCode(sale, "P001");
    acceptCodedCard(sale, "B002");
    buyCode(sale, "P002");
    // Set to show that closing the screen resets the picker flag to "0".
    sale->ui->lbl_QueryFlag->setText("1");
    sale->ui->BtnCancel->click();
    // Only the shown member's lines go with the screen.
    QVERIFY(!sale->isVisible());
    QCOMPARE(f.database().scalar("select group_concat(ProName) from S_Order"), QString("衬衫"));
    QCOMPARE(sale->ui->lbl_QueryFlag->text(), QString("0"));
    QVERIFY(sale->ui->lbl_flag->text().isEmpty());
}

void TestSale3Form::realKeysMainRoad()
{
    ProgramFixture f;
    stock(f);
    TSale3Form *sale = openCodedSale(f);
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale));
    ui::MessageScript shown;

    // Real key events here, unlike the helpers, so the key handling and default buttons are
    // exercised.
    QTest::keyClicks(sale->ui->UserCard, Card);
    QTest::keyClick(sale->ui->UserCard, Qt::Key_Return);
    QCOMPARE(sale->ui->Label16->text(), Card);
    QCOMPARE(focusedName(sale), QString("Edit1"));
    // After a card, scanning is the default action, so Enter in the code edit starts a lookup.
    QVERIFY(sale->ui->BtnScanCode->isDefault());

    QTest::keyClicks(sale->ui->Edit1, "P002");
    QTest::keyClick(sale->ui->Edit1, Qt::Key_Return);
    QCOMPARE(sale->ui->EditProName->text(), QString("长裤"));
    QCOMPARE(focusedName(sale), QString("BtnJoinBuy"));
    QVERIFY(!sale->ui->BtnScanCode->isDefault());

    // Space clicks the focused add button; after adding, the focus moves on to payment.
    QTest::keyClick(sale->ui->BtnJoinBuy, Qt::Key_Space);
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);
    QCOMPARE(focusedName(sale), QString("BtnPayMoney"));
    QVERIFY(shown.texts().isEmpty());

    // The price edits take money keys only.
    ui::typeKey(sale->ui->EditProSalePrice, QChar('x'));
    QVERIFY(sale->ui->EditProSalePrice->text().isEmpty());
}

// With 销售金额修改 on, a discounted price typed over the computed one is taken in cents only:
// the sale's totals carry no more.
void TestSale3Form::typedPriceInCentsOnly_data()
{
    const QString finer = QStringLiteral("打折价最多只能有2位小数!");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: the line is added
    QTest::newRow("half a cent") << "9.995" << finer;
    QTest::newRow("four decimals") << "1.2345" << finer;
    // Refused even though the amount is below one cent, because it has more than two decimals.
    QTest::newRow("below a cent") << "0.0049" << finer;
    QTest::newRow("in cents") << "9.99" << "";
}

void TestSale3Form::typedPriceInCentsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ProgramFixture f;
    // Set before the screen is opened, so the discounted price can be edited.
    f.database().exec("update DataSeting set JinEModiYesOrNo = 1");
    stock(f);
    TSale3Form *sale = openCodedSale(f);
    bringToFront(sale);
    ui::MessageScript shown;
    QTest::keyClicks(sale->ui->UserCard, Card);
    QTest::keyClick(sale->ui->UserCard, Qt::Key_Return);
    QTest::keyClicks(sale->ui->Edit1, "P001");
    QTest::keyClick(sale->ui->Edit1, Qt::Key_Return);

    sale->ui->EditProSalePrice->setFocus();
    // Selects the computed price so that the typed text replaces it.
    QTest::keyClick(sale->ui->EditProSalePrice, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sale->ui->EditProSalePrice, typed);
    QTest::keyClick(sale->ui->BtnJoinBuy, Qt::Key_Space);

    QCOMPARE(shown.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focusedName(sale), message.isEmpty() ? QString("BtnPayMoney") : QString("EditProSalePrice"));
    QCOMPARE(f.database().scalar("select group_concat(ProSalePrice) from S_Order"),
             message.isEmpty() ? typed : QString());
    // With quantity 1, the total equals the typed price; a refused line leaves the total at 0.00.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), message.isEmpty() ? typed : QString("0.00"));
}

// Goods stored by an earlier version at a price finer than cents are refused by their price, not
// by the discounted price computed from it (10.555 at the full rate rounds up to 10.56).
void TestSale3Form::goodsPricedFinerThanCentsAreNotSold_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");   // empty: the line is added
    QTest::newRow("half a cent") << "10.555" << "价格最多只能有2位小数!";
    QTest::newRow("in cents") << "10.55" << "";
}

void TestSale3Form::goodsPricedFinerThanCentsAreNotSold()
{
    QFETCH(QString, price);
    QFETCH(QString, message);
    ProgramFixture f;
    addMember(f, Card);
    addGoods(f.database(), "P010", "旧价款", price, "上衣", "墨泉舟");
    TSale3Form *sale = openCodedSale(f);
    bringToFront(sale);
    ui::MessageScript shown;
    // At the full rate the discounted price equals the stored price, so only the price itself can
    // be refused.
    QCOMPARE(sale->ui->ComboBox5->currentText(), QString("1"));
    QTest::keyClicks(sale->ui->UserCard, Card);
    QTest::keyClick(sale->ui->UserCard, Qt::Key_Return);
    QTest::keyClicks(sale->ui->Edit1, "P010");
    QTest::keyClick(sale->ui->Edit1, Qt::Key_Return);
    // The price edit shows the stored value with all its decimals.
    QCOMPARE(sale->ui->EditProPrice->text(), price);

    // After the lookup the focus is on the add button, so Enter tries to add the line.
    pressEnter(sale);

    QCOMPARE(shown.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focusedName(sale), message.isEmpty() ? QString("BtnPayMoney") : QString("EditProPrice"));
    QCOMPARE(f.database().count("select count(*) from S_Order"), message.isEmpty() ? 1 : 0);
}

// The counter's main loop with keys only: card and Enter, the lists chosen, a code and Enter,
// Enter on the focused add and pay buttons, the payment by keys, then the next customer's card.
void TestSale3Form::operatorServesCustomersOneAfterAnother()
{
    ProgramFixture f;
    stock(f);
    addMember(f, "C002");
    TSale3Form *sale = openCodedSale(f);
    bringToFront(sale);
    ui::MessageScript messages;
    // The payment dialog is driven by keys alone: it is brought to the front, 100 is typed, and
    // Enter is pressed twice.
    ui::ModalScript modal([](QWidget *dialog) {
        bringToFront(dialog);
        typeInto(dialog, "100");
        pressEnter(dialog);
        pressEnter(dialog);
    });

    // Card is served twice, so the same member's second sale follows another member's.
    for (const QString &card : {Card, QString("C002"), Card}) {
        QCOMPARE(focusedName(sale), QString("UserCard"));
        typeInto(sale, card);
        pressEnter(sale);
        QCOMPARE(sale->ui->Label16->text(), card);
        QCOMPARE(focusedName(sale), QString("Edit1"));
        // The payment blanks the lists: each is chosen again with the keys.
        for (QComboBox *list : {sale->ui->ComboBox5, sale->ui->ComboBox3, sale->ui->ComboBox4}) {
            list->setFocus();
            // Home picks each list's first entry, as an operator would.
            QTest::keyClick(list, Qt::Key_Home);
        }
        sale->ui->Edit1->setFocus();
        typeInto(sale, "P002");
        pressEnter(sale);
        QCOMPARE(focusedName(sale), QString("BtnJoinBuy"));
        pressEnter(sale);
        QCOMPARE(sale->BasketModel->rowCount(), 1);
        QCOMPARE(focusedName(sale), QString("BtnPayMoney"));
        pressEnter(sale);
        QVERIFY(!modal.opened().isEmpty());
        // The sale screen is brought back to the front by hand after the dialog closes.
        bringToFront(sale);
    }
    QCOMPARE(messages.texts(), QStringList(3, "收款结帐成功，请刷卡，操作下一位客户！"));
    // Member IDs 1 and 2 follow the order of creation: Card is added in stock(), before C002.
    QCOMPARE(f.database().scalar("select group_concat(PriceAll||'/'||UserID, '|') from S_Sale"),
             QString("88.5/1|88.5/2|88.5/1"));
}

void TestSale3Form::pickerHandsCodeBack()
{
    ProgramFixture f;
    stock(f);
    // The code is too long to be typed into the code edit, so it can only reach the sale through
    // the picker.
    const QString longCode = QStringLiteral("C123456789012345678901234");   // longer than the code edit types
    addGoods(f.database(), longCode, "长编码款", "30", "上衣", "墨泉舟");
    TSale3Form *sale = openCodedSale(f);
    acceptCodedCard(sale, Card);
    ui::MessageScript shown;
    ui::ModalScript modal([&](QWidget *shownScreen) {
        auto *picker = qobject_cast<TFrmGoodsQuery *>(shownScreen);
        QVERIFY(picker);
        picker->ui->edt_ProCard->setText(QStringLiteral("长编"));
        // Applies the name filter typed above, leaving only the long-coded item.
        picker->cb_ProSortChange();
        QCOMPARE(picker->GoodsModel->rowCount(), 1);
        picker->ui->DBGrid1->setCurrentIndex(picker->GoodsModel->index(0, 1));
        // Double-clicking the chosen row hands its code back to the sale screen and closes the
        // picker.
        picker->DBGrid1DblClick();
    });

    sale->ui->btnQueryHand->click();

    QCOMPARE(modal.opened(), QStringList{"FrmGoodsQuery"});
    // Marks that the item came from the picker rather than from a scan.
    QCOMPARE(sale->ui->lbl_QueryFlag->text(), QString("1"));
    QCOMPARE(sale->ui->EditProName->text(), QString("长编码款"));
    QCOMPARE(sale->ui->EditProPrice->text(), QString("30"));
    QVERIFY(shown.texts().isEmpty());
    QVERIFY(!f.registry().FrmGoodsQuery->isVisible());
}

// Creates the application and runs every test slot; the moc include is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestSale3Form)
#include "tst_sale3form.moc"
