#pragma once
// Shared fixtures: a fresh database in a temporary folder that is the current folder while the
// test runs (the program finds its database file there), on either engine: the SQLite file, or a
// database of its own on the throwaway PostgreSQL server that scripts/test starts, which the
// program reaches through its server connection string; and a signed-in screen registry.
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>
#include <memory>

class Registry;
class QComboBox;
class QLineEdit;
class QProcess;
class QWidget;

namespace ui {
class DataSetModel;
class MessageScript;
}

namespace db {
class DataSet;
}

// The two database engines: the file (database kind 1) and the server (database kind 2).
enum class Engine { File, Server };
Q_DECLARE_METATYPE(Engine)

// Why the engine cannot run here (no throwaway server was started), or empty when it can.
QString engineUnavailable(Engine engine);
// True when the tests run for the continuous integration, where a missing server is a failure.
bool isContinuousIntegration();

// At the top of a test that runs on `engine`: skips it with the reason when the engine cannot run
// here, or fails it on the continuous integration, where the server must be there.
#define REQUIRE_ENGINE(engine)                                                    \
    do {                                                                          \
        const QString unavailable_ = engineUnavailable(engine);                   \
        if (!unavailable_.isEmpty()) {                                            \
            if (isContinuousIntegration())                                        \
                QFAIL(qPrintable(unavailable_));                                  \
            QSKIP(qPrintable(unavailable_));                                      \
        }                                                                         \
    } while (false)

// Adds a column "engine" before the given ones (in a _data() function).
void addEngineColumn();
// Adds the row once per engine, named "<name> (file)" and "<name> (server)", with the engine
// in the first column and then the given values.
template <typename... Values>
void addEngineRows(const QString &name, const Values &...values)
{
    for (const auto &[engine, label] : {std::pair{Engine::File, "file"}, std::pair{Engine::Server, "server"}}) {
        QTestData &row = QTest::newRow(qPrintable(name + " (" + label + ")"));
        row << engine;
        ((row << values), ...);
    }
}

// Adds the engine column and the columns "cash", "card", "message" and "focus" to a _data() table,
// with rows per engine of the parts tendered for a payment of 200 by a member holding 100 or more:
// a part finer than cents is refused with its message and focus (the cash part is checked first);
// parts in cents (message and focus empty) pay 189.45 in cash and 10.55 from the stored value.
void addTenderInCentsRows();

// Adds the engine column and a column "meanwhile" to a _data() table, with rows per engine of
// what another counter does to the card a screen shows while it is open: the card changed to
// another, or changed and then issued to a new member 丙 (with `columns` set to `values` besides,
// each list beginning with ", ").
void addCardChangeRows(const QString &card, const QString &columns = {}, const QString &values = {});

// A fresh database made from the shipped schema and seed, outside the program's connection.
class TestDatabase {
public:
    virtual ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    Engine engine() const { return m_engine; }
    // The temporary folder that is the current folder while the database lives.
    QString folder() const { return m_dir.path(); }
    // The database file (empty on the server).
    virtual QString file() const { return {}; }
    // Runs a statement straight on the database, outside the program's connection.
    void exec(const QString &sql) const;
    // The first column of the first row of a query, as text ("" when there is none).
    QString scalar(const QString &sql) const;
    int count(const QString &sql) const;
    // Inserts a member with the given card and further User_Info columns (values bound, a null
    // text stored as '' like a blank field) and returns its User_ID.
    int addMember(const QString &card, const QVariantMap &columns = {}) const;
    // This fixture's own connection to the database, outside the program's.
    QSqlDatabase connection() const;

protected:
    explicit TestDatabase(Engine engine);
    QString connectionName() const { return m_connectionName; }
    // Closes this fixture's own connection (before the database itself goes).
    void closeConnection();

private:
    Engine m_engine;
    QTemporaryDir m_dir;
    QString m_previousFolder;
    QString m_connectionName;
};

// The database file RGU_Wycfdm.byd, which the program's file connection string names.
class TempDatabase : public TestDatabase {
public:
    TempDatabase();
    QString file() const override;
};

// A database of its own on the throwaway server; while it lives, the program's server
// connection ("(local)", its catalog) leads to it and the login window chooses database kind 2.
class TempServerDatabase : public TestDatabase {
public:
    TempServerDatabase();
    ~TempServerDatabase() override;
    QString name() const { return m_name; }
    // The database as make-database --server and QPSQL read it ("host=... dbname=...").
    QString serverInfo() const;

private:
    QString m_name;
};

