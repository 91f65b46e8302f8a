/*
 * TFrmCountCardSale records a member using counts of a service item, and TFrmQueryService is its
 * item picker. The operator first accepts a member card, which fills the member labels, sets
 * m_member and shows that member's balances; then an item code, typed, double-clicked in the grid
 * or picked, is scanned to show the usable count; then the sale is posted. The picker reads
 * member() from the sale screen and hands its choice back by writing the sale screen's code edit
 * and clicking its scan button. ADOQuery1 is one scratch dataset for every lookup, so each query
 * replaces the row the one before it left open.
 */
#include "countcards/CountCardSale.h"

#include "core/Amounts.h"
#include "core/BillNumbers.h"
#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "countcards/CountCardCommon.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_FrmCountCardSale.h"
#include "ui_FrmQueryService.h"

#include <QDate>

namespace {

// Alias of the balance key column: showBalances passes it to showRows by name, and DBGrid1DblClick
// reads the picked row's key back from it.
const QString Key = QStringLiteral("序号");
const QString NoMember = QStringLiteral("请先录入会员卡信息!");
// Used both by the scan and again inside post, so the item a bill names is read from the code edit
// at posting time.
const QString ServiceByCode = QStringLiteral("Select * From TblServiceInfo where FServiceCard = ?");
// Inside post core::rowLock() is appended to this text, so it must end with its condition.
const QString BalanceOfItemMember = QStringLiteral("Select * From TblAddCardCount where FServiceID = ? and FUserID = ?");

// The balance key rides along, not shown, so a double-clicked row names its own item.
const QString FileBalanceSelect = QStringLiteral(
    "Select User_Name as 会员名称,  FServiceName as 计次项目, FEnabledCount as 可用次数, FCount as 总次数, FPayMoney as "
    "交费金额,  FDate as 交费日期, FScore as 积分, FBeforeCount as 充次前次数, FMemo as 备注, FID as 序号 From ServiceView  "
    "where FUserID = ");

// Both picker selects end before the where clause that showItems appends with the member and the
// filters.
const QString FilePickerSelect = QStringLiteral(
    "Select FID as 序号, FServiceCard as 计次项目代码, FServiceName as 计次项目名称, FMemo as 备注 From QueryServiceView ");
// The inner join on the balance table lists only items the member has a balance for.
const QString ServerPickerSelect = QStringLiteral(
    "Select TACC.FID 序号, TSI.FServiceCard 计次项目代码, TSI.FserviceName 计次项目名称, TSI.FMemo 备注 From "
    "TblAddCardCount TACC Inner Join TblServiceInfo TSI On TACC.FServiceID = TSI.FID Left Join User_Info UI On "
    "TACC.FUserID = UI.User_ID ");

} // namespace

