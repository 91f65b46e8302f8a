// The data-access layer on a real database file: opening, reading by name, insert/edit/post,
// executed statements, transactions, errors and the connection strings.
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "tests/support/TestSupport.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Qt Test suite that drives the db layer against a temporary database. Before every test function
// and every data row, `init` builds a fresh TempDatabase and an unopened `Connection`, and
// `cleanup` destroys them in reverse order. Each test puts a `DataSet` on that connection, sets
// command text, then opens, executes or posts. It checks results through the `DataSet` itself and
// again through TempDatabase's own `scalar` and `addMember` helpers. `raisedError` turns a thrown
// `DbError` into a value, so tests can compare its message and statement.
const QString kJetConnection =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=RGU_Wycfdm.byd;Persist Security Info=False");
// Used only by the parsing tests below; no test opens a connection with it.
const QString kServerConnection = QStringLiteral(
    "Provider=SQLOLEDB.1;Password=kt52907314mbrsoqle;Persist Security Info=True;User ID=davuredadedoru;"
    "Initial Catalog=MoquanZhou_JXC;Data Source=(local)");

// Builds the same form as `kJetConnection` with another data source, so the string read back from
// a connection can be compared with a second call of this function.
QString jetConnectionTo(const QString &file)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Persist Security Info=False";
}

// The DbError an action raised (an empty one when it raised none).
db::DbError raisedError(const std::function<void()> &action)
{
    // Only `DbError` is caught here; any other exception, such as `rtl::ConvertError`, passes
    // through and fails the test unless the caller expects it.
    try {
        action();
    } catch (const db::DbError &error) {
        return error;
    }
    return db::DbError(QString());
}

} // namespace

// Each private slot is run by Qt Test as one test. A slot named with `_data` supplies rows that
// `QFETCH` reads in the slot of the same name without it, and that slot runs once per row.
class TestDb : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingNeverCreatesTheFile_data();
    void openingNeverCreatesTheFile();
    void fileThatIsNoDatabaseRaises();
    void opensLazilyAndCloses();
    void newConnectionStringClosesTheOpenOne();
    void connectionSettingsApplied_data();
    void connectionSettingsApplied();
    void doubleQuotedNameIsNoText();

    void fieldsReadByNameIgnoringCase();
    void missingFieldRaises();
    void fieldConversions_data();
    void fieldConversions();
    void textThatIsNoNumberRaisesConversionError();
    void forwardWalk();
    void readingPastTheLastRowRaises();

    void insertPostReturnsTheKeyAndKeepsTheRow();
    void editPostUpdatesOnlyThatRow();
    void datesAreWrittenAsLocaleText_data();
    void datesAreWrittenAsLocaleText();
    void assigningAnUnknownFieldRaises();
    void postWithoutInsertOrEditRaises();

    void executeReturnsRowsAffected_data();
    void executeReturnsRowsAffected();
    void transactionKeepsOnlyCommittedWork_data();
    void transactionKeepsOnlyCommittedWork();
    void secondTransactionOnAConnectionRaises();

    void failingStatementNamesTheStatementAsBuilt_data();
    void failingStatementNamesTheStatementAsBuilt();
    void dataSetWithoutConnectionRaises();

    void parsesTheProgramsConnectionStrings();
    void rejectsOtherConnectionStrings_data();
    void rejectsOtherConnectionStrings();

private:
    // Queries the file through TempDatabase rather than `m_connection`, so checks see what was
    // stored, not what the `DataSet` still holds.
    QString scalar(const QString &sql);
    // Returns the new member's key; `editPostUpdatesOnlyThatRow` compares it with the key that
    // `post` returns.
    int addMember(const QString &card, const QString &name);

    std::unique_ptr<TempDatabase> m_database;
    std::unique_ptr<db::Connection> m_connection;
};

void TestDb::init()
{
    // A fresh database per test and per data row keeps one test's rows out of the next; for
    // example, the insert test expects exactly 2 sales.
    m_database = std::make_unique<TempDatabase>();
    m_connection = std::make_unique<db::Connection>();
    // Setting the string does not open the connection; `opensLazilyAndCloses` relies on it still
    // being closed here.
    m_connection->setConnectionString(kJetConnection);
}

