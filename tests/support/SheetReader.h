#pragma once
// Reads back the first sheet of a written workbook (unpacked with unzip), for comparing cells.
#include <QList>
#include <QString>
#include <QStringList>

struct SheetContent {
    QList<QStringList> rows;    // every row from the first, each padded to the widest row
    QStringList cellTypes;      // the distinct cell types met ("inlineStr", "s", "n", ...)
    bool hasFormula = false;
};

// Fails the running test (and returns nothing) when the file cannot be read.
SheetContent readSheet(const QString &file);
