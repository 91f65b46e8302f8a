#include "platform/db/Db.h"
#include "platform/db/Internal.h"
#include "platform/rtl/Rtl.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

namespace db {

DbError::DbError(const QString &message, const QString &statement, const QString &code)
    : std::runtime_error(message.toStdString()), m_statement(statement), m_code(code)
{
}

QString DbError::message() const { return QString::fromStdString(what()); }
QString DbError::statement() const { return m_statement; }
QString DbError::code() const { return m_code; }

// SQLite: SQLITE_CONSTRAINT_UNIQUE, SQLITE_CONSTRAINT_PRIMARYKEY; PostgreSQL: unique_violation.
bool isDuplicateKey(const DbError &error)
{
    static const QStringList duplicateCodes = {"2067", "1555", "23505"};
    return duplicateCodes.contains(error.code());
}

namespace {

int g_busyTimeoutMs = 8000;

// "Key=Value;Key=Value" with keys compared case-insensitively (stored in lower case).
QHash<QString, QString> connectionStringParts(const QString &text)
{
    QHash<QString, QString> parts;
    for (const QString &pair : text.split(u';', Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf(u'=');
        if (equals > 0)
            parts.insert(pair.left(equals).trimmed().toLower(), pair.mid(equals + 1).trimmed());
    }
    return parts;
}

DbError badConnectionString(const QString &text)
{
    return DbError(QString("无法识别的数据库连接字符串：%1").arg(text));
}

QSqlDatabase addDatabase(const QString &driver, const QString &name)
{
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QString("数据库驱动 %1 不可用").arg(driver));
    return QSqlDatabase::addDatabase(driver, name);
}

using internal::Outcome;

void execOrThrow(QSqlDatabase &database, const QString &sql, Outcome outcome = Outcome::Unsaid)
{
    QSqlQuery query(database);
    if (!query.exec(sql))
        throw DbError(internal::engineMessage(query.lastError(), outcome), sql);
}

// A URI with mode=rw: SQLite opens an existing file for writing and never creates one.
QString readWriteUri(const QString &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    return "file:" + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) + "?mode=rw";
}

// A mistyped column name in double quotes must fail instead of turning into a text.
void disableDoubleQuotedStrings(QSqlDatabase &database)
{
    sqlite3 *handle = internal::sqliteHandle(database);
    if (!handle)
        throw DbError("数据库不是SQLite数据库");
    for (const int option : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL}) {
        if (sqlite3_db_config(handle, option, 0, static_cast<int *>(nullptr)) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

// Only a file that already is a database is opened: nothing may be written into a file whose
// settings could not be read (an empty file would silently become a database). The engine reads
// the header itself: closing a descriptor of our own would drop every lock the process's other
// connections hold on the file.
void requireDatabaseHeader(QSqlDatabase &database)
{
    QSqlQuery pages(database);
    if (!pages.exec("PRAGMA page_count"))
        throw DbError(internal::engineMessage(pages.lastError()));
    if (!pages.next() || pages.value(0).toLongLong() == 0)
        throw DbError(QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)));
}

void openSqliteFile(const QString &name, const QString &file)
{
    QSqlDatabase database = addDatabase("QSQLITE", name);
    database.setConnectOptions("QSQLITE_OPEN_URI");
    database.setDatabaseName(readWriteUri(file));
    if (!database.open()) {
        throw DbError(QString("无法打开数据库文件 %1：%2")
                          .arg(QFileInfo(file).absoluteFilePath(), internal::engineMessage(database.lastError())));
    }
    // Another counter writing to the same file is waited for, not reported at once.
    execOrThrow(database, QString("PRAGMA busy_timeout=%1").arg(g_busyTimeoutMs));
    requireDatabaseHeader(database);
    execOrThrow(database, "PRAGMA foreign_keys=OFF");
    execOrThrow(database, "PRAGMA journal_mode=WAL");
    execOrThrow(database, "PRAGMA synchronous=FULL");
    disableDoubleQuotedStrings(database);
    registerJetFunctions(database);
}

ServerInfo &localServer()
{
    static ServerInfo server;
    return server;
}

bool isThisMachine(const QString &dataSource)
{
    return dataSource.compare("(local)", Qt::CaseInsensitive) == 0 || dataSource == ".";
}

// The server the connection string names: "(local)" is this machine (or where the test seam
// put it); the catalog is the database.
ServerInfo serverOf(const ConnectionSettings &settings)
{
    ServerInfo server;
    server.host = internal::serverHost(settings.dataSource);
    server.port = isThisMachine(settings.dataSource) ? localServer().port : -1;
    const bool replaced = isThisMachine(settings.dataSource) && !localServer().database.isEmpty();
    server.database = replaced ? localServer().database : settings.catalog;
    server.user = settings.user;
    server.password = settings.password;
    return server;
}

void openServer(const QString &name, const ConnectionSettings &settings)
{
    QSqlDatabase database = openServerDatabase(name, serverOf(settings));
    // A row another counter holds is waited for as long as a file's write lock, then reported busy.
    execOrThrow(database, QString("SET lock_timeout = %1").arg(g_busyTimeoutMs));
}

// Reads one "key=value" of a server info text at `at`; the value may be quoted ('a b', \').
int readServerInfoPart(const QString &text, int at, QString *key, QString *value)
{
    const int equals = text.indexOf(u'=', at);
    if (equals < 0)
        throw DbError(QString("无法识别的数据库服务器参数：%1").arg(text));
    *key = text.mid(at, equals - at).trimmed().toLower();
    value->clear();
    int next = equals + 1;
    while (next < text.size() && text.at(next).isSpace())
        ++next;
    if (next < text.size() && text.at(next) == u'\'') {
        for (++next; next < text.size() && text.at(next) != u'\''; ++next) {
            if (text.at(next) == u'\\' && next + 1 < text.size())
                ++next;
            value->append(text.at(next));
        }
        return next + 1;
    }
    for (; next < text.size() && !text.at(next).isSpace(); ++next)
        value->append(text.at(next));
    return next;
}

QSet<Connection *> &liveConnections()
{
    static QSet<Connection *> connections;
    return connections;
}

QString nextConnectionName()
{
    static std::atomic<int> counter = 0;
    return QString("db.connection.%1").arg(++counter);
}

} // namespace

