/*
 * Runs the retail bill screen. The operator picks a customer: either a member by card, checked for
 * lock, expiry and (when the setting asks) a password, or a walk-in number. Goods are looked up by
 * barcode through the barcode, style and article tables, and each is added as a line in S_Order
 * under the bill number shown. Every lookup shares ADOQuery1, so each one replaces the row the
 * previous one left. The bill's lines live in OrderQuery, which feeds both the grid model and the
 * totals. Each write runs in its own transaction, and the lines are read again after the commit.
 * Payment and the goods picker are separate screens opened by name; the payment dialog reads this
 * screen's labels and calls takeBillNo, showBillNo and ResetForm.
 */
#include "sales/FrmRetailInputBill.h"

#include "core/Amounts.h"
#include "core/BillNumbers.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "members/ViewForm.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridColours.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_FrmRetailInputBill.h"
#include "ui_LoginForm.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

// The bill's lines as the grid shows them (the aliases are its titles); the same text serves
// the file and the server.
const QString OrderSelect = QStringLiteral(
    "Select SO.OrderID 序号, SS.StoreName 店名, SB.BrandName 品牌, SP.ProSortName 类名, AM.Admin_Name 操作员, "
    "SD.DaoGouName 导购员, SO.ProName 产品名, SO.ProPrice 产品价格,  SO.ProSalePrice 打折价, SO.ProJiFen 积分, "
    "SO.ProShuLiang 数量 From S_Order SO Left Join SL_Store SS On SO.StoreID = SS.StoreID Left Join SL_Brand SB "
    "On SO.BrandID = SB.BrandID Left Join SL_ProSort SP On SP.ProSortID = SO.ProSortID Left Join Admin AM On "
    "AM.Admin_ID = SO.AdminID Left Join SL_DaoGou SD On SD.DaoGouID = SO.DaoGouID where ");

const QString NoMemberYet = QStringLiteral("请先录入会员卡信息!");
const QString NoBarcode = QStringLiteral("产品条码不能为空!");
// NoArticle is shown both for a missing style row and for a missing article row.
const QString NoArticle = QStringLiteral("根据录入的产品条码,没有找到对应的货号!");

// Backgrounds of the card entry: the first while a card can be typed, the second while a walk-in
// sale has disabled it.
const QColor CardEnabledColour(0xFF, 0xFF, 0xFF);
const QColor CardDisabledColour(0xA0, 0xA0, 0xA4);

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

void selectAndFocus(QLineEdit *edit)
{
    edit->selectAll();
    edit->setFocus();
}

// The radio is turned on and its click handler runs, also when it was on already.
void chooseRadio(QRadioButton *radio, const std::function<void()> &handler)
{
    if (radio->isChecked())
        handler();
    else
        radio->setChecked(true);
}

} // namespace

// The retail variant sends payments to the screen built as FrmPayType and refuses cards with the
// two messages given.
TFrmRetailInputBill::TFrmRetailInputBill(QWidget *parent)
    : TFrmRetailInputBill({QStringLiteral("FrmPayType"), QStringLiteral("该用户已被锁定!"), QStringLiteral("该卡已过期")},
                          parent)
{
}

TFrmRetailInputBill::TFrmRetailInputBill(const Variant &variant, QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmRetailInputBill>()), m_variant(variant)
{
    ui->setupUi(this);
    setDialogFrame();
    // The model is owned by the form; showLines reloads it from OrderQuery, so the grid always
    // shows the last statement opened there.
    OrderModel = new ui::DataSetModel(this);
    ui->DBGrid1->setModel(OrderModel);
    ui::colourGrid(ui->DBGrid1, ui::MoneyGreen);
    ui->btnJoinIn->setDefault(true);
    setOnShow([this] { FormShow(); });
    setOnClose([this] { FormClose(); });
    // The radio handlers run through onChecked; chooseRadio covers the case where the radio is
    // already on.
    onChecked(ui->RB_CardNo, [this] { RB_CardNoClick(); });
    onChecked(ui->RB_ClientRetail, [this] { RB_ClientRetailClick(); });
    handle(ui->btnok, &QPushButton::clicked, [this] { btnokClick(); });
    handle(ui->BtnScanCode, &QPushButton::clicked, [this] { BtnScanCodeClick(); });
    handle(ui->btnJoinIn, &QPushButton::clicked, [this] { btnJoinInClick(); });
    handle(ui->btnDeletItem, &QPushButton::clicked, [this] { btnDeletItemClick(); });
    handle(ui->btnPayMoney, &QPushButton::clicked, [this] { btnPayMoneyClick(); });
    handle(ui->btnQuery, &QPushButton::clicked, [this] { btnQueryClick(); });
    handle(ui->BtnView, &QPushButton::clicked, [this] { BtnViewClick(); });
    handle(ui->BtnClose, &QPushButton::clicked, [this] { BtnCloseClick(); });
    handle(ui->edt_Price, &QLineEdit::textChanged, [this] { edt_PriceChange(); });
    handle(ui->cb_DisCount, &QComboBox::activated, [this] { cb_DisCountChange(); });
    handle(ui->edt_DisCountPrice, &QLineEdit::textChanged, [this] { edt_DisCountPriceChange(); });
    // Key presses in these three entries go to the handlers below: the first two click a button on
    // Enter, the last filters money keys.
    ui::onKeyPress(ui->edt_CardNo, [this](QChar &key) { edt_CardNoKeyPress(key); });
    ui::onKeyPress(ui->edt_ProdTiao, [this](QChar &key) { edt_ProdTiaoKeyPress(key); });
    ui::onKeyPress(ui->edt_DisCountPrice, [this](QChar &key) { edt_DisCountPriceKeyPress(key); });
}

