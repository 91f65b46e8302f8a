#include "sales/SaleForm.h"

#include "app/Constants.h"
#include "app/LoginForm.h"
#include "app/Registry.h"
#include "core/MyFunctionForm.h"
#include "core/Settings.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"
#include "ui_SaleForm.h"

#include <QApplication>
#include <QDateTime>
#include <functional>

namespace {

constexpr char16_t Enter = 13;

const QString BasketSelect = QStringLiteral(
    "select OrderID as 序号,ProSortName as 类别,ProName as 产品,ProPrice as 价格, ProSalePrice as 打折价,"
    "ProJifen as 积分,ProShuliang as 数量,ProSalePrice2 as 总价格,ProJifen2 as 总积分,"
    "brandName as 品牌,DaogouName as 导购,StoreName as 店名 from S_Order_All where ");

const int BasketColumnWidths[] = {60, 80, 200, 60, 60, 60, 60, 60, 60, 90, 50, 75};

// Points of one piece: the discounted price divided by 100 first, then times the setting, on
// the exact decimal values so 29 at 100 points per 100 gives 29.
qint64 piecePoints(double salePrice)
{
    return rtl::trunc(rtl::decimalMul(rtl::decimalDiv(salePrice, 100), settings().JifenSeting));
}

} // namespace

