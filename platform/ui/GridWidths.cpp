#include "platform/ui/GridWidths.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace ui {

namespace {

// The longest value a column widens for: a date and time (about as wide as an 18-character card).
const QString LongestWidening = QStringLiteral("0000-00-00 00:00:00");

// A cell's text has a margin on each side and the grid line beside it.
int cellRoom(const QTableView *grid, const QString &text)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->fontMetrics().horizontalAdvance(text) + 2 * margin + 1;
}

} // namespace

int fittedColumnWidth(const QTableView *grid, int column, int given)
{
    const int title = grid->horizontalHeader()->sectionSizeHint(column);
    // The view measures the rows it shows (or has read, while it is not on screen).
    const int values = static_cast<const QAbstractItemView *>(grid)->sizeHintForColumn(column);
    return std::max({given, title, std::min(values, cellRoom(grid, LongestWidening))});
}

void setColumnWidths(QTableView *grid, const QList<int> &widths, int rest)
{
    if (!grid->model())
        return;
    const int restWidth = rest > 0 ? rest : grid->horizontalHeader()->defaultSectionSize();
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        grid->setColumnWidth(column, fittedColumnWidth(grid, column, widths.value(column, restWidth)));
}

} // namespace ui
