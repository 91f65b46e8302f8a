/*
 * Looks members up by card or by part of the name and fills three grids: the matching members,
 * their count-card accounts, and either the top-up or the consumption history, as the
 * DisplayAddCardCount option picks. Each query is a fixed select text followed by a where clause
 * that binds its key. Most selects come in two forms: one for the server dialect with table
 * aliases, one for the file database reading views. core::serverDialect() picks between them at
 * every call. ADOQuery1 is shared scratch for lookups, so each lookup's value is read before the
 * next query reuses it, and FormatGrids reapplies column widths after every query.
 */
#include "countcards/ServiceInfoQuery.h"

#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "members/FrmQueryUserInfo.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_FrmServiceInfoQuery.h"

namespace {

// Builds the member grid's select. With nameFirst (passed as true while top-ups are shown) the
// name column comes before the card, otherwise the card comes first. The text ends after the table
// name and a space, so a where clause can follow it directly.
QString memberSelect(bool nameFirst)
{
    const QString card = QStringLiteral("User_Card as 卡号");
    const QString name = QStringLiteral("User_Name as 名称");
    return "Select User_ID as 序号, " + (nameFirst ? name + ", " + card : card + ", " + name)
           + ", User_Sex as 性别, User_Num as 积分, User_ChuZhi as 储值, User_MoneyAll as 消费金额, User_Brithday as "
             "出生年月, User_Tel as 固定电话, User_Mobi as 手机, User_Address as 家庭地址, User_Work as 职业, "
             "User_LikeColor as 爱好颜色, User_Wenhua as 学历, User_Date as 录入日期, User_Other as 备注 From User_Info ";
}

// No member has key -1, so this gives the member grid its headers and no rows; its name column has
// its own title, different from memberSelect's.
const QString EmptyMembers = QStringLiteral(
    "Select User_ID as 序号, User_Card as 卡号, User_Name as 客户名称, User_Sex as 性别, User_Num as 积分, User_ChuZhi "
    "as 储值, User_MoneyAll as 消费金额, User_Brithday as 出生年月, User_Tel as 固定电话, User_Mobi as 手机, "
    "User_Address as 家庭地址, User_Work as 职业, User_LikeColor as 爱好颜色, User_Wenhua as 学历, User_Date as 录入日期, "
    "User_Other as 备注 From User_Info  where User_Info.User_ID = -1 ");

// The file form reads a view while the server form joins the tables itself. Both end with a space
// after the source, ready for a where clause.
const QString FileAccounts = QStringLiteral(
    "Select TblAddCardCount.FID as 序号, User_Name as 姓名, User_Card as 卡号, FServiceName as 计次项目, FEnabledCount as "
    "可用次数, TblAddCardCount.FCount as 总次数, TblAddCardCount.FMemo as 备注 From AddCardCountView ");
// The inner join drops accounts whose item row is missing; the left join keeps accounts whose
// member row is missing, showing an empty name and card.
const QString ServerAccounts = QStringLiteral(
    "Select TACC.FID 序号, UI.User_Name 姓名, UI.User_Card as 卡号, TSI.FServiceName 计次项目, TACC.FEnabledCount 可用次数, "
    "TACC.FCount 总次数, TACC.FMemo 备注 From TblAddCardCount TACC Inner Join TblServiceInfo TSI On TACC.FServiceID = "
    "TSI.FID Left Join User_Info UI On TACC.FUserID = UI.User_ID ");

const QString FileTopUps = QStringLiteral(
    "Select TblAddCardCountHistory.FID as 序号, User_Name as 姓名, User_Card as 卡号, FServiceName as 计次项目, FDate as "
    "充次日期, FCount as 充次次数, FBeforeCount as 充次前次数, FAfterCount as 充次后次数, DaoGouName as 销售员, StoreName as "
    "门店, Admin_Name as 操作员, FPayMoney as 充次金额, FScore as 积分, TblAddCardCountHistory.FMemo as 备注 From "
    "AddCardCountHistoryView ");
// All members' top-ups of one item name their columns with their table.
const QString FileItemTopUps = QStringLiteral(
    "Select TblAddCardCountHistory.FID as 序号, User_Info.User_Name as 姓名, User_Info.User_Card as 卡号, "
    "TblServiceInfo.FServiceName as 计次项目, TblAddCardCountHistory.FDate as 充次日期, TblAddCardCountHistory.FCount as "
    "充次次数, TblAddCardCountHistory.FBeforeCount as 充次前次数, TblAddCardCountHistory.FAfterCount as 充次后次数, "
    "SL_DaoGou.DaoGouName as 销售员, SL_Store.StoreName as 门店, Admin.Admin_Name as 操作员, "
    "TblAddCardCountHistory.FPayMoney as 充次金额, TblAddCardCountHistory.FScore as 积分, TblAddCardCountHistory.FMemo as "
    "备注 From AddCardCountHistoryView ");
// The empty grid shown when the screen opens titles the date and count columns its own way.
const QString FileEmptyTopUps = QStringLiteral(
    "Select TblAddCardCountHistory.FID as 序号, User_Name as 姓名, User_Card as 卡号, FServiceName as 计次项目, FDate as "
    "操作日期, FCount as 次数, FBeforeCount as 充次前次数, FAfterCount as 充次后次数, DaoGouName as 销售员, StoreName as "
    "门店, Admin_Name as 操作员, FPayMoney as 充次金额, FScore as 积分, TblAddCardCountHistory.FMemo as 备注 From "
    "AddCardCountHistoryView ");
// Every column is qualified by alias, so this one select serves member, item and empty conditions
// on the server.
const QString ServerTopUps = QStringLiteral(
    "Select TACCH.FID 序号, UI.User_Name 姓名, UI.User_Card 卡号, TSI.FServiceName 计次项目, TACCH.FDate 充次日期, "
    "TACCH.FCount 充次次数, TACCH.FBeforeCount 充次前次数, TACCH.FAfterCount 充次后次数, SD.DaoGouName 销售员, SS.StoreName "
    "门店, AA.Admin_Name 操作员, TACCH.FPayMoney 充次金额, TACCH.FScore 积分, TACCH.FMemo 备注 From TblAddCardCountHistory "
    "TACCH Left Join User_Info UI On TACCH.FUserID = UI.User_ID Inner Join TblServiceInfo TSI On TACCH.FServiceID = "
    "TSI.FID Left Join SL_DaoGou SD On TACCH.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TACCH.FStoreID = "
    "SS.StoreID Left Join Admin AA On TACCH.FAdminID = AA.Admin_ID ");

// Columns are qualified by their tables, so the same text serves both the member and the item
// condition.
const QString FileUses = QStringLiteral(
    "Select TblCardCountSaleHistory.FID as 序号, User_Info.User_Name as 姓名, User_Info.User_Card as 卡号, "
    "TblServiceInfo.FServiceName as 计次项目, TblCardCountSaleHistory.FCount as 消费次数, SL_DaoGou.DaoGouName as 销售员, "
    "SL_Store.StoreName as 门店, TblCardCountSaleHistory.FDate as 消费日期, Admin.Admin_Name as 操作员, "
    "TblCardCountSaleHistory.FMemo as 备注 From CardCountSaleDView ");
const QString ServerUses = QStringLiteral(
    "Select TCCSH.FID 序号, UI.User_Name 姓名, UI.User_Card 卡号, TSI.FServiceName 计次项目, TCCSH.FCount 消费次数, "
    "SD.DaoGouName 销售员, SS.StoreName 门店, TCCSH.FDate 消费日期, AA.Admin_Name 操作员, TCCSH.FMemo 备注 From "
    "TblCardCountSaleHistory TCCSH Inner Join TblServiceInfo TSI On TCCSH.FServiceID = TSI.FID Left Join User_Info UI "
    "On TCCSH.FUserID = UI.User_ID Left Join SL_DaoGou SD On TCCSH.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On "
    "TCCSH.FStoreID = SS.StoreID Left Join Admin AA On TCCSH.FAdminID = AA.Admin_ID ");

// Binds the key rather than writing it into the text: keyword "where", column "TACC.FUserID" and
// key 7 give "where TACC.FUserID = ?" with 7 as its only value.
core::Statement keyCondition(const QString &keyword, const QString &column, int key)
{
    return {keyword + " " + column + " = ?", {key}};
}

// Appends the condition's text to the select and carries the condition's bound values over
// unchanged.
core::Statement following(const QString &select, const core::Statement &condition)
{
    return {select + condition.text, condition.values};
}

} // namespace

