// The data layer under load on a real database file: statements prepared once and reused with
// other values, posts that return the written row, grids that read rows as they are reached and
// still show exactly the rows of a full read, and a connection kept free for other statements.
#include "platform/db/Db.h"
#include "platform/db/Internal.h"
#include "platform/db/SqlText.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Form.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

namespace {

// Set on each test's connection in init before any statement runs. The tests then read, through
// that connection, the rows that m_database writes.
const QString kJetConnection =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=RGU_Wycfdm.byd;Persist Security Info=False");
// Number of rows that addManyMembers adds. Tests assert that a freshly loaded grid shows fewer
// than this, so it must stay above what one load shows. It also caps the scroll loop in
// viewScrolledToTheEndShowsEveryRow.
constexpr int kManyMembers = 5000;

// Sorted by key, descending, so after addManyMembers row 0 is member 5000 with card C5000 and row
// 4999 is member 1 with card C1. Column 1 is the card, which several tests check at both ends.
const QString kNewestFirst = QStringLiteral("select User_ID as 序号, User_Card as 卡号, User_Name as 姓名, "
                                            "User_MoneyAll as 消费金额 from User_Info Order by User_ID DESC");

// Statements the engine starts on a connection, whoever runs them (the data layer, the driver's
// own look-ups, transactions).
class EngineStatementCounter {
public:
    // Counts every statement SQLite starts on the connection's handle between construction and
    // destruction. The callback writes through the address of m_count, so the counter must stay
    // where it was built; the tests keep it as a const local.
    explicit EngineStatementCounter(db::Connection &connection)
    {
        QSqlDatabase database = connection.database();
        m_handle = db::internal::sqliteHandle(database);
        // SQLite keeps one trace callback per handle, so this replaces any callback already set.
        // SQLITE_TRACE_STMT fires each time a statement starts running, not when it is prepared.
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &EngineStatementCounter::counted, &m_count);
    }
    // A zero mask clears the callback, so counting stops as soon as the counter leaves scope.
    ~EngineStatementCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    int count() const { return m_count; }

private:
    // The fourth argument of a SQLITE_TRACE_STMT callback is the statement's SQL text; the second
    // is the context pointer given at registration, here &m_count.
    static int counted(unsigned, void *count, void *, void *text)
    {
        // Statements inside triggers are reported as comments; they are not statements of their own.
        if (!QByteArray(static_cast<const char *>(text)).startsWith("--"))
            ++*static_cast<int *>(count);
        // SQLite ignores the trace callback's return value.
        return 0;
    }
    sqlite3 *m_handle = nullptr;
    int m_count = 0;
};

// Walks the handle's list of prepared statements that are still alive, starting from nullptr. The
// total includes statements held by the driver, so tests compare two counts taken on the same
// connection rather than an absolute number.
int preparedOnEngine(db::Connection &connection)
{
    QSqlDatabase database = connection.database();
    sqlite3 *handle = db::internal::sqliteHandle(database);
    int count = 0;
    for (sqlite3_stmt *statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement))
        ++count;
    return count;
}

// Every cell of one row of a dataset, as the runtime prints it.
QStringList dataSetRow(const db::DataSet &dataSet, int row)
{
    QStringList cells;
    for (int column = 0; column < dataSet.fieldNames().size(); ++column)
        cells << dataSet.fieldAt(row, column).asString();
    return cells;
}

// Pages SQLite has read from the disk (or the operating system's cache), on every handle of the process.
qint64 pagesReadFromDisk()
{
    qint64 pages = 0;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        sqlite3 *handle = database.isOpen() ? db::internal::sqliteHandle(database) : nullptr;
        int current = 0;
        int highest = 0;
        if (handle && sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0) == SQLITE_OK)
            pages += current;
    }
    return pages;
}

// Fetches until the model reports nothing left; the empty index is the root of a flat table.
void showEveryRow(ui::DataSetModel &model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
}

} // namespace

class TestDataLayer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statementTextReusedWithOtherValues_data();
    void statementTextReusedWithOtherValues();
    void sameTextOpenedTwiceWhileTheFirstIsStillRead();
    void closingTheConnectionDropsItsStatements();
    void valuesBoundAsTheDriverBindsThem_data();
    void valuesBoundAsTheDriverBindsThem();
    void statementMistakesRaise_data();
    void statementMistakesRaise();
    void splicedLiteralsBecomeParameters_data();
    void splicedLiteralsBecomeParameters();
    void boundLiteralComparesAsTheLiteral_data();
    void boundLiteralComparesAsTheLiteral();
    void splicedValuesShareOnePreparedStatement();
    void transactionBegunByAPlainStatement();

    void engineReturnsWrittenRows();
    void postReturnsTheKeyAndEngineFilledColumns_data();
    void postReturnsTheKeyAndEngineFilledColumns();
    void postRunsOneStatementOnTheEngine();
    void failedInsertAddsNoRow();

    void gridReadsOnlyTheRowsItShows();
    void lazyGridShowsTheRowsOfAFullRead_data();
    void lazyGridShowsTheRowsOfAFullRead();
    void viewScrolledToTheEndShowsEveryRow();
    void fullReadYieldsEveryRow();
    void reopeningLetsThePreviousResultGo();
    void resultThatFailedPartWayIsNotTakenForWhole();

    void writeWhileAGridIsMidReadCommitsAtOnce();
    void anotherConnectionsWriteIsSeenWhileAGridIsOpen();
    void openGridsAreReadNoFurtherThanShown();
    void transactionReadsItsOwnWrites();
    void closedScreenDropsItsUnreadRows();
    void memberShownAgainAfterAPostingReadsCachedPages();

