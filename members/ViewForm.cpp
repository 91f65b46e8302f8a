/*
 * Looks a member up by card or by name, then shows the member's fields, the member's sales and the
 * lines of one sale. A search first calls ShowUserInfo, which reads the newest matching User_Info
 * row into the labels and returns its key (0 when none matches). That key fills the match grid
 * (DBGrid3) and, through showMemberPage, the sales grid (DBGrid1) and the lines of its first sale
 * (DBGrid2). Each grid keeps its own data set: ADODataSet2 for sales, ADODataSet3 for lines and
 * ADODataSet4 for matches, while ADODataSet1 holds the member. Clicking a match reloads the page
 * for that member; clicking a sale shows only that sale's lines.
 */
#include "members/ViewForm.h"

#include "core/Constants.h"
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
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"
#include "ui_ViewForm.h"

namespace {

const QList<int> SaleWidths = {70, 60, 60, 70, 120, 70, 70};
const QList<int> LineWidths = {70, 70, 150, 60, 60, 50, 50, 60, 60, 60, 60, 60, 100};
// Four widths: the by-name match query returns four columns, while the by-key one returns five and
// its last keeps the grid's default width.
const QList<int> MatchWidths = {50, 100, 50, 30};

// Newest first, so ShowUserInfo takes the highest User_ID among the matching rows. A name matches
// anywhere in User_Name, so 张 finds every name that holds it. The value is spliced in as the
// caller passes it.
QString memberQuery(const QString &field, const QString &value)
{
    const QString select = QStringLiteral("Select * from User_Info where ");
    const QString order = QStringLiteral(" Order by User_ID DESC");
    if (field == QLatin1String("User_ID"))
        return select + "User_ID=" + QString::number(rtl::strToInt(value)) + order;
    if (field == QLatin1String("User_Name"))
        return select + "User_Name Like '%" + value + "%'" + order;
    // Any field other than User_ID and User_Name compares User_Card exactly.
    return select + "User_Card" + "='" + value + "'" + order;
}

} // namespace

