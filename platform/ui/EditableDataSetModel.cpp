/*
 * Wraps a row list in three states, Browse, Edit and Insert, and keeps typed values in m_pending
 * by column until post or cancel. Typing into a cell or editRecord puts one stored row in Edit.
 * insertRecord adds a row that exists only in this model. post runs the row check, then checks the
 * unique column and writes the row in one transaction, clears the rows and lets the after-post
 * hook read them again, finding the posted row by its key. setState is where the state changes,
 * and it always drops the pending values and emits stateChanged.
 */
#include "platform/ui/EditableDataSetModel.h"

#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"

#include <algorithm>

namespace ui {

EditableDataSetModel::EditableDataSetModel(QObject *parent) : DataSetModel(parent) {}

// A list that cannot be read shows no rows, never those read before.
void EditableDataSetModel::open(db::DataSet *dataSet)
{
    setState(State::Browse, -1);
    clear();
    // Nothing of a list whose columns could not be read is kept: it cannot be edited until it
    // is opened again.
    m_dataSet = nullptr;
    m_columns = {};
    // If describing throws here, m_dataSet stays null, so flags makes no cell editable and refresh
    // returns at once.
    m_columns = db::describeAliasedSelect(*dataSet->connection(), dataSet->commandText());
    m_dataSet = dataSet;
    m_dataSet->open();
    setState(State::Browse, -1);
    load(*m_dataSet);
}

void EditableDataSetModel::refresh()
{
    if (!m_dataSet)
        return;
    setState(State::Browse, -1);
    reload();
}

void EditableDataSetModel::reload()
{
    m_dataSet->open();
    load(*m_dataSet);
}

int EditableDataSetModel::storedRows() const { return DataSetModel::rowCount(); }

bool EditableDataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // No stored rows are fetched while a new row is shown, since that row must stay after every
    // stored row.
    return m_state != State::Insert && DataSetModel::canFetchMore(parent);
}

int EditableDataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // For example, 10 stored rows in Insert give 11 rows, the new one being row 10.
    return storedRows() + (m_state == State::Insert ? 1 : 0);
}

QVariant EditableDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Typed values of the edited row are shown over the stored ones.
    if (index.row() == m_row && m_pending.contains(index.column()))
        return rtl::valueToText(m_pending.value(index.column()));
    // The inserted row has no stored values, so its untyped cells show empty text.
    if (index.row() >= storedRows())
        return QString();
    return DataSetModel::data(index, Qt::DisplayRole);
}

Qt::ItemFlags EditableDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = DataSetModel::flags(index);
    const QString title = titles().value(index.column());
    // A cell is editable only while a dataset is open, when its column is not the key and has a
    // base column.
    if (m_dataSet && !m_columns.isKey(title) && !m_columns.baseOf(title).isEmpty())
        result |= Qt::ItemIsEditable;
    return result;
}

bool EditableDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Typing into a row in Browse starts editing it; if another row is already in edit, editRecord
    // does nothing and the row test below refuses the value.
    if (m_state == State::Browse)
        editRecord(index.row());
    if (index.row() != m_row)
        return false;
    m_pending.insert(index.column(), value);
    emit dataChanged(index, index);
    return true;
}

void EditableDataSetModel::insertRecord()
{
    if (!m_dataSet || isEditing())
        return;
    // The new row goes after every stored row, so those are all shown first.
    showAll();
    const int row = storedRows();
    beginInsertRows({}, row, row);
    setState(State::Insert, row);
    endInsertRows();
}

void EditableDataSetModel::editRecord(int row)
{
    if (!m_dataSet || isEditing() || row < 0 || row >= storedRows())
        return;
    setState(State::Edit, row);
}

int EditableDataSetModel::post()
{
    // With nothing in edit there is nothing to write, and m_row is -1.
    if (!isEditing())
        return m_row;
    if (!rowPassesCheck())
        return -1;
    Values values;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        values.append({titles().value(it.key()), it.value()});
    // A new row has no key yet; the null key marks it as new for the write and the unique check.
    const QVariant key = m_state == State::Insert ? QVariant() : keyOf(m_row);
    QVariant posted;
    if (!writeRow(key, values, &posted))
        return -1;
    setState(State::Browse, -1);
    // The rows are dropped before they are read again, so a reload that fails or is put off leaves
    // an empty list.
    clear();
    bool reloaded = false;
    m_afterPost([this, &reloaded] {
        reload();
        reloaded = true;
    });
    // If the hook does not run the reload now, reloaded stays false and -1 is returned.
    return reloaded ? rowOfKey(posted) : -1;
}