private:
    void addManyMembers();
    // Adds member NEW1 on the test's connection and finds it there.
    void addAndFindNewMember() const;
    // Prepares the query on the test's connection and opens it.
    void openOn(db::DataSet &dataSet, const QString &sql) const;
    // Both are created fresh by init for every test function and destroyed by cleanup, so no test
    // sees another's rows or cached statements.
    std::unique_ptr<TempDatabase> m_database;
    std::unique_ptr<db::Connection> m_connection;
};

// The temporary database is created before the connection that will be pointed at it through the
// connection string.
void TestDataLayer::init()
{
    m_database = std::make_unique<TempDatabase>();
    m_connection = std::make_unique<db::Connection>();
    m_connection->setConnectionString(kJetConnection);
}

// The connection is released first, so its statements and handle go before the temporary database
// they use.
void TestDataLayer::cleanup()
{
    m_connection.reset();
    m_database.reset();
}

// Members 1..5000 with cards C1..C5000 and spending that repeats, so sorting by it needs the key too.
void TestDataLayer::addManyMembers()
{
    // The recursive CTE yields i = 1..5000, and the tests expect keys 1..5000 in that order.
    // Spending takes 101 distinct values, for example i = 1 gives 37 % 101 + 0.5 = 37.5 and i =
    // 102 gives 3774 % 101 = 37, so also 37.5.
    m_database->exec(QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                             "insert into User_Info (User_Card, User_Name, User_MoneyAll) "
                             "select 'C' || i, '会员' || i, (i * 37) % 101 + 0.5 from n")
                         .arg(kManyMembers));
}

// Prepares the text on the test's connection and opens it, so the dataset reads through
// m_connection.
void TestDataLayer::openOn(db::DataSet &dataSet, const QString &sql) const
{
    dataSet.prepare(m_connection.get(), sql);
    dataSet.open();
}

// Used both while grids are open and inside a transaction. The lookup runs on the same connection
// as the write, so it has to see that write before anything commits. A failed check here returns
// only from this helper.
void TestDataLayer::addAndFindNewMember() const
{
    db::DataSet write(m_connection.get());
    write.prepare(m_connection.get(), "insert into User_Info (User_Card, User_Name) values ('NEW1', '新会员')");
    QCOMPARE(write.execute(), 1);
    db::DataSet lookup(m_connection.get());
    openOn(lookup, "Select * from User_Info where User_Card = 'NEW1'");
    QVERIFY(!lookup.eof());
}

// Keys to look up, in the order of each row. Key 99 has no member, so names.value(98) is an empty
// QString, the same value the test expects when next() finds no row.
void TestDataLayer::statementTextReusedWithOtherValues_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("in key order") << QList<int>{1, 2, 3};
    QTest::newRow("back and forth") << QList<int>{3, 1, 3, 2};
    QTest::newRow("a key with no row between") << QList<int>{2, 99, 1};
}

// Runs one text several times with different bound keys. Every run must hand back the same
// PreparedStatement object, which shows the connection reuses it instead of preparing again. For
// example, order {3, 1, 3, 2} expects names 3, 1, 3 and 2 by index key - 1.
void TestDataLayer::statementTextReusedWithOtherValues()
{
    QFETCH(QList<int>, order);
    const QStringList names = {"甲", "乙", "丙"};
    for (const QString &name : names)
        m_database->addMember("K" + name, {{"User_Name", name}});
    const QString sql = QStringLiteral("select User_Name from User_Info where User_ID = ?");
    const db::internal::PreparedStatement *prepared = nullptr;
    for (const int key : order) {
        const db::internal::Statement statement = db::internal::run(*m_connection, sql, sql, {key});
        QCOMPARE(statement->next() ? statement->value(0).toString() : QString(), names.value(key - 1));
        QVERIFY(!statement->next());
        // Ends this run before the same text is run again with the next key.
        statement->finish();
        if (!prepared)
            prepared = statement.get();
        QCOMPARE(statement.get(), prepared);    // the same prepared query each time
    }
}

