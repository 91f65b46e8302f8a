/*
 * Builds the fixtures the tests share. TestDatabase makes a temporary folder current for its
 * lifetime and holds a connection of its own under a random name. TempDatabase creates the SQLite
 * file in that folder and opens it. TempServerDatabase creates a uniquely named database through
 * the server catalog named by the environment variable, points the program's server setting at it
 * and drops it on destruction. ProgramFixture owns one database and a screen Registry. The rest
 * are helpers: _data() rows per engine, counter processes started from this same executable, key
 * and input-method steps, failures made by triggers, and locks read from /proc/locks.
 */
#include "tests/support/TestSupport.h"

#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <sys/stat.h>
#include <utility>

namespace {

// Where scripts/test tells the tests to find its throwaway server.
const char *const ServerVariable = "MOQUANZHOU_TEST_SERVER";

// Empty when the variable is unset, which engineUnavailable reads as no server.
QString testServerInfo() { return qEnvironmentVariable(ServerVariable); }

// A defaulted text argument means a blank field, as a screen stores it, not NULL.
QVariant storedValue(const QVariant &value)
{
    // A default-constructed QString is null and would bind as NULL; "" binds as a blank field.
    // Other types and non-null texts pass unchanged.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

QSqlQuery execOrDie(QSqlQuery query, const QString &sql)
{
    // qFatal ends the whole test program, not only the running test.
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

QString newConnectionName() { return QUuid::createUuid().toString(); }

// Runs one statement on the server's catalog, the database that stays while tests come and go.
void execOnCatalog(const QString &sql)
{
    // A fresh name per call keeps this connection apart from every other one. The inner block
    // destroys the handle before removeDatabase, which expects no copies of it to be alive.
    const QString name = newConnectionName();
    {
        QSqlDatabase catalog = db::openServerDatabase(name, db::parseServerInfo(testServerInfo()));
        execOrDie(QSqlQuery(catalog), sql);
    }
    QSqlDatabase::removeDatabase(name);
}

db::ServerInfo withDatabase(const QString &database)
{
    db::ServerInfo server = db::parseServerInfo(testServerInfo());
    server.database = database;
    return server;
}

} // namespace

QString engineUnavailable(Engine engine)
{
    // The file engine can always run; the server engine needs only the variable to be set.
    if (engine == Engine::File || !testServerInfo().isEmpty())
        return {};
    return QStringLiteral("no throwaway PostgreSQL server: run the tests with scripts/test, which starts "
                          "one when the postgresql package is installed (%1 is not set)")
        .arg(QLatin1String(ServerVariable));
}

bool isContinuousIntegration() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

void addEngineColumn() { QTest::addColumn<Engine>("engine"); }

void addTenderInCentsRows()
{
    addEngineColumn();
    for (const char *column : {"cash", "card", "message", "focus"})
        QTest::addColumn<QString>(column);
    const QString cash = QStringLiteral("现金金额最多只能有2位小数!");
    const QString card = QStringLiteral("储值卡金额最多只能有2位小数!");
    // Each row gives cash, card, the expected message and the name of the widget expected to hold
    // the focus. For example, 189.445 has three decimals and is refused, while 189.450 is accepted
    // with its trailing zero.
    addEngineRows("both parts finer than cents", QString("189.445"), QString("10.555"), cash, QString("edt_Cash"));
    addEngineRows("card part finer than cents", QString("189.45"), QString("10.555"), card, QString("edt_Card"));
    addEngineRows("cash part of five decimals", QString("189.45001"), QString("10.55"), cash, QString("edt_Cash"));
    addEngineRows("cents", QString("189.45"), QString("10.55"), QString(), QString());
    addEngineRows("cents with a trailing zero", QString("189.450"), QString("10.550"), QString(), QString());
}

void addCardChangeRows(const QString &card, const QString &columns, const QString &values)
{
    addEngineColumn();
    QTest::addColumn<QStringList>("meanwhile");
    // The first statement moves the card to the same text with a 9 appended, for example 1001 to
    // 10019. The second row then gives the old card to a new member. card, columns and values go
    // into the SQL text as they are, so they must read as valid SQL there.
    const QString changed = "update User_Info set User_Card = '" + card + "9' where User_Card = '" + card + "'";
    addEngineRows("card changed", QStringList{changed});
    addEngineRows("card reissued to a new member",
                  QStringList{changed, "insert into User_Info (User_Card, User_Name" + columns + ") values ('" + card
                                           + "', '丙'" + values + ")"});
}

TestDatabase::TestDatabase(Engine engine)
    : m_engine(engine), m_previousFolder(QDir::currentPath()), m_connectionName(newConnectionName())
{
    // m_dir is declared before m_previousFolder, so the folder exists by the time it is made
    // current, and the old folder is already saved.
    QDir::setCurrent(m_dir.path());
}

TestDatabase::~TestDatabase()
{
    // The connection closes and the folder is restored here, before the members are destroyed and
    // m_dir deletes the folder.
    closeConnection();
    QDir::setCurrent(m_previousFolder);
}

void TestDatabase::closeConnection()
{
    // A fixture whose connection was never added has nothing to close.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // Passing false gets the handle without opening it; it is closed before removeDatabase.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// QSqlDatabase::database opens the connection if it is closed.
QSqlDatabase TestDatabase::connection() const { return QSqlDatabase::database(m_connectionName); }

void TestDatabase::exec(const QString &sql) const { execOrDie(QSqlQuery(connection()), sql); }

QString TestDatabase::scalar(const QString &sql) const
{
    QSqlQuery query = execOrDie(QSqlQuery(connection()), sql);
    // With no row the result is a null string, which count() turns into 0.
    return query.next() ? query.value(0).toString() : QString();
}

int TestDatabase::count(const QString &sql) const { return scalar(sql).toInt(); }

int TestDatabase::addMember(const QString &card, const QVariantMap &columns) const
{
    QVariantMap row = columns;
    row.insert(QStringLiteral("User_Card"), card);
    // A QVariantMap iterates in key order, so keys() and the bound values line up. For example,
    // {User_Name} gives "(User_Card, User_Name) values (?, ?)".
    const QStringList placeholders(row.size(), QStringLiteral("?"));
    const QString sql = "insert into User_Info (" + row.keys().join(", ") + ") values ("
                        + placeholders.join(", ") + ") returning User_ID";
    QSqlQuery query(connection());
    query.prepare(sql);
    for (const QVariant &value : std::as_const(row))
        query.addBindValue(storedValue(value));
    // next() needs the row that "returning User_ID" gives back; a failed insert or no returned row
    // is fatal.
    if (!query.exec() || !query.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.value(0).toInt();
}

TempDatabase::TempDatabase() : TestDatabase(Engine::File)
{
    db::createDatabaseFile(file());
    // This fixture's own connection to the file, opened under the name the base class made.
    QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    side.setDatabaseName(file());
    if (!side.open())
        qFatal("cannot open the test database");
}

QString TempDatabase::file() const { return QDir(folder()).filePath(QStringLiteral("RGU_Wycfdm.byd")); }

TempServerDatabase::TempServerDatabase()
    : TestDatabase(Engine::Server),
      m_name("moquanzhou_test_" + QUuid::createUuid().toString(QUuid::Id128))
{
    if (testServerInfo().isEmpty())
        qFatal("%s", qPrintable(engineUnavailable(Engine::Server)));
    // In PostgreSQL only template0 lets a new database choose an encoding other than its
    // template's.
    execOnCatalog("CREATE DATABASE " + m_name + " TEMPLATE template0 ENCODING 'UTF8'");
    db::createServerDatabase(serverInfo());
    // The database must exist before it can be filled, and be filled before this connection and
    // the program attach to it.
    db::openServerDatabase(connectionName(), withDatabase(m_name));
    attachToDatabase(Engine::Server, m_name);
}

TempServerDatabase::~TempServerDatabase()
{
    // The program is pointed back at the file kind and away from the server before the drop. WITH
    // (FORCE) ends the sessions still connected to the database, such as the program's own.
    setStartDatabaseKind(1);
    db::setLocalServer({});
    closeConnection();
    execOnCatalog("DROP DATABASE " + m_name + " WITH (FORCE)");
}

QString TempServerDatabase::serverInfo() const
{
    const db::ServerInfo server = withDatabase(m_name);
    // Every value is in single quotes except the port.
    return QString("host='%1' port=%2 dbname='%3' user='%4' password='%5'")
        .arg(server.host)
        .arg(server.port)
        .arg(server.database, server.user, server.password);
}

std::unique_ptr<TestDatabase> makeTestDatabase(Engine engine)
{
    if (engine == Engine::Server)
        return std::make_unique<TempServerDatabase>();
    return std::make_unique<TempDatabase>();
}

void addFailingTrigger(const TestDatabase &database, const QString &event, const QString &table,
                       const QString &message)
{
    if (database.engine() == Engine::File) {
        // SQLite's raise(abort) ends the statement with the message. PostgreSQL first needs a
        // function to raise it. Both engines use the name Failing, so one failing trigger exists
        // at a time.
        database.exec("create trigger Failing before " + event + " on " + table + " begin select raise(abort, '"
                      + message + "'); end");
        return;
    }
    database.exec("create function Failing() returns trigger language plpgsql as $$ begin raise exception '"
                  + message + "'; end $$");
    database.exec("create trigger Failing before " + event + " on " + table + " for each row execute function Failing()");
}

void removeFailingTrigger(const TestDatabase &database, const QString &table)
{
    if (database.engine() == Engine::File) {
        database.exec("drop trigger Failing");
        return;
    }
    // The trigger goes before the function it depends on.
    database.exec("drop trigger Failing on " + table);
    database.exec("drop function Failing()");
}

QString placeOf(const TestDatabase &database)
{
    // Only TempServerDatabase runs on the server engine in makeTestDatabase, which is what the
    // cast relies on.
    if (database.engine() == Engine::Server)
        return static_cast<const TempServerDatabase &>(database).name();
    return database.folder();
}

void attachToDatabase(Engine engine, const QString &place)
{
    if (engine == Engine::File) {
        QDir::setCurrent(place);
        setStartDatabaseKind(1);
        return;
    }
    db::setLocalServer(withDatabase(place));
    setStartDatabaseKind(2);
}

QProcess *startCounterProcess(const char *variable, const QString &job)
{
    // The process has no parent; counterOutput deletes it. It inherits this environment plus the
    // job variable and runs this same executable, where execTestOrCounter picks the counter.
    auto *process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, job);
    process->setProcessEnvironment(environment);
    process->setProgram(QCoreApplication::applicationFilePath());
    process->start();
    return process;
}

QString counterOutput(QProcess *process, int seconds)
{
    // After a timeout it only warns and reads what was printed; deleting a QProcess that is still
    // running kills it.
    if (!process->waitForFinished(seconds * 1000))
        qWarning("a counter did not finish");
    const QString output = QString::fromUtf8(process->readAllStandardOutput());
    const QString errors = QString::fromUtf8(process->readAllStandardError()).trimmed();
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        qWarning("counter: %s %s", qPrintable(output), qPrintable(errors));
    delete process;
    return output;
}

void signIn(Registry &registry, const QString &name, const QString &password)
{
    registry.LoginForm->show();
    TLoginForm *login = registry.LoginForm;
    login->ui->edtUserName->setText(name);
    login->ui->edtUserPWD->setText(password);
    login->ui->BitBtn1->click();
}

ProgramFixture::ProgramFixture(Engine engine)
    : m_database(makeTestDatabase(engine)), m_registry(std::make_unique<Registry>())
{
}

ProgramFixture::~ProgramFixture()
{
    // Registry first, so the screens are gone before the database and its folder; this is the same
    // order as the reverse of declaration, written out.
    m_registry.reset();
    m_database.reset();
}

void ProgramFixture::showLogin() { m_registry->LoginForm->show(); }

void ProgramFixture::signIn(const QString &name, const QString &password) { ::signIn(*m_registry, name, password); }

QString focusedName(const QWidget *screen)
{
    const QWidget *focus = screen->focusWidget();
    return focus ? focus->objectName() : QString();
}

void pasteWithKeys(QLineEdit *edit, const QString &text, bool overSelection)
{
    edit->setFocus();
    if (overSelection)
        edit->selectAll();
    else
        edit->end(false);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Lets the handlers queued by the paste run before the test checks.
    QCoreApplication::processEvents();
}

void commitWithInputMethod(QWidget *entry, const QString &text)
{
    entry->setFocus();
    // A preedit-only event shows the text without inserting it. The next event has an empty
    // preedit and the commit string, which inserts the text at the cursor.
    QInputMethodEvent composing(text, {});
    QCoreApplication::sendEvent(entry, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QCoreApplication::sendEvent(entry, &committed);
}

void verifyOneError(const ui::MessageScript &messages, const QString &cause)
{
    // Exactly one box, of kind "error", whose text contains the cause.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QStringLiteral("error"));
    QVERIFY2(messages.last().contains(cause), qPrintable(messages.last()));
}

int locksHeld(qint64 pid, const QString &file)
{
    struct stat status {};
    // A file that does not exist holds no locks. Only the inode is compared, not the device.
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/locks");
    // "1: POSIX  ADVISORY  READ 4711 08:01:123456 128 128": the pid, then device:inode.
    static const QRegularExpression owner(QStringLiteral(R"(\s(\d+)\s+[0-9a-f]+:[0-9a-f]+:(\d+)\s)"));
    int held = 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QRegularExpressionMatch match = owner.match(QString::fromLatin1(line));
        if (match.hasMatch() && match.captured(1).toLongLong() == pid
            && match.captured(2).toULongLong() == quint64(status.st_ino))
            ++held;
    }
    return held;
}

int execTestOrCounter(int argc, char *argv[], const char *variable, QObject &test, QObject &counter)
{
    return QTest::qExec(qEnvironmentVariableIsSet(variable) ? &counter : &test, argc, argv);
}

QStringList columnTexts(const ui::DataSetModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->text(row, column);
    return texts;
}

QStringList rowTexts(const ui::DataSetModel *model, int row)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->text(row, column);
    return texts;
}

void loadSampleGoods(TestDatabase &database)
{
    if (database.engine() == Engine::File)
        db::addSampleGoods(database.file());
    else
        db::addServerSampleGoods(static_cast<TempServerDatabase &>(database).serverInfo());
}

QStringList listEntries(const QComboBox *list)
{
    QStringList texts;
    for (int index = 0; index < list->count(); ++index)
        texts << list->itemText(index);
    return texts;
}

void typeIntoFocus(QWidget *dialog, const QString &keys)
{
    for (const QChar key : keys)
        QTest::keyClick(dialog->focusWidget(), key.toLatin1());
}

QString cardPartRefusal(const QString &due)
{
    return QStringLiteral("收付款方式中所输入的储值金额[30]不能大于卡面金额[32 ]和应付金额[") + due
           + QStringLiteral("]!");
}

void addCardPartCorrectionRows(const QString &due, const QString &enter)
{
    addEngineColumn();
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<QStringList>("meanwhile");
    // Rows give keys, the card text expected after them, and the messages expected meanwhile. For
    // example, "\b20" empties the selected 30, which becomes "0", and then reads "020".
    addEngineRows("typed over the selected part", "20" + enter, QString("20"), QStringList());
    // An emptied card part becomes "0", which the keys then follow.
    addEngineRows("emptied with BackSpace, then typed", "\b20" + enter, QString("020"), QStringList());
    // Enter changes no text: the part it leaves for OK is the refused one, refused once.
    addEngineRows("Enter on the refused part, then typed", "\r20" + enter, QString("20"),
                  QStringList{cardPartRefusal(due)});
}

void correctRefusedCardPart(QWidget *payment, const QLineEdit *card, const QString &due, const QString &enter,
                            ui::MessageScript &messages)
{
    QFETCH(QString, keys);
    QFETCH(QString, corrected);
    QFETCH(QStringList, meanwhile);
    // Tab moves from the cash part to the card part, where 30 is typed and then `enter`.
    typeIntoFocus(payment, "\t30" + enter);
    QCOMPARE(messages.texts(), QStringList{cardPartRefusal(due)});
    QCOMPARE(focusedName(payment), QStringLiteral("edt_Card"));
    QCOMPARE(card->selectedText(), QStringLiteral("30"));
    // Clearing here makes the next comparison see only the boxes the row's keys bring.
    messages.clear();
    typeIntoFocus(payment, keys);
    QCOMPARE(messages.texts(), meanwhile);
    QCOMPARE(card->text(), corrected);
    QCOMPARE(focusedName(payment), QStringLiteral("BtnOk"));
}
