/*
 * Runs the basket-sale screen. bindBasketControls must run first, since it binds the edits and the
 * grid model that every later call uses. A card read through acceptCard is checked (found, not
 * locked, not expired, password when cards need one), and showMember then sets CurUserID and
 * reloads the grid through showMemberBasket. Each entered line passes lineIsComplete before
 * insertLine writes it to S_Order under CurUserID. ShowGrid re-runs SaleGridSQL to refill the grid
 * and the money and points totals, and pay hands a basket in whole cents to the payment screen.
 * resetOnShow, giveUpPurchase and closeBasket return CurUserID to NoMember or drop the member's
 * unpaid lines.
 */
#include "sales/BasketSaleForm.h"

#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "members/MemberCommon.h"
#include "members/ViewForm.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The select ends in "where " so that basketQuery appends the condition. ShowGrid and
// basketInCents read the total columns by the aliases given here, and deleteCurrentLine takes the
// line key from column 0.
const QString BasketSelect = QStringLiteral(
    "select OrderID as 序号,ProSortName as 类别,ProName as 产品,ProPrice as 价格, ProSalePrice as 打折价,"
    "ProJifen as 积分,ProShuliang as 数量,ProSalePrice2 as 总价格,ProJifen2 as 总积分,"
    "brandName as 品牌,DaogouName as 导购,StoreName as 店名 from S_Order_All where ");

// One width for each of the twelve selected columns, in the select's order, so a column added to
// BasketSelect needs its width here too.
const int BasketColumnWidths[] = {60, 80, 200, 60, 60, 60, 60, 60, 60, 90, 50, 75};

// Points of one piece: the discounted price divided by 100 first, then times the setting, on
// the exact decimal values so 29 at 100 points per 100 gives 29.
qint64 piecePoints(double salePrice)
{
    return rtl::trunc(rtl::decimalMul(rtl::decimalDiv(salePrice, 100), settings().JifenSeting));
}

// Any widget that is neither a combo box nor a line edit gives empty text, so an isEmpty check on
// it always fails.
QString textOf(const QWidget *widget)
{
    if (const auto *list = qobject_cast<const QComboBox *>(widget))
        return list->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    return {};
}

// The closure reads the text only when passesChecks calls it, not when the check list is built, so
// the widget must outlive the list.
std::function<bool()> isEmpty(const QWidget *widget)
{
    return [widget] { return textOf(widget).isEmpty(); };
}

// Judged when the check runs, by the same rule the price and points edits follow everywhere on
// this screen.
std::function<bool()> notNumeric(const QLineEdit *edit)
{
    return [edit] { return !BasketSaleForm::IsNumeric(edit->text()); };
}

} // namespace

BasketSaleForm::BasketSaleForm(QWidget *parent) : ui::Form(parent) {}

BasketSaleForm::~BasketSaleForm() = default;

template <class T>
T *BasketSaleForm::part(const char *name) const
{
    // Looks a control up by object name. The assertion stops a debug build when the form has no
    // control of that name.
    T *control = component<T>(QLatin1String(name));
    Q_ASSERT(control);
    return control;
}

void BasketSaleForm::bindBasketControls(const Differences &differences)
{
    // The brand and category widgets and some messages come from Differences, so this must run
    // before any check or insert reads them.
    m_differences = differences;
    UserCardEdit = part<QLineEdit>("UserCard");
    PriceEdit = part<QLineEdit>("EditProPrice");
    SalePriceEdit = part<QLineEdit>("EditProSalePrice");
    // Parented to the form, which therefore owns and deletes the model.
    BasketModel = new ui::DataSetModel(this);
    part<QTableView>("DBGrid2")->setModel(BasketModel);
}

// Member key 0 holds the barcode bills' kept lines, never a basket: with no member shown the
// grid shows its columns and no line.
QString BasketSaleForm::basketQuery(int userId)
{
    if (userId == NoMember)
        return BasketSelect + "OrderID is null";
    // The key is written as a number, so it needs no quoting.
    return BasketSelect + "UserID=" + QString::number(userId);
}

void BasketSaleForm::execute(const QString &sql)
{
    // Shares WriteQuery with insertLine; preparing replaces whatever statement it held before.
    WriteQuery.prepare(sharedConnection(), sql);
    WriteQuery.execute();
}