TFrmRetailInputBill::~TFrmRetailInputBill() = default;

void TFrmRetailInputBill::openLookup(const QString &sql, const QVector<QVariant> &values)
{
    // Every lookup uses ADOQuery1, so each call replaces the row the previous lookup left; callers
    // read what they need before the next one.
    core::openQuery(ADOQuery1, {sql, values});
}

// --- start of a bill ---

void TFrmRetailInputBill::FormShow()
{
    // The three flags start at 0 each time the screen opens; btnQueryClick and the payment dialog
    // set them to 1.
    for (QLabel *flag : {ui->lbl_flag, ui->lbl_QueryFlag, ui->lbl_PrintFlag})
        flag->setText(QStringLiteral("0"));
    // The grid gets its columns with no rows before any bill number is taken, so nothing is shown
    // under a number not yet held.
    openingStep([this] { ShowEmptyOrderGrid(); });
    openingStep([this] { FillDaoGouCombo(); });
    openingStep([this] { FillStoreCombo(); });
    openingStep([this] { NewBillNo(); });
    // Card mode is forced on and its handler run even if it was on from the last visit, which
    // clears any member still shown.
    chooseRadio(ui->RB_CardNo, [this] { RB_CardNoClick(); });
    ui->edt_CardNo->setFocus();
}

void TFrmRetailInputBill::FormClose()
{
    // The print flag is left as it is on close; BtnCloseClick resets it.
    ui->lbl_flag->setText(QStringLiteral("0"));
    ui->lbl_QueryFlag->setText(QStringLiteral("0"));
}

void TFrmRetailInputBill::FillDaoGouCombo()
{
    // The list is rebuilt on each show; index 0 is the default that lookUpBarcode and
    // ClearProductInputs pick.
    ui->cb_DaoGou->clear();
    openLookup(QStringLiteral("Select * From SL_DaoGou"));
    for (; !ADOQuery1.eof(); ADOQuery1.next())
        ui->cb_DaoGou->addItem(ADOQuery1.fieldByName("DaoGouName").asString());
}

void TFrmRetailInputBill::FillStoreCombo()
{
    ui->cb_Store->clear();
    // A store key of 0 on the login form lists every shown store; any other key lists only that
    // store, if it is shown.
    const QString store = rtl::trim(screens().LoginForm->ui->MyDianMianID->text());
    if (store == QLatin1String("0"))
        openLookup(QStringLiteral("Select * from SL_Store where StoreShow = '1'"));
    else
        openLookup(QStringLiteral("Select * from SL_Store where StoreShow = '1' and StoreID = ?"),
                   {rtl::strToInt(store)});
    // With no store found, the list stays empty after the message.
    if (ADOQuery1.eof()) {
        ui::showMessage(QStringLiteral("数据库中没有找到本店的资料，请与管理员联系。"));
        return;
    }
    for (; !ADOQuery1.eof(); ADOQuery1.next())
        ui->cb_Store->addItem(rtl::trim(ADOQuery1.fieldByName("StoreName").asString()));
    // The first store is the default; lines and the payment both read the store by the name shown.
    ui->cb_Store->setCurrentIndex(0);
}

QString TFrmRetailInputBill::billNumber(const QDate &day, qint64 count)
{
    // The count is appended unpadded to the day text; for example, a count of 7 gives the day text
    // followed by 7.
    return billnumbers::dayWithoutZeros(day) + QString::number(count);
}

