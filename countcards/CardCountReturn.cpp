/*
 * Lets an operator find a member by card or name, browse that member's count-consumption bills and
 * their lines in two grids, and reverse one bill's counts. Finding a member stores its id and card
 * in m_member and m_card and fills both grids by FUserID. Clicking a bill narrows the lines grid
 * to that bill number. A return takes the bill number from the lines grid's current row, and post
 * runs the card check, readConsumption and writeReturn inside one transaction. ADOQuery1 is shared
 * by the lookup, the list filling and every posting step, so each step reopens it before reading.
 */
#include "countcards/CardCountReturn.h"

#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/SpreadsheetExport.h"
#include "countcards/CountCardCommon.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_FrmCardCountReturn.h"

#include <QDate>

namespace {

// Every bills and lines select below gives FBillNo this alias, so currentText can read the
// selected row's bill number by this caption in either grid.
const QString BillNo = QStringLiteral("单据号");

// The file dialect reads a view whose columns are qualified by the underlying table names, while
// the server dialect joins the tables under short aliases. showBills and showLines pass both names
// to condition, so they must stay in step with these strings.
const QString FileBills = QStringLiteral(
    "Select TblCardCountSale.FID as 序号, User_Info.User_Card as 卡号, User_Info.User_Name as 姓名, "
    "TblCardCountSale.FDate as 消费日期, Admin.Admin_Name as 操作员, TblCardCountSale.FBillNo as 单据号, "
    "TblCardCountSale.FMemo as 备注 From TblCardCountSaleView ");
// The inner join on the history lines yields one row per line, so a bill holding a consumption
// line and a return line is listed twice. The inner join on TblServiceInfo drops bills whose item
// row is missing.
const QString ServerBills = QStringLiteral(
    "Select TCCS.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TCCS.FDate 消费日期, AA.Admin_Name 操作员, TCCS.FBillNo "
    "单据号, TCCS.FMemo 备注 From TblCardCountSale TCCS Inner Join TblCardCountSaleHistory TCCSH On TCCS.FBillNo = "
    "TCCSH.FBillNo Left Join User_Info UI On TCCS.FUserID = UI.User_ID Inner Join TblServiceInfo TSI On TCCS.FServiceID "
    "= TSI.FID Left Join SL_DaoGou SD On TCCS.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TCCS.FStoreID = "
    "SS.StoreID Left Join Admin AA On TCCS.FAdminID = AA.Admin_ID ");

const QString FileLines = QStringLiteral(
    "Select TblCardCountSaleHistory.FID as 序号,  User_Info.User_Card as 卡号, User_Info.User_Name as 姓名, "
    "TblServiceInfo.FServiceName as 计次项目, TblCardCountSaleHistory.FCount as 消费次数, SL_DaoGou.DaoGouName as 销售员, "
    "SL_Store.StoreName as 门店, TblCardCountSaleHistory.FBillNo as 单据号, TblCardCountSaleHistory.FScore as 积分 From "
    "TblCardCountSaleView ");
// The inner join on TblCardCountSale hides lines whose bill header is missing, although
// readConsumption still accepts such a bill.
const QString ServerLines = QStringLiteral(
    "Select TCCSH.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TSI.FServiceName 计次项目, TCCSH.FCount 消费次数, "
    "SD.DaoGouName 销售员, SS.StoreName 门店, TCCSH.FBillNo 单据号, TCCSH.FScore 积分 From TblCardCountSaleHistory TCCSH "
    "Inner Join TblCardCountSale TCCS On TCCSH.FBillNo = TCCS.FBillNo Left Join User_Info UI On TCCSH.FUserID = "
    "UI.User_ID Inner Join TblServiceInfo TSI On TCCSH.FServiceID = TSI.FID Left Join SL_DaoGou SD On TCCSH.FDaoGouID = "
    "SD.DaoGouID Left Join SL_Store SS On TCCSH.FStoreID = SS.StoreID ");

const QString NoLines = QStringLiteral("计次消费明细中不存在消费明细记录!");
const QString AlreadyReturned = QStringLiteral("该单据已经退次,不能重复退次!");
const QString NothingToReturn = QStringLiteral("该单据没有可退的次数,不能退次!");

// " where " and the column of the grid's main table, written the way the dialect names it.
core::Statement condition(const QString &select, const QString &fileTable, const QString &serverAlias,
                          const QString &column, const QVariant &value)
{
    // For example, showBills("FUserID", 7) on the server gives "... where TCCS.FUserID = ?" with 7
    // bound, and on the file "... where TblCardCountSale.FUserID = ?". The value is always bound,
    // never spliced.
    const QString table = core::serverDialect() ? serverAlias : fileTable;
    return {select + " where " + table + "." + column + " = ?", {value}};
}

} // namespace