QList<QPair<QLabel *, QString>> BasketSaleForm::memberFields() const
{
    // Label16 shows the card, and the other methods treat a non-empty Label16 as "a member is
    // shown" (the first check, pay, showHistory, closeBasket).
    const QList<QPair<const char *, QString>> names = {
        {"Label16", "User_Card"},      {"Label17", "User_Name"},      {"Label18", "User_Sex"},
        {"Label19", "User_Brithday"},  {"Label20", "User_ChuZhi"},    {"Label21", "User_Num"},
        {"Label22", "User_MoneyAll"},  {"Label23", "User_Work"},      {"Label24", "User_LikeColor"},
        {"Label25", "User_Yaowei"},    {"Label26", "User_Size"},      {"Label27", "User_Tel"},
        {"Label28", "User_Mobi"},      {"Label29", "User_Address"},   {"Label45", "User_Other"}};
    QList<QPair<QLabel *, QString>> fields;
    for (const auto &[name, column] : names)
        fields.append({part<QLabel>(name), column});
    return fields;
}

// Leaves CurUserID alone; callers set it to NoMember themselves when the member is dropped.
void BasketSaleForm::clearMember()
{
    UserCardEdit->clear();
    for (const auto &[label, column] : memberFields())
        label->clear();
}

void BasketSaleForm::resetOnShow()
{
    // The password prompt's flag and answer live on this form; passwordConfirmed raises the flag
    // to "1" and reads the answer.
    part<QLabel>("lbl_CardPwdFlag")->setText(QStringLiteral("0"));
    part<QLabel>("lbl_CardPwd")->clear();
    UserCardEdit->setFocus();
    CurUserID = NoMember;
    clearMember();
    part<QLabel>("LabelMoneyAll")->setText(QStringLiteral("0"));
    part<QLabel>("JifenAll")->setText(QStringLiteral("0"));
    part<QLineEdit>("EditProShuliang")->setText(QStringLiteral("1"));
    part<QLabel>("Label10")->setText(CaptionLikeColor + "：");
    part<QLabel>("Label11")->setText(CaptionYaowei + "：");
    part<QLabel>("Label12")->setText(CaptionSize + "：");
    // Points and the discounted price are editable only when their setting is exactly 1.
    part<QLineEdit>("EditProJIfen")->setReadOnly(settings().JifenModiYesOrNo != 1);
    SalePriceEdit->setReadOnly(settings().JinEModiYesOrNo != 1);
    // Only the query is reset here; the grid shows the empty basket the next time ShowGrid runs.
    SaleGridSQL = basketQuery(NoMember);
}

void BasketSaleForm::fillList(QComboBox *list, const QString &sql, const QString &nameColumn)
{
    LookupQuery.prepare(sharedConnection(), sql);
    LookupQuery.open();
    list->clear();
    for (; !LookupQuery.eof(); LookupQuery.next())
        list->addItem(rtl::trim(LookupQuery.fieldByName(nameColumn).asString()));
    // With no rows the index is -1, so currentText is empty and the isEmpty check for that list
    // refuses the line.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void BasketSaleForm::fillDiscounts()
{
    auto *discounts = part<QComboBox>("ComboBox5");
    LookupQuery.prepare(sharedConnection(), QStringLiteral("select * from SL_Zhekou order by ZhekouID"));
    LookupQuery.open();
    discounts->clear();
    int selected = 0;
    // selected ends at the last row marked "1": with marks 0, 1, 1 it is 2, and with none marked
    // it stays 0.
    for (; !LookupQuery.eof(); LookupQuery.next()) {
        if (rtl::trim(LookupQuery.fieldByName("ZhekouSelected").asString()) == QLatin1String("1"))
            selected = discounts->count();
        discounts->addItem(rtl::trim(LookupQuery.fieldByName("ZhekouValue").asString()));
    }
    // An empty table leaves no current discount, and showDiscountedPrice then clears the sale
    // price.
    discounts->setCurrentIndex(discounts->count() > 0 ? selected : -1);
}

bool BasketSaleForm::acceptCard(const QString &typedCard)
{
    const QString card = core::memberCard(typedCard);
    // An empty card is refused here, before any lookup.
    if (card.isEmpty()) {
        ui::showMessage(m_differences.emptyCard);
        UserCardEdit->setFocus();
        return false;
    }
    MemberQuery.prepare(sharedConnection(), "select * from User_Info where User_Card = '" + card + "'");
    MemberQuery.open();
    // Short-circuits, so the password is asked only for a card found, unlocked and unexpired, and
    // each refusal shows its own message.
    if (!cardIsUsable(MemberQuery) || !passwordConfirmed(MemberQuery))
        return false;
    // Kept only for an accepted card: the receipt prints it for the member on show.
    CurUserCard = card;
    showMember(MemberQuery);
    return true;
}

void BasketSaleForm::refuseCard(const QString &message)
{
    ui::showMessage(message);
    // The card edit is emptied so that the next swipe starts clean.
    UserCardEdit->clear();
    UserCardEdit->setFocus();
}

bool BasketSaleForm::cardIsUsable(const db::DataSet &member)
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
    // A card expiring exactly now is refused as well, since the comparison is >=.
    if (!expiry.isValid() || QDateTime::currentDateTime() >= expiry) {
        refuseCard(QStringLiteral("该卡已过期!"));
        return false;
    }
    return true;
}

