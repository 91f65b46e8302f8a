#include "platform/ui/DataSetModel.h"

#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"

namespace ui {

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::load(const db::DataSet &dataSet)
{
    beginResetModel();
    m_titles.clear();
    m_rows.clear();
    if (dataSet.isOpen()) {
        m_titles = dataSet.fieldNames();
        m_rows.reserve(dataSet.recordCount());
        for (int row = 0; row < dataSet.recordCount(); ++row) {
            QVector<QVariant> values;
            values.reserve(m_titles.size());
            for (int column = 0; column < m_titles.size(); ++column)
                values << dataSet.fieldAt(row, column).value();
            m_rows << values;
        }
    }
    endResetModel();
}

void DataSetModel::clear()
{
    beginResetModel();
    m_titles.clear();
    m_rows.clear();
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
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
        return section < m_titles.size() ? QVariant(m_titles.at(section)) : QVariant();
    return section + 1;
}

QVariant DataSetModel::value(int row, const QString &column) const
{
    for (int i = 0; i < m_titles.size(); ++i) {
        if (m_titles.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return m_rows.value(row).value(i);
    }
    return {};
}

QString DataSetModel::text(int row, int column) const
{
    return rtl::valueToText(m_rows.value(row).value(column));
}

} // namespace ui