// Two datasets open the same text while the first has not read all its rows yet. Both must still
// reach all 5000 rows and agree at the first, middle and last row, so the second open must not
// take over the first one's result.
void TestDataLayer::sameTextOpenedTwiceWhileTheFirstIsStillRead()
{
    addManyMembers();
    db::DataSet first(m_connection.get());
    db::DataSet second(m_connection.get());
    openOn(first, kNewestFirst);
    openOn(second, kNewestFirst);
    QCOMPARE(first.recordCount(), kManyMembers);
    QCOMPARE(second.recordCount(), kManyMembers);
    for (const int row : {0, kManyMembers / 2, kManyMembers - 1})
        QCOMPARE(dataSetRow(first, row), dataSetRow(second, row));
    QCOMPARE(first.fieldAt(kManyMembers - 1, 0).asInteger(), 1);
}

// A weak_ptr watches the cached statement without keeping it alive. It must outlive its
// Statement's scope, because the connection holds it, and expire once the connection closes.
void TestDataLayer::closingTheConnectionDropsItsStatements()
{
    const QString sql = QStringLiteral("select count(*) from Admin");
    std::weak_ptr<db::internal::PreparedStatement> cached;
    {
        const db::internal::Statement statement = db::internal::run(*m_connection, sql, sql);
        statement->finish();
        cached = statement;
    }
    QVERIFY(!cached.expired());     // kept by the connection for the next run
    m_connection->close();
    QVERIFY(cached.expired());
    // Running after close must work again, proving the connection reopens and prepares anew. The
    // expected count of 1 is the Admin row the temporary database holds.
    const db::internal::Statement again = db::internal::run(*m_connection, sql, sql);
    QVERIFY(again->next());
    QCOMPARE(again->value(0).toInt(), 1);
    again->finish();
}

// Each row holds a value to bind, the storage class SQLite's typeof reports for it, and the
// QVariant read back. A null QString and an invalid QVariant both bind as null and come back as a
// null QString. A bool binds as integer 1, and an int comes back as qlonglong.
void TestDataLayer::valuesBoundAsTheDriverBindsThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storedAs");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("text") << QVariant("王芳") << "text" << QVariant("王芳");
    QTest::newRow("empty text") << QVariant("") << "text" << QVariant("");
    QTest::newRow("null text") << QVariant(QString()) << "null" << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("no value") << QVariant() << "null" << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("whole number") << QVariant(42) << "integer" << QVariant(qlonglong(42));
    QTest::newRow("large whole number") << QVariant(qlonglong(1) << 40) << "integer" << QVariant(qlonglong(1) << 40);
    QTest::newRow("truth") << QVariant(true) << "integer" << QVariant(qlonglong(1));
    QTest::newRow("real") << QVariant(88.5) << "real" << QVariant(88.5);
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2)) << "blob" << QVariant(QByteArray("\x01\x02", 2));
}

// The same value fills both placeholders, one for typeof and one to read back. Type and nullness
// are checked on their own, since a null and an empty QString compare equal as strings.
void TestDataLayer::valuesBoundAsTheDriverBindsThem()
{
    QFETCH(QVariant, value);
    QFETCH(QString, storedAs);
    QFETCH(QVariant, readBack);
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select typeof(?) as Kind, ? as Value");
    dataSet.setParameters({value, value});
    dataSet.open();
    QCOMPARE(dataSet.fieldByName("Kind").asString(), storedAs);
    const QVariant read = dataSet.fieldByName("Value").value();
    QCOMPARE(read.typeId(), readBack.typeId());
    QCOMPARE(read.isNull(), readBack.isNull());
    QCOMPARE(read, readBack);
}

// Each row is a statement the data layer must refuse at open: more than one statement, only
// blanks, or a count of values that does not match the placeholders.
void TestDataLayer::statementMistakesRaise_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("two statements") << "select 1; select 2" << QVariantList{};
    QTest::newRow("no statement") << "   " << QVariantList{};
    QTest::newRow("a value too few") << "select ? + ?" << QVariantList{1};
    QTest::newRow("a value too many") << "select ?" << QVariantList{1, 2};
}

// The raised DbError must carry a message and the exact statement text. The same dataset then runs
// a good statement, so a failed open must leave both the dataset and the connection usable.
void TestDataLayer::statementMistakesRaise()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText(sql);
    dataSet.setParameters(QVector<QVariant>(values.cbegin(), values.cend()));
    try {
        dataSet.open();
        QFAIL("no error raised");
    } catch (const db::DbError &error) {
        QVERIFY(!error.message().isEmpty());
        QCOMPARE(error.statement(), sql);
    }
    dataSet.setCommandText("select 1 as One");     // the connection goes on
    dataSet.open();
    QCOMPARE(dataSet.fieldByName("One").asInteger(), 1);
}

