#pragma once
// A grid's view of a dataset: the column names (the queries' Chinese aliases) are the titles,
// every cell reads as the runtime prints the value.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class DataSet;
}

namespace ui {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    // Takes the rows the dataset holds now; a closed dataset empties the grid.
    void load(const db::DataSet &dataSet);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QStringList titles() const { return m_titles; }
    QVariant value(int row, const QString &column) const;
    QString text(int row, int column) const;

private:
    QStringList m_titles;
    QVector<QVector<QVariant>> m_rows;
};

} // namespace ui
