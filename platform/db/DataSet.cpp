#include "platform/db/Db.h"
#include "platform/db/Internal.h"
#include "platform/db/SqlText.h"
#include "platform/rtl/Rtl.h"

#include <QRegularExpression>
#include <cmath>

namespace db {

Field::Field(const QString &name, const QVariant &value) : m_name(name), m_value(value) {}

bool Field::isNull() const { return m_value.isNull(); }

QString Field::asString() const { return rtl::valueToText(m_value); }

int Field::asInteger() const
{
    if (isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::QString:
        return rtl::strToInt(m_value.toString());
    case QMetaType::Double:
        return int(std::nearbyint(m_value.toDouble()));    // a float field reads rounded, half to even
    default:
        return int(m_value.toLongLong());
    }
}

double Field::asFloat() const
{
    if (isNull())
        return 0;
    if (m_value.typeId() == QMetaType::QString)
        return rtl::strToFloat(m_value.toString());
    return m_value.toDouble();
}

double Field::asCurrency() const { return rtl::toCurrency(asFloat()); }

QDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    switch (m_value.typeId()) {
    case QMetaType::QString:
        return rtl::strToDateTime(m_value.toString());
    case QMetaType::QDate:
        return m_value.toDate().startOfDay();
    default:
        return m_value.toDateTime();
    }
}

