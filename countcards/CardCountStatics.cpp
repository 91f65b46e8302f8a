/*
 * Reports count top-ups or count consumptions for a date range, optionally narrowed by item,
 * guide, store and operator. The radio button picks the mode. For top-ups, three sums (money,
 * count, score) fill labels; for uses, one sum fills its label; the matching record list then
 * fills the grid. Each Query pairs a select with the prefix its columns need in the active
 * dialect, and filtered builds the where clause and its bound values from the period and the
 * filter lists. ADOQuery1 serves list filling and sums, while ADODataSet1 backs the grid.
 */
#include "countcards/CardCountStatics.h"

#include "core/ScreenCommon.h"
#include "core/SpreadsheetExport.h"
#include "countcards/CountCardCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_FrmCardCountStatics.h"

#include <QDate>

namespace {

// fillAll puts this entry at index 0 of every filter list, and filtered treats index 0 as no
// filter.
const QString All = QStringLiteral("全部");

const QString FileTopUps = QStringLiteral(
    "Select TblAddCardCountHistory.FID as 序号, User_Card as 卡号, User_Name as 姓名, FServiceName as 计次项目, FDate as "
    "充次日期, TblAddCardCountHistory.FCount as 充次次数, FAfterCount as 可用次数, FPayMoney as 充次金额, FScore as 积分, "
    "DaoGouName as 销售员, StoreName as 门店, Admin_Name as 操作员, TblAddCardCountHistory.FMemo as 备注 From "
    "AddCardCountHistoryView ");
// The inner join on TblServiceInfo leaves out top-ups whose item row is missing, in both the list
// and, through the same item filter, nothing else.
const QString ServerTopUps = QStringLiteral(
    "Select TACCH.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TSI.FServiceName 计次项目, TACCH.FDate 充次日期, "
    "TACCH.FCount 充次次数, TACCH.FAfterCount 可用次数,  TACCH.FPayMoney 充次金额, TACCH.FScore 积分, SD.DaoGouName 销售员, "
    "SS.StoreName 门店, AA.Admin_Name 操作员, TACCH.FMemo 备注 From TblAddCardCountHistory TACCH Inner Join "
    "TblServiceInfo TSI On TACCH.FServiceID = TSI.FID Left Join User_Info UI On TACCH.FUserID = UI.User_ID Left Join "
    "SL_DaoGou SD On TACCH.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TACCH.FStoreID = SS.StoreID Left Join Admin "
    "AA On TACCH.FAdminID = AA.Admin_ID ");

const QString FileUses = QStringLiteral(
    "Select TblCardCountSaleHistory.FID as 序号, User_Info.User_Card as 卡号, User_Info.User_Name as 姓名, "
    "TblServiceInfo.FServiceName as 计次项目, TblCardCountSaleHistory.FCount as 消费次数, SL_DaoGou.DaoGouName as 销售员, "
    "SL_Store.StoreName as 门店, Admin.Admin_Name as 操作员, TblCardCountSaleHistory.FScore as 积分, "
    "TblCardCountSaleHistory.FDate as 消费日期, TblCardCountSaleHistory.FMemo as 备注 From CardCountSaleDView ");
// Returns are stored as negative history lines, so they are listed here alongside consumptions.
const QString ServerUses = QStringLiteral(
    "Select TCCSH.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TSI.FServiceName 计次项目, TCCSH.FCount 消费次数, "
    "SD.DaoGouName 销售员, SS.StoreName 门店, AA.Admin_Name 操作员, TCCSH.FScore 积分, TCCSH.FDate 消费日期, TCCSH.FMemo "
    "备注 From TblCardCountSaleHistory TCCSH Left Join User_Info UI on TCCSH.FUserID = UI.User_ID Inner Join "
    "TblServiceInfo TSI On TCCSH.FServiceID = TSI.FID Left Join SL_DaoGou SD On TCCSH.FDaoGouID = SD.DaoGouID Left Join "
    "SL_Store SS On TCCSH.FStoreID = SS.StoreID Left Join Admin AA On AA.Admin_ID = TCCSH.FAdminID ");

// A select and how its columns are qualified, in the dialect of the connection.
struct Query {
    QString select;
    QString qualifier;
};

// For example, topUpTotal("FCount", ...) on the server gives "Select Sum(TACCH.FCount) as ... From
// TblAddCardCountHistory TACCH " and the prefix "TACCH.". On the file, the single unaliased table
// needs no prefix.
Query topUpTotal(const QString &sum, const QString &alias)
{
    if (core::serverDialect())
        return {"Select Sum(TACCH." + sum + ") as " + alias + " From TblAddCardCountHistory TACCH ", "TACCH."};
    return {"Select Sum(" + sum + ") as " + alias + " From TblAddCardCountHistory ", {}};
}

Query useTotal()
{
    if (core::serverDialect())
        return {QStringLiteral("Select Sum(TCCSH.FCount) as 总消费次数 From TblCardCountSaleHistory TCCSH "), "TCCSH."};
    // The file branch keeps the TCCSH alias but leaves the columns unqualified, so its filters are
    // written with bare column names.
    return {QStringLiteral("Select Sum(FCount) as 总消费次数 From TblCardCountSaleHistory TCCSH "), {}};
}

Query topUpList()
{
    if (core::serverDialect())
        return {ServerTopUps, QStringLiteral("TACCH.")};
    // The file list comes from a view that joins several tables, so its filters carry the full
    // table name.
    return {FileTopUps, QStringLiteral("TblAddCardCountHistory.")};
}

Query useList()
{
    if (core::serverDialect())
        return {ServerUses, QStringLiteral("TCCSH.")};
    return {FileUses, QStringLiteral("TblCardCountSaleHistory.")};
}

} // namespace

