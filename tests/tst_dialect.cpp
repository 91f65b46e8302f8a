// The dialect step on the statements the screens send: each statement is checked as rewritten
// text and then run on a database made from the shipped schema, the Jet ones on the database
// file, the server ones on the throwaway server.
#include "platform/db/Db.h"
#include "tests/support/TestSupport.h"

#include <QtTest>
#include <memory>

namespace {

// Connection text of the file kind. Its data source is a bare file name, so it is found in
// whatever folder is current when the connection first opens its database.
const QString kJetConnection =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=RGU_Wycfdm.byd;Persist Security Info=False");
// Connection text of the server kind. initTestCase sets it only when the server engine is
// available.
const QString kServerConnection =
    QStringLiteral("Provider=SQLOLEDB.1;Password=kt52907314mbrsoqle;Persist Security Info=True;User ID=davuredadedoru;"
                   "Initial Catalog=MoquanZhou_JXC;Data Source=(local)");

// Members, sales around a period of 2026-12-01 .. 2026-12-12, top-ups on the period's edges
// and one count-card account.
void addSampleRows(const TestDatabase &database)
{
    // Three members. The first card is upper case, so the lower-case lookups below test case
    // folding. The first address holds a backslash for the like cases, and the third card fits the
    // walk-in like search. The cases below expect these members as IDs 1, 2 and 3, in this order.
    database.exec("INSERT INTO User_Info (User_Card, User_Name, User_Address) VALUES ('AB', '张三', '甲\\乙'), "
                  "('cd01', '李四', ''), ('XX2026121', '散客', '')");
    // Two sales of member 1 fall inside the period. The sale of member 2 is at midnight of the day
    // after it, so a half-open range drops it. Cash inside the period is 100 + 30 = 130.
    database.exec("INSERT INTO S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, FCashAll, FCardAll) "
                  "VALUES (1, 1, 1, 100, 10, '2026-12-01 09:00:00', 100, 0), "
                  "(1, 1, 1, 50, 5, '2026-12-12 18:30:00', 30, 20), "
                  "(2, 1, 1, 80, 8, '2026-12-13 00:00:00', 80, 0)");
    // One line per sale. The two lines inside the period have quantities 2 and 1, giving 3. The
    // third line belongs to the sale outside the period.
    database.exec("INSERT INTO S_SaleDetail (SaleID, UserID, ProName, ProPrice, ProSalePrice, ProJifen, ProShuliang) "
                  "VALUES (1, 1, '衬衫', 50, 50, 5, 2), (2, 1, '裤子', 50, 50, 5, 1), (3, 2, '裙子', 80, 80, 8, 1)");
    // Four top-ups of 10, 20, 30 and 40: one second before the period, at its first midnight, one
    // second before its end, and at the next midnight. A range of ">= first day and < day after"
    // keeps 20 + 30 = 50, so the first day counts whole and the end is left out.
    database.exec("INSERT INTO TblAddMoney (FBillNo, UserID, FStoreID, FAddMoney, FDate, FMaker, FAdminID) VALUES "
                  "('202611300001', 1, 1, 10, '2026-11-30 23:59:59', 'qorvu', 1), "
                  "('202612010002', 1, 1, 20, '2026-12-01 00:00:00', 'qorvu', 1), "
                  "('202612120003', 2, 1, 30, '2026-12-12 23:59:59', 'qorvu', 1), "
                  "('202612130004', 2, 1, 40, '2026-12-13 00:00:00', 'qorvu', 1)");
    // One shown service item. Its code is upper case, so lower-case code lookups test case
    // folding.
    database.exec("INSERT INTO TblServiceInfo (FServiceCard, FServiceName, FShowed) VALUES ('S01', '洗衣', 1)");
    // Member 1's balance of that item: 10 bought, 8 still usable. The write cases later raise and
    // lower the usable count.
    database.exec("INSERT INTO TblAddCardCount (FUserID, FServiceID, FCount, FEnabledCount, FDate) "
                  "VALUES (1, 1, 10, 8, '2026-12-02 10:00:00')");
    // The top-up history row behind that balance, by operator 1, guide 1 and store 1. The totals
    // later add the posted top-up of 3 to its 10.
    database.exec("INSERT INTO TblAddCardCountHistory (FUserID, FServiceID, FCount, FBeforeCount, FAfterCount, "
                  "FAdminID, FDaoGouID, FStoreID, FDate) VALUES (1, 1, 10, 0, 10, 1, 1, 1, '2026-12-02 10:00:00')");
    // A use line whose bill has no header yet; countCardWritesRun adds that header. It is by guide
    // 2, so cases reading this line expect a different guide name than the guide-1 cases.
    database.exec("INSERT INTO TblCardCountSaleHistory (FBillNo, FUserID, FServiceID, FCount, FDaoGouID, FStoreID, "
                  "FAdminID, FDate) VALUES ('2026122', 1, 1, 2, 2, 1, 1, '2026-12-03 11:00:00')");
}

// Opens the data set; returns the engine's message when it fails, so a failure names it.
QString openError(db::DataSet &dataSet)
{
    // Returns an empty string on success. A QCOMPARE against QString() then prints the engine's
    // message when a statement fails, instead of leaving the DbError to the test runner.
    try {
        dataSet.open();
    } catch (const db::DbError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// All slots share one file database and, when available, one server database for the whole run.
// QtTest calls the slots in the order they are declared, so the write cases see the state left by
// the read cases and the totals see the writes.
class TestDialect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void jetStatementRewrittenAndRun_data();
    void jetStatementRewrittenAndRun();
    void jetFunctions_data();
    void jetFunctions();
    void failingJetFunctionFailsTheStatement();
    void chineseAliasesNameTheColumns();
    void serverStatementRewritten_data();
    void serverStatementRewritten();
    void serverStatementRuns_data();
    void serverStatementRuns();
    // Must stay after the read cases and before countCardReturnAndTotalsRun. The reads expect zero
    // use bills, and the totals expect the rows these writes post.
    void countCardWritesRun_data();
    void countCardWritesRun();
    // Posts the same rows on the server database, so the server totals reach the same counts as
    // the file ones.
    void countCardWritesRunOnTheServer_data();
    void countCardWritesRunOnTheServer();
    void countCardReturnAndTotalsRun_data();
    void countCardReturnAndTotalsRun();

private:
    // The file database, filled once by initTestCase and changed by the write cases. It lives
    // until cleanupTestCase.
    std::unique_ptr<TempDatabase> m_database;
    // Connection to the file database; every file case builds its data set on it.
    std::unique_ptr<db::Connection> m_connection;
    // Stays null when the server engine is unavailable. Only cases guarded for the server touch it
    // or m_serverConnection.
    std::unique_ptr<TempServerDatabase> m_serverDatabase;
    std::unique_ptr<db::Connection> m_serverConnection;
};

// Builds the file side first and always, then the server side only if its engine is there. A
// machine without the server still runs the file and text-rewrite cases.
void TestDialect::initTestCase()
{
    m_database = std::make_unique<TempDatabase>();
    addSampleRows(*m_database);
    m_connection = std::make_unique<db::Connection>();
    m_connection->setConnectionString(kJetConnection);
    m_connection->database();   // the file is found in the current folder, which the server's fixture changes
    // An empty message means the server engine is available. On any message, the server members
    // stay null.
    if (!engineUnavailable(Engine::Server).isEmpty())
        return;
    m_serverDatabase = std::make_unique<TempServerDatabase>();
    addSampleRows(*m_serverDatabase);
    m_serverConnection = std::make_unique<db::Connection>();
    m_serverConnection->setConnectionString(kServerConnection);
}

// Drops each connection before the database it opens, server side first. reset on a null pointer
// does nothing, so this also holds when the server side was never built.
void TestDialect::cleanupTestCase()
{
    m_serverConnection.reset();
    m_serverDatabase.reset();
    m_connection.reset();
    m_database.reset();
}

void TestDialect::jetStatementRewrittenAndRun_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rewritten");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("firstValue");

    const QString same;     // the statement runs as written
    // top moves to a LIMIT at the end. Member 1's newest sale by SaleID descending is sale 2.
    QTest::newRow("top 1 with order by, newest sale of a member")
        << "select top 1 * from S_Sale where UserID=1 order by SaleID DESC"
        << "select * from S_Sale where UserID=1 order by SaleID DESC LIMIT 1" << 1 << "SaleID" << "2";
    // The subquery's top becomes a LIMIT inside its parentheses. The newest sale overall is sale
    // 3, of member 2, so the outer query returns the second member's name.
    QTest::newRow("top in a subquery")
        << "select User_Name from User_Info where User_ID = (select top 1 UserID from S_Sale order by SaleID DESC)"
        << "select User_Name from User_Info where User_ID = (select UserID from S_Sale order by SaleID DESC LIMIT 1)"
        << 1 << "User_Name" << "李四";
    // The LIMIT goes after the last word, and the trailing blank is kept after it. The two lowest
    // FIDs are the first two top-ups in insert order, so the first bill is the earliest one.
    QTest::newRow("top keeps a trailing blank after the limit")
        << "select top 2 * from TblAddMoney order by FID "
        << "select * from TblAddMoney order by FID LIMIT 2 " << 2 << "FBillNo" << "202611300001";
    // Hash-delimited date literals become quoted text. The range keeps the top-ups of 20 and 30,
    // as laid out in addSampleRows.
    QTest::newRow("date range on the top-ups includes the first day whole and stops before the last")
        << "Select SUM(FAddMoney) as 总充值金额 From TblAddMoney  where FDate>=#2026-12-01# and FDate<#2026-12-13#"
        << "Select SUM(FAddMoney) as 总充值金额 From TblAddMoney  where FDate>='2026-12-01' and FDate<'2026-12-13'"
        << 1 << "总充值金额" << "50";
    // An unpadded day is padded, a month/day/year literal is reordered to year-month-day, and a
    // given time is kept with a padded hour. The sum is the same 50.
    QTest::newRow("date literals unpadded, with a time and in month/day/year form")
        << "Select SUM(FAddMoney) as 总充值金额 From TblAddMoney where FDate >= #2026-12-1# and FDate < #12/13/2026 0:00:00#"
        << "Select SUM(FAddMoney) as 总充值金额 From TblAddMoney where FDate >= '2026-12-01' and FDate < '2026-12-13 00:00:00'"
        << 1 << "总充值金额" << "50";
    // A column qualified by a table named in the statement's own FROM is left unbracketed, unlike
    // the view columns below.
    QTest::newRow("qualified by the statement's own table stays")
        << "Select SUM(FAddMoney) as 总充值金额 From TblAddMoney  where FDate>=#2026-12-01# and FDate<#2026-12-13# and TblAddMoney.FStoreID = 1"
        << "Select SUM(FAddMoney) as 总充值金额 From TblAddMoney  where FDate>='2026-12-01' and FDate<'2026-12-13' and TblAddMoney.FStoreID = 1"
        << 1 << "总充值金额" << "50";
    // On the saved query the two top-ups inside the range come newest first. The first bill is the
    // one made one second before the period's end.
    QTest::newRow("top-up list on the saved query")
        << "Select FBillNo as 单据号, User_Card as 卡号, FAddMoney as 充值金额 From AddMoneyView  where FDate >= #2026-12-01# and FDate < #2026-12-13# Order By FDate Desc "
        << "Select FBillNo as 单据号, User_Card as 卡号, FAddMoney as 充值金额 From AddMoneyView  where FDate >= '2026-12-01' and FDate < '2026-12-13' Order By FDate Desc "
        << 2 << "单据号" << "202612120003";
    // The view exposes the joined column under its dotted name, and its table is not in FROM. The
    // rewrite therefore brackets the whole dotted name as one column. 2 + 1 gives 3 pieces.
    QTest::newRow("dotted view column on the sale lines")
        << "Select SUM(S_SaleDetail.ProShuliang) as 总消费件数 from S_SaleDetail_All where SaleDate>=#2026-12-01# and SaleDate<#2026-12-13#"
        << "Select SUM([S_SaleDetail.ProShuliang]) as 总消费件数 from S_SaleDetail_All where SaleDate>='2026-12-01' and SaleDate<'2026-12-13'"
        << 1 << "总消费件数" << "3";
    // Two sale lines fall in the range. The third sale is at the next midnight.
    QTest::newRow("sale count on the sale lines")
        << "Select COUNT(SaleID) as 总消费次数 From S_SaleDetail_All  where SaleDate>=#2026-12-01# and SaleDate<#2026-12-13#"
        << "Select COUNT(SaleID) as 总消费次数 From S_SaleDetail_All  where SaleDate>='2026-12-01' and SaleDate<'2026-12-13'"
        << 1 << "总消费次数" << "2";
    // Dotted names are bracketed in the WHERE clause as well as the select list. Cash is 100 + 30
    // = 130.
    QTest::newRow("dotted view columns on the single sales")
        << "Select Sum(S_Sale.FCashAll) as 总消费现金 From SL_SaleSingleView  where S_Sale.SaleDate>=#2026-12-01# and S_Sale.SaleDate<#2026-12-13#"
        << "Select Sum([S_Sale.FCashAll]) as 总消费现金 From SL_SaleSingleView  where [S_Sale.SaleDate]>='2026-12-01' and [S_Sale.SaleDate]<'2026-12-13'"
        << 1 << "总消费现金" << "130";
    // Every dotted name is bracketed, both in the select list and in the filter. The aliases stay
    // as written.
    QTest::newRow("count-card accounts by the dotted member key")
        << "Select TblAddCardCount.FID as 序号, User_Info.User_Name as 会员名称, TblServiceInfo.FServiceName as 计次项目, TblAddCardCount.FEnabledCount as 可用次数 From ServiceView  where TblAddCardCount.FUserID = 1"
        << "Select [TblAddCardCount.FID] as 序号, [User_Info.User_Name] as 会员名称, [TblServiceInfo.FServiceName] as 计次项目, [TblAddCardCount.FEnabledCount] as 可用次数 From ServiceView  where [TblAddCardCount.FUserID] = 1"
        << 1 << "会员名称" << "张三";
    // Bare names on the same view need no rewrite.
    QTest::newRow("count-card accounts by the bare member key")
        << "Select User_Name as 会员名称,  FServiceName as 计次项目, FEnabledCount as 可用次数 From ServiceView  where FUserID = 1"
        << same << 1 << "可用次数" << "8";
    // Table aliases, declared with or without AS, turn their dotted uses into ordinary qualified
    // names, so nothing is bracketed. The newest of the two sales in range is sale 2.
    QTest::newRow("aliases of the joined tables stay")
        << "Select SS.SaleID as 序号, UI.User_Card as 卡号, SST.StoreName 门店 From S_Sale SS Left Join SL_Store SST On SS.StoreID = SST.StoreID Left Join User_Info UI On SS.UserID = UI.User_ID  where SS.SaleDate >= '2026-12-01' and SS.SaleDate < '2026-12-13'  Order By SS.SaleDate Desc "
        << same << 2 << "序号" << "2";
    // An alias declared with AS also counts as a table. Sale 3 belongs to member 2.
    QTest::newRow("alias written with as stays")
        << "select UI.User_Name from User_Info as UI, S_Sale where UI.User_ID = S_Sale.UserID and S_Sale.SaleID = 3"
        << same << 1 << "User_Name" << "李四";
    // The second alias has no AS and still names the column that is fetched.
    QTest::newRow("Chinese aliases with and without as")
        << "select User_Card as 卡号, User_Name 姓名 from User_Info where User_ID = 2"
        << same << 1 << "姓名" << "李四";
    // Equality on text folds case, so 'ab' finds card AB.
    QTest::newRow("text equality ignores case")
        << "Select * from User_Info where User_Card='ab'" << same << 1 << "User_Name" << "张三";
    QTest::newRow("like ignores case")
        << "Select * From User_Info where User_Card Like '%Ab%'" << same << 1 << "User_Card" << "AB";
    QTest::newRow("walk-in cards by like")
        << "Select * From User_Info where User_Card Like '%XX%'" << same << 1 << "User_Name" << "散客";
    // The C++ literal holds one backslash. The pattern matches the first member's address, and the
    // like takes the backslash as a plain character.
    QTest::newRow("like takes a backslash as typed")
        << "Select * From User_Info where User_Address like '%甲\\乙%'" << same << 1 << "User_Card" << "AB";
    // Reads the operator row that comes with the shipped schema. addSampleRows adds no operators.
    QTest::newRow("sign-in")
        << "Select * from admin where admin_name = 'qorvu' and admin_pwd = 'qorvu'" << same << 1 << "Admin_Group" << "99";
    // & becomes ||, which joins card, dash and name into one text.
    QTest::newRow("ampersand concatenates")
        << "select User_Card & '-' & User_Name as 名片 from User_Info where User_ID=1"
        << "select User_Card || '-' || User_Name as 名片 from User_Info where User_ID=1" << 1 << "名片" << "AB-张三";
    // True and False become 1 and 0. The one item is shown, so the count is 1.
    QTest::newRow("True and False are numbers")
        << "select count(*) as 数量 from TblServiceInfo where FShowed = True and not False"
        << "select count(*) as 数量 from TblServiceInfo where FShowed = 1 and not 0" << 1 << "数量" << "1";
    // The rewrite skips quoted text. The doubled quote stays doubled in the statement and comes
    // back as one quote.
    QTest::newRow("nothing inside a string literal is rewritten")
        << "select 'select top 1 #2026-12-01# a&b S_Sale.SaleDate True it''s' as 文本 from User_Info where User_ID = 1"
        << same << 1 << "文本" << "select top 1 #2026-12-01# a&b S_Sale.SaleDate True it's";
    // Dotted names that are already bracketed are left as they are. The field is fetched by its
    // dotted name.
    QTest::newRow("bracketed names stay")
        << "select [S_Sale.SaleID] from SL_SaleSingleView where [S_Sale.UserID] = 2" << same << 1 << "S_Sale.SaleID" << "3";
    // Left and Right used as calls, with or without a blank before the parenthesis, get the
    // JetLeft and JetRight names. Left followed by Join is untouched. The result is the card's
    // first letter plus the name's last character.
    QTest::newRow("Left and Right are called by other names; Left Join stays")
        << "select Left(UI.User_Card, 1) & Right (UI.User_Name, 1) as 缩写 from S_Sale SS Left Join User_Info UI On SS.UserID = UI.User_ID where SS.SaleID = 1"
        << "select JetLeft(UI.User_Card, 1) || JetRight (UI.User_Name, 1) as 缩写 from S_Sale SS Left Join User_Info UI On SS.UserID = UI.User_ID where SS.SaleID = 1"
        << 1 << "缩写" << "A三";
    // The dot in 50.5 is not taken as table.column. Prices 100 and 80 exceed it, so the count is
    // 2.
    QTest::newRow("a number with a decimal point is no dotted name")
        << "select count(*) as 数量 from S_Sale where PriceAll > 50.5" << same << 1 << "数量" << "2";
    // The shown flag comes back as the number 1, in text form.
    QTest::newRow("service items listed")
        << "Select FServiceCard as 代码,  FServiceName as 名称, FShowed as 是否显示, FMemo as 备注 From TblServiceInfo "
        << same << 1 << "是否显示" << "1";
    // The code lookup folds case, so 's01' finds S01.
    QTest::newRow("service item by code")
        << "Select * From TblServiceInfo where FServiceCard = 's01'" << same << 1 << "FServiceName" << "洗衣";
    QTest::newRow("shown service items")
        << "Select * From TblServiceInfo where FShowed = 1" << same << 1 << "FID" << "1";
    // Reads the guide rows of the shipped schema. Two are shown, and the first carries the
    // expected name.
    QTest::newRow("shown guides") << "Select * from SL_DaoGou where DaoGouShow = '1'" << same << 2 << "DaoGouName" << "店长";
    QTest::newRow("shown stores of one counter")
        << "Select * from SL_Store where StoreShow = '1' and StoreID = 1" << same << 1 << "StoreName" << "本店";
    // Reads the balance as 8 usable, before the write cases change it.
    QTest::newRow("a member's balance of an item")
        << "Select * From TblAddCardCount where FServiceID = 1 and FUserID = 1" << same << 1 << "FEnabledCount" << "8";
    // The member key is bare while the select columns are dotted. Only the dotted names are
    // bracketed.
    QTest::newRow("top-up balances by the bare member key")
        << "Select TblAddCardCount.FID as 序号, User_Info.User_Name as 会员名称, TblServiceInfo.FServiceName as 计次项目, TblAddCardCount.FCount as 总次数, TblAddCardCount.FBeforeCount as 充次前次数, TblAddCardCount.FEnabledCount as 可用次数, TblAddCardCount.FPayMoney as 交费金额, TblAddCardCount.FDate as 交费日期, TblAddCardCount.FScore as 积分, TblAddCardCount.FMemo as 备注 From ServiceView  where FUserID = 1"
        << "Select [TblAddCardCount.FID] as 序号, [User_Info.User_Name] as 会员名称, [TblServiceInfo.FServiceName] as 计次项目, [TblAddCardCount.FCount] as 总次数, [TblAddCardCount.FBeforeCount] as 充次前次数, [TblAddCardCount.FEnabledCount] as 可用次数, [TblAddCardCount.FPayMoney] as 交费金额, [TblAddCardCount.FDate] as 交费日期, [TblAddCardCount.FScore] as 积分, [TblAddCardCount.FMemo] as 备注 From ServiceView  where FUserID = 1"
        << 1 << "总次数" << "10";
    // The payment date comes back as year-month-day hour:minute:second text.
    QTest::newRow("top-up balances by the dotted member key")
        << "Select TblAddCardCount.FID as 序号, User_Info.User_Name as 会员名称, TblServiceInfo.FServiceName as 计次项目, TblAddCardCount.FCount as 总次数, TblAddCardCount.FBeforeCount as 充次前次数, TblAddCardCount.FEnabledCount as 可用次数, TblAddCardCount.FPayMoney as 交费金额, TblAddCardCount.FDate as 交费日期, TblAddCardCount.FScore as 积分, TblAddCardCount.FMemo as 备注 From ServiceView  where TblAddCardCount.FUserID = 1"
        << "Select [TblAddCardCount.FID] as 序号, [User_Info.User_Name] as 会员名称, [TblServiceInfo.FServiceName] as 计次项目, [TblAddCardCount.FCount] as 总次数, [TblAddCardCount.FBeforeCount] as 充次前次数, [TblAddCardCount.FEnabledCount] as 可用次数, [TblAddCardCount.FPayMoney] as 交费金额, [TblAddCardCount.FDate] as 交费日期, [TblAddCardCount.FScore] as 积分, [TblAddCardCount.FMemo] as 备注 From ServiceView  where [TblAddCardCount.FUserID] = 1"
        << 1 << "交费日期" << "2026-12-02 10:00:00";
    QTest::newRow("top-up history of a member and item")
        << "Select TblAddCardCountHistory.FID as 序号, User_Info.User_Name as 会员名称, User_Info.User_Card as 会员卡号, TblServiceInfo.FServiceName as 计次项目, TblAddCardCountHistory.FCount as 充次次数, TblAddCardCountHistory.FBeforeCount as 充次前次数, TblAddCardCountHistory.FAfterCount as 充次后次数, TblAddCardCountHistory.FPayMoney as 交费金额, TblAddCardCountHistory.FDate as 交费日期, TblAddCardCountHistory.FScore as 积分, TblAddCardCountHistory.FMemo as 备注 From AddCardCountHistoryView  where TblAddCardCountHistory.FUserID = 1 and TblAddCardCountHistory.FServiceID = 1"
        << "Select [TblAddCardCountHistory.FID] as 序号, [User_Info.User_Name] as 会员名称, [User_Info.User_Card] as 会员卡号, [TblServiceInfo.FServiceName] as 计次项目, [TblAddCardCountHistory.FCount] as 充次次数, [TblAddCardCountHistory.FBeforeCount] as 充次前次数, [TblAddCardCountHistory.FAfterCount] as 充次后次数, [TblAddCardCountHistory.FPayMoney] as 交费金额, [TblAddCardCountHistory.FDate] as 交费日期, [TblAddCardCountHistory.FScore] as 积分, [TblAddCardCountHistory.FMemo] as 备注 From AddCardCountHistoryView  where [TblAddCardCountHistory.FUserID] = 1 and [TblAddCardCountHistory.FServiceID] = 1"
        << 1 << "会员卡号" << "AB";
    // Bare names only, so nothing changes. FID is the balance row's key, 1.
    QTest::newRow("consumption balances with the key carried along")
        << "Select User_Name as 会员名称,  FServiceName as 计次项目, FEnabledCount as 可用次数, FCount as 总次数, FPayMoney as 交费金额,  FDate as 交费日期, FScore as 积分, FBeforeCount as 充次前次数, FMemo as 备注, FID as 序号 From ServiceView  where FUserID = 1"
        << same << 1 << "序号" << "1";
    // Zero, because the write cases that add use bills run after this one.
    QTest::newRow("count-use bills counted")
        << "Select Count(*) as BillCount from TblCardCountSale" << same << 1 << "BillCount" << "0";
    // Both tables of the inner join are in FROM, so their qualified names stay.
    QTest::newRow("service code of a balance row")
        << "Select TblServiceInfo.FServiceCard From TblAddCardCount Inner Join TblServiceInfo On TblAddCardCount.FServiceID = TblServiceInfo.FID where TblAddCardCount.FID = 1"
        << same << 1 << "FServiceCard" << "S01";
    // Both like filters fold case, so 's0' finds S01.
    QTest::newRow("service picker with both filters")
        << "Select FID as 序号, FServiceCard as 计次项目代码, FServiceName as 计次项目名称, FMemo as 备注 From QueryServiceView  where FShowed = 1 and FUserID = 1  And FServiceCard like '%s0%' And FServiceName like '%洗%'"
        << same << 1 << "计次项目代码" << "S01";
    // Bare and dotted names mixed on one view. Only the dotted ones are bracketed.
    QTest::newRow("query accounts of a member")
        << "Select TblAddCardCount.FID as 序号, User_Name as 姓名, User_Card as 卡号, FServiceName as 计次项目, FEnabledCount as 可用次数, TblAddCardCount.FCount as 总次数, TblAddCardCount.FMemo as 备注 From AddCardCountView where TblAddCardCount.FUserID = 1"
        << "Select [TblAddCardCount.FID] as 序号, User_Name as 姓名, User_Card as 卡号, FServiceName as 计次项目, FEnabledCount as 可用次数, [TblAddCardCount.FCount] as 总次数, [TblAddCardCount.FMemo] as 备注 From AddCardCountView where [TblAddCardCount.FUserID] = 1"
        << 1 << "可用次数" << "8";
    QTest::newRow("query top-ups of a member")
        << "Select TblAddCardCountHistory.FID as 序号, User_Name as 姓名, User_Card as 卡号, FServiceName as 计次项目, FDate as 充次日期, FCount as 充次次数, FBeforeCount as 充次前次数, FAfterCount as 充次后次数, DaoGouName as 销售员, StoreName as 门店, Admin_Name as 操作员, FPayMoney as 充次金额, FScore as 积分, TblAddCardCountHistory.FMemo as 备注 From AddCardCountHistoryView where TblAddCardCountHistory.FUserID = 1"
        << "Select [TblAddCardCountHistory.FID] as 序号, User_Name as 姓名, User_Card as 卡号, FServiceName as 计次项目, FDate as 充次日期, FCount as 充次次数, FBeforeCount as 充次前次数, FAfterCount as 充次后次数, DaoGouName as 销售员, StoreName as 门店, Admin_Name as 操作员, FPayMoney as 充次金额, FScore as 积分, [TblAddCardCountHistory.FMemo] as 备注 From AddCardCountHistoryView where [TblAddCardCountHistory.FUserID] = 1"
        << 1 << "操作员" << "qorvu";
    // Every column is dotted, including the guide, store and operator tables that appear only
    // through the view.
    QTest::newRow("query top-ups of an item, columns named with their tables")
        << "Select TblAddCardCountHistory.FID as 序号, User_Info.User_Name as 姓名, User_Info.User_Card as 卡号, TblServiceInfo.FServiceName as 计次项目, TblAddCardCountHistory.FDate as 充次日期, TblAddCardCountHistory.FCount as 充次次数, TblAddCardCountHistory.FBeforeCount as 充次前次数, TblAddCardCountHistory.FAfterCount as 充次后次数, SL_DaoGou.DaoGouName as 销售员, SL_Store.StoreName as 门店, Admin.Admin_Name as 操作员, TblAddCardCountHistory.FPayMoney as 充次金额, TblAddCardCountHistory.FScore as 积分, TblAddCardCountHistory.FMemo as 备注 From AddCardCountHistoryView where TblAddCardCountHistory.FServiceID = 1"
        << "Select [TblAddCardCountHistory.FID] as 序号, [User_Info.User_Name] as 姓名, [User_Info.User_Card] as 卡号, [TblServiceInfo.FServiceName] as 计次项目, [TblAddCardCountHistory.FDate] as 充次日期, [TblAddCardCountHistory.FCount] as 充次次数, [TblAddCardCountHistory.FBeforeCount] as 充次前次数, [TblAddCardCountHistory.FAfterCount] as 充次后次数, [SL_DaoGou.DaoGouName] as 销售员, [SL_Store.StoreName] as 门店, [Admin.Admin_Name] as 操作员, [TblAddCardCountHistory.FPayMoney] as 充次金额, [TblAddCardCountHistory.FScore] as 积分, [TblAddCardCountHistory.FMemo] as 备注 From AddCardCountHistoryView where [TblAddCardCountHistory.FServiceID] = 1"
        << 1 << "门店" << "本店";
    // The sample use line is by guide 2, whose name differs from guide 1's in later cases.
    QTest::newRow("query consumptions of a member")
        << "Select TblCardCountSaleHistory.FID as 序号, User_Info.User_Name as 姓名, User_Info.User_Card as 卡号, TblServiceInfo.FServiceName as 计次项目, TblCardCountSaleHistory.FCount as 消费次数, SL_DaoGou.DaoGouName as 销售员, SL_Store.StoreName as 门店, TblCardCountSaleHistory.FDate as 消费日期, Admin.Admin_Name as 操作员, TblCardCountSaleHistory.FMemo as 备注 From CardCountSaleDView where TblCardCountSaleHistory.FUserID = 1"
        << "Select [TblCardCountSaleHistory.FID] as 序号, [User_Info.User_Name] as 姓名, [User_Info.User_Card] as 卡号, [TblServiceInfo.FServiceName] as 计次项目, [TblCardCountSaleHistory.FCount] as 消费次数, [SL_DaoGou.DaoGouName] as 销售员, [SL_Store.StoreName] as 门店, [TblCardCountSaleHistory.FDate] as 消费日期, [Admin.Admin_Name] as 操作员, [TblCardCountSaleHistory.FMemo] as 备注 From CardCountSaleDView where [TblCardCountSaleHistory.FUserID] = 1"
        << 1 << "销售员" << "营业员";
    // A like on part of the name returns the matching member's card.
    QTest::newRow("query members by part of the name")
        << "Select User_ID as 序号, User_Name as 名称, User_Card as 卡号, User_Sex as 性别 From User_Info where User_Name like '%三%'"
        << same << 1 << "卡号" << "AB";
}

// Checks the text rewrite first. Then it opens the statement on the file database and compares the
// row count and one field of the first row.
void TestDialect::jetStatementRewrittenAndRun()
{
    QFETCH(QString, sql);
    QFETCH(QString, rewritten);
    QFETCH(int, rows);
    QFETCH(QString, field);
    QFETCH(QString, firstValue);

    // An empty expected text stands for "unchanged", so rows marked same need no second copy of
    // the statement.
    QCOMPARE(db::jetToSqlite(sql), rewritten.isEmpty() ? sql : rewritten);
    db::DataSet dataSet(m_connection.get());
    // The data set is given the statement as the screens send it, not the rewritten text checked
    // above.
    dataSet.setCommandText(sql);
    QCOMPARE(openError(dataSet), QString());
    QCOMPARE(dataSet.recordCount(), rows);
    // Each case's expected value is that of the first row returned, in the statement's own order.
    QCOMPARE(dataSet.fieldByName(field).asString(), firstValue);
}

// jetFunctions wraps each expression as a select without a table, so only the function itself is
// exercised.
void TestDialect::jetFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // Now gives 19 characters with a blank as the 11th: a date and time in year-month-day form.
    // The check avoids the clock value itself.
    QTest::newRow("Now") << "Len(Now()) || substr(Now(), 11, 1)" << "19 ";
    // Date with no argument gives 10 characters with a dash as the 5th: a date without a time.
    QTest::newRow("Date") << "Len(Date()) || substr(Date(), 5, 1)" << "10-";
    // date called with an argument keeps the engine's own meaning. Only the call without arguments
    // is taken as Date.
    QTest::newRow("SQLite's date with arguments still works") << "date('2026-12-05 10:00:00')" << "2026-12-05";
    QTest::newRow("Year") << "Year('2026-12-05 10:00:00')" << "2026";
    // A hash date literal inside a call is rewritten too. The month comes back unpadded.
    QTest::newRow("Month of a date literal") << "Month(#2026-3-5#)" << "3";
    QTest::newRow("Day") << "Day('2026-12-05')" << "5";
    // Text that is no date gives NULL, so the is null test yields 1.
    QTest::newRow("Year of no date") << "Year('abc') is null" << "1";
    QTest::newRow("IIf") << "IIf(1 > 2, 'a', 'b')" << "b";
    // NULL is not true, so IIf takes the false part.
    QTest::newRow("IIf on NULL takes the false part") << "IIf(NULL, 'a', 'b')" << "b";
    QTest::newRow("Nz with a value") << "Nz(NULL, 5)" << "5";
    QTest::newRow("Nz of a value") << "Nz(7, 5)" << "7";
    // Without a default, Nz returns NULL, which reads back as empty text.
    QTest::newRow("Nz alone") << "Nz(NULL)" << "";
    // Leading blanks are skipped, and reading stops at the first character that cannot be part of
    // the number.
    QTest::newRow("Val reads the leading number") << "Val(' 12.5元')" << "12.5";
    QTest::newRow("Val of no number") << "Val('元')" << "0";
    // Counts characters, not bytes: three Chinese characters give 3.
    QTest::newRow("Len counts characters") << "Len('墨泉舟')" << "3";
    QTest::newRow("Mid with a length") << "Mid('abcdef', 2, 3)" << "bcd";
    QTest::newRow("Mid to the end") << "Mid('墨泉舟服装', 3)" << "舟服装";
    QTest::newRow("Left") << "Left('abcdef', 2)" << "ab";
    QTest::newRow("Right") << "Right('abcdef', 2)" << "ef";
    // Int rounds down toward minus infinity: -2.5 gives -3, not -2.
    QTest::newRow("Int goes down") << "Int(-2.5)" << "-3";
    // 5.0 converts to "5", with no trailing fraction.
    QTest::newRow("CStr") << "CStr(5.0)" << "5";
    // A half goes to the even neighbour, so 2.5 gives 2.
    QTest::newRow("CInt rounds a half to even") << "CInt('2.5')" << "2";
    QTest::newRow("CDbl") << "CDbl('1.25') * 2" << "2.5";
    QTest::newRow("UCase") << "UCase('ab')" << "AB";
    QTest::newRow("LCase") << "LCase('AB')" << "ab";
    // Blanks at both ends are cut and the inner one is kept. The brackets show the edges.
    QTest::newRow("Trim cuts blanks") << "'[' || Trim('  a b  ') || ']'" << "[a b]";
    // mm between yyyy and dd stands for the month, padded to two digits.
    QTest::newRow("Format date") << "Format(#2026-1-5#, 'yyyy-mm-dd')" << "2026-01-05";
    QTest::newRow("Format date and time")
        << "Format('2026-01-05 08:07:09', 'yyyy-mm-dd hh:nn:ss')" << "2026-01-05 08:07:09";
    // mm right after hh stands for minutes, so the result is 08:07 and not the month.
    QTest::newRow("Format minutes after hours") << "Format('2026-01-05 08:07:09', 'hh:mm')" << "08:07";
    // 0.00 forces two decimals, so 2.5 gives 2.50. The next row's 0 rounds 2.4 to 2.
    QTest::newRow("Format money") << "Format(2.5, '0.00')" << "2.50";
    QTest::newRow("Format whole") << "Format(2.4, '0')" << "2";
}

