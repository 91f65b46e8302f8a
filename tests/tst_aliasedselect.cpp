// Grid statements with aliased columns: which base column each alias writes, and the row posts.
#include "core/LoginForm.h"
#include "platform/db/Db.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestSupport.h"

#include <QTest>

// Checks db::describeAliasedSelect, which turns a select with aliased columns into its table, its
// key column and each alias paired with the base column it writes, and db::postAliasedRow, which
// inserts when the key is empty and otherwise updates the row with that key, returning the row's
// key. Computed and table-qualified columns get an empty base and are not written, and neither is
// the key. A read fault while describing must raise db::DbError, and the next call must read the
// key afresh.
class TestAliasedSelect : public QObject {
    Q_OBJECT

private slots:
    void describesColumns_data();
    void describesColumns();
    void postsInsertAndUpdateByAlias();
    void computedAndKeyColumnsAreNeverWritten();
    void keyThatCouldNotBeReadIsReadAgain();
};

void TestAliasedSelect::describesColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("pairs");   // alias=base

    QTest::newRow("operators") << "Select Admin_ID as 序号,Admin_Name as 操作员, Admin_Pwd as 密码, Admin_Group as 权限 "
                                  "from Admin Order by Admin_ID"
                               << "Admin" << "Admin_ID"
                               << QStringList{"序号=Admin_ID", "操作员=Admin_Name", "密码=Admin_Pwd", "权限=Admin_Group"};
    QTest::newRow("discounts") << "Select ZhekouID as 序号,ZhekouValue as 折扣,zhekouSelected as 默认折扣 from SL_Zhekou "
                                  "Order by zhekouOrder"
                               << "SL_Zhekou" << "ZhekouID"
                               << QStringList{"序号=ZhekouID", "折扣=ZhekouValue", "默认折扣=zhekouSelected"};
    // A column without an alias pairs with itself, and an alias written without "as" and bracketed
    // names are read too.
    QTest::newRow("no alias, bare alias, brackets")
        << "select BrandID, BrandName 品牌, [BrandOrder] as [顺序] from [SL_Brand]"
        << "SL_Brand" << "BrandID" << QStringList{"BrandID=BrandID", "品牌=BrandName", "顺序=BrandOrder"};
    // A computed expression and a table-qualified column both get an empty base.
    QTest::newRow("computed and qualified columns")
        << "select StoreID as 序号, StoreName & '店' as 店名, Upper(StoreName) as 大写, SL_Store.StoreShow as 显示 "
           "from SL_Store"
        << "SL_Store" << "StoreID" << QStringList{"序号=StoreID", "店名=", "大写=", "显示="};
}

void TestAliasedSelect::describesColumns()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QStringList, pairs);
    ProgramFixture f;
    f.showLogin();
    const db::AliasedColumns described = db::describeAliasedSelect(*sharedConnection(), sql);
    QCOMPARE(described.table, table);
    // The key is compared without regard to case.
    QCOMPARE(described.key.toLower(), key.toLower());
    QStringList actual;
    for (const auto &[alias, base] : described.columns)
        actual << alias + "=" + base;
    QCOMPARE(actual, pairs);
    // In every row the first pair's alias is the key and the last one is not.
    QVERIFY(described.isKey(pairs.first().section('=', 0, 0)));
    QVERIFY(!described.isKey(pairs.last().section('=', 0, 0)));
}

void TestAliasedSelect::postsInsertAndUpdateByAlias()
{
    ProgramFixture f;
    f.showLogin();
    const db::AliasedColumns brands = db::describeAliasedSelect(
        *sharedConnection(), "Select BrandID as 序号,BrandName as 品牌 from SL_Brand Order by BrandID");
    // An empty key inserts; the value with an apostrophe must be stored as given.
    const QVariant key = db::postAliasedRow(*sharedConnection(), brands, {}, {{"品牌", "Levi's"}});
    QVERIFY(key.toInt() > 0);
    QCOMPARE(f.database().scalar("select BrandName from SL_Brand where BrandID = " + key.toString()), QString("Levi's"));
    // Passing the returned key updates that row and gives the same key back; a single Lee row
    // shows no second insert happened.
    QCOMPARE(db::postAliasedRow(*sharedConnection(), brands, key, {{"品牌", "Lee"}}).toInt(), key.toInt());
    QCOMPARE(f.database().scalar("select BrandName from SL_Brand where BrandID = " + key.toString()), QString("Lee"));
    QCOMPARE(f.database().count("select count(*) from SL_Brand where BrandName = 'Lee'"), 1);
}

void TestAliasedSelect::computedAndKeyColumnsAreNeverWritten()
{
    ProgramFixture f;
    f.showLogin();
    const db::AliasedColumns stores = db::describeAliasedSelect(
        *sharedConnection(), "select StoreID as 序号, StoreName as 店名, Upper(StoreName) as 大写 from SL_Store");
    // The key alias gets 999 and the computed alias X; neither may reach the table.
    const QVariant key = db::postAliasedRow(*sharedConnection(), stores, {},
                                            {{"序号", 999}, {"店名", "分店"}, {"大写", "X"}});
    // The new key is assigned by the table, not taken from 999.
    QVERIFY(key.toInt() != 999);
    QCOMPARE(f.database().scalar("select StoreName from SL_Store where StoreID = " + key.toString()), QString("分店"));
    QCOMPARE(f.database().count("select count(*) from SL_Store where StoreID = 999"), 0);
}

// A table's key that could not be read raises the engine's error, and is read again next time
// instead of the table passing for one without a key.
void TestAliasedSelect::keyThatCouldNotBeReadIsReadAgain()
{
    FaultyDisk disk;
    ProgramFixture f;
    f.showLogin();
    const QString sql = QStringLiteral("Select StoreID as 序号,StoreName as 店名 from SL_Store Order by StoreID");
    // Another counter writes, so the program reads the file afresh.
    f.database().exec(QStringLiteral("update DataSeting set Biaoti = Biaoti"));
    disk.inject(FaultyDisk::Fault::Unreadable);
    // The call throws while the fault holds; once it is removed, the same call gives the key
    // StoreID.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::describeAliasedSelect(*sharedConnection(), sql));
    disk.inject(FaultyDisk::Fault::None);
    QCOMPARE(db::describeAliasedSelect(*sharedConnection(), sql).key, QString("StoreID"));
}

QTEST_MAIN(TestAliasedSelect)
#include "tst_aliasedselect.moc"