TFrmCardCountStatics::TFrmCardCountStatics(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmCardCountStatics>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    setOnShow([this] { FormShow(); });
    handle(ui->btnStatics, &QPushButton::clicked, [this] { btnStaticsClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
    handle(ui->BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

TFrmCardCountStatics::~TFrmCardCountStatics() = default;

bool TFrmCardCountStatics::showingTopUps() const { return ui->rbAddCardCount->isChecked(); }

// --- show ---

void TFrmCardCountStatics::FormShow()
{
    ResetFilters();
    ResetTotals();
    openingStep([this] { ShowEmptyGrid(); });
    SetToday();
    openingStep([this] { FillServiceCombo(); });
    openingStep([this] { FillDaoGouCombo(); });
    openingStep([this] { FillStoreCombo(); });
    openingStep([this] { FillAdminCombo(); });
    ui->rbAddCardCount->setChecked(true);
}

void TFrmCardCountStatics::SetToday()
{
    ui->BeginDate->setDate(QDate::currentDate());
    ui->EndDate->setDate(QDate::currentDate());
}

void TFrmCardCountStatics::ResetFilters()
{
    SetToday();
    for (QComboBox *list : {ui->cbService, ui->cbSalePerson, ui->cbStore, ui->cbAdmin})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    ui->rbAddCardCount->setChecked(true);
}

void TFrmCardCountStatics::ResetTotals()
{
    ui->lblTotalCardCount->setText(QStringLiteral("0.00"));
    ui->lblTotalAddCardCount->setText(QStringLiteral("0"));
    ui->lblTotalAddCountScore->setText(QStringLiteral("0"));
    ui->lblTotalSaleCount->setText(QStringLiteral("0"));
}

void TFrmCardCountStatics::ShowEmptyGrid()
{
    const Query list = showingTopUps() ? topUpList() : useList();
    // FID -1 shows the grid's columns with no rows.
    showList({list.select + " where " + list.qualifier + "FID = ?", {-1}});
}

void TFrmCardCountStatics::FormatGrid()
{
    // There is one width per column: 11 for uses and 13 for top-ups. A column added to a select
    // needs a width here too.
    if (!showingTopUps())
        core::formatGrid(ui->DBGrid1, {80, 80, 100, 100, 70, 80, 80, 80, 80, 120, 150});
    else if (core::serverDialect())
        core::formatGrid(ui->DBGrid1, {80, 80, 100, 100, 120, 70, 70, 70, 70, 80, 80, 80, 150});
    else
        core::formatGrid(ui->DBGrid1, {80, 80, 100, 100, 120, 70, 70, 70, 80, 80, 80, 80, 200});
}

// --- filter lists: "全部" first; every other entry carries its row's key ---

void TFrmCardCountStatics::fillAll(QComboBox *list, const QString &sql, const QString &nameColumn,
                                   const QString &keyColumn)
{
    core::fillKeyedList(list, ADOQuery1, sql, nameColumn, keyColumn);
    // The keyed entries move down to index 1 and later, and the inserted entry carries no key.
    list->insertItem(0, All);
    list->setCurrentIndex(0);
}

void TFrmCardCountStatics::FillServiceCombo()
{
    fillAll(ui->cbService, QStringLiteral("Select * From TblServiceInfo where FShowed = 1"),
            QStringLiteral("FServiceName"), QStringLiteral("FID"));
}

void TFrmCardCountStatics::FillDaoGouCombo()
{
    fillAll(ui->cbSalePerson, QStringLiteral("Select * From SL_DaoGou where DaoGouShow = '1'"),
            QStringLiteral("DaoGouName"), QStringLiteral("DaoGouID"));
}

// Without a store of its own the list stands on no entry, which filters on no store at all.
void TFrmCardCountStatics::FillStoreCombo()
{
    fillAll(ui->cbStore, countcards::shownStoresSql(), QStringLiteral("StoreName"), QStringLiteral("StoreID"));
    // More than one entry means at least one store besides the leading entry.
    if (ui->cbStore->count() > 1)
        return;
    ui::showMessage(QStringLiteral("数据库中没有找到本店的资料，请与管理员联系。"));
    ui->cbStore->setCurrentIndex(-1);
}

void TFrmCardCountStatics::FillAdminCombo()
{
    fillAll(ui->cbAdmin, QStringLiteral("Select * From Admin "), QStringLiteral("Admin_Name"),
            QStringLiteral("Admin_ID"));
}

// --- computing ---

QString TFrmCardCountStatics::AppendCondition(const QString &clause, const QString &condition,
                                              const QString &separator)
{
    if (condition.isEmpty())
        return clause;
    if (clause.isEmpty())
        return condition;
    return clause + separator + condition;
}

// The period (first day whole, up to the day after the last) and each list not on "全部".
core::Statement TFrmCardCountStatics::filtered(const QString &select, const QString &qualifier,
                                               const Period &period) const
{
    // The values start with the two period dates, and each filter appends its key in the same
    // order as its placeholder. For example, with item key 5 chosen and the other lists on the
    // leading entry, the clause gives "...FDate >= ? and ...FDate < ? And TACCH.FServiceID = ?"
    // with the values {begin, end, 5}.
    core::Statement statement(QString{}, {period.begin, period.end});
    QString clause = qualifier + "FDate >= ? and " + qualifier + "FDate < ?";
    const QList<QPair<const QComboBox *, const char *>> filters = {{ui->cbService, "FServiceID"},
                                                                   {ui->cbSalePerson, "FDaoGouID"},
                                                                   {ui->cbStore, "FStoreID"},
                                                                   {ui->cbAdmin, "FAdminID"}};
    for (const auto &[list, column] : filters) {
        if (list->currentIndex() == 0)
            continue;
        clause = AppendCondition(clause, qualifier + column + " = ?", QStringLiteral(" And "));
        // A list on no entry (-1) binds key 0.
        statement.values << (list->currentIndex() < 0 ? 0 : list->currentData().toInt());
    }
    statement.text = select + " where " + clause;
    return statement;
}

// A sum over no rows leaves the label as it was.
void TFrmCardCountStatics::showTotal(QLabel *label, const core::Statement &statement)
{
    core::openQuery(ADOQuery1, statement);
    // fieldAt(0, 0) is the single sum. A sum over no rows reads as empty, so the label keeps the
    // value ResetTotals gave it.
    const QString total = rtl::trim(ADOQuery1.fieldAt(0, 0).asString());
    if (!total.isEmpty())
        label->setText(total);
}

void TFrmCardCountStatics::showList(const core::Statement &statement)
{
    core::showRows(ADODataSet1, ui->DBGrid1, statement);
    FormatGrid();
}

void TFrmCardCountStatics::btnStaticsClick()
{
    // Totals are reset first, so a refused date range also shows zeros.
    ResetTotals();
    const QDate begin = ui->BeginDate->date();
    const QDate end = ui->EndDate->date();
    if (end < begin) {
        ui::showMessage(QStringLiteral("开始日期不能大于结束日期!"));
        return;
    }
    // The list shown before is let go unread: the totals must not first read the rest of it.
    DataSource1->clear();
    ADODataSet1.close();
    // The end is moved one day on and compared with <. A range from day D to day E thus covers
    // FDate >= D and FDate < E+1, so times within the last day count.
    const Period period{rtl::dateToStr(begin), rtl::dateToStr(end.addDays(1))};
    if (showingTopUps())
        computeTopUps(period);
    else
        computeUses(period);
}

void TFrmCardCountStatics::computeTopUps(const Period &period)
{
    const QList<QPair<QLabel *, Query>> totals = {
        {ui->lblTotalCardCount, topUpTotal(QStringLiteral("FPayMoney"), QStringLiteral("总充次金额"))},
        {ui->lblTotalAddCardCount, topUpTotal(QStringLiteral("FCount"), QStringLiteral("总充次次数"))},
        {ui->lblTotalAddCountScore, topUpTotal(QStringLiteral("FScore"), QStringLiteral("总充次积分"))}};
    for (const auto &[label, total] : totals)
        showTotal(label, filtered(total.select, total.qualifier, period));
    // In top-up mode the uses total is shown as zero; computeUses zeroes the three top-up labels
    // in turn.
    ui->lblTotalSaleCount->setText(QStringLiteral("0"));
    const Query list = topUpList();
    showList(filtered(list.select, list.qualifier, period));
}

// Returns are negative lines, so the total is net of them.
void TFrmCardCountStatics::computeUses(const Period &period)
{
    for (QLabel *label : {ui->lblTotalCardCount, ui->lblTotalAddCardCount, ui->lblTotalAddCountScore})
        label->setText(QStringLiteral("0"));
    const Query total = useTotal();
    showTotal(ui->lblTotalSaleCount, filtered(total.select, total.qualifier, period));
    const Query list = useList();
    showList(filtered(list.select, list.qualifier, period));
}

void TFrmCardCountStatics::btnCloseClick() { close(); }

void TFrmCardCountStatics::BitBtn1Click() { GridToSpreadsheetExport(ADODataSet1, ui->DBGrid1); }
