#pragma once
// The navigator beside an editable grid: first, prior, next, last, insert, edit, post, cancel
// and refresh (rows are never deleted here). Moving the grid off an edited row posts it; a
// refused post keeps the grid on that row.
#include <QWidget>
#include <functional>

class QTableView;
class QToolButton;

namespace ui {

class EditableDataSetModel;

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DbNavigator(QWidget *parent = nullptr);

    // Attaches the navigator to a grid already showing the model.
    void bind(QTableView *grid, EditableDataSetModel *model);

    void first();
    void prior();
    void next();
    void last();
    void insert();
    void edit();
    void post();
    void cancel();
    void refresh();

private:
    QToolButton *addButton(const QString &name, const QString &glyph, const QString &hint, void (DbNavigator::*action)());
    void run(const std::function<void()> &action);
    void moveTo(int row);
    int currentRow() const;
    int firstEditableColumn() const;
    void commitOpenEditor();
    void closeOpenEditor();
    void rowChanged(int current, int previous);
    void updateButtons();

    QTableView *m_grid = nullptr;
    EditableDataSetModel *m_model = nullptr;
    bool m_returning = false;
};

} // namespace ui
