/*
 * Exchanges a member's points for an item, with cash added to make up the item's value.
 * BtnMemberClick finds the member by card, asks for the card password when the settings require
 * it, refuses members below the CashSeting threshold, and otherwise enables the five entries and
 * lists that member's exchanges. Edit5Enter fills in the cash as value minus points. BtnOkClick
 * checks again against freshly read points, then post writes a User_Cash record and the new points
 * in one transaction. m_userId and m_userCard hold the accepted member between these steps;
 * m_userId 0 means no member is held.
 */
#include "members/CashForm.h"

#include "core/Amounts.h"
#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/SpreadsheetExport.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/Ui.h"
#include "ui_CashForm.h"
#include "ui_LoginForm.h"

#include <QApplication>
#include <QDialog>

namespace {

// Twelve widths, one per ShowCashGrid column.
const QList<int> ListWidths = {60, 80, 70, 120, 60, 60, 60, 60, 60, 60, 108, 100};
const QString TooManyPoints = QStringLiteral("所兑积分不能大于当前积分！");

// A refusal that leaves the focus where it is.
bool refuseHere(const QString &message)
{
    ui::showMessage(message);
    return false;
}

} // namespace

TCashForm::TCashForm(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TCashForm>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    setOnShow([this] { SashFormOnshow(); });
    setOnClose([this] { FormClose(); });
    handle(ui->BtnMember, &QPushButton::clicked, [this] { BtnMemberClick(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
    handle(ui->btnExcel, &QPushButton::clicked, [this] { btnExcelClick(); });
    onEnter(ui->Edit1, [this] { Edit1OnEnter(); });
    onEnter(ui->Edit2, [this] { Edit2OnEnter(); });
    onEnter(ui->Edit5, [this] { Edit5Enter(); });
}

TCashForm::~TCashForm() = default;

// --- helpers ---

bool TCashForm::IsNumeric(const QString &text) { return rtl::onlyDigitsOr(text, u"."); }

// Digits only, so both "-3" and "3.0" fail.
bool TCashForm::IsInteger(const QString &text) { return rtl::onlyDigitsOr(text); }

QList<QLineEdit *> TCashForm::entryEdits() const
{
    // Item, value, points, cash and remarks, in the same order that entries() reads them.
    return {ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6};
}

QList<QPair<QLabel *, QString>> TCashForm::memberLabels() const
{
    // Each label paired with its User_Info column; the same list is used to fill the labels and to
    // clear them.
    return {{ui->UserCard, "User_Card"},       {ui->UserName, "User_Name"},       {ui->UserSex, "User_Sex"},
            {ui->UserNum, "User_Num"},         {ui->UserMoneyAll, "User_MoneyAll"},
            {ui->UserBrithday, "User_Brithday"}, {ui->UserLikeColor, "User_LikeColor"},
            {ui->UserSize, "User_Size"},       {ui->UserYaowei, "User_Yaowei"},   {ui->UserTel, "User_Tel"},
            {ui->UserWork, "User_Work"},       {ui->UserWenhua, "User_Wenhua"},   {ui->UserMobi, "User_Mobi"},
            {ui->UserAddress, "User_Address"}};
}

void TCashForm::ClearMemberLabels()
{
    for (const auto &[label, column] : memberLabels())
        label->clear();
}

void TCashForm::ResetMemberLabels() { ClearMemberLabels(); }

void TCashForm::enableEntries(bool enabled)
{
    // Disabling the focused entry would hand the focus down the entries, into the added cash,
    // and run its checks; the card edit takes it first.
    if (!enabled && entryEdits().contains(QApplication::focusWidget()))
        ui->Edit1->setFocus();
    for (QLineEdit *edit : entryEdits())
        edit->setEnabled(enabled);
}

void TCashForm::setClothingCaptions()
{
    ui->CapUserLikeColor->setText(CaptionLikeColor + "：");
    ui->CapUserSize->setText(CaptionSize + "：");
    ui->CapUserYaowei->setText(CaptionYaowei + "：");
}

// Exactly one of the two buttons is the default: lookup while the card edit is entered, OK once
// the item edit is entered, so Enter acts on the current step.
void TCashForm::setDefaultButton(bool lookUp)
{
    ui->BtnMember->setDefault(lookUp);
    ui->BtnOk->setDefault(!lookUp);
}

void TCashForm::ShowCashGrid(int userId)
{
    // With userId 0 every exchange is listed; otherwise only that member's. Both are newest first
    // by CashID.
    QString sql = QStringLiteral(
        "Select CashID as 序号,UserCard as 卡号,UserName as 姓名,CashProName as 产品名,CashProPrice as 价值,"
        " CashNum as 兑分,CashAddMoney as 加现金,CashNumOld as 兑前积分,CashNumNew as 兑后积分,CashAdmin as 操作员,"
        "CashDate as 时间,CashOther as 备注 from User_Cash ");
    sql += userId == 0 ? QStringLiteral(" Order by CashID DESC")
                       : " where UserID=" + QString::number(userId) + " Order by CashID DESC";
    ADODataSet1.prepare(sharedConnection(), sql);
    ADODataSet1.open();
    DataSource1->load(ADODataSet1);
    ui->DBGrid1->show();
    ui::setColumnWidths(ui->DBGrid1, ListWidths);
}

// --- show and close ---

void TCashForm::SashFormOnshow()
{
    // Clears the password answer and flag and drops the member before the entries are disabled and
    // emptied.
    ui->lbl_CardPwd->clear();
    ui->lbl_CardPwdFlag->setText(QStringLiteral("0"));
    m_userId = 0;
    ClearMemberLabels();
    enableEntries(false);
    for (QLineEdit *edit : entryEdits())
        edit->clear();
    setClothingCaptions();
    openingStep([this] { ShowCashGrid(0); });
    ui->Edit1->setFocus();
    setDefaultButton(true);
}

void TCashForm::Edit1OnEnter() { setDefaultButton(true); }

void TCashForm::Edit2OnEnter() { setDefaultButton(false); }

void TCashForm::btnCloseClick() { close(); }

void TCashForm::FormClose()
{
    // Clears the typed password so a later lookup cannot reuse it.
    ui->lbl_CardPwd->clear();
    ui->lbl_CardPwdFlag->setText(QStringLiteral("0"));
}

// --- member ---

void TCashForm::BtnMemberClick()
{
    // Order: card typed, member found, password, then the points threshold. With a CashSeting of
    // 100, a member holding 99 points is refused and dropped.
    const QString card = core::memberCard(ui->Edit1->text());
    if (card.isEmpty()) {
        members::refuse(QStringLiteral("请输入卡号!"), ui->Edit1);
        return;
    }
    ADOQuery1.prepare(sharedConnection(), "Select * from User_Info where User_Card = '" + card + "'");
    ADOQuery1.open();
    if (ADOQuery1.eof()) {
        ui::showMessage(QStringLiteral("没有查到此用户!"));
        m_userId = 0;
        ResetMemberLabels();
        ui->Edit1->setFocus();
        return;
    }
    if (!passwordConfirmed(ADOQuery1))
        return;
    const int cashSeting = settings().CashSeting;
    if (ADOQuery1.fieldByName("User_Num").asInteger() < cashSeting) {
        ui::showMessage("积分不够" + QString::number(cashSeting) + "分，不能兑分！");
        dropMember();
        return;
    }
    acceptMember(ADOQuery1);
}

// Closing the prompt without confirming is a refusal: an answer typed earlier never counts.
bool TCashForm::passwordConfirmed(const db::DataSet &member)
{
    if (settings().FEnabledCard != 1)
        return true;
    // If the prompt screen cannot be built, the lookup stops with no message.
    auto *prompt = qobject_cast<QDialog *>(screens().builtScreen(QStringLiteral("FrmCardPwd")));
    if (!prompt)
        return false;
    // The flag is set to "1" before the modal prompt opens. The answer is taken from lbl_CardPwd's
    // text and compared, trimmed, with the stored User_CardPWD.
    ui->lbl_CardPwdFlag->setText(QStringLiteral("1"));
    const bool confirmed = ui::showModal(prompt) == 1;
    const QString stored = rtl::trim(member.fieldByName("User_CardPWD").asString());
    if (confirmed && rtl::trim(ui->lbl_CardPwd->text()) == stored)
        return true;
    ui::showMessage(QStringLiteral("录入的卡密码不正确!"));
    return false;
}

void TCashForm::dropMember()
{
    enableEntries(false);
    m_userId = 0;
    ResetMemberLabels();
}

void TCashForm::acceptMember(const db::DataSet &member)
{
    // The entries are enabled before focus moves to the item. The typed card is cleared once the
    // labels are filled.
    enableEntries(true);
    ui->Edit2->setFocus();
    m_userId = member.fieldByName("User_ID").asInteger();
    m_userCard = member.fieldByName("User_Card").asString();
    for (const auto &[label, column] : memberLabels())
        label->setText(member.fieldByName(column).asString());
    ui->Edit1->clear();
    ShowCashGrid(m_userId);
}

// --- entries ---

TCashForm::Entries TCashForm::entries() const
{
    return {members::typedText(ui->Edit2->text()), members::typedText(ui->Edit3->text()),
            members::typedText(ui->Edit4->text()), members::typedText(ui->Edit5->text()),
            members::typedText(ui->Edit6->text())};
}

// The checks on item, value and points; currentPoints is what the member holds.
bool TCashForm::pointsAndValueRefused(const Entries &entered, double currentPoints)
{
    // Returns true to stop, at the first failing check. With value 50 and the member holding 100,
    // points of 60 are refused as more than the value, while 30 passes.
    if (entered.item.isEmpty())
        return !members::refuse(QStringLiteral("物品不能为空！"), ui->Edit2);
    if (entered.value.isEmpty())
        return !members::refuse(QStringLiteral("价值不能为空！"), ui->Edit3);
    if (!IsNumeric(entered.value))
        return !members::refuse(QStringLiteral("价值只能输入数字！"), ui->Edit3);
    if (const QString refusal = amounts::typedMoneyRefusal(entered.value, QStringLiteral("价值")); !refusal.isEmpty())
        return !members::refuse(refusal, ui->Edit3);
    if (entered.points.isEmpty())
        return !members::refuse(QStringLiteral("所兑积分不能为空！"), ui->Edit4);
    if (!IsInteger(entered.points))
        return !members::refuse(QStringLiteral("所兑积分必须是整数！"), ui->Edit4);
    const double points = rtl::strToFloat(entered.points);
    if (points <= 0)
        return !members::refuse(QStringLiteral("所兑积分必须是大于0的正整数！"), ui->Edit4);
    if (points > currentPoints)
        return !members::refuse(TooManyPoints, ui->Edit4);
    if (points > rtl::strToFloat(entered.value))
        return !members::refuse(QStringLiteral("所兑积分不能大于价值！"), ui->Edit4);
    return false;
}

void TCashForm::Edit5Enter()
{
    const Entries entered = entries();
    // This uses the points shown in the label, which date from the lookup or the last booking;
    // bookingRefused reads them again from the table.
    if (pointsAndValueRefused(entered, rtl::strToFloat(rtl::trim(ui->UserNum->text()))))
        return;
    ui->Edit5->setText(rtl::floatToStr(addedCash(entered)));
}

// Worked out at the currency's four decimals, so the text filled in is a plain amount that the
// booking's own checks accept (never a float remainder written with an exponent).
double TCashForm::addedCash(const Entries &entered)
{
    // Value "50" and points "30" give 20.
    return rtl::toCurrency(rtl::strToCurr(entered.value) - rtl::strToFloat(entered.points));
}

// --- booking ---

void TCashForm::openMember()
{
    ADOQuery1.prepare(sharedConnection(), QStringLiteral("Select * from User_Info where User_ID = ?"));
    ADOQuery1.setParameters({m_userId});
    ADOQuery1.open();
}

// The member's points as stored now: a sale or a return may have changed them since the lookup.
std::optional<int> TCashForm::currentPoints()
{
    openMember();
    if (ADOQuery1.eof()) {
        ui::showMessage(QStringLiteral("没有查到此用户!"));
        return std::nullopt;
    }
    return ADOQuery1.fieldByName("User_Num").asInteger();
}

bool TCashForm::bookingRefused(const Entries &entered)
{
    // Order: a member is shown, their points read again, the item, value and points checks, then
    // the cash. The cash must equal addedCash exactly: for value 50 and points 30, "20" passes and
    // "19.99" is refused.
    if (rtl::trim(ui->UserCard->text()).isEmpty())
        return !refuseHere(QStringLiteral("请先刷卡！"));
    const std::optional<int> points = currentPoints();
    if (!points)
        return true;
    if (pointsAndValueRefused(entered, *points))
        return true;
    if (entered.cash.isEmpty())
        return !members::refuse(QStringLiteral("加现金不能为空！"), ui->Edit5);
    if (!IsNumeric(entered.cash))
        return !members::refuse(QStringLiteral("加现金必须是数字！"), ui->Edit5);
    if (const QString refusal = amounts::typedMoneyRefusal(entered.cash, QStringLiteral("加现金")); !refusal.isEmpty())
        return !members::refuse(refusal, ui->Edit5);
    const double cash = rtl::strToFloat(entered.cash);
    if (cash < 0)
        return !members::refuse(QStringLiteral("加现金不能是负数！"), ui->Edit5);
    if (cash != addedCash(entered))
        return !refuseHere(QStringLiteral("加现金数值不对，请点击加现金输入框，程序自动运算！"));
    return false;
}

void TCashForm::BtnOkClick()
{
    if (core::refusedControlCharacter(this))
        return;
    const Entries entered = entries();
    if (bookingRefused(entered))
        return;
    const std::optional<double> remaining = post(entered);
    if (!remaining)
        return;
    // The label shows the points left. At zero or below the entries are disabled, because another
    // exchange would need points.
    ui->UserNum->setText(rtl::floatToStr(*remaining));
    if (*remaining <= 0)
        enableEntries(false);
    ui::showMessage(QStringLiteral("兑分成功！"));
    for (QLineEdit *edit : entryEdits())
        edit->clear();
    if (*remaining > 0)
        ui->Edit2->setFocus();
    // The list is reloaded through core::afterCommit, after the transaction is done.
    core::afterCommit([this] { ShowCashGrid(m_userId); });
}

// The record and the points land together or not at all. The points are read again under the
// write lock, and the record's before and after points are those.
std::optional<double> TCashForm::post(const Entries &entered)
{
    db::Connection &connection = *sharedConnection();
    db::Transaction transaction(connection);
    if (!core::postingMemberHoldsCard(ADOQuery1, m_userId, m_userCard)) {
        // The card is to be swiped again: no member stays accepted.
        dropMember();
        return std::nullopt;
    }
    // These points come from the row postingMemberHoldsCard read inside the transaction. The
    // record's before and after columns use them, not the label.
    const int before = ADOQuery1.fieldByName("User_Num").asInteger();
    const int points = rtl::strToInt(entered.points);
    // Rolls back explicitly and shows the stored points, so the label matches what the refusal is
    // based on.
    if (points > before) {
        transaction.rollback();
        ui->UserNum->setText(QString::number(before));
        members::refuse(TooManyPoints, ui->Edit4);
        return std::nullopt;
    }
    const int after = before - points;
    // Opened only as the table to insert into; insert, setField and post add one User_Cash row.
    ADOQuery1.prepare(&connection, QStringLiteral("select * from User_Cash where CashID=0"));
    ADOQuery1.open();
    ADOQuery1.insert();
    ADOQuery1.setField("UserID", m_userId);
    ADOQuery1.setField("UserCard", ui->UserCard->text());
    ADOQuery1.setField("UserName", ui->UserName->text());
    ADOQuery1.setField("CashProName", entered.item);
    ADOQuery1.setField("CashProPrice", rtl::strToCurr(entered.value));
    ADOQuery1.setField("CashNumOld", before);
    ADOQuery1.setField("CashNum", points);
    ADOQuery1.setField("CashNumNew", after);
    ADOQuery1.setField("CashAddMoney", rtl::strToCurr(entered.cash));
    ADOQuery1.setField("CashOther", entered.remarks);
    ADOQuery1.setField("CashAdmin", screens().LoginForm->ui->MyAdminName->text());
    ADOQuery1.post();
    ADOQuery1.prepare(&connection, QStringLiteral("Update User_Info set User_Num=? where User_ID=?"));
    ADOQuery1.setParameters({after, m_userId});
    // The update has to change exactly one row; otherwise core::refusePosting reports it and
    // nothing is committed.
    if (ADOQuery1.execute() != 1) {
        core::refusePosting(QStringLiteral("会员积分没有更新，本次兑分未保存，请重新刷卡！"));
        return std::nullopt;
    }
    transaction.commit();
    return after;
}

void TCashForm::btnExcelClick() { GridToSpreadsheetExport(ADODataSet1, ui->DBGrid1); }
