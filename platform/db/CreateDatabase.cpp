// Writes a fresh database (a file, or a database on the server) from the schema and seed rows
// compiled into the program.
#include "platform/db/Db.h"
#include "platform/db/Internal.h"
#include "platform/Resources.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

namespace db {
namespace {

QByteArray readResource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(name, file.errorString()));
    return file.readAll();
}

void removeDatabaseFiles(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                  QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// A database file opened by SQLite alone to run scripts on: a new one, or one that must exist.
class ScriptDatabase {
public:
    enum class Open { New, Existing };
    ScriptDatabase(const QString &path, Open how)
    {
        const int flags = how == Open::New ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
        const int result = sqlite3_open_v2(path.toUtf8().constData(), &m_handle, flags, nullptr);
        if (result != SQLITE_OK) {
            const QString message = errorMessage();
            sqlite3_close(m_handle);
            throw DbError(message);
        }
        // A mistyped name in the schema must fail instead of becoming a text.
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        // A program working on the same file is waited for, as the program waits for another counter.
        sqlite3_busy_timeout(m_handle, busyTimeout());
    }
    ~ScriptDatabase() { sqlite3_close(m_handle); }
    ScriptDatabase(const ScriptDatabase &) = delete;
    ScriptDatabase &operator=(const ScriptDatabase &) = delete;

    // Runs the script in one transaction: all of it lands or none of it.
    void runInTransaction(const QByteArray &script)
    {
        run("BEGIN IMMEDIATE;");
        try {
            run(script);
            run("COMMIT;");
        } catch (const DbError &) {
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    // Runs every statement of the text in order; the error names the one that failed.
    void run(const QByteArray &script)
    {
        const char *next = script.constData();
        while (*next) {
            sqlite3_stmt *statement = nullptr;
            const char *start = next;
            next = nullptr;
            if (sqlite3_prepare_v2(m_handle, start, -1, &statement, &next) != SQLITE_OK)
                fail(statementText(start, next));
            if (!statement)     // only blanks or comments were left
                continue;
            const int result = sqlite3_step(statement);
            sqlite3_finalize(statement);
            if (result != SQLITE_DONE && result != SQLITE_ROW)
                fail(statementText(start, next));
        }
    }

private:
    // A statement that did not parse has no known end: it is shown up to its first ';'.
    static QString statementText(const char *start, const char *end)
    {
        const QString text = end > start ? QString::fromUtf8(start, end - start)
                                         : QString::fromUtf8(start).section(u';', 0, 0);
        return text.trimmed();
    }

    QString errorMessage() const
    {
        return QString::fromUtf8(m_handle ? sqlite3_errmsg(m_handle) : sqlite3_errstr(SQLITE_NOMEM));
    }

    [[noreturn]] void fail(const QString &statement) { throw DbError(errorMessage(), statement); }

    sqlite3 *m_handle = nullptr;
};

// A script to run and the name its failures are reported under.
struct Script {
    QString name;
    QByteArray text;
};

Script resourceScript(const QString &resource) { return {QFileInfo(resource).fileName(), readResource(resource)}; }

// The seed rows; the birth years run up to the year the database is made.
Script seedScript()
{
    Script seed = resourceScript(QStringLiteral(":/schema/seed.sql"));
    seed.text.replace("ThisYear", QByteArray::number(QDate::currentDate().year()));
    return seed;
}

void writeSchemaAndSeed(const QString &path)
{
    const QByteArray schema = readResource(QStringLiteral(":/schema/schema.sql"));
    const QByteArray seed = seedScript().text;
    ScriptDatabase database(path, ScriptDatabase::Open::New);
    // The journal mode cannot change inside a transaction; it stays with the file.
    database.run("PRAGMA journal_mode=WAL;");
    database.run("BEGIN;");
    database.run(schema);
    database.run(seed);
    database.run("COMMIT;");
}

const QString SampleGoods = QStringLiteral(":/samples/sample-goods.sql");

// A connection of its own to a server database, closed and unregistered when done.
class ServerConnection {
public:
    explicit ServerConnection(const ServerInfo &server)
        : m_name(QStringLiteral("db.create.") + QUuid::createUuid().toString())
    {
        try {
            m_database = openServerDatabase(m_name, server);
        } catch (const DbError &) {
            QSqlDatabase::removeDatabase(m_name);
            throw;
        }
    }
    ~ServerConnection()
    {
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;
    QSqlDatabase &database() { return m_database; }

private:
    QString m_name;
    QSqlDatabase m_database;
};

// Runs a script of several statements at once; the server names the failing one in its message.
void runServerScript(QSqlDatabase &database, const QByteArray &script, const QString &name)
{
    QSqlQuery query(database);
    if (!query.exec(QString::fromUtf8(script)))
        throw DbError(internal::engineMessage(query.lastError()), name);
}

void requireNoTables(QSqlDatabase &database)
{
    QSqlQuery query(database);
    const QString sql = QStringLiteral(
        "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    if (!query.exec(sql) || !query.next())
        throw DbError(internal::engineMessage(query.lastError()), sql);
    if (query.value(0).toInt() > 0)
        throw DbError(QStringLiteral("The database %1 is not empty.").arg(database.databaseName()));
}

// Runs the scripts in one transaction: all of them land or none does.
void runServerScripts(QSqlDatabase &database, const QList<Script> &scripts)
{
    runServerScript(database, "BEGIN", QStringLiteral("BEGIN"));
    try {
        for (const Script &script : scripts)
            runServerScript(database, script.text, script.name);
        runServerScript(database, "COMMIT", QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void writeServerSchemaAndSeed(QSqlDatabase &database)
{
    requireNoTables(database);
    // The seed rows are the file's own: its statements run on both engines.
    runServerScripts(database, {resourceScript(QStringLiteral(":/schema/server-schema.sql")), seedScript()});
}

} // namespace

void createServerDatabase(const QString &serverInfo)
{
    initResources();
    ServerConnection connection(parseServerInfo(serverInfo));
    writeServerSchemaAndSeed(connection.database());
}

void addSampleGoods(const QString &path)
{
    initResources();
    // Opening never creates the file: the goods go only into a database that is there.
    ScriptDatabase(path, ScriptDatabase::Open::Existing).runInTransaction(readResource(SampleGoods));
}

void addServerSampleGoods(const QString &serverInfo)
{
    initResources();
    ServerConnection connection(parseServerInfo(serverInfo));
    runServerScripts(connection.database(), {resourceScript(SampleGoods)});
}

void createDatabaseFile(const QString &path)
{
    initResources();
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The database file %1 already exists.").arg(path));
    try {
        writeSchemaAndSeed(path);
    } catch (const DbError &) {
        removeDatabaseFiles(path);
        throw;
    }
}

} // namespace db
