// The shared SQL helpers: the apostrophe replacement and the name-to-key lookups.
#include "app/Registry.h"
#include "core/MyFunctionForm.h"
#include "tests/support/TestSupport.h"

#include <QTest>

// Qt Test cases for TMyFunctionForm::SafeSql, the free function escapeSql, and the three
// name-to-key lookups, which run against the database a ProgramFixture provides.
class TestMyFunction : public QObject {
    Q_OBJECT

private slots:
    void safeSql_data();
    void safeSql();
    void escapeSqlDoublesApostrophes_data();
    void escapeSqlDoublesApostrophes();
    void lookups_data();
    void lookups();
    void firstOfTwoEqualNamesWins();
};

// Each row pairs an input with the text SafeSql must return: every ASCII apostrophe becomes U+2019
// and double quotes pass unchanged, a full surrogate pair survives, and a lone surrogate half is
// removed.
void TestMyFunction::safeSql_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The expected quote is built from its code point, so the rows do not depend on how the source
    // file encodes it.
    const QString quote(QChar(0x2019));
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no apostrophe") << "张三 abc" << "张三 abc";
    QTest::newRow("one") << "O'Neil" << "O" + quote + "Neil";
    QTest::newRow("two") << "''" << quote + quote;
    QTest::newRow("double quote untouched") << "a\"b" << "a\"b";
    // These four UTF-8 bytes make one character that QString stores as two UTF-16 units, so
    // left(1) and right(1) below yield the lone halves.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("character pair kept") << "a" + smile + "'" << "a" + smile + quote;
    // Dropping the lone half does not stop the apostrophe after it being replaced: "a" + half +
    // "'" comes out as "a" + quote.
    QTest::newRow("lone first half dropped") << "a" + smile.left(1) + "'" << "a" + quote;
    QTest::newRow("lone second half dropped") << smile.right(1) + "b" << "b";
}

void TestMyFunction::safeSql()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TMyFunctionForm::SafeSql(text), expected);
}

// escapeSql doubles the apostrophe, as a SQL literal needs, instead of replacing it; surrogate
// handling matches SafeSql.
void TestMyFunction::escapeSqlDoublesApostrophes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("apostrophe doubled") << "O'Neil" << "O''Neil";
    QTest::newRow("character pair kept") << smile + "'" << smile + "''";
    QTest::newRow("lone first half dropped") << "a" + smile.left(1) + "'" << "a''";
}

void TestMyFunction::escapeSqlDoublesApostrophes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(escapeSql(text), expected);
}

// table picks both the lookup and the table the row is inserted into; stored is the inserted name;
// found says whether the lookup must return that row's key or 0.
void TestMyFunction::lookups_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("found");

    QTest::newRow("brand found") << "SL_Brand" << "测试牌" << "测试牌" << true;
    QTest::newRow("brand empty name") << "SL_Brand" << "" << "测试牌" << false;
    QTest::newRow("brand missing") << "SL_Brand" << "没有" << "测试牌" << false;
    // Names are compared as they stand: a trailing blank on one side only misses, and the same
    // blanks on both sides hit.
    QTest::newRow("brand trailing blank not trimmed") << "SL_Brand" << "测试牌 " << "测试牌" << false;
    QTest::newRow("brand same blanks") << "SL_Brand" << "测试牌 " << "测试牌 " << true;
    QTest::newRow("brand with apostrophe") << "SL_Brand" << "Levi's" << "Levi's" << true;
    QTest::newRow("unit found") << "SL_Danwei" << "打" << "打" << true;
    QTest::newRow("category found") << "SL_ProSort" << "测试类" << "测试类" << true;
    // Only the category row checks case: "JEANS" finds "jeans".
    QTest::newRow("category case-insensitive") << "SL_ProSort" << "JEANS" << "jeans" << true;
}

void TestMyFunction::lookups()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(bool, found);
    ProgramFixture f;
    f.signIn();
    // The table gives the column prefix, e.g. SL_Danwei gives DanweiName and DanweiID; any other
    // table than the first two falls to ProSort.
    const QString prefix = table == "SL_Brand" ? "Brand" : table == "SL_Danwei" ? "Danwei" : "ProSort";
    // The apostrophe is doubled on a copy, so the row holds the name exactly as stored and the
    // fetched value stays untouched.
    f.database().exec("insert into " + table + " (" + prefix + "Name) values ('" + QString(stored).replace("'", "''") + "')");
    // The key read is the largest in the table, the one of the row just inserted.
    const int key = f.database().scalar("select max(" + prefix + "ID) from " + table).toInt();

    TMyFunctionForm *helpers = f.registry().MyFunctionForm;
    const int answer = prefix == "Brand" ? helpers->BrandIdByName(name)
                       : prefix == "Danwei" ? helpers->DanweiIdByName(name)
                                            : helpers->ProSortIdByName(name);
    // A miss must give 0, even on the empty name while the table has rows.
    QCOMPARE(answer, found ? key : 0);
}

void TestMyFunction::firstOfTwoEqualNamesWins()
{
    ProgramFixture f;
    f.signIn();
    f.database().exec("insert into SL_Brand (BrandName) values ('双胞胎')");
    f.database().exec("insert into SL_Brand (BrandName) values ('双胞胎')");
    // With two equal names, the lookup must return the smaller key, the row inserted first.
    const int first = f.database().scalar("select min(BrandID) from SL_Brand where BrandName = '双胞胎'").toInt();
    QCOMPARE(f.registry().MyFunctionForm->BrandIdByName("双胞胎"), first);
}

QTEST_MAIN(TestMyFunction)
#include "tst_myfunction.moc"