bool BasketSaleForm::passwordConfirmed(const db::DataSet &member)
{
    // When cards need no password, any usable card is accepted.
    if (settings().FEnabledCard != 1)
        return true;
    auto *prompt = qobject_cast<QDialog *>(screens().builtScreen(QStringLiteral("FrmCardPwd")));
    // When the prompt is missing or is not a dialog, the card is refused without a message.
    if (!prompt)
        return false;
    auto *answer = part<QLabel>("lbl_CardPwd");
    part<QLabel>("lbl_CardPwdFlag")->setText(QStringLiteral("1"));
    // The prompt empties the answer as it shows, so only an answer given to it now counts, and
    // a cancelled prompt refuses the card.
    const bool confirmed = ui::showModal(prompt) == 1;
    const QString stored = rtl::trim(member.fieldByName("User_CardPWD").asString());
    // Both sides are trimmed, so spaces around the stored or typed password don't matter; the
    // comparison is case-sensitive.
    if (confirmed && rtl::trim(answer->text()) == stored)
        return true;
    ui::showMessage(m_differences.wrongPassword);
    return false;
}

void BasketSaleForm::showMember(const db::DataSet &member)
{
    // The edit is emptied after a good read too, so the next card can be swiped straight in.
    UserCardEdit->clear();
    for (const auto &[label, column] : memberFields())
        label->setText(member.fieldByName(column).asString());
    // Must be set before showMemberBasket, which builds its query from CurUserID.
    CurUserID = member.fieldByName("User_ID").asInteger();
    // The grid, total and payment follow the member shown: a basket left by the card before
    // must never be shown or paid under this one.
    showMemberBasket();
}

void BasketSaleForm::showDiscountedPrice()
{
    const QString price = rtl::trim(PriceEdit->text());
    // With no price typed, the discounted price is left as it stands.
    if (price.isEmpty())
        return;
    // Without a chosen rate (none listed, or blanked by the payment for the next customer) no
    // price is made up: the line waits for a discount to be chosen.
    const QString rateText = part<QComboBox>("ComboBox5")->currentText();
    if (rateText.isEmpty()) {
        SalePriceEdit->clear();
        return;
    }
    const double rate = rtl::strToFloat(rateText);
    const int decimals = amounts::discountDecimals(settings().FFloatNum);
    // The product is taken on exact decimals before rounding: 19.99 at rate 0.8 gives exactly
    // 15.992, then it is rounded to the places discountDecimals derives from FFloatNum.
    const double discounted = rtl::roundTo(rtl::decimalMul(rtl::strToFloat(price), rate), -decimals);
    SalePriceEdit->setText(rtl::floatToStr(discounted));
}

void BasketSaleForm::showPoints()
{
    const QString salePrice = rtl::trim(SalePriceEdit->text());
    if (salePrice.isEmpty())
        return;
    // Non-numeric text is refused before strToFloat could turn it into a number.
    if (!IsNumeric(salePrice)) {
        ui::showMessage(QStringLiteral("打折价只能为数字!"));
        SalePriceEdit->setFocus();
        return;
    }
    // Points are whole, through piecePoints' truncation.
    part<QLineEdit>("EditProJIfen")->setText(QString::number(piecePoints(rtl::strToFloat(salePrice))));
}