void setBusyTimeout(int milliseconds) { g_busyTimeoutMs = milliseconds; }
int busyTimeout() { return g_busyTimeoutMs; }

ConnectionSettings parseConnectionString(const QString &text)
{
    const QHash<QString, QString> parts = connectionStringParts(text);
    const QString provider = parts.value("provider");
    ConnectionSettings settings;
    settings.dataSource = parts.value("data source");
    if (provider.compare("Microsoft.Jet.OLEDB.4.0", Qt::CaseInsensitive) == 0) {
        settings.dialect = Dialect::Jet;
    } else if (provider.startsWith("SQLOLEDB", Qt::CaseInsensitive)) {
        settings.dialect = Dialect::Server;
        settings.catalog = parts.value("initial catalog");
        settings.user = parts.value("user id");
        settings.password = parts.value("password");
    } else {
        throw badConnectionString(text);
    }
    if (settings.dataSource.isEmpty())
        throw badConnectionString(text);
    return settings;
}

ServerInfo parseServerInfo(const QString &text)
{
    ServerInfo server;
    int at = 0;
    while (true) {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        if (at >= text.size())
            return server;
        QString key;
        QString value;
        at = readServerInfoPart(text, at, &key, &value);
        if (key == "host")
            server.host = value;
        else if (key == "port")
            server.port = value.toInt();
        else if (key == "dbname")
            server.database = value;
        else if (key == "user")
            server.user = value;
        else if (key == "password")
            server.password = value;
        else
            throw DbError(QString("无法识别的数据库服务器参数：%1").arg(key));
    }
}

QSqlDatabase openServerDatabase(const QString &name, const ServerInfo &server)
{
    QSqlDatabase database = addDatabase("QPSQL", name);
    database.setHostName(server.host);
    database.setPort(server.port);
    database.setDatabaseName(server.database);
    database.setUserName(server.user);
    database.setPassword(server.password);
    // numeric columns read as numbers (12.5), not as the server's text "12.5000".
    database.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!database.open())
        throw DbError(internal::engineMessage(database.lastError()));
    return database;
}

void setLocalServer(const ServerInfo &server) { localServer() = server; }


Connection::Connection()
    : m_name(nextConnectionName()), m_statements(std::make_unique<internal::StatementCache>())
{
    liveConnections().insert(this);
}

Connection::~Connection()
{
    liveConnections().remove(this);
    close();
}

bool anyTransactionOpen()
{
    const auto &connections = liveConnections();
    return std::any_of(connections.cbegin(), connections.cend(),
                       [](const Connection *connection) { return connection->inTransaction(); });
}

