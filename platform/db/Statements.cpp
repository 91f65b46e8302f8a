/*
 * Runs prepared statements for a connection and caches them. StatementCache, once attached to a
 * database, turns statement text into engine text and caches it per text; that step is the dialect
 * rewrite plus literal parameterization. It then hands out a PreparedStatement: a SqliteStatement
 * on the raw SQLite handle for the Jet dialect, or a DriverStatement over QSqlQuery otherwise.
 * Rows reads a result lazily and registers itself as the cache's single reader; before another
 * reader starts or a key is looked up, settle reads the current one to its end. stopReading
 * finishes the cursor so the cache may reuse it; attach must come before use, and detach stops any
 * reader before clearing the caches.
 */
#include "platform/db/Db.h"
#include "platform/db/Internal.h"
#include "platform/db/SqlText.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace db {

namespace {

// Screens splice keys and typed text into their statements, so distinct texts never stop coming:
// the caches keep the recently used ones.
constexpr int kPreparedStatements = 128;
constexpr int kEngineTexts = 512;

using internal::PreparedStatement;

QSqlError sqliteError(sqlite3 *database, int code)
{
    const QString message = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(database)));
    // The extended code tells the kinds of one failure apart (a duplicate key among the
    // constraints); its low byte is the primary code.
    const int extended = sqlite3_extended_errcode(database);
    // For example, a unique-key violation has primary code 19 and extended code 2067, whose low
    // byte is 19, so "2067" is reported. If the extended code belongs to some other failure, the
    // primary code passed in is used.
    return QSqlError(QStringLiteral("SQLite"), message, QSqlError::StatementError,
                     QString::number((extended & 0xff) == code ? extended : code));
}

// The driver binds a null text or byte array as NULL, like an invalid value.
bool isNullValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // A null QString binds as NULL, but an empty one binds as empty text.
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    default:
        return value.isNull();
    }
}

// Binds at SQLite's 1-based index and returns the SQLite result code. Text and blobs are copied
// (SQLITE_TRANSIENT) because their buffers are local.
int bindSqlite(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (isNullValue(value))
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Bool binds as 0 or 1 through toLongLong.
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    default: {
        // In the file's own encoding, so the engine compares and stores it without translating.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// Owns one sqlite3_stmt, finalized on destruction. exec binds and takes the first step at once, so
// a failure or a write happens during exec; a first row found then is held back and returned by
// the first next(). m_active marks a run that has begun and is not yet finished or failed, which
// prepared() checks before handing out a cached statement.
class SqliteStatement final : public PreparedStatement {
public:
    SqliteStatement(sqlite3 *database, sqlite3_stmt *statement) : m_database(database), m_statement(statement)
    {
        readFieldNames();
    }
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }

    bool exec(const QVector<QVariant> &values) override
    {
        // Resetting first lets a statement left mid-run by an earlier exec start again from the
        // beginning.
        finish();
        m_error = QSqlError();
        // A count mismatch fails without running anything; otherwise every index is rebound, so no
        // value from the previous run remains.
        if (values.size() != sqlite3_bind_parameter_count(m_statement)) {
            m_error = QSqlError(QStringLiteral("SQLite"), QStringLiteral("Parameter count mismatch"),
                                QSqlError::StatementError);
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            if (const int code = bindSqlite(m_statement, i + 1, values.at(i)); code != SQLITE_OK)
                return failed(code);
        }
        m_active = true;
        if (!step())
            return false;
        // exec has already moved onto the first row, so next() must report it without stepping.
        m_firstRowWaiting = m_onRow;
        return true;
    }

    bool next() override
    {
        if (m_firstRowWaiting) {
            m_firstRowWaiting = false;
            return true;
        }
        // Once the run is done m_onRow is false and no further step is taken, since stepping a
        // finished statement would start it over. A step that returns true on SQLITE_DONE still
        // ends in false through the second m_onRow test.
        return m_onRow && step() && m_onRow;
    }

    QVariant value(int column) const override
    {
        if (!m_onRow || column < 0 || column >= m_fieldNames.size())
            return {};
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_NULL:
            // A NULL comes back as a null QVariant typed QString: isNull() is true while typeId()
            // reports QString.
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default:
            // Texts are stored as UTF-8: Qt decodes them faster than the engine translates them.
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                                     sqlite3_column_bytes(m_statement, column));
        }
    }

    QStringList fieldNames() const override { return m_fieldNames; }
    // sqlite3_changes counts the latest completed INSERT, UPDATE or DELETE on the whole
    // connection, not this statement alone.
    int numRowsAffected() const override { return sqlite3_changes(m_database); }

    QVariant lastInsertId() const override
    {
        const qint64 key = sqlite3_last_insert_rowid(m_database);
        // A row id of 0, as before any insert on the connection, is reported as no id.
        return key ? QVariant(key) : QVariant();
    }

    QSqlError lastError() const override { return m_error; }
    bool isActive() const override { return m_active; }
    bool writesOnItsOwn() const override { return !sqlite3_stmt_readonly(m_statement); }

    void finish() override
    {
        // Only an active statement needs the reset; the flags are cleared either way.
        if (m_active)
            sqlite3_reset(m_statement);
        m_active = false;
        m_onRow = false;
        m_firstRowWaiting = false;
    }