// An empty engineText, like the one in `same`, means parameterizeLiterals must return the text
// unchanged and bind nothing. In the card row, 'M1' after "=" in the where clause becomes ? and M1
// is bound. In the doubled-apostrophe row, the bound text keeps only one apostrophe.
void TestDataLayer::splicedLiteralsBecomeParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QVariantList>("values");
    const QString same;     // unchanged, nothing bound
    QTest::newRow("card") << "Select * from User_Info where User_Card = 'M1'"
                          << "Select * from User_Info where User_Card = ?" << QVariantList{"M1"};
    QTest::newRow("doubled apostrophe") << "Select * from SL_Store where StoreName = 'O''Neil 店'"
                                        << "Select * from SL_Store where StoreName = ?" << QVariantList{"O'Neil 店"};
    QTest::newRow("numbers") << "select * from T where A=12 and B = 2.5 order by 1"
                             << "select * from T where A=? and B = ? order by 1" << QVariantList{12, 2.5};
    QTest::newRow("select list keeps its literals") << "select 'x' as v, A = 'z' as w from T where A = 'y'"
                                                     << "select 'x' as v, A = 'z' as w from T where A = ?"
                                                     << QVariantList{"y"};
    QTest::newRow("subquery") << "select * from T where A in (select A from U where B = 'b')"
                              << "select * from T where A in (select A from U where B = ?)" << QVariantList{"b"};
    QTest::newRow("negative number") << "select * from T where A = -1" << same << QVariantList{};
    QTest::newRow("own placeholder") << "select * from T where A = ? and B = 'b'" << same << QVariantList{};
    QTest::newRow("a write") << "update T set A = 'x' where B = 'y'" << same << QVariantList{};
    QTest::newRow("like") << "select * from T where A like '%x%'" << same << QVariantList{};
    QTest::newRow("literal first") << "select * from T where 'x' = A" << same << QVariantList{};
    QTest::newRow("comment") << "select * from T where A = 'x' -- 'y'" << same << QVariantList{};
    QTest::newRow("exponent") << "select * from T where A = 1e5" << same << QVariantList{};
    QTest::newRow("unclosed text") << "select * from T where A = 'x" << same << QVariantList{};
}

// parameterizeLiterals returns the rewritten text and appends the removed literals to bound, in
// the order they appear.
void TestDataLayer::splicedLiteralsBecomeParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, engineText);
    QFETCH(QVariantList, values);
    QVector<QVariant> bound;
    QCOMPARE(db::sqltext::parameterizeLiterals(sql, &bound), engineText.isEmpty() ? sql : engineText);
    // Bound values must match in both type and order; in the numbers row they are the integer 12,
    // then the real 2.5.
    QCOMPARE(QVariantList(bound.cbegin(), bound.cend()), values);
}

// The engine compares a bound value exactly as the literal it replaces: by the column's
// affinity and collation, text against numbers included.
void TestDataLayer::boundLiteralComparesAsTheLiteral_data()
{
    // Each condition must match at least one of the three members the test adds. For example, 'a1'
    // finds card A1 only if case is ignored, and 123 finds card "123" only if the text column
    // converts the number.
    QTest::addColumn<QString>("condition");
    QTest::newRow("text, case ignored") << "User_Card = 'a1'";
    QTest::newRow("text with apostrophe") << "User_Name = 'O''Neil'";
    QTest::newRow("whole number against a text column") << "User_Card = 123";
    QTest::newRow("text against a whole-number column") << "User_Num = '5'";
    QTest::newRow("whole number against a real column") << "User_MoneyAll = 88";
    QTest::newRow("decimal") << "User_MoneyAll = 88.50";
    QTest::newRow("date text") << "User_Date = #2030-5-6#";
    QTest::newRow("key") << "User_ID = 2";
}

// The three members get keys 1, 2 and 3 in the order added, which the key row relies on. Each
// condition is read once through the data layer, with its literals bound, and once as plain text
// translated by jetToSqlite and run on the other handle.
void TestDataLayer::boundLiteralComparesAsTheLiteral()
{
    QFETCH(QString, condition);
    m_database->addMember("A1", {{"User_Name", "O'Neil"}, {"User_Num", 5}, {"User_MoneyAll", 88.5}});
    m_database->addMember("123", {{"User_Num", 7}, {"User_MoneyAll", 88.0}, {"User_Date", "2030-05-06"}});
    m_database->addMember("b2", {{"User_Num", 5}, {"User_MoneyAll", 1.5}});
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("select group_concat(User_ID) as Keys from User_Info where " + condition);
    dataSet.open();
    const QString literal = db::jetToSqlite("select group_concat(User_ID) from User_Info where " + condition);
    QCOMPARE(dataSet.fieldByName("Keys").asString(), m_database->scalar(literal));
    // A non-empty key list makes sure the condition matched something, so two empty results cannot
    // pass as equal.
    QVERIFY(!dataSet.fieldByName("Keys").asString().isEmpty());
}