// A number is used while a line is kept under it or a sale was posted under it: the date
// without leading zeros runs some days together (2008-1-11 and 2008-11-1), and deleted lines
// lower the count.
bool TFrmRetailInputBill::billNumberUsed(const QString &number)
{
    // One row holding the sum of both counts; sales are matched with the same prefix the payment
    // dialog gives FBillNo when it posts.
    openLookup(QStringLiteral("Select (Select Count(*) From S_Order where FBillNo = ?) + (Select Count(*) From S_Sale "
                              "where FBillNo = ?) As Taken"),
               {number, "零售" + number});
    return ADOQuery1.fieldByName("Taken").asInteger() > 0;
}

QString TFrmRetailInputBill::takeBillNo(const QString &held)
{
    // Takes the next number on the shared connection for today's day text, given the number held
    // now and billNumberUsed as the test of a number in use.
    return billnumbers::take(*sharedConnection(),
                             {QStringLiteral("S_Order"), billnumbers::dayWithoutZeros(QDate::currentDate()),
                              [this](const QString &number) { return billNumberUsed(number); }},
                             held);
}

void TFrmRetailInputBill::showBillNo(const QString &number)
{
    // The date shown is today's, and insertLine writes it with each line.
    ui->lbl_BillNo->setText(number);
    ui->lbl_BillDate->setText(rtl::dateToStr(QDate::currentDate()));
}

// Until the new number is taken the screen shows none: a walk-in sale chosen while the database
// is busy posts nothing rather than going on under the member's bill it leaves.
void TFrmRetailInputBill::NewBillNo()
{
    // The number shown is kept as the held one before the label is cleared.
    const QString held = rtl::trim(ui->lbl_BillNo->text());
    ui->lbl_BillNo->clear();
    showBillNo(takeBillNo(held));
}

// --- the customer ---

QList<QPair<QLabel *, QString>> TFrmRetailInputBill::memberFields() const
{
    // Each label with the User_Info column it shows. acceptMember fills them from the member row
    // and clearMember blanks them, so both agree on which labels are the member's.
    return {{ui->lbl_CardNo, "User_Card"},      {ui->lbl_Name, "User_Name"},   {ui->lbl_Gender, "User_Sex"},
            {ui->lbl_JiFen, "User_Num"},        {ui->lbl_SalePrice, "User_MoneyAll"},
            {ui->lbl_ChuZhiJinE, "User_ChuZhi"}, {ui->lbl_Job, "User_Work"},    {ui->lbl_Mobi, "User_Mobi"},
            {ui->lbl_Tel, "User_Tel"},          {ui->lbl_Address, "User_Address"}, {ui->lbl_Memo, "User_Other"}};
}

void TFrmRetailInputBill::clearMember()
{
    // Zero means no member has been accepted.
    m_member = 0;
    // Set, not cleared: a label already empty is left alone, where clearing lays it out again
    // (a payment clears the member three times on its way to the next customer).
    for (const auto &[label, column] : memberFields())
        label->setText(QString());
}

void TFrmRetailInputBill::RB_CardNoClick()
{
    // The member is cleared before the card entry reopens, so a member accepted earlier cannot
    // carry over to the next card typed.
    clearMember();
    ui->edt_CardNo->setEnabled(true);
    ui->edt_CardNo->clear();
    paintBackground(ui->edt_CardNo, CardEnabledColour);
    ui->edt_CardNo->setFocus();
    // With the walk-in number cleared, customerChosen depends on a member being accepted.
    ui->lbl_RetailNo->clear();
    ui->BtnView->setVisible(true);
}

void TFrmRetailInputBill::RB_ClientRetailClick()
{
    // A walk-in sale starts a fresh number, leaving the member's bill and its lines under the old
    // one.
    NewBillNo();
    // The totals belong to the bill now shown: the new number's lines, none so far.
    showBillLines();
    clearMember();
    paintBackground(ui->edt_CardNo, CardDisabledColour);
    ui->edt_CardNo->clear();
    ui->edt_CardNo->setEnabled(false);
    ui->BtnView->setVisible(false);
    // With the walk-in radio on, this click runs showWalkInNumber through btnokClick.
    ui->btnok->click();
}

void TFrmRetailInputBill::edt_CardNoKeyPress(QChar &Key) { ui::clickOnEnter(Key, ui->btnok); }

void TFrmRetailInputBill::btnokClick()
{
    if (ui->RB_CardNo->isChecked())
        acceptMember();
    else if (ui->RB_ClientRetail->isChecked())
        showWalkInNumber();
}

