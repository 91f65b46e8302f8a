// Ending the program leaves every committed sale in the database file itself: a copy of the
// file alone (what a shop keeps as its backup) holds them, with no journal beside it.
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char ChildFileVariable[] = "EXIT_TEST_DATABASE";
const char ChildSalesVariable[] = "EXIT_TEST_SALES";

QString connectionString(const QString &file)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Persist Security Info=False";
}

// Posts sale headers one by one, each in its own committed transaction, as the counter does.
void postSales(db::Connection &connection, int sales)
{
    db::DataSet sale(&connection);
    for (int number = 0; number < sales; ++number) {
        db::Transaction transaction(connection);
        sale.prepare(&connection, "select * from S_Sale where SaleID = 0");
        sale.open();
        sale.insert();
        sale.setField("UserID", 1);
        sale.setField("PriceAll", 88.5);
        sale.post();
        transaction.commit();
    }
}

// The sales found in a copy of the database file made without its journal files.
int salesInCopyOf(const QString &file)
{
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("backup.byd");
    if (!QFile::copy(file, copy))
        return -1;
    int count = -1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "backup");
        database.setDatabaseName(copy);
        if (database.open()) {
            QSqlQuery query("select count(*) from S_Sale", database);
            count = query.next() ? query.value(0).toInt() : -1;
        }
    }
    QSqlDatabase::removeDatabase("backup");
    return count;
}

// The child: posts the sales and ends through the program's one exit function.
int runChild()
{
    db::Connection connection;
    connection.setConnectionString(connectionString(qEnvironmentVariable(ChildFileVariable)));
    postSales(connection, qEnvironmentVariableIntValue(ChildSalesVariable));
    ui::exitProcess(0);
}

} // namespace

class TestExit : public QObject {
    Q_OBJECT

private slots:
    void exitLeavesEverySaleInTheFile_data();
    void exitLeavesEverySaleInTheFile();
    void closingAllConnectionsCheckpointsTheJournal();
};

void TestExit::exitLeavesEverySaleInTheFile_data()
{
    QTest::addColumn<int>("sales");
    QTest::newRow("5 sales") << 5;
    QTest::newRow("50 sales") << 50;
}

void TestExit::exitLeavesEverySaleInTheFile()
{
    QFETCH(int, sales);
    QTemporaryDir folder;
    const QString file = folder.filePath("RGU_Wycfdm.byd");
    db::createDatabaseFile(file);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildFileVariable, file);
    environment.insert(ChildSalesVariable, QString::number(sales));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(!QFile::exists(file + "-wal") || QFile(file + "-wal").size() == 0);
    QCOMPARE(salesInCopyOf(file), sales);
}

void TestExit::closingAllConnectionsCheckpointsTheJournal()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("RGU_Wycfdm.byd");
    db::createDatabaseFile(file);
    db::Connection first;
    first.setConnectionString(connectionString(file));
    db::Connection second;
    second.setConnectionString(connectionString(file));
    postSales(first, 3);
    postSales(second, 2);
    db::closeAllConnections();
    QVERIFY(!first.isOpen());
    QVERIFY(!second.isOpen());
    QCOMPARE(salesInCopyOf(file), 5);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(ChildFileVariable))
        return runChild();
    TestExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exit.moc"
