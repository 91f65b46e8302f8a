#pragma once
// Writes a dataset into a new spreadsheet file chosen by the operator: a header row of the
// field names (the queries' Chinese aliases), then one row per record, every field as its text.
class QAbstractItemView;

namespace db {
class DataSet;
}

// Asks for a file name (".xls" is appended), refuses an existing file, writes every field of
// every record of the open dataset and reports to the operator. The grid showing the dataset,
// when given, is left on its last row, as the walk through the records leaves the dataset.
void GridToSpreadsheetExport(db::DataSet &dataSet, QAbstractItemView *grid = nullptr);
