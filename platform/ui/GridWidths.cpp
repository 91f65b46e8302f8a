#include "platform/ui/GridWidths.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <utility>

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

// The rows a column is measured on: those on screen, or those read while the grid is not shown,
// as many as the view would measure itself.
std::pair<int, int> measuredRows(const QTableView *grid)
{
    const QHeaderView *rows = grid->verticalHeader();
    const int first = std::max(0, rows->visualIndexAt(0));
    int last = rows->visualIndexAt(grid->viewport()->height());
    if (!grid->isVisible() || last < 0)
        last = grid->model()->rowCount() - 1;
    return {first, std::min(last, first + grid->horizontalHeader()->resizeContentsPrecision() - 1)};
}

// How wide a text reads, in half-width characters: a wide (CJK) character counts two.
int displayUnits(const QString &text)
{
    int units = 0;
    for (const QChar character : text)
        units += character.unicode() >= 0x2E80 ? 2 : 1;
    return units;
}

// The room of the widest text the column shows, up to `cap`. Only the text longest in display
// units is measured in the grid's font: measuring every cell costs a grid's reload several times.
int widestShownText(const QTableView *grid, int column, int cap)
{
    const QAbstractItemModel *model = grid->model();
    const auto [first, last] = measuredRows(grid);
    QString longest;
    int longestUnits = 0;
    for (int row = first; row <= last; ++row) {
        const QString text = model->index(row, column).data().toString();
        const int units = displayUnits(text);
        if (units > longestUnits) {
            longest = text;
            longestUnits = units;
        }
    }
    return std::min(cellRoom(grid, longest), cap);
}

} // namespace

int fittedColumnWidth(const QTableView *grid, int column, int given)
{
    const int title = grid->horizontalHeader()->sectionSizeHint(column);
    return std::max({given, title, widestShownText(grid, column, cellRoom(grid, LongestWidening))});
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