// Counts prepared statements after the first open, then reopens with cards S2, S1 and S0. Each new
// literal is bound to the same rewritten text, so the count must not grow, and each open must
// still return that card's own name.
void TestDataLayer::splicedValuesShareOnePreparedStatement()
{
    const QStringList names = {"甲", "乙", "丙"};
    for (int i = 0; i < names.size(); ++i)
        m_database->addMember(QString("S%1").arg(i), {{"User_Name", names.at(i)}});
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText("Select * from User_Info where User_Card = 'S0'");
    dataSet.open();
    const int prepared = preparedOnEngine(*m_connection);
    for (int i = names.size() - 1; i >= 0; --i) {
        dataSet.setCommandText(QString("Select * from User_Info where User_Card = 'S%1'").arg(i));
        dataSet.open();
        QCOMPARE(dataSet.fieldByName("User_Name").asString(), names.at(i));
    }
    QCOMPARE(preparedOnEngine(*m_connection), prepared);
}

// Postings may begin with "BEGIN IMMEDIATE" on the raw database; prepared statements and a grid
// being read must not get in its way, and the grid keeps every row.
void TestDataLayer::transactionBegunByAPlainStatement()
{
    // The grid is opened first and left mid-read before the plain transaction starts.
    addManyMembers();
    db::DataSet grid(m_connection.get());
    openOn(grid, kNewestFirst);
    db::DataSet write(m_connection.get());
    // The update runs once outside the transaction and once inside it. Each run adds 1, so the
    // expected final User_Num of 2 also requires a member's starting value of 0.
    write.prepare(m_connection.get(), "update User_Info set User_Num = User_Num + 1 where User_ID = 1");
    QCOMPARE(write.execute(), 1);

    // A query on the raw QSqlDatabase bypasses the data layer. BEGIN IMMEDIATE takes SQLite's
    // write lock at once, and the driver's error text is shown if it fails.
    QSqlQuery plain(m_connection->database());
    QVERIFY2(plain.exec("BEGIN IMMEDIATE"), qPrintable(plain.lastError().text()));
    QCOMPARE(write.execute(), 1);   // the same prepared statement inside the transaction
    QVERIFY2(plain.exec("COMMIT"), qPrintable(plain.lastError().text()));

    QCOMPARE(m_database->scalar("select User_Num from User_Info where User_ID = 1"), QString("2"));
    QCOMPARE(grid.recordCount(), kManyMembers);
    // Column 1 of the last row is member 1's card, so the grid was not cut short by the
    // transaction.
    QCOMPARE(grid.fieldAt(kManyMembers - 1, 1).asString(), QString("C1"));
}

// Posts take the written row from the statement itself (RETURNING, SQLite 3.35 and later).
void TestDataLayer::engineReturnsWrittenRows()
{
    // Splits the engine's version into major and minor parts; a missing part reads as 0. A major
    // above 3 passes, and 3.35.0 passes because 35 >= 35.
    db::DataSet version(m_connection.get());
    version.setCommandText("select sqlite_version() as Version");
    version.open();
    const QStringList parts = version.fieldByName("Version").asString().split('.');
    QVERIFY2(parts.value(0).toInt() > 3 || (parts.value(0).toInt() == 3 && parts.value(1).toInt() >= 35),
             qPrintable(parts.join('.')));
}

// Each row holds a table, its key column, the one column the test sets with its value, and columns
// the engine fills itself, which must come back from the post without being set.
void TestDataLayer::postReturnsTheKeyAndEngineFilledColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("filled");
    QTest::newRow("member") << "User_Info" << "User_ID" << "User_Card" << QVariant("N1")
                            << QStringList{"User_InputDate", "User_Stop", "User_Num"};
    QTest::newRow("sale") << "S_Sale" << "SaleID" << "PriceAll" << QVariant(12.5)
                          << QStringList{"SaleInputDate", "NumAll", "FCardAll"};
}

// The dataset is opened with key = 0, which must match no row, so it starts with the table's
// columns and no rows. post must return the new key, and the current row must then hold that key
// and every engine-filled column as stored.
void TestDataLayer::postReturnsTheKeyAndEngineFilledColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, assigned);
    QFETCH(QVariant, value);
    QFETCH(QStringList, filled);
    db::DataSet dataSet(m_connection.get());
    dataSet.setCommandText(QString("select * from %1 where %2 = 0").arg(table, key));
    dataSet.open();
    dataSet.insert();
    dataSet.setField(assigned, value);
    const qint64 newKey = dataSet.post();

    QVERIFY(newKey > 0);
    QCOMPARE(dataSet.fieldByName(key).value().toLongLong(), newKey);
    QCOMPARE(dataSet.fieldByName(assigned).asString(), rtl::valueToText(value));
    // .arg(table, key) fills %1 and %2, and the next .arg fills %3, giving for example " from
    // S_Sale where SaleID = 7".
    const QString row = QString(" from %1 where %2 = %3").arg(table, key).arg(newKey);
    for (const QString &column : filled) {
        QVERIFY2(!dataSet.fieldByName(column).isNull(), qPrintable(column));
        // Compared as text against the value read directly from the other handle.
        QCOMPARE(dataSet.fieldByName(column).asString(), m_database->scalar("select " + column + row));
    }
}