private:
    // One step; on an error the statement is reset and the error kept.
    bool step()
    {
        const int code = sqlite3_step(m_statement);
        m_onRow = code == SQLITE_ROW;
        if (code == SQLITE_ROW || code == SQLITE_DONE) {
            if (sqlite3_column_count(m_statement) != m_fieldNames.size())
                readFieldNames();   // the engine prepared it anew for a changed table
            return true;
        }
        return failed(code);
    }

    bool failed(int code)
    {
        // The error is read before the reset, and the reset leaves the statement ready for another
        // exec.
        m_error = sqliteError(m_database, code);
        sqlite3_reset(m_statement);
        m_active = false;
        m_onRow = false;
        return false;
    }

    // As the driver names them: double quotes taken out.
    void readFieldNames()
    {
        m_fieldNames.clear();
        for (int column = 0; column < sqlite3_column_count(m_statement); ++column) {
            const auto name = static_cast<const char16_t *>(sqlite3_column_name16(m_statement, column));
            m_fieldNames.append(QString::fromUtf16(name).remove(u'"'));
        }
    }

    sqlite3 *m_database;
    sqlite3_stmt *m_statement;
    QStringList m_fieldNames;
    QSqlError m_error;
    bool m_active = false;
    bool m_onRow = false;
    bool m_firstRowWaiting = false;
};

// Other engines run through the SQL driver.
class DriverStatement final : public PreparedStatement {
public:
    // Forward-only, so the driver need not keep rows that were already read.
    explicit DriverStatement(const QSqlDatabase &database) : m_query(database) { m_query.setForwardOnly(true); }

    bool prepare(const QString &text) { return m_query.prepare(text); }

    bool exec(const QVector<QVariant> &values) override
    {
        // Values are bound by position, in the order given.
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        // A failed exec leaves its error in lastError.
        if (!m_query.exec())
            return false;
        // A prepared statement gives the same columns on every run (the server refuses to run it
        // once its tables no longer give them), so they are asked for once.
        if (!m_fieldsRead) {
            const QSqlRecord record = m_query.record();
            for (int column = 0; column < record.count(); ++column)
                m_fieldNames.append(record.fieldName(column));
            m_fieldsRead = true;
        }
        return true;
    }

    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }
    QStringList fieldNames() const override { return m_fieldNames; }
    int numRowsAffected() const override { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const override { return m_query.lastInsertId(); }
    QSqlError lastError() const override { return m_query.lastError(); }
    bool isActive() const override { return m_query.isActive(); }
    // The server undoes a failed statement before it answers.
    bool writesOnItsOwn() const override { return false; }
    void finish() override { m_query.finish(); }

private:
    QSqlQuery m_query;
    QStringList m_fieldNames;
    bool m_fieldsRead = false;
};

} // namespace

