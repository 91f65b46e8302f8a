// The shipped schema and seed rows: a fresh database file has every table and saved query the
// screens read, the defaults and lookups they rely on, and the rows a first sale needs.
#include "platform/db/Db.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// init, database() and cleanup all reach the one open connection through this name. cleanup
// removes it so that the next test's init can add it again.
const QString ConnectionName = QStringLiteral("tst_schema");

// Splits on single spaces and skips empty parts, so the column lists can be wrapped across string
// literals with trailing spaces: "A B " gives ["A", "B"].
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Fixture rows: member 1, sale 1 by operator 1 in store 1 with one line of brand 0 (not found).
const QString Member = QStringLiteral(
    "INSERT INTO User_Info(User_Card, User_Name) VALUES('AB01', '张三')");
// The totals are consistent: PriceAll 190 equals FCashAll 90 plus FCardAll 100. The date is fixed
// so that views filtered by date can find the sale.
const QString Sale = QStringLiteral(
    "INSERT INTO S_Sale(UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, FCashAll, FCardAll) "
    "VALUES(1, 1, 1, 190, 1, '2024-05-01 10:00:00', 90, 100)");
// The line has sale price 95 and quantity 2, which gives the sale's 190. SaleID 1 and UserID 1 tie
// it to the Sale and Member rows, which are inserted first in a fresh file.
const QString SaleLine = QStringLiteral(
    "INSERT INTO S_SaleDetail(SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, ProPrice, "
    "ProSalePrice, ProJifen, ProShuliang) VALUES(1, 1, 0, 1, 1, '衬衫', 100, 95, 0, 2)");
// FShowed is 1 and FMemo is the item's own remark. The picker view is expected to show this remark
// and not the balance's.
const QString Service = QStringLiteral(
    "INSERT INTO TblServiceInfo(FServiceCard, FServiceName, FShowed, FMemo) "
    "VALUES('X01', '洗衣', 1, '项目备注')");
// Member 1 holds 10 counts of item 1, with 8 enabled. This member and item pair is the one the
// uniqueness test repeats.
const QString Balance = QStringLiteral(
    "INSERT INTO TblAddCardCount(FUserID, FServiceID, FCount, FEnabledCount, FMemo) "
    "VALUES(1, 1, 10, 8, '余额备注')");
// The bill and its history line share FBillNo '2024511', which is how TblCardCountSaleView matches
// them.
const QString CountBill = QStringLiteral(
    "INSERT INTO TblCardCountSale(FBillNo, FUserID, FServiceID, FCount, FAdminID) "
    "VALUES('2024511', 1, 1, 2, 1)");
const QString CountBillLine = QStringLiteral(
    "INSERT INTO TblCardCountSaleHistory(FBillNo, FUserID, FServiceID, FCount, FAdminID) "
    "VALUES('2024511', 1, 1, 2, 1)");

} // namespace

// init gives each test slot a new database file in a new temporary folder, opened through QSQLITE
// under ConnectionName. cleanup closes the connection and removes it before deleting the folder.
// The run and firstValue helpers store the failure text in m_error for QVERIFY2.
class SchemaTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void creatingOverAnExistingFileFailsAndKeepsIt();
    void creatingInAMissingFolderFailsAndLeavesNoFile();
    void objectHasColumns_data();
    void objectHasColumns();
    void textComparesIgnoringCase_data();
    void textComparesIgnoringCase();
    void newRowTakesDefault_data();
    void newRowTakesDefault();
    void databaseFillsLocalDate_data();
    void databaseFillsLocalDate();
    void cardNumberIsUnique_data();
    void cardNumberIsUnique();
    void balanceIsOneRowPerMemberAndItem_data();
    void balanceIsOneRowPerMemberAndItem();
    void viewAnswers_data();
    void viewAnswers();
    void freshDatabaseHolds_data();
    void freshDatabaseHolds();

private:
    // Looks the connection up by name on each call instead of keeping a handle. The copy returned
    // here lives only as long as the statement that uses it.
    QSqlDatabase database() const { return QSqlDatabase::database(ConnectionName); }
    // Runs the statements in order on one query and stops at the first failure; statements that
    // already ran stay applied. An empty list runs nothing and returns true.
    bool run(const QStringList &statements);
    QVariant firstValue(const QString &sql);
    // Returns the object's column names in lower case, or an empty list when the object is unknown
    // or the query fails.
    QStringList columnNames(const QString &object);

    // Held in a unique_ptr so that each init can make a fresh folder and cleanup can delete it
    // only after the connection is closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Holds the text of the last failure. A success does not clear it, so it only means something
    // right after a false return or an invalid value.
    QString m_error;
};

void SchemaTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("RGU_Wycfdm.byd"));
    // The file is created before any connection opens it. If creation throws, init fails and the
    // test slot does not run.
    db::createDatabaseFile(m_path);
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    connection.setDatabaseName(m_path);
    QVERIFY2(connection.open(), qPrintable(connection.lastError().text()));
}

void SchemaTest::cleanup()
{
    // Closing and removing the connection comes before the folder is reset, so the database file
    // is no longer open through this connection when the folder and its file are deleted.
    database().close();
    QSqlDatabase::removeDatabase(ConnectionName);
    m_dir.reset();
}

bool SchemaTest::run(const QStringList &statements)
{
    QSqlQuery query(database());
    for (const QString &statement : statements) {
        // The message names the failing statement and adds the driver's error text, so a QVERIFY2
        // failure shows which statement of a setup list broke.
        if (!query.exec(statement)) {
            m_error = statement + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
    }
    return true;
}

// The first column of the first row; an invalid value (and m_error) when the query fails.
QVariant SchemaTest::firstValue(const QString &sql)
{
    QSqlQuery query(database());
    // A failed exec and an empty result both return an invalid QVariant. The "no row" text
    // separates a query that ran but matched nothing from one the driver rejected.
    if (!query.exec(sql) || !query.next()) {
        m_error = sql + QStringLiteral(": ") +
                  (query.lastError().isValid() ? query.lastError().text() : QStringLiteral("no row"));
        return {};
    }
    return query.value(0);
}

QStringList SchemaTest::columnNames(const QString &object)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    query.addBindValue(object);
    QStringList names;
    if (query.exec()) {
        while (query.next())
            names << query.value(0).toString().toLower();
    }
    return names;
}