// Runs the wrapped expression on the file database and reads its one column.
void TestDialect::jetFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);

    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select " + expression + " as 结果");
    QCOMPARE(openError(dataSet), QString());
    QCOMPARE(dataSet.fieldByName("结果").asString(), expected);
}

// A failed conversion fails the whole statement instead of giving NULL, and the message names the
// bad argument.
void TestDialect::failingJetFunctionFailsTheStatement()
{
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select CInt('abc') as 结果");
    QVERIFY(openError(dataSet).contains("abc"));
}

// Column names come in select order and take their aliases, with or without AS. open is called
// directly, so a failure here surfaces as the thrown DbError.
void TestDialect::chineseAliasesNameTheColumns()
{
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select User_Card as 卡号, User_Name 姓名 from User_Info where User_ID = 1");
    dataSet.open();
    QCOMPARE(dataSet.fieldNames(), QStringList({"卡号", "姓名"}));
    QCOMPARE(dataSet.fieldByName("卡号").asString(), QString("AB"));
}

// Uses the same columns as the file cases, so serverStatementRuns can reuse this table. Rows,
// field and firstValue matter only to that run.
void TestDialect::serverStatementRewritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rewritten");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("firstValue");

    const QString same;     // the statement runs as written
    // top moves to a LIMIT on the server form too.
    QTest::newRow("top 1, newest sale of a member")
        << "select top 1 * from S_Sale where UserID=1 order by SaleID DESC"
        << "select * from S_Sale where UserID=1 order by SaleID DESC LIMIT 1" << 1 << "SaleID" << "2";
    // Brackets around plain names are dropped, so those names fold case like unbracketed ones.
    QTest::newRow("bracketed plain names go bare and fold like the others")
        << "select [User_Card] from [User_Info] where [User_ID] = 1"
        << "select User_Card from User_Info where User_ID = 1" << 1 << "User_Card" << "AB";
    // A bracketed alias becomes a double-quoted name with its characters unchanged.
    QTest::newRow("bracketed Chinese alias is quoted as written")
        << "select User_Card as [卡号] from User_Info where User_ID = 2"
        << "select User_Card as \"卡号\" from User_Info where User_ID = 2" << 1 << "卡号" << "cd01";
    // A bracketed dotted name becomes one double-quoted name in lower case. The run still looks
    // the field up by its mixed-case name.
    QTest::newRow("bracketed dotted view column is quoted in lower case")
        << "select [S_Sale.SaleID] from SL_SaleSingleView where [S_Sale.UserID] = 2"
        << "select \"s_sale.saleid\" from SL_SaleSingleView where \"s_sale.userid\" = 2" << 1 << "S_Sale.SaleID"
        << "3";
    // Unbracketed dotted names whose table is not in FROM are quoted the same way, in the select
    // list and the filter. Cash is 100 + 30 = 130.
    QTest::newRow("dotted view column whose table is not in the statement")
        << "Select Sum(S_Sale.FCashAll) as 总消费现金 From SL_SaleSingleView  where S_Sale.SaleDate>='2026-12-01' and S_Sale.SaleDate<'2026-12-13'"
        << "Select Sum(\"s_sale.fcashall\") as 总消费现金 From SL_SaleSingleView  where \"s_sale.saledate\">='2026-12-01' and \"s_sale.saledate\"<'2026-12-13'"
        << 1 << "总消费现金" << "130";
    // getdate, in any case and with blanks inside its parentheses, becomes LOCALTIMESTAMP. All
    // three members pass the wide range.
    QTest::newRow("getdate is the server's local time")
        << "select count(*) as 数量 from User_Info where getdate() > '2000-01-01' and GetDate ( ) < '2999-01-01'"
        << "select count(*) as 数量 from User_Info where LOCALTIMESTAMP > '2000-01-01' and LOCALTIMESTAMP < '2999-01-01'"
        << 1 << "数量" << "3";
    // A plus with quoted text on either side becomes ||, and the whole chain of card, dash and
    // name is joined.
    QTest::newRow("plus beside a text joins texts")
        << "select UI.User_Card + '-' + UI.User_Name 名片 from User_Info UI where UI.User_ID = 1"
        << "select UI.User_Card || '-' || UI.User_Name 名片 from User_Info UI where UI.User_ID = 1"
        << 1 << "名片" << "AB-张三";
    // A plus between a column and a number stays addition: 1 + 1 = 2.
    QTest::newRow("plus between numbers stays")
        << "select User_ID + 1 as 下一个 from User_Info where User_ID = 1" << same << 1 << "下一个" << "2";
    // Quoted dates compare with the date columns as written, giving 20 + 30 = 50.
    QTest::newRow("quoted dates compare with the date columns")
        << "Select Sum(FAddMoney) as 总充值金额 From TblAddMoney  where FDate>='2026-12-01' and FDate<'2026-12-13'"
        << same << 1 << "总充值金额" << "50";
    // Aliases, joins and millisecond literals pass unchanged. Two top-ups fall in the range,
    // newest first.
    QTest::newRow("quoted dates with milliseconds, aliases with and without as, joins")
        << "Select TAM.FBillNo as 单据号, UI.User_Card as 卡号, SS.StoreName 门店 From TblAddMoney TAM Left Join User_Info UI On TAM.UserID = UI.User_ID Left Join SL_Store SS On TAM.FStoreID = SS.StoreID Left Join Admin AD On TAM.FAdminID = AD.Admin_ID  where TAM.FDate >= '2026-12-01 00:00:00.000' and TAM.FDate < '2026-12-13 00:00:00.000'  Order By TAM.FDate Desc "
        << same << 2 << "单据号" << "202612120003";
    // A date reads back as year-month-day hour:minute:second text.
    QTest::newRow("dates come back in the locale's form")
        << "select SaleDate as 销售日期 from S_Sale where SaleID = 2" << same << 1 << "销售日期" << "2026-12-12 18:30:00";
    // The CASE turns the lock flag into a word. All three members are listed, and the first has
    // flag 0.
    QTest::newRow("member list with the lock column as words")
        << "select User_ID as 序号,User_Card as 卡号,User_Name as 姓名,User_Sex as 性别, User_Num as 积分,User_MoneyAll as 消费金额, User_ChuZhi as 储值金额, User_Brithday as 出生日期,User_Date as 有效期, Case User_Stop when 0 then '启用' when 1 then '锁定' end as 锁定, User_Work as 职业,User_Wenhua as 文化程度,User_LikeColor as 爱好颜色,User_Size as 码号,User_Yaowei as 腰围,User_Tel as 电话,User_Mobi as 手机,User_InputDate as 时间  from User_Info  Order by User_MoneyAll DESC,User_ID DESC"
        << same << 3 << "锁定" << "启用";
    // The four top-ups sum to 100, and 100 / 8 gives 12.5. The money column therefore divides as a
    // fraction, not in whole numbers.
    QTest::newRow("money reads as a number")
        << "select Sum(FAddMoney) / 8 as 平均 from TblAddMoney" << same << 1 << "平均" << "12.5";
    QTest::newRow("text equality ignores case")
        << "Select * from User_Info where User_Card='ab'" << same << 1 << "User_Name" << "张三";
    // escape '' is appended, so no character escapes. Case still folds: '%Ab%' finds AB.
    QTest::newRow("like ignores case")
        << "Select * From User_Info where User_Card Like '%Ab%'"
        << "Select * From User_Info where User_Card Like '%Ab%' escape ''" << 1 << "User_Card" << "AB";
    // The server's like would take a backslash as its escape character, the file's takes none.
    QTest::newRow("like takes a backslash as typed")
        << "Select * From User_Info where User_Address like '%甲\\乙%' Order by User_ID"
        << "Select * From User_Info where User_Address like '%甲\\乙%' escape '' Order by User_ID" << 1 << "User_Card"
        << "AB";
    // With escape '' the trailing backslash is a plain character. No address ends in one, so there
    // are 0 rows and the field check is skipped.
    QTest::newRow("like ending in a backslash")
        << "Select * From User_Info where User_Address like '%\\'"
        << "Select * From User_Info where User_Address like '%\\' escape ''" << 0 << "" << "";
    // Each like gets its own escape '', placed after its whole pattern, even when the pattern is a
    // + expression, and inside parentheses before AND. The first address ends in the backslash and
    // 乙, and its ID is below 9.
    QTest::newRow("every like of the statement, patterns joined, in parentheses and before and")
        << "select * from User_Info where (User_Card like 'zz%' or User_Address like '%' + '\\乙') and User_ID < 9"
        << "select * from User_Info where (User_Card like 'zz%' escape '' or User_Address like '%' || '\\乙' escape '') and User_ID < 9"
        << 1 << "User_Name" << "张三";
    // NOT LIKE gets escape '' too, while a like that already has an ESCAPE keeps it. 'A!%' with !
    // as escape looks for the literal text A%, which no card is, so the count is 0.
    QTest::newRow("not like, and a like with an escape of its own keeps it")
        << "select count(*) as 数量 from User_Info where User_Address not like '%\\乙' and User_Card like 'A!%' escape '!'"
        << "select count(*) as 数量 from User_Info where User_Address not like '%\\乙' escape '' and User_Card like 'A!%' escape '!'"
        << 1 << "数量" << "0";
    // In a CASE the escape goes before THEN, and in a select list before the comma. The first
    // address holds a backslash, so the first branch is taken.
    QTest::newRow("like in a case, and in a select list before a comma")
        << "select case when User_Address like '%\\%' then '有' else '无' end as 斜杠, User_Card like 'a%' as 是 from User_Info where User_ID = 1"
        << "select case when User_Address like '%\\%' escape '' then '有' else '无' end as 斜杠, User_Card like 'a%' escape '' as 是 from User_Info where User_ID = 1"
        << 1 << "斜杠" << "有";
    // The name comparison folds case, so the upper-case name still signs in.
    QTest::newRow("sign-in compares the name without case")
        << "Select * from admin where admin_name = 'QORVU' and admin_pwd = 'qorvu'" << same << 1 << "Admin_Group" << "99";
    // A trailing blank and the typographic apostrophe are compared as typed, with no trimming and
    // no folding to the plain quote. Nothing matches, and zero rows skip the field check.
    QTest::newRow("blanks and the full-width quote compare as typed")
        << "Select * from User_Info where User_Name = '张三 ' or User_Name = 'O’Neil'" << same << 0 << "" << "";
    // On the server, the dotted names become lower-case quoted names.
    QTest::newRow("count-card balances on the saved query by the dotted member key")
        << "Select TblAddCardCount.FID as 序号, User_Info.User_Name as 会员名称 From ServiceView  where TblAddCardCount.FUserID = 1"
        << "Select \"tbladdcardcount.fid\" as 序号, \"user_info.user_name\" as 会员名称 From ServiceView  where \"tbladdcardcount.fuserid\" = 1"
        << 1 << "会员名称" << "张三";
    // Text inside quotes keeps top, brackets, getdate and plus as written.
    QTest::newRow("nothing inside a string literal is rewritten")
        << "select 'top 1 [x] getdate() a + b' as 文本" << same << 1 << "文本" << "top 1 [x] getdate() a + b";
    // The count-card screens' server texts, on the sample's one item, balance, top-up and use.
    QTest::newRow("count cards: item list with the shown flag as words")
        << "Select FServiceCard as 代码,  FServiceName as 名称, Case FShowed when 1 then '显示' when 0 then '不显示' end as 是否显示, FMemo as 备注 From TblServiceInfo "
        << same << 1 << "是否显示" << "显示";
    // A statement built on table aliases passes unchanged. The balance reads 8 before the writes.
    QTest::newRow("count cards: a member's balances")
        << "Select UI.User_Name 会员名称, TSI.FServiceName 计次项目, TACC.FEnabledCount 可用次数, TACC.FCount 总次数, TACC.FMemo 备注, TACC.FID 序号 From TblAddCardCount TACC Left Join User_Info UI On TACC.FUserID = UI.User_ID Left Join TblServiceInfo TSI On TACC.FServiceID = TSI.FID  where TACC.FUserID = 1"
        << same << 1 << "可用次数" << "8";
    // The payment date reads back in the same text form as on the file.
    QTest::newRow("count cards: a member's top-ups of an item")
        << "Select TACCH.FID 序号, UI.User_Name 会员名称, UI.User_Card 会员卡号, TSI.FServiceName 计次项目, TACCH.FCount 充次次数, TACCH.FBeforeCount 充次前次数, TACCH.FAfterCount 充次后次数, TACCH.FPayMoney 交费金额, TACCH.FDate 交费日期, TACCH.FScore 积分,  TACCH.FMemo 备注 From TblAddCardCountHistory TACCH Left Join User_Info UI On TACCH.FUserID = UI.User_ID Left Join TblServiceInfo TSI On TACCH.FServiceID = TSI.FID  where TACCH.FUserID = 1 and TACCH.FServiceID = 1"
        << same << 1 << "交费日期" << "2026-12-02 10:00:00";
    // Only the like changes; the rest passes as written. 's' finds S01 by case folding, and the
    // lower-case FserviceName folds like any unquoted name.
    QTest::newRow("count cards: the service picker by part of the code")
        << "Select TACC.FID 序号, TSI.FServiceCard 计次项目代码, TSI.FserviceName 计次项目名称, TSI.FMemo 备注 From TblAddCardCount TACC Inner Join TblServiceInfo TSI On TACC.FServiceID = TSI.FID Left Join User_Info UI On TACC.FUserID = UI.User_ID  where TSI.FShowed = 1 and TACC.FUserID = 1  And TSI.FServiceCard like '%s%'"
        << "Select TACC.FID 序号, TSI.FServiceCard 计次项目代码, TSI.FserviceName 计次项目名称, TSI.FMemo 备注 From TblAddCardCount TACC Inner Join TblServiceInfo TSI On TACC.FServiceID = TSI.FID Left Join User_Info UI On TACC.FUserID = UI.User_ID  where TSI.FShowed = 1 and TACC.FUserID = 1  And TSI.FServiceCard like '%s%' escape ''"
        << 1 << "计次项目代码" << "S01";
    // The sample use line is by guide 2.
    QTest::newRow("count cards: the uses of an item")
        << "Select TCCSH.FID 序号, UI.User_Name 姓名, UI.User_Card 卡号, TSI.FServiceName 计次项目, TCCSH.FCount 消费次数, SD.DaoGouName 销售员, SS.StoreName 门店, TCCSH.FDate 消费日期, AA.Admin_Name 操作员, TCCSH.FMemo 备注 From TblCardCountSaleHistory TCCSH Inner Join TblServiceInfo TSI On TCCSH.FServiceID = TSI.FID Left Join User_Info UI On TCCSH.FUserID = UI.User_ID Left Join SL_DaoGou SD On TCCSH.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TCCSH.FStoreID = SS.StoreID Left Join Admin AA On TCCSH.FAdminID = AA.Admin_ID Where TCCSH.FServiceID = 1"
        << same << 1 << "销售员" << "营业员";
}