void closeAllConnections()
{
    for (Connection *connection : std::as_const(liveConnections()))
        connection->close();
}

void Connection::setConnectionString(const QString &text)
{
    close();
    m_connectionString = text;
    try {
        m_settings = parseConnectionString(text);
    } catch (const DbError &) {
        m_settings = {};    // reported when the connection opens, as the provider did
    }
}

QString Connection::connectionString() const { return m_connectionString; }
Dialect Connection::dialect() const { return m_settings.dialect; }

// Whoever works on the raw database gets it with no result in flight.
QSqlDatabase Connection::database()
{
    statements().settle();
    return QSqlDatabase::database(m_name, false);
}

internal::StatementCache &Connection::statements()
{
    if (!m_statements->isAttached())
        open();
    return *m_statements;
}

qint64 Connection::statementsRun() const
{
    qint64 run = m_statements->statementsRun();
    for (const auto &reader : m_readers)
        run += reader->statementsRun();
    return run;
}

void Connection::handOverUnfinishedResult()
{
    if (m_inTransaction || !m_statements->isReading())
        return;
    Connection *reader = freeReader();
    reader->statements();   // open: this connection goes on with the reader's handle at once
    swapHandles(*reader);
}

// Readers stay open once made, so their prepared statements are reused; there are only ever as
// many as results left unfinished at one time. They open the database this connection has open
// (a file named relative to the current folder is the one found when it opened).
Connection *Connection::freeReader()
{
    for (const auto &reader : m_readers) {
        if (!reader->m_statements->isReading())
            return reader.get();
    }
    auto reader = std::make_unique<Connection>();
    reader->setConnectionString(m_settings.dialect == Dialect::Jet
                                    ? "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_openedFile
                                    : m_connectionString);
    m_readers.push_back(std::move(reader));
    return m_readers.back().get();
}

