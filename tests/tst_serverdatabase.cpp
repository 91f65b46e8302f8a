// The database on the server: the schema and seed that make-database --server writes match the
// file's table for table, column for column, index for index and row for row, with the server's
// types (citext, numeric(19,4), integer, timestamps); an existing database is not written over;
// the server's address texts; and the sign-in against a server that cannot be reached.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// Name under which the SQLite connection to the test's file is registered. Adding, looking up and
// removing the connection all use it, so only one FileSideConnection should exist at a time.
const QString FileSide = QStringLiteral("serverdatabase.file");

// Every table and view of a database with its columns, all in lower case.
using Layout = QMap<QString, QStringList>;

// Takes the query by value and reads every remaining row, keeping the first column in lower case.
// A query with no rows gives an empty list. Table and column names from the file therefore always
// arrive in lower case, while serverLayout keeps the server's names as reported.
QStringList column(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString().toLower();
    return values;
}

// A statement that fails ends the whole test program with the statement as its message, so callers
// never have to check for a failed query. The returned query is positioned before its first row.
QSqlQuery run(const QSqlDatabase &database, const QString &sql)
{
    QSqlQuery query(database);
    if (!query.exec(sql))
        qFatal("%s", qPrintable(sql));
    return query;
}

Layout fileLayout(const QSqlDatabase &file)
{
    Layout layout;
    const QStringList names =
        column(run(file, "select name from sqlite_master where type in ('table', 'view') and name not like 'sqlite_%'"));
    for (const QString &name : names)
        layout.insert(name, column(run(file, "select name from pragma_table_info('" + name + "')")));
    return layout;
}

// One catalog query covers every table and view of the current schema. Ordering by
// ordinal_position keeps each list in column order, matching fileLayout. operator[] creates a
// table's entry at its first column, so a relation with no columns never appears.
Layout serverLayout(const QSqlDatabase &server)
{
    Layout layout;
    QSqlQuery query = run(server, "select table_name, column_name from information_schema.columns "
                                  "where table_schema = current_schema() order by table_name, ordinal_position");
    while (query.next())
        layout[query.value(0).toString()] << query.value(1).toString();
    return layout;
}

// Sorts a copy, so both sides are compared as sets of names whatever order each engine reports
// them in.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The server type a column of the file must have: text compares without case, money is exact,
// counts are whole numbers, dates are timestamps.
QString serverTypeOf(const QString &fileType, const QString &column)
{
    // Lower-case names, because callers pass the column as read through column(). For example, a
    // TEXT column fdate maps to "timestamp without time zone", a TEXT memo maps to citext, REAL
    // maps to numeric(19,4), and INTEGER or any other declared type maps to integer.
    static const QStringList dateColumns = {"user_date", "user_inputdate", "fdate", "cashdate", "saledate",
                                            "saleinputdate"};
    if (fileType.startsWith("TEXT"))
        return dateColumns.contains(column) ? "timestamp without time zone" : "citext";
    if (fileType == "REAL")
        return "numeric(19,4)";
    return "integer";
}

// Opens the file's connection in the constructor and removes it in the destructor, so its lifetime
// follows the owning unique_ptr. database() looks the connection up by name on each call.
class FileSideConnection {
public:
    explicit FileSideConnection(const QString &file)
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FileSide);
        side.setDatabaseName(file);
        side.open();
    }
    ~FileSideConnection() { QSqlDatabase::removeDatabase(FileSide); }
    QSqlDatabase database() const { return QSqlDatabase::database(FileSide); }
};

QString serverConnectionName() { return QStringLiteral("serverdatabase.server"); }

} // namespace

class TestServerDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sameTablesViewsAndColumns();
    void serverTypesFollowTheFileTypes();
    void sameIndexes();
    void sameSeedRows();
    void existingDatabaseIsNotWrittenOver();
    void serverAddressIsRead_data();
    void serverAddressIsRead();
    void unknownAddressPartIsRefused();
    void unreachableServerEndsWith0503();

private:
    // The file is always created. m_server stays null when the server engine is unavailable, so
    // only tests guarded by REQUIRE_ENGINE(Engine::Server) may dereference it.
    std::unique_ptr<TempDatabase> m_file;
    std::unique_ptr<FileSideConnection> m_fileSide;
    std::unique_ptr<TempServerDatabase> m_server;
};

