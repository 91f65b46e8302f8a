/*
 * Sales and top-up statistics over a chosen period, filtered by store, sales guide and operator.
 * It runs against either the server's database or the file database, which need different
 * statements. Each Query holds a statement with %1 and %2 for the period, the column each filter
 * compares, and an order. withFilters puts in the dates, appends one condition per chosen filter
 * and ends with the order. MyTongji reads the filters, then either fills the total labels column
 * by column and shows the sales and line lists, or shows the top-up total and list. The export
 * buttons write whichever rows ADOQuery2 and ADOQuery3 last read.
 */
#include "sales/Tongji.h"

#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/SpreadsheetExport.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "ui_FTongji.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>

namespace {

using Query = TFTongji::Query;

// Put at index 0 of each filter list with key 0, which condition() reads as no filter.
const QString All = QStringLiteral("全部");

// Sale-line joins of the server's sale-mode totals.
const QString ServerLineJoins = QStringLiteral(
    "From S_SaleDetail SSD Inner Join S_Sale SS On SS.SaleID = SSD.SaleID Left Join User_Info UI On SSD.UserID = "
    "UI.User_ID Left Join SL_ProSort SP On SSD.ProSortID = SP.ProSortID Left Join SL_Store SST On SS.StoreID = "
    "SST.StoreID Left Join SL_DaoGou SD On SSD.DaoGouID = SD.DaoGouID Left Join Admin AD On SS.AdminID = AD.Admin_ID "
    "Left Join SL_Brand SB On SSD.BrandID = SB.BrandID ");
// Joins on the sale header only, so a header sum counts each sale once and not once per line.
const QString ServerHeaderJoins = QStringLiteral(
    "From S_Sale SS Left Join SL_Store SST On SS.StoreID = SST.StoreID Left Join Admin AD On SS.AdminID = "
    "AD.Admin_ID ");
// The server takes dates as quoted strings; the file statements below delimit them with # instead.
const QString ServerHeaderPeriod = QStringLiteral(" where SS.SaleDate >= '%1' and SS.SaleDate < '%2' ");
const QString FileLinePeriod = QStringLiteral(" where SaleDate>=#%1# and SaleDate<#%2#");
const QString FileHeaderPeriod = QStringLiteral(" where S_Sale.SaleDate>=#%1# and S_Sale.SaleDate<#%2#");

// The file's sale-line view gives a sale's header once per line: the header totals come from
// the sale view, one row per sale, as the server's do.
const Query FileLineFilters = {{}, "StoreID", "DaoGouID", "AdminID", {}};
// No guide column: a chosen guide does not narrow the header totals, since a sale's header has no
// guide of its own.
const Query FileHeaderFilters = {{}, "S_Sale.StoreID", {}, "S_Sale.AdminID", {}};
const Query ServerHeaderFilters = {{}, "SS.StoreID", {}, "SS.AdminID", {}};

// Keeps the filter columns and sets the statement; order defaults to empty, which every totals
// statement uses.
Query with(const Query &filters, const QString &text, const QString &order = {})
{
    Query query = filters;
    query.text = text;
    query.order = order;
    return query;
}

// The file keeps money as binary floats, whose plain sum over many rows drifts off the cents;
// each amount is summed as a whole number of ten-thousandths, the currency's precision.
QString fileMoneySum(const QString &amount, const QString &alias)
{
    // Each amount is first scaled and rounded: rows of 0.1 and 0.2 sum as 1000 + 2000 = 3000,
    // giving exactly 0.3.
    return "Select SUM(round((" + amount + ") * 10000)) / 10000.0 as " + alias;
}

// Has no period placeholder and no filter columns, so periodText leaves it unchanged and the
// filters add nothing: the balance over every member.
const Query FileBalanceTotal = {fileMoneySum("User_Chuzhi", "总卡内余额") + " From User_Info ", {}, {}, {}, {}};
const Query ServerBalanceTotal = {"Select SUM(User_Chuzhi) as 总卡内余额 From User_Info ", {}, {}, {}, {}};

// Totals read by one statement: its columns, in order, go to these labels.
struct Totals {
    // Label object names, found with findChild, taking the statement's columns in order.
    QStringList labels;
    Query query;
};

// The file reads each table once: every sale-line total in one pass over the lines, every
// header total in one pass over the sales; each figure is the one its own statement gives.
QList<Totals> fileSaleTotals()
{
    // abs keeps returned lines positive in the total amount; the return total below sums only
    // lines with a negative quantity.
    const QString lineAmount = QStringLiteral("ProSalePrice * abs(ProShuliang)");
    // COUNT(SaleID) counts line rows, so a sale of three lines adds three to the count.
    return {
        {{"Label5", "Label9", "Label10", "lbl_TotalReturnMoney"},
         with(FileLineFilters,
              fileMoneySum(lineAmount, "总消费金额") + ", COUNT(SaleID) as 总消费次数, SUM(S_SaleDetail.ProShuliang) as "
                  "总消费件数, SUM(CASE WHEN ProShuliang < 0 THEN round((" + lineAmount + ") * 10000) END) / 10000.0 as "
                  "总退货金额 from S_SaleDetail_All " + FileLinePeriod)},
        {{"lbl_TotalCash", "lbl_TotalSaleCard", "lbl_TotalSaleJiFenAll"},
         with(FileHeaderFilters,
              fileMoneySum("S_Sale.FCashAll", "总消费现金") + ", SUM(round(S_Sale.FCardAll * 10000)) / 10000.0 as 总消费储值, "
                  "Sum(S_Sale.JiFenAll) as 总消费积分 From SL_SaleSingleView " + FileHeaderPeriod)},
        {{"lbl_TotalEnabledMoney"}, FileBalanceTotal},
    };
}

QList<Totals> serverSaleTotals()
{
    // The operator filter compares AA.Admin_ID, so the count and piece statements join Admin a
    // second time under that alias.
    const Query serverLineFilters = {{}, "SST.StoreID", "SD.DaoGouID", "AA.Admin_ID", {}};
    const QString serverCountJoins = ServerLineJoins + "Left Join Admin AA On SS.AdminID = AA.Admin_ID ";
    // The server runs one statement per label, each with its own joins and filter columns.
    return {
        {{"Label5"},
         with({{}, "SS.StoreID", "SSD.DaoGouID", "SS.AdminID", {}},
              "Select SUM(SSD.ProSalePrice * abs(SSD.ProShuliang)) 总消费金额 " + ServerLineJoins
                  + " where SS.SaleDate >= '%1' and SS.SaleDate < '%2' ")},
        {{"Label9"}, with(serverLineFilters, "Select Count(SS.SaleID) as 总消费次数  " + serverCountJoins
                                                 + "where SS.SaleDate>= '%1' and SS.SaleDate < '%2'")},
        {{"Label10"}, with(serverLineFilters, "Select SUM(SSD.ProShuliang) as 总消费件数  " + serverCountJoins
                                                  + "where SS.SaleDate>='%1' and SS.SaleDate<'%2' ")},
        {{"lbl_TotalCash"},
         with(ServerHeaderFilters, "Select Sum(SS.FCashAll) 总消费现金 " + ServerHeaderJoins + ServerHeaderPeriod)},
        {{"lbl_TotalSaleCard"},
         with(ServerHeaderFilters, "Select Sum(SS.FCardAll) 总消费储值 " + ServerHeaderJoins + ServerHeaderPeriod)},
        {{"lbl_TotalEnabledMoney"}, ServerBalanceTotal},
        {{"lbl_TotalReturnMoney"},
         with(ServerHeaderFilters,
              "Select Sum(SSD.ProSalePrice * abs(SSD.ProShuliang)) 总退货金额 From S_Sale SS Inner Join S_SaleDetail "
              "SSD On SS.SaleID = SSD.SaleID Left Join SL_Store SST On SS.StoreID = SST.StoreID Left Join Admin AD On "
              "SS.AdminID = AD.Admin_ID  where SSD.ProShuliang < 0 and SS.SaleDate >= '%1' and SS.SaleDate < '%2' ")},
        {{"lbl_TotalSaleJiFenAll"},
         with(ServerHeaderFilters, "Select Sum(SS.JiFenAll) 总消费积分 " + ServerHeaderJoins + ServerHeaderPeriod)},
    };
}

const QString SaleOrder = QStringLiteral(" Order By SaleDate Desc ");
const QString ServerSaleOrder = QStringLiteral(" Order By SS.SaleDate Desc ");

// The file's sale list reads the sales, not their lines, so each sale shows once; a guide
// filter keeps the sales with a line of that guide.
const Query FileSaleList = {
    "Select SaleID as 序号, User_Card as 卡号, User_Name as 姓名, StoreName as 门店, Admin_Name as 操作员, PriceAll as "
    "总金额, JiFenAll as 总积分, SaleDate as 销售日期, SaleInputDate as 销售录入日期, FCashAll as 总现金, FCardAll as "
    "总储值 from S_Sale_All " + FileLinePeriod,
    "StoreID", "SaleID In (Select SaleID From S_SaleDetail Where DaogouID = %1)", "AdminID", SaleOrder};
// No guide column here, so a chosen guide narrows the file's sale list but not this one.
const Query ServerSaleList = {
    "Select SS.SaleID as 序号, UI.User_Card as 卡号, UI.User_Name as 姓名, SST.StoreName 门店, AD.Admin_Name 操作员, "
    "SS.PriceAll 总金额, SS.JiFenAll 总积分, SS.SaleDate 销售日期, SS.SaleInputDate 销售录入日期, SS.FCashAll 总现金, "
    "SS.FCardAll 总储值 From S_Sale SS Left Join SL_Store SST On SS.StoreID = SST.StoreID Left Join User_Info UI On "
    "SS.UserID = UI.User_ID Left Join Admin AD On SS.AdminID = AD.Admin_ID " + ServerHeaderPeriod,
    "SS.StoreID", {}, "SS.AdminID", ServerSaleOrder};
const Query FileLineList = {
    "Select SaleDetailID as 序号,User_Card as 卡号, User_Name as 姓名, ProName as 产品名, ProSalePrice as 销售价,"
    "ProShuliang as 数量, ProSalePrice*ProShuliang as 金额,  ProJifen*ProShuliang as 积分,SaleDate as 时间, ProSortName "
    "as 分类, StoreName as 门店, DaoGouName as 销售员, Admin_Name as 操作员 from S_SaleDetail_All " + FileLinePeriod,
    "StoreID", "DaoGouID", "AdminID", SaleOrder};
const Query ServerLineList = {
    "Select SSD.SaleDetailID as 序号, UI.User_Card as 卡号, UI.User_Name as 姓名, SSD.ProName as 产品名, "
    "SSD.ProSalePrice as 销售价, SSD.ProShuliang as 数量, (SSD.ProSalePrice * SSD.ProShuliang) as 金额,  (SSD.ProJifen "
    "* SSD.ProShuliang) as 积分, SS.SaleDate as 时间, SP.ProSortName 分类, SST.StoreName 门店, SD.DaoGouName 销售员, "
    "AD.Admin_Name 操作员 From S_Sale SS Inner Join S_SaleDetail SSD On SS.SaleID = SSD.SaleID Left Join SL_ProSort SP "
    "On SSD.ProSortID = SP.ProSortID Left Join SL_Store SST On SS.StoreID = SST.StoreID Left Join User_Info UI On "
    "SSD.UserID = UI.User_ID Left Join SL_Brand SB On SSD.BrandID = SB.BrandID Left Join SL_DaoGou SD On SSD.DaoGouID "
    "= SD.DaoGouID Left Join Admin AD On SS.AdminID = AD.Admin_ID " + ServerHeaderPeriod,
    "SS.StoreID", {}, "SS.AdminID", ServerSaleOrder};

const Query FileTopUpTotal = {
    fileMoneySum("FAddMoney", "总充值金额") + " From TblAddMoney  where FDate>=#%1# and FDate<#%2#",
    "TblAddMoney.FStoreID", {}, "TblAddMoney.FAdminID", {}};
// Store and operator are compared on the table-qualified TblAddMoney columns.
const Query ServerTopUpTotal = {
    "Select Sum(FAddMoney) as 总充值金额 From TblAddMoney  where FDate>='%1' and FDate<'%2'",
    "TblAddMoney.FStoreID", {}, "TblAddMoney.FAdminID", {}};
const Query FileTopUpList = {
    "Select FBillNo as 单据号, User_Card as 卡号, User_Name as 姓名, FAddMoney as 充值金额, FBeforeMoney as 充值前金额, "
    "FAfterMoney as 充值后金额, FDate as 充值日期, StoreName as 门店, FMaker as 操作人 From AddMoneyView  where FDate >= "
    "#%1# and FDate < #%2#",
    "FStoreID", {}, "FAdminID", " Order By FDate Desc "};
// Both period bounds are given a midnight time, keeping the same first-day-to-next-day range as
// the other statements.
const Query ServerTopUpList = {
    "Select TAM.FBillNo as 单据号, UI.User_Card as 卡号, UI.User_Name as 姓名, TAM.FAddMoney as 充值金额, "
    "TAM.FBeforeMoney as 充值前金额, TAM.FAfterMoney as 充值后金额, TAM.FDate as 充值日期, SS.StoreName as 门店, "
    "TAM.FMaker as 操作人 From TblAddMoney TAM Left Join User_Info UI On TAM.UserID = UI.User_ID Left Join SL_Store SS "
    "On TAM.FStoreID = SS.StoreID Left Join Admin AD On TAM.FAdminID = AD.Admin_ID  where TAM.FDate >= '%1 "
    "00:00:00.000' and TAM.FDate < '%2 00:00:00.000' ",
    "TAM.FStoreID", {}, "TAM.FAdminID", " Order By TAM.FDate Desc "};

bool server() { return core::serverDialect(); }

// A condition on one filter: the column compared with the key, or the key put into a
// condition written around it.
QString condition(const QString &column, int key)
{
    // An empty column means the statement takes no such filter; key 0 is "All".
    if (column.isEmpty() || key == 0)
        return {};
    // A guide of 7 on FileSaleList gives "SaleID In (Select SaleID From S_SaleDetail Where
    // DaogouID = 7)"; a store of 3 on "SS.StoreID" gives "SS.StoreID = 3".
    return column.contains(QLatin1String("%1")) ? column.arg(key) : column + QStringLiteral(" = ") + QString::number(key);
}

// A sum as the operator reads it: "0" over no rows, money at the currency's precision.
QString totalText(const db::Field &field)
{
    // A SUM over no rows gives null, which is shown as "0".
    if (field.isNull())
        return QStringLiteral("0");
    bool number = false;
    // Counts go through the same formatting; a value that does not parse as a number is shown as
    // its text.
    const double value = field.asString().toDouble(&number);
    return number ? rtl::floatToStr(rtl::toCurrency(value)) : field.asString();
}

} // namespace