TSaleForm::TSaleForm(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TSaleForm>())
{
    ui->setupUi(this);
    setDialogFrame();
    BasketModel = new ui::DataSetModel(this);
    ui->DBGrid2->setModel(BasketModel);
    setOnShow([this] { FormOnShow(); });
    setOnClose([this] { SaleFormOnClose(); });
    handle(ui->BitBtn1, &QPushButton::clicked, [this] { BtnBit1Click(); });
    handle(ui->BitBtn2, &QPushButton::clicked, [this] { BitBtn4Click(); });
    handle(ui->BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(ui->BitBtn5, &QPushButton::clicked, [this] { BitBtn5Click(); });
    handle(ui->BitBtn6, &QPushButton::clicked, [this] { BitBtn6Click(); });
    handle(ui->BitBtn7, &QPushButton::clicked, [this] { BitBtn7Click(); });
    handle(ui->BtnView, &QPushButton::clicked, [this] { BtnViewClick(); });
    handle(ui->EditProPrice, &QLineEdit::textChanged, [this] { EditProPriceChange(); });
    handle(ui->ComboBox5, &QComboBox::activated, [this] { EditProPriceChange(); });
    handle(ui->EditProSalePrice, &QLineEdit::textChanged, [this] { ProSalePriceOnChange(); });
    ui::onKeyPress(ui->EditProPrice, [this](QChar &key) { EditProPriceKeyPress(key); });
    onExit(ui->UserCard, [this] { UserCardOnExit(); });
    onEnter(ui->UserCard, [this] { UserCardOnEnter(); });
    onEnter(ui->EditProName, [this] { ProNameOnEnter(); });
}

TSaleForm::~TSaleForm() = default;

QString TSaleForm::basketQuery(int userId)
{
    return BasketSelect + "UserID=" + QString::number(userId);
}

void TSaleForm::execute(const QString &sql)
{
    WriteQuery.prepare(sharedConnection(), sql);
    WriteQuery.execute();
}

QList<QPair<QLabel *, QString>> TSaleForm::memberFields() const
{
    return {{ui->Label16, "User_Card"},     {ui->Label17, "User_Name"},
            {ui->Label18, "User_Sex"},      {ui->Label19, "User_Brithday"},
            {ui->Label20, "User_ChuZhi"},   {ui->Label21, "User_Num"},
            {ui->Label22, "User_MoneyAll"}, {ui->Label23, "User_Work"},
            {ui->Label24, "User_LikeColor"}, {ui->Label25, "User_Yaowei"},
            {ui->Label26, "User_Size"},     {ui->Label27, "User_Tel"},
            {ui->Label28, "User_Mobi"},     {ui->Label29, "User_Address"},
            {ui->Label45, "User_Other"}};
}

void TSaleForm::clearMember()
{
    ui->UserCard->clear();
    for (const auto &[label, column] : memberFields())
        label->clear();
}

void TSaleForm::FormOnShow()
{
    ui->lbl_CardPwdFlag->setText(QStringLiteral("0"));
    ui->lbl_CardPwd->clear();
    ui->UserCard->setFocus();
    // The screen opens in the card edit, so the card's button is the default one.
    UserCardOnEnter();
    CurUserID = 0;
    clearMember();
    ui->LabelMoneyAll->setText(QStringLiteral("0"));
    ui->JifenAll->setText(QStringLiteral("0"));
    ui->EditProShuliang->setText(QStringLiteral("1"));
    ui->Label10->setText(CaptionLikeColor + "：");
    ui->Label11->setText(CaptionYaowei + "：");
    ui->Label12->setText(CaptionSize + "：");
    ui->EditProJIfen->setReadOnly(settings().JifenModiYesOrNo != 1);
    ui->EditProSalePrice->setReadOnly(settings().JinEModiYesOrNo != 1);
    SaleGridSQL = BasketSelect + "Userid=0";
    ShowGrid();
    fillList(ui->ComboBox1, "select * from SL_Brand where BrandShow = '1' order by BrandID", "BrandName");
    fillList(ui->ComboBox2, "select * from SL_ProSort where ProSortShow = '1' order by ProSortID",
             "ProSortName");
    fillList(ui->ComboBox3, "select * from SL_Daogou where DaogouShow = '1' order by DaogouID", "DaogouName");
    fillList(ui->ComboBox4, "select * from SL_Store where StoreShow = '1' order by StoreID", "StoreName");
    fillDiscounts();
    ui->lbl_flag->clear();
}

void TSaleForm::fillList(QComboBox *list, const QString &sql, const QString &nameColumn)
{
    LookupQuery.prepare(sharedConnection(), sql);
    LookupQuery.open();
    list->clear();
    for (; !LookupQuery.eof(); LookupQuery.next())
        list->addItem(rtl::trim(LookupQuery.fieldByName(nameColumn).asString()));
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void TSaleForm::fillDiscounts()
{
    LookupQuery.prepare(sharedConnection(), QStringLiteral("select * from SL_Zhekou order by ZhekouID"));
    LookupQuery.open();
    ui->ComboBox5->clear();
    int selected = 0;
    for (; !LookupQuery.eof(); LookupQuery.next()) {
        if (rtl::trim(LookupQuery.fieldByName("ZhekouSelected").asString()) == QLatin1String("1"))
            selected = ui->ComboBox5->count();
        ui->ComboBox5->addItem(rtl::trim(LookupQuery.fieldByName("ZhekouValue").asString()));
    }
    ui->ComboBox5->setCurrentIndex(ui->ComboBox5->count() > 0 ? selected : -1);
}

void TSaleForm::BtnBit1Click()
{
    const QString card = TMyFunctionForm::SafeSql(rtl::trim(ui->UserCard->text()));
    if (card.isEmpty()) {
        ui::showMessage(QStringLiteral("卡号不能为空!"));
        ui->UserCard->setFocus();
        return;
    }
    MemberQuery.prepare(sharedConnection(), "select * from User_Info where User_Card = '" + card + "'");
    MemberQuery.open();
    if (!cardIsUsable(MemberQuery) || !passwordConfirmed(MemberQuery))
        return;
    // Kept only for an accepted card: the receipt prints it for the member on show.
    CurUserCard = card;
    showMember(MemberQuery);
}

void TSaleForm::refuseCard(const QString &message)
{
    ui::showMessage(message);
    ui->UserCard->clear();
    ui->UserCard->setFocus();
}

bool TSaleForm::cardIsUsable(const db::DataSet &member)
{
    if (member.eof()) {
        refuseCard(QStringLiteral("没有找到该用户"));
        return false;
    }
    if (member.fieldByName("User_Stop").asInteger() == 1) {
        refuseCard(QStringLiteral("该用户已被锁定!"));
        return false;
    }
    // The card is valid before its expiry moment only; a card without one has expired.
    const QDateTime expiry = member.fieldByName("User_Date").asDateTime();
    if (!expiry.isValid() || QDateTime::currentDateTime() >= expiry) {
        refuseCard(QStringLiteral("该卡已过期!"));
        return false;
    }
    return true;
}

bool TSaleForm::passwordConfirmed(const db::DataSet &member)
{
    if (settings().FEnabledCard != 1)
        return true;
    auto *prompt = qobject_cast<QDialog *>(screens().builtScreen(QStringLiteral("FrmCardPwd")));
    if (!prompt)
        return false;
    ui->lbl_CardPwdFlag->setText(QStringLiteral("1"));
    // The prompt empties the answer as it shows, so only an answer given to it now counts.
    const bool confirmed = ui::showModal(prompt) == 1;
    const QString stored = rtl::trim(member.fieldByName("User_CardPWD").asString());
    if (confirmed && rtl::trim(ui->lbl_CardPwd->text()) == stored)
        return true;
    ui::showMessage(QStringLiteral("录入的卡密码不正确, 请重新录入!"));
    return false;
}

void TSaleForm::showMember(const db::DataSet &member)
{
    ui->UserCard->clear();
    for (const auto &[label, column] : memberFields())
        label->setText(member.fieldByName(column).asString());
    CurUserID = member.fieldByName("User_ID").asInteger();
    // The grid, total and payment follow the member shown: a basket left by the card before
    // must never be shown or paid under this one.
    showMemberBasket();
    if (!rtl::trim(ui->Label16->text()).isEmpty())
        ui->ComboBox1->setFocus();
}

void TSaleForm::EditProPriceChange()
{
    const QString price = rtl::trim(ui->EditProPrice->text());
    if (price.isEmpty())
        return;
    // Without a chosen rate (none listed, or blanked by the payment for the next customer) no
    // price is made up: the line waits for a discount to be chosen.
    if (ui->ComboBox5->currentText().isEmpty()) {
        ui->EditProSalePrice->clear();
        return;
    }
    const double rate = rtl::strToFloat(ui->ComboBox5->currentText());
    const double discounted = rtl::roundTo(rtl::decimalMul(rtl::strToFloat(price), rate), -settings().FFloatNum);
    ui->EditProSalePrice->setText(rtl::floatToStr(discounted));
}

void TSaleForm::ProSalePriceOnChange()
{
    const QString salePrice = rtl::trim(ui->EditProSalePrice->text());
    if (salePrice.isEmpty())
        return;
    if (!IsNumeric(salePrice)) {
        ui::showMessage(QStringLiteral("打折价只能为数字!"));
        ui->EditProSalePrice->setFocus();
        return;
    }
    ui->EditProJIfen->setText(QString::number(piecePoints(rtl::strToFloat(salePrice))));
}

void TSaleForm::EditProPriceKeyPress(QChar &key)
{
    // Enter still reaches the default button, which adds the line.
    if (key == QChar(Enter))
        return;
    ui::filterMoneyKey(ui->EditProPrice, key);
}

void TSaleForm::BitBtn4Click()
{
    if (!lineIsComplete())
        return;
    insertLine();
    showMemberBasket();
    clearEntry();
    ui->BitBtn5->setFocus();
}

bool TSaleForm::lineIsComplete()
{
    struct Check {
        std::function<bool()> fails;
        QString message;
        QWidget *focus;
    };
    const auto empty = [](const auto *widget) {
        return [widget] { return widget->text().isEmpty(); };
    };
    const auto emptyChoice = [](const QComboBox *list) {
        return [list] { return list->currentText().isEmpty(); };
    };
    const auto notNumeric = [](const QLineEdit *edit) {
        return [edit] { return !IsNumeric(edit->text()); };
    };
    const auto aboveList = [this] {
        return rtl::strToFloat(ui->EditProSalePrice->text()) > rtl::strToFloat(ui->EditProPrice->text());
    };
    const QList<Check> checks = {
        {empty(ui->Label16), QStringLiteral("请先刷卡！"), ui->UserCard},
        {emptyChoice(ui->ComboBox1), QStringLiteral("请选择品牌！"), ui->ComboBox1},
        {emptyChoice(ui->ComboBox2), QStringLiteral("请选择分类！"), ui->ComboBox2},
        {emptyChoice(ui->ComboBox3), QStringLiteral("请选择导购！"), ui->ComboBox3},
        {emptyChoice(ui->ComboBox4), QStringLiteral("请选择店名！"), ui->ComboBox4},
        {empty(ui->EditProName), QStringLiteral("产品不能为空！"), ui->EditProName},
        {empty(ui->EditProPrice), QStringLiteral("价格不能为空！"), ui->EditProPrice},
        {notNumeric(ui->EditProPrice), QStringLiteral("价格只能为数字!"), ui->EditProPrice},
        {empty(ui->EditProSalePrice), QStringLiteral("打折价不能为空！"), ui->EditProSalePrice},
        {notNumeric(ui->EditProSalePrice), QStringLiteral("打折价只能为数字!"), ui->EditProSalePrice},
        {aboveList, QStringLiteral("打折价不能大于价格!"), ui->EditProSalePrice},
        {empty(ui->EditProJIfen), QStringLiteral("积分不能为空！"), ui->EditProJIfen},
        {notNumeric(ui->EditProJIfen), QStringLiteral("积分只能为数字!"), ui->EditProJIfen},
        {empty(ui->EditProShuliang), QStringLiteral("数量不能为空！"), ui->EditProShuliang},
        {[this] { return !IsInteger(ui->EditProShuliang->text()); }, QStringLiteral("数量只能为正整数!"),
         ui->EditProShuliang},
    };
    for (const Check &check : checks) {
        if (check.fails()) {
            ui::showMessage(check.message);
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

void TSaleForm::insertLine()
{
    const double price = rtl::strToFloat(ui->EditProPrice->text());
    const double salePrice = rtl::strToFloat(ui->EditProSalePrice->text());
    const double points = rtl::strToFloat(ui->EditProJIfen->text());
    const int quantity = rtl::strToInt(ui->EditProShuliang->text());
    const int userId = GetObjID("User_Info", "User_Card", ui->Label16->text(), "User_id");
    const int storeId = GetObjID("SL_Store", "StoreName", ui->ComboBox4->currentText(), "Storeid");
    const int brandId = GetObjID("SL_Brand", "BrandName", ui->ComboBox1->currentText(), "BrandID");
    const int sortId = GetObjID("SL_ProSort", "ProSortName", ui->ComboBox2->currentText(), "ProSortId");
    const int guideId = GetObjID("SL_Daogou", "DaogouName", ui->ComboBox3->currentText(), "DaogouID");
    const int adminId = rtl::strToInt(screens().LoginForm->ui->MyAdminID->text());
    WriteQuery.prepare(sharedConnection(), QStringLiteral("select * from S_Order where OrderID=0"));
    WriteQuery.open();
    WriteQuery.insert();
    WriteQuery.setField("UserID", userId);
    WriteQuery.setField("StoreID", storeId);
    WriteQuery.setField("BrandID", brandId);
    WriteQuery.setField("ProSortID", sortId);
    WriteQuery.setField("DaogouID", guideId);
    WriteQuery.setField("AdminID", adminId);
    WriteQuery.setField("ProName", ui->EditProName->text());
    WriteQuery.setField("ProPrice", rtl::toCurrency(price));
    WriteQuery.setField("ProSalePrice", rtl::toCurrency(salePrice));
    WriteQuery.setField("ProShuliang", quantity);
    WriteQuery.setField("ProJifen", points);
    // Line totals from the exact decimal values, rounded as currency: no float noise is stored.
    WriteQuery.setField("ProSalePrice2", rtl::toCurrency(rtl::decimalMul(salePrice, quantity)));
    WriteQuery.setField("ProJifen2", rtl::toCurrency(rtl::decimalMul(points, quantity)));
    WriteQuery.setField("OrderOther", ui->EditOrderOther->text());
    WriteQuery.post();
}

void TSaleForm::clearEntry()
{
    ui->EditProName->clear();
    ui->EditProPrice->clear();
    ui->EditProSalePrice->clear();
    ui->EditProJIfen->clear();
    ui->EditOrderOther->clear();
    ui->EditProShuliang->setText(QStringLiteral("1"));
}

int TSaleForm::GetObjID(const QString &table, const QString &keyField, const QString &keyValue,
                        const QString &resultField)
{
    LookupQuery.prepare(sharedConnection(),
                        "select * from " + table + " where " + keyField + " = '" + escapeSql(keyValue) + "'");
    LookupQuery.open();
    return LookupQuery.eof() ? 0 : LookupQuery.fieldByName(resultField).asInteger();
}

int TSaleForm::ShowGrid()
{
    BasketQuery.prepare(sharedConnection(), SaleGridSQL);
    BasketQuery.open();
    BasketModel->load(BasketQuery);
    for (int column = 0; column < BasketModel->columnCount() && column < int(std::size(BasketColumnWidths));
         ++column)
        ui->DBGrid2->setColumnWidth(column, BasketColumnWidths[column]);
    double money = 0;
    double points = 0;
    for (BasketQuery.first(); !BasketQuery.eof(); BasketQuery.next()) {
        money = rtl::toCurrency(money + BasketQuery.fieldByName("总价格").asFloat());
        points = rtl::toCurrency(points + BasketQuery.fieldByName("总积分").asFloat());
    }
    ui->LabelMoneyAll->setText(rtl::formatMoney(money));
    ui->JifenAll->setText(rtl::formatMoney(points));
    return 1;
}

void TSaleForm::BitBtn3Click()
{
    if (BasketModel->rowCount() == 0)
        return;
    const QModelIndex current = ui->DBGrid2->currentIndex();
    const QString key = BasketModel->text(current.isValid() ? current.row() : 0, 0);
    if (key.isEmpty())
        return;
    execute("delete from S_Order where OrderID=" + QString::number(rtl::strToInt(key)));
    showMemberBasket();
}

void TSaleForm::showMemberBasket()
{
    SaleGridSQL = basketQuery(CurUserID);
    ShowGrid();
}

void TSaleForm::deleteBasket()
{
    execute("delete from S_Order where UserID=" + QString::number(CurUserID));
    showMemberBasket();
}

void TSaleForm::BitBtn6Click()
{
    if (ui->Label16->text().isEmpty())
        return;
    deleteBasket();
    CurUserCard.clear();
    CurUserID = 0;
    clearMember();
    ui->LabelMoneyAll->setText(QStringLiteral("0"));
    ui->JifenAll->setText(QStringLiteral("0"));
}

void TSaleForm::BitBtn5Click()
{
    ui->lbl_flag->setText(QStringLiteral("2"));
    if (ui->Label16->text().isEmpty() || ui->LabelMoneyAll->text().isEmpty() || BasketModel->rowCount() == 0)
        return;
    if (QWidget *payment = screens().builtScreen(QStringLiteral("PayType_Frm")))
        ui::showModal(payment);
}

void TSaleForm::BtnViewClick()
{
    const QString card = rtl::trim(ui->Label16->text());
    if (card.isEmpty())
        return;
    QWidget *inquiry = screens().builtScreen(QStringLiteral("ViewForm"));
    if (!inquiry)
        return;
    auto *cardEdit = inquiry->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *query = inquiry->findChild<QPushButton *>(QStringLiteral("BitBtn3"));
    if (!cardEdit || !query)
        return;
    cardEdit->setText(card);
    inquiry->show();
    query->click();
}

void TSaleForm::BitBtn7Click() { close(); }

void TSaleForm::SaleFormOnClose()
{
    ui->lbl_flag->clear();
    ui->lbl_CardPwdFlag->setText(QStringLiteral("0"));
    ui->lbl_CardPwd->clear();
    ui->LabelMoneyAll->setText(QStringLiteral("0"));
    ui->JifenAll->setText(QStringLiteral("0"));
    clearEntry();
    ui->EditProShuliang->clear();
    // The shown member's unpaid lines never outlive the screen.
    if (!ui->Label16->text().isEmpty())
        deleteBasket();
}

void TSaleForm::ResetForm()
{
    clearMember();
    ui->EditProName->clear();
    ui->EditProPrice->clear();
    ui->EditOrderOther->clear();
    ui->LabelMoneyAll->setText(QStringLiteral("0"));
    ShowGrid();
}

void TSaleForm::setDefaultButton(QPushButton *button)
{
    ui->BitBtn1->setDefault(button == ui->BitBtn1);
    ui->BitBtn2->setDefault(button == ui->BitBtn2);
}

// Enter and exit handlers run only when the focus moves between this window's controls, not
// when it comes back from a message box or another window.
void TSaleForm::UserCardOnEnter() { setDefaultButton(ui->BitBtn1); }

void TSaleForm::UserCardOnExit() { setDefaultButton(ui->BitBtn2); }

void TSaleForm::ProNameOnEnter() { setDefaultButton(ui->BitBtn2); }

bool TSaleForm::IsNumeric(const QString &text) { return rtl::onlyDigitsOr(text, u"."); }

bool TSaleForm::IsInteger(const QString &text) { return rtl::onlyDigitsOr(text); }