// A fresh database on the engine.
std::unique_ptr<TestDatabase> makeTestDatabase(Engine engine);
// Loads the sample goods shipped with the program (barcode goods and catalogue goods) into it.
void loadSampleGoods(TestDatabase &database);
// Where another process finds the database: the folder of the file, or the server database's name.
QString placeOf(const TestDatabase &database);
// In another process: points the program at that database, as the fixture does for its own.
void attachToDatabase(Engine engine, const QString &place);

// This test program started again as a counter process of its own, which finds its job (the
// engine, where the database is, ...) in the environment variable.
QProcess *startCounterProcess(const char *variable, const QString &job);
// Waits up to `seconds` for a counter process to end and gives back what it printed; a counter that
// failed is warned about with its errors. The process is deleted.
QString counterOutput(QProcess *process, int seconds);

// Makes every statement `event` ("insert", "delete", "update of User_Num") on the table fail
// with the message, as a full disk would, until removeFailingTrigger().
void addFailingTrigger(const TestDatabase &database, const QString &event, const QString &table,
                       const QString &message);
void removeFailingTrigger(const TestDatabase &database, const QString &table);

// Shows the login window (connects, loads settings) and signs in with the given operator.
void signIn(Registry &registry, const QString &name = QStringLiteral("qorvu"),
            const QString &password = QStringLiteral("qorvu"));

// A fresh database and screen registry; signIn() shows the login and signs in.
class ProgramFixture {
public:
    explicit ProgramFixture(Engine engine = Engine::File);
    ~ProgramFixture();
    TestDatabase &database() { return *m_database; }
    Registry &registry() { return *m_registry; }
    // Shows the login window (connects, loads settings) and signs in with the given operator.
    void signIn(const QString &name = QStringLiteral("qorvu"),
                const QString &password = QStringLiteral("qorvu"));
    // Shows the login window only: the connection and the settings load.
    void showLogin();

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Registry> m_registry;
};

// The name of the widget that holds the focus inside the screen.
QString focusedName(const QWidget *screen);

// A real Ctrl+V of the text into the edit, over its whole text (overSelection) or at its end.
void pasteWithKeys(QLineEdit *edit, const QString &text, bool overSelection);
// Text handed over by an input method, as a Chinese one hands over Latin text too: composed
// first (shown, not yet part of the text), then committed into the entry (an edit, an editable
// combo box or a memo) where its cursor stands.
void commitWithInputMethod(QWidget *entry, const QString &text);

// Keys as the operator types them, each into whatever holds the focus of the dialog then:
// "\t" Tab, "\b" BackSpace, "\r" Enter.
void typeIntoFocus(QWidget *dialog, const QString &keys);
// A payment dialog's refusal of a card part of 30 against a stored value of 32, the due amount
// written as the dialog writes it.
QString cardPartRefusal(const QString &due);
// The rows of a card part's correction with keys (keys, corrected, meanwhile), each typed key
// string followed by `enter`, on both engines.
void addCardPartCorrectionRows(const QString &due, const QString &enter);
// In a payment dialog showing a due amount of 20 to a member holding 32, with the focus on the
// cash part: 30 typed into the card part (then `enter`) is refused and left selected, and the
// row's keys correct it, the focus then on OK.
void correctRefusedCardPart(QWidget *payment, const QLineEdit *card, const QString &due, const QString &enter,
                            ui::MessageScript &messages);

// A grid's cells as it prints them: one column top to bottom, or one row left to right.
QStringList columnTexts(const ui::DataSetModel *model, int column);
QStringList rowTexts(const ui::DataSetModel *model, int row);
// The one box shown was an error whose text names the cause, as a failed write reports it.
void verifyOneError(const ui::MessageScript &messages, const QString &cause);

// How many locks /proc/locks lists for the process on the file (its inode), the way the kernel
// sees them: what SQLite believes it holds does not count.
int locksHeld(qint64 pid, const QString &file);

// The main() of a test program that is also started as a counter (startCounterProcess): runs
// `counter` when the variable is set, else `test`.
int execTestOrCounter(int argc, char *argv[], const char *variable, QObject &test, QObject &counter);

// The texts a drop-down list offers, in order.
QStringList listEntries(const QComboBox *list);