// No look-up of the table's key after the first post, and no reading back of the written row.
void TestDataLayer::postRunsOneStatementOnTheEngine()
{
    // The first post runs before the counter exists, so the key look-up it may need is not
    // counted.
    db::DataSet dataSet(m_connection.get());
    dataSet.openTable("User_Info");
    dataSet.insert();
    dataSet.setField("User_Card", "P0");
    dataSet.post();     // the first post on a table learns its key

    const EngineStatementCounter counter(*m_connection);
    dataSet.insert();
    dataSet.setField("User_Card", "P1");
    dataSet.post();
    // Exactly one statement ran for the insert, so no key look-up and no read-back followed it.
    QCOMPARE(counter.count(), 1);
    dataSet.edit();
    dataSet.setField("User_Name", "新名");
    dataSet.post();
    // The edit's post added exactly one more, and the update it ran is confirmed through the other
    // handle.
    QCOMPARE(counter.count(), 2);
    QCOMPARE(m_database->scalar("select User_Name from User_Info where User_Card = 'P1'"), QString("新名"));
}

// The existing member takes card D1, so the insert with the same card must raise on post. cancel
// then drops the pending row, leaving only the stored member as the current row.
void TestDataLayer::failedInsertAddsNoRow()
{
    m_database->addMember("D1");
    db::DataSet dataSet(m_connection.get());
    dataSet.openTable("User_Info");
    dataSet.insert();
    dataSet.setField("User_Card", "D1");    // the card is unique
    QVERIFY_THROWS_EXCEPTION(db::DbError, dataSet.post());
    dataSet.cancel();
    QCOMPARE(dataSet.recordCount(), 1);
    QCOMPARE(dataSet.fieldByName("User_Card").asString(), QString("D1"));
}

// Loading the model reads exactly the rows it shows, since countRead equals rowCount. One
// fetchMore reads more rows, but still not all 5000.
void TestDataLayer::gridReadsOnlyTheRowsItShows()
{
    addManyMembers();
    db::DataSet dataSet(m_connection.get());
    openOn(dataSet, kNewestFirst);
    ui::DataSetModel model;
    model.load(dataSet);
    QVERIFY(model.rowCount() > 0);
    QVERIFY(model.rowCount() < kManyMembers);
    QCOMPARE(dataSet.rows()->countRead(), model.rowCount());
    QVERIFY(model.canFetchMore({}));
    const int before = model.rowCount();
    model.fetchMore({});
    QVERIFY(model.rowCount() > before);
    QVERIFY(model.rowCount() < kManyMembers);
}

// The second order has ties in spending, so User_ID DESC is what fixes the order of tied rows.
void TestDataLayer::lazyGridShowsTheRowsOfAFullRead_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("newest first") << " Order by User_ID DESC";
    QTest::newRow("by spending, ties newest first") << " Order by User_MoneyAll DESC,User_ID DESC";
}

// The grid is read to the end through the model, then compared with a fresh full read of the same
// text. Rows are sampled at the start, at 255 and 256, in the middle and at the end, so rows read
// in separate fetches must line up with one unbroken read.
void TestDataLayer::lazyGridShowsTheRowsOfAFullRead()
{
    QFETCH(QString, order);
    addManyMembers();
    const QString sql = "select User_ID as 序号, User_Card as 卡号, User_Name as 姓名, User_MoneyAll as 消费金额, "
                        "User_InputDate as 时间 from User_Info" + order;
    db::DataSet grid(m_connection.get());
    openOn(grid, sql);
    ui::DataSetModel model;
    model.load(grid);
    showEveryRow(model);

    db::DataSet full(m_connection.get());
    openOn(full, sql);
    QCOMPARE(full.recordCount(), kManyMembers);
    QCOMPARE(model.rowCount(), kManyMembers);
    for (const int row : {0, 1, 255, 256, kManyMembers / 2, kManyMembers - 1})
        QCOMPARE(rowTexts(&model, row), dataSetRow(full, row));
    // Looks up the card by its column alias in the model, to check that name lookup agrees with
    // position 1 of the full read.
    QCOMPARE(model.value(kManyMembers - 1, "卡号").toString(), full.fieldAt(kManyMembers - 1, 1).asString());
}