// Each grid gets its own model, which is owned by the form. Only a single click on the member grid
// and a double click on the accounts grid start queries; the history grid only displays.
TFrmServiceInfoQuery::TFrmServiceInfoQuery(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmServiceInfoQuery>()), DataSource1(new ui::DataSetModel(this)),
      DataSource2(new ui::DataSetModel(this)), DataSource3(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    ui->DBGrid2->setModel(DataSource2);
    ui->DBGrid3->setModel(DataSource3);
    core::enterClicks(ui->edt_UserCard, ui->btnResult);
    core::enterClicks(ui->edt_UserName, ui->btnResult);
    setOnShow([this] { FormShow(); });
    setOnClose([this] { FormClose(); });
    handle(ui->btnResult, &QPushButton::clicked, [this] { btnResultClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
    handle(ui->btnManual, &QPushButton::clicked, [this] { btnManualClick(); });
    handle(ui->DBGrid1, &QTableView::clicked, [this] { DBGrid1CellClick(); });
    handle(ui->DBGrid2, &QTableView::doubleClicked, [this] { DBGrid2DblClick(); });
}

TFrmServiceInfoQuery::~TFrmServiceInfoQuery() = default;

// This check picks the history select, the history grid's widths, the member grid's column order
// and which history key column a condition names.
bool TFrmServiceInfoQuery::showingTopUps() const { return ui->DisplayAddCardCount->isChecked(); }

// --- grids ---

void TFrmServiceInfoQuery::showMembers(const core::Statement &statement)
{
    core::showRows(ADODataSet1, ui->DBGrid1, statement);
}

// The dialect is read at each call, so the select always matches the column names the caller put
// into the condition.
void TFrmServiceInfoQuery::showAccounts(const core::Statement &condition)
{
    core::showRows(ADODataSet2, ui->DBGrid2,
                   following(core::serverDialect() ? ServerAccounts : FileAccounts, condition));
}

// The history of the option that is on, of one member or (ofItem) of one item for all members.
void TFrmServiceInfoQuery::showHistory(const core::Statement &condition, bool ofItem)
{
    // ofItem matters only for top-ups on the file database, where FileItemTopUps qualifies every
    // column by its table; the other selects serve both cases as they are.
    const bool server = core::serverDialect();
    QString sql;
    if (showingTopUps())
        sql = server ? ServerTopUps : (ofItem ? FileItemTopUps : FileTopUps);
    else
        sql = server ? ServerUses : FileUses;
    core::showRows(ADODataSet3, ui->DBGrid3, following(sql, condition));
}

// Each grid gets a condition on key -1, so only headers show. The history grid gets the top-up
// headers here whatever the option says, and on the file database FileEmptyTopUps supplies its own
// titles for them.
void TFrmServiceInfoQuery::ShowEmptyGrids()
{
    const bool server = core::serverDialect();
    showMembers(EmptyMembers);
    showAccounts(server ? QStringLiteral("where TACC.FID = -1 ") : QStringLiteral("where TblAddCardCount.FID = -1 "));
    core::showRows(ADODataSet3, ui->DBGrid3,
                   server ? ServerTopUps + "where TACCH.FID = -1 "
                          : FileEmptyTopUps + "where TblAddCardCountHistory.FID = -1 ");
}

void TFrmServiceInfoQuery::FormatGrids()
{
    // The member grid gets 16 widths (50 for the key, then fifteen of 80), one per memberSelect
    // column. The history lists match their selects: 14 columns for top-ups and 10 for
    // consumptions.
    core::formatGrid(ui->DBGrid1, QList<int>{50} + QList<int>(15, 80));
    core::formatGrid(ui->DBGrid2, {80, 100, 100, 100, 50, 50, 300});
    if (showingTopUps())
        core::formatGrid(ui->DBGrid3, {80, 80, 100, 100, 120, 50, 70, 70, 80, 80, 80, 80, 80, 80});
    else
        core::formatGrid(ui->DBGrid3, {80, 80, 100, 100, 70, 80, 80, 120, 80, 150});
}

// --- show and close ---

void TFrmServiceInfoQuery::FormShow()
{
    // The grids are emptied and sized inside openingStep; the search edits are cleared and the
    // card edit focused each time the screen is shown.
    openingStep([this] {
        ShowEmptyGrids();
        FormatGrids();
    });
    ui->edt_UserCard->clear();
    ui->edt_UserName->clear();
    ui->edt_UserCard->setFocus();
}

// Puts back the "0" that btnManualClick replaces with "1" before opening the member search screen.
void TFrmServiceInfoQuery::FormClose() { ui->lbl_QueryFlag->setText(QStringLiteral("0")); }

// --- queries ---

void TFrmServiceInfoQuery::showMemberDetails(int member)
{
    // Accounts always filter on the member key. History filters on the member column of whichever
    // table the option selects, in the current dialect.
    const bool server = core::serverDialect();
    showAccounts(keyCondition(QStringLiteral("where"), server ? "TACC.FUserID" : "TblAddCardCount.FUserID", member));
    const core::Statement history = showingTopUps()
        ? keyCondition(QStringLiteral("where"), server ? "TACCH.FUserID" : "TblAddCardCountHistory.FUserID", member)
        : keyCondition(server ? "Where" : "where", server ? "TCCSH.FUserID" : "TblCardCountSaleHistory.FUserID", member);
    showHistory(history, false);
}

void TFrmServiceInfoQuery::showNotFound()
{
    // Empties all three grids with -1 conditions after the message, then selects the card text so
    // the next typing replaces it.
    ui::showMessage(QStringLiteral("没有找到该用户!"));
    const bool server = core::serverDialect();
    showMembers(EmptyMembers);
    showAccounts(server ? QStringLiteral("where TACC.FID = -1 ") : QStringLiteral("where TblAddCardCount.FID = -1 "));
    if (showingTopUps())
        showHistory(server ? QStringLiteral("where TACCH.FID = -1 ") : QStringLiteral("where TblAddCardCountHistory.FID = -1 "),
                    false);
    else
        showHistory(server ? QStringLiteral("where TCCSH.FID = -1 ") : QStringLiteral("where TblCardCountSaleHistory.FID = -1 "),
                    false);
    ui->edt_UserCard->selectAll();
    ui->edt_UserCard->setFocus();
    FormatGrids();
}

void TFrmServiceInfoQuery::btnResultClick()
{
    // When both fields are empty nothing is queried, but the edits are still cleared and the
    // widths reapplied. A name is matched as a substring: "Li" is bound as "%Li%".
    const QString card = core::memberCard(ui->edt_UserCard->text());
    const QString name = core::typedName(ui->edt_UserName->text());
    if (!card.isEmpty() || !name.isEmpty()) {
        // A typed card decides alone, even when it matches nobody.
        const core::Statement condition = !card.isEmpty()
            ? core::Statement(QStringLiteral("where User_Card = ?"), {card})
            : core::Statement(QStringLiteral("where User_Name like ?"), {"%" + name + "%"});
        // This lookup only tests for a match and gives the first matching row's key. The member
        // grid reruns the same condition and lists every match, while accounts and history show
        // only that first member.
        core::openQuery(ADOQuery1, following(QStringLiteral("Select * From User_Info "), condition));
        if (ADOQuery1.eof()) {
            showNotFound();
            return;
        }
        const int member = ADOQuery1.fieldByName("User_ID").asInteger();
        showMembers(following(memberSelect(showingTopUps()), condition));
        showMemberDetails(member);
    }
    ui->edt_UserCard->clear();
    ui->edt_UserName->clear();
    FormatGrids();
}

void TFrmServiceInfoQuery::DBGrid1CellClick()
{
    // An empty member grid has no current card to read.
    if (DataSource1->rowCount() == 0)
        return;
    // The clicked row's card comes from the 卡号 column; core::memberByCard turns it back into a
    // member key using ADOQuery1.
    const QString card = core::currentText(ui->DBGrid1, QStringLiteral("卡号"));
    showMemberDetails(core::memberByCard(ADOQuery1, card));
    FormatGrids();
}

// The account's own key names its item; a hidden item shows no history.
void TFrmServiceInfoQuery::DBGrid2DblClick()
{
    if (DataSource2->rowCount() == 0)
        return;
    // 序号 in the accounts grid is the TblAddCardCount key. serviceOfAccount maps it to its item
    // key, or to 0, and the history that follows covers that item for all members.
    const int service = serviceOfAccount(rtl::strToInt(core::currentText(ui->DBGrid2, QStringLiteral("序号"))));
    const bool server = core::serverDialect();
    // Starts as an empty condition; both branches replace it.
    core::Statement condition(QString{});
    if (showingTopUps())
        condition = keyCondition(QStringLiteral("where"), server ? "TACCH.FServiceID" : "TblAddCardCountHistory.FServiceID",
                                 service);
    else
        condition = keyCondition(server ? "Where" : "where",
                                 server ? "TCCSH.FServiceID" : "TblCardCountSaleHistory.FServiceID", service);
    // ofItem is true here, so on the file database the table-qualified top-up select is used.
    showHistory(condition, true);
    FormatGrids();
}

// Makes two lookups on ADOQuery1: the account row supplies FServiceID, then that item must exist
// with FShowed = 1. If either lookup finds nothing the result is 0, and the history query then
// asks for item 0.
int TFrmServiceInfoQuery::serviceOfAccount(int account)
{
    core::openQuery(ADOQuery1, {QStringLiteral("Select * From TblAddCardCount where FID = ?"), {account}});
    if (ADOQuery1.eof())
        return 0;
    const int service = ADOQuery1.fieldByName("FServiceID").asInteger();
    core::openQuery(ADOQuery1,
                    {QStringLiteral("Select * From TblServiceInfo where FID = ? and FShowed = 1"), {service}});
    return ADOQuery1.eof() ? 0 : service;
}

void TFrmServiceInfoQuery::btnManualClick()
{
    // The flag is set before the member search screen is shown, and FormClose resets it.
    ui->lbl_QueryFlag->setText(QStringLiteral("1"));
    screens().FrmQueryUserInfo->show();
}

void TFrmServiceInfoQuery::btnCloseClick() { close(); }