// The line's goods, who sells them where, and a price that is a number.
QList<ui::EntryCheck> BasketSaleForm::describedChecks() const
{
    const auto *member = part<QLabel>("Label16");
    auto *name = part<QLineEdit>("EditProName");
    auto *guide = part<QComboBox>("ComboBox3");
    auto *store = part<QComboBox>("ComboBox4");
    const Differences &own = m_differences;
    // passesChecks stops at the first failure, so the card check comes first and a missing card
    // hides every other fault. The brand check may focus a different widget than the one it reads.
    return {
        {[member] { return member->text().isEmpty(); }, QStringLiteral("请先刷卡！"), UserCardEdit},
        {isEmpty(own.brand), own.noBrand, own.noBrandFocus},
        {isEmpty(own.category), QStringLiteral("请选择分类！"), own.category},
        {isEmpty(guide), QStringLiteral("请选择导购！"), guide},
        {isEmpty(store), QStringLiteral("请选择店名！"), store},
        {isEmpty(name), QStringLiteral("产品不能为空！"), name},
        {isEmpty(PriceEdit), QStringLiteral("价格不能为空！"), PriceEdit},
        {notNumeric(PriceEdit), QStringLiteral("价格只能为数字!"), PriceEdit},
    };
}

// The discounted price, the points and the quantity, once the price is one the line may carry.
QList<ui::EntryCheck> BasketSaleForm::pricedChecks() const
{
    // An equal price passes; only a discounted price above the price is refused. This check runs
    // only after the two numeric checks above it have passed.
    const auto aboveList = [this] {
        return rtl::strToFloat(SalePriceEdit->text()) > rtl::strToFloat(PriceEdit->text());
    };
    auto *points = part<QLineEdit>("EditProJIfen");
    auto *quantity = part<QLineEdit>("EditProShuliang");
    return {
        {isEmpty(SalePriceEdit), QStringLiteral("打折价不能为空！"), SalePriceEdit},
        {notNumeric(SalePriceEdit), QStringLiteral("打折价只能为数字!"), SalePriceEdit},
        {aboveList, QStringLiteral("打折价不能大于价格!"), SalePriceEdit},
        {isEmpty(points), QStringLiteral("积分不能为空！"), points},
        {notNumeric(points), QStringLiteral("积分只能为数字!"), points},
        {isEmpty(quantity), QStringLiteral("数量不能为空！"), quantity},
        {[quantity] { return !IsInteger(quantity->text()); }, QStringLiteral("数量只能为正整数!"), quantity},
        {[quantity] { return amounts::unkeptCount(quantity->text()); },
         amounts::countLimitMessage(QStringLiteral("数量")), quantity},
    };
}

// A price finer than cents (or beyond what the money columns keep) is refused as the price's own
// fault before the discounted price is judged: rounded to cents, that one can come out above
// the price it was computed from.
bool BasketSaleForm::priceIsKept()
{
    const QString refusal = amounts::typedMoneyRefusal(PriceEdit->text(), QStringLiteral("价格"));
    // An empty refusal accepts the price; otherwise the result of members::refuseSelected decides.
    return refusal.isEmpty() || members::refuseSelected(refusal, PriceEdit);
}

bool BasketSaleForm::lineIsComplete()
{
    // Each stage runs only when the one before has passed, so at most one message is shown and the
    // exact-storage check sees numbers that are already valid.
    return ui::passesChecks(describedChecks()) && priceIsKept() && ui::passesChecks(pricedChecks())
           && lineIsKept();
}

amounts::SaleLine BasketSaleForm::enteredLine() const
{
    // Called only after the checks, so every text already converts to a number.
    return {rtl::strToFloat(PriceEdit->text()), rtl::strToFloat(SalePriceEdit->text()),
            rtl::strToFloat(part<QLineEdit>("EditProJIfen")->text()),
            rtl::strToInt(part<QLineEdit>("EditProShuliang")->text())};
}

// The prices, the points and the line's totals are stored exactly, or the line is refused.
bool BasketSaleForm::lineIsKept()
{
    const std::optional<amounts::LineRefusal> refusal = amounts::refuseLine(enteredLine());
    if (!refusal)
        return true;
    // refusal->entry picks the edit to focus: 0 price, 1 discounted price, 2 points, 3 quantity.
    QLineEdit *const entries[] = {PriceEdit, SalePriceEdit, part<QLineEdit>("EditProJIfen"),
                                  part<QLineEdit>("EditProShuliang")};
    ui::showMessage(refusal->message);
    entries[refusal->entry]->setFocus();
    return false;
}

