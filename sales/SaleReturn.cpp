/*
 * A member return screen: a card is read from User_Info, the member's sale lines not yet returned
 * are listed, and a chosen line is returned. btnReturnClick reads the line and its sale, then
 * settles how much of the refund comes from cash and how much from stored value; when the sale was
 * paid with both, it asks TFrmReturnDialog. That dialog sends its answer back through the return
 * screen's lbl_Cash, lbl_Card and lblReturnCloseFlag labels. post then checks the line and sale
 * again under row locks in one transaction. It marks the line returned, adds a negated return row,
 * lowers the sale's totals, puts stock back for retail bill lines and adjusts the member. Each SQL
 * text has a server form and a file form.
 */
#include "sales/SaleReturn.h"

#include "core/Amounts.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/SpreadsheetExport.h"
#include "members/ViewForm.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_FrmReturnDialog.h"
#include "ui_FrmSaleReturn.h"

#include <QLabel>
#include <QLineEdit>

using core::Statement;

namespace {

const QString Caption = QStringLiteral("墨泉舟软件");
// Must match the alias SaleDetailID gets in the history selects: btnReturnClick reads the line key
// from the grid column with this title.
const QString KeyTitle = QStringLiteral("序号");
const QString AmountTooLarge = QStringLiteral("当前销售明细退货金额大于总销售金额,不能退出!");
const QString CashOverPaid = QStringLiteral("录入的现金金额不能大于实际退货现金金额!");
const QString CardOverPaid = QStringLiteral("录入的储值卡金额不能大于实际退货储值卡金额!");
const QString ReturnedButNotShown = QStringLiteral("退货已经成功，但刷新会员资料和消费历史时出错，请重新读卡：");

const QString FileHistorySelect = QStringLiteral(
    "Select SaleDetailID as 序号, User_Name as 姓名, SaleDate as 消费日期,  ProName as 产品名, ProPrice as 单价, "
    "ProSalePrice as 折扣价, ProShuLiang as 数量, ProJiFen as 积分, BrandName as 品牌, ProSortName as 类别,   "
    "DaoGouName as 销售员, User_ID as 顾客编号, OrderOther as 备注 From SaleView ");
// User_ID = -1 gives the grid its columns with no member's rows.
const QString FileBlankHistory = QStringLiteral(
    "Select SaleID as 序号, User_Name as 顾客, SaleDate as 消费日期,  PriceAll as 合计金额, JiFenAll as 合计积分, "
    "SaleDetailID as 消费明细单号, ProName as 产品名, BrandName as 品牌, ProSortName as 类别, ProPrice as 单价, "
    "ProSalePrice as 折扣价, ProShuLiang as 数量, ProJiFen as 单件消费积分, User_ID as 顾客编号, OrderOther as 备注 "
    "From SaleView where User_ID = -1");
// Ends in "where ", so the server conditions appended to it carry no "where" of their own, while
// the file conditions do.
const QString ServerHistorySelect = QStringLiteral(
    "Select SSD.SaleDetailID 序号, UI.User_Name 姓名, SS.SaleDate 消费日期,  SSD.ProName 产品名, SSD.ProPrice 单价, "
    "SSD.ProSalePrice 折扣价, SSD.ProShuLiang 数量, SSD.ProJiFen 积分, SB.BrandName 品牌, SP.ProSortName 类别, "
    "SD.DaoGouName 销售员, SSD.OrderOther 备注 From S_Sale SS Inner Join S_SaleDetail SSD On SS.SaleID = SSD.SaleID "
    "Left Join User_Info UI On SS.UserID = UI.User_ID Left Join SL_Brand SB On SSD.BrandID = SB.BrandID Left Join "
    "SL_ProSort SP On SSD.ProSortID = SP.ProSortID Left Join SL_DaoGou SD On SSD.DaoGouID = SD.DaoGouID Left Join "
    "Pro_Tiao PT On SSD.FTiaoID = PT.Pro_TiaoID  where ");

// One member label and the User_Info column it shows.
struct MemberLabel {
    const char *label;
    const char *column;
};

// Label names are object names on the form, found with findChild; each column is read from
// ADOQuery1's current User_Info row.
const MemberLabel MemberLabels[] = {
    {"lbl_CardNo", "User_Card"},       {"lbl_Name", "User_Name"},       {"lbl_Gender", "User_Sex"},
    {"lbl_JiFen", "User_Num"},         {"lbl_SalePrice", "User_MoneyAll"}, {"lbl_ChuZhiJinE", "User_ChuZhi"},
    {"lbl_Job", "User_Work"},          {"lbl_Tel", "User_Tel"},         {"lbl_Mobi", "User_Mobi"},
    {"lbl_Address", "User_Address"},   {"lbl_Memo", "User_Other"},
};

bool server() { return core::serverDialect(); }

// A money column changed by a bound amount. The file keeps money as binary floats, so each
// result is rounded back to the currency's four decimals; the server's money is exact.
QString moneyChange(const QString &column, QChar sign)
{
    // For PriceAll and '-' the server gets "PriceAll = PriceAll - ?" and the file "PriceAll =
    // round(PriceAll - ?, 4)".
    const QString change = column + u' ' + sign + QStringLiteral(" ?");
    return column + QStringLiteral(" = ") + (server() ? change : QStringLiteral("round(") + change + QStringLiteral(", 4)"));
}

// Counts are whole, so they are never rounded: "User_Num = User_Num - ?".
QString countChange(const QString &column, QChar sign) { return column + QStringLiteral(" = ") + column + u' ' + sign + QStringLiteral(" ?"); }

TFrmSaleReturn *returnScreen() { return screens().FrmSaleReturn; }

double money(const QString &text) { return rtl::strToCurr(rtl::trim(text)); }

// The refund parts may not take more from a tender than the sale still holds in it.
QString overPaidMessage(const TFrmSaleReturn::Tender &refund, const TFrmSaleReturn::Tender &paid)
{
    // Cash is checked first, so when both tenders are too large only the cash message comes back;
    // the dialog relies on that message to pick which edit gets focus.
    if (refund.cash > paid.cash)
        return CashOverPaid;
    if (refund.card > paid.card)
        return CardOverPaid;
    return {};
}

} // namespace

