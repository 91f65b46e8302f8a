#pragma once
// The colours a grid draws its cells on, as a grid's cell drawing handler gave them.
#include <QColor>
#include <QList>

class QTableView;

namespace ui {

// A colour written as the class library wrote them, $BBGGRR: 0xFF0000 is blue.
constexpr QColor bgrColour(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The light green ($C0DCC0) grids draw their current row on.
inline const QColor MoneyGreen = bgrColour(0xC0DCC0);

// After its model is set: the grid draws its current row on `currentRow` and every other cell on the colour of its
// column, the colours taken in turn from the first column on (none: the grid's own). Text is
// black or white, whichever reads on the cell's colour. The first row is current as soon as the
// grid shows rows, as a dataset's cursor is after it opens. Colouring again replaces the colours.
void colourGrid(QTableView *grid, const QColor &currentRow, const QList<QColor> &columns = {});

// Black or white, whichever stands out on the background.
QColor readableTextOn(const QColor &background);

} // namespace ui