TFTongji::TFTongji(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFTongji>()), DataSource1(new ui::DataSetModel(this)),
      DataSource2(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    ui->DBGrid2->setModel(DataSource2);
    setOnShow([this] { FormShow(); });
    handle(ui->BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(ui->BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(ui->btnExcel, &QPushButton::clicked, [this] { btnExcelClick(); });
    handle(ui->btnExportDetail, &QPushButton::clicked, [this] { btnExportDetailClick(); });
    // toggled fires for unchecking as well, so only the button that becomes checked acts.
    handle(ui->rbSaleQuery, &QRadioButton::toggled, [this] {
        if (ui->rbSaleQuery->isChecked())
            rbSaleQueryClick();
    });
    handle(ui->rbAddQuery, &QRadioButton::toggled, [this] {
        if (ui->rbAddQuery->isChecked())
            rbAddQueryClick();
    });
}

TFTongji::~TFTongji() = default;

void TFTongji::FormShow()
{
    ResetFilters();
    ResetTotals();
    ui->DateTimePicker1->setDate(QDate::currentDate());
    ui->DateTimePicker2->setDate(QDate::currentDate());
    // The lists are filled before MyTongji, so its filters read the "All" entries just inserted.
    openingStep([this] {
        ShowEmptyGrids();
        FillStoreCombo();
        FillDaoGouCombo();
        FillAdminCombo();
        MyTongji();
    });
}

void TFTongji::ResetFilters()
{
    ui->DateTimePicker1->setDate(QDate::currentDate());
    ui->DateTimePicker2->setDate(QDate::currentDate());
    for (QComboBox *list : {ui->cbStore, ui->cbSalePerson, ui->cbAdmin})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void TFTongji::ResetTotals()
{
    ui->Label5->setText(QStringLiteral("0.00"));
    for (QLabel *label : {ui->lbl_TotalSaleCard, ui->lbl_TotalEnabledMoney, ui->lbl_TotalSaleJiFenAll, ui->Label9,
                          ui->lbl_TotalCash, ui->lbl_TotalAddCardMoney, ui->lbl_TotalReturnMoney, ui->Label10})
        label->setText(QStringLiteral("0"));
}

void TFTongji::ShowEmptyGrids()
{
    // A key condition of -1 gives the grids their columns without reading the period's rows.
    const QString saleNone = server() ? QStringLiteral(" where SS.SaleID = -1") : QStringLiteral(" where SaleID = -1");
    const QString lineNone =
        server() ? QStringLiteral(" where SSD.SaleDetailID = -1") : QStringLiteral(" where SaleDetailID = -1");
    const Query &sales = server() ? ServerSaleList : FileSaleList;
    const Query &lines = server() ? ServerLineList : FileLineList;
    // Everything from the statement's last " where " onward, period and filters alike, is replaced
    // by the -1 condition.
    core::showRows(ADOQuery2, ui->DBGrid1, sales.text.left(sales.text.lastIndexOf(" where ")) + saleNone);
    core::showRows(ADOQuery3, ui->DBGrid2, lines.text.left(lines.text.lastIndexOf(" where ")) + lineNone);
    FormatGrids();
}

void TFTongji::fillList(QComboBox *list, const QString &table, const QString &nameColumn, const QString &keyColumn)
{
    core::fillKeyedList(list, ADOQuery1, "Select * From " + table, nameColumn, keyColumn);
    // Added after the table rows, so "All" is always first and selected.
    list->insertItem(0, All, 0);
    list->setCurrentIndex(0);
}

void TFTongji::FillStoreCombo() { fillList(ui->cbStore, "SL_Store", "StoreName", "StoreID"); }
void TFTongji::FillDaoGouCombo() { fillList(ui->cbSalePerson, "SL_DaoGou", "DaoGouName", "DaoGouID"); }
void TFTongji::FillAdminCombo() { fillList(ui->cbAdmin, "Admin", "Admin_Name", "Admin_ID"); }

QString TFTongji::AppendCondition(const QString &clause, const QString &condition, const QString &separator)
{
    if (condition.isEmpty())
        return clause;
    // With an empty clause the condition stands alone; in this file the period text always carries
    // its own where, so conditions join it with And.
    if (clause.isEmpty())
        return condition;
    return clause + separator + condition;
}

TFTongji::Filters TFTongji::chosenFilters() const
{
    // Any negative key is taken as 0, which means no filter.
    const auto key = [](const QComboBox *list) { return qMax(0, core::selectedKey(list)); };
    return {key(ui->cbStore), key(ui->cbSalePerson), key(ui->cbAdmin)};
}

// D1 is the first day, D2 the day after the last: every statement takes D1 <= date < D2.
QString TFTongji::periodText(const QString &text) const
{
    // Statements without a period, such as the balance total, pass unchanged.
    if (!text.contains(QLatin1String("%1")))
        return text;
    // Picking the same day in both pickers covers that whole day: D2 is the next day and is
    // excluded.
    return text.arg(rtl::dateToStr(ui->DateTimePicker1->date()), rtl::dateToStr(ui->DateTimePicker2->date().addDays(1)));
}

QString TFTongji::withFilters(const Query &query, const Filters &filters) const
{
    const QString separator = QStringLiteral(" And ");
    QString text = periodText(query.text);
    text = AppendCondition(text, condition(query.storeColumn, filters.store), separator);
    text = AppendCondition(text, condition(query.guideColumn, filters.guide), separator);
    text = AppendCondition(text, condition(query.adminColumn, filters.admin), separator);
    // The order is appended after every condition, so the conditions stay inside the where clause.
    return text + query.order;
}

void TFTongji::showTotals(const QStringList &labels, const Query &query, const Filters &filters)
{
    // ADOQuery1 is reopened for each statement, and only row 0 is read.
    core::openQuery(ADOQuery1, withFilters(query, filters));
    for (int column = 0; column < labels.size(); ++column)
        findChild<QLabel *>(labels.at(column))->setText(totalText(ADOQuery1.fieldAt(0, column)));
}

void TFTongji::BitBtn1Click() { MyTongji(); }

void TFTongji::MyTongji()
{
    // The lists shown so far are let go unread.
    ADOQuery2.close();
    // Closed before anything is read, so a failure below leaves no earlier rows in the grids.
    ADOQuery3.close();
    const Filters filters = chosenFilters();
    if (ui->rbSaleQuery->isChecked())
        showSales(filters);
    else
        showTopUps(filters);
}

void TFTongji::showSales(const Filters &filters)
{
    ui->DBGrid2->show();
    for (const Totals &totals : server() ? serverSaleTotals() : fileSaleTotals())
        showTotals(totals.labels, totals.query, filters);
    core::showRows(ADOQuery2, ui->DBGrid1, withFilters(server() ? ServerSaleList : FileSaleList, filters));
    core::showRows(ADOQuery3, ui->DBGrid2, withFilters(server() ? ServerLineList : FileLineList, filters));
    FormatGrids();
    ui->lbl_TotalAddCardMoney->setText(QStringLiteral("0.00"));
}

void TFTongji::showTopUps(const Filters &filters)
{
    ui->DBGrid2->hide();
    for (QLabel *label : {ui->Label5, ui->lbl_TotalCash, ui->lbl_TotalSaleCard, ui->lbl_TotalReturnMoney})
        label->setText(QStringLiteral("0.00"));
    for (QLabel *label : {ui->lbl_TotalSaleJiFenAll, ui->Label10, ui->Label9})
        label->setText(QStringLiteral("0"));
    // The guide is dropped because top-ups have no guide column in any of their statements.
    const Filters noGuide = {filters.store, 0, filters.admin};
    // Each sale label is first set to a zero, since only the two top-up labels are read here.
    showTotals({"lbl_TotalAddCardMoney"}, server() ? ServerTopUpTotal : FileTopUpTotal, noGuide);
    showTotals({"lbl_TotalEnabledMoney"}, server() ? ServerBalanceTotal : FileBalanceTotal, noGuide);
    core::showRows(ADOQuery2, ui->DBGrid1, withFilters(server() ? ServerTopUpList : FileTopUpList, noGuide));
    FormatAddMoneyGrid();
}

void TFTongji::FormatGrids()
{
    // One width per column of the sale and line lists as their statements select them.
    core::formatGrid(ui->DBGrid1, {30, 80, 80, 80, 80, 80, 80, 80, 120, 80, 80});
    core::formatGrid(ui->DBGrid2, {30, 80, 80, 80, 80, 80, 80, 80, 120, 80, 80, 80, 80});
}

// The top-up list's columns, shown in DBGrid1 in place of the sales.
void TFTongji::FormatAddMoneyGrid() { core::formatGrid(ui->DBGrid1, {80, 80, 80, 80, 80, 80, 120, 80, 80}); }

void TFTongji::rbSaleQueryClick()
{
    ui->btnExcel->setText(QStringLiteral("导出销售记录"));
    ui->btnExportDetail->setText(QStringLiteral("导出明细记录"));
    ui->btnExportDetail->show();
}

void TFTongji::rbAddQueryClick()
{
    ui->btnExcel->setText(QStringLiteral("导出充值记录"));
    ui->btnExportDetail->hide();
}

// Exports DBGrid1's rows, which are sales or top-ups depending on the last MyTongji.
void TFTongji::btnExcelClick() { GridToSpreadsheetExport(ADOQuery2, ui->DBGrid1); }

void TFTongji::btnExportDetailClick() { GridToSpreadsheetExport(ADOQuery3, ui->DBGrid2); }

void TFTongji::BitBtn2Click() { close(); }