// The balance grid is backed by DataSource1, which showRows fills through ADODataSet1.
TFrmCountCardSale::TFrmCountCardSale(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmCountCardSale>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->StatusBar1->showMessage(QStringLiteral("墨泉舟软件"));
    ui->DBGrid1->setModel(DataSource1);
    countcards::installNumberKeys(ui->edtEnabledCount);
    countcards::installNumberKeys(ui->edtSaleCount);
    // Enter in the card edit acts as the OK button, and Enter in the item code edit as the scan
    // button.
    core::enterClicks(ui->edtUserCard, ui->btnOk);
    core::enterClicks(ui->edtServiceCard, ui->btnScan);
    setOnShow([this] { FormShow(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnCancel, &QPushButton::clicked, [this] { btnCancelClick(); });
    handle(ui->btnScan, &QPushButton::clicked, [this] { btnScanClick(); });
    handle(ui->btnQuery, &QPushButton::clicked, [this] { btnQueryClick(); });
    handle(ui->DBGrid1, &QTableView::doubleClicked, [this] { DBGrid1DblClick(); });
    handle(ui->btnSale, &QPushButton::clicked, [this] { btnSaleClick(); });
    handle(ui->btnCancelSale, &QPushButton::clicked, [this] { btnCancelSaleClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
}

TFrmCountCardSale::~TFrmCountCardSale() = default;

// --- show and clear ---

void TFrmCountCardSale::FormShow()
{
    countcards::setCustomCaptions(this, QStringLiteral(":"));
    // The lists are emptied before ClearSaleEntry runs, so it finds no entries and leaves both
    // unpicked; fillLists later leaves them unpicked too, so saleAccepted refuses a sale until a
    // salesperson and a store are chosen.
    ui->cbSalePerson->clear();
    ui->cbStore->clear();
    ClearMemberLabels();
    ClearSaleEntry();
    // Member -1 is passed as a member no card names, so the grid starts with no member's rows.
    openingStep([this] { showBalances(-1); });
    openingStep([this] { fillLists(); });
    // The number already on the label is passed as held, so reopening the screen keeps it while it
    // is still unused.
    openingStep([this] { NewBillNo(); });
    ui->edtUserCard->clear();
    ui->edtUserCard->setFocus();
}

void TFrmCountCardSale::fillLists()
{
    // The name column is shown and the id column kept as each entry's key, which selectedKey reads
    // back when a sale is posted.
    core::fillKeyedList(ui->cbSalePerson, ADOQuery1, QStringLiteral("Select * From SL_DaoGou"),
                        QStringLiteral("DaoGouName"), QStringLiteral("DaoGouID"));
    core::fillKeyedList(ui->cbStore, ADOQuery1, QStringLiteral("Select * From SL_Store"),
                        QStringLiteral("StoreName"), QStringLiteral("StoreID"));
    ui->cbSalePerson->setCurrentIndex(-1);
    ui->cbStore->setCurrentIndex(-1);
}

void TFrmCountCardSale::NewBillNo() { ui->lblBillNo->setText(takeBillNo(rtl::trim(ui->lblBillNo->text()))); }

// A number under which a bill was stored (before numbers were taken) is passed over: a return
// finds its bill by number.
QString TFrmCountCardSale::takeBillNo(const QString &held)
{
    // The number is taken from the shared connection for TblCardCountSale with today's day as its
    // prefix; the callback reports a number as used when any bill already carries it, counting
    // through ADOQuery1, so a call replaces whatever that dataset held.
    return billnumbers::take(*sharedConnection(),
                             {QStringLiteral("TblCardCountSale"), billnumbers::dayWithoutZeros(QDate::currentDate()),
                              [this](const QString &number) {
                                  core::openQuery(ADOQuery1, {QStringLiteral("Select Count(*) as Bills From "
                                                                             "TblCardCountSale where FBillNo = ?"),
                                                              {number}});
                                  return ADOQuery1.fieldByName("Bills").asInteger() > 0;
                              }},
                             held);
}

void TFrmCountCardSale::ClearMemberLabels()
{
    countcards::clearMemberLabels(this);
    // Zero marks no member for post and for the picker, which lists items for member() alone.
    m_member = 0;
}

void TFrmCountCardSale::ClearSaleEntry()
{
    ui->edtServiceCard->clear();
    // Counts are reset to zero rather than left empty, so the number edits always hold a number.
    ui->edtEnabledCount->setText(QStringLiteral("0"));
    ui->edtScore->setText(QStringLiteral("0"));
    ui->edtSaleCount->setText(QStringLiteral("0"));
    // Unlike the opening of the screen, a clear picks the first salesperson and store when the
    // lists hold any.
    ui->cbSalePerson->setCurrentIndex(ui->cbSalePerson->count() > 0 ? 0 : -1);
    ui->cbStore->setCurrentIndex(ui->cbStore->count() > 0 ? 0 : -1);
    ui->mmOther->clear();
}

void TFrmCountCardSale::showBalances(int member)
{
    // ServerBalanceSelect ends with its bare where, so the member column is named here; the file
    // select already ends with it, and both then bind the member to the placeholder.
    const QString select =
        core::serverDialect() ? countcards::ServerBalanceSelect + "FUserID = " : FileBalanceSelect;
    core::showRows(ADODataSet1, ui->DBGrid1, {select + "?", {member}}, Key);
    // Widths apply in column order: five for the server's six columns, nine of 80 for the file
    // select's ten.
    if (core::serverDialect())
        core::formatGrid(ui->DBGrid1, {80, 80, 60, 60, 150});
    else
        core::formatGrid(ui->DBGrid1, QList<int>(9, 80));
}

void TFrmCountCardSale::focusServiceCode()
{
    ui->edtServiceCard->selectAll();
    ui->edtServiceCard->setFocus();
}

// --- the member ---

void TFrmCountCardSale::btnOkClick()
{
    // An empty card refuses the entry and empties the grid, so no earlier member's balances stay
    // on screen.
    const QString card = core::typedName(ui->edtUserCard->text());
    if (card.isEmpty()) {
        members::refuse(QStringLiteral("会员卡卡号不能为空,请先输入会员卡号!"), ui->edtUserCard);
        showBalances(-1);
        return;
    }
    // memberByCard gives 0 when no member holds the card; it leaves that member's row on
    // ADOQuery1, which showMember reads, so nothing may use ADOQuery1 in between.
    const int member = core::memberByCard(ADOQuery1, card);
    if (member == 0) {
        ui::showMessage(QStringLiteral("录入的卡号不正确,请核对录入的卡号是否正确!"));
        ClearMemberLabels();
        showBalances(-1);
        ui->edtUserCard->selectAll();
        ui->edtUserCard->setFocus();
        return;
    }
    showMember();
    // The labels and m_member are set together here and cleared together in ClearMemberLabels, so
    // the card label and m_member name the same member.
    m_member = member;
    ui->edtServiceCard->setFocus();
    showBalances(member);
}

void TFrmCountCardSale::showMember() { countcards::showMemberLabels(this, ADOQuery1); }

void TFrmCountCardSale::btnCancelClick()
{
    ClearMemberLabels();
    ClearSaleEntry();
    ui->edtUserCard->selectAll();
    ui->edtUserCard->setFocus();
    // Member -1 empties the balance grid again.
    showBalances(-1);
}

// --- the item ---

void TFrmCountCardSale::btnScanClick()
{
    // The card label stands for an accepted member here; it is filled only when btnOkClick has set
    // m_member.
    if (rtl::trim(ui->lbl_CardNo->text()).isEmpty()) {
        members::refuse(NoMember, ui->edtUserCard);
        return;
    }
    const int member = m_member;
    const QString code = core::plainName(ui->edtServiceCard->text());
    if (code.isEmpty()) {
        ui::showMessage(QStringLiteral("服务项目代码不能为空,请先录入服务项目代码!"));
        ClearSaleEntry();
        ui->edtServiceCard->setFocus();
        return;
    }
    // Two reads: the code gives the item's id, then the member's balance row for that item; each
    // failure clears the sale entry, including the list picks.
    core::openQuery(ADOQuery1, {ServiceByCode, {code}});
    if (ADOQuery1.eof()) {
        ui::showMessage(QStringLiteral("录入的服务项目代码不存在,请查看服务项目定义屏幕中是否定义了该服务项目!"));
        ClearSaleEntry();
        focusServiceCode();
        return;
    }
    const int service = ADOQuery1.fieldByName("FID").asInteger();
    core::openQuery(ADOQuery1, {BalanceOfItemMember, {service, member}});
    if (ADOQuery1.eof()) {
        ui::showMessage(QStringLiteral("录入的服务项目没有充次记录!"));
        ClearSaleEntry();
        ui->edtServiceCard->setFocus();
        return;
    }
    // The sale count starts at 1; post checks it against the usable count again under a lock.
    ui->edtEnabledCount->setText(ADOQuery1.fieldByName("FEnabledCount").asString());
    ui->edtScore->setText(ADOQuery1.fieldByName("FScore").asString());
    ui->edtSaleCount->setText(QStringLiteral("1"));
}

// The picker lists items for this screen's member and, on a double-click, fills the code and scans
// here.
void TFrmCountCardSale::btnQueryClick() { ui::showModal(screens().FrmQueryService); }

// The row's own balance key names the item, whatever its name.
void TFrmCountCardSale::DBGrid1DblClick()
{
    // Nothing happens without rows or without an accepted member.
    if (DataSource1->rowCount() == 0 || rtl::trim(ui->lbl_CardNo->text()).isEmpty())
        return;
    const QString key = core::currentText(ui->DBGrid1, Key);
    if (key.isEmpty())
        return;
    // The row's balance key is turned into the item code, which is then scanned like a typed code,
    // so the same checks and messages apply.
    core::openQuery(ADOQuery1, {"Select TblServiceInfo.FServiceCard From TblAddCardCount Inner Join TblServiceInfo "
                                     "On TblAddCardCount.FServiceID = TblServiceInfo.FID where TblAddCardCount.FID = ?",
                                     {rtl::strToInt(key)}});
    if (ADOQuery1.eof())
        return;
    ui->edtServiceCard->setText(rtl::trim(ADOQuery1.fieldByName("FServiceCard").asString()));
    ui->btnScan->click();
}

// --- posting ---

bool TFrmCountCardSale::saleAccepted()
{
    if (rtl::trim(ui->lbl_CardNo->text()).isEmpty())
        return members::refuse(NoMember, ui->edtUserCard);
    // Index -1 means no entry picked, as the screen opens with both lists.
    if (ui->cbSalePerson->currentIndex() < 0) {
        countcards::refuseList(QStringLiteral("请指定销售员!"), ui->cbSalePerson);
        return false;
    }
    if (ui->cbStore->currentIndex() < 0) {
        countcards::refuseList(QStringLiteral("请指定门店!"), ui->cbStore);
        return false;
    }
    return true;
}

void TFrmCountCardSale::btnSaleClick()
{
    // Control characters anywhere on the screen stop the sale before any check.
    if (core::refusedControlCharacter(this))
        return;
    if (!saleAccepted())
        return;
    countcards::CountBill use;
    // The bill takes the number on the label; post fills in the item and the count.
    use.bill = billnumbers::required(ui->lblBillNo->text());
    use.member = m_member;
    use.guide = core::selectedKey(ui->cbSalePerson);
    use.store = core::selectedKey(ui->cbStore);
    use.memo = rtl::trim(ui->mmOther->toPlainText());
    if (!post(use))
        return;
    // The label shows the number post took before it committed.
    ui->lblBillNo->setText(m_nextBillNo);
    const bool goOn = ui::messageBox(QStringLiteral("结算成功,是否继续消费？"), QStringLiteral("墨泉舟软件"),
                                     ui::Buttons::YesNo) == ui::Yes;
    // The entry is cleared before the member and the balances are read again.
    ClearSaleEntry();
    if (goOn) {
        focusServiceCode();
        // Yes keeps the member: btnOkClick runs again after the commit and reads the member and
        // the updated balances; No clears the member as Cancel does.
        core::afterCommit([this] { btnOkClick(); });
    } else {
        core::afterCommit([this] { btnCancelClick(); });
    }
}

// The member's own balance row for the item on screen is read locked: it must exist and hold
// the counts, so counts used at another counter meanwhile are waited for and never used twice;
// line, header and balance land together or not at all. The member is the one read when the card
// was accepted, and must still hold it.
bool TFrmCountCardSale::post(countcards::CountBill &use)
{
    db::Transaction transaction(*sharedConnection());
    const QString card = ui->lbl_CardNo->text();
    // The member read when the card was accepted must still hold the card on the label, or the
    // posting stops.
    if (!core::postingMemberHoldsCard(ADOQuery1, use.member, card)) {
        ui->edtUserCard->selectAll();
        ui->edtUserCard->setFocus();
        return false;
    }
    core::openQuery(ADOQuery1, {ServiceByCode, {core::plainName(ui->edtServiceCard->text())}});
    // A code that names no item gives service 0, which the locked balance read below then finds no
    // row for.
    use.service = ADOQuery1.eof() ? 0 : ADOQuery1.fieldByName("FID").asInteger();
    core::openQuery(ADOQuery1, {BalanceOfItemMember + core::rowLock(), {use.service, use.member}});
    if (ADOQuery1.eof()) {
        transaction.rollback();
        members::refuseSelected(QStringLiteral("录入的服务项目代码不正确,请核对录入!"), ui->edtServiceCard);
        return false;
    }
    const int usable = ADOQuery1.fieldByName("FEnabledCount").asInteger();
    // A count past the count columns is more than any balance holds.
    const QString count = ui->edtSaleCount->text();
    // With 3 usable, a typed 5 is refused and a typed 3 passes, leaving 0; a count too large for
    // the count columns is refused before it is compared.
    if (amounts::unkeptCount(count) || usable < core::unsignedCount(count)) {
        transaction.rollback();
        members::refuseSelected(QStringLiteral("您的消费次数不能超过可用次数,请及时充次!"), ui->edtSaleCount);
        return false;
    }
    use.count = core::unsignedCount(count);
    if (!writeBill(use))
        return false;
    // The next number is taken inside the transaction after the insert, so the checker sees the
    // new bill as used; no held number is passed, so the posted one is never kept.
    m_nextBillNo = takeBillNo(QString());
    transaction.commit();
    return true;
}

bool TFrmCountCardSale::writeBill(const countcards::CountBill &use)
{
    // History and sale rows receive the same nine values in the same column order, with the
    // operator and the current time filled in here.
    const QVector<QVariant> values = {use.bill,  use.member, use.service,          use.count,
                                      use.guide, use.store,  core::operatorId(), core::nowText(),
                                      use.memo};
    // The steps run in order and the chain stops at the first failing one, so post then returns
    // without committing; the update takes the count off the balance, a usable 5 less a count of 2
    // leaving 3.
    return core::runStep(ADOQuery1,
                         {QStringLiteral("Insert Into TblCardCountSaleHistory(FBillNo, FUserID, FServiceID, "
                                         "FCount, FDaogouID, FStoreID, FAdminID, FDate, FMemo) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values},
                         QStringLiteral("更新计次消费历史记录时异常,错误SQL如下："))
        && core::runStep(ADOQuery1,
                         {QStringLiteral("Insert Into TblCardCountSale(FBillNo, FUserID, FServiceID, FCount,  "
                                         "FDaogouID, FStoreID, FAdminID, FDate, FMemo) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values},
                         QStringLiteral("添加消费记录时异常, 错误SQL如下:"))
        && core::runStep(ADOQuery1,
                         {QStringLiteral("Update TblAddCardCount Set FEnabledCount = FEnabledCount - ? "
                                         "where FUserID = ? and FServiceID = ?"),
                          {use.count, use.member, use.service}},
                         QStringLiteral("更新计次记录时异常,错误SQL如下:"), true, 1);
}

void TFrmCountCardSale::btnCancelSaleClick()
{
    // Only the item entry is cleared; the member and the balances stay.
    ClearSaleEntry();
    ui->edtServiceCard->setFocus();
}

void TFrmCountCardSale::btnCloseClick() { close(); }

// --- the service picker ---

TFrmQueryService::TFrmQueryService(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmQueryService>()), DataSource1(new ui::DataSetModel(this))
{
    // The picker's grid is backed by its own DataSource1, filled through its ADODataSet1.
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    setOnShow([this] { FormShow(); });
    setOnClose([this] { FormClose(); });
    // Each change to either filter lists the items again.
    handle(ui->edtServiceCard, &QLineEdit::textChanged, [this] { edtServiceCardChange(); });
    handle(ui->edtServiceName, &QLineEdit::textChanged, [this] { edtServiceNameChange(); });
    handle(ui->DBGrid1, &QTableView::doubleClicked, [this] { DBGrid1DblClick(); });
}

TFrmQueryService::~TFrmQueryService() = default;

void TFrmQueryService::FormShow()
{
    showItems();
    ui->edtServiceCard->setFocus();
}

void TFrmQueryService::FormClose()
{
    // Both filters are emptied so the next opening lists every shown item of the member.
    ui->edtServiceCard->clear();
    ui->edtServiceName->clear();
}

void TFrmQueryService::edtServiceCardChange() { showItems(); }

void TFrmQueryService::edtServiceNameChange() { showItems(); }

void TFrmQueryService::showItems()
{
    const bool server = core::serverDialect();
    // The list is bound to the sale screen's member; only items whose shown flag is 1 appear.
    core::Statement statement(server ? ServerPickerSelect + " where TSI.FShowed = 1 and TACC.FUserID = ? "
                                     : FilePickerSelect + " where FShowed = 1 and FUserID = ? ",
                              {screens().FrmCountCardSale->member()});
    const QString code = core::plainName(ui->edtServiceCard->text());
    const QString name = core::plainName(ui->edtServiceName->text());
    // Each non-empty filter adds a like condition with the text wrapped in %, so a code filter of
    // 12 matches any code containing 12; the server form names the item table's alias.
    if (!code.isEmpty()) {
        statement.text += QStringLiteral(" And ") + (server ? "TSI.FServiceCard like ?" : "FServiceCard like ?");
        statement.values << "%" + code + "%";
    }
    if (!name.isEmpty()) {
        statement.text += QStringLiteral(" And ") + (server ? "TSI.FServiceName like ?" : "FServiceName like ?");
        statement.values << "%" + name + "%";
    }
    core::showRows(ADODataSet1, ui->DBGrid1, statement);
    FormatGrid();
}

// Widths cover the first three of the four columns.
void TFrmQueryService::FormatGrid() { core::formatGrid(ui->DBGrid1, {30, 80, 80}); }

void TFrmQueryService::DBGrid1DblClick()
{
    if (DataSource1->rowCount() == 0)
        return;
    TFrmCountCardSale *sale = screens().FrmCountCardSale;
    // The chosen code goes into the sale screen's code edit and its scan runs there, so the sale
    // screen's own checks decide whether the item is usable.
    sale->ui->edtServiceCard->setText(core::currentText(ui->DBGrid1, QStringLiteral("计次项目代码")));
    sale->ui->btnScan->click();
    close();
}