void BasketSaleForm::insertLine()
{
    const amounts::SaleLine line = enteredLine();
    // A name that matches no row gives ID 0, and the line is stored with 0 in that column.
    const int storeId = GetObjID("SL_Store", "StoreName", part<QComboBox>("ComboBox4")->currentText(), "Storeid");
    const int brandId = GetObjID("SL_Brand", "BrandName", textOf(m_differences.brand), "BrandID");
    const int sortId = GetObjID("SL_ProSort", "ProSortName", textOf(m_differences.category), "ProSortId");
    const int guideId = GetObjID("SL_Daogou", "DaogouName", part<QComboBox>("ComboBox3")->currentText(), "DaogouID");
    // The operator's ID is read from the login screen's MyAdminID text.
    const int adminId = rtl::strToInt(screens().LoginForm->ui->MyAdminID->text());
    // Opened only so a row can be appended through it; insert starts the row and post writes it.
    WriteQuery.prepare(sharedConnection(), QStringLiteral("select * from S_Order where OrderID=0"));
    WriteQuery.open();
    WriteQuery.insert();
    // The line goes into the basket of the member shown, as read with the card.
    WriteQuery.setField("UserID", CurUserID);
    WriteQuery.setField("StoreID", storeId);
    WriteQuery.setField("BrandID", brandId);
    WriteQuery.setField("ProSortID", sortId);
    WriteQuery.setField("DaogouID", guideId);
    WriteQuery.setField("AdminID", adminId);
    WriteQuery.setField("ProName", part<QLineEdit>("EditProName")->text());
    WriteQuery.setField("ProPrice", line.price);
    WriteQuery.setField("ProSalePrice", line.salePrice);
    WriteQuery.setField("ProShuliang", line.quantity);
    // Whole points, the way the sale, the member and a return count them; the line total from
    // the exact decimal values, so no float noise is stored.
    WriteQuery.setField("ProJifen", amounts::wholePoints(line.piecePoints));
    // Computed on exact decimals, so 15.99 times 3 stores 47.97.
    WriteQuery.setField("ProSalePrice2", rtl::decimalMul(line.salePrice, double(line.quantity)));
    WriteQuery.setField("ProJifen2", amounts::linePoints(line.piecePoints, line.quantity));
    WriteQuery.setField("OrderOther", part<QLineEdit>("EditOrderOther")->text());
    WriteQuery.post();
}

void BasketSaleForm::clearEntry()
{
    part<QLineEdit>("EditProName")->clear();
    PriceEdit->clear();
    SalePriceEdit->clear();
    part<QLineEdit>("EditProJIfen")->clear();
    part<QLineEdit>("EditOrderOther")->clear();
    // The member and the chosen lists stay as they are; only the line's own entries are reset,
    // with a quantity of 1 ready for the next piece.
    part<QLineEdit>("EditProShuliang")->setText(QStringLiteral("1"));
}

int BasketSaleForm::GetObjID(const QString &table, const QString &keyField, const QString &keyValue,
                             const QString &resultField)
{
    // Only keyValue passes through escapeSql; the table and field names come from this file's own
    // literals.
    LookupQuery.prepare(sharedConnection(),
                        "select * from " + table + " where " + keyField + " = '" + escapeSql(keyValue) + "'");
    LookupQuery.open();
    return LookupQuery.eof() ? 0 : LookupQuery.fieldByName(resultField).asInteger();
}

int BasketSaleForm::ShowGrid()
{
    auto *grid = part<QTableView>("DBGrid2");
    BasketQuery.prepare(sharedConnection(), SaleGridSQL);
    BasketQuery.open();
    // The model is refilled first, and the totals below walk the same query again.
    BasketModel->load(BasketQuery);
    ui::setColumnWidths(grid, QList<int>(std::begin(BasketColumnWidths), std::end(BasketColumnWidths)));
    double money = 0;
    double points = 0;
    for (BasketQuery.first(); !BasketQuery.eof(); BasketQuery.next()) {
        // Each running sum passes through toCurrency, so the total is kept at currency precision
        // after every line.
        money = rtl::toCurrency(money + BasketQuery.fieldByName("总价格").asFloat());
        points = rtl::toCurrency(points + BasketQuery.fieldByName("总积分").asFloat());
    }
    part<QLabel>("LabelMoneyAll")->setText(rtl::formatMoney(money));
    part<QLabel>("JifenAll")->setText(rtl::formatMoney(points));
    return 1;
}