void SchemaTest::creatingOverAnExistingFileFailsAndKeepsIt()
{
    // A member is written first so that the existing file holds data that an overwrite would lose.
    QVERIFY2(run({Member}), qPrintable(m_error));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::createDatabaseFile(m_path));
    // The member still being there, together with exactly one Admin row, shows the failed create
    // neither replaced the file nor seeded it again.
    QCOMPARE(firstValue(QStringLiteral("SELECT User_Name FROM User_Info WHERE User_Card = 'AB01'")),
             QVariant(QStringLiteral("张三")));
    QCOMPARE(firstValue(QStringLiteral("SELECT COUNT(*) FROM Admin")).toInt(), 1);
}

void SchemaTest::creatingInAMissingFolderFailsAndLeavesNoFile()
{
    // The subfolder "missing" is never created, so the path's parent does not exist.
    const QString path = m_dir->filePath(QStringLiteral("missing/RGU_Wycfdm.byd"));
    try {
        db::createDatabaseFile(path);
        // QFAIL is reached only if the create did not throw.
        QFAIL("a database file was written into a missing folder");
    } catch (const db::DbError &error) {
        // Beyond throwing, the error must carry a non-empty message.
        QVERIFY(!error.message().isEmpty());
    }
    // The failed create must not leave even a partial file at the path.
    QVERIFY(!QFileInfo::exists(path));
}

