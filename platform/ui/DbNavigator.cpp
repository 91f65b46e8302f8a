/*
 * A bar of tool buttons that moves through and edits the rows of an EditableDataSetModel shown in
 * a QTableView. Until bind gives it the grid and model, every button is disabled and every action
 * does nothing. Each click runs through run, so the screen's Form or guard handles failures.
 * Moving off the edited row posts it first. m_returning marks the navigator's own changes of the
 * current cell so that rowChanged does not post again. Button states follow the model's
 * stateChanged.
 */
#include "platform/ui/DbNavigator.h"

#include "platform/ui/EditableDataSetModel.h"
#include "platform/ui/Form.h"
#include "platform/ui/Ui.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>

namespace ui {

DbNavigator::DbNavigator(QWidget *parent) : QWidget(parent)
{
    // The layout gets this widget as its parent and becomes its layout(), which addButton fills,
    // so it must exist before the buttons.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    addButton("nbFirst", "|◀", "第一条", &DbNavigator::first);
    addButton("nbPrior", "◀", "上一条", &DbNavigator::prior);
    addButton("nbNext", "▶", "下一条", &DbNavigator::next);
    addButton("nbLast", "▶|", "最后一条", &DbNavigator::last);
    addButton("nbInsert", "+", "插入", &DbNavigator::insert);
    addButton("nbEdit", "✎", "编辑", &DbNavigator::edit);
    addButton("nbPost", "✔", "保存", &DbNavigator::post);
    addButton("nbCancel", "✘", "取消", &DbNavigator::cancel);
    addButton("nbRefresh", "↻", "刷新", &DbNavigator::refresh);
    row->addStretch();
    updateButtons();
}

// The object name is how updateButtons finds the button again.
QToolButton *DbNavigator::addButton(const QString &name, const QString &glyph, const QString &hint,
                                    void (DbNavigator::*action)())
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(hint);
    button->setMinimumSize(28, 24);
    layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, action] { run([this, action] { (this->*action)(); }); });
    return button;
}

// The buttons are actions of the screen the navigator sits on: they wait for what its opening lacks.
void DbNavigator::run(const std::function<void()> &action)
{
    if (auto *form = qobject_cast<Form *>(window()))
        form->act(action);
    else
        guard(action);
}

// Call this after the grid has the model: setModel replaces the selection model whose signal is
// connected here.
void DbNavigator::bind(QTableView *grid, EditableDataSetModel *model)
{
    m_grid = grid;
    m_model = model;
    connect(model, &EditableDataSetModel::stateChanged, this, &DbNavigator::updateButtons);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) { rowChanged(current.row(), previous.row()); });
    updateButtons();
}

// -1 when there is no grid or no current cell.
int DbNavigator::currentRow() const { return m_grid ? m_grid->currentIndex().row() : -1; }

// Every move posts the edited row first, even onto the same row; a refused post stays put.
void DbNavigator::moveTo(int row)
{
    // Moves out of range are ignored: prior on row 0 asks for -1, and next on the last row asks
    // for rowCount; neither moves.
    if (!m_grid || row < 0 || row >= m_model->rowCount())
        return;
    if (m_model->isEditing())
        post();
    // A refused row keeps the grid on it.
    if (m_model->isEditing())
        return;
    // The column is kept; with no current cell, -1 becomes column 0.
    const int column = qMax(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void DbNavigator::first() { moveTo(0); }
void DbNavigator::prior() { moveTo(currentRow() - 1); }
void DbNavigator::next() { moveTo(currentRow() + 1); }
void DbNavigator::last() { moveTo(m_model ? m_model->rowCount() - 1 : -1); }

int DbNavigator::firstEditableColumn() const
{
    // The flags of row 0 stand for those of every row; column 0 is used when no column is
    // editable.
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_model->flags(m_model->index(0, column)) & Qt::ItemIsEditable)
            return column;
    }
    return 0;
}

void DbNavigator::insert()
{
    if (!m_model)
        return;
    // Typed text must reach the model before the post. The second check stops an insert while a
    // refused row is still being edited.
    commitOpenEditor();
    if (m_model->isEditing())
        post();
    if (m_model->isEditing())
        return;
    m_model->insertRecord();
    // After insertRecord, editingRow is the new row, and its editor opens on the first editable
    // column.
    const QModelIndex cell = m_model->index(m_model->editingRow(), firstEditableColumn());
    m_grid->setCurrentIndex(cell);
    m_grid->edit(cell);
}