void TestDb::cleanup()
{
    // The connection goes first, so it is closed before the temporary database it reads is
    // removed.
    m_connection.reset();
    m_database.reset();
}

QString TestDb::scalar(const QString &sql) { return m_database->scalar(sql); }

int TestDb::addMember(const QString &card, const QString &name)
{
    return m_database->addMember(card, {{"User_Name", name}});
}

void TestDb::openingNeverCreatesTheFile_data()
{
    QTest::addColumn<QString>("dataSource");
    // Covers a missing file, a missing folder, and a name with non-ASCII characters and blanks.
    QTest::newRow("missing file in the current folder") << "missing.byd";
    QTest::newRow("missing folder") << "no-such-folder/RGU_Wycfdm.byd";
    QTest::newRow("name with Chinese and blanks") << "墨泉舟 数据.byd";
}

void TestDb::openingNeverCreatesTheFile()
{
    QFETCH(QString, dataSource);
    db::Connection connection;
    connection.setConnectionString(jetConnectionTo(dataSource));
    db::DataSet dataSet(&connection);
    dataSet.setCommandText("select * from DataSeting ");

    const db::DbError error = raisedError([&] { dataSet.open(); });
    // The message must carry the path resolved against the current folder, not the relative text
    // given.
    QVERIFY2(error.message().contains(QFileInfo(dataSource).absoluteFilePath()), qPrintable(error.message()));
    QVERIFY(!QFileInfo::exists(dataSource));
    QVERIFY(!connection.isOpen());
    // A failed open leaves no half-open state, so a second attempt fails again the same way.
    QVERIFY(!raisedError([&] { dataSet.open(); }).message().isEmpty());    // still an error, still no file
    QVERIFY(!QFileInfo::exists(dataSource));
}

void TestDb::fileThatIsNoDatabaseRaises()
{
    // 4096 bytes of 'x' make a file that exists but holds no database.
    QFile file("notes.byd");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    db::Connection connection;
    connection.setConnectionString(jetConnectionTo("notes.byd"));
    db::DataSet dataSet(&connection);
    dataSet.setCommandText("select * from DataSeting ");

    QCOMPARE(raisedError([&] { dataSet.open(); }).message(), QString("file is not a database"));
    QVERIFY(!connection.isOpen());
    // The failed open must neither truncate nor rewrite the file.
    QCOMPARE(QFileInfo("notes.byd").size(), 4096);
}

void TestDb::opensLazilyAndCloses()
{
    QVERIFY(!m_connection->isOpen());
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select * from DataSeting ");
    // Opening the data set is what opens the connection.
    dataSet.open();
    QVERIFY(m_connection->isOpen());
    QCOMPARE(dataSet.recordCount(), 1);
    m_connection->close();
    QVERIFY(!m_connection->isOpen());
    // After an explicit close, the next open reconnects on its own.
    dataSet.open();     // the next statement opens it again
    QVERIFY(m_connection->isOpen());
}

void TestDb::newConnectionStringClosesTheOpenOne()
{
    // `database()` forces the connection open.
    m_connection->database();
    QVERIFY(m_connection->isOpen());
    // A new string closes the open connection and is kept exactly as given.
    m_connection->setConnectionString(jetConnectionTo("other.byd"));
    QVERIFY(!m_connection->isOpen());
    QCOMPARE(m_connection->connectionString(), jetConnectionTo("other.byd"));
}

void TestDb::connectionSettingsApplied_data()
{
    QTest::addColumn<QString>("pragma");
    QTest::addColumn<QString>("value");
    // Settings the connection applies when it opens, in the form the engine reports them.
    QTest::newRow("no foreign keys") << "PRAGMA foreign_keys" << "0";
    QTest::newRow("write-ahead log") << "PRAGMA journal_mode" << "wal";
    QTest::newRow("full sync") << "PRAGMA synchronous" << "2";
}

void TestDb::connectionSettingsApplied()
{
    QFETCH(QString, pragma);
    QFETCH(QString, value);
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText(pragma);
    dataSet.open();
    QCOMPARE(dataSet.fieldAt(0, 0).asString(), value);
}

void TestDb::doubleQuotedNameIsNoText()
{
    db::DataSet dataSet(m_connection.get());
    // A double-quoted name must resolve as a column. With the misspelled name, open fails and
    // names the column instead of returning the quoted text as a string.
    dataSet.setCommandText("select \"Admin_Nmae\" from Admin");
    QVERIFY(raisedError([&] { dataSet.open(); }).message().contains("Admin_Nmae"));
}

