#pragma once
// Reads back the first sheet of a written workbook (unpacked with unzip), for comparing cells.
#include <QList>
#include <QString>
#include <QStringList>

namespace ui {
class DataSetModel;
}

struct SheetContent {
    QList<QStringList> rows;    // every row from the first, each padded to the widest row
    QStringList cellTypes;      // the distinct cell types met ("inlineStr", "s", "n", ...)
    bool hasFormula = false;
};

// Fails the running test (and returns nothing) when the file cannot be read.
SheetContent readSheet(const QString &file);

// Every cell of a grid's model as its text, the titles first: what an export of it must hold.
QList<QStringList> gridCells(const ui::DataSetModel *model);
