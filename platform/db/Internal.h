#pragma once
// Internal to platform/db: running one statement on a connection, the connection's reusable
// statement state, and the SQLite handle.
#include "platform/db/Db.h"

#include <QCache>
#include <QHash>
#include <QSqlError>

struct sqlite3;

namespace db::internal {

// One statement prepared by the engine, run again and again with other values. On SQLite it
// runs on the engine's own statement API: the SQL driver's wrapping (a field record built on
// every run, a row cache) cost as much as the engine's work for the short statements of a
// posting. Values come out as the driver gives them: whole numbers as qlonglong, reals as
// double, texts as QString, NULL as a null QString.
class PreparedStatement {
public:
    virtual ~PreparedStatement() = default;
    // Binds `values` to the placeholders in order and runs the statement up to its first row.
    virtual bool exec(const QVector<QVariant> &values) = 0;
    virtual bool next() = 0;    // the next row; false at the end or on an error
    virtual QVariant value(int column) const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual int numRowsAffected() const = 0;
    virtual QVariant lastInsertId() const = 0;
    virtual QSqlError lastError() const = 0;
    virtual bool isActive() const = 0;
    // Whether the statement changes the database with a commit of its own when it runs outside a
    // transaction, so that a failure of that commit may still leave the change in the database.
    virtual bool writesOnItsOwn() const = 0;
    virtual void finish() = 0;  // done with this run: ready for the next
};

// A prepared statement, shared by the connection's cache and whoever runs it now.
using Statement = std::shared_ptr<PreparedStatement>;

// What became of the operation when a statement failed: nothing of it is in the database (the
// transaction it ran in will not commit), it may or may not be (a commit, or a write on its own,
// that the disk failed), or nothing is said (a read, or a step outside a posting).
enum class Outcome { Unsaid, NotSaved, Uncertain };

// The operator's message for an engine error: the engine's own text (the driver's wrapper text
// only when the engine gave none), led by a sentence saying what happened for a failure of the
// disk, and by what became of the operation when the outcome says so.
QString engineMessage(const QSqlError &error, Outcome outcome = Outcome::Unsaid);
// The outcome of a statement that failed: nothing of it stays inside a transaction; a write on its
// own that the disk failed may have committed all the same.
Outcome statementOutcome(const QSqlError &error, bool inTransaction, bool writesOnItsOwn);

// Runs `engineText` with the values bound to its "?" placeholders; a failure raises DbError
// naming `builtText`, the statement as the screen built it. The query is the connection's
// prepared statement for that text: the caller finishes it once its rows are read.
Statement run(Connection &connection, const QString &builtText, const QString &engineText,
              const QVector<QVariant> &values = {});
// Reads the rest of a write's result and finishes it. Outside a transaction the statement commits
// only as it ends, so a commit the disk failed is raised here instead of passing for a saved row.
void finishWrite(Connection &connection, const Statement &query, const QString &builtText);
// Rewrites the screen's statement for the connection's engine, then runs it.
Statement runRewritten(Connection &connection, const QString &sql, const QVector<QVariant> &values = {});

// Why a backup failed, in Chinese whatever language the system speaks: the common reasons come
// from the program's own table, the system's or the tool's own text only for any other.
// A system error number (errno) met while writing into `folder`:
QString backupFolderFailure(int systemError, const QString &folder);
// An SQLite result code of the copy into `folder`, with the system error behind it (0: none):
QString backupCopyFailure(int sqliteCode, int systemError, const QString &folder);
// pg_dump's exit code and what it wrote on its error output (its messages in English):
QString dumpFailure(int exitCode, const QString &errorOutput);

// The host a server connection string's data source names ("(local)" and "." are this machine, or
// where the test seam setLocalServer put it).
QString serverHost(const QString &dataSource);

// The sqlite3 handle of an open SQLite database, or nullptr for another driver.
sqlite3 *sqliteHandle(QSqlDatabase &database);

// What one open connection keeps between statements: each statement text is prepared once and
// its rewrite for the engine made once (both bounded, least recently used first out, since
// screens splice values into their texts), each table's key is looked up once, and at most one
// result is being read. Emptied when the connection closes.
class StatementCache {
public:
    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    void attach(const QSqlDatabase &database, Dialect dialect);
    bool isAttached() const { return m_database.isOpen(); }
    // Ends the result being read and drops every prepared statement, so the database can close.
    void detach();

    // The prepared statement for `engineText`; a failure to prepare raises DbError naming `builtText`.
    Statement prepared(const QString &engineText, const QString &builtText);
    // The statement as its engine runs it: rewritten for the engine and, on SQLite, with the
    // literals of its comparisons as parameters (`values` bound to them) unless the caller binds
    // values of its own.
    QString engineText(const QString &sql, QVector<QVariant> *values);
    // Empty when the table has no one-column key; a failed read raises DbError and keeps nothing.
    QString keyColumn(const QString &table);

    // The one result still being read on this connection. Another statement must not run while it
    // holds the engine's cursor: on SQLite an open cursor pins the connection to an old snapshot
    // and holds back the commit of its writes, on PostgreSQL it occupies the connection.
    void setReading(Rows *rows);
    void doneReading(const Rows *rows);
    // Reads the rest of the result in flight, leaving the connection free for another statement.
    void settle();
    bool isReading() const { return m_reading != nullptr; }

    void countStatement() { ++m_statementsRun; }
    qint64 statementsRun() const { return m_statementsRun; }

private:
    QString readKeyColumn(const QString &table);
    Statement prepareSqlite(const QString &engineText, const QString &builtText);
    Statement prepareDriver(const QString &engineText, const QString &builtText);

    QSqlDatabase m_database;
    sqlite3 *m_sqlite = nullptr;
    Dialect m_dialect = Dialect::Jet;
    QCache<QString, Statement> m_statements;
    struct EngineText {
        QString text;
        QString parameterized;
        QVector<QVariant> literals;
    };
    QCache<QString, EngineText> m_engineTexts;
    QHash<QString, QString> m_keys;
    Rows *m_reading = nullptr;
    qint64 m_statementsRun = 0;
};

} // namespace db::internal
