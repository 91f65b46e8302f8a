/*
 * Implements the coded-goods member sale screen on top of BasketSaleForm, whose bound controls and
 * helpers hold the basket logic. A card is accepted through OK once the own store is found in
 * SL_Store. A code typed into Edit1 is looked up in Pro2_View_All and fills the category, brand,
 * name and price edits; Join adds that line to the member's basket, and Pay hands the basket to
 * payment with "1". The screen keeps moving the default button so that Enter in each field presses
 * the button that belongs to it. ResetForm clears the entry for the next customer.
 */
#include "sales/Sale3Form.h"

#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"
#include "ui_Sale3Form.h"

namespace {

// Key code 13 is the carriage return that Enter produces.
constexpr char16_t Enter = 13;

const QString NoOwnStore = QStringLiteral("数据库中没有找到本店的资料，请与管理员联系。");

} // namespace

TSale3Form::TSale3Form(QWidget *parent) : BasketSaleForm(parent), ui(std::make_unique<Ui::TSale3Form>())
{
    ui->setupUi(this);
    setDialogFrame();
    bindBasketControls({ui->edtMark, ui->Edit2, QStringLiteral("卡号不能为空！"),
                        QStringLiteral("录入的卡密码不正确!"), QStringLiteral("请先扫码！"), ui->Edit1});
    setOnShow([this] { FormOnShow(); });
    setOnClose([this] { SaleFormOnClose(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->BtnScanCode, &QPushButton::clicked, [this] { BitBtn8Click(); });
    handle(ui->btnQueryHand, &QPushButton::clicked, [this] { btnQueryHandClick(); });
    handle(ui->BtnJoinBuy, &QPushButton::clicked, [this] { BtnJoinBuyClick(); });
    handle(ui->BtnDeleteItem, &QPushButton::clicked, [this] { BtnDeleteItemClick(); });
    handle(ui->BtnCancelBuy, &QPushButton::clicked, [this] { BtnCancelBuyClick(); });
    handle(ui->BtnPayMoney, &QPushButton::clicked, [this] { BtnPayMoneyClick(); });
    handle(ui->BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(ui->BtnCancel, &QPushButton::clicked, [this] { BtnCancelClick(); });
    // Any change in these three edits recomputes the discounted price. Their keys go through the
    // money filter, Enter excepted.
    for (QLineEdit *edit : {ui->EditProPrice, ui->Edit2, ui->edtMark}) {
        handle(edit, &QLineEdit::textChanged, [this] { EditProPriceChange(); });
        ui::onKeyPress(edit, [this, edit](QChar &key) { EditProPriceKeyPress(edit, key); });
    }
    handle(ui->ComboBox5, &QComboBox::activated, [this] { EditProPriceChange(); });
    handle(ui->EditProSalePrice, &QLineEdit::textChanged, [this] { ProSalePriceOnChange(); });
    onExit(ui->UserCard, [this] { UserCardOnExit(); });
    onEnter(ui->UserCard, [this] { UserCardOnEnter(); });
    onEnter(ui->EditProName, [this] { ProNameOnEnter(); });
    onEnter(ui->Edit1, [this] { Edit1Enter(); });
    onExit(ui->Edit1, [this] { Edit1Exit(); });
}

TSale3Form::~TSale3Form() = default;

QString TSale3Form::storeQuery() const
{
    const QString own = screens().LoginForm->ui->MyDianMianID->text();
    // A login store of "0" lists every shown store; any other value restricts the list to that
    // store ID.
    if (own == QLatin1String("0"))
        return QStringLiteral("Select * from SL_Store where StoreShow='1'");
    return "Select * from SL_Store where StoreShow='1' and StoreID=" + QString::number(rtl::strToInt(own));
}

void TSale3Form::FormOnShow()
{
    resetOnShow();
    // The screen opens in the card edit, so the card's button is the default one.
    UserCardOnEnter();
    clearCodedEntry();
    clearEntry();
    openingStep([this] {
        ShowGrid();
        fillList(ui->ComboBox3, "select * from SL_Daogou where DaogouShow = '1' order by DaogouID", "DaogouName");
        fillList(ui->ComboBox4, storeQuery() + " order by StoreID", "StoreName");
        // An empty store list only warns here; BtnOkClick then refuses the card and closes the
        // screen.
        if (ui->ComboBox4->count() == 0)
            ui::showMessage(NoOwnStore);
        fillDiscounts();
    });
    // lbl_flag starts blank on each show, and lbl_QueryFlag "0" marks that no goods picker was
    // opened.
    ui->lbl_flag->clear();
    ui->lbl_QueryFlag->setText(QStringLiteral("0"));
}

bool TSale3Form::ownStoreFound()
{
    // The store is queried again on every OK, so a store removed since the screen was shown closes
    // it.
    LookupQuery.prepare(sharedConnection(), storeQuery());
    LookupQuery.open();
    return !LookupQuery.eof();
}

void TSale3Form::BtnOkClick()
{
    if (!ownStoreFound()) {
        ui::showMessage(NoOwnStore);
        close();
        return;
    }
    // The focus moves to the code edit only when the card is accepted and Label16 shows something.
    if (acceptCard(ui->UserCard->text()) && !rtl::trim(ui->Label16->text()).isEmpty())
        ui->Edit1->setFocus();
}

void TSale3Form::BitBtn8Click()
{
    // An empty code only brings the focus back to the code edit; the current entry stays.
    if (ui->Edit1->text().isEmpty()) {
        ui->Edit1->setFocus();
        return;
    }
    // The previous entry is cleared before the lookup, so a failed lookup leaves it blank.
    ui->Edit2->clear();
    ui->edtMark->clear();
    clearEntry();
    // The code is looked up in the one form the goods maintenance stores it in.
    GoodsQuery.prepare(sharedConnection(), "Select * from Pro2_View_All where Pro2Card = '"
                                               + core::typedName(ui->Edit1->text()) + "' and Pro2Show = 1");
    GoodsQuery.open();
    if (GoodsQuery.eof()) {
        ui::showMessage(QStringLiteral("没有找到该编码的产品！"));
        ui->Edit1->setFocus();
        return;
    }
    ui->Edit2->setText(rtl::trim(GoodsQuery.fieldByName("ProSortName").asString()));
    ui->edtMark->setText(rtl::trim(GoodsQuery.fieldByName("BrandName").asString()));
    ui->EditProName->setText(rtl::trim(GoodsQuery.fieldByName("Pro2Name").asString()));
    ui->EditProPrice->setText(rtl::trim(GoodsQuery.fieldByName("Pro2ShouJia").asString()));
    // The code is cleared and the focus goes to Join, so the next Enter adds the line.
    ui->Edit1->clear();
    ui->BtnJoinBuy->setFocus();
}

void TSale3Form::btnQueryHandClick()
{
    // The flag is set before the picker opens modally, so it is already "1" while the picker runs.
    ui->lbl_QueryFlag->setText(QStringLiteral("1"));
    if (QWidget *picker = screens().builtScreen(QStringLiteral("FrmGoodsQuery")))
        ui::showModal(picker);
}

void TSale3Form::EditProPriceChange() { showDiscountedPrice(); }

void TSale3Form::ProSalePriceOnChange() { showPoints(); }

void TSale3Form::EditProPriceKeyPress(const QLineEdit *edit, QChar &key)
{
    // Enter still reaches the default button.
    if (key == QChar(Enter))
        return;
    ui::filterMoneyKey(edit, key);
}

void TSale3Form::BtnJoinBuyClick()
{
    // An incomplete line leaves the entry untouched and adds nothing.
    if (!lineIsComplete())
        return;
    insertLine();
    showMemberBasket();
    clearCodedEntry();
    clearEntry();
    // Join stops being the default and the focus moves to Pay, ready for the next step.
    ui->BtnJoinBuy->setDefault(false);
    ui->BtnPayMoney->setFocus();
}

void TSale3Form::BtnDeleteItemClick() { deleteCurrentLine(); }

void TSale3Form::BtnCancelBuyClick()
{
    // A blank Label16 means there is no member, so there is no purchase to cancel.
    if (ui->Label16->text().isEmpty())
        return;
    giveUpPurchase();
    ui->UserCard->setFocus();
}

void TSale3Form::BtnPayMoneyClick() { pay(QStringLiteral("1")); }

void TSale3Form::BitBtn1Click() { showHistory(); }

void TSale3Form::BtnCancelClick() { close(); }

void TSale3Form::SaleFormOnClose()
{
    // The query flag goes back to "0" before the basket is closed.
    ui->lbl_QueryFlag->setText(QStringLiteral("0"));
    clearCodedEntry();
    closeBasket();
}

void TSale3Form::ResetForm()
{
    // The payment leaves the focus in the card edit, whose button takes the next card's Enter.
    UserCardOnEnter();
    clearCodedEntry();
    ui->EditProSalePrice->clear();
    ui->EditProJIfen->clear();
    // The quantity goes back to 1 for the next customer's first item.
    ui->EditProShuliang->setText(QStringLiteral("1"));
    resetAfterSale();
}

void TSale3Form::clearCodedEntry()
{
    ui->Edit1->clear();
    ui->Edit2->clear();
    ui->edtMark->clear();
}

// Enter and exit handlers run only when the focus moves between this window's controls, not
// when it comes back from a message box or another window.
void TSale3Form::UserCardOnEnter()
{
    ui->BtnOk->setDefault(true);
    ui->BtnJoinBuy->setDefault(false);
}

void TSale3Form::UserCardOnExit() { ui->BtnOk->setDefault(false); }

void TSale3Form::ProNameOnEnter() { ui->BtnOk->setDefault(false); }

void TSale3Form::Edit1Enter() { ui->BtnScanCode->setDefault(true); }

void TSale3Form::Edit1Exit() { ui->BtnScanCode->setDefault(false); }