void BasketSaleForm::deleteCurrentLine()
{
    if (BasketModel->rowCount() == 0)
        return;
    const QModelIndex current = part<QTableView>("DBGrid2")->currentIndex();
    // With no current row, the first line is deleted; column 0 holds the order key.
    const QString key = BasketModel->text(current.isValid() ? current.row() : 0, 0);
    // No line is deleted when no member is shown.
    if (key.isEmpty() || CurUserID == NoMember)
        return;
    // Only a line of the shown member's basket: the grid may still show what was read before.
    execute("delete from S_Order where OrderID=" + QString::number(rtl::strToInt(key))
            + " and UserID=" + QString::number(CurUserID));
    showMemberBasket();
}

void BasketSaleForm::showMemberBasket()
{
    // With NoMember this shows the column headers and no line.
    SaleGridSQL = basketQuery(CurUserID);
    ShowGrid();
}

void BasketSaleForm::deleteBasket()
{
    if (CurUserID == NoMember)
        return;
    // Removes every unpaid line of the member; the reload that follows then shows an empty grid.
    execute("delete from S_Order where UserID=" + QString::number(CurUserID));
    showMemberBasket();
}

void BasketSaleForm::giveUpPurchase()
{
    deleteBasket();
    CurUserCard.clear();
    CurUserID = NoMember;
    clearMember();
    part<QLabel>("LabelMoneyAll")->setText(QStringLiteral("0"));
    part<QLabel>("JifenAll")->setText(QStringLiteral("0"));
}

void BasketSaleForm::pay(const QString &flag)
{
    // The flag is written even when the payment screen does not open below.
    part<QLabel>("lbl_flag")->setText(flag);
    // No payment without a member, a total, or at least one line in the grid.
    if (part<QLabel>("Label16")->text().isEmpty() || part<QLabel>("LabelMoneyAll")->text().isEmpty()
        || BasketModel->rowCount() == 0)
        return;
    // Uses BasketQuery as ShowGrid last opened it.
    if (!basketInCents()) {
        ui::showMessage(QStringLiteral("购物清单中有金额超过%1位小数的产品，请删除后重新录入！").arg(amounts::PriceDecimals));
        return;
    }
    // When the payment screen cannot be built, nothing happens.
    if (QWidget *payment = screens().builtScreen(QStringLiteral("PayType_Frm")))
        ui::showModal(payment);
}

// A line left from before prices were taken in cents only would make the sale's total, shown
// and charged in cents, differ from its lines.
bool BasketSaleForm::basketInCents()
{
    // Leaves the query's cursor at its end.
    for (BasketQuery.first(); !BasketQuery.eof(); BasketQuery.next()) {
        if (!amounts::inCents(BasketQuery.fieldByName("总价格").asFloat()))
            return false;
    }
    return true;
}

void BasketSaleForm::showHistory()
{
    // The card is taken from the label, not from the edit, which showMember empties.
    const QString card = rtl::trim(part<QLabel>("Label16")->text());
    if (card.isEmpty())
        return;
    TViewForm::ShowMemberHistory(card, this);
}

void BasketSaleForm::closeBasket()
{
    part<QLabel>("lbl_flag")->clear();
    part<QLabel>("lbl_CardPwdFlag")->setText(QStringLiteral("0"));
    part<QLabel>("lbl_CardPwd")->clear();
    part<QLabel>("LabelMoneyAll")->setText(QStringLiteral("0"));
    part<QLabel>("JifenAll")->setText(QStringLiteral("0"));
    clearEntry();
    // clearEntry set the quantity to 1; it is emptied here because the screen is closing.
    part<QLineEdit>("EditProShuliang")->clear();
    // The shown member's unpaid lines never outlive the screen.
    if (!part<QLabel>("Label16")->text().isEmpty())
        deleteBasket();
}

void BasketSaleForm::resetAfterSale()
{
    clearMember();
    part<QLineEdit>("EditProName")->clear();
    PriceEdit->clear();
    part<QLineEdit>("EditOrderOther")->clear();
    part<QLabel>("LabelMoneyAll")->setText(QStringLiteral("0"));
    // SaleGridSQL still holds the last member's ID, so the grid and both totals are read from the
    // database again.
    ShowGrid();
}

// Digits and dots only, as rtl::onlyDigitsOr judges; IsInteger below allows digits alone.
bool BasketSaleForm::IsNumeric(const QString &text) { return rtl::onlyDigitsOr(text, u"."); }

bool BasketSaleForm::IsInteger(const QString &text) { return rtl::onlyDigitsOr(text); }
