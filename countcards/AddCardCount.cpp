/*
 * Top-up screen for count cards. The operator scans a member's card and sees that member's balance
 * per service item in DBGrid2 and their top-ups in DBGrid1. They then pick an item and enter
 * count, payment, points, salesperson and store. btnScanClick remembers the member and card in
 * m_member and m_card, and memberOnScreen reuses them while the card text is unchanged. btnOkClick
 * checks the entry with entryAccepted and builds a TopUp of converted values. post then writes the
 * member's money, the balance and the history in one transaction, and the grids are refreshed
 * after the commit. The file and server dialects use different SQL text for both grids.
 */
#include "countcards/AddCardCount.h"

#include "core/Amounts.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "countcards/CountCardCommon.h"
#include "members/FrmQueryUserInfo.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_FrmAddCardCount.h"
#include "ui_LoginForm.h"

#include <QAbstractItemView>
#include <QDate>

namespace {

const QString Key = QStringLiteral("序号");
// Reads one member's balance row for one item. It shows the usable count when an item is picked,
// and post appends a row lock to it to read the count before a top-up.
const QString BalanceOfMemberItem = QStringLiteral("Select * From TblAddCardCount where FUserID = ? and FServiceID = ?");

// Ends in "where" so the caller appends the member condition. The aliases name the grid columns,
// and 序号 carries the FID that DBGrid2CellClick reads back.
const QString FileBalanceSelect = QStringLiteral(
    "Select TblAddCardCount.FID as 序号, User_Info.User_Name as 会员名称, TblServiceInfo.FServiceName as 计次项目, "
    "TblAddCardCount.FCount as 总次数, TblAddCardCount.FBeforeCount as 充次前次数, TblAddCardCount.FEnabledCount as "
    "可用次数, TblAddCardCount.FPayMoney as 交费金额, TblAddCardCount.FDate as 交费日期, TblAddCardCount.FScore as 积分, "
    "TblAddCardCount.FMemo as 备注 From ServiceView  where ");

const QString FileHistorySelect = QStringLiteral(
    "Select TblAddCardCountHistory.FID as 序号, User_Info.User_Name as 会员名称, User_Info.User_Card as 会员卡号, "
    "TblServiceInfo.FServiceName as 计次项目, TblAddCardCountHistory.FCount as 充次次数, "
    "TblAddCardCountHistory.FBeforeCount as 充次前次数, TblAddCardCountHistory.FAfterCount as 充次后次数, "
    "TblAddCardCountHistory.FPayMoney as 交费金额, TblAddCardCountHistory.FDate as 交费日期, "
    "TblAddCardCountHistory.FScore as 积分, TblAddCardCountHistory.FMemo as 备注 From AddCardCountHistoryView ");
// Aliases its tables, so conditions on it must name TACCH. The two condition helpers below pick
// the qualifier that matches the dialect.
const QString ServerHistorySelect = QStringLiteral(
    "Select TACCH.FID 序号, UI.User_Name 会员名称, UI.User_Card 会员卡号, TSI.FServiceName 计次项目, TACCH.FCount 充次次数, "
    "TACCH.FBeforeCount 充次前次数, TACCH.FAfterCount 充次后次数, TACCH.FPayMoney 交费金额, TACCH.FDate 交费日期, "
    "TACCH.FScore 积分,  TACCH.FMemo 备注 From TblAddCardCountHistory TACCH Left Join User_Info UI On TACCH.FUserID = "
    "UI.User_ID Left Join TblServiceInfo TSI On TACCH.FServiceID = TSI.FID ");

// Opens the where clause with the member as first parameter. historyItemCondition starts with
// "and", so it can only follow this one.
QString historyMemberCondition()
{
    return core::serverDialect() ? QStringLiteral(" where TACCH.FUserID = ?")
                                 : QStringLiteral(" where TblAddCardCountHistory.FUserID = ?");
}

QString historyItemCondition()
{
    return core::serverDialect() ? QStringLiteral(" and TACCH.FServiceID = ?")
                                 : QStringLiteral(" and TblAddCardCountHistory.FServiceID = ?");
}

// The grid's condition on the member: the screen writes it bare after a search and
// table-qualified after a top-up and for the empty grid.
const QString BareMember = QStringLiteral("FUserID = ?");
// Either condition binds the member as the single parameter. FormShow passes -1, which matches no
// member, so the grid shows its columns with no rows.
const QString QualifiedMember = QStringLiteral("TblAddCardCount.FUserID = ?");

} // namespace