void TFrmRetailInputBill::acceptMember()
{
    const QString card = core::memberCard(ui->edt_CardNo->text());
    // An empty result from core::memberCard refuses the card before any lookup.
    if (card.isEmpty()) {
        ui::showMessage(QStringLiteral("会员卡卡号不能为空,请先输入会员卡号!"));
        ui->edt_CardNo->setFocus();
        return;
    }
    openLookup(QStringLiteral("Select * From User_Info where User_Card = ?"), {card});
    // An unknown card resets the screen, which also drops any member shown before.
    if (ADOQuery1.eof()) {
        ui::showMessage(QStringLiteral("录入的卡号不正确,请核对录入的卡号是否正确!"));
        ResetForm();
        selectAndFocus(ui->edt_CardNo);
        return;
    }
    // Both checks read the User_Info row still open in ADOQuery1; a refusal leaves the labels and
    // m_member as they were.
    if (!cardIsUsable() || !passwordConfirmed())
        return;
    for (const auto &[label, column] : memberFields())
        label->setText(ADOQuery1.fieldByName(column).asString());
    // m_member is set last, only after every check has passed.
    m_member = ADOQuery1.fieldByName("User_ID").asInteger();
    ui->edt_ProdTiao->setFocus();
}

void TFrmRetailInputBill::refuseCard(const QString &message)
{
    ui::showMessage(message);
    ui->edt_CardNo->clear();
    ui->edt_CardNo->setFocus();
}

bool TFrmRetailInputBill::cardIsUsable()
{
    // A User_Stop of exactly 1 locks the card; any other value passes.
    if (ADOQuery1.fieldByName("User_Stop").asInteger() == 1) {
        refuseCard(m_variant.lockedCard);
        return false;
    }
    // A card is valid before its expiry moment only; a card without one has expired.
    const QDateTime expiry = ADOQuery1.fieldByName("User_Date").asDateTime();
    if (!expiry.isValid() || QDateTime::currentDateTime() >= expiry) {
        refuseCard(m_variant.expiredCard);
        return false;
    }
    return true;
}

bool TFrmRetailInputBill::passwordConfirmed()
{
    // The password is asked only when FEnabledCard is 1.
    if (settings().FEnabledCard != 1)
        return true;
    const QString typed = ui::inputBox(QStringLiteral("墨泉舟软件提示"), QStringLiteral("请录入卡密码"), QString());
    // The stored password is trimmed, but the typed one is compared as typed.
    if (typed == rtl::trim(ADOQuery1.fieldByName("User_CardPWD").asString()))
        return true;
    ui::showMessage(QStringLiteral("录入的卡密码不正确,请重新录入!"));
    return false;
}

void TFrmRetailInputBill::showWalkInNumber()
{
    // Counts the cards containing XX and adds one; for example, 41 such cards give XX, the day
    // text and 42. The number is only shown here, not written.
    openLookup(QStringLiteral("Select Count(*) As Cards From User_Info where User_Card Like '%XX%'"));
    const qint64 count = ADOQuery1.fieldByName("Cards").asInteger() + 1;
    ui->lbl_RetailNo->setText(QStringLiteral("XX") + billNumber(QDate::currentDate(), count));
    ui->edt_ProdTiao->setFocus();
}

bool TFrmRetailInputBill::customerChosen() const
{
    // A customer is either a member's card label or a walk-in number; lbl_CardNo is filled only by
    // acceptMember.
    return !rtl::trim(ui->lbl_CardNo->text()).isEmpty() || !rtl::trim(ui->lbl_RetailNo->text()).isEmpty();
}

// --- goods ---

void TFrmRetailInputBill::edt_ProdTiaoKeyPress(QChar &Key) { ui::clickOnEnter(Key, ui->BtnScanCode); }

void TFrmRetailInputBill::BtnScanCodeClick()
{
    // No barcode is looked up before a customer is chosen.
    if (!customerChosen()) {
        ui::showMessage(NoMemberYet);
        return;
    }
    const QString code = enteredBarcode();
    // On an empty code, enteredBarcode has already shown the message and moved the focus.
    if (code.isEmpty())
        return;
    showGoods(code);
}

QString TFrmRetailInputBill::enteredBarcode()
{
    const QString code = core::plainName(ui->edt_ProdTiao->text());
    if (code.isEmpty()) {
        ui::showMessage(NoBarcode);
        ui->edt_ProdTiao->setFocus();
    }
    return code;
}

void TFrmRetailInputBill::showGoods(const QString &code)
{
    // The barcode is remembered only when lookUpBarcode returns true; btnJoinInClick compares
    // against it.
    if (lookUpBarcode(code))
        m_shownBarcode = code;
}

