/*
 * Colours a grid's cells: the selected cells take the current-row colour and the others take
 * column colours in turn, with black or white text chosen by brightness. colourGrid also keeps the
 * first row current after the rows are reset or added to.
 */
#include "platform/ui/GridColours.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace ui {

namespace {

class ColouredCells : public QStyledItemDelegate {
public:
    ColouredCells(QTableView *grid, const QColor &currentRow, const QList<QColor> &columns)
        : QStyledItemDelegate(grid), m_currentRow(currentRow), m_columns(columns)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // With no column colours and no selection, background stays invalid and the style draws
        // the cell.
        const QColor background = option->state.testFlag(QStyle::State_Selected) ? m_currentRow : columnColour(index);
        if (!background.isValid())
            return;
        // Drawn as a plain cell on its own colour, so every style shows the same colours.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = background;
        option->palette.setColor(QPalette::Text, readableTextOn(background));
    }

private:
    QColor columnColour(const QModelIndex &index) const
    {
        // With three colours, column 4 takes colour 4 % 3 = 1, the second.
        return m_columns.isEmpty() ? QColor() : m_columns.at(index.column() % m_columns.size());
    }

    QColor m_currentRow;
    QList<QColor> m_columns;
};

void keepFirstRowCurrent(QTableView *grid)
{
    const QAbstractItemModel *rows = grid->model();
    if (!grid->currentIndex().isValid() && rows->rowCount() > 0)
        grid->setCurrentIndex(rows->index(0, 0));
}

} // namespace

QColor readableTextOn(const QColor &background)
{
    // Perceived brightness with the usual weights of red, green and blue.
    const int brightness = (299 * background.red() + 587 * background.green() + 114 * background.blue()) / 1000;
    // For example, (200, 200, 0) gives (59800 + 117400) / 1000 = 177, so the text is black.
    return brightness < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

void colourGrid(QTableView *grid, const QColor &currentRow, const QList<QColor> &columns)
{
    auto *previous = dynamic_cast<ColouredCells *>(grid->itemDelegate());
    grid->setItemDelegate(new ColouredCells(grid, currentRow, columns));
    // A grid coloured before is already connected, so only the old delegate is replaced, without
    // connecting twice.
    if (previous) {
        delete previous;
        return;
    }
    const QAbstractItemModel *rows = grid->model();
    QObject::connect(rows, &QAbstractItemModel::modelReset, grid, [grid] { keepFirstRowCurrent(grid); });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, grid, [grid] { keepFirstRowCurrent(grid); });
    keepFirstRowCurrent(grid);
}

} // namespace ui