namespace {

// Values are written as the program stores them: dates and times as the locale's text.
QVariant storedForm(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(sqltext::kStoredDateTime);
    case QMetaType::QDate:
        return value.toDate().toString(sqltext::kStoredDate);
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

// Names as written in generated statements: plain names bare, others quoted.
QString sqlName(const QString &name)
{
    static const QRegularExpression plain(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
    return plain.match(name).hasMatch() ? name : "\"" + name + "\"";
}

QStringList placeholders(qsizetype count) { return QStringList(count, "?"); }

// Names compare case-insensitively, as the engines compare them; -1 when there is no such name.
int indexOfName(const QStringList &names, const QString &name)
{
    // Qt folds case one unit at a time, so names of other lengths never match: the length rules
    // most of a wide row's columns out before any comparison.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).size() == name.size() && names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Rows read when a statement opens; the rest as they are reached. A grid shows this many at once.
constexpr int kFirstRows = 256;

} // namespace

DataSet::DataSet() = default;

DataSet::DataSet(Connection *connection) : m_connection(connection) {}

void DataSet::setConnection(Connection *connection) { m_connection = connection; }

void DataSet::setCommandText(const QString &sql)
{
    m_sql = sql;
    m_parameters.clear();
}

void DataSet::prepare(Connection *connection, const QString &sql)
{
    setConnection(connection);
    close();
    setCommandText(sql);
}

Connection &DataSet::requireConnection() const
{
    if (!m_connection)
        throw DbError("数据集没有连接到数据库", m_sql);
    return *m_connection;
}

void DataSet::open()
{
    Connection &connection = requireConnection();
    close();
    m_rows = std::make_shared<Rows>(internal::runRewritten(connection, m_sql, m_parameters), m_sql,
                                    connection.statements());
    m_rows->readThrough(kFirstRows);
    connection.handOverUnfinishedResult();
    m_open = true;
}

void DataSet::openTable(const QString &table)
{
    setCommandText("select * from " + table);
    open();
}

void DataSet::close()
{
    if (m_rows)
        m_rows->stopReading();
    m_rows.reset();
    m_open = false;
    m_current = 0;
    m_state = EditState::Browse;
    m_pending.clear();
}

int DataSet::execute()
{
    const internal::Statement statement = internal::runRewritten(requireConnection(), m_sql, m_parameters);
    const int affected = statement->numRowsAffected();
    statement->finish();
    return affected;
}

bool DataSet::hasRow(int row) const { return m_rows && m_rows->readThrough(row); }

bool DataSet::eof() const { return !hasRow(m_current); }

bool DataSet::isEmpty() const { return !hasRow(0); }

int DataSet::recordCount() const
{
    if (!m_rows)
        return 0;
    m_rows->readAll();
    return m_rows->countRead();
}

QStringList DataSet::fieldNames() const { return m_rows ? m_rows->fieldNames() : QStringList(); }

void DataSet::first() { m_current = 0; }

void DataSet::next()
{
    if (!eof())
        ++m_current;
}

// The row after the last one is a valid place to stand: it is the end.
void DataSet::moveTo(int row)
{
    if (row < 0 || (row > 0 && !hasRow(row - 1)))
        throw DbError(QString("记录号 %1 超出范围").arg(row), m_sql);
    m_current = row;
}

int DataSet::columnIndex(const QString &name) const { return m_rows ? indexOfName(m_rows->fieldNames(), name) : -1; }

int DataSet::requireColumn(const QString &name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw DbError(QString("字段 '%1' 不存在").arg(name), m_sql);
    return column;
}

bool DataSet::hasField(const QString &name) const { return columnIndex(name) >= 0; }

// The value a reader sees: an assignment not yet posted, else the stored value of the current row.
QVariant DataSet::currentValue(int column) const
{
    const QString &field = m_rows->fieldNames().at(column);
    for (const auto &[name, value] : m_pending) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    }
    if (m_state == EditState::Insert)
        return {};
    if (eof())
        throw DbError("没有当前记录", m_sql);
    return m_rows->at(m_current).at(column);
}

Field DataSet::fieldByName(const QString &name) const
{
    requireOpen();
    const int column = requireColumn(name);
    return Field(m_rows->fieldNames().at(column), currentValue(column));
}

Field DataSet::fieldAt(int row, int column) const
{
    requireOpen();
    if (row < 0 || !hasRow(row) || column < 0 || column >= m_rows->fieldNames().size())
        throw DbError(QString("第 %1 行第 %2 列不存在").arg(row).arg(column), m_sql);
    return Field(m_rows->fieldNames().at(column), m_rows->at(row).at(column));
}

void DataSet::requireOpen() const
{
    if (!m_open)
        throw DbError("数据集没有打开", m_sql);
}

void DataSet::insert()
{
    requireOpen();
    m_state = EditState::Insert;
    m_pending.clear();
}

void DataSet::edit()
{
    requireOpen();
    if (eof())
        throw DbError("没有当前记录可以修改", m_sql);
    m_state = EditState::Edit;
    m_pending.clear();
}

void DataSet::setField(const QString &name, const QVariant &value)
{
    if (m_state == EditState::Browse)
        throw DbError("数据集不在插入或修改状态", m_sql);
    const QString field = m_rows->fieldNames().at(requireColumn(name));
    const QVariant stored = storedForm(value);
    for (auto &pending : m_pending) {
        if (pending.first == field) {
            pending.second = stored;
            return;
        }
    }
    m_pending.append({field, stored});
}

qint64 DataSet::post()
{
    if (m_state == EditState::Browse)
        throw DbError("数据集不在插入或修改状态", m_sql);
    const QString table = tableName();
    const QString key = requireConnection().statements().keyColumn(table);
    const QVariant keyValue = m_state == EditState::Insert ? insertRow(table, key) : updateRow(table, key);
    m_state = EditState::Browse;
    m_pending.clear();
    return keyValue.toLongLong();
}

void DataSet::cancel()
{
    m_state = EditState::Browse;
    m_pending.clear();
}

QString DataSet::tableName() const
{
    const QString table = sqltext::firstTableName(m_sql);
    if (table.isEmpty())
        throw DbError("无法从语句中确定要修改的表", m_sql);
    return table;
}

QStringList DataSet::pendingNames() const
{
    QStringList names;
    for (const auto &pending : m_pending)
        names.append(sqlName(pending.first));
    return names;
}

QVector<QVariant> DataSet::pendingValues() const
{
    QVector<QVariant> values;
    for (const auto &pending : m_pending)
        values.append(pending.second);
    return values;
}

// One INSERT of the assigned columns; the new row, key and defaults included, comes back from
// the statement itself and becomes the current row.
QVariant DataSet::insertRow(const QString &table, const QString &key)
{
    m_rows->readAll();
    const QString sql = m_pending.isEmpty()
        ? QString("INSERT INTO %1 DEFAULT VALUES").arg(sqlName(table))
        : QString("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(sqlName(table), pendingNames().join(", "), placeholders(m_pending.size()).join(", "));
    return writeRow(sql, pendingValues(), key);
}

// One UPDATE of the assigned columns of the current row, found by its key.
QVariant DataSet::updateRow(const QString &table, const QString &key)
{
    if (key.isEmpty())
        throw DbError(QString("表 '%1' 没有单列主键，不能修改").arg(table), m_sql);
    const QVariant keyValue = m_rows->at(m_current).at(requireColumn(key));
    if (m_pending.isEmpty())
        return keyValue;
    QStringList assignments;
    for (const QString &name : pendingNames())
        assignments.append(name + " = ?");
    const QString sql = QString("UPDATE %1 SET %2 WHERE %3 = ?").arg(sqlName(table), assignments.join(", "), sqlName(key));
    writeRow(sql, pendingValues() << keyValue, key);
    return keyValue;
}

// Runs the write with RETURNING, so the row as the table now holds it (engine-filled columns
// included) comes back from the statement itself; returns the row's key.
QVariant DataSet::writeRow(const QString &sql, const QVector<QVariant> &values, const QString &key)
{
    const QString statement = sql + " RETURNING *";
    const internal::Statement written = internal::run(requireConnection(), statement, statement, values);
    const bool returned = written->next();
    const QVariant keyValue = !returned ? QVariant()
        : key.isEmpty()                 ? written->lastInsertId()
                                        : written->value(indexOfName(written->fieldNames(), key));
    storeRow(*written, returned);
    internal::finishWrite(requireConnection(), written, statement);
    return keyValue;
}

// Keeps the in-memory row in step with the table; after an insert the new row is the current one.
void DataSet::storeRow(const internal::PreparedStatement &written, bool returned)
{
    if (m_state == EditState::Insert) {
        m_rows->append(QVector<QVariant>(m_rows->fieldNames().size()));
        m_current = m_rows->countRead() - 1;
    }
    QVector<QVariant> &row = m_rows->at(m_current);
    for (const auto &[name, value] : m_pending)
        row[columnIndex(name)] = value;
    if (!returned)
        return;
    const QStringList stored = written.fieldNames();
    for (int column = 0; column < stored.size(); ++column) {
        const int field = columnIndex(stored.at(column));
        if (field >= 0)
            row[field] = written.value(column);
    }
}

} // namespace db