bool TFrmRetailInputBill::lookUpBarcode(const QString &code)
{
    // The chain runs from barcode to style (Pro_Kuan) to article (Pro_Huo), each step keyed by the
    // row before it.
    openLookup(QStringLiteral("Select * From Pro_Tiao where Pro_TiaoTiaoMa = ?"), {code});
    if (ADOQuery1.eof()) {
        refuseBarcode(QStringLiteral("录入的产品条码不正确, 请验证录入的产品条码是否正确!"));
        return false;
    }
    openLookup(QStringLiteral("Select * From Pro_Kuan where Pro_KuanID = ?"), {ADOQuery1.fieldByName("Pro_KuanID").asInteger()});
    if (ADOQuery1.eof()) {
        // A missing style only reports; a missing barcode or article also selects the barcode
        // entry.
        ui::showMessage(NoArticle);
        return false;
    }
    openLookup(QStringLiteral("Select * From Pro_Huo where Pro_HuoID = ?"), {ADOQuery1.fieldByName("Pro_HuoID").asInteger()});
    if (ADOQuery1.eof()) {
        refuseBarcode(NoArticle);
        return false;
    }
    // Sort, brand and note are kept in locals before fillNameField and the price's change handlers
    // reopen ADOQuery1.
    const int sortId = ADOQuery1.fieldByName("Pro_SordID").asInteger();
    const int brandId = ADOQuery1.fieldByName("Pro_BrankID").asInteger();
    const QString note = ADOQuery1.fieldByName("Pro_Other").asString();
    ui->edt_ProdName->setText(ADOQuery1.fieldByName("Pro_HuoName").asString());
    // Setting the price runs edt_PriceChange through its textChanged wiring, which sets the
    // discounted price and so runs CalcJiFen, which may reopen ADOQuery1.
    ui->edt_Price->setText(ADOQuery1.fieldByName("Pro_ShouJia").asString());
    // The discount combo is wired to activated, which setCurrentIndex does not emit, so the next
    // line sets the discounted price to the plain price itself.
    ui->cb_DisCount->setCurrentIndex(0);
    ui->edt_DisCountPrice->setText(rtl::floatToStr(rtl::strToFloat(rtl::trim(ui->edt_Price->text()))));
    fillNameField(ui->edt_SortName, QStringLiteral("Select * From SL_ProSort where ProSortID = ?"), sortId,
                  QStringLiteral("ProSortName"), QStringLiteral("根据录入的产品条码在产品类中没有找到对应的产品类别!"));
    fillNameField(ui->edt_Brand, QStringLiteral("Select * From SL_Brand where BrandID = ?"), brandId,
                  QStringLiteral("BrandName"), QStringLiteral("根据录入的产品条码在品牌中没有找到对应的产品品牌!"));
    // Points follow the discounted price as it reads at this point.
    ui->edt_JiFen->setText(CalcJiFen(ui->edt_DisCountPrice->text()));
    ui->edt_Memo->setText(note);
    ui->cb_DaoGou->setCurrentIndex(0);
    ui->cb_Store->setCurrentIndex(0);
    ui->edt_Num->setText(QStringLiteral("1"));
    return true;
}

void TFrmRetailInputBill::refuseBarcode(const QString &message)
{
    ui::showMessage(message);
    selectAndFocus(ui->edt_ProdTiao);
}

// A name not found is reported and the field keeps what it showed; the lookup goes on.
void TFrmRetailInputBill::fillNameField(QLineEdit *field, const QString &sql, int key, const QString &nameColumn,
                                        const QString &missingMessage)
{
    openLookup(sql, {key});
    if (ADOQuery1.eof())
        ui::showMessage(missingMessage);
    else
        field->setText(rtl::trim(ADOQuery1.fieldByName(nameColumn).asString()));
}

void TFrmRetailInputBill::edt_PriceChange()
{
    // An empty price leaves the discounted price as it is.
    const QString price = rtl::trim(ui->edt_Price->text());
    if (price.isEmpty())
        return;
    // The discount combo's text is read as a number and multiplied; for example, a price of 200
    // with 0.8 gives 160.
    const double discounted = rtl::decimalMul(rtl::strToFloat(price), rtl::strToFloat(ui->cb_DisCount->currentText()));
    ui->edt_DisCountPrice->setText(rtl::floatToStr(discounted));
}

void TFrmRetailInputBill::cb_DisCountChange() { edt_PriceChange(); }

void TFrmRetailInputBill::edt_DisCountPriceChange()
{
    const QString price = rtl::trim(ui->edt_DisCountPrice->text());
    if (price.isEmpty())
        return;
    // A half-typed price (a lone point) has no points yet.
    try {
        ui->edt_JiFen->setText(CalcJiFen(price));
    } catch (const rtl::ConvertError &) {
        ui->edt_JiFen->setText(QStringLiteral("0"));
    }
}