void SchemaTest::objectHasColumns_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("columns");

    // Each data tag is the exact name of a table or view. objectHasColumns reads it back as the
    // object to inspect, so a tag must match the schema name character for character.
    QTest::newRow("User_Info") << "table" << words(
        "User_ID User_Card User_Name User_Sex User_Brithday User_Tel User_Mobi User_Address "
        "User_Work User_Wenhua User_Other User_LikeColor User_Size User_Yaowei User_Date User_Stop "
        "User_CardPWD User_Xiaofei User_Num User_MoneyAll User_ChuZhi User_CardCountMoney "
        "User_InputDate");
    QTest::newRow("Admin") << "table" << words("Admin_ID Admin_Name Admin_Pwd Admin_Group");
    QTest::newRow("DataSeting") << "table" << words(
        "CashSeting JifenSeting JifenModiYesOrNo JinEModiYesOrNo FFloatNum SaoMaYes FEnabledCard "
        "PrintYesOrNo PrintBig Biaoti piaowei1 piaowei2 piaowei3 piaowei4 piaowei5 FPrintCount");
    QTest::newRow("TblPrintSet") << "table" << words("FAutoPrint");
    QTest::newRow("SL_Store") << "table" << words("StoreID StoreName StoreShow");
    QTest::newRow("SL_DaoGou") << "table" << words("DaoGouID DaoGouName DaoGouShow");
    QTest::newRow("SL_Brand") << "table" << words("BrandID BrandName BrandShow BrandOrder");
    QTest::newRow("SL_ProSort") << "table" << words("ProSortID ProSortName ProSortShow ProSortOrder");
    QTest::newRow("SL_Danwei") << "table" << words("DanweiID DanweiName DanweiShow DanweiOrder");
    QTest::newRow("SL_Zhekou") << "table" << words("ZhekouID ZhekouValue ZhekouSelected zhekouOrder");
    QTest::newRow("User_Sex") << "table" << words("SexID SexName");
    QTest::newRow("Date_Year") << "table" << words("YearID YearName");
    QTest::newRow("Date_Month") << "table" << words("MonthID MonthName");
    QTest::newRow("Date_Day") << "table" << words("DayID DayName");
    QTest::newRow("TblAddMoney") << "table" << words(
        "FBillNo UserID FStoreID FAddMoney FBeforeMoney FAfterMoney FDate FMaker FAdminID");
    QTest::newRow("User_Cash") << "table" << words(
        "CashID UserID UserCard UserName CashProName CashProPrice CashNum CashAddMoney CashNumOld "
        "CashNumNew CashAdmin CashOther CashDate");
    QTest::newRow("S_Order") << "table" << words(
        "OrderID UserID StoreID BrandID ProSortID DaogouID AdminID ProName ProPrice ProSalePrice "
        "ProShuliang ProJifen ProSalePrice2 ProJifen2 OrderOther FTiaoID FBillNo FBillDate");
    QTest::newRow("S_Sale") << "table" << words(
        "SaleID UserID AdminID StoreID PriceAll JiFenAll SaleDate SaleInputDate NumAll FBillNo "
        "FCashAll FCardAll");
    QTest::newRow("S_SaleDetail") << "table" << words(
        "SaleDetailID SaleID UserID BrandID ProSortID DaogouID ProName OrderOther ProPrice "
        "ProSalePrice ProJifen ProShuliang FTiaoID FReturnFlag FSaleMode");
    QTest::newRow("Pro2") << "table" << words(
        "Pro2ID Pro2Card Pro2Name Pro2PinYing Pro2JinJia Pro2ShouJia Pro2PifaJia Pro2Chandi "
        "Pro2Other Pro2TejiaYes Pro2Show Pro2SortID Pro2BrandID Pro2DanweiID");
    QTest::newRow("Pro_Huo") << "table" << words(
        "Pro_HuoID Pro_HuoCard Pro_HuoName Pro_SordID Pro_BrankID Pro_ShouJia Pro_Other "
        "Pro_AllJinNum Pro_AllSaleNum Pro_AllTuiNum Pro_AllCunNum Pro_AllSaleJinE Pro_AllTuiJinE "
        "Pro_AllCunJinE");
    QTest::newRow("Pro_Kuan") << "table" << words(
        "Pro_KuanID Pro_HuoID Pro_KuanCard Pro_KuanXing Pro_KuanAllJinNum Pro_KuanAllSaleNum "
        "Pro_KuanAllTuiNum Pro_KuanAllCunNum Pro_KuanAllSaleJinE Pro_KuanAllTuiJinE "
        "Pro_KuanAllCunJinE");
    QTest::newRow("Pro_Tiao") << "table" << words(
        "Pro_TiaoID Pro_KuanID Pro_TiaoTiaoMa Pro_TiaoColorID Pro_TiaoSizeID Pro_TiaoAllJinNum "
        "Pro_TiaoAllSaleNum Pro_TiaoAllTuiNum Pro_TiaoAllCunNum Pro_TiaoAllSaleJinE "
        "Pro_TiaoAllTuiJinE Pro_TiaoAllCunJinE");
    QTest::newRow("SL_Color") << "table" << words("ColorID ColorName");
    QTest::newRow("SL_Size") << "table" << words("SizeID SizeName");
    QTest::newRow("PType") << "table" << words(
        "TypeID UserCode FullName BarCode Category RetailPrice Comment");
    QTest::newRow("PType_CateGory") << "table" << words("Code Name");
    QTest::newRow("TblServiceInfo") << "table" << words("FID FServiceCard FServiceName FShowed FMemo");
    QTest::newRow("TblAddCardCount") << "table" << words(
        "FID FUserID FServiceID FCount FAdminID FDaoGouID FStoreID FPayMoney FScore FBeforeCount "
        "FEnabledCount FDate FMemo");
    QTest::newRow("TblAddCardCountHistory") << "table" << words(
        "FID FUserID FServiceID FAdminID FDaoGouID FStoreID FCount FPayMoney FScore FBeforeCount "
        "FAfterCount FDate FMemo");
    QTest::newRow("TblCardCountSale") << "table" << words(
        "FID FBillNo FUserID FServiceID FCount FDaogouID FStoreID FAdminID FDate FMemo");
    QTest::newRow("TblCardCountSaleHistory") << "table" << words(
        "FID FBillNo FUserID FServiceID FCount FDaoGouID FStoreID FAdminID FDate FScore FMemo");
    QTest::newRow("TblCardCountReturn") << "table" << words(
        "FBillNo FUserID FAdminID FStoreID FServiceID FDate FCount FMemo");

    // Several views expose columns under qualified names such as "TblAddCardCount.FID", and the
    // screens read them that way. These names are checked next to the bare ones.
    QTest::newRow("AddMoneyView") << "view" << words(
        "FBillNo User_Card User_Name FAddMoney FBeforeMoney FAfterMoney FDate StoreName FMaker "
        "FStoreID FAdminID");
    QTest::newRow("S_Order_All") << "view" << words(
        "OrderID UserID ProSortName ProName ProPrice ProSalePrice ProJifen ProShuliang "
        "ProSalePrice2 ProJifen2 BrandName DaogouName StoreName");
    QTest::newRow("S_Sale_All") << "view" << words(
        "SaleID UserID User_Name JifenAll PriceAll SaleDate StoreName Admin_Name");
    QTest::newRow("S_SaleDetail_All") << "view" << words(
        "SaleID UserID StoreID DaoGouID AdminID SaleDate SaleInputDate PriceAll JiFenAll FCashAll "
        "FCardAll SaleDetailID ProName ProPrice ProSalePrice ProJifen ProShuliang OrderOther "
        "User_Card User_Name ProSortName BrandName DaoGouName StoreName Admin_Name "
        "S_SaleDetail.ProShuliang S_SaleDetail.SaleID S_Sale.SaleID S_Sale.UserID "
        "S_SaleDetail.UserID");
    QTest::newRow("SaleView") << "view" << words(
        "SaleID SaleDetailID User_ID User_Name SaleDate PriceAll JiFenAll ProName ProPrice "
        "ProSalePrice ProShuLiang ProJiFen BrandName ProSortName DaoGouName OrderOther FReturnFlag");
    QTest::newRow("SL_SaleSingleView") << "view" << words(
        "S_Sale.FCashAll S_Sale.FCardAll S_Sale.SaleDate S_Sale.StoreID S_Sale.AdminID StoreName "
        "Admin_Name");
    QTest::newRow("Pro2_View_All") << "view" << words(
        "Pro2ID Pro2Card Pro2Name Pro2PinYing Pro2JinJia Pro2ShouJia Pro2PifaJia Pro2Chandi "
        "Pro2Other Pro2TejiaYes Pro2Show Pro2SortID Pro2BrandID Pro2DanweiID ProSortName BrandName "
        "DanweiName");
    QTest::newRow("ServiceView") << "view" << words(
        "FUserID FServiceID FCount FBeforeCount FEnabledCount FPayMoney FDate FScore FMemo "
        "User_Name FServiceName TblAddCardCount.FID TblAddCardCount.FUserID TblAddCardCount.FCount "
        "TblAddCardCount.FBeforeCount TblAddCardCount.FEnabledCount TblAddCardCount.FPayMoney "
        "TblAddCardCount.FDate TblAddCardCount.FScore TblAddCardCount.FMemo User_Info.User_Name "
        "TblServiceInfo.FServiceName");
    QTest::newRow("AddCardCountView") << "view" << words(
        "TblAddCardCount.FID TblAddCardCount.FUserID User_Name User_Card FServiceName "
        "FEnabledCount TblAddCardCount.FCount TblAddCardCount.FMemo");
    QTest::newRow("QueryServiceView") << "view" << words(
        "FID FUserID FServiceCard FServiceName FMemo FShowed");
    QTest::newRow("AddCardCountHistoryView") << "view" << words(
        "TblAddCardCountHistory.FID TblAddCardCountHistory.FUserID TblAddCardCountHistory.FCount "
        "TblAddCardCountHistory.FBeforeCount TblAddCardCountHistory.FAfterCount "
        "TblAddCardCountHistory.FPayMoney TblAddCardCountHistory.FDate TblAddCardCountHistory.FScore "
        "TblAddCardCountHistory.FMemo TblAddCardCountHistory.FServiceID "
        "TblAddCardCountHistory.FDaoGouID TblAddCardCountHistory.FStoreID "
        "TblAddCardCountHistory.FAdminID User_Info.User_Name User_Info.User_Card "
        "TblServiceInfo.FServiceName FDate FCount FBeforeCount FAfterCount FPayMoney FScore "
        "User_Name User_Card FServiceName DaoGouName StoreName Admin_Name");
    QTest::newRow("CardCountSaleDView") << "view" << words(
        "TblCardCountSaleHistory.FID TblCardCountSaleHistory.FUserID TblCardCountSaleHistory.FCount "
        "TblCardCountSaleHistory.FDate TblCardCountSaleHistory.FMemo TblCardCountSaleHistory.FScore "
        "TblCardCountSaleHistory.FServiceID TblCardCountSaleHistory.FDaoGouID "
        "TblCardCountSaleHistory.FStoreID TblCardCountSaleHistory.FAdminID User_Info.User_Name "
        "User_Info.User_Card TblServiceInfo.FServiceName SL_DaoGou.DaoGouName SL_Store.StoreName "
        "Admin.Admin_Name");
    QTest::newRow("TblCardCountSaleView") << "view" << words(
        "TblCardCountSale.FID TblCardCountSale.FDate TblCardCountSale.FBillNo TblCardCountSale.FMemo "
        "TblCardCountSale.FUserID TblCardCountSaleHistory.FID TblCardCountSaleHistory.FCount "
        "TblCardCountSaleHistory.FBillNo TblCardCountSaleHistory.FScore "
        "TblCardCountSaleHistory.FUserID User_Info.User_Card User_Info.User_Name "
        "TblServiceInfo.FServiceName SL_DaoGou.DaoGouName SL_Store.StoreName Admin.Admin_Name");
}