void TestServerDatabase::initTestCase()
{
    m_file = std::make_unique<TempDatabase>();
    m_fileSide = std::make_unique<FileSideConnection>(m_file->file());
    // An empty text from engineUnavailable means there is no reason to skip, so a temporary server
    // database is made and opened under the server connection name.
    if (engineUnavailable(Engine::Server).isEmpty()) {
        m_server = std::make_unique<TempServerDatabase>();
        db::openServerDatabase(serverConnectionName(), db::parseServerInfo(m_server->serverInfo()));
    }
}

void TestServerDatabase::cleanupTestCase()
{
    // The server connection exists only when initTestCase found the engine, so the lookup is
    // guarded. Closing it comes before removal.
    if (QSqlDatabase::contains(serverConnectionName())) {
        QSqlDatabase::database(serverConnectionName()).close();
        QSqlDatabase::removeDatabase(serverConnectionName());
    }
    // Torn down in reverse order of creation: the file's connection goes before the file it points
    // at.
    m_server.reset();
    m_fileSide.reset();
    m_file.reset();
}

void TestServerDatabase::sameTablesViewsAndColumns()
{
    REQUIRE_ENGINE(Engine::Server);
    const Layout file = fileLayout(m_fileSide->database());
    const Layout server = serverLayout(QSqlDatabase::database(serverConnectionName()));
    // Comparing the table names first reports missing or extra tables as one list. For a table
    // absent on the server, value() gives an empty list, so the loop below fails on it too.
    QCOMPARE(sorted(server.keys()), sorted(file.keys()));
    for (auto table = file.cbegin(); table != file.cend(); ++table)
        QCOMPARE(server.value(table.key()), table.value());
}

void TestServerDatabase::serverTypesFollowTheFileTypes()
{
    REQUIRE_ENGINE(Engine::Server);
    const QSqlDatabase file = m_fileSide->database();
    // Base tables only, matching the server query's 'BASE TABLE' filter, because views carry no
    // declared types of their own.
    const QStringList tables = column(run(file, "select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"));
    // Each row gives a "table.column" key and a type text. citext is user-defined, so it is read
    // from udt_name; numeric is rebuilt with its precision and scale, for example numeric(19,4);
    // any other type, such as integer or timestamp without time zone, is taken as data_type.
    QSqlQuery serverTypes = run(QSqlDatabase::database(serverConnectionName()),
                                "select c.table_name || '.' || c.column_name, case when c.data_type = 'USER-DEFINED' "
                                "then c.udt_name when c.data_type = 'numeric' then 'numeric(' || c.numeric_precision "
                                "|| ',' || c.numeric_scale || ')' else c.data_type end from information_schema.columns c "
                                "join information_schema.tables t on t.table_name = c.table_name and t.table_schema = "
                                "c.table_schema where t.table_type = 'BASE TABLE' and c.table_schema = current_schema()");
    QMap<QString, QString> server;
    while (serverTypes.next())
        server.insert(serverTypes.value(0).toString(), serverTypes.value(1).toString());
    for (const QString &table : tables) {
        QSqlQuery columns = run(file, "select name, type from pragma_table_info('" + table + "')");
        while (columns.next()) {
            const QString name = columns.value(0).toString().toLower();
            // The key is lower case on both sides. A column missing on the server gives an empty
            // string and so fails the compare.
            QCOMPARE(server.value(table + "." + name), serverTypeOf(columns.value(1).toString(), name));
        }
    }
}

// The same indexes by name, each unique on both or on neither: a unique key guards what must be
// one row (a member's card, a member's balance of an item) on either engine.
void TestServerDatabase::sameIndexes()
{
    REQUIRE_ENGINE(Engine::Server);
    // Appended to each select. %1 is the index's creation text (sql in SQLite, indexdef on the
    // server), and a unique index gets " unique" after its name, for example
    // "ix_user_info_user_card unique".
    const QString unique = QStringLiteral(" || case when %1 like 'CREATE UNIQUE INDEX%' then ' unique' else '' end");
    const QStringList file = column(run(m_fileSide->database(), "select name" + unique.arg("sql")
                                                                    + " from sqlite_master where type = 'index' "
                                                                      "and name not like 'sqlite_%'"));
    // Indexes that end in _pkey are left out because the file side lists no counterparts for them.
    const QStringList server = column(run(QSqlDatabase::database(serverConnectionName()),
                                          "select indexname" + unique.arg("indexdef")
                                              + " from pg_indexes where schemaname = current_schema() "
                                                "and indexname not like '%_pkey'"));
    QCOMPARE(sorted(server), sorted(file));
    // Checked by name as well, so the test also fails if both engines lost the uniqueness
    // together.
    QVERIFY(server.contains("ix_user_info_user_card unique"));
    QVERIFY(server.contains("ix_tbladdcardcount_fuserid_fserviceid unique"));
}