// The product goes through a decimal multiply before it is rounded to currency, e.g. 19.90 × 3
// gives 59.70.
double TFrmSaleReturn::Line::amount() const { return rtl::toCurrency(rtl::decimalMul(salePrice, quantity)); }

TFrmSaleReturn::TFrmSaleReturn(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmSaleReturn>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    core::enterClicks(ui->edt_CardNo, ui->btnOk);
    setOnShow([this] { FormShow(); });
    setOnClose([this] { FormClose(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnCancel, &QPushButton::clicked, [this] { btnCancelClick(); });
    handle(ui->btnReturn, &QPushButton::clicked, [this] { btnReturnClick(); });
    handle(ui->DBGrid1, &QTableView::doubleClicked, [this] { DBGrid1DblClick(); });
    handle(ui->BtnClose, &QPushButton::clicked, [this] { BtnCloseClick(); });
    handle(ui->btnExcel, &QPushButton::clicked, [this] { btnExcelClick(); });
}

TFrmSaleReturn::~TFrmSaleReturn() = default;

// --- show, close and the member ---

void TFrmSaleReturn::FormShow()
{
    ui->chk_ExcelAll->setChecked(false);
    ui->lbl_Cash->clear();
    ui->lbl_Card->clear();
    // "1" here means the refund dialog was left without an answer; each showing starts from "0".
    ui->lblReturnCloseFlag->setText(QStringLiteral("0"));
    openingStep([this] {
        // SaleID = -1 lists the columns with no rows until a card is read.
        const QString none = server() ? QStringLiteral("SS.SaleID = -1 ") : QStringLiteral("where SaleID = -1 ");
        core::showRows(ADOQuery2, ui->DBGrid1, server() ? ServerHistorySelect + none : FileHistorySelect + none);
        formatHistory();
    });
    ui->edt_CardNo->setFocus();
}

void TFrmSaleReturn::FormClose()
{
    ui->lbl_Cash->clear();
    ui->lbl_Card->clear();
    ui->lblReturnCloseFlag->setText(QStringLiteral("0"));
    clearMember();
    showEmptyHistory();
    ui->chk_ExcelAll->setChecked(false);
}

void TFrmSaleReturn::clearMember()
{
    for (const MemberLabel &member : MemberLabels)
        findChild<QLabel *>(member.label)->clear();
    ui->edt_CardNo->clear();
}

void TFrmSaleReturn::showEmptyHistory()
{
    core::showRows(ADOQuery2, ui->DBGrid1,
                   server() ? ServerHistorySelect + QStringLiteral("SS.SaleID = -1 ") : FileBlankHistory);
    formatHistory();
}

void TFrmSaleReturn::formatHistory()
{
    // The first four columns get fixed widths and every further one 80, e.g. twelve columns give
    // 30, 50, 90, 100 and eight of 80.
    QList<int> widths = {30, 50, 90, 100};
    while (widths.size() < DataSource1->columnCount())
        widths << 80;
    core::formatGrid(ui->DBGrid1, widths);
}

void TFrmSaleReturn::btnOkClick()
{
    const QString card = core::memberCard(ui->edt_CardNo->text());
    if (card.isEmpty())
        return refuseCard(QStringLiteral("会员卡卡号不能为空,请输入会员卡号!"));
    core::openQuery(ADOQuery1,
                    {"Select * From User_Info where User_Card = '" + card + "'"});
    if (ADOQuery1.eof())
        return refuseCard(QStringLiteral("录入的卡号不正确,请核对录入的卡号是否正确!"));
    // showMember reads ADOQuery1 while it is still on the member row, before the history query,
    // which uses ADOQuery2.
    showMember();
    showHistory(ADOQuery1.fieldByName("User_ID").asInteger());
}

void TFrmSaleReturn::refuseCard(const QString &message)
{
    ui::showMessage(message);
    clearMember();
    showEmptyHistory();
    ui->edt_CardNo->setFocus();
}

void TFrmSaleReturn::showMember()
{
    for (const MemberLabel &member : MemberLabels)
        findChild<QLabel *>(member.label)->setText(ADOQuery1.fieldByName(member.column).asString());
}

void TFrmSaleReturn::showHistory(int member)
{
    // Only lines with FReturnFlag 0 are listed, so returned lines and the return rows written for
    // them stay out of the list.
    const QString condition = server() ? QStringLiteral("SS.UserID = ? and FReturnFlag = 0 ")
                                       : QStringLiteral("where User_ID = ? and FReturnFlag = 0 ");
    core::showRows(ADOQuery2, ui->DBGrid1,
                   {(server() ? ServerHistorySelect : FileHistorySelect) + condition, {member}});
    formatHistory();
}

void TFrmSaleReturn::btnCancelClick()
{
    clearMember();
    showEmptyHistory();
    // The old card stays selected, so typing replaces it.
    ui->edt_CardNo->selectAll();
    ui->edt_CardNo->setFocus();
}

void TFrmSaleReturn::BtnCloseClick() { close(); }

void TFrmSaleReturn::DBGrid1DblClick() { ui->btnReturn->click(); }

// Ticked: the member's history as listed; otherwise every return line of every member.
void TFrmSaleReturn::btnExcelClick()
{
    if (ui->chk_ExcelAll->isChecked()) {
        GridToSpreadsheetExport(ADOQuery2, ui->DBGrid1);
        return;
    }
    const QString sql = TViewForm::wholeExportQuery();
    // An empty query text exports nothing.
    if (sql.isEmpty())
        return;
    core::openQuery(ADOQuery23, sql + (server() ? QStringLiteral("where FReturnFlag = 1")
                                                : QStringLiteral("where FReturnFlag = 1 ")));
    GridToSpreadsheetExport(ADOQuery23);
}

// --- the return ---

void TFrmSaleReturn::btnReturnClick()
{
    // Cleared before the dialog can run, so a "1" left over from an earlier return cannot cancel
    // this one.
    ui->lblReturnCloseFlag->setText(QStringLiteral("0"));
    // Empty when the grid has no current row, and then nothing happens.
    const QString key = core::currentText(ui->DBGrid1, KeyTitle);
    if (key.isEmpty())
        return;
    if (ui::messageBox(QStringLiteral("确实需要退货吗?"), Caption, ui::Buttons::OkCancel) != ui::Ok)
        return;
    Line line;
    Sale sale;
    // Both reads use ADOQuery1 in turn; a line or sale no longer found stops the return without a
    // message.
    if (!readLine(rtl::strToInt(key), line) || !readSale(line.sale, sale))
        return;
    // A line worth more than the sale's total is refused, e.g. a 59.70 line on a sale whose
    // PriceAll is down to 50.
    if (line.amount() > sale.price) {
        ui::showMessage(AmountTooLarge);
        return;
    }
    Tender refund;
    // Only a sale paid with both tenders needs the operator to split the refund. A single tender
    // takes the whole line amount. A sale with neither leaves both refund parts at zero, so only
    // the sale totals, points and spend change.
    if (sale.paid.cash > 0 && sale.paid.card > 0) {
        if (!askRefundSplit(line, sale.paid, refund))
            return;
    } else if (sale.paid.card > 0) {
        refund.card = line.amount();
    } else if (sale.paid.cash > 0) {
        refund.cash = line.amount();
    }
    if (!post(line, sale, refund))
        return;
    ui::showMessage(QStringLiteral("退货成功!"));
    showReturnedMember();
}

// The return is committed: the member and the history are read again, without the returned line.
// Should that fail, it is told as what was not done, and nothing stays listed to be returned twice.
void TFrmSaleReturn::showReturnedMember()
{
    if (core::afterPosting(ReturnedButNotShown, [this] { btnOkClick(); }))
        return;
    clearMember();
    DataSource1->clear();
}

// lock is appended after the where clause; postingRefusal passes the row lock so the read holds
// the row.
bool TFrmSaleReturn::readLine(int key, Line &line, const QString &lock)
{
    core::openQuery(ADOQuery1,
                    {QStringLiteral("Select * From S_SaleDetail where SaleDetailID = ?") + lock, {key}});
    if (ADOQuery1.eof())
        return false;
    const auto integer = [this](const char *column) { return ADOQuery1.fieldByName(column).asInteger(); };
    line.key = key;
    line.sale = integer("SaleID");
    line.brand = integer("BrandID");
    line.sort = integer("ProSortID");
    line.guide = integer("DaoGouID");
    line.points = int(amounts::wholePoints(ADOQuery1.fieldByName("ProJiFen").asFloat()));
    line.quantity = integer("ProShuLiang");
    line.item = integer("FTiaoID");
    const db::Field mode = ADOQuery1.fieldByName("FSaleMode");
    // A null FSaleMode becomes no mode, and soldFromStock then goes by the current setting.
    line.mode = mode.isNull() ? std::nullopt : std::optional(sales::SaleMode(mode.asInteger()));
    line.name = ADOQuery1.fieldByName("ProName").asString();
    line.memo = ADOQuery1.fieldByName("OrderOther").asString();
    line.listPrice = ADOQuery1.fieldByName("ProPrice").asCurrency();
    line.salePrice = ADOQuery1.fieldByName("ProSalePrice").asCurrency();
    return true;
}

bool TFrmSaleReturn::readSale(int key, Sale &sale, const QString &lock)
{
    core::openQuery(ADOQuery1, {QStringLiteral("Select * From S_Sale where SaleID = ?") + lock, {key}});
    if (ADOQuery1.eof())
        return false;
    sale.price = ADOQuery1.fieldByName("PriceAll").asCurrency();
    sale.paid.cash = ADOQuery1.fieldByName("FCashAll").asCurrency();
    sale.paid.card = ADOQuery1.fieldByName("FCardAll").asCurrency();
    sale.member = ADOQuery1.fieldByName("UserID").asInteger();
    return true;
}

bool TFrmSaleReturn::askRefundSplit(const Line &line, const Tender &paid, Tender &refund)
{
    TFrmReturnDialog *dialog = screens().FrmReturnDialog;
    const auto &parts = *dialog->ui;
    // The edits start at what each tender still holds, the labels keep those amounts for the
    // dialog's checks, and edtPayMoney carries the amount to refund.
    parts.edt_Cash->setText(rtl::floatToStr(paid.cash));
    parts.edt_Card->setText(rtl::floatToStr(paid.card));
    parts.lbl_Cash->setText(rtl::floatToStr(paid.cash));
    parts.lbl_Card->setText(rtl::floatToStr(paid.card));
    parts.lbl_SaleID->setText(QString::number(line.sale));
    parts.lbl_SaleDetailID->setText(QString::number(line.key));
    parts.edtPayMoney->setText(rtl::floatToStr(line.amount()));
    // Cleared before the dialog opens, so an empty lbl_Cash afterwards shows that no answer came
    // back.
    ui->lbl_Cash->clear();
    ui->lbl_Card->clear();
    ui::showModal(dialog);
    // The dialog sets the flag to "1" when it is closed without an answer.
    if (ui->lblReturnCloseFlag->text() == QLatin1String("1") || ui->lbl_Cash->text().isEmpty())
        return false;
    refund.cash = money(ui->lbl_Cash->text());
    refund.card = money(ui->lbl_Card->text());
    return true;
}

// The whole return lands or none of it, for the member whose sale it was: a card shown on the
// screen can have been changed or given to someone else at another counter since it was read, so
// the return goes ahead only while that member still holds it. The member is locked first, as a
// sale locks it first: a sale and a return of the same member at two counters wait for each other
// instead of each holding a row the other needs. Every refusal lets the locks go before it is shown.
bool TFrmSaleReturn::post(const Line &line, const Sale &sale, const Tender &refund)
{
    // Every early return leaves the transaction uncommitted; only a full writeReturn reaches
    // commit.
    db::Transaction transaction(*sharedConnection());
    // The card checked is the one shown, the card the operator confirmed the return for.
    const QString card = ui->lbl_CardNo->text();
    const QString refusal = core::memberHoldsCard(ADOQuery1, sale.member, card)
                                ? postingRefusal(line, refund)
                                : core::cardNotHeld(ADOQuery1, card);
    if (!refusal.isEmpty()) {
        core::refusePosting(refusal);
        return false;
    }
    if (!writeReturn(line, refund, sale.member))
        return false;
    transaction.commit();
    return true;
}

// Why the line cannot be returned as confirmed, judged on the line and then its sale, each
// locked as it is read so that it cannot change before the return is written: the same line
// returned at another counter, or another line of the sale taking back the same tender, is waited
// for and seen. Empty when it can be returned.
QString TFrmSaleReturn::postingRefusal(const Line &line, const Tender &refund)
{
    Line current;
    Sale now;
    const QString lock = core::rowLock();
    // The return flag is read before readSale moves ADOQuery1 to the sale row.
    if (!readLine(line.key, current, lock) || ADOQuery1.fieldByName("FReturnFlag").asInteger() != 0)
        return QStringLiteral("该销售明细已经退货,不能重复退货!");
    if (!readSale(line.sale, now, lock) || line.amount() > now.price)
        return AmountTooLarge;
    // Compared with the tenders as locked now, since a return of another line of the sale may have
    // taken from them since the first read.
    return overPaidMessage(refund, now.paid);
}

// Steps run in order and && stops at the first that fails, leaving post to return false with the
// transaction not committed.
bool TFrmSaleReturn::writeReturn(const Line &line, const Tender &refund, int member)
{
    const double amount = line.amount();
    // The flag takes the line out of the history list and makes postingRefusal refuse it from then
    // on.
    const Statement flag(QStringLiteral("Update S_SaleDetail Set FReturnFlag = 1 where SaleDetailID = ?"), {line.key});
    // The return row negates the sale price, points and quantity, so sums over the sale's details
    // net to zero; its FReturnFlag of 1 keeps it out of the list.
    const Statement returnRow = server()
        ? Statement(QStringLiteral("Insert Into S_SaleDetail(SaleID, BrandID, ProSortID,  UserID, DaoGouID, ProName, "
                                   "ProPrice, ProSalePrice, ProJiFen, ProShuliang, FReturnFlag, OrderOther, FTiaoID) "
                                   "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                    {line.sale, line.brand, line.sort, member, line.guide, line.name, line.listPrice,
                     -line.salePrice, -line.points, -line.quantity, line.memo, line.item})
        : Statement(QStringLiteral("Insert Into S_SaleDetail(SaleID, BrandID, ProSortID, UserID, DaoGouID, ProName, "
                                   "ProPrice, ProSalePrice, ProJiFen, ProShuliang, FReturnFlag, OrderOther) "
                                   "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '')"),
                    {line.sale, line.brand, line.sort, member, line.guide, line.name, -line.listPrice,
                     -line.salePrice, -line.points, -line.quantity});

    // The values are pushed in the order of the placeholders: amount, the server's quantity,
    // points, each tender that changes, then the sale key.
    QString header = QStringLiteral("Update S_Sale Set ") + moneyChange("PriceAll", u'-') + ", ";
    QVector<QVariant> headerValues = {amount};
    if (server()) {
        header += countChange("NumAll", u'-') + ", ";
        headerValues << line.quantity;
    }
    header += countChange("JiFenAll", u'-');
    headerValues << line.linePoints();
    QString memberText = QStringLiteral("Update User_Info Set ") + countChange("User_Num", u'-');
    QVector<QVariant> memberValues = {line.linePoints()};
    // A zero tender is left out of the statement entirely, e.g. a refund of 20 cash and 39.70 card
    // on a 59.70 line lowers FCashAll by 20 and FCardAll by 39.70 and raises User_ChuZhi by 39.70.
    if (refund.cash > 0) {
        header += ", " + moneyChange("FCashAll", u'-');
        headerValues << refund.cash;
    }
    if (refund.card > 0) {
        header += ", " + moneyChange("FCardAll", u'-');
        headerValues << refund.card;
        memberText += ", " + moneyChange("User_ChuZhi", u'+');
        memberValues << refund.card;
    }
    // Spend drops by the whole line amount, whichever tenders the refund came from.
    memberText += ", " + moneyChange("User_MoneyAll", u'-') + " where User_ID = ?";
    memberValues << amount << member;
    headerValues << line.sale;

    const QString failed = QStringLiteral("SQL语句执行异常!");
    // Stock moves after the sale header and before the member, all inside the same transaction.
    return core::runStep(ADOQuery1, flag, failed, true, 1)
        && core::runStep(ADOQuery1, returnRow, failed)
        && core::runStep(ADOQuery1, {header + " where SaleID = ?", headerValues},
                         QStringLiteral("更新销售历史记录异常!"), true, 1)
        && moveStockBack(line)
        && core::runStep(ADOQuery1, {memberText, memberValues}, QStringLiteral("更新个人资料时异常"), true, 1);
}

namespace {

// One level of the stock goods: its table, key column and the prefix of its seven totals.
struct StockLevel {
    const char *table;
    const char *key;
    const char *prefix;
    const char *failure;
};

// Items point to their style through Pro_KuanID and styles to their article through Pro_HuoID;
// prefixes build column names such as Pro_TiaoAllJinNum.
const StockLevel Item = {"Pro_Tiao", "Pro_TiaoID", "Pro_TiaoAll", "更新产品记录时异常!"};
const StockLevel Style = {"Pro_Kuan", "Pro_KuanID", "Pro_KuanAll", "更新款记录时出错"};
const StockLevel Article = {"Pro_Huo", "Pro_HuoID", "Pro_All", "更新产品货数据时异常"};

// Received, returned and in stock go up by the pieces, sold goes down; the amounts likewise.
// The totals change relative to what is stored: the stock-keeping program writes them too.
Statement stockBack(const StockLevel &level, int key, int quantity, double price)
{
    const QString prefix = QLatin1String(level.prefix);
    // One amount serves all three money columns and the quantity all four counts, e.g. 3 pieces at
    // 19.90 add 3 to JinNum, TuiNum and CunNum, take 3 from SaleNum, and move 59.70 in each
    // amount.
    const double amount = rtl::toCurrency(rtl::decimalMul(price, quantity));
    const QStringList changes = {countChange(prefix + "JinNum", u'+'),   countChange(prefix + "SaleNum", u'-'),
                                 countChange(prefix + "TuiNum", u'+'),   countChange(prefix + "CunNum", u'+'),
                                 moneyChange(prefix + "SaleJinE", u'-'), moneyChange(prefix + "TuiJinE", u'+'),
                                 moneyChange(prefix + "CunJinE", u'+')};
    return {QStringLiteral("Update %1 Set %2 where %3 = ?")
                .arg(QLatin1String(level.table), changes.join(", "), QLatin1String(level.key)),
            {quantity, quantity, quantity, quantity, amount, amount, amount, key}};
}

} // namespace

// Only the retail bill's sale took stock, so only its lines put stock back, whatever the sale mode
// is set to now: any other line's FTiaoID is no barcode item (a catalogue line carries the
// catalogue's key there). A line written before the mode was recorded goes by the mode set now.
bool TFrmSaleReturn::soldFromStock(const Line &line)
{
    if (line.mode)
        return *line.mode == sales::SaleMode::RetailBill;
    core::openQuery(ADOQuery1, {QStringLiteral("Select * From DataSeting")});
    // "2" is the number the setting gives the retail bill mode, RetailBill in SaleMode.
    return rtl::trim(ADOQuery1.fieldByName("SaoMaYes").asString()) == QLatin1String("2");
}

// A line sold without a barcode item, or whose item is gone, moves no stock.
bool TFrmSaleReturn::moveStockBack(const Line &line)
{
    if (line.item == 0 || !soldFromStock(line))
        return true;
    // -1 when the row is not found, otherwise the parent key read from it.
    const auto parentOf = [this](const StockLevel &level, int key, const char *parentKey) {
        core::openQuery(ADOQuery1, {QStringLiteral("Select * From %1 where %2 = ?")
                                        .arg(QLatin1String(level.table), QLatin1String(level.key)),
                                    {key}});
        return ADOQuery1.eof() ? -1 : ADOQuery1.fieldByName(parentKey).asInteger();
    };
    // When the item row is gone, nothing moves and the return still goes ahead.
    const int style = parentOf(Item, line.item, "Pro_KuanID");
    if (style < 0)
        return true;
    const int article = parentOf(Style, style, "Pro_HuoID");
    // The article row itself is read by its own key, only to see whether it exists.
    const bool articleFound = article >= 0 && parentOf(Article, article, "Pro_HuoID") >= 0;
    const auto move = [this, &line](const StockLevel &level, int key, double price) {
        return core::runStep(ADOQuery1, stockBack(level, key, line.quantity, price),
                             QString::fromUtf8(level.failure), true, 1);
    };
    // The item and the article move at the sale price and the style at the list price. The style
    // moves only when its row was found, and the article only when its row exists.
    return move(Item, line.item, line.salePrice) && (article < 0 || move(Style, style, line.listPrice))
        && (!articleFound || move(Article, article, line.salePrice));
}

// --- the refund dialog ---

TFrmReturnDialog::TFrmReturnDialog(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TFrmReturnDialog>())
{
    ui->setupUi(this);
    // A frameless dialog kept above the return screen, at its designed size.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(size());
    centreOnScreen();
    ui::installMoneyFilter(ui->edt_Cash);
    ui::installMoneyFilter(ui->edt_Card);
    setOnShow([this] { FormShow(); });
    setOnClose([this] { FormClose(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
}

TFrmReturnDialog::~TFrmReturnDialog() = default;

void TFrmReturnDialog::FormShow()
{
    // Reset on every showing so FormClose can tell an answered dialog from one that was dismissed.
    m_answered = false;
    ui->edt_Cash->selectAll();
    ui->edt_Cash->setFocus();
}

// A dialog that goes away without an answer (Escape included) gives up the return.
void TFrmReturnDialog::FormClose()
{
    if (!m_answered)
        returnScreen()->ui->lblReturnCloseFlag->setText(QStringLiteral("1"));
    // Cleared on closing so the next showing holds only what askRefundSplit writes.
    for (QLabel *label : {ui->lbl_SaleID, ui->lbl_SaleDetailID, ui->lbl_Cash, ui->lbl_Card})
        label->clear();
}

void TFrmReturnDialog::btnOkClick()
{
    const QString cashText = rtl::trim(ui->edt_Cash->text());
    const QString cardText = rtl::trim(ui->edt_Card->text());
    const TFrmSaleReturn::Tender refund = {core::payment(cashText), core::payment(cardText)};
    const TFrmSaleReturn::Tender paid = {money(ui->lbl_Cash->text()), money(ui->lbl_Card->text())};
    const double due = money(ui->edtPayMoney->text());
    // Rounded so that a sum of binary floats compares equal to the due amount.
    const double sum = rtl::toCurrency(refund.cash + refund.card);
    const auto refuse = [](const QString &message, QLineEdit *edit, bool select) {
        ui::showMessage(message);
        if (select)
            edit->selectAll();
        edit->setFocus();
    };
    // Typed text is checked first, then each part against the due amount, then against what the
    // sale holds, then the sum. With 59.70 due, cash 20 and card 39.70 pass; cash 20 and card 30
    // sum to 50 and are refused.
    if (const QString refusal = amounts::typedMoneyRefusal(cashText, QStringLiteral("录入的现金金额")); !refusal.isEmpty())
        return refuse(refusal, ui->edt_Cash, true);
    if (const QString refusal = amounts::typedMoneyRefusal(cardText, QStringLiteral("录入的储值卡金额")); !refusal.isEmpty())
        return refuse(refusal, ui->edt_Card, true);
    if (refund.cash < 0 || refund.cash > due)
        return refuse(QStringLiteral("录入的现金金额不能大于应退金额!"), ui->edt_Cash, true);
    if (refund.card < 0 || refund.card > due)
        return refuse(QStringLiteral("录入的储值卡金额不能大于应退金额!"), ui->edt_Card, true);
    const QString overPaid = overPaidMessage(refund, paid);
    if (!overPaid.isEmpty())
        return refuse(overPaid, overPaid == CashOverPaid ? ui->edt_Cash : ui->edt_Card, true);
    if (sum > due)
        return refuse(QStringLiteral("录入的现金金额、储值卡金额之和不能大于应退金额!"), ui->edt_Card, false);
    if (sum < due)
        return refuse(QStringLiteral("录入的现金金额、储值卡金额之和不能小于应退金额!"), ui->edt_Card, false);
    // The typed texts go back as entered; askRefundSplit turns them into amounts with money.
    returnScreen()->ui->lbl_Cash->setText(cashText);
    returnScreen()->ui->lbl_Card->setText(cardText);
    m_answered = true;
    close();
}

void TFrmReturnDialog::btnCloseClick()
{
    // Sets the flag directly; FormClose would also set it, since no answer was given.
    returnScreen()->ui->lblReturnCloseFlag->setText(QStringLiteral("1"));
    close();
}