void SchemaTest::objectHasColumns()
{
    QFETCH(QString, type);
    QFETCH(QStringList, columns);
    // The object under test comes from the row's data tag, not from a data column.
    const QString object = QString::fromUtf8(QTest::currentDataTag());

    // sqlite_master gives 'table' or 'view'. An unknown name yields an invalid value whose text is
    // empty, so the comparison fails on that alone.
    QCOMPARE(firstValue(QStringLiteral("SELECT type FROM sqlite_master WHERE name = '%1'").arg(object))
                 .toString(),
             type);
    const QStringList present = columnNames(object);
    // Only the listed columns must be present; extra columns in the object do not fail the row.
    for (const QString &column : columns)
        QVERIFY2(present.contains(column.toLower()), qPrintable(object + u'.' + column));
}

// Each row counts one row matched by text in a different case. The count is 1 only if that
// comparison ignores case; the seeded operator's name and password are both 'qorvu'.
void SchemaTest::textComparesIgnoringCase_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("query");

    QTest::newRow("operator name") << QStringList()
        << "SELECT COUNT(*) FROM Admin WHERE Admin_Name = 'QORVU'";
    QTest::newRow("operator password") << QStringList()
        << "SELECT COUNT(*) FROM Admin WHERE Admin_Name = 'Qorvu' AND Admin_Pwd = 'QORVU'";
    // The card is stored as 'AB01' and looked up as 'ab01'.
    QTest::newRow("card through its index") << QStringList{Member}
        << "SELECT COUNT(*) FROM User_Info WHERE User_Card = 'ab01'";
    // The top-up row links member 1 into AddMoneyView, so the card must also match
    // case-insensitively through that view.
    QTest::newRow("card in a saved query") << QStringList{Member,
            "INSERT INTO TblAddMoney(FBillNo, UserID, FStoreID, FAddMoney) VALUES('202405011', 1, 1, 50)"}
        << "SELECT COUNT(*) FROM AddMoneyView WHERE User_Card = 'ab01'";
    // Pro2Show is left unset here, so the count of 1 also relies on its default being 1.
    QTest::newRow("product code") << QStringList{
            "INSERT INTO Pro2(Pro2Card, Pro2Name, Pro2ShouJia) VALUES('SH-01', '衬衫', '100')"}
        << "SELECT COUNT(*) FROM Pro2_View_All WHERE Pro2Card = 'sh-01' AND Pro2Show = 1";
}

void SchemaTest::textComparesIgnoringCase()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, query);

    // Rows with an empty setup list run nothing and go straight to the query.
    QVERIFY2(run(setup), qPrintable(m_error));
    const QVariant count = firstValue(query);
    // Checking validity first separates a query that failed from one that returned the wrong
    // count.
    QVERIFY2(count.isValid(), qPrintable(m_error));
    QCOMPARE(count.toInt(), 1);
}