TFrmAddCardCount::TFrmAddCardCount(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmAddCardCount>()), DataSource1(new ui::DataSetModel(this)),
      DataSource2(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->StatusBar1->showMessage(QStringLiteral("墨泉舟软件"));
    ui->DBGrid1->setModel(DataSource1);
    ui->DBGrid2->setModel(DataSource2);
    // "-" is allowed besides digits so count and points can be typed negative. post accepts a
    // negative count as a correction while the usable count stays at zero or above.
    countcards::installNumberKeys(ui->edtAddCount, QStringLiteral("-"));
    countcards::installNumberKeys(ui->edtScore, QStringLiteral("-"));
    ui::installMoneyFilter(ui->edtPayMoney, true);
    core::enterClicks(ui->edtUserCard, ui->btnScan);
    ui::onKeyPress(ui->cbServiceName, [this](QChar &key) { cbServiceNameKeyPress(key); });
    setOnShow([this] { FormShow(); });
    setOnClose([this] { FormClose(); });
    handle(ui->btnScan, &QPushButton::clicked, [this] { btnScanClick(); });
    handle(ui->btnQuery, &QPushButton::clicked, [this] { btnQueryClick(); });
    // activated is emitted only on the operator's choice, so the index changes made by ClearEntry
    // and fillLists do not trigger a balance lookup.
    handle(ui->cbServiceName, &QComboBox::activated, [this] { cbServiceNameChange(); });
    handle(ui->DBGrid2, &QTableView::clicked, [this] { DBGrid2CellClick(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnCancel, &QPushButton::clicked, [this] { btnCancelClick(); });
}

TFrmAddCardCount::~TFrmAddCardCount() = default;

// --- grids ---

void TFrmAddCardCount::showBalances(const QString &memberCondition, int member)
{
    // The server select brings its own member condition, so memberCondition only shapes the file
    // query.
    const QString sql = core::serverDialect() ? countcards::ServerBalanceSelect + "TACC.FUserID = ?"
                                              : FileBalanceSelect + memberCondition;
    // The file database's grid shows the key as its 序号; the server's carries it unseen.
    core::showRows(ADODataSet2, ui->DBGrid2, {sql, {member}}, core::serverDialect() ? Key : QString());
    // Widths apply to the leading columns in order.
    core::formatGrid(ui->DBGrid2, {60, 60, 60, 60, 80});
}

void TFrmAddCardCount::showHistory(const QString &condition, const QVector<QVariant> &values)
{
    core::showRows(ADODataSet1, ui->DBGrid1,
                   {(core::serverDialect() ? ServerHistorySelect : FileHistorySelect) + condition, values});
}

void TFrmAddCardCount::showMemberHistory(int member) { showHistory(historyMemberCondition(), {member}); }

void TFrmAddCardCount::FormatHistoryGrid()
{
    core::formatGrid(ui->DBGrid1, {30, 80, 80, 80, 80, 80, 80, 80, 120, 80, 80});
}

// --- show, close, clear ---

void TFrmAddCardCount::FormShow()
{
    ui->lbl_QueryFlag->setText(QStringLiteral("0"));
    ui->cbServiceName->clear();
    ui->cbSalePerson->clear();
    ui->cbStore->clear();
    // -1 shows the balance grid empty until a card is scanned.
    openingStep([this] { showBalances(QualifiedMember, -1); });
    // Runs while the item list is still empty after clear(), so the item index becomes -1.
    ClearEntry();
    openingStep([this] { fillLists(); });
    ui->edtDate->setText(rtl::dateToStr(QDate::currentDate()));
    ui->edtUserCard->setFocus();
    openingStep([this] {
        // An empty condition shows the whole history, since the history selects carry no where of
        // their own.
        showHistory(QString(), {});
        FormatHistoryGrid();
    });
}

void TFrmAddCardCount::fillLists()
{
    core::fillKeyedList(ui->cbServiceName, ADOQuery1,
                        QStringLiteral("Select * From TblServiceInfo where FShowed = 1"),
                        QStringLiteral("FServiceName"), QStringLiteral("FID"));
    // No item is preselected, so entryAccepted refuses a posting until the operator picks one.
    ui->cbServiceName->setCurrentIndex(-1);
    core::fillKeyedList(ui->cbSalePerson, ADOQuery1,
                        QStringLiteral("Select * from SL_DaoGou where DaoGouShow = '1'"),
                        QStringLiteral("DaoGouName"), QStringLiteral("DaoGouID"));
    core::fillKeyedList(ui->cbStore, ADOQuery1, countcards::shownStoresSql(), QStringLiteral("StoreName"),
                        QStringLiteral("StoreID"));
}

void TFrmAddCardCount::FormClose() { ui->lbl_QueryFlag->setText(QStringLiteral("0")); }

void TFrmAddCardCount::ClearEntry()
{
    ui->edtUserCard->clear();
    // m_member and m_card are kept. memberOnScreen compares against the card text, so an emptied
    // or changed card is looked up afresh.
    m_dropListOnTyping = false;
    // Preselects the first item when the list has any.
    ui->cbServiceName->setCurrentIndex(ui->cbServiceName->count() > 0 ? 0 : -1);
    ui->edtAddCount->setText(QStringLiteral("0"));
    ui->edtPayMoney->setText(QStringLiteral("0.00"));
    ui->edtScore->setText(QStringLiteral("0"));
    ui->edtAfterCount->setText(QStringLiteral("0"));
    ui->edtMemo->clear();
}

// --- finding the member and the balance ---

int TFrmAddCardCount::memberByCard(const QString &card) { return core::memberByCard(ADOQuery1, card); }

// The member of the card on screen: the one read when 刷卡 accepted it, as long as that card
// stands there; a card typed since is looked up now.
int TFrmAddCardCount::memberOnScreen()
{
    // typedName normalizes the text the same way btnScanClick did for m_card, so an unchanged card
    // compares equal. For example, after scanning card A as member 12, editing the field to B
    // makes this look B up instead.
    const QString card = core::typedName(ui->edtUserCard->text());
    // m_member > 0 excludes a failed scan, where m_member was left at 0.
    return m_member > 0 && card == m_card ? m_member : memberByCard(card);
}

void TFrmAddCardCount::btnScanClick()
{
    m_card = core::typedName(ui->edtUserCard->text());
    const int member = memberByCard(m_card);
    // Stored even when 0, so a failed scan forgets the previously accepted member.
    m_member = member;
    if (member == 0) {
        members::refuseSelected(
            QStringLiteral("对不起, 没有找到相对应的会员信息，您录入的会员信息可能有误，请重新录入!"), ui->edtUserCard);
        FormatHistoryGrid();
        return;
    }
    showBalances(BareMember, member);
    showMemberHistory(member);
    // Set from the history rows just read: a member with earlier top-ups gets the item list
    // dropped down on typing.
    m_dropListOnTyping = !ADODataSet1.isEmpty();
    if (m_dropListOnTyping)
        ui->edtAfterCount->setText(QStringLiteral("0"));
    FormatHistoryGrid();
}

void TFrmAddCardCount::cbServiceNameKeyPress(QChar &)
{
    // Opens the list only when it is not already showing, so each key press does not reopen it.
    if (m_dropListOnTyping && !ui->cbServiceName->view()->isVisible())
        ui->cbServiceName->showPopup();
}

void TFrmAddCardCount::btnQueryClick()
{
    ui->lbl_QueryFlag->setText(QStringLiteral("1"));
    ui::showModal(screens().FrmQueryUserInfo);
}

void TFrmAddCardCount::cbServiceNameChange()
{
    // Needs both a card and an item; otherwise the shown usable count is left as it is.
    if (core::typedName(ui->edtUserCard->text()).isEmpty() || ui->cbServiceName->currentText().isEmpty())
        return;
    const int member = memberOnScreen();
    core::openQuery(ADOQuery1, {BalanceOfMemberItem, {member, core::selectedKey(ui->cbServiceName)}});
    // A pair with no balance row yet shows 0, the same before-count post uses when it creates the
    // row.
    ui->edtAfterCount->setText(ADOQuery1.eof() ? QStringLiteral("0")
                                               : ADOQuery1.fieldByName("FEnabledCount").asString());
}

// The picked row's own key names the member and the item, whatever their names.
void TFrmAddCardCount::DBGrid2CellClick()
{
    if (DataSource2->rowCount() == 0)
        return;
    // The FID is taken from the 序号 column, whether shown (file) or carried unseen (server).
    const int key = rtl::strToInt(core::currentText(ui->DBGrid2, Key));
    core::openQuery(ADOQuery1, {QStringLiteral("Select * From TblAddCardCount where FID = ?"), {key}});
    if (ADOQuery1.eof())
        return;
    const int member = ADOQuery1.fieldByName("FUserID").asInteger();
    const int service = ADOQuery1.fieldByName("FServiceID").asInteger();
    ui->edtAfterCount->setText(ADOQuery1.fieldByName("FEnabledCount").asString());
    ui->edtScore->setText(ADOQuery1.fieldByName("FScore").asString());
    ui->edtDate->setText(ADOQuery1.fieldByName("FDate").asString());
    ui->edtMemo->setText(ADOQuery1.fieldByName("FMemo").asString());
    // Parameters follow the concatenation order: member for the first condition, item for the
    // second.
    showHistory(historyMemberCondition() + historyItemCondition(), {member, service});
    FormatHistoryGrid();
}

// --- posting ---

bool TFrmAddCardCount::entryAccepted()
{
    // Checks run in screen order; the first failure refuses and puts focus on that control.
    if (ui->cbServiceName->currentIndex() < 0) {
        countcards::refuseList(QStringLiteral("请先选择服务项目!"), ui->cbServiceName);
        return false;
    }
    const QString count = rtl::trim(ui->edtAddCount->text());
    if (count.isEmpty() || count == QLatin1String("0"))
        return members::refuse(QStringLiteral("请录入充次次数!"), ui->edtAddCount);
    // The range check runs before conversion, so wholeNumber only sees counts that fit.
    if (amounts::unkeptCount(count))
        return members::refuseSelected(amounts::countLimitMessage(QStringLiteral("充次次数")), ui->edtAddCount);
    if (core::wholeNumber(count) == 0)
        return members::refuseSelected(QStringLiteral("充次次数不能为零!"), ui->edtAddCount);
    // An empty payment gets its own message before the general money check.
    if (rtl::trim(ui->edtPayMoney->text()).isEmpty())
        return members::refuse(QStringLiteral("交费金额不能为空!"), ui->edtPayMoney);
    if (const QString refusal = amounts::typedMoneyRefusal(ui->edtPayMoney->text(), QStringLiteral("交费金额"));
        !refusal.isEmpty())
        return members::refuseSelected(refusal, ui->edtPayMoney);
    if (amounts::unkeptCount(ui->edtScore->text()))
        return members::refuseSelected(amounts::countLimitMessage(QStringLiteral("积分")), ui->edtScore);
    if (ui->cbSalePerson->currentIndex() < 0) {
        countcards::refuseList(QStringLiteral("请先指定销售员!"), ui->cbSalePerson);
        return false;
    }
    if (ui->cbStore->currentIndex() < 0) {
        countcards::refuseList(QStringLiteral("请先指定门店!"), ui->cbStore);
        return false;
    }
    return true;
}

void TFrmAddCardCount::btnOkClick()
{
    // Any control character typed in the form stops the posting before validation.
    if (core::refusedControlCharacter(this))
        return;
    if (!entryAccepted())
        return;
    // Every typed number is converted before anything is sent; only converted values are spliced.
    TopUp topUp;
    topUp.service = core::selectedKey(ui->cbServiceName);
    topUp.pay = core::payment(ui->edtPayMoney->text());
    topUp.count = core::wholeNumber(ui->edtAddCount->text());
    topUp.points = core::wholeNumber(ui->edtScore->text());
    topUp.memo = rtl::trim(ui->edtMemo->text());
    topUp.guide = core::selectedKey(ui->cbSalePerson);
    topUp.store = core::selectedKey(ui->cbStore);
    topUp.card = core::typedName(ui->edtUserCard->text());
    // Resolved after validation. 0 means the card on screen names no member.
    topUp.member = memberOnScreen();
    if (topUp.member == 0) {
        members::refuseSelected(QStringLiteral("录入的会员卡号在会员卡中不存在!"), ui->edtUserCard);
        return;
    }
    if (!post(topUp))
        return;
    ClearEntry();
    ui->edtUserCard->setFocus();
    // The grids are refreshed only once the transaction has committed, for the member just topped
    // up.
    core::afterCommit([this, member = topUp.member] {
        showMemberHistory(member);
        showBalances(QualifiedMember, member);
        FormatHistoryGrid();
    });
}

// The money, the balance and the history land together or not at all; the count before is
// the balance read locked, not a value shown earlier, so a use posted meanwhile at another
// counter is waited for and counted, and a correction is checked against what is left. The
// member's row, changed first, holds back a top-up of the same member at another counter until
// this one ends, so two never both create the balance row (the balance's unique key refuses a
// second one whatever wrote it). The member is the one the card named when it was accepted, and
// must still hold it.
bool TFrmAddCardCount::post(const TopUp &topUp)
{
    // Every return before commit() leaves without committing, so no part of a refused or failed
    // top-up is committed.
    db::Transaction transaction(*sharedConnection());
    if (!core::postingMemberHoldsCard(ADOQuery1, topUp.member, topUp.card)) {
        ui->edtUserCard->selectAll();
        ui->edtUserCard->setFocus();
        return false;
    }
    // Adds the payment to both the member's total and count-card money. This update comes first so
    // the member's row is changed before the balance is read.
    if (!core::runStep(ADOQuery1,
                       {QStringLiteral("Update User_Info Set User_MoneyAll = User_MoneyAll + ?, "
                                       "User_CardCountMoney = User_CardCountMoney + ? where User_ID = ?"),
                        {topUp.pay, topUp.pay, topUp.member}},
                       QStringLiteral("更新个人资料表异常!"), false, 1))
        return false;
    // The row lock makes this the current balance, waiting out a use posted meanwhile at another
    // counter.
    core::openQuery(ADOQuery1, {BalanceOfMemberItem + core::rowLock(), {topUp.member, topUp.service}});
    const bool first = ADOQuery1.eof();
    const int before = first ? 0 : ADOQuery1.fieldByName("FEnabledCount").asInteger();
    // Widened to 64 bits so the sum cannot overflow int. Before 5 with count -3 leaves 2 and is
    // accepted; count -6 would leave -1 and is refused, naming 5 and -6.
    if (qint64(before) + topUp.count < 0) {
        refuseBelowZero(before, topUp.count);
        return false;
    }
    const QString now = core::nowText();
    // A new balance row starts from 0, and its history records 0 → count. Otherwise the history
    // records before → before + count and the balance is raised. && skips the second write once
    // the first fails.
    const bool written = first ? insertBalance(topUp, now) && insertHistory(topUp, now, 0)
                               : insertHistory(topUp, now, before) && raiseBalance(topUp);
    if (!written)
        return false;
    transaction.commit();
    return true;
}

// A negative top-up corrects an earlier one; it never takes away uses the member no longer has.
void TFrmAddCardCount::refuseBelowZero(int usable, int count)
{
    core::refusePosting(QStringLiteral("充次后的可用次数不能小于零! 该服务项目现在的可用次数为 %1 次，本次充次 %2 次"
                                       "会使可用次数小于零，本次充次没有保存。")
                            .arg(usable)
                            .arg(count));
    ui->edtAddCount->selectAll();
    ui->edtAddCount->setFocus();
}

QVector<QVariant> TFrmAddCardCount::topUpValues(const TopUp &topUp, int before, int after, const QString &now)
{
    // The order matches the column lists of both inserts. In the balance row, after goes to
    // FEnabledCount; in the history row, to FAfterCount.
    return {topUp.member, topUp.service, topUp.count, core::operatorId(), topUp.guide, topUp.store, topUp.pay,
            topUp.points, before, after, now, topUp.memo};
}

bool TFrmAddCardCount::insertBalance(const TopUp &topUp, const QString &now)
{
    // A new row gets FCount and FEnabledCount both equal to the count, and FBeforeCount 0.
    return core::runStep(
        ADOQuery1,
        {QStringLiteral("Insert Into TblAddCardCount(FUserID, FServiceID, FCount, FAdminID, FDaoGouID, FStoreID, "
                        "FPayMoney, FScore, FBeforeCount, FEnabledCount, FDate, FMemo) "
                        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         topUpValues(topUp, 0, topUp.count, now)},
        QStringLiteral("添加计次记录时异常,错误SQL如下:"));
}

bool TFrmAddCardCount::insertHistory(const TopUp &topUp, const QString &now, int before)
{
    return core::runStep(
        ADOQuery1,
        {QStringLiteral("Insert Into TblAddCardCountHistory(FUserID, FServiceID, FCount, FAdminID, FDaoGouID, "
                        "FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, FMemo) "
                        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         topUpValues(topUp, before, before + topUp.count, now)},
        QStringLiteral("更新充次历史记录时异常,错误SQL如下:"));
}

bool TFrmAddCardCount::raiseBalance(const TopUp &topUp)
{
    // Raises total and usable counts by the same amount, so a negative correction lowers both. The
    // date written comes from the date field.
    return core::runStep(
        ADOQuery1,
        {QStringLiteral("Update TblAddCardCount Set FCount = FCount + ?, FEnabledCount = FEnabledCount + ?, "
                        "FDate = ? where FUserID = ? and FServiceID = ?"),
         {topUp.count, topUp.count, rtl::trim(ui->edtDate->text()), topUp.member, topUp.service}},
        QStringLiteral("添加计次记录时异常,错误SQL如下:"), true, 1);
}

void TFrmAddCardCount::btnCancelClick()
{
    ClearEntry();
    // -1 empties the history grid before the form closes.
    showMemberHistory(-1);
    close();
}