// Both handles are open on the same database outside a transaction: they differ only in what they
// hold, the result in flight and the pages cached.
void Connection::swapHandles(Connection &other)
{
    std::swap(m_name, other.m_name);
    std::swap(m_statements, other.m_statements);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void Connection::open()
{
    closeHandle();
    m_readers.clear();
    try {
        m_settings = parseConnectionString(m_connectionString);
        m_openedFile = QFileInfo(m_settings.dataSource).absoluteFilePath();
        if (m_settings.dialect == Dialect::Jet)
            openSqliteFile(m_name, m_settings.dataSource);
        else
            openServer(m_name, m_settings);
        m_statements->attach(QSqlDatabase::database(m_name, false), m_settings.dialect);
        static std::atomic<quint64> openings = 0;
        m_opening = ++openings;
    } catch (const DbError &) {
        closeHandle();
        throw;
    }
}

void Connection::close()
{
    for (const auto &reader : m_readers)
        reader->close();
    closeHandle();
}

// This connection's own database, leaving its readers and the results they read open.
void Connection::closeHandle()
{
    m_inTransaction = false;
    m_opening = 0;
    m_statements->detach();
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

quint64 Connection::opening() const { return m_opening; }

void Connection::beginTrans()
{
    if (m_inTransaction)
        throw DbError("事务已经开始，不能再次开始");
    QSqlDatabase db = database();
    if (m_settings.dialect == Dialect::Jet) {
        // The write lock is taken at once: a deferred transaction that reads first cannot wait
        // for another counter's write and would fail instead.
        execOrThrow(db, "BEGIN IMMEDIATE", Outcome::NotSaved);
    } else if (!db.transaction()) {
        throw DbError(internal::engineMessage(db.lastError(), Outcome::NotSaved), "BEGIN");
    }
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    if (!m_inTransaction)
        throw DbError("没有进行中的事务可以提交");
    QSqlDatabase db = database();
    if (m_settings.dialect == Dialect::Jet) {
        // Run as a statement: the driver's own commit drops the engine's error code.
        QSqlQuery commit(db);
        if (!commit.exec("COMMIT"))
            failedCommit(db, commit.lastError());
    } else if (!db.commit()) {
        failedCommit(db, db.lastError());
    }
    m_inTransaction = false;
}

// SQLite keeps a transaction open when the commit could not start (nothing is in the file; the
// rollback undoes it); when the disk failed during the commit it ends the transaction, and the
// journal may hold it all the same, to be found in the file after a restart. The server answers
// a commit it refused after rolling back; without an answer (the connection lost) nobody knows.
void Connection::failedCommit(QSqlDatabase &db, const QSqlError &error)
{
    bool uncertain = false;
    if (m_settings.dialect == Dialect::Jet) {
        sqlite3 *handle = internal::sqliteHandle(db);
        m_inTransaction = handle && sqlite3_get_autocommit(handle) == 0;
        uncertain = !m_inTransaction;
    } else {
        m_inTransaction = false;
        uncertain = error.nativeErrorCode().isEmpty() || error.nativeErrorCode().startsWith(QLatin1String("08"));
    }
    throw DbError(internal::engineMessage(error, uncertain ? Outcome::Uncertain : Outcome::NotSaved), "COMMIT");
}

void Connection::rollbackTrans()
{
    if (!m_inTransaction)
        throw DbError("没有进行中的事务可以回滚");
    m_inTransaction = false;
    QSqlDatabase db = database();
    // SQLite ends the transaction itself on some errors (a disk read failing among them); what
    // it undid needs no rollback, and asking for one would only report that none is active.
    if (m_settings.dialect == Dialect::Jet) {
        sqlite3 *handle = internal::sqliteHandle(db);
        if (handle && sqlite3_get_autocommit(handle) != 0)
            return;
    }
    if (!db.rollback())
        throw DbError(internal::engineMessage(db.lastError()), "ROLLBACK");
}

bool Connection::inTransaction() const { return m_inTransaction; }

void Connection::lockTableAgainstWriters(const QString &table)
{
    if (!m_inTransaction)
        throw DbError("没有进行中的事务，不能锁定数据表");
    if (m_settings.dialect == Dialect::Jet)
        return;
    // Run unprepared: the server prepares no LOCK statement. A result still being read is read
    // through first, as before any statement.
    statements().settle();
    QSqlDatabase db = database();
    execOrThrow(db, "LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE", Outcome::NotSaved);
}

Transaction::Transaction(Connection &connection) : m_connection(connection) { m_connection.beginTrans(); }

Transaction::~Transaction()
{
    if (m_done || !m_connection.inTransaction())
        return;
    try {
        m_connection.rollbackTrans();
    } catch (const DbError &) {
        // Nothing more can be undone from a destructor; the engine drops the transaction on close.
    }
}

void Transaction::commit()
{
    m_connection.commitTrans();
    m_done = true;
}

void Transaction::rollback()
{
    m_done = true;
    m_connection.rollbackTrans();
}

namespace internal {

namespace {

DbError failedStatement(Connection &connection, PreparedStatement &query, const QString &builtText)
{
    const QSqlError error = query.lastError();
    query.finish();
    return DbError(engineMessage(error, statementOutcome(error, connection.inTransaction(), query.writesOnItsOwn())),
                   builtText, error.nativeErrorCode());
}

// A control character is no text to either engine (the server refuses a NUL with its own English
// words, the file cuts the statement there): no statement carries one, in its text or its values.
void refuseControlCharacters(const QString &builtText, const QVector<QVariant> &values)
{
    const bool inValues = std::any_of(values.begin(), values.end(), [](const QVariant &value) {
        return value.typeId() == QMetaType::QString && rtl::holdsControl(value.toString(), true);
    });
    if (inValues || rtl::holdsControl(builtText, true))
        throw DbError(rtl::controlCharacterMessage(), builtText);
}

} // namespace

Statement run(Connection &connection, const QString &builtText, const QString &engineText,
              const QVector<QVariant> &values)
{
    refuseControlCharacters(builtText, values);
    StatementCache &statements = connection.statements();
    statements.settle();
    Statement query = statements.prepared(engineText, builtText);
    statements.countStatement();
    if (!query->exec(values))
        throw failedStatement(connection, *query, builtText);
    return query;
}

void finishWrite(Connection &connection, const Statement &query, const QString &builtText)
{
    while (query->next()) {
    }
    if (query->lastError().isValid())
        throw failedStatement(connection, *query, builtText);
    query->finish();
}

Statement runRewritten(Connection &connection, const QString &sql, const QVector<QVariant> &values)
{
    QVector<QVariant> bound = values;
    const QString engineText = connection.statements().engineText(sql, &bound);
    return run(connection, sql, engineText, bound);
}

QString serverHost(const QString &dataSource)
{
    if (!isThisMachine(dataSource))
        return dataSource;
    return localServer().host.isEmpty() ? QStringLiteral("localhost") : localServer().host;
}

sqlite3 *sqliteHandle(QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace internal

} // namespace db