void TestDb::fieldsReadByNameIgnoringCase()
{
    db::DataSet dataSet(m_connection.get());
    // Table, column and `Admin_Name` value are all written in another case, and the row is still
    // found.
    dataSet.setCommandText("Select * from admin where admin_name = 'QORVU'");
    dataSet.open();
    QCOMPARE(dataSet.recordCount(), 1);
    QCOMPARE(dataSet.fieldByName("ADMIN_GROUP").asString(), QString("99"));
    // `name()` returns the column's declared spelling, not the spelling asked for.
    QCOMPARE(dataSet.fieldByName("admin_id").name(), QString("Admin_ID"));
    QVERIFY(dataSet.hasField("Admin_pwd"));
}

void TestDb::missingFieldRaises()
{
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select * from Admin");
    dataSet.open();
    const db::DbError error = raisedError([&] { dataSet.fieldByName("Admin_Nmae"); });
    QCOMPARE(error.message(), QString("字段 'Admin_Nmae' 不存在"));
    // The error also carries the command text that the data set was opened with.
    QCOMPARE(error.statement(), QString("select * from Admin"));
    QVERIFY(!dataSet.hasField("Admin_Nmae"));
}

void TestDb::fieldConversions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<double>("number");

    // NULL has no type id, so the test skips the type check for it. Its readers give empty text,
    // 0, and an invalid date.
    QTest::newRow("NULL") << "NULL" << int(QMetaType::UnknownType) << true << "" << 0 << 0.0;
    QTest::newRow("integer") << "12" << int(QMetaType::LongLong) << false << "12" << 12 << 12.0;
    QTest::newRow("real") << "2.25" << int(QMetaType::Double) << false << "2.25" << 2 << 2.25;
    // `asInteger` rounds half to even: 2.5 gives 2, and 2.25 also gives 2.
    QTest::newRow("real with a half rounds to even") << "2.5" << int(QMetaType::Double) << false << "2.5" << 2 << 2.5;
    // A whole real reads back as "95", with no fraction.
    QTest::newRow("whole real") << "95.0" << int(QMetaType::Double) << false << "95" << 95 << 95.0;
    // Text with a leading blank still converts: ' 7' gives 7 and 7.0, while `asString` keeps the
    // blank.
    QTest::newRow("text number") << "' 7'" << int(QMetaType::QString) << false << " 7" << 7 << 7.0;
}

void TestDb::fieldConversions()
{
    QFETCH(QString, expression);
    QFETCH(int, type);
    QFETCH(bool, isNull);
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(double, number);

    db::DataSet dataSet(m_connection.get());
    // The alias is written "Value" here and read as "value" below, so the lookup ignores case.
    dataSet.setCommandText("select " + expression + " as Value");
    dataSet.open();
    const db::Field field = dataSet.fieldByName("value");
    if (!isNull)
        QCOMPARE(field.value().typeId(), type);
    QCOMPARE(field.isNull(), isNull);
    QCOMPARE(field.asString(), text);
    QCOMPARE(field.asInteger(), integer);
    QCOMPARE(field.asFloat(), number);
    // `asCurrency` gives the same number as `asFloat` in every row.
    QCOMPARE(field.asCurrency(), number);
    if (isNull)
        QVERIFY(!field.asDateTime().isValid());
}

void TestDb::textThatIsNoNumberRaisesConversionError()
{
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select 'abc' as Value, '2026-12-05 10:30:00' as Moment");
    dataSet.open();
    // Non-numeric text raises `rtl::ConvertError`, not `DbError`, so `raisedError` could not catch
    // it.
    QVERIFY_THROWS_EXCEPTION(rtl::ConvertError, dataSet.fieldByName("Value").asInteger());
    QVERIFY_THROWS_EXCEPTION(rtl::ConvertError, dataSet.fieldByName("Value").asFloat());
    // Text in "yyyy-MM-dd hh:mm:ss" form parses as a date and time.
    QCOMPARE(dataSet.fieldByName("Moment").asDateTime(), QDateTime(QDate(2026, 12, 5), QTime(10, 30)));
}