void TFrmRetailInputBill::edt_DisCountPriceKeyPress(QChar &Key) { ui::filterMoneyKey(ui->edt_DisCountPrice, Key); }

QString TFrmRetailInputBill::CalcJiFen(const QString &price)
{
    // Only the whole part counts: 258.6 gives 258.
    const qint64 whole = rtl::trunc(rtl::strToFloat(rtl::trim(price)));
    // No whole part, no points, whatever the setting: an entry cleared after a posting reads nothing.
    if (whole == 0)
        return QStringLiteral("0");
    openLookup(QStringLiteral("Select * From DataSeting"));
    const int setting = ADOQuery1.fieldByName("JiFenSeting").asInteger();
    // Points are the whole price per hundred times the setting. For example, 258 with a setting of
    // 5 gives 12.9, while a setting of 3 gives 7.74, under 10, so 0. A setting of 0 or a negative
    // price also gives 0.
    const double points = rtl::decimalMul(rtl::decimalDiv(double(whole), 100), setting);
    return points < 10 ? QStringLiteral("0") : rtl::floatToStr(points);
}

// --- the bill's lines ---

void TFrmRetailInputBill::btnJoinInClick()
{
    if (!customerChosen())
        return;
    const QString code = enteredBarcode();
    if (code.isEmpty())
        return;
    // A line is the goods the entry shows: a barcode changed since its lookup is looked up
    // first, so no line counts one article's stock under another's name and price.
    if (code != m_shownBarcode) {
        ui::showMessage(QStringLiteral("条码已更改，已重新读取该条码的产品，请核对后再加入!"));
        showGoods(code);
        return;
    }
    // Keys are looked up only once the barcode matches the goods shown.
    if (const std::optional<LineKeys> keys = lineKeys(code))
        insertLine(*keys);
}

std::optional<TFrmRetailInputBill::LineKeys> TFrmRetailInputBill::lineKeys(const QString &code)
{
    // The barcode is looked up again because ADOQuery1 no longer holds its row.
    openLookup(QStringLiteral("Select * From Pro_Tiao where Pro_TiaoTiaoMa = ?"), {code});
    if (ADOQuery1.eof()) {
        refuseBarcode(QStringLiteral("录入的产品条码不正确!"));
        return std::nullopt;
    }
    LineKeys keys;
    keys.goodsId = ADOQuery1.fieldByName("Pro_TiaoID").asInteger();
    // Sort and brand are found by the names in the entry fields, not by the article's keys; a name
    // not found gives 0.
    keys.sortId = keyByName("SL_ProSort", "ProSortName", "ProSortID", ui->edt_SortName->text());
    keys.brandId = keyByName("SL_Brand", "BrandName", "BrandID", ui->edt_Brand->text());
    return keys;
}

int TFrmRetailInputBill::keyByName(const QString &table, const QString &nameColumn, const QString &keyColumn,
                                   const QString &name)
{
    // Only the name is a parameter; table and columns are built into the text from the callers'
    // fixed names. When several rows share a name, the lowest key is taken.
    openLookup("Select " + keyColumn + " From " + table + " where " + nameColumn + " = ? Order By " + keyColumn,
               {rtl::trim(name)});
    return ADOQuery1.eof() ? 0 : ADOQuery1.fieldByName(keyColumn).asInteger();
}