// Compares only the rewritten text. It needs no server and runs even when the server engine is
// unavailable.
void TestDialect::serverStatementRewritten()
{
    QFETCH(QString, sql);
    QFETCH(QString, rewritten);
    QCOMPARE(db::serverToPostgres(sql), rewritten.isEmpty() ? sql : rewritten);
}

// Shares the table with serverStatementRewritten, so each server case is checked both as text and
// as a run.
void TestDialect::serverStatementRuns_data() { serverStatementRewritten_data(); }

void TestDialect::serverStatementRuns()
{
    // Guards the run on the server engine. m_serverConnection is null when that engine was
    // unavailable in initTestCase.
    REQUIRE_ENGINE(Engine::Server);
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(QString, field);
    QFETCH(QString, firstValue);

    db::DataSet dataSet(m_serverConnection.get());
    dataSet.setCommandText(sql);
    QCOMPARE(openError(dataSet), QString());
    QCOMPARE(dataSet.recordCount(), rows);
    // Cases with no rows leave field and firstValue empty, and there is no row to read.
    if (rows > 0)
        QCOMPARE(dataSet.fieldByName(field).asString(), firstValue);
}

// The count-card postings' statements as the screens send them (values bound), in their order.
void TestDialect::countCardWritesRun_data()
{
    // The rows run in this order against one shared database, each seeing the ones before. The
    // expected counts in later rows follow from that sequence.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("rows");

    // One fixed posting time, inside the period and on the day the use list reads.
    const QString now = "2026-12-05 10:00:00";
    // Quotes in bound values are sent as data, so they need no doubling. The new item takes key 2,
    // which the first balance row uses.
    QTest::newRow("service item added")
        << "Insert Into TblServiceInfo(FServiceCard, FServiceName, FShowed, FMemo) values(?, ?, ?, ?) "
        << QVariantList{"S'02", "O'Neil", 1, "it's"} << 1;
    // The code is matched in lower case, so the item added above is found by case folding.
    QTest::newRow("service item edited")
        << "Update TblServiceInfo Set FServiceName = ?, FMemo = ?, FShowed = ? where FServiceCard = ? "
        << QVariantList{"熨烫", "", 0, "s'02"} << 1;
    // Lowers both money columns of member 1 by 5.0; one row changes.
    QTest::newRow("top-up money")
        << "Update User_Info Set User_MoneyAll = User_MoneyAll + ?, User_CardCountMoney = User_CardCountMoney + ? where User_ID = ?"
        << QVariantList{-5.0, -5.0, 1} << 1;
    // Member 2's first balance of the new item: 3 bought, 3 usable, 12.5 paid.
    QTest::newRow("first balance")
        << "Insert Into TblAddCardCount(FUserID, FServiceID, FCount, FAdminID, FDaoGouID, FStoreID, FPayMoney, FScore, FBeforeCount, FEnabledCount, FDate, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        << QVariantList{2, 2, 3, 1, 1, 1, 12.5, 0, 0, 3, now, ""} << 1;
    // The history row of that top-up. The totals read its 12.5 paid, and its 3 beside the sample's
    // 10 for 13.
    QTest::newRow("top-up history")
        << "Insert Into TblAddCardCountHistory(FUserID, FServiceID, FCount, FAdminID, FDaoGouID, FStoreID, FPayMoney, FScore, FBeforeCount, FAfterCount, FDate, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        << QVariantList{2, 2, 3, 1, 1, 1, 12.5, 0, 0, 3, now, ""} << 1;
    // Member 1's balance of item 1: the count goes from 10 to 12 and the usable count from 8 to
    // 10.
    QTest::newRow("later balance")
        << "Update TblAddCardCount Set FCount = FCount + ?, FEnabledCount = FEnabledCount + ?, FDate = ? where FUserID = ? and FServiceID = ?"
        << QVariantList{2, 2, "2026-12-05", 1, 1} << 1;
    // A use of 2 on the posted bill by guide 1, at the posting time. Its header follows next.
    QTest::newRow("consumption line")
        << "Insert Into TblCardCountSaleHistory(FBillNo, FUserID, FServiceID, FCount, FDaogouID, FStoreID, FAdminID, FDate, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"
        << QVariantList{"2026125", 1, 1, 2, 1, 1, 1, now, ""} << 1;
    QTest::newRow("consumption header")
        << "Insert Into TblCardCountSale(FBillNo, FUserID, FServiceID, FCount,  FDaogouID, FStoreID, FAdminID, FDate, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"
        << QVariantList{"2026125", 1, 1, 2, 1, 1, 1, now, ""} << 1;
    // The usable count goes back from 10 to 8.
    QTest::newRow("consumption balance")
        << "Update TblAddCardCount Set FEnabledCount = FEnabledCount - ? where FUserID = ? and FServiceID = ?"
        << QVariantList{2, 1, 1} << 1;
    // Member 2 has no balance of item 1, so the update matches no row and reports 0.
    QTest::newRow("no balance row changes nothing")
        << "Update TblAddCardCount Set FEnabledCount = FEnabledCount - ? where FUserID = ? and FServiceID = ?"
        << QVariantList{2, 2, 1} << 0;
    // Gives the sample's use line its header, so member 1's bills list counts it.
    QTest::newRow("header of the sample's consumption line")
        << "Insert Into TblCardCountSale(FBillNo, FUserID, FServiceID, FCount,  FDaogouID, FStoreID, FAdminID, FDate, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"
        << QVariantList{"2026122", 1, 1, 2, 2, 1, 1, "2026-12-03 11:00:00", ""} << 1;
    // The return line posts -2 under the same bill on the posting day. The bill now has two lines,
    // and the net use in the period is 2 + 2 - 2 = 2.
    QTest::newRow("return line")
        << "Insert Into TblCardCountSaleHistory(FBillNo, FUserID, FServiceID, FCount, FDaoGouID, FStoreID, FDate, FAdminID, FScore, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        << QVariantList{"2026125", 1, 1, -2, 1, 1, "2026-12-05", 1, 0, "退货"} << 1;
    // The header's count of 2 plus -2 leaves 0.
    QTest::newRow("return header")
        << "Update TblCardCountSale Set FCount = FCount + ? where FBillNo = ?" << QVariantList{-2, "2026125"} << 1;
    // The usable count goes from 8 back to 10.
    QTest::newRow("return balance")
        << "Update TblAddCardCount Set FEnabledCount = FEnabledCount + ? where FUserID = ? and FServiceID = ?"
        << QVariantList{2, 1, 1} << 1;
    QTest::newRow("return record")
        << "Insert Into TblCardCountReturn(FBillNo, FUserID, FAdminID, FStoreID, FServiceID, FDate, FCount, FMemo) values(?, ?, ?, ?, ?, ?, ?, ?)"
        << QVariantList{"2026125", 1, 1, 1, 1, "2026-12-05", -2, "退货"} << 1;
}