void SchemaTest::newRowTakesDefault_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // Only the card is given, so every other checked column comes from its default.
    const QString member = QStringLiteral("INSERT INTO User_Info(User_Card) VALUES('1001')");
    QTest::newRow("member points") << member << "SELECT User_Num FROM User_Info" << "0";
    QTest::newRow("member stored value") << member << "SELECT User_ChuZhi FROM User_Info" << "0";
    QTest::newRow("member spending") << member << "SELECT User_MoneyAll FROM User_Info" << "0";
    QTest::newRow("member count-card spending") << member
        << "SELECT User_CardCountMoney FROM User_Info" << "0";
    // If User_Num defaulted to NULL, the sum would also be NULL and would not read as "5". This
    // row shows the default is a real number 0.
    QTest::newRow("member points add up from a fresh row") << member
        << "SELECT User_Num + 5 FROM User_Info" << "5";
    QTest::newRow("card active") << member << "SELECT User_Stop FROM User_Info" << "0";
    QTest::newRow("store shown") << "INSERT INTO SL_Store(StoreName) VALUES('二店')"
        << "SELECT StoreShow FROM SL_Store WHERE StoreName = '二店'" << "1";
    QTest::newRow("guide shown") << "INSERT INTO SL_DaoGou(DaoGouName) VALUES('小李')"
        << "SELECT DaoGouShow FROM SL_DaoGou WHERE DaoGouName = '小李'" << "1";
    QTest::newRow("brand shown") << "INSERT INTO SL_Brand(BrandName) VALUES('新品牌')"
        << "SELECT BrandShow FROM SL_Brand WHERE BrandName = '新品牌'" << "1";
    QTest::newRow("brand order") << "INSERT INTO SL_Brand(BrandName) VALUES('新品牌')"
        << "SELECT BrandOrder FROM SL_Brand WHERE BrandName = '新品牌'" << "0";
    QTest::newRow("category shown") << "INSERT INTO SL_ProSort(ProSortName) VALUES('外套')"
        << "SELECT ProSortShow FROM SL_ProSort WHERE ProSortName = '外套'" << "1";
    QTest::newRow("category order") << "INSERT INTO SL_ProSort(ProSortName) VALUES('外套')"
        << "SELECT ProSortOrder FROM SL_ProSort WHERE ProSortName = '外套'" << "0";
    QTest::newRow("discount not the default") << "INSERT INTO SL_Zhekou(ZhekouValue) VALUES('0.7')"
        << "SELECT ZhekouSelected FROM SL_Zhekou WHERE ZhekouValue = '0.7'" << "0";
    QTest::newRow("discount order") << "INSERT INTO SL_Zhekou(ZhekouValue) VALUES('0.7')"
        << "SELECT zhekouOrder FROM SL_Zhekou WHERE ZhekouValue = '0.7'" << "0";
    QTest::newRow("operator is a clerk") << "INSERT INTO Admin(Admin_Name) VALUES('lee')"
        << "SELECT Admin_Group FROM Admin WHERE Admin_Name = 'lee'" << "1";
    QTest::newRow("sale line not returned") << "INSERT INTO S_SaleDetail(SaleID) VALUES(1)"
        << "SELECT FReturnFlag FROM S_SaleDetail" << "0";
    // ifnull turns NULL into 'none', so this row passes only when FSaleMode gets no default value.
    QTest::newRow("sale line of no known sale mode") << "INSERT INTO S_SaleDetail(SaleID) VALUES(1)"
        << "SELECT ifnull(FSaleMode, 'none') FROM S_SaleDetail" << "none";
    QTest::newRow("basket sale has no piece count") << "INSERT INTO S_Sale(UserID) VALUES(1)"
        << "SELECT NumAll FROM S_Sale" << "0";
    QTest::newRow("basket line has no goods key") << "INSERT INTO S_Order(UserID) VALUES(1)"
        << "SELECT FTiaoID FROM S_Order" << "0";
    QTest::newRow("service item shown") << "INSERT INTO TblServiceInfo(FServiceName) VALUES('洗衣')"
        << "SELECT FShowed FROM TblServiceInfo" << "1";
    QTest::newRow("goods on sale") << "INSERT INTO Pro2(Pro2Card) VALUES('A1')"
        << "SELECT Pro2Show FROM Pro2" << "1";
    // The fresh file already holds one print row. Sorting by FID descending puts the newly
    // inserted row first, and firstValue reads only that row.
    QTest::newRow("print flag") << "INSERT INTO TblPrintSet DEFAULT VALUES"
        << "SELECT FAutoPrint FROM TblPrintSet ORDER BY FID DESC" << "0";
}

void SchemaTest::newRowTakesDefault()
{
    QFETCH(QString, insert);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    QVERIFY2(run({insert}), qPrintable(m_error));
    const QVariant value = firstValue(query);
    QVERIFY2(value.isValid(), qPrintable(m_error));
    // Values are compared as text, so a default stored as the integer 0 or the text '0' both read
    // as "0".
    QCOMPARE(value.toString(), expected);
}

void SchemaTest::databaseFillsLocalDate_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("query");

    QTest::newRow("member created") << "INSERT INTO User_Info(User_Card) VALUES('1001')"
        << "SELECT User_InputDate FROM User_Info";
    QTest::newRow("points redeemed") << "INSERT INTO User_Cash(UserID) VALUES(1)"
        << "SELECT CashDate FROM User_Cash";
    QTest::newRow("sale entered") << "INSERT INTO S_Sale(UserID) VALUES(1)"
        << "SELECT SaleInputDate FROM S_Sale";
}

void SchemaTest::databaseFillsLocalDate()
{
    QFETCH(QString, insert);
    QFETCH(QString, query);

    // The stored text keeps whole seconds only, so it can fall before a sub-second start time. For
    // example, if the start is 10:00:00.700 and the stored text is "10:00:00", it would fail
    // without this; subtracting a second moves the start to 09:59:59.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY2(run({insert}), qPrintable(m_error));
    const QDateTime after = QDateTime::currentDateTime();

    const QString text = firstValue(query).toString();
    // The text must be exactly date, space, time: no 'T', no fraction of a second and no time zone
    // suffix.
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"));
    QVERIFY2(form.match(text).hasMatch(), qPrintable(text));
    // The text is read as local time and compared with the local clock, so a value filled in UTC
    // would fall outside the range wherever local time differs from UTC.
    const QDateTime stored = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(stored >= before && stored <= after, qPrintable(text));
}

void SchemaTest::cardNumberIsUnique_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("same number") << "1001" << "1001" << false;
    // Two cards that differ only in case must clash, so the uniqueness of card numbers ignores
    // case.
    QTest::newRow("same number in other case") << "ab01" << "AB01" << false;
    QTest::newRow("other number") << "1001" << "1002" << true;
}

void SchemaTest::cardNumberIsUnique()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, accepted);

    const QString insert = QStringLiteral("INSERT INTO User_Info(User_Card) VALUES('%1')");
    QVERIFY2(run({insert.arg(first)}), qPrintable(m_error));
    // The second insert must succeed or fail exactly as the row expects.
    QCOMPARE(run({insert.arg(second)}), accepted);
    // The row count confirms that a rejected insert left nothing behind: 2 rows when accepted, 1
    // when rejected.
    QCOMPARE(firstValue(QStringLiteral("SELECT COUNT(*) FROM User_Info")).toInt(), accepted ? 2 : 1);
}