// Scrolling to the bottom and processing events lets the view ask the model for more rows. The
// loop stops once nothing is left or after 5000 rounds, so a model that never finishes fails the
// count check instead of hanging.
void TestDataLayer::viewScrolledToTheEndShowsEveryRow()
{
    addManyMembers();
    db::DataSet dataSet(m_connection.get());
    openOn(dataSet, kNewestFirst);
    ui::DataSetModel model;
    model.load(dataSet);
    QTableView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    for (int scroll = 0; scroll < kManyMembers && model.canFetchMore({}); ++scroll) {
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(model.rowCount(), kManyMembers);
    QCOMPARE(model.text(kManyMembers - 1, 1), QString("C1"));
    QCOMPARE(model.text(0, 1), QString("C%1").arg(kManyMembers));
}

// A count, a total or an export reads every row through the same dataset.
void TestDataLayer::fullReadYieldsEveryRow()
{
    // Walks every row with first, eof and next, the way a count or total would, summing spending
    // and keeping the last key.
    addManyMembers();
    db::DataSet dataSet(m_connection.get());
    openOn(dataSet, kNewestFirst);
    int rows = 0;
    double spending = 0;
    int lastKey = 0;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        ++rows;
        spending += dataSet.fieldByName("消费金额").asFloat();
        lastKey = dataSet.fieldByName("序号").asInteger();
    }
    QCOMPARE(rows, kManyMembers);
    QCOMPARE(lastKey, 1);
    // QCOMPARE on doubles compares fuzzily, so small differences in the order of summing do not
    // fail the check.
    QCOMPARE(spending, m_database->scalar("select sum(User_MoneyAll) from User_Info").toDouble());
    QCOMPARE(dataSet.recordCount(), kManyMembers);
    // Index 5000 is one past the last row (4999) and counts as the end; 5001 lies beyond it and
    // must raise.
    dataSet.moveTo(kManyMembers);   // just past the last row: the end
    QVERIFY(dataSet.eof());
    QVERIFY_THROWS_EXCEPTION(db::DbError, dataSet.moveTo(kManyMembers + 1));
}

// The disk fails while a grid's rows are still being read: what was read is not taken for the whole
// result, later reads raise the failure again, and the statement run anew reads every row.
void TestDataLayer::resultThatFailedPartWayIsNotTakenForWhole()
{
    // The fault is set only after the grid has read part of the result.
    FaultyDisk disk;
    addManyMembers();
    db::DataSet dataSet(m_connection.get());
    openOn(dataSet, kNewestFirst);
    ui::DataSetModel model;
    model.load(dataSet);
    QVERIFY(model.rowCount() < kManyMembers);
    disk.inject(FaultyDisk::Fault::Unreadable);
    // recordCount has to read the rest of the result, which fails while the disk is unreadable.
    QVERIFY_THROWS_EXCEPTION(db::DbError, dataSet.recordCount());
    disk.inject(FaultyDisk::Fault::None);
    // Even with the fault cleared, the same result keeps raising instead of reporting the rows it
    // managed to read as the whole.
    QVERIFY_THROWS_EXCEPTION(db::DbError, dataSet.recordCount());
    QVERIFY_THROWS_EXCEPTION(db::DbError, model.showAll());
    QVERIFY(model.rowCount() < kManyMembers);
    // Opening again starts a new read, which reaches all 5000 rows.
    openOn(dataSet, kNewestFirst);
    QCOMPARE(dataSet.recordCount(), kManyMembers);
}

// The weak_ptr watches the first result without holding it.
void TestDataLayer::reopeningLetsThePreviousResultGo()
{
    addManyMembers();
    db::DataSet dataSet(m_connection.get());
    openOn(dataSet, kNewestFirst);
    ui::DataSetModel model;
    model.load(dataSet);
    const std::weak_ptr<db::Rows> previous = dataSet.rows();
    // Reopening gives the dataset a new result while the model still holds the old one.
    openOn(dataSet, kNewestFirst);
    QVERIFY(!previous.expired());   // the grid still shows it ...
    model.load(dataSet);
    QVERIFY(previous.expired());    // ... until it shows the new one
    showEveryRow(model);
    QCOMPARE(model.rowCount(), kManyMembers);
}

// An open cursor would hold back the commit of the connection's own writes: the grid reads on a
// connection of its own, the write commits at once without reading the grid's rest, and the grid
// still shows every row.
void TestDataLayer::writeWhileAGridIsMidReadCommitsAtOnce()
{
    // The grid reads only the rows it shows before the write runs.
    addManyMembers();
    db::DataSet grid(m_connection.get());
    openOn(grid, kNewestFirst);
    ui::DataSetModel model;
    model.load(grid);
    QVERIFY(model.rowCount() < kManyMembers);

    db::DataSet write(m_connection.get());
    write.prepare(m_connection.get(), "update User_Info set User_Name = '改名' where User_ID = 1");
    // The write runs on the same connection as the grid. The other handle sees it at once, so it
    // committed while the grid was still mid-read.
    QCOMPARE(write.execute(), 1);
    QCOMPARE(m_database->scalar("select User_Name from User_Info where User_ID = 1"), QString("改名"));
    // The commit did not read the grid's remaining rows.
    QVERIFY(grid.rows()->countRead() < kManyMembers);

    showEveryRow(model);
    QCOMPARE(model.rowCount(), kManyMembers);
    QCOMPARE(model.text(kManyMembers - 1, 2), QString("会员1"));     // as the grid read it when it opened
}

