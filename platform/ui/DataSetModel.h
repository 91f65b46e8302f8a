#pragma once
// A grid's view of a dataset: the column names (the queries' Chinese aliases) are the titles,
// every cell reads as the runtime prints the value. The grid shares the dataset's rows and shows
// them as the view needs them, a few hundred at a time, the way Qt's own SQL models do.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {
class DataSet;
class Rows;
}

namespace ui {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    // Shows the rows the dataset holds now, and more as the view asks; a closed dataset empties
    // the grid. The previous result is let go at once.
    void load(const db::DataSet &dataSet);
    void clear();

    // Reads and shows the rows through `row`; true when that row exists.
    bool showThrough(int row);
    void showAll();
    // Keeps the rows shown and lets the unread rest go, freeing the connection that reads them:
    // a closed screen's list is read no further.
    void dropUnread();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QStringList titles() const;
    QVariant value(int row, const QString &column) const;
    QString text(int row, int column) const;

private:
    void showRead();
    QVariant cell(int row, int column) const;

    std::shared_ptr<db::Rows> m_rows;
    int m_shown = 0;
};

} // namespace ui