void EditableDataSetModel::setUniqueColumn(const QString &title, Refusal refusal)
{
    m_uniqueTitle = title;
    m_uniqueRefusal = std::move(refusal);
}

// One transaction checks the unique column and writes the row; a refusal is shown once it has
// ended, since no box may wait while other counters wait for the lock.
bool EditableDataSetModel::writeRow(const QVariant &key, const Values &values, QVariant *posted)
{
    db::Connection &connection = *m_dataSet->connection();
    db::Transaction transaction(connection);
    const QString refusal = uniqueValueRefusal(key, values);
    if (!refusal.isEmpty()) {
        transaction.rollback();
        showMessage(refusal);
        return false;
    }
    *posted = db::postAliasedRow(connection, m_columns, key, values);
    transaction.commit();
    return true;
}

// Only a value the post writes is checked: a row whose other columns change keeps its own.
QString EditableDataSetModel::uniqueValueRefusal(const QVariant &key, const Values &values)
{
    const auto written = std::find_if(values.cbegin(), values.cend(),
                                      [this](const auto &cell) { return cell.first == m_uniqueTitle; });
    // Nothing is checked when there is no unique column or when the post does not write it.
    if (m_uniqueTitle.isEmpty() || written == values.cend())
        return {};
    db::Connection &connection = *m_dataSet->connection();
    connection.lockTableAgainstWriters(m_columns.table);
    // The row's own key is passed so its own value is not counted as a duplicate; a new row passes
    // a null key.
    if (!db::duplicatesAnotherRow(connection, m_columns, m_uniqueTitle, written->second, key))
        return {};
    return m_uniqueRefusal(written->second.toString());
}

// The check sees every editable cell of the row; only what it rewrites in typed cells is kept.
bool EditableDataSetModel::rowPassesCheck()
{
    if (!m_rowCheck)
        return true;
    Row row;
    for (int column = 0; column < columnCount(); ++column) {
        if (!(flags(index(m_row, column)) & Qt::ItemIsEditable))
            continue;
        const QString title = titles().value(column);
        // Each cell takes its typed value, else its stored value when editing, else null for a new
        // row.
        const bool stored = m_state == State::Edit;
        row.insert(title, m_pending.contains(column) ? m_pending.value(column)
                                                     : (stored ? value(m_row, title) : QVariant()));
    }
    const QString refusal = m_rowCheck(row);
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return false;
    }
    // Only typed columns take back the check's values; a value it puts in an untyped cell is not
    // written.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        it.value() = row.value(titles().value(it.key()));
    return true;
}

void EditableDataSetModel::cancel()
{
    if (m_state == State::Insert) {
        // Setting the state inside the removal makes the row count drop from stored + 1 to stored
        // while views are told.
        beginRemoveRows({}, m_row, m_row);
        setState(State::Browse, -1);
        endRemoveRows();
        return;
    }
    const int row = m_row;
    setState(State::Browse, -1);
    // The whole row is repainted so its typed values disappear.
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void EditableDataSetModel::setState(State state, int row)
{
    m_state = state;
    m_row = row;
    m_pending.clear();
    emit stateChanged();
}

QVariant EditableDataSetModel::keyOf(int row) const
{
    for (const QString &title : titles()) {
        if (m_columns.isKey(title))
            return value(row, title);
    }
    // Throws when no column of the select is a key, since an edited row could not be found again.
    throw db::DbError(QString("表 '%1' 的查询没有主键列，不能修改").arg(m_columns.table), m_dataSet->commandText());
}

int EditableDataSetModel::rowOfKey(const QVariant &key)
{
    // Rows are compared until showThrough returns false.
    for (int row = 0; showThrough(row); ++row) {
        if (keyOf(row) == key)
            return row;
    }
    return -1;
}

} // namespace ui