// An open cursor would pin the connection to the moment the grid opened: another counter's new
// member must be found all the same.
void TestDataLayer::anotherConnectionsWriteIsSeenWhileAGridIsOpen()
{
    // The grid is left mid-read on m_connection while another handle adds a member.
    addManyMembers();
    db::DataSet grid(m_connection.get());
    openOn(grid, kNewestFirst);
    m_database->addMember("NEW1", {{"User_Name", "新会员"}});

    db::DataSet lookup(m_connection.get());
    openOn(lookup, "Select * from User_Info where User_Card = 'NEW1'");
    QVERIFY(!lookup.eof());
    QCOMPARE(lookup.fieldByName("User_Name").asString(), QString("新会员"));
    // The open grid keeps the 5000 rows it had when it opened.
    QCOMPARE(grid.recordCount(), kManyMembers);
}

// Other statements on the connection never read an open grid's rest: each grid keeps its own
// result, as it was when it opened, and a list opened later sees what was written since.
void TestDataLayer::openGridsAreReadNoFurtherThanShown()
{
    // Two grids in opposite orders stay mid-read while a new member is added and found on the same
    // connection.
    addManyMembers();
    db::DataSet newest(m_connection.get());
    openOn(newest, kNewestFirst);
    db::DataSet oldest(m_connection.get());
    openOn(oldest, "select User_Card from User_Info order by User_ID");
    addAndFindNewMember();
    db::DataSet later(m_connection.get());
    openOn(later, "select User_Card from User_Info order by User_ID");

    QVERIFY(newest.rows()->countRead() < kManyMembers);
    QVERIFY(oldest.rows()->countRead() < kManyMembers);
    QCOMPARE(newest.recordCount(), kManyMembers);
    QCOMPARE(oldest.recordCount(), kManyMembers);
    // The last row of the earlier list is still C5000, not the new member.
    QCOMPARE(oldest.fieldAt(kManyMembers - 1, 0).asString(), QString("C%1").arg(kManyMembers));
    // A list opened after the write counts the new member.
    QCOMPARE(later.recordCount(), kManyMembers + 1);
}

// Inside a transaction a list is read where the transaction writes, so it sees its own writes.
void TestDataLayer::transactionReadsItsOwnWrites()
{
    // The write and the lookup in the helper both run inside the transaction. After commit, the
    // other handle finds the row exactly once.
    db::Transaction transaction(*m_connection);
    addAndFindNewMember();
    transaction.commit();
    QCOMPARE(m_database->count("select count(*) from User_Info where User_Card = 'NEW1'"), 1);
}

// A screen that closes lets its lists' unread rows go; those shown stay.
void TestDataLayer::closedScreenDropsItsUnreadRows()
{
    addManyMembers();
    ui::Form screen;
    auto *model = new ui::DataSetModel(&screen);
    db::DataSet grid(m_connection.get());
    openOn(grid, kNewestFirst);
    model->load(grid);
    screen.show();
    // Rows the grid showed before the screen closed.
    const int shown = model->rowCount();
    QVERIFY(shown < kManyMembers);
    screen.close();
    // Closing marks the result complete without reading further, so no more rows can be fetched
    // and the shown rows stay.
    QVERIFY(grid.rows()->complete());
    QCOMPARE(model->rowCount(), shown);
    QVERIFY(!model->canFetchMore({}));
}

// SQLite empties a handle's page cache whenever another handle commits. A member found, changed
// by a posting and shown again is read where the posting read and wrote its pages, not from the
// disk again.
void TestDataLayer::memberShownAgainAfterAPostingReadsCachedPages()
{
    // The member is found once before the posting, and the expected User_Num of 1 after one
    // increment means it starts at 0.
    addManyMembers();
    const QString find = QStringLiteral("select * from User_Info where User_Card = 'C42'");
    db::DataSet member(m_connection.get());
    openOn(member, find);
    {
        // The transaction and its update run on the same connection the member was read through.
        db::Transaction posting(*m_connection);
        db::DataSet write(m_connection.get());
        write.prepare(m_connection.get(), "update User_Info set User_Num = User_Num + 1 where User_Card = 'C42'");
        QCOMPARE(write.execute(), 1);
        posting.commit();
    }
    // Cache misses are measured only after the commit, so only the re-read is checked.
    const qint64 pagesBefore = pagesReadFromDisk();
    openOn(member, find);
    QCOMPARE(member.fieldByName("User_Num").asInteger(), 1);
    // An unchanged miss count across every handle means the re-read came entirely from cached
    // pages.
    QCOMPARE(pagesReadFromDisk(), pagesBefore);
}

// Creates the application object and runs each private slot as a test, calling init before and
// cleanup after every test function.
QTEST_MAIN(TestDataLayer)
#include "tst_datalayer.moc"
