/*
 * Presents the rows a db::DataSet shares as a Qt table model, with cells as rtl::valueToText
 * prints them. m_shown counts the rows announced to the view and never exceeds the rows read. Rows
 * read by anyone are announced through showRead, while fetchMore reads the next 256 when the view
 * scrolls past the end. load and clear reset the whole model; a dataset without rows shows no rows
 * and no columns.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"

namespace ui {

namespace {

// Rows read for the view each time it scrolls past the ones shown.
constexpr int kRowsPerFetch = 256;

} // namespace

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

// The reset around the swap makes the view drop its old indexes. Rows already read appear at once.
void DataSetModel::load(const db::DataSet &dataSet)
{
    beginResetModel();
    m_rows = dataSet.rows();
    m_shown = m_rows ? m_rows->countRead() : 0;
    endResetModel();
}

void DataSetModel::clear()
{
    beginResetModel();
    m_rows.reset();
    m_shown = 0;
    endResetModel();
}

bool DataSetModel::showThrough(int row)
{
    // showRead runs whether or not the row exists, so rows read on the way still join the grid.
    const bool exists = m_rows && m_rows->readThrough(row);
    showRead();
    return exists;
}

void DataSetModel::showAll()
{
    if (!m_rows)
        return;
    m_rows->readAll();
    showRead();
}

void DataSetModel::dropUnread()
{
    // Rows already read stay shown; only the unread rest is given up.
    if (m_rows)
        m_rows->stopReading();
    showRead();
}

// Rows read by anyone (the view, the dataset's own walk, a record count) join the grid.
void DataSetModel::showRead()
{
    const int read = m_rows ? m_rows->countRead() : 0;
    // With nothing new, nothing is announced; shown rows are never withdrawn. Example: 256 shown
    // and 300 read inserts rows 256 to 299.
    if (read <= m_shown)
        return;
    beginInsertRows({}, m_shown, read - 1);
    m_shown = read;
    endInsertRows();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level has rows. More exists while read rows are still unannounced or the
    // dataset is not yet complete.
    return !parent.isValid() && m_rows && (m_shown < m_rows->countRead() || !m_rows->complete());
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_rows)
        return;
    // Called by the view, outside any handler: a read error is reported like a handler's.
    guard([this] { m_rows->readThrough(m_shown + kRowsPerFetch - 1); });
    showRead();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : int(m_rows->fieldNames().size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return text(index.row(), index.column());
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? QVariant(m_rows->fieldNames().at(section)) : QVariant();
    return section + 1;
}

QStringList DataSetModel::titles() const { return m_rows ? m_rows->fieldNames() : QStringList(); }

QVariant DataSetModel::cell(int row, int column) const
{
    // Rows read but not yet announced read as an empty QVariant, like any cell out of range.
    if (row < 0 || row >= m_shown || column < 0 || column >= columnCount())
        return {};
    return m_rows->at(row).at(column);
}

QVariant DataSetModel::value(int row, const QString &column) const
{
    const QStringList names = titles();
    // The first title matching case-insensitively wins; an unknown name gives an empty QVariant.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return cell(row, i);
    }
    return {};
}

QString DataSetModel::text(int row, int column) const { return rtl::valueToText(cell(row, column)); }

} // namespace ui