void TestDb::forwardWalk()
{
    addMember("A1", "甲");
    addMember("A2", "乙");
    addMember("A3", "丙");
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select User_Name from User_Info order by User_ID");
    dataSet.open();
    QCOMPARE(dataSet.recordCount(), 3);
    QStringList names;
    // `eof` turns true only after `next` passes the last row, so all three names are read.
    for (; !dataSet.eof(); dataSet.next())
        names << dataSet.fieldByName("User_Name").asString();
    QCOMPARE(names, QStringList({"甲", "乙", "丙"}));
    // `next` at the end is a no-op.
    dataSet.next();     // stays at the end
    QVERIFY(dataSet.eof());
    dataSet.first();
    QCOMPARE(dataSet.fieldByName("User_Name").asString(), QString("甲"));
    // `moveTo` counts from 0, so index 2 is the third row.
    dataSet.moveTo(2);
    QCOMPARE(dataSet.fieldByName("User_Name").asString(), QString("丙"));
}

void TestDb::readingPastTheLastRowRaises()
{
    db::DataSet dataSet(m_connection.get());
    // No member has key 0, so the result is empty.
    dataSet.setCommandText("select * from User_Info where User_ID = 0");
    dataSet.open();
    QVERIFY(dataSet.eof());
    QVERIFY(dataSet.isEmpty());
    // The column list is known even with no rows, but reading a value with no current row raises.
    QVERIFY(dataSet.hasField("User_Card"));
    QVERIFY(!raisedError([&] { dataSet.fieldByName("User_Card"); }).message().isEmpty());
}

void TestDb::insertPostReturnsTheKeyAndKeepsTheRow()
{
    db::DataSet dataSet(m_connection.get());
    // Matches no row; it is opened only to get the column set for inserting.
    dataSet.setCommandText("Select * from S_Sale where SaleID = 0");
    dataSet.open();
    QList<qint64> keys;
    for (const double price : {12.5, 30.0}) {
        dataSet.insert();
        // The name is in lower case; assignment finds the column regardless of case.
        dataSet.setField("userid", 5);
        dataSet.setField("PriceAll", price);
        dataSet.setField("FBillNo", "零售2026121");
        // `post` returns the new key and leaves the row in the data set, so the record count goes
        // from 0 to 1 to 2.
        keys << dataSet.post();
        QCOMPARE(dataSet.fieldByName("SaleID").value().toLongLong(), keys.last());
        QCOMPARE(dataSet.fieldByName("PriceAll").asFloat(), price);
        // The column was never set, yet it has a value after `post`, so the posted row is read
        // back from the file.
        QVERIFY(!dataSet.fieldByName("SaleInputDate").isNull());     // the table's default, read back
    }
    QCOMPARE(dataSet.recordCount(), 2);
    QVERIFY(keys.at(0) > 0 && keys.at(1) > keys.at(0));
    QCOMPARE(scalar(QString("select PriceAll from S_Sale where SaleID = %1").arg(keys.at(0))), QString("12.5"));
    QCOMPARE(scalar(QString("select FBillNo from S_Sale where SaleID = %1").arg(keys.at(1))), QString("零售2026121"));
    QCOMPARE(scalar("select count(*) from S_Sale"), QString("2"));
}

void TestDb::editPostUpdatesOnlyThatRow()
{
    addMember("A1", "甲");
    const int second = addMember("A2", "乙");
    addMember("A3", "丙");
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select * from user_info order by user_id");     // names in any case
    dataSet.open();
    // Row 1 is the second member, so `post` must return that member's key.
    dataSet.moveTo(1);
    dataSet.edit();
    dataSet.setField("User_Name", "新名");
    dataSet.setField("User_ChuZhi", 88.5);
    QCOMPARE(dataSet.fieldByName("User_Name").asString(), QString("新名"));     // read before posting
    QCOMPARE(dataSet.post(), qint64(second));

    QCOMPARE(dataSet.fieldByName("User_Name").asString(), QString("新名"));
    // Posting keeps the current position.
    QCOMPARE(dataSet.recNo(), 1);
    QCOMPARE(scalar("select group_concat(User_Name, ',') from (select User_Name from User_Info order by User_ID)"),
             QString("甲,新名,丙"));
    QCOMPARE(scalar(QString("select User_ChuZhi from User_Info where User_ID = %1").arg(second)), QString("88.5"));
    // Only the edited row gained a nonzero `User_ChuZhi`, so the update touched that row alone.
    QCOMPARE(scalar("select count(*) from User_Info where User_ChuZhi <> 0"), QString("1"));
}

