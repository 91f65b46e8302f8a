/*
 * Books stored-value top-ups and withdrawals for one member at a time. BtnCardClick looks the card
 * up, disables the card edit, remembers the member's key and card, and lists that member's
 * top-ups. The amount is screened as it is typed, checked by bookingRefused, and written by post
 * in one transaction: a TblAddMoney row plus the member's new balance. Bill numbers come from
 * billnumbers::take keyed by table and today's date prefix; the shown number is the one booked,
 * and the next one is taken inside the same transaction. settings().DatabaseKind chooses between a
 * view-based list and a join-based list.
 */
#include "members/AddMoneyForm.h"

#include "core/Amounts.h"
#include "core/BillNumbers.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/SpreadsheetExport.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_AddMoney_Frm.h"
#include "ui_LoginForm.h"

#include <QDateTime>
#include <QHeaderView>

namespace {

// The longest amount text accepted, checked on leaving the edit and again before booking:
// "123456.78" is 9 characters and passes, while "1234567.89" is refused.
constexpr int AmountLength = 9;

const QString WrongCard = QStringLiteral("录入的卡号不正确或不存在，请重新录入!");
// Nine widths, one per listSelect column; the date column gets 120.
const QList<int> ListWidths = {80, 80, 80, 80, 80, 80, 120, 80, 80};

// The system colour a disabled card edit is painted with, and the white it returns to.
const QColor GrayTextColour(128, 128, 128);

// Only the Base role is changed, so the edit's other palette colours stay as they are.
void paintBackground(QLineEdit *edit, const QColor &colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

// A DatabaseKind of 1 selects the view-based list and unqualified column names in filters and
// ordering.
bool fileDatabase() { return settings().DatabaseKind == 1; }

} // namespace

TAddMoney_Frm::TAddMoney_Frm(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TAddMoney_Frm>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    setOnShow([this] { FormShow(); });
    handle(ui->BtnCard, &QPushButton::clicked, [this] { BtnCardClick(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->BtnCancel, &QPushButton::clicked, [this] { BtnCancelClick(); });
    handle(ui->btnExcel, &QPushButton::clicked, [this] { btnExcelClick(); });
    ui::onKeyPress(ui->edt_CardNo, [this](QChar &key) { edt_CardNoKeyPress(key); });
    ui::onKeyPress(ui->edt_AddMoney, [this](QChar &key) { edt_AddMoneyKeyPress(key); });
    // The length check also runs whenever the amount edit loses focus, not only on booking.
    onExit(ui->edt_AddMoney, [this] { edt_AddMoneyExit(); });
}

TAddMoney_Frm::~TAddMoney_Frm() = default;

// --- show and reset ---

void TAddMoney_Frm::FormShow()
{
    // Order: bill number, then stores, then the entry reset, then the full list. The steps that
    // touch the database run through openingStep.
    openingStep([this] { NewBillNo(); });
    openingStep([this] { FillStoreCombo(); });
    clearEntry();
    openingStep([this] { ShowAllTopUps(); });
}

QString TAddMoney_Frm::dayPrefix(const QDate &day) { return day.toString(QStringLiteral("yyyyMMdd")); }

// The count comes after the day text with no separator: with 4 top-ups so far, "5" is appended to
// the yyyyMMdd prefix.
QString TAddMoney_Frm::billNumber(const QDate &day, int topUpsSoFar)
{
    return dayPrefix(day) + QString::number(topUpsSoFar + 1);
}

// The shown number, trimmed, is passed as the held one, so it is kept if it is still unused.
void TAddMoney_Frm::NewBillNo() { ui->lbl_BillNo->setText(takeBillNo(rtl::trim(ui->lbl_BillNo->text()))); }

QString TAddMoney_Frm::takeBillNo(const QString &held)
{
    return billnumbers::take(*sharedConnection(),
                             {QStringLiteral("TblAddMoney"), dayPrefix(QDate::currentDate())},
                             held);
}

void TAddMoney_Frm::FillStoreCombo()
{
    // A login store of "0" lists every shown store; any other value limits the list to that store,
    // after parsing the value as an integer. When no row comes back the combo keeps whatever
    // entries it already had.
    const QString store = rtl::trim(screens().LoginForm->ui->MyDianMianID->text());
    QString sql = QStringLiteral("Select * from SL_Store where StoreShow='1'");
    if (store != QLatin1String("0"))
        sql += " and StoreID=" + QString::number(rtl::strToInt(store));
    ADOQuery1.prepare(sharedConnection(), sql);
    ADOQuery1.open();
    if (ADOQuery1.isEmpty()) {
        ui::showMessage(QStringLiteral("数据库中没有找到本店的资料，请与管理员联系。"));
        return;
    }
    // Each entry keeps its store's key: two stores of one name stay two stores.
    ui->cbStore->clear();
    for (; !ADOQuery1.eof(); ADOQuery1.next())
        ui->cbStore->addItem(rtl::trim(ADOQuery1.fieldByName("StoreName").asString()),
                             ADOQuery1.fieldByName("StoreID").asInteger());
    // The first store is preselected, so bookingRefused's store check only fails when the list is
    // empty.
    ui->cbStore->setCurrentIndex(0);
}

// Both forms give the same nine titled columns. The server form left-joins member and store, so a
// top-up whose member or store row is missing still appears.
QString TAddMoney_Frm::listSelect() const
{
    if (fileDatabase())
        return QStringLiteral(
            "Select FBillNo as 单据号, User_Card as 卡号, User_Name as 姓名, FAddMoney as 充值金额, "
            "FBeforeMoney as 充值前金额, FAfterMoney as 充值后金额, FDate as 充值日期, StoreName as 门店, "
            "FMaker as 操作人 From AddMoneyView ");
    return QStringLiteral(
        "Select TAM.FBillNo as 单据号, UI.User_Card as 卡号, UI.User_Name as 姓名, TAM.FAddMoney as 充值金额, "
        "TAM.FBeforeMoney as 充值前金额, TAM.FAfterMoney as 充值后金额, TAM.FDate as 充值日期, "
        "SS.StoreName as 门店, TAM.FMaker as 操作人 From TblAddMoney TAM Left Join User_Info UI On "
        "TAM.UserID = UI.User_ID Left Join SL_Store SS On TAM.FStoreID = SS.StoreID ");
}

QString TAddMoney_Frm::listOrder() const
{
    // Newest first; the server form names the column through its alias.
    return fileDatabase() ? QStringLiteral("Order By FDate Desc ") : QStringLiteral("Order By TAM.FDate Desc ");
}

// `where` is raw text placed between the select and the order; an empty one lists every top-up.
void TAddMoney_Frm::showTopUps(const QString &where)
{
    ADODataSet1.prepare(sharedConnection(), listSelect() + where + listOrder());
    ADODataSet1.open();
    DataSource1->load(ADODataSet1);
    ShowGrid();
}

void TAddMoney_Frm::ShowAllTopUps() { showTopUps({}); }

void TAddMoney_Frm::ShowGrid()
{
    ui->DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui::setColumnWidths(ui->DBGrid1, ListWidths);
}

// The twelve edits that showMember fills and clearEntry empties.
QList<QLineEdit *> TAddMoney_Frm::memberEdits() const
{
    return {ui->edt_Card, ui->edt_UserName, ui->edt_Gender, ui->edt_Birthday, ui->edt_Score, ui->edt_CardMoney,
            ui->edt_ConsumeMoney, ui->edt_xueli, ui->edt_tel, ui->edt_mobi, ui->edt_address, ui->edt_memo};
}

void TAddMoney_Frm::ClearStatus()
{
    clearEntry();
    ShowAllTopUps();
}

// The amount edit stays disabled until a card is accepted. OK, Cancel and the card edit's
// background are left as they are.
void TAddMoney_Frm::clearEntry()
{
    for (QLineEdit *edit : memberEdits())
        edit->clear();
    ui->edt_CardNo->clear();
    ui->edt_AddMoney->clear();
    ui->edt_CardNo->setEnabled(true);
    ui->BtnCard->setEnabled(true);
    ui->edt_AddMoney->setEnabled(false);
    ui->edt_CardNo->setFocus();
}

// --- card ---

void TAddMoney_Frm::edt_CardNoKeyPress(QChar &Key) { ui::clickOnEnter(Key, ui->BtnCard); }

// Exactly one matching row is accepted; no match or several matches both go to refuseCard.
void TAddMoney_Frm::BtnCardClick()
{
    const QString card = core::memberCard(ui->edt_CardNo->text());
    if (card.isEmpty()) {
        ui::showMessage(QStringLiteral("卡号不能为空,请输入卡号!"));
        return;
    }
    ADOQuery1.prepare(sharedConnection(), "Select * from User_Info where User_Card = '" + card + "'");
    ADOQuery1.open();
    if (ADOQuery1.recordCount() != 1)
        refuseCard();
    else
        acceptCard(ADOQuery1);
}

// OK, Cancel and the amount edit are disabled, so nothing can be booked until a card is accepted.
void TAddMoney_Frm::refuseCard()
{
    ui::showMessage(WrongCard);
    ui->edt_CardNo->clear();
    ui->edt_CardNo->setFocus();
    ui->edt_AddMoney->setEnabled(false);
    ui->BtnOk->setEnabled(false);
    ui->BtnCancel->setEnabled(false);
    ShowGrid();
}

void TAddMoney_Frm::acceptCard(const db::DataSet &member)
{
    // The key and the card as stored, not as typed, are kept; post checks that the member still
    // holds this card.
    m_memberKey = member.fieldByName("User_ID").asInteger();
    m_memberCard = member.fieldByName("User_Card").asString();
    ui->edt_CardNo->setEnabled(false);
    // The edit stays grey until BtnCancelClick enables it again and paints it white.
    paintBackground(ui->edt_CardNo, GrayTextColour);
    ui->edt_AddMoney->setEnabled(true);
    ui->BtnOk->setEnabled(true);
    ui->BtnCancel->setEnabled(true);
    showMember(member);
    // The list is narrowed to this member's card, escaped because it is written into the text.
    showTopUps("where " + QString(fileDatabase() ? "User_Card" : "UI.User_Card") + " = '"
               + escapeSql(m_memberCard) + "' ");
    ui->edt_AddMoney->clear();
    ui->edt_AddMoney->setFocus();
}

void TAddMoney_Frm::showMember(const db::DataSet &member)
{
    // Money columns go through asCurrency and rtl::floatToStr, the score is shown as an integer,
    // and everything else as plain text.
    const auto text = [&member](const char *column) { return member.fieldByName(column).asString(); };
    const auto money = [&member](const char *column) {
        return rtl::floatToStr(member.fieldByName(column).asCurrency());
    };
    ui->edt_Card->setText(text("User_Card"));
    ui->edt_UserName->setText(text("User_Name"));
    ui->edt_Gender->setText(text("User_Sex"));
    ui->edt_Birthday->setText(text("User_InputDate"));
    ui->edt_Score->setText(QString::number(member.fieldByName("User_Num").asInteger()));
    ui->edt_CardMoney->setText(money("User_ChuZhi"));
    ui->edt_ConsumeMoney->setText(money("User_MoneyAll"));
    ui->edt_xueli->setText(text("User_WenHua"));
    ui->edt_tel->setText(text("User_Tel"));
    ui->edt_mobi->setText(text("User_Mobi"));
    ui->edt_address->setText(text("User_Address"));
    ui->edt_memo->setText(text("User_Other"));
}

// --- amount ---

bool TAddMoney_Frm::IsAmountText(const QString &text) { return rtl::onlyDigitsOr(text, u"-."); }

void TAddMoney_Frm::edt_AddMoneyKeyPress(QChar &Key)
{
    // Enter presses OK instead of being typed.
    if (ui::takeEnter(Key)) {
        ui->BtnOk->click();
        return;
    }
    // The edit is filtered as a money field with the flag set to true. Text made of digits, '-'
    // and '.' enables OK and Cancel; any other text is wiped.
    ui::filterMoneyKey(ui->edt_AddMoney, Key, true);
    if (IsAmountText(rtl::trim(ui->edt_AddMoney->text()))) {
        ui->BtnOk->setEnabled(true);
        ui->BtnCancel->setEnabled(true);
    } else {
        ui->edt_AddMoney->clear();
        ui->edt_AddMoney->setFocus();
    }
}

void TAddMoney_Frm::edt_AddMoneyExit()
{
    if (rtl::trim(ui->edt_AddMoney->text()).size() > AmountLength)
        members::refuseSelected(QStringLiteral("充值金额长度不能超过9位!"), ui->edt_AddMoney);
}

// --- booking ---

void TAddMoney_Frm::BtnOkClick()
{
    // Checks run in order: control characters, the entry checks, then the transaction. Only a
    // committed booking shows the number taken inside post, resets the entry and reloads the list
    // after commit.
    if (core::refusedControlCharacter(this))
        return;
    double amount = 0;
    if (bookingRefused(&amount))
        return;
    if (!post(amount))
        return;
    ui->lbl_BillNo->setText(m_nextBillNo);
    clearEntry();
    ui::showMessage(QStringLiteral("充值成功!"));
    core::afterCommit([this] { ShowAllTopUps(); });
}

// The checks made before anything is written; the amount comes back as the currency value.
bool TAddMoney_Frm::bookingRefused(double *amount)
{
    // Returns true to stop. Checks run in order: member shown, amount typed, store chosen, length,
    // the money text, a confirmation for negative amounts, and finally zero.
    const QString text = rtl::trim(ui->edt_AddMoney->text());
    if (rtl::trim(ui->edt_Card->text()).isEmpty())
        return !members::refuse(QStringLiteral("请先刷卡!"), ui->edt_CardNo);
    if (text.isEmpty())
        return !members::refuse(QStringLiteral("请输入充值金额!"), ui->edt_AddMoney);
    if (ui->cbStore->currentIndex() < 0) {
        ui::showMessage(QStringLiteral("请指定门店!"));
        return true;
    }
    // A pasted text can be longer than the keys allow; it never reaches the statements.
    if (text.size() > AmountLength)
        return !members::refuseSelected(QStringLiteral("充值金额长度不能超过9位!"), ui->edt_AddMoney);
    if (const QString refusal = amounts::typedMoneyRefusal(text, QStringLiteral("充值金额")); !refusal.isEmpty())
        return !members::refuseSelected(refusal, ui->edt_AddMoney);
    *amount = rtl::strToCurr(text);
    // "-50" asks for confirmation first; Cancel stops, and OK passes the amount on to post, which
    // checks it against the balance.
    if (*amount < 0
        && ui::messageBox(QStringLiteral("充值金额为负数, 此操作相当于提现, 是否继续操作?"),
                          QStringLiteral("墨泉舟会员软件"), ui::Buttons::OkCancel) != ui::Ok)
        return true;
    if (*amount == 0)
        return !members::refuseSelected(QStringLiteral("充值金额不能为零!"), ui->edt_AddMoney);
    return false;
}

// The row and the new balance land together or not at all. The transaction takes the write
// lock first (on the server the member's row), so the balance read here is the one the new balance
// is computed from and the one a withdrawal is checked against.
bool TAddMoney_Frm::post(double amount)
{
    db::Connection &connection = *sharedConnection();
    db::Transaction transaction(connection);
    if (!core::postingMemberHoldsCard(ADOQuery2, m_memberKey, m_memberCard)) {
        // The card is to be swiped again: the screen waits for it.
        clearEntry();
        return false;
    }
    // The balance comes from the row postingMemberHoldsCard has just read inside the transaction.
    const double before = ADOQuery2.fieldByName("User_ChuZhi").asCurrency();
    // A withdrawal may empty the balance but never overdraw it: with 30 stored, -30 leaves 0 and
    // passes, while -30.01 is refused and its text selected.
    if (amount < 0 && before + amount < 0) {
        core::refusePosting(QStringLiteral("提现金额不能大于卡内储值金额！卡内储值金额为 %1 元，本次提现没有保存。")
                                .arg(rtl::floatToStr(before)));
        ui->edt_AddMoney->selectAll();
        ui->edt_AddMoney->setFocus();
        return false;
    }
    // The sum is rounded to currency precision before it is written both to the row and to the
    // member.
    const double after = rtl::toCurrency(before + amount);
    const auto *login = screens().LoginForm->ui.get();
    ADOQuery2.prepare(&connection, QStringLiteral(
        "Insert Into TblAddMoney(FBillNo, UserID, FStoreID, FAddMoney, FBeforeMoney, FAfterMoney, FDate, "
        "FMaker, FAdminID) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The store is the combo entry's key, not its name; the operator's name and key come from the
    // login screen, and billnumbers::required checks the shown number.
    ADOQuery2.setParameters({billnumbers::required(ui->lbl_BillNo->text()), m_memberKey,
                             ui->cbStore->currentData().toInt(), amount, before, after,
                             rtl::dateTimeToStr(QDateTime::currentDateTime()),
                             rtl::trim(login->MyAdminName->text()), rtl::strToInt(login->MyAdminID->text())});
    ADOQuery2.execute();
    ADOQuery2.prepare(&connection, QStringLiteral("Update User_info Set user_ChuZhi = ? where User_ID = ?"));
    ADOQuery2.setParameters({after, m_memberKey});
    // The update has to change exactly one row; any other count is refused through
    // core::refusePosting before anything is committed.
    if (ADOQuery2.execute() != 1) {
        core::refusePosting(QStringLiteral("会员的储值金额没有更新，本次充值未保存，请重新刷卡！"));
        return false;
    }
    // The next top-up's number is taken with this one, so it skips the number just booked.
    m_nextBillNo = takeBillNo(QString());
    transaction.commit();
    return true;
}

// Reverses acceptCard's grey background, empties the entry and reloads the full list, then closes
// the screen.
void TAddMoney_Frm::BtnCancelClick()
{
    ui->edt_CardNo->clear();
    ui->edt_CardNo->setEnabled(true);
    paintBackground(ui->edt_CardNo, Qt::white);
    ui->edt_CardNo->setFocus();
    ui->edt_AddMoney->clear();
    ClearStatus();
    close();
}

void TAddMoney_Frm::btnExcelClick() { GridToSpreadsheetExport(ADODataSet1, ui->DBGrid1); }