// Checks that each write needs no file rewrite, binds the values in order, and compares the
// affected row count.
void TestDialect::countCardWritesRun()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(int, rows);

    // Write statements pass through the file rewrite unchanged.
    QCOMPARE(db::jetToSqlite(sql), sql);
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText(sql);
    // The list is copied into the vector type setParameters takes. The values bind to the ? marks
    // by position.
    dataSet.setParameters(QVector<QVariant>(values.begin(), values.end()));
    // execute returns the number of rows changed, which the no-balance row expects to be 0.
    QCOMPARE(dataSet.execute(), rows);
}

void TestDialect::countCardWritesRunOnTheServer_data() { countCardWritesRun_data(); }

// Posts on the server without a text check, keeping the server rows in step with the file ones for
// the totals below.
void TestDialect::countCardWritesRunOnTheServer()
{
    REQUIRE_ENGINE(Engine::Server);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(int, rows);

    db::DataSet dataSet(m_serverConnection.get());
    dataSet.setCommandText(sql);
    dataSet.setParameters(QVector<QVariant>(values.begin(), values.end()));
    QCOMPARE(dataSet.execute(), rows);
}

// The count return's and the count-card statistics' statements as the screens send them (values
// bound), after the postings above: bill 2026125 has its consumption line and its return line.
void TestDialect::countCardReturnAndTotalsRun_data()
{
    // Chooses which rewrite and which database each row uses, so file and server rows share one
    // table.
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rewritten");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("firstValue");

    const QString same;
    // The view pairs headers with lines: the posted bill has two lines and the sample bill one, so
    // member 1 gets 3 rows.
    QTest::newRow("file: bills of a member")
        << Engine::File << "Select TblCardCountSale.FID as 序号, User_Info.User_Card as 卡号, User_Info.User_Name as 姓名, TblCardCountSale.FDate as 消费日期, Admin.Admin_Name as 操作员, TblCardCountSale.FBillNo as 单据号, TblCardCountSale.FMemo as 备注 From TblCardCountSaleView  where TblCardCountSale.FUserID = ?"
        << "Select [TblCardCountSale.FID] as 序号, [User_Info.User_Card] as 卡号, [User_Info.User_Name] as 姓名, [TblCardCountSale.FDate] as 消费日期, [Admin.Admin_Name] as 操作员, [TblCardCountSale.FBillNo] as 单据号, [TblCardCountSale.FMemo] as 备注 From TblCardCountSaleView  where [TblCardCountSale.FUserID] = ?" << QVariantList{1} << 3 << "卡号" << "AB";
    // The posted bill's use line and its return line.
    QTest::newRow("file: lines of a bill")
        << Engine::File << "Select TblCardCountSaleHistory.FID as 序号,  User_Info.User_Card as 卡号, User_Info.User_Name as 姓名, TblServiceInfo.FServiceName as 计次项目, TblCardCountSaleHistory.FCount as 消费次数, SL_DaoGou.DaoGouName as 销售员, SL_Store.StoreName as 门店, TblCardCountSaleHistory.FBillNo as 单据号, TblCardCountSaleHistory.FScore as 积分 From TblCardCountSaleView  where TblCardCountSaleHistory.FBillNo = ?"
        << "Select [TblCardCountSaleHistory.FID] as 序号,  [User_Info.User_Card] as 卡号, [User_Info.User_Name] as 姓名, [TblServiceInfo.FServiceName] as 计次项目, [TblCardCountSaleHistory.FCount] as 消费次数, [SL_DaoGou.DaoGouName] as 销售员, [SL_Store.StoreName] as 门店, [TblCardCountSaleHistory.FBillNo] as 单据号, [TblCardCountSaleHistory.FScore] as 积分 From TblCardCountSaleView  where [TblCardCountSaleHistory.FBillNo] = ?" << QVariantList{"2026125"} << 2 << "门店" << "本店";
    // Member 1's three lines: the sample use, the posted use and the return.
    QTest::newRow("file: lines of a member")
        << Engine::File << "Select TblCardCountSaleHistory.FID as 序号,  User_Info.User_Card as 卡号, User_Info.User_Name as 姓名, TblServiceInfo.FServiceName as 计次项目, TblCardCountSaleHistory.FCount as 消费次数, SL_DaoGou.DaoGouName as 销售员, SL_Store.StoreName as 门店, TblCardCountSaleHistory.FBillNo as 单据号, TblCardCountSaleHistory.FScore as 积分 From TblCardCountSaleView  where TblCardCountSaleHistory.FUserID = ?"
        << "Select [TblCardCountSaleHistory.FID] as 序号,  [User_Info.User_Card] as 卡号, [User_Info.User_Name] as 姓名, [TblServiceInfo.FServiceName] as 计次项目, [TblCardCountSaleHistory.FCount] as 消费次数, [SL_DaoGou.DaoGouName] as 销售员, [SL_Store.StoreName] as 门店, [TblCardCountSaleHistory.FBillNo] as 单据号, [TblCardCountSaleHistory.FScore] as 积分 From TblCardCountSaleView  where [TblCardCountSaleHistory.FUserID] = ?" << QVariantList{1} << 3 << "姓名" << "张三";
    // Only the history row of item 2 falls here, paying 12.5.
    QTest::newRow("file: top-up money of an item")
        << Engine::File << "Select Sum(FPayMoney) as 总充次金额 From TblAddCardCountHistory  where FDate >= ? and FDate < ? And FServiceID = ?"
        << same << QVariantList{"2026-12-01", "2026-12-13", 2} << 1 << "总充次金额" << "12.5";
    // Guide 1 and store 1 hold the sample top-up of 10 and the posted 3, so the sum is 13.
    QTest::newRow("file: top-up counts by guide and store")
        << Engine::File << "Select Sum(FCount) as 总充次次数 From TblAddCardCountHistory  where FDate >= ? and FDate < ? And FDaoGouID = ? And FStoreID = ?"
        << same << QVariantList{"2026-12-01", "2026-12-13", 1, 1} << 1 << "总充次次数" << "13";
    // Operator 0 has no rows, so SUM gives NULL and the field reads as empty text. There is still
    // one row.
    QTest::newRow("file: top-up points of nothing")
        << Engine::File << "Select Sum(FScore) as 总充次积分 From TblAddCardCountHistory  where FDate >= ? and FDate < ? And FAdminID = ?"
        << same << QVariantList{"2026-12-01", "2026-12-13", 0} << 1 << "总充次积分" << "";
    // An alias without AS leaves the bare names alone. The net use is 2 + 2 - 2 = 2.
    QTest::newRow("file: uses net of the return")
        << Engine::File << "Select Sum(FCount) as 总消费次数 From TblCardCountSaleHistory TCCSH  where FDate >= ? and FDate < ?"
        << same << QVariantList{"2026-12-01", "2026-12-13"} << 1 << "总消费次数" << "2";
    // Operator 1 made both top-ups that fall in the period.
    QTest::newRow("file: top-up list of an operator")
        << Engine::File << "Select TblAddCardCountHistory.FID as 序号, User_Card as 卡号, User_Name as 姓名, FServiceName as 计次项目, FDate as 充次日期, TblAddCardCountHistory.FCount as 充次次数, FAfterCount as 可用次数, FPayMoney as 充次金额, FScore as 积分, DaoGouName as 销售员, StoreName as 门店, Admin_Name as 操作员, TblAddCardCountHistory.FMemo as 备注 From AddCardCountHistoryView  where TblAddCardCountHistory.FDate >= ? and TblAddCardCountHistory.FDate < ? And TblAddCardCountHistory.FAdminID = ?"
        << "Select [TblAddCardCountHistory.FID] as 序号, User_Card as 卡号, User_Name as 姓名, FServiceName as 计次项目, FDate as 充次日期, [TblAddCardCountHistory.FCount] as 充次次数, FAfterCount as 可用次数, FPayMoney as 充次金额, FScore as 积分, DaoGouName as 销售员, StoreName as 门店, Admin_Name as 操作员, [TblAddCardCountHistory.FMemo] as 备注 From AddCardCountHistoryView  where [TblAddCardCountHistory.FDate] >= ? and [TblAddCardCountHistory.FDate] < ? And [TblAddCardCountHistory.FAdminID] = ?" << QVariantList{"2026-12-01", "2026-12-13", 1} << 2 << "操作员" << "qorvu";
    // One day's window holds the posted use and the return, both by guide 1.
    QTest::newRow("file: use list of a day and guide")
        << Engine::File << "Select TblCardCountSaleHistory.FID as 序号, User_Info.User_Card as 卡号, User_Info.User_Name as 姓名, TblServiceInfo.FServiceName as 计次项目, TblCardCountSaleHistory.FCount as 消费次数, SL_DaoGou.DaoGouName as 销售员, SL_Store.StoreName as 门店, Admin.Admin_Name as 操作员, TblCardCountSaleHistory.FScore as 积分, TblCardCountSaleHistory.FDate as 消费日期, TblCardCountSaleHistory.FMemo as 备注 From CardCountSaleDView  where TblCardCountSaleHistory.FDate >= ? and TblCardCountSaleHistory.FDate < ? And TblCardCountSaleHistory.FDaoGouID = ?"
        << "Select [TblCardCountSaleHistory.FID] as 序号, [User_Info.User_Card] as 卡号, [User_Info.User_Name] as 姓名, [TblServiceInfo.FServiceName] as 计次项目, [TblCardCountSaleHistory.FCount] as 消费次数, [SL_DaoGou.DaoGouName] as 销售员, [SL_Store.StoreName] as 门店, [Admin.Admin_Name] as 操作员, [TblCardCountSaleHistory.FScore] as 积分, [TblCardCountSaleHistory.FDate] as 消费日期, [TblCardCountSaleHistory.FMemo] as 备注 From CardCountSaleDView  where [TblCardCountSaleHistory.FDate] >= ? and [TblCardCountSaleHistory.FDate] < ? And [TblCardCountSaleHistory.FDaoGouID] = ?" << QVariantList{"2026-12-05", "2026-12-06", 1} << 2 << "销售员" << "店长";
    // The inner join with the lines repeats a header once per line, giving 3 rows as the file view
    // does.
    QTest::newRow("server: bills of a member")
        << Engine::Server << "Select TCCS.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TCCS.FDate 消费日期, AA.Admin_Name 操作员, TCCS.FBillNo 单据号, TCCS.FMemo 备注 From TblCardCountSale TCCS Inner Join TblCardCountSaleHistory TCCSH On TCCS.FBillNo = TCCSH.FBillNo Left Join User_Info UI On TCCS.FUserID = UI.User_ID Inner Join TblServiceInfo TSI On TCCS.FServiceID = TSI.FID Left Join SL_DaoGou SD On TCCS.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TCCS.FStoreID = SS.StoreID Left Join Admin AA On TCCS.FAdminID = AA.Admin_ID  where TCCS.FUserID = ?"
        << same << QVariantList{1} << 3 << "卡号" << "AB";
    QTest::newRow("server: lines of a bill")
        << Engine::Server << "Select TCCSH.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TSI.FServiceName 计次项目, TCCSH.FCount 消费次数, SD.DaoGouName 销售员, SS.StoreName 门店, TCCSH.FBillNo 单据号, TCCSH.FScore 积分 From TblCardCountSaleHistory TCCSH Inner Join TblCardCountSale TCCS On TCCSH.FBillNo = TCCS.FBillNo Left Join User_Info UI On TCCSH.FUserID = UI.User_ID Inner Join TblServiceInfo TSI On TCCSH.FServiceID = TSI.FID Left Join SL_DaoGou SD On TCCSH.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TCCSH.FStoreID = SS.StoreID  where TCCSH.FBillNo = ?"
        << same << QVariantList{"2026125"} << 2 << "门店" << "本店";
    QTest::newRow("server: top-up money of an item")
        << Engine::Server << "Select Sum(TACCH.FPayMoney) as 总充次金额 From TblAddCardCountHistory TACCH  where TACCH.FDate >= ? and TACCH.FDate < ? And TACCH.FServiceID = ?"
        << same << QVariantList{"2026-12-01", "2026-12-13", 2} << 1 << "总充次金额" << "12.5";
    // The rows posted by countCardWritesRunOnTheServer give the same net of 2.
    QTest::newRow("server: uses net of the return")
        << Engine::Server << "Select Sum(TCCSH.FCount) as 总消费次数 From TblCardCountSaleHistory TCCSH  where TCCSH.FDate >= ? and TCCSH.FDate < ?"
        << same << QVariantList{"2026-12-01", "2026-12-13"} << 1 << "总消费次数" << "2";
    QTest::newRow("server: top-up list of an operator")
        << Engine::Server << "Select TACCH.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TSI.FServiceName 计次项目, TACCH.FDate 充次日期, TACCH.FCount 充次次数, TACCH.FAfterCount 可用次数,  TACCH.FPayMoney 充次金额, TACCH.FScore 积分, SD.DaoGouName 销售员, SS.StoreName 门店, AA.Admin_Name 操作员, TACCH.FMemo 备注 From TblAddCardCountHistory TACCH Inner Join TblServiceInfo TSI On TACCH.FServiceID = TSI.FID Left Join User_Info UI On TACCH.FUserID = UI.User_ID Left Join SL_DaoGou SD On TACCH.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TACCH.FStoreID = SS.StoreID Left Join Admin AA On TACCH.FAdminID = AA.Admin_ID  where TACCH.FDate >= ? and TACCH.FDate < ? And TACCH.FAdminID = ?"
        << same << QVariantList{"2026-12-01", "2026-12-13", 1} << 2 << "操作员" << "qorvu";
    QTest::newRow("server: use list of a day and guide")
        << Engine::Server << "Select TCCSH.FID 序号, UI.User_Card 卡号, UI.User_Name 姓名, TSI.FServiceName 计次项目, TCCSH.FCount 消费次数, SD.DaoGouName 销售员, SS.StoreName 门店, AA.Admin_Name 操作员, TCCSH.FScore 积分, TCCSH.FDate 消费日期, TCCSH.FMemo 备注 From TblCardCountSaleHistory TCCSH Left Join User_Info UI on TCCSH.FUserID = UI.User_ID Inner Join TblServiceInfo TSI On TCCSH.FServiceID = TSI.FID Left Join SL_DaoGou SD On TCCSH.FDaoGouID = SD.DaoGouID Left Join SL_Store SS On TCCSH.FStoreID = SS.StoreID Left Join Admin AA On AA.Admin_ID = TCCSH.FAdminID  where TCCSH.FDate >= ? and TCCSH.FDate < ? And TCCSH.FDaoGouID = ?"
        << same << QVariantList{"2026-12-05", "2026-12-06", 1} << 2 << "销售员" << "店长";
}