// Everything is converted and checked before the line is written: a refused line writes
// nothing, and the totals are read back from the lines that were written.
void TFrmRetailInputBill::insertLine(const LineKeys &keys)
{
    // Digits only, so a sign, a decimal point or spaces refuse the quantity.
    static const QRegularExpression wholeNumber(QStringLiteral(R"(^\d+$)"));
    const QString quantityText = rtl::trim(ui->edt_Num->text());
    const auto refuse = [](const QString &message, QLineEdit *edit) {
        ui::showMessage(message);
        selectAndFocus(edit);
    };
    if (amounts::unkeptCount(quantityText))
        return refuse(amounts::countLimitMessage(QStringLiteral("数量")), ui->edt_Num);
    // Zero passes the pattern (for example, 000) and is refused here.
    if (!wholeNumber.match(quantityText).hasMatch() || rtl::strToInt(quantityText) <= 0)
        return refuse(QStringLiteral("数量只能为正整数!"), ui->edt_Num);
    // Prices and points are whole numbers on a bill line.
    const auto whole = [](const QLineEdit *edit) { return std::trunc(rtl::strToCurr(edit->text())); };
    // Prices and points are truncated, not rounded: 19.99 becomes 19.
    const amounts::SaleLine line = {whole(ui->edt_Price), whole(ui->edt_DisCountPrice), whole(ui->edt_JiFen),
                                    rtl::strToInt(quantityText)};
    if (const std::optional<amounts::LineRefusal> refusal = amounts::refuseLine(line))
        return refuse(refusal->message, lineEntry(refusal->entry));
    const int quantity = int(line.quantity);
    const double price = line.price;
    const double salePrice = line.salePrice;
    // Points are stored per piece; showTotals multiplies them by the quantity.
    const qint64 points = amounts::wholePoints(line.piecePoints);
    // Guide and store keys come from the names shown, 0 when not found; the line's UserID is
    // written as 0.
    const int guideId = keyByName("SL_DaoGou", "DaoGouName", "DaoGouID", ui->cb_DaoGou->currentText());
    const int storeId = keyByName("SL_Store", "StoreName", "StoreID", ui->cb_Store->currentText());
    const core::Statement insert(
        QStringLiteral("Insert Into S_Order(StoreID, UserID, BrandID, ProSortID, AdminID, DaoGouID, ProName, ProPrice, "
                       "ProSalePrice, ProJiFen, FTiaoID, ProShuLiang, OrderOther, FBillNo, FBillDate)  values(?, 0, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {storeId, keys.brandId, keys.sortId, core::operatorId(), guideId, rtl::trim(ui->edt_ProdName->text()),
         price, salePrice, points, keys.goodsId, quantity, rtl::trim(ui->edt_Memo->text()),
         billnumbers::required(ui->lbl_BillNo->text()), rtl::trim(ui->lbl_BillDate->text())});
    // The transaction opens only after every lookup, so it covers just the insert.
    db::Transaction transaction(*sharedConnection());
    // On a false result nothing after runs, and the entry keeps its values for another try.
    if (!core::runStep(ADOQuery1, insert, QStringLiteral("向销售临时表插入记录时出错,事务已回滚,SQL语句如下：\r")))
        return;
    transaction.commit();
    // The entry, including the remembered barcode, is cleared only after the commit, so the next
    // line needs a fresh lookup.
    clearEntry();
    ui->edt_ProdTiao->setFocus();
    // Reading the lines again is handed to core::afterCommit, after the committed write.
    core::afterCommit([this] { showBillLines(); });
}

QLineEdit *TFrmRetailInputBill::lineEntry(int entry) const
{
    switch (entry) {
    // Any entry other than the three named ones maps to the quantity.
    case amounts::LineRefusal::Price:
        return ui->edt_Price;
    case amounts::LineRefusal::SalePrice:
        return ui->edt_DisCountPrice;
    case amounts::LineRefusal::Points:
        return ui->edt_JiFen;
    default:
        return ui->edt_Num;
    }
}

void TFrmRetailInputBill::clearEntry()
{
    ui->edt_ProdTiao->clear();
    ClearProductInputs();
}

void TFrmRetailInputBill::ClearProductInputs()
{
    // Clearing the remembered barcode makes btnJoinInClick look the code up again.
    m_shownBarcode.clear();
    for (QLineEdit *edit : {ui->edt_SortName, ui->edt_Brand, ui->edt_ProdName, ui->edt_Memo})
        edit->clear();
    // Setting the price to 0 also runs edt_PriceChange, which sets the discounted price to 0
    // before the line below does.
    ui->edt_Price->setText(QStringLiteral("0"));
    ui->cb_DisCount->setCurrentIndex(0);
    ui->edt_DisCountPrice->setText(QStringLiteral("0"));
    ui->cb_DaoGou->setCurrentIndex(0);
    ui->cb_Store->setCurrentIndex(0);
    ui->edt_JiFen->setText(QStringLiteral("0"));
    ui->edt_Num->setText(QStringLiteral("1"));
}

void TFrmRetailInputBill::btnDeletItemClick()
{
    const QModelIndex current = ui->DBGrid1->currentIndex();
    // With no rows there is nothing to delete; with no current cell, the first row's line is
    // taken.
    if (OrderModel->rowCount() == 0)
        return;
    // Column 0 is OrderID, the first column of OrderSelect.
    const QString key = OrderModel->text(current.isValid() ? current.row() : 0, 0);
    if (key.isEmpty())
        return;
    // Only a line of the bill shown is deleted; the totals follow what is left of it.
    db::Transaction transaction(*sharedConnection());
    if (!core::runStep(ADOQuery1,
                       {QStringLiteral("Delete from S_Order where OrderID = ? and FBillNo = ?"),
                        {rtl::strToInt(key), rtl::trim(ui->lbl_BillNo->text())}},
                       QStringLiteral("删除当前记录时出错,事务已回滚!"), false))
        return;
    transaction.commit();
    core::afterCommit([this] { showBillLines(); });
}