void SchemaTest::balanceIsOneRowPerMemberAndItem_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<int>("service");
    QTest::addColumn<bool>("accepted");

    // Balance already holds member 1 with item 1, so only this repeated pair must be refused.
    QTest::newRow("same member and item") << 1 << 1 << false;
    QTest::newRow("same member, other item") << 1 << 2 << true;
    QTest::newRow("other member, same item") << 2 << 1 << true;
}

void SchemaTest::balanceIsOneRowPerMemberAndItem()
{
    QFETCH(int, member);
    QFETCH(int, service);
    QFETCH(bool, accepted);

    QVERIFY2(run({Balance}), qPrintable(m_error));
    // Chained arg calls fill %1 with the member and %2 with the item. For example, member 2 and
    // item 1 give VALUES(2, 1, 3, 3).
    QCOMPARE(run({QStringLiteral("INSERT INTO TblAddCardCount(FUserID, FServiceID, FCount, FEnabledCount) "
                                 "VALUES(%1, %2, 3, 3)")
                      .arg(member)
                      .arg(service)}),
             accepted);
    QCOMPARE(firstValue(QStringLiteral("SELECT COUNT(*) FROM TblAddCardCount")).toInt(), accepted ? 2 : 1);
}

void SchemaTest::viewAnswers_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // Key 0 matches no store, brand, category or guide. The view still returns the line, with NULL
    // names that IFNULL turns into empty text, giving "衬衫||".
    QTest::newRow("basket line with names not found")
        << QStringList{"INSERT INTO S_Order(UserID, StoreID, BrandID, ProSortID, DaogouID, ProName) "
                       "VALUES(7, 0, 0, 0, 0, '衬衫')"}
        << "SELECT ProName || '|' || IFNULL(BrandName, '') || '|' || IFNULL(StoreName, '') "
           "FROM S_Order_All WHERE UserID = 7"
        << "衬衫||";
    // Key 1 matches the seeded store, brand, category and guide, and the expected text is their
    // four names run together.
    QTest::newRow("basket line names")
        << QStringList{"INSERT INTO S_Order(UserID, StoreID, BrandID, ProSortID, DaogouID, ProName) "
                       "VALUES(7, 1, 1, 1, 1, '衬衫')"}
        << "SELECT StoreName || BrandName || ProSortName || DaogouName FROM S_Order_All"
        << "本店墨泉舟上衣店长";
    // A sale whose member and store are not found is still listed, with NULL in their name
    // columns.
    QTest::newRow("sale of a member not found")
        << QStringList{"INSERT INTO S_Sale(UserID, StoreID, AdminID) VALUES(0, 0, 0)"}
        << "SELECT COUNT(*) FROM S_Sale_All WHERE User_Name IS NULL AND StoreName IS NULL"
        << "1";
    // Brand 0 gives an empty brand name, while guide 1 and operator 1 resolve to the seeded names.
    QTest::newRow("sale line with brand not found")
        << QStringList{Member, Sale, SaleLine}
        << "SELECT ProName || '|' || IFNULL(BrandName, '') || '|' || DaoGouName || '|' || Admin_Name "
           "FROM S_SaleDetail_All"
        << "衬衫||店长|qorvu";
    // Both views have one row per sale line, so a sale with no lines adds nothing to either count.
    QTest::newRow("sale without lines has no line rows")
        << QStringList{Member, Sale}
        << "SELECT (SELECT COUNT(*) FROM S_SaleDetail_All) + (SELECT COUNT(*) FROM SaleView)"
        << "0";
    // The quantity can be read under its bare name and under its qualified name. The qualified
    // name is bracket-quoted because it contains a dot, and it also works inside SUM.
    QTest::newRow("line quantity bare and qualified")
        << QStringList{Member, Sale, SaleLine}
        << "SELECT [S_SaleDetail.ProShuliang] || '/' || ProShuliang || '/' || "
           "SUM([S_SaleDetail.ProShuliang]) FROM S_SaleDetail_All WHERE StoreID = 1 AND AdminID = 1"
        << "2/2/2";
    // After the line's member is changed to 9, the bare UserID and S_SaleDetail.UserID follow the
    // line, while S_Sale.UserID still reads the sale's member 1.
    QTest::newRow("line and sale members apart")
        << QStringList{Member, Sale, SaleLine, "UPDATE S_SaleDetail SET UserID = 9"}
        << "SELECT UserID || '/' || [S_SaleDetail.UserID] || '/' || [S_Sale.UserID] "
           "FROM S_SaleDetail_All"
        << "9/9/1";
    QTest::newRow("history of a member by the sale")
        << QStringList{Member, Sale, SaleLine}
        << "SELECT User_Name || '|' || ProShuLiang || '|' || FReturnFlag FROM SaleView "
           "WHERE User_ID = 1 AND FReturnFlag = 0"
        << "张三|2|0";
    // Only the sale's FCashAll of 90 is summed, and it reads back as "90.0". The store name comes
    // from the seeded store 1.
    QTest::newRow("cash of sales qualified")
        << QStringList{Member, Sale}
        << "SELECT SUM([S_Sale.FCashAll]) || '|' || StoreName FROM SL_SaleSingleView "
           "WHERE [S_Sale.SaleDate] >= '2024-05-01' AND [S_Sale.StoreID] = 1"
        << "90.0|本店";
    QTest::newRow("goods with unit not found")
        << QStringList{"INSERT INTO Pro2(Pro2Card, Pro2Name, Pro2SortID, Pro2BrandID, Pro2DanweiID) "
                       "VALUES('A1', '衬衫', 1, 1, 0)"}
        << "SELECT Pro2Name || '|' || ProSortName || '|' || BrandName || '|' || IFNULL(DanweiName, '') "
           "FROM Pro2_View_All WHERE Pro2Card = 'A1'"
        << "衬衫|上衣|墨泉舟|";
    // A negative top-up of −20 is accepted and shown. Store 0 is not found and gives an empty
    // name, and the date filter compares the stored text.
    QTest::newRow("top-up in a store not found")
        << QStringList{Member, "INSERT INTO TblAddMoney(FBillNo, UserID, FStoreID, FAddMoney, FDate) "
                               "VALUES('202405011', 1, 0, -20, '2024-05-01 09:00:00')"}
        << "SELECT User_Card || '|' || FAddMoney || '|' || IFNULL(StoreName, '') FROM AddMoneyView "
           "WHERE FDate >= '2024-05-01' AND FDate < '2024-05-02'"
        << "AB01|-20.0|";
    // Filtering by the bare and the qualified member column together still gives one row, and
    // FMemo here is the balance's own remark.
    QTest::newRow("balance filtered bare and qualified")
        << QStringList{Member, Service, Balance}
        << "SELECT COUNT(*) || '|' || [TblAddCardCount.FMemo] || '|' || FMemo || '|' || "
           "[User_Info.User_Name] FROM ServiceView WHERE FUserID = 1 AND [TblAddCardCount.FUserID] = 1"
        << "1|余额备注|余额备注|张三";
    // A balance whose member does not exist is still listed, with a NULL User_Name.
    QTest::newRow("balance of a member not found")
        << QStringList{Service, Balance}
        << "SELECT COUNT(*) FROM AddCardCountView WHERE [TblAddCardCount.FUserID] = 1 AND User_Name IS NULL"
        << "1";
    // In this picker, FMemo is the service item's remark, not the balance's, and FID is the item's
    // key.
    QTest::newRow("picker shows the item's remark")
        << QStringList{Member, Service, Balance}
        << "SELECT FID || '|' || FServiceCard || '|' || FMemo FROM QueryServiceView "
           "WHERE FShowed = 1 AND FUserID = 1"
        << "1|X01|项目备注";
    // With no service item row, the balance does not appear in the picker at all.
    QTest::newRow("picker drops a balance of an unknown item")
        << QStringList{Member, Balance}
        << "SELECT COUNT(*) FROM QueryServiceView"
        << "0";
    // Guide 0 gives an empty name, while store 1 and operator 1 resolve to the seeded names.
    QTest::newRow("top-up history with guide not found")
        << QStringList{Member, Service,
                       "INSERT INTO TblAddCardCountHistory(FUserID, FServiceID, FDaoGouID, FStoreID, "
                       "FAdminID, FCount, FAfterCount) VALUES(1, 1, 0, 1, 1, 5, 5)"}
        << "SELECT [TblAddCardCountHistory.FCount] || '|' || IFNULL(DaoGouName, '') || '|' || "
           "StoreName || '|' || Admin_Name FROM AddCardCountHistoryView "
           "WHERE [TblAddCardCountHistory.FUserID] = 1"
        << "5||本店|qorvu";
    // A usage line is listed with no bill row present. No store was given, so the qualified store
    // name reads empty.
    QTest::newRow("count use line qualified")
        << QStringList{Member, Service, CountBillLine}
        << "SELECT [User_Info.User_Card] || '|' || [TblServiceInfo.FServiceName] || '|' || "
           "[TblCardCountSaleHistory.FCount] || '|' || IFNULL([SL_Store.StoreName], '') "
           "FROM CardCountSaleDView WHERE [TblCardCountSaleHistory.FUserID] = 1"
        << "AB01|洗衣|2|";
    // The bill and its one line are joined on FBillNo, and the operator name comes from Admin
    // through the qualified column.
    QTest::newRow("count bill with its line")
        << QStringList{Member, Service, CountBill, CountBillLine}
        << "SELECT [TblCardCountSale.FBillNo] || '|' || [TblCardCountSaleHistory.FCount] || '|' || "
           "[User_Info.User_Name] || '|' || [Admin.Admin_Name] FROM TblCardCountSaleView "
           "WHERE [TblCardCountSale.FUserID] = 1"
        << "2024511|2|张三|qorvu";
    // A second store is added, and a second line on the same bill names guide 2 and that store.
    // The expected text shows each line's names come from its own keys: the first line gives '-'
    // for both, and the second gives its own guide and store.
    QTest::newRow("count bill lines name their own guide and store")
        << QStringList{Member, Service, CountBill, CountBillLine,
                       "INSERT INTO SL_Store(StoreName, StoreShow) VALUES('分店', '1')",
                       "INSERT INTO TblCardCountSaleHistory(FBillNo, FUserID, FServiceID, FCount, FDaoGouID, "
                       "FStoreID, FAdminID) VALUES('2024511', 1, 1, -2, 2, 2, 1)"}
        << "SELECT group_concat([TblCardCountSaleHistory.FCount] || ' ' || ifnull(DaoGouName, '-') || ' ' || "
           "ifnull(StoreName, '-'), ';') FROM TblCardCountSaleView WHERE [TblCardCountSale.FBillNo] = '2024511'"
        << "2 - -;-2 营业员 分店";
    // A bill with no lines gives no rows in this view.
    QTest::newRow("count bill without lines")
        << QStringList{Member, Service, CountBill}
        << "SELECT COUNT(*) FROM TblCardCountSaleView"
        << "0";
}