void DbNavigator::edit()
{
    if (!m_model || currentRow() < 0)
        return;
    m_model->editRecord(currentRow());
    QModelIndex cell = m_grid->currentIndex();
    // When the current column cannot be edited, the editor opens on the first one that can.
    if (!(m_model->flags(cell) & Qt::ItemIsEditable))
        cell = m_model->index(cell.row(), firstEditableColumn());
    m_grid->setCurrentIndex(cell);
    m_grid->edit(cell);
}

void DbNavigator::post()
{
    if (!m_model)
        return;
    commitOpenEditor();
    // The commit comes first: closing with NoHint only drops the editor widget and would lose its
    // text.
    closeOpenEditor();
    const int column = qMax(0, m_grid->currentIndex().column());
    const int posted = m_model->post();
    // A refused post keeps the grid on the row still being edited. qMax guards against a row of
    // -1.
    const int row = m_model->isEditing() ? m_model->editingRow() : posted;
    m_returning = true;
    m_grid->setCurrentIndex(m_model->index(qMax(0, row), column));
    m_returning = false;
}

void DbNavigator::cancel()
{
    if (!m_model)
        return;
    closeOpenEditor();
    // Taken before cancel: dropping a new row shrinks the count by one. With 10 rows, the new one
    // at 9, current 9 becomes min(9, 8) = 8, the last row that remains.
    const int row = qMin(currentRow(), m_model->rowCount() - 2);
    // Read before cancel changes the state.
    const bool inserting = m_model->state() == EditableDataSetModel::State::Insert;
    // Dropping the new row moves the grid off it; that move must not post it.
    m_returning = true;
    m_model->cancel();
    m_returning = false;
    // Cancelling a plain edit leaves the grid where it was; only a dropped new row needs a move.
    if (inserting)
        moveTo(qMax(0, row));
}

void DbNavigator::refresh()
{
    if (!m_model)
        return;
    closeOpenEditor();
    // The open editor is closed without a commit, so text typed into it is not kept; the grid then
    // goes to the first row if there is one.
    m_model->refresh();
    moveTo(0);
}

// The text typed into an open cell editor belongs to the row before it is posted.
void DbNavigator::commitOpenEditor()
{
    QWidget *editor = m_grid ? m_grid->indexWidget(m_grid->currentIndex()) : nullptr;
    if (editor)
        m_grid->itemDelegate()->setModelData(editor, m_model, m_grid->currentIndex());
}

void DbNavigator::closeOpenEditor()
{
    if (QWidget *editor = m_grid ? m_grid->indexWidget(m_grid->currentIndex()) : nullptr)
        QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void DbNavigator::rowChanged(int current, int previous)
{
    // Ignored: the navigator's own moves, moves while nothing is edited, moves from any row but
    // the edited one, and column-only changes.
    if (m_returning || !m_model->isEditing() || previous != m_model->editingRow() || current == previous)
        return;
    // The column is taken before post, which resets the current cell.
    const int column = qMax(0, m_grid->currentIndex().column());
    // Runs the post as a button would, so a refusal or error is reported the same way.
    run([this] { post(); });
    // After a post the grid goes where the operator moved; a refused row stays current, in edit mode.
    const int target = m_model->isEditing() ? m_model->editingRow() : current;
    m_returning = true;
    // qBound keeps the target within the rows that remain after the post.
    m_grid->setCurrentIndex(m_model->index(qBound(0, target, m_model->rowCount() - 1), column));
    m_returning = false;
}

void DbNavigator::updateButtons()
{
    // Navigation is on once a model is bound. Insert, edit and refresh work only outside editing,
    // and post and cancel only during it.
    const bool editing = m_model && m_model->isEditing();
    const auto enable = [this](const char *name, bool on) {
        if (auto *button = findChild<QToolButton *>(name))
            button->setEnabled(on);
    };
    for (const char *name : {"nbFirst", "nbPrior", "nbNext", "nbLast"})
        enable(name, m_model != nullptr);
    for (const char *name : {"nbInsert", "nbEdit", "nbRefresh"})
        enable(name, m_model && !editing);
    for (const char *name : {"nbPost", "nbCancel"})
        enable(name, editing);
}

} // namespace ui