void TestServerDatabase::sameSeedRows()
{
    REQUIRE_ENGINE(Engine::Server);
    const QStringList tables = column(run(m_fileSide->database(), "select name from sqlite_master where type = 'table' "
                                                                  "and name not like 'sqlite_%' order by name"));
    for (const QString &table : tables) {
        const QString rows = "select count(*) from " + table;
        // Only the row counts are compared per table; the contents are spot-checked by the queries
        // below.
        QCOMPARE(m_server->count(rows), m_file->count(rows));
    }
    const QString firstRows = "select Admin_Name || '/' || Admin_Pwd || '/' || Admin_Group from Admin";
    QCOMPARE(m_server->scalar(firstRows), m_file->scalar(firstRows));
    const QString rates = "select ZhekouValue from SL_Zhekou where ZhekouSelected = '1'";
    QCOMPARE(m_server->scalar(rates), m_file->scalar(rates));
    // The seed's years reach the current year, so the last one is compared with today's date
    // instead of a fixed value.
    QCOMPARE(m_server->scalar("select YearName from Date_Year where YearID = 21"), QStringLiteral("1970"));
    QCOMPARE(m_server->scalar("select YearName from Date_Year order by YearID desc limit 1"),
             QString::number(QDate::currentDate().year()));
}

void TestServerDatabase::existingDatabaseIsNotWrittenOver()
{
    REQUIRE_ENGINE(Engine::Server);
    // Makes the database non-empty before asking to create it again.
    m_server->exec("insert into User_Info (User_Card) values ('KEEP')");
    try {
        db::createServerDatabase(m_server->serverInfo());
        QFAIL("the schema was written over an existing database");
    } catch (const db::DbError &error) {
        QVERIFY2(error.message().contains("not empty"), qPrintable(error.message()));
    }
    // The marker row and the single seed Admin row both survive, showing that nothing was dropped
    // or seeded a second time.
    QCOMPARE(m_server->count("select count(*) from User_Info where User_Card = 'KEEP'"), 1);
    QCOMPARE(m_server->count("select count(*) from Admin"), 1);
}

void TestServerDatabase::serverAddressIsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // Values may be quoted, with blanks inside and \' for a quote; blanks around '=' and between
    // pairs are allowed. A missing port reads as -1 and any other missing part as an empty string.
    QTest::newRow("every part") << "host=/tmp/pg port=5433 dbname=MoquanZhou_JXC user=davuredadedoru password=kt5"
                                << "/tmp/pg" << 5433 << "MoquanZhou_JXC" << "davuredadedoru" << "kt5";
    QTest::newRow("quoted values with blanks and a quote")
        << "host='/tmp/a b'  dbname = 'x' password='it\\'s'" << "/tmp/a b" << -1 << "x" << "" << "it's";
    QTest::newRow("nothing") << "" << "" << -1 << "" << "" << "";
}

void TestServerDatabase::serverAddressIsRead()
{
    QFETCH(QString, text);
    const db::ServerInfo server = db::parseServerInfo(text);
    QTEST(server.host, "host");
    QTEST(server.port, "port");
    QTEST(server.database, "database");
    QTEST(server.user, "user");
    QTEST(server.password, "password");
}

void TestServerDatabase::unknownAddressPartIsRefused()
{
    // A key the reader does not know is refused, and so is a key without "=value".
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::parseServerInfo("host=x sslmode=require"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::parseServerInfo("host"));
}

// The login window's settings load fails as on a missing file: the 0503 message, then the end.
void TestServerDatabase::unreachableServerEndsWith0503()
{
    // A host given as a path names a socket directory, and this fresh temporary directory holds no
    // server, so the connection fails.
    QTemporaryDir noServer;
    db::setLocalServer({noServer.path(), 5432, "MoquanZhou_JXC", {}, {}});
    // Kind 2 makes the program start on the server. The kind and the server address are put back
    // after the block.
    setStartDatabaseKind(2);
    {
        // Scoped so the registry and the message and exit scripts are gone before the settings are
        // restored.
        Registry registry;
        ui::MessageScript messages;
        ui::ExitScript exits;
        registry.LoginForm->show();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.last().startsWith("程序出现错误，错误号0503，请与墨泉舟软件联系。联系电话："));
        QCOMPARE(exits.codes(), QList<int>{0});
    }
    setStartDatabaseKind(1);
    db::setLocalServer({});
}

QTEST_MAIN(TestServerDatabase)
#include "tst_serverdatabase.moc"