void TestDb::datesAreWrittenAsLocaleText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");
    // Date-times are stored as "yyyy-MM-dd hh:mm:ss" text; midnight still writes its zero time,
    // and a date alone writes only "yyyy-MM-dd".
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 1, 5), QTime(8, 7, 9))) << "2026-01-05 08:07:09";
    QTest::newRow("midnight keeps its time") << QVariant(QDateTime(QDate(2026, 12, 13), QTime(0, 0))) << "2026-12-13 00:00:00";
    QTest::newRow("date") << QVariant(QDate(2999, 1, 1)) << "2999-01-01";
}

void TestDb::datesAreWrittenAsLocaleText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    db::DataSet dataSet(m_connection.get());
    // `openTable` opens the whole table, so it can take inserts without a query.
    dataSet.openTable("User_Info");
    dataSet.insert();
    dataSet.setField("User_Card", "D1");
    dataSet.setField("User_Date", value);
    const qint64 key = dataSet.post();
    QCOMPARE(scalar(QString("select User_Date from User_Info where User_ID = %1").arg(key)), stored);
    // `typeof` confirms the value was stored as text rather than as a number.
    QCOMPARE(scalar(QString("select typeof(User_Date) from User_Info where User_ID = %1").arg(key)), QString("text"));
    QCOMPARE(dataSet.fieldByName("User_Date").asString(), stored);
}

void TestDb::assigningAnUnknownFieldRaises()
{
    db::DataSet dataSet(m_connection.get());
    dataSet.openTable("User_Info");
    dataSet.insert();
    // An unknown name raises the same message from `setField` as from `fieldByName`.
    QCOMPARE(raisedError([&] { dataSet.setField("User_Nmae", "x"); }).message(), QString("字段 'User_Nmae' 不存在"));
}

void TestDb::postWithoutInsertOrEditRaises()
{
    db::DataSet dataSet(m_connection.get());
    dataSet.openTable("User_Info");
    // `post` raises while the data set is only browsing.
    QVERIFY(!raisedError([&] { dataSet.post(); }).message().isEmpty());
    dataSet.insert();
    dataSet.setField("User_Card", "C1");
    // `cancel` drops the pending insert, so the next `post` raises again and no row is written.
    dataSet.cancel();
    QVERIFY(!raisedError([&] { dataSet.post(); }).message().isEmpty());
    QCOMPARE(scalar("select count(*) from User_Info"), QString("0"));
}

void TestDb::executeReturnsRowsAffected_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("affected");
    // The test adds three members, so an unrestricted update reports 3.
    QTest::newRow("every member") << "update User_Info set User_Num = User_Num + 5" << 3;
    QTest::newRow("no member") << "update User_Info set User_Num = User_Num + 5 where User_ID = -1" << 0;
    // The stored card is "A2", so this match ignores case.
    QTest::newRow("one card, case ignored") << "delete from User_Info where User_Card = 'a2'" << 1;
    QTest::newRow("insert") << "Insert Into TblAddMoney(FBillNo, UserID, FAddMoney, FDate) values('1', 1, 5, '2026-12-12 10:00:00')" << 1;
}

void TestDb::executeReturnsRowsAffected()
{
    QFETCH(QString, sql);
    QFETCH(int, affected);
    addMember("A1", "甲");
    addMember("A2", "乙");
    addMember("A3", "丙");
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText(sql);
    // `execute` runs the statement without opening a result and returns the engine's count of
    // changed rows.
    QCOMPARE(dataSet.execute(), affected);
}

void TestDb::transactionKeepsOnlyCommittedWork_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QString>("rows");
    QTest::newRow("committed") << true << "1";
    QTest::newRow("left without commit") << false << "0";
}