void TFrmRetailInputBill::ShowEmptyOrderGrid()
{
    // OrderID = -1 selects no line, so the grid gets its titled columns, no rows and zero totals.
    showLines(QStringLiteral("SO.OrderID = -1 "), {});
    FormatGrid();
}

void TFrmRetailInputBill::showBillLines()
{
    // The lines of the number shown, in the order they were added.
    showLines(QStringLiteral("SO.FBillNo = ? Order By SO.OrderID"), {rtl::trim(ui->lbl_BillNo->text())});
    FormatGrid();
}

void TFrmRetailInputBill::showLines(const QString &condition, const QVector<QVariant> &values)
{
    core::openQuery(OrderQuery, {OrderSelect + condition, values});
    OrderModel->load(OrderQuery);
    showTotals();
}

// The totals are the sums of the lines shown: stored sale price times quantity, quantity, and
// stored points times quantity.
void TFrmRetailInputBill::showTotals()
{
    double money = 0;
    qint64 pieces = 0;
    qint64 points = 0;
    for (OrderQuery.first(); !OrderQuery.eof(); OrderQuery.next()) {
        // Columns are read by the aliases of OrderSelect; for example, lines at 19.9 × 3 and 5 × 2
        // give 69.7 and 5 pieces.
        const int quantity = OrderQuery.fieldByName("数量").asInteger();
        money = rtl::toCurrency(money + rtl::decimalMul(OrderQuery.fieldByName("打折价").asFloat(), quantity));
        pieces += quantity;
        points += OrderQuery.fieldByName("积分").asInteger() * qint64(quantity);
    }
    // The dataset is put back on its first row after summing.
    OrderQuery.first();
    ui->lbl_TotalPrice->setText(rtl::floatToStr(money));
    ui->lbl_TotalNum->setText(QString::number(pieces));
    // pointsTotal may be null; the points sum is shown only where that label is set.
    if (pointsTotal)
        pointsTotal->setText(QString::number(points));
}

void TFrmRetailInputBill::FormatGrid()
{
    ui::setColumnWidths(ui->DBGrid1, {30}, 80);
}

// --- other screens ---

void TFrmRetailInputBill::btnPayMoneyClick()
{
    // A member counts once the stored-value label is filled; a walk-in counts once it has a
    // number.
    const bool customer = ui->RB_CardNo->isChecked() ? !rtl::trim(ui->lbl_ChuZhiJinE->text()).isEmpty()
                                                     : !rtl::trim(ui->lbl_RetailNo->text()).isEmpty();
    // A totals label and at least one grid row are also needed; the payment dialog checks the
    // lines again under its own lock.
    if (!customer || rtl::trim(ui->lbl_TotalPrice->text()).isEmpty() || OrderModel->rowCount() == 0)
        return;
    // The payment screen is built by the name in the variant; a null result opens nothing.
    if (QWidget *payment = screens().builtScreen(m_variant.paymentScreen))
        ui::showModal(payment);
}

void TFrmRetailInputBill::btnQueryClick()
{
    // Both flags go to 1 before the picker opens; FormShow and FormClose put them back to 0.
    ui->lbl_flag->setText(QStringLiteral("1"));
    ui->lbl_QueryFlag->setText(QStringLiteral("1"));
    if (QWidget *picker = screens().builtScreen(QStringLiteral("FrmGoodsQuery")))
        ui::showModal(picker);
}

void TFrmRetailInputBill::BtnViewClick()
{
    const QString card = rtl::trim(ui->lbl_CardNo->text());
    // With no member card there is no history to show.
    if (card.isEmpty())
        return;
    TViewForm::ShowMemberHistory(card, this);
}

// --- reset and close ---

void TFrmRetailInputBill::ResetForm()
{
    clearMember();
    ui->edt_CardNo->clear();
    clearEntry();
    ui->lbl_RetailNo->clear();
    chooseRadio(ui->RB_CardNo, [this] { RB_CardNoClick(); });
    ui->edt_CardNo->setFocus();
    // Lines already added stay on the bill, which keeps its number: the grid and the totals
    // show them, so what is paid later is what is shown. Read last: after a posting the screen
    // is reset even when they cannot be read.
    showBillLines();
}

void TFrmRetailInputBill::BtnCloseClick()
{
    // ResetForm already clears the card and walk-in number; the print flag goes back to 0 only on
    // this close.
    ResetForm();
    ui->edt_CardNo->clear();
    ui->lbl_RetailNo->clear();
    ui->lbl_PrintFlag->setText(QStringLiteral("0"));
    close();
}
