/*
 * A member sale screen built on BasketSaleForm. The constructor wires each button, edit and list
 * to a handler, and most handlers pass straight to the base class's basket steps: accept the card,
 * add a line, delete a line, give up, pay, show history, reset. Showing the screen fills the
 * brand, sort, guide and store lists and the discounts. Which of BitBtn1 and BitBtn2 is the
 * default button follows the focus, so Enter accepts the card while the card edit has focus and
 * adds a line once focus is past it.
 */
#include "sales/SaleForm.h"

#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "ui_SaleForm.h"

namespace {

// Carriage return, the character code the key filter reports for the Enter key.
constexpr char16_t Enter = 13;

} // namespace

TSaleForm::TSaleForm(QWidget *parent) : BasketSaleForm(parent), ui(std::make_unique<Ui::TSaleForm>())
{
    ui->setupUi(this);
    setDialogFrame();
    // The base class's basket logic works on these controls and texts; ComboBox1 is given both as
    // the first list and as the last member.
    bindBasketControls({ui->ComboBox1, ui->ComboBox2, QStringLiteral("卡号不能为空!"),
                        QStringLiteral("录入的卡密码不正确, 请重新录入!"), QStringLiteral("请选择品牌！"),
                        ui->ComboBox1});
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

void TSaleForm::FormOnShow()
{
    resetOnShow();
    // The screen opens in the card edit, so the card's button is the default one.
    UserCardOnEnter();
    // Each list holds only rows whose Show column is '1', ordered by key, and the named column
    // gives each entry's text; the lists are read on every showing.
    openingStep([this] {
        ShowGrid();
        fillList(ui->ComboBox1, "select * from SL_Brand where BrandShow = '1' order by BrandID", "BrandName");
        fillList(ui->ComboBox2, "select * from SL_ProSort where ProSortShow = '1' order by ProSortID",
                 "ProSortName");
        fillList(ui->ComboBox3, "select * from SL_Daogou where DaogouShow = '1' order by DaogouID", "DaogouName");
        fillList(ui->ComboBox4, "select * from SL_Store where StoreShow = '1' order by StoreID", "StoreName");
        fillDiscounts();
    });
    ui->lbl_flag->clear();
}

void TSaleForm::BtnBit1Click()
{
    // Focus moves on to the brand list only when the card is accepted and Label16 still holds text
    // afterwards.
    if (acceptCard(ui->UserCard->text()) && !rtl::trim(ui->Label16->text()).isEmpty())
        ui->ComboBox1->setFocus();
}

void TSaleForm::EditProPriceChange() { showDiscountedPrice(); }

void TSaleForm::ProSalePriceOnChange() { showPoints(); }

void TSaleForm::EditProPriceKeyPress(QChar &key)
{
    // Enter still reaches the default button, which adds the line.
    if (key == QChar(Enter))
        return;
    // Every other key goes through the money filter, which keeps the price edit to amount
    // characters.
    ui::filterMoneyKey(ui->EditProPrice, key);
}

void TSaleForm::BitBtn4Click()
{
    // An incomplete line adds nothing and leaves the entry as typed.
    if (!lineIsComplete())
        return;
    // The basket is shown again after the insert so the new line is listed, then the entry is
    // cleared for the next article and focus moves to BitBtn5, whose click pays.
    insertLine();
    showMemberBasket();
    clearEntry();
    ui->BitBtn5->setFocus();
}

void TSaleForm::BitBtn3Click() { deleteCurrentLine(); }

void TSaleForm::BitBtn6Click()
{
    // Giving up applies only while Label16 holds text.
    if (!ui->Label16->text().isEmpty())
        giveUpPurchase();
}

void TSaleForm::BitBtn5Click() { pay(QStringLiteral("2")); }

void TSaleForm::BtnViewClick() { showHistory(); }

void TSaleForm::BitBtn7Click() { close(); }

void TSaleForm::SaleFormOnClose() { closeBasket(); }

void TSaleForm::ResetForm() { resetAfterSale(); }

// Exactly one of the two is made default: passing BitBtn2 sets BitBtn2 and clears BitBtn1; a
// button other than these two clears both.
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