// Takes the field names from the cursor at once and registers as the owner's reader. setReading
// first reads any earlier reader to its end, so at any time only one Rows per cache steps a
// statement.
Rows::Rows(std::shared_ptr<PreparedStatement> cursor, const QString &statement, internal::StatementCache &owner)
    : m_fields(cursor->fieldNames()), m_cursor(std::move(cursor)), m_statement(statement), m_owner(&owner)
{
    m_owner->setReading(this);
}

Rows::~Rows() { stopReading(); }

bool Rows::readThrough(int row)
{
    // Example: with rows 0 and 1 read, readThrough(4) reads rows 2, 3 and 4 and returns true, or
    // returns false if the result ends first. A negative row reads nothing and returns false.
    while (row >= countRead()) {
        if (!readOne())
            return false;
    }
    return row >= 0;
}

void Rows::readAll()
{
    // Reads until the end of the result; a failure is thrown.
    while (readOne()) {
    }
}

void Rows::stopReading()
{
    // A second call does nothing, since the first clears m_cursor.
    if (!m_cursor)
        return;
    m_cursor->finish();     // back to its connection's cache, ready for the next run
    m_cursor.reset();
    // The owner forgets this reader only if it is still the current one.
    m_owner->doneReading(this);
    m_owner = nullptr;
}

bool Rows::readOne()
{
    // A failure, once met, is thrown again on every later read, so callers that keep reading see
    // the same error.
    if (m_failure)
        throw *m_failure;
    if (!m_cursor)
        return false;
    if (m_cursor->next()) {
        QVector<QVariant> row(m_fields.size());
        for (int column = 0; column < m_fields.size(); ++column)
            row[column] = m_cursor->value(column);
        m_rows.append(row);
        return true;
    }
    // next() returns false both at the end of the result and on an error; the cursor's lastError
    // tells the two apart, and is read before stopReading finishes the cursor.
    const QSqlError error = m_cursor->lastError();
    stopReading();
    if (error.isValid()) {
        m_failure = DbError(internal::engineMessage(error), m_statement);
        throw *m_failure;
    }
    return false;
}

