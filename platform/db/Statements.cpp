#include "platform/db/Db.h"
#include "platform/db/Internal.h"
#include "platform/db/SqlText.h"

#include <QSqlIndex>
#include <QSqlRecord>

namespace db {

namespace {

// Screens splice keys and typed text into their statements, so distinct texts never stop coming:
// the caches keep the recently used ones.
constexpr int kPreparedStatements = 128;
constexpr int kEngineTexts = 512;

} // namespace

Rows::Rows(std::shared_ptr<QSqlQuery> cursor, const QString &statement, internal::StatementCache &owner)
    : m_cursor(std::move(cursor)), m_statement(statement), m_owner(&owner)
{
    const QSqlRecord record = m_cursor->record();
    for (int i = 0; i < record.count(); ++i)
        m_fields.append(record.fieldName(i));
    m_owner->setReading(this);
}

Rows::~Rows() { stopReading(); }

bool Rows::readThrough(int row)
{
    while (row >= countRead()) {
        if (!readOne())
            return false;
    }
    return row >= 0;
}

void Rows::readAll()
{
    while (readOne()) {
    }
}

void Rows::stopReading()
{
    if (!m_cursor)
        return;
    m_cursor->finish();     // back to its connection's cache, ready for the next run
    m_cursor.reset();
    m_owner->doneReading(this);
    m_owner = nullptr;
}

bool Rows::readOne()
{
    if (!m_cursor)
        return false;
    if (m_cursor->next()) {
        QVector<QVariant> row(m_fields.size());
        for (int column = 0; column < m_fields.size(); ++column)
            row[column] = m_cursor->value(column);
        m_rows.append(row);
        return true;
    }
    const QSqlError error = m_cursor->lastError();
    stopReading();
    if (error.isValid())
        throw DbError(internal::engineMessage(error), m_statement);
    return false;
}

namespace internal {

StatementCache::StatementCache() : m_statements(kPreparedStatements), m_engineTexts(kEngineTexts) {}

StatementCache::~StatementCache() { detach(); }

void StatementCache::attach(const QSqlDatabase &database, Dialect dialect)
{
    detach();
    m_database = database;
    m_dialect = dialect;
}

void StatementCache::detach()
{
    if (m_reading)
        m_reading->stopReading();
    m_statements.clear();
    m_engineTexts.clear();
    m_keys.clear();
    m_database = QSqlDatabase();
}

Statement StatementCache::prepared(const QString &engineText, const QString &builtText)
{
    // A cached statement still active belongs to a reader that has not finished it: leave it be.
    if (const Statement *cached = m_statements.object(engineText); cached && !(*cached)->isActive())
        return *cached;
    auto query = std::make_shared<QSqlQuery>(m_database);
    query->setForwardOnly(true);
    if (!query->prepare(engineText))
        throw DbError(engineMessage(query->lastError()), builtText);
    if (!m_statements.contains(engineText))
        m_statements.insert(engineText, new Statement(query));
    return query;
}

QString StatementCache::engineText(const QString &sql, QVector<QVariant> *values)
{
    const EngineText *engine = m_engineTexts.object(sql);
    if (!engine) {
        auto made = new EngineText;
        made->text = m_dialect == Dialect::Jet ? jetToSqlite(sql) : serverToPostgres(sql);
        made->parameterized = m_dialect == Dialect::Jet ? sqltext::parameterizeLiterals(made->text, &made->literals)
                                                        : made->text;
        engine = made;
        m_engineTexts.insert(sql, made);
    }
    if (!values->isEmpty())
        return engine->text;
    *values = engine->literals;
    return engine->parameterized;
}

QString StatementCache::keyColumn(const QString &table)
{
    const QString name = table.toLower();
    if (const auto known = m_keys.constFind(name); known != m_keys.cend())
        return *known;
    // PostgreSQL folds unquoted names to lower case, and its catalogue knows them only so.
    const QSqlIndex index = m_database.primaryIndex(m_dialect == Dialect::Server ? name : table);
    const QString key = index.count() == 1 ? index.fieldName(0) : QString();
    m_keys.insert(name, key);
    return key;
}

void StatementCache::setReading(Rows *rows)
{
    settle();
    m_reading = rows;
}

void StatementCache::doneReading(const Rows *rows)
{
    if (m_reading == rows)
        m_reading = nullptr;
}

void StatementCache::settle()
{
    if (m_reading)
        m_reading->readAll();
}

} // namespace internal

} // namespace db
