#pragma once
// A grid's editable view of a one-table select with aliased columns, in the way of a
// data-aware grid: typing into a cell edits its row, a new row is inserted at the end, and
// post writes the row through the database layer (the key column stays read-only).
#include "platform/db/Db.h"
#include "platform/ui/DataSetModel.h"

#include <QMap>
#include <functional>

namespace ui {

class EditableDataSetModel : public DataSetModel {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    // The edited row's values by column title (typed over stored; untyped cells of a new row are
    // null). The check may rewrite the typed ones; a non-empty answer refuses the post.
    using Row = QMap<QString, QVariant>;
    using RowCheck = std::function<QString(Row &row)>;

    explicit EditableDataSetModel(QObject *parent = nullptr);

    // Opens the dataset (bound and given its statement by the screen) and shows its rows.
    void open(db::DataSet *dataSet);
    // What a row must satisfy to be written: a value its column cannot hold is refused with the
    // check's message, nothing is written and the row stays in edit.
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }
    // A column whose value no two rows may share (a name the program finds its row by). A post
    // that gives a row the value of another row is refused with refusal(value) and writes
    // nothing: checked inside the transaction that writes the row, with the table locked against
    // other writers, compared as the table compares the column. A row keeping its own value
    // passes, also where rows stored before already share it.
    using Refusal = std::function<QString(const QString &value)>;
    void setUniqueColumn(const QString &title, Refusal refusal);
    // Re-reads the rows; unposted changes are dropped.
    void refresh();
    // How the rows are read again once a post has been written: at once by default (a failure
    // raised as it came); a screen may run the reading as what follows a committed posting. A
    // reading that fails leaves the list empty, never showing the rows from before the post.
    using AfterPost = std::function<void(const std::function<void()> &reload)>;
    void setAfterPost(AfterPost afterPost) { m_afterPost = std::move(afterPost); }

    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }
    int editingRow() const { return m_row; }
    // The row a new record takes (after every stored row), shown until it is posted or cancelled.
    void insertRecord();
    void editRecord(int row);
    // Writes the edited or inserted row and re-reads the rows; returns the row now showing it
    // (-1 when the rows could not be read again).
    // A refused write raises the database error and keeps the row in edit mode; a row the check
    // or the unique column refuses shows its message, stays in edit mode and returns -1.
    int post();
    void cancel();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;

signals:
    void stateChanged();

private:
    int storedRows() const;
    QVariant keyOf(int row) const;
    int rowOfKey(const QVariant &key);
    void setState(State state, int row);
    void reload();
    bool rowPassesCheck();
    using Values = QVector<QPair<QString, QVariant>>;
    bool writeRow(const QVariant &key, const Values &values, QVariant *posted);
    QString uniqueValueRefusal(const QVariant &key, const Values &values);

    db::DataSet *m_dataSet = nullptr;
    db::AliasedColumns m_columns;
    State m_state = State::Browse;
    int m_row = -1;
    QMap<int, QVariant> m_pending;      // column → typed value of the edited row
    RowCheck m_rowCheck;
    QString m_uniqueTitle;
    Refusal m_uniqueRefusal;
    AfterPost m_afterPost = [](const std::function<void()> &reload) { reload(); };
};

} // namespace ui