TFrmCardCountReturn::TFrmCardCountReturn(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmCardCountReturn>()), DataSource1(new ui::DataSetModel(this)),
      DataSource2(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    ui->DBGrid2->setModel(DataSource2);
    ui->cbSelectUser->addItems({QStringLiteral("会员卡号"), QStringLiteral("会员姓名")});
    core::enterClicks(ui->edtUserInfo, ui->btnOk);
    // Every showing resets the screen, so nothing found on an earlier visit survives.
    setOnShow([this] { FormShow(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
    handle(ui->DBGrid1, &QTableView::clicked, [this] { DBGrid1CellClick(); });
    handle(ui->DBGrid2, &QTableView::doubleClicked, [this] { DBGrid2DblClick(); });
    handle(ui->btnReturn, &QPushButton::clicked, [this] { btnReturnClick(); });
    handle(ui->btnMaster, &QPushButton::clicked, [this] { btnMasterClick(); });
    handle(ui->btnDetail, &QPushButton::clicked, [this] { btnDetailClick(); });
}

TFrmCardCountReturn::~TFrmCardCountReturn() = default;

// --- grids ---

void TFrmCardCountReturn::showBills(const QString &column, const QVariant &value)
{
    const QString select = core::serverDialect() ? ServerBills : FileBills;
    core::showRows(ADODataSet1, ui->DBGrid1, condition(select, "TblCardCountSale", "TCCS", column, value));
}

void TFrmCardCountReturn::showLines(const QString &column, const QVariant &value)
{
    const QString select = core::serverDialect() ? ServerLines : FileLines;
    core::showRows(ADODataSet2, ui->DBGrid2,
                   condition(select, "TblCardCountSaleHistory", "TCCSH", column, value));
}

void TFrmCardCountReturn::formatGrids()
{
    core::formatGrid(ui->DBGrid1, {80, 80, 80, 120, 70, 80});
    core::formatGrid(ui->DBGrid2, {80, 80, 100, 100, 70, 80, 80, 80, 80});
}

// --- show, close, find ---

void TFrmCardCountReturn::FormShow() { reset(); }

void TFrmCardCountReturn::reset()
{
    // The lists are emptied before fillLists, so a repeated show starts from empty lists whatever
    // fillKeyedList does with existing entries.
    ui->cbDaoGou->clear();
    ui->cbStore->clear();
    openingStep([this] { fillLists(); });
    ui->cbSelectUser->setCurrentIndex(0);
    countcards::clearMemberLabels(this);
    ui->edtUserInfo->clear();
    ui->edtUserInfo->setFocus();
    // An empty suffix shows the custom captions bare.
    countcards::setCustomCaptions(this, {});
    openingStep([this] {
        // FID -1 opens both grids with their columns but no rows, until a member is found.
        showBills(QStringLiteral("FID"), -1);
        showLines(QStringLiteral("FID"), -1);
        formatGrids();
    });
}

void TFrmCardCountReturn::fillLists()
{
    core::fillKeyedList(ui->cbDaoGou, ADOQuery1, QStringLiteral("Select * From SL_DaoGou"),
                        QStringLiteral("DaoGouName"), QStringLiteral("DaoGouID"));
    core::fillKeyedList(ui->cbStore, ADOQuery1, QStringLiteral("Select * From SL_Store"),
                        QStringLiteral("StoreName"), QStringLiteral("StoreID"));
    // Guide and store start unselected, so returnAccepted refuses a return until the operator
    // picks both.
    ui->cbDaoGou->setCurrentIndex(-1);
    ui->cbStore->setCurrentIndex(-1);
}

void TFrmCardCountReturn::btnCloseClick()
{
    reset();
    close();
}

void TFrmCardCountReturn::btnOkClick()
{
    const QString text = core::typedName(ui->edtUserInfo->text());
    if (text.isEmpty()) {
        members::refuseSelected(QStringLiteral("请先指定会员信息!"), ui->edtUserInfo);
        return;
    }
    // Index 0 is the card entry added first in the constructor; any other index searches by name.
    const bool byCard = ui->cbSelectUser->currentIndex() == 0;
    // The name search wraps the text in %, so it matches any name containing it. When several
    // members match, the first row read is taken and the rest are ignored.
    core::openQuery(ADOQuery1, byCard ? core::Statement("Select * From User_Info where User_Card = ?",
                                                        {core::memberCard(text)})
                                      : core::Statement("Select * From User_Info where User_Name like ?",
                                                        {"%" + text + "%"}));
    if (ADOQuery1.eof()) {
        countcards::clearMemberLabels(this);
        members::refuseSelected(QStringLiteral("不存在该会员,请核对录入的会员信息是否正确!"), ui->edtUserInfo);
        return;
    }
    const int member = ADOQuery1.fieldByName("User_ID").asInteger();
    // These are kept for post, which refuses the return unless the member still holds this card.
    m_member = member;
    m_card = ADOQuery1.fieldByName("User_Card").asString();
    countcards::showMemberLabels(this, ADOQuery1);
    showBills(QStringLiteral("FUserID"), member);
    showLines(QStringLiteral("FUserID"), member);
    formatGrids();
}

void TFrmCardCountReturn::DBGrid1CellClick()
{
    // A click on an empty grid would have no row to read a bill number from.
    if (DataSource1->rowCount() == 0)
        return;
    showLines(QStringLiteral("FBillNo"), core::currentText(ui->DBGrid1, BillNo));
    formatGrids();
}

// A double-click on a line goes through the same checks and confirmation as the return button.
void TFrmCardCountReturn::DBGrid2DblClick() { ui->btnReturn->click(); }

void TFrmCardCountReturn::btnMasterClick() { GridToSpreadsheetExport(ADODataSet1, ui->DBGrid1); }

void TFrmCardCountReturn::btnDetailClick() { GridToSpreadsheetExport(ADODataSet2, ui->DBGrid2); }

// --- returning ---

bool TFrmCardCountReturn::returnAccepted()
{
    if (ui->cbDaoGou->currentIndex() < 0) {
        countcards::refuseList(QStringLiteral("请指定销售员!"), ui->cbDaoGou);
        return false;
    }
    if (ui->cbStore->currentIndex() < 0) {
        countcards::refuseList(QStringLiteral("请指定门店!"), ui->cbStore);
        return false;
    }
    // An empty lines grid fails without any message, since there is no bill to return.
    return DataSource2->rowCount() > 0;
}

void TFrmCardCountReturn::btnReturnClick()
{
    if (core::refusedControlCharacter(this))
        return;
    if (!returnAccepted())
        return;
    countcards::CountBill bill;
    // The keys are read before the confirmation, while returnAccepted has just ensured both lists
    // have a selection.
    bill.guide = core::selectedKey(ui->cbDaoGou);
    bill.store = core::selectedKey(ui->cbStore);
    if (ui::messageBox(QStringLiteral("确实需要退次吗?"), QStringLiteral("墨泉舟软件"), ui::Buttons::YesNo) != ui::Yes)
        return;
    // The bill number comes from the lines grid's current row. readConsumption still uses the
    // bill's first positive line, whichever line is selected.
    bill.bill = core::currentText(ui->DBGrid2, BillNo);
    if (!post(bill))
        return;
    ui::showMessage(QStringLiteral("退次操作成功!"));
    // Re-running the member search refreshes both grids, so the new negative line shows. It uses
    // whatever is still typed in the member field.
    core::afterCommit([this] { btnOkClick(); });
}

// The bill is read locked: a bill returned before, or at another counter meanwhile, or with no
// counts left, is refused, and the four rows land together or not at all. The member found must
// still hold the card read with it.
bool TFrmCardCountReturn::post(countcards::CountBill &bill)
{
    db::Transaction transaction(*sharedConnection());
    // The conditions are evaluated left to right, so writing happens only after the card check and
    // the reading have passed. Any false returns before commit.
    if (!core::postingMemberHoldsCard(ADOQuery1, m_member, m_card) || !readConsumption(bill) || !writeReturn(bill))
        return false;
    transaction.commit();
    return true;
}

// The bill's consumption line (its first line with counts) names member, item and counts,
// whichever line the grid shows.
bool TFrmCardCountReturn::readConsumption(countcards::CountBill &bill)
{
    // On the server the header first: another return of the bill holds it until it ends, and what
    // that return wrote is then read below. The lines are locked too, for a bill whose header is
    // missing. The file's write lock, taken at the transaction's start, covers both.
    const QString lock = core::rowLock();
    if (!lock.isEmpty())
        core::openQuery(ADOQuery1, {"Select FID From TblCardCountSale where FBillNo = ?" + lock, {bill.bill}});
    // Ordering by FID makes "first line with counts" the earliest line written.
    core::openQuery(ADOQuery1, {"Select * From TblCardCountSaleHistory where FBillNo = ? Order By FID" + lock,
                                {bill.bill}});
    if (ADOQuery1.eof()) {
        core::refusePosting(NoLines);
        return false;
    }
    bool returned = false;
    // Every line is scanned. Any negative line marks the bill returned, and only the first
    // positive line fills the bill, while bill.count is still zero. For example, lines of 3 and 2
    // give a count of 3, and lines of 3 and -3 mark the bill returned.
    for (; !ADOQuery1.eof(); ADOQuery1.next()) {
        const int count = ADOQuery1.fieldByName("FCount").asInteger();
        returned = returned || count < 0;
        if (count > 0 && bill.count == 0) {
            bill.member = ADOQuery1.fieldByName("FUserID").asInteger();
            bill.service = ADOQuery1.fieldByName("FServiceID").asInteger();
            bill.count = count;
            // The trimmed original memo with a suffix becomes the memo of both rows that
            // writeReturn inserts.
            bill.memo = rtl::trim(ADOQuery1.fieldByName("FMemo").asString()) + QStringLiteral("退货");
        }
    }
    // The bill's return records and its header's count, in one reading.
    core::openQuery(ADOQuery1, {QStringLiteral("Select (Select Count(*) From TblCardCountReturn where FBillNo = ?) "
                                               "as Returns, (Select Min(FCount) From TblCardCountSale where "
                                               "FBillNo = ?) as BillCount"),
                                {bill.bill, bill.bill}});
    // Both paths count as already returned: a negative line, or any TblCardCountReturn row for the
    // bill.
    if (returned || ADOQuery1.fieldByName("Returns").asInteger() > 0) {
        core::refusePosting(AlreadyReturned);
        return false;
    }
    const db::Field header = ADOQuery1.fieldByName("BillCount");
    // Min over no header rows is NULL, so a missing header does not block the return. A header
    // whose count is at or below zero does.
    if (bill.count == 0 || (!header.isNull() && header.asInteger() <= 0)) {
        core::refusePosting(NothingToReturn);
        return false;
    }
    return true;
}

bool TFrmCardCountReturn::writeReturn(const countcards::CountBill &bill)
{
    // One date string and one operator id serve both inserts, so the history line and the return
    // record agree.
    const QString today = rtl::dateToStr(QDate::currentDate());
    const int admin = core::operatorId();
    // The four steps run in order and stop at the first failure, and false makes post skip the
    // commit. With a count of 3, the history gets a line of -3, the header count drops by 3, the
    // member's FEnabledCount for that item rises by 3, and the return record stores -3.
    return core::runStep(ADOQuery1,
                         {QStringLiteral("Insert Into TblCardCountSaleHistory(FBillNo, FUserID, FServiceID, "
                                         "FCount, FDaoGouID, FStoreID, FDate, FAdminID, FScore, FMemo) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {bill.bill, bill.member, bill.service, -bill.count, bill.guide, bill.store, today,
                           admin, 0, bill.memo}},
                         QStringLiteral("在处理退次操作时异常, 错误SQL如下："))
        && core::runStep(ADOQuery1,
                         {QStringLiteral("Update TblCardCountSale Set FCount = FCount + ? where FBillNo = ?"),
                          {-bill.count, bill.bill}},
                         QStringLiteral("在处理退次操作时异常,错误SQL如下:"), true, 1)
        && core::runStep(ADOQuery1,
                         {QStringLiteral("Update TblAddCardCount Set FEnabledCount = FEnabledCount + ? "
                                         "where FUserID = ? and FServiceID = ?"),
                          {bill.count, bill.member, bill.service}},
                         QStringLiteral("在处理退次操作时异常,错误SQL如下："), true, 1)
        && core::runStep(ADOQuery1,
                         {QStringLiteral("Insert Into TblCardCountReturn(FBillNo, FUserID, FAdminID, FStoreID, "
                                         "FServiceID, FDate, FCount, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?)"),
                          {bill.bill, bill.member, admin, bill.store, bill.service, today, -bill.count,
                           bill.memo}},
                         QStringLiteral("在处理退次操作时异常,错误SQL如下："));
}