TViewForm::TViewForm(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TViewForm>()), DataSource1(new ui::DataSetModel(this)),
      DataSource2(new ui::DataSetModel(this)), DataSource3(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    ui->DBGrid2->setModel(DataSource2);
    ui->DBGrid3->setModel(DataSource3);
    setOnShow([this] { ViewFormOnShow(); });
    setOnClose([this] { FormClose(); });
    handle(ui->BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(ui->BitBtn4, &QPushButton::clicked, [this] { BitBtn4Click(); });
    handle(ui->btnModify, &QPushButton::clicked, [this] { btnModifyClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
    handle(ui->btnExcel, &QPushButton::clicked, [this] { btnExcelClick(); });
    // Both grids pass the clicked row, so the row clicked, not the current index, decides which
    // member or sale is shown.
    connect(ui->DBGrid3, &QTableView::clicked, this,
            [this](const QModelIndex &index) { ui::guard([&] { DBGrid3OnCellClick(index.row()); }); });
    connect(ui->DBGrid1, &QTableView::clicked, this,
            [this](const QModelIndex &index) { ui::guard([&] { DBGrid1OnCellClick(index.row()); }); });
    onEnter(ui->Edit1, [this] { Edit1OnEnter(); });
    onEnter(ui->Edit2, [this] { Edit2OnEnter(); });
}

TViewForm::~TViewForm() = default;

// --- page ---

QList<QPair<QLabel *, QString>> TViewForm::memberLabels() const
{
    // Each label with the User_Info column it shows; ClearMemberLabels and showMember both walk
    // this list, so a pair added here is both cleared and filled.
    return {{ui->LUserCard, "User_Card"},         {ui->LUserName, "User_Name"},
            {ui->LUserSex, "User_Sex"},           {ui->LUserBrithday, "User_Brithday"},
            {ui->LUserNum, "User_Num"},           {ui->LUserMoneyAll, "User_MoneyAll"},
            {ui->LUserWork, "User_Chuzhi"},       {ui->LUserWenhua, "User_Wenhua"},
            {ui->LUserSize, "User_Size"},         {ui->LUserLikeColor, "User_LikeColor"},
            {ui->LUserYaowei, "User_Yaowei"},     {ui->LUserInputDate, "User_InputDate"},
            {ui->LUserTel, "User_Tel"},           {ui->LUserMobi, "User_Mobi"},
            {ui->LUserAddress, "User_Address"},   {ui->lblUserDate, "User_Date"}};
}

void TViewForm::ClearMemberLabels()
{
    for (const auto &[label, column] : memberLabels())
        label->clear();
    // The lock text and the remark memo are outside the list because they are not shown as plain
    // column text.
    ui->lblCardLocked->clear();
    ui->LUserOther->clear();
}

void TViewForm::showMember(const db::DataSet &member)
{
    for (const auto &[label, column] : memberLabels())
        label->setText(rtl::trim(member.fieldByName(column).asString()));
    const int stop = member.fieldByName("User_Stop").asInteger();
    // User_Stop 1 reads as locked and 0 as enabled; any other value leaves the label empty.
    ui->lblCardLocked->setText(stop == 1 ? QStringLiteral("已锁定") : stop == 0 ? QStringLiteral("已启用") : QString());
    ui->LUserOther->setPlainText(rtl::trim(member.fieldByName("User_Other").asString()));
}

int TViewForm::ShowUserInfo(const QString &field, const QString &value)
{
    ADODataSet1.prepare(sharedConnection(), memberQuery(field, value));
    ADODataSet1.open();
    // No match returns 0 and leaves the labels showing whatever they showed before.
    if (ADODataSet1.eof())
        return 0;
    showMember(ADODataSet1);
    return ADODataSet1.fieldByName("User_ID").asInteger();
}

void TViewForm::fillGrid(db::DataSet &dataSet, ui::DataSetModel *model, QTableView *grid, const QString &sql,
                         const QList<int> &widths)
{
    dataSet.prepare(sharedConnection(), sql);
    dataSet.open();
    model->load(dataSet);
    grid->show();
    ui::setColumnWidths(grid, widths);
    // When the query returned any rows, the first becomes current, so the grid opens on its newest
    // row.
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));
}

int TViewForm::keyAt(const ui::DataSetModel *model, int row)
{
    // A row out of range, as on an empty sales list, gives 0; ShowSaleDetail(0) then asks for the
    // lines of sale 0.
    return row >= 0 && row < model->rowCount() ? rtl::strToInt(model->text(row, 0)) : 0;
}

int TViewForm::ShowSaleList(int userKey)
{
    fillGrid(ADODataSet2, DataSource1, ui->DBGrid1,
             "Select SaleID as 序号, User_Name as 姓名, JifenAll as 积分, PriceAll as 消费额, SaleDate as 消费时间, "
             "StoreName as 店名, Admin_name as 操作员  from S_Sale_All where UserID = "
                 + QString::number(userKey) + " Order by SaleID DESC",
             SaleWidths);
    return keyAt(DataSource1, 0);
}

void TViewForm::ShowSaleDetail(int saleKey)
{
    // Totals multiply by the quantity's absolute value: a line priced 20 with quantity -2 shows a
    // total of 40, not -40.
    fillGrid(ADODataSet3, DataSource2, ui->DBGrid2,
             "Select SaleDetailID as 序号, SaleID as 消费序号, ProName as 产品名, ProPrice as 价格,ProSalePrice as 打折价, "
             "ProJifen as 积分, ProShuliang as 数量, (ProSalePrice* Abs(ProShuliang)) as 总价格, "
             "(ProJifen*Abs(ProShuliang)) as 总积分,ProSortName as 类别, BrandName as 品牌, DaogouName as 导购, "
             "OrderOther as 备注 from S_SaleDetail_All where SaleID=" + QString::number(saleKey)
                 + " Order by SaleDetailID DESC",
             LineWidths);
}

void TViewForm::ShowQueryResult(const QString &kind, const QString &value)
{
    // UserName matches every name containing the text and lists four columns; any other kind
    // matches one User_ID and adds the stored value.
    const QString sql = kind == QLatin1String("UserName")
        ? "Select User_ID as 序号, User_Card as 卡号, User_Name as 姓名, User_Sex as 性别 from User_Info "
          "where User_Name Like '%" + value + "%' Order by User_ID DESC"
        : "Select User_ID as 序号, User_Card as 卡号, User_Name as 姓名, User_ChuZhi as 储值金额, User_Sex as 性别 "
          "from User_Info where User_ID=" + QString::number(rtl::strToInt(value)) + " Order by User_ID DESC";
    fillGrid(ADODataSet4, DataSource3, ui->DBGrid3, sql, MatchWidths);
}

void TViewForm::showMemberPage(int userKey)
{
    // The sales must be read first, because the lines shown belong to the sale that ShowSaleList
    // returns.
    ShowSaleDetail(ShowSaleList(userKey));
}

// --- show and close ---

void TViewForm::ViewFormOnShow()
{
    ui->lbl_ExcelFlag->setText(QStringLiteral("0"));
    ui->chk_ExcelAll->setChecked(false);
    ClearMemberLabels();
    // Grids that could not be read show nothing of an earlier opening.
    for (ui::DataSetModel *grid : {DataSource1, DataSource2, DataSource3})
        grid->clear();
    // Before any search, the three grids are read for key 0, each as its own opening step.
    openingStep([this] { ShowSaleList(0); });
    openingStep([this] { ShowSaleDetail(0); });
    openingStep([this] { ShowQueryResult(QStringLiteral("UserID"), QStringLiteral("0")); });
    ui->Label8->setText(CaptionLikeColor + "：");
    ui->Label28->setText(CaptionSize + "：");
    ui->Label14->setText(CaptionYaowei + "：");
    // The page opens in the card edit, so the card search is the default button.
    ui->Edit1->setFocus();
    // Makes the card search the button that Enter presses.
    Edit1OnEnter();
}

void TViewForm::FormClose()
{
    ui->lbl_ExcelFlag->setText(QStringLiteral("0"));
    ui->chk_ExcelAll->setChecked(false);
}

void TViewForm::btnCloseClick() { close(); }

void TViewForm::ShowMemberHistory(const QString &card, QWidget *opener)
{
    auto *inquiry = qobject_cast<TViewForm *>(screens().builtScreen(QStringLiteral("ViewForm")));
    if (!inquiry)
        return;
    // The card goes in before the screen shows, since ViewFormOnShow clears labels and grids but
    // not Edit1. The click comes after showing, so the show does not wipe the search it runs.
    inquiry->ui->Edit1->setText(card);
    ui::showModeless(inquiry, opener);
    inquiry->ui->BitBtn3->click();
}

void TViewForm::Edit1OnEnter()
{
    // Enter in an edit presses the default button, so each edit makes its own search the default
    // and takes that role from the other.
    ui->BitBtn3->setDefault(true);
    ui->BitBtn4->setDefault(false);
}

void TViewForm::Edit2OnEnter()
{
    ui->BitBtn4->setDefault(true);
    ui->BitBtn3->setDefault(false);
}

// --- searches ---

void TViewForm::BitBtn3Click()
{
    const QString card = core::memberCard(ui->Edit1->text());
    if (card.isEmpty()) {
        members::refuse(QStringLiteral("请输入卡号!"), ui->Edit1);
        return;
    }
    const int key = ShowUserInfo(QStringLiteral("User_Card"), card);
    if (key == 0) {
        members::refuse(QStringLiteral("没有查到此卡号!"), ui->Edit1);
        return;
    }
    // On a match both edits are cleared and the match grid shows only this member, found by key.
    ui->Edit1->clear();
    ui->Edit2->clear();
    ShowQueryResult(QStringLiteral("UserID"), QString::number(key));
    showMemberPage(key);
}

void TViewForm::BitBtn4Click()
{
    const QString name = core::typedName(ui->Edit2->text());
    if (name.isEmpty()) {
        members::refuse(QStringLiteral("请输入用户姓名！"), ui->Edit2);
        return;
    }
    const int key = ShowUserInfo(QStringLiteral("User_Name"), name);
    if (key == 0) {
        members::refuse(QStringLiteral("没有查到此用户！"), ui->Edit2);
        return;
    }
    ui->Edit1->clear();
    ui->Edit2->clear();
    // The match grid lists every member whose name contains the text, while the labels and sales
    // belong to the newest such member.
    ShowQueryResult(QStringLiteral("UserName"), name);
    showMemberPage(key);
}

void TViewForm::DBGrid3OnCellClick(int row)
{
    // A row outside the grid gives key 0, which is still read and shown.
    const int key = keyAt(DataSource3, row);
    ShowUserInfo(QStringLiteral("User_ID"), QString::number(key));
    showMemberPage(key);
}

void TViewForm::DBGrid1OnCellClick(int row) { ShowSaleDetail(keyAt(DataSource1, row)); }

// --- editing and export ---

void TViewForm::btnModifyClick()
{
    // The key is read by the card on the label, so the editor opens on the member shown.
    const QString card = rtl::trim(ui->LUserCard->text());
    if (card.isEmpty())
        return;
    ADOQuery2.prepare(sharedConnection(), "Select * From User_Info where User_Card = '" + escapeSql(card) + "'");
    ADOQuery2.open();
    if (ADOQuery2.eof())
        return;
    const int key = ADOQuery2.fieldByName("User_ID").asInteger();
    ShowUserInfo(QStringLiteral("User_Card"), escapeSql(card));
    screens().LoginForm->ui->MyUserID->setText(QString::number(key));
    if (QWidget *editor = screens().builtScreen(QStringLiteral("ModiMemberInfo")))
        ui::showModal(editor);
    // By the key: a card number changed in the editor shows as well.
    ShowUserInfo(QStringLiteral("User_ID"), QString::number(key));
}

QString TViewForm::wholeExportQuery()
{
    // Kind 1 reads one view. Kind 2 joins the sale tables: the left joins keep a line whose
    // member, brand, sort or guide row is missing, with those columns empty, and the inner join
    // drops a line that has no sale. Any other kind gives no statement and nothing is exported.
    if (settings().DatabaseKind == 1)
        return QStringLiteral(
            "Select User_Name as 姓名, SaleDate as 销售日期,  ProName as 产品名, BrandName as 品牌,  ProSortName as 类别,  "
            "ProPrice as 单价, ProSalePrice as 折扣价, ProShuliang as 数量, (ProSalePrice * Abs(ProShuliang)) as 合计金额, "
            "(ProJiFen * Abs(ProShuliang)) as 积分, DaogouName as 销售员, OrderOther as 备注 From SaleView ");
    if (settings().DatabaseKind == 2)
        return QStringLiteral(
            "Select UI.User_Name as 姓名, SS.SaleDate as 销售日期, SSD.ProName as 产品名, SB.BrandName as 品牌, "
            "SP.ProSortName as 类别, SSD.ProPrice as 单价, SSD.ProSalePrice as 折扣价, SSD.ProShuliang as 数量, "
            "(SSD.ProSalePrice * Abs(SSD.ProShuliang)) as 合计金额, (SSD.ProJiFen * Abs(SSD.ProShuliang)) as 积分, "
            "SD.DaoGouName as 销售员,  SSD.OrderOther as 备注 From S_SaleDetail SSD Inner Join S_Sale SS On SSD.SaleID = "
            "SS.SaleID Left Join User_Info UI On SSD.UserID = UI.User_ID Left Join SL_Brand SB On SB.BrandID = "
            "SSD.BrandID Left Join SL_ProSort SP On SSD.ProSortID = SP.ProSortID Left Join SL_DaoGou SD On "
            "SSD.DaoGouID = SD.DaoGouID ");
    return {};
}

// Set to 1 only by btnExcelClick when it opens the chooser, and back to 0 on show and on close.
bool TViewForm::excelFlagged() const { return ui->lbl_ExcelFlag->text() == QLatin1String("1"); }

ExcelOptionSource::List TViewForm::saleList() { return {ADODataSet2, ui->DBGrid1}; }

ExcelOptionSource::List TViewForm::saleDetailList() { return {ADODataSet3, ui->DBGrid2}; }

void TViewForm::btnExcelClick()
{
    // When checked, the export chooser opens instead of exporting. When unchecked, every sale line
    // of every member is exported, not only those of the member shown.
    if (ui->chk_ExcelAll->isChecked()) {
        ui->lbl_ExcelFlag->setText(QStringLiteral("1"));
        if (QWidget *chooser = screens().builtScreen(QStringLiteral("FrmExcelOption")))
            ui::showModeless(chooser, this);
        return;
    }
    const QString sql = wholeExportQuery();
    if (sql.isEmpty())
        return;
    ADOQuery1.prepare(sharedConnection(), sql);
    ADOQuery1.open();
    GridToSpreadsheetExport(ADOQuery1);
}
