#pragma once
// The column widths the screens give their grids were made for a smaller font than the
// program's. A column shows at least its given width and is widened (never narrowed) where its
// title or the values it shows need more room, so card numbers, dates and amounts read whole.
#include <QList>

class QTableView;

namespace ui {

// The width a column shows at when given `given`: at least as wide as its title, and as its
// widest shown value up to the room of a date and time (longer texts keep to the given width).
int fittedColumnWidth(const QTableView *grid, int column, int given);

// Sets the widths from the first column on, each fitted to what the column shows now; columns
// after them are fitted from `rest` (0: the grid's default width).
void setColumnWidths(QTableView *grid, const QList<int> &widths, int rest = 0);

} // namespace ui