namespace internal {

// These capacities bound how many prepared statements and engine texts are kept.
StatementCache::StatementCache() : m_statements(kPreparedStatements), m_engineTexts(kEngineTexts) {}

StatementCache::~StatementCache() { detach(); }

void StatementCache::attach(const QSqlDatabase &database, Dialect dialect)
{
    detach();
    m_database = database;
    m_dialect = dialect;
    // The raw SQLite path is used only for the Jet dialect; any other dialect, or a Jet connection
    // with no SQLite handle, goes through the driver.
    m_sqlite = dialect == Dialect::Jet ? sqliteHandle(m_database) : nullptr;
}

void StatementCache::detach()
{
    // The reader is stopped first, so its statement is finished before the cache lets go of it.
    if (m_reading)
        m_reading->stopReading();
    m_statements.clear();
    m_engineTexts.clear();
    m_keys.clear();
    m_sqlite = nullptr;
    m_database = QSqlDatabase();
}

Statement StatementCache::prepared(const QString &engineText, const QString &builtText)
{
    // A cached statement still active belongs to a reader that has not finished it: leave it be.
    if (const Statement *cached = m_statements.object(engineText); cached && !(*cached)->isActive())
        return *cached;
    // When the cached statement is busy, a fresh one is prepared; because the key is already
    // present, it is not cached and lives only as long as the caller holds it.
    const Statement statement = m_sqlite ? prepareSqlite(engineText, builtText) : prepareDriver(engineText, builtText);
    if (!m_statements.contains(engineText))
        m_statements.insert(engineText, new Statement(statement));
    return statement;
}

Statement StatementCache::prepareSqlite(const QString &engineText, const QString &builtText)
{
    sqlite3_stmt *statement = nullptr;
    const void *tail = nullptr;
    // The byte length is the UTF-16 size times two; SQLITE_PREPARE_PERSISTENT marks a statement
    // meant to be kept and reused.
    const int code = sqlite3_prepare16_v3(m_sqlite, engineText.utf16(), int(engineText.size() * sizeof(char16_t)),
                                          SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (code != SQLITE_OK)
        throw DbError(engineMessage(sqliteError(m_sqlite, code)), builtText);
    // tail points just past the first statement, and only white space or one ';' may remain after
    // it.
    const QString rest = QString::fromUtf16(static_cast<const char16_t *>(tail)).trimmed();
    // A null statement means the text held no statement, only white space or comments; a non-empty
    // rest means it held more than one.
    if (!statement || !(rest.isEmpty() || rest == u';')) {
        sqlite3_finalize(statement);
        throw DbError(statement ? QStringLiteral("一次只能执行一条语句") : QStringLiteral("语句是空的"), builtText);
    }
    return std::make_shared<SqliteStatement>(m_sqlite, statement);
}

Statement StatementCache::prepareDriver(const QString &engineText, const QString &builtText)
{
    auto statement = std::make_shared<DriverStatement>(m_database);
    if (!statement->prepare(engineText))
        throw DbError(engineMessage(statement->lastError()), builtText);
    return statement;
}

QString StatementCache::engineText(const QString &sql, QVector<QVariant> *values)
{
    // The dialect rewrite and the parameterization are done once per distinct text and kept in
    // m_engineTexts.
    const EngineText *engine = m_engineTexts.object(sql);
    if (!engine) {
        auto made = new EngineText;
        made->text = m_dialect == Dialect::Jet ? jetToSqlite(sql) : serverToPostgres(sql);
        made->parameterized = sqltext::parameterizeLiterals(made->text, &made->literals);
        engine = made;
        m_engineTexts.insert(sql, made);
    }
    // A caller that passed values of its own gets the rewritten text without literal
    // parameterization, so its placeholders keep their numbering; otherwise the empty vector is
    // filled with the collected literals.
    if (!values->isEmpty())
        return engine->text;
    *values = engine->literals;
    return engine->parameterized;
}

QString StatementCache::keyColumn(const QString &table)
{
    // Names are cached lower-cased, and an empty answer is cached too, so a table without a single
    // key column is not looked up again.
    const QString name = table.toLower();
    if (const auto known = m_keys.constFind(name); known != m_keys.cend())
        return *known;
    const QString key = readKeyColumn(name);
    m_keys.insert(name, key);
    return key;
}

// Read with a statement of our own, since a failed read must raise its error: the driver's own
// lookup answers a read that failed with no key, which would then be kept as the table's.
QString StatementCache::readKeyColumn(const QString &table)
{
    // PostgreSQL folds unquoted names to lower case, and its catalogue knows them only so.
    static const QString sqliteText = QStringLiteral("select name from pragma_table_info(?) where pk > 0");
    static const QString serverText = QStringLiteral(
        "select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid "
        "and a.attnum = any(i.indkey) where i.indisprimary and i.indrelid = to_regclass(?)");
    const QString &text = m_sqlite ? sqliteText : serverText;
    // Any reader is read to its end before this statement runs on the connection.
    settle();
    // The lookup goes through the same cache, so its statement is prepared once and then reused.
    const Statement query = prepared(text, text);
    countStatement();
    QStringList columns;
    if (query->exec({table})) {
        while (query->next())
            columns.append(query->value(0).toString());
    }
    const QSqlError error = query->lastError();
    query->finish();
    if (error.isValid())
        throw DbError(engineMessage(error), text, error.nativeErrorCode());
    // A key is reported only when exactly one column forms it; a composite key, or none, gives
    // empty text.
    return columns.size() == 1 ? columns.first() : QString();
}

void StatementCache::setReading(Rows *rows)
{
    settle();
    m_reading = rows;
}

void StatementCache::doneReading(const Rows *rows)
{
    // A reader that is no longer current does not clear the newer one.
    if (m_reading == rows)
        m_reading = nullptr;
}

void StatementCache::settle()
{
    // This may throw the reader's failure before the caller's own statement runs.
    if (m_reading)
        m_reading->readAll();
}

} // namespace internal

} // namespace db