void SchemaTest::viewAnswers()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    QVERIFY2(run(setup), qPrintable(m_error));
    const QVariant value = firstValue(query);
    QVERIFY2(value.isValid(), qPrintable(m_error));
    QCOMPARE(value.toString(), expected);
}

void SchemaTest::freshDatabaseHolds_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // The journal mode is stored in the file, so a new connection reading the fresh file reports
    // "wal".
    QTest::newRow("write-ahead log") << "PRAGMA journal_mode" << "wal";
    // The seeded operator has group 99, unlike the default group 1 that a newly added operator
    // gets.
    QTest::newRow("administrator") << "SELECT Admin_Group FROM Admin "
                                      "WHERE Admin_Name = 'qorvu' AND Admin_Pwd = 'qorvu'" << "99";
    QTest::newRow("one settings row") << "SELECT COUNT(*) FROM DataSeting" << "1";
    // The seeded SaoMaYes is 0. The sale tests set it to 2 or 3 themselves.
    QTest::newRow("settings") << "SELECT CashSeting || '|' || JifenSeting || '|' || JifenModiYesOrNo "
                                 "|| '|' || JinEModiYesOrNo || '|' || FFloatNum || '|' || SaoMaYes "
                                 "|| '|' || FEnabledCard FROM DataSeting" << "100|100|0|0|2|0|0";
    // piaowei2 to piaowei5 are joined with no separator and are expected to add nothing. Because
    // || with NULL yields NULL, they must be empty text, not NULL.
    QTest::newRow("receipt settings")
        << "SELECT PrintYesOrNo || '|' || PrintBig || '|' || Biaoti || '|' || piaowei1 || '|' || "
           "piaowei2 || piaowei3 || piaowei4 || piaowei5 || '|' || FPrintCount FROM DataSeting"
        << "0|1|墨泉舟服装店|谢谢惠顾，欢迎再次光临！||1";
    QTest::newRow("print settings row") << "SELECT COUNT(*) || '|' || MAX(FAutoPrint) FROM TblPrintSet"
                                        << "1|0";
    QTest::newRow("sexes") << "SELECT group_concat(SexName, ',') FROM "
                              "(SELECT SexName FROM User_Sex ORDER BY SexID)" << "男,女";
    // At least 21 years are needed, because the next rows read the 21st year at OFFSET 20.
    QTest::newRow("at least 21 birth years") << "SELECT COUNT(*) >= 21 FROM Date_Year" << "1";
    // Counts pairs where a later key has an equal or earlier year. Zero such pairs means the years
    // rise strictly with YearID.
    QTest::newRow("birth years rise with their keys")
        << "SELECT COUNT(*) FROM Date_Year a JOIN Date_Year b ON a.YearID < b.YearID "
           "AND CAST(a.YearName AS INTEGER) >= CAST(b.YearName AS INTEGER)" << "0";
    QTest::newRow("first birth year") << "SELECT YearName FROM Date_Year ORDER BY YearID" << "1950";
    QTest::newRow("preselected birth year") << "SELECT YearName FROM Date_Year ORDER BY YearID LIMIT 1 OFFSET 20"
                                            << "1970";
    // Years run from 1950 to the current year Y, which is Y − 1949 rows. The highest YearID must
    // equal that count and the highest year must be Y.
    QTest::newRow("birth years up to this year")
        << "SELECT COUNT(*) || '|' || MAX(YearID) || '|' || MAX(CAST(YearName AS INTEGER)) FROM Date_Year"
        << QStringLiteral("%1|%1|%2").arg(QDate::currentDate().year() - 1949).arg(QDate::currentDate().year());
    QTest::newRow("months") << "SELECT group_concat(MonthName, ',') FROM "
                               "(SELECT MonthName FROM Date_Month ORDER BY MonthID)"
                            << "1,2,3,4,5,6,7,8,9,10,11,12";
    // All 31 days must have a DayName equal to their key written as text, with keys running from 1
    // to 31.
    QTest::newRow("days") << "SELECT COUNT(*) || '|' || MIN(DayID) || '|' || MAX(DayID) FROM Date_Day "
                             "WHERE DayName = CAST(DayID AS TEXT)" << "31|1|31";
    QTest::newRow("shown store") << "SELECT group_concat(StoreName) FROM SL_Store WHERE StoreShow = '1'"
                                 << "本店";
    // Shown units are ordered by DanweiOrder from high to low, with the key breaking ties.
    QTest::newRow("units") << "SELECT group_concat(DanweiName, ',') FROM (SELECT DanweiName FROM "
                              "SL_Danwei WHERE DanweiShow = '1' ORDER BY DanweiOrder DESC, DanweiID)"
                           << "件,条,套,双";
    QTest::newRow("shown brands") << "SELECT COUNT(*) > 0 FROM SL_Brand WHERE BrandShow = '1'" << "1";
    QTest::newRow("shown categories") << "SELECT COUNT(*) > 0 FROM SL_ProSort WHERE ProSortShow = '1'"
                                      << "1";
    QTest::newRow("shown sales guides") << "SELECT COUNT(*) > 0 FROM SL_DaoGou WHERE DaoGouShow = '1'"
                                        << "1";
    // Exactly one discount is the default, and its value is 1.
    QTest::newRow("one default discount")
        << "SELECT COUNT(*) || '|' || MAX(ZhekouValue) FROM SL_Zhekou WHERE ZhekouSelected = '1'"
        << "1|1";
    QTest::newRow("discounts in stored order")
        << "SELECT group_concat(ZhekouValue, ',') FROM (SELECT ZhekouValue FROM SL_Zhekou ORDER BY ZhekouID)"
        << "1,0.95,0.9,0.85,0.8";
    // Key order and setting order must give the same list, so either way of sorting shows the
    // discounts the same.
    QTest::newRow("discounts in settings order")
        << "SELECT group_concat(ZhekouValue, ',') FROM (SELECT ZhekouValue FROM SL_Zhekou ORDER BY zhekouOrder)"
        << "1,0.95,0.9,0.85,0.8";
    // A fresh file holds seed lookups only, with no members, sales or goods.
    QTest::newRow("no members, sales or goods") << "SELECT (SELECT COUNT(*) FROM User_Info) + "
                                                   "(SELECT COUNT(*) FROM S_Sale) + (SELECT COUNT(*) FROM Pro2)"
                                                << "0";
}

void SchemaTest::freshDatabaseHolds()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);

    // No setup is run, so each row reads the file exactly as init created it.
    const QVariant value = firstValue(query);
    QVERIFY2(value.isValid(), qPrintable(m_error));
    QCOMPARE(value.toString(), expected);
}

// This test touches only SQL, so it runs without a GUI application object.
QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