void TestDb::transactionKeepsOnlyCommittedWork()
{
    QFETCH(bool, commit);
    QFETCH(QString, rows);
    db::DataSet dataSet(m_connection.get());
    {
        // The constructor begins a transaction. Leaving the scope without `commit` rolls it back,
        // so the row count is 0 in that case.
        db::Transaction transaction(*m_connection);
        QVERIFY(m_connection->inTransaction());
        dataSet.setCommandText("Insert Into User_Info(User_Card, User_Name) values('T1', '事务')");
        dataSet.execute();
        if (commit)
            transaction.commit();
    }
    // Whether committed or not, no transaction is left open after the scope.
    QVERIFY(!m_connection->inTransaction());
    QCOMPARE(scalar("select count(*) from User_Info where User_Card = 'T1'"), rows);
}

void TestDb::secondTransactionOnAConnectionRaises()
{
    m_connection->beginTrans();
    // A second `Transaction` on the same connection raises, and the outer transaction stays open.
    QVERIFY(!raisedError([&] { db::Transaction inner(*m_connection); }).message().isEmpty());
    QVERIFY(m_connection->inTransaction());
    m_connection->rollbackTrans();
    QVERIFY(!m_connection->inTransaction());
}

void TestDb::failingStatementNamesTheStatementAsBuilt_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("engineText");
    QTest::newRow("opened query, rewritten before it ran")
        << "select top 1 * from S_Sales where SaleDate >= #2026-12-01#" << true << "no such table: S_Sales";
    QTest::newRow("executed statement")
        << "update User_Info set User_Nmae = 'x' where User_ID = 1" << false << "no such column: User_Nmae";
}

void TestDb::failingStatementNamesTheStatementAsBuilt()
{
    QFETCH(QString, sql);
    QFETCH(bool, opened);
    QFETCH(QString, engineText);
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText(sql);
    // `opened` picks the path; `void()` makes both branches of the conditional the same type.
    const db::DbError error = raisedError([&] { opened ? dataSet.open() : void(dataSet.execute()); });
    QCOMPARE(error.message(), engineText);
    QCOMPARE(error.statement(), sql);
}

void TestDb::dataSetWithoutConnectionRaises()
{
    // Has no connection, so `open` raises and the data set stays closed.
    db::DataSet dataSet;
    dataSet.setCommandText("select * from Admin");
    QVERIFY(!raisedError([&] { dataSet.open(); }).message().isEmpty());
    QVERIFY(!dataSet.isOpen());
}

void TestDb::parsesTheProgramsConnectionStrings()
{
    // The provider picks the dialect, and Data Source gives the file name.
    const db::ConnectionSettings jet = db::parseConnectionString(kJetConnection);
    QCOMPARE(jet.dialect, db::Dialect::Jet);
    QCOMPARE(jet.dataSource, QString("RGU_Wycfdm.byd"));

    // The server form also yields catalog, user and password from their keys.
    const db::ConnectionSettings server = db::parseConnectionString(kServerConnection);
    QCOMPARE(server.dialect, db::Dialect::Server);
    QCOMPARE(server.dataSource, QString("(local)"));
    QCOMPARE(server.catalog, QString("MoquanZhou_JXC"));
    QCOMPARE(server.user, QString("davuredadedoru"));
    QCOMPARE(server.password, QString("kt52907314mbrsoqle"));

    db::Connection connection;
    connection.setConnectionString(kServerConnection);
    // The dialect comes from the string alone, without opening.
    QCOMPARE(connection.dialect(), db::Dialect::Server);
}

void TestDb::rejectsOtherConnectionStrings_data()
{
    QTest::addColumn<QString>("text");
    // Each row fails differently: empty text, text with no key=value pairs, an unknown provider,
    // and a missing Data Source.
    QTest::newRow("empty") << "";
    QTest::newRow("no pairs") << "garbage";
    QTest::newRow("unknown provider") << "Provider=MSDASQL;Data Source=x";
    QTest::newRow("no data source") << "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False";
}

void TestDb::rejectsOtherConnectionStrings()
{
    QFETCH(QString, text);
    QVERIFY(!raisedError([&] { db::parseConnectionString(text); }).message().isEmpty());

    db::Connection connection;
    connection.setConnectionString(text);     // reported when the connection is first used
    // The bad string is only reported when the connection is first used, and the failure leaves
    // the connection closed.
    QVERIFY(!raisedError([&] { connection.database(); }).message().isEmpty());
    QVERIFY(!connection.isOpen());
}

// Runs the tests with a core application and no GUI. The moc include is needed because the
// `Q_OBJECT` class is declared in this `.cpp` file.
QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