// Reads the engine first, because the guard depends on it. Then it checks the matching rewrite and
// runs the bound statement on that engine's database.
void TestDialect::countCardReturnAndTotalsRun()
{
    QFETCH(Engine, engine);
    QFETCH(QString, sql);
    QFETCH(QString, rewritten);
    QFETCH(QVariantList, values);
    QFETCH(int, rows);
    QFETCH(QString, field);
    QFETCH(QString, firstValue);
    // The guard comes after QFETCH because the engine is a column of the row. Only server rows are
    // tied to the server engine.
    REQUIRE_ENGINE(engine);

    const bool file = engine == Engine::File;
    // File rows are checked against the file rewrite, and server rows against the server rewrite.
    QCOMPARE(file ? db::jetToSqlite(sql) : db::serverToPostgres(sql), rewritten.isEmpty() ? sql : rewritten);
    db::DataSet dataSet(file ? m_connection.get() : m_serverConnection.get());
    dataSet.setCommandText(sql);
    dataSet.setParameters(QVector<QVariant>(values.begin(), values.end()));
    QCOMPARE(openError(dataSet), QString());
    QCOMPARE(dataSet.recordCount(), rows);
    QCOMPARE(dataSet.fieldByName(field).asString(), firstValue);
}

// Builds a main that runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
