/*
 * Exports an open dataset to a new .xls workbook named by the operator. GridToSpreadsheetExport
 * asks for the name and refuses a file that already exists. It then writes under a wait cursor:
 * writeFile checks the sheet limits, puts the field names in row 1 and one record per row from row
 * 2, and saves. A SheetError is reported and ends the export. On success the grid is moved to its
 * last row and the record count is reported.
 */
#include "core/SpreadsheetExport.h"

#include "platform/db/Db.h"
#include "platform/sheet/Sheet.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>

namespace {

// The wait cursor is the default shape again however the export ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void writeHeader(sheet::Workbook &book, const QStringList &fields)
{
    // Sheet rows and columns count from 1, so field 0 goes to column 1 of row 1.
    for (int column = 0; column < fields.size(); ++column)
        book.setCell(1, column + 1, fields.at(column));
}

void writeRecords(sheet::Workbook &book, db::DataSet &dataSet, int columns)
{
    int row = 2;
    // Rewinds before walking. The row advances with each next(), so record n (counting from 1)
    // lands on row n+1, under the header.
    for (dataSet.first(); !dataSet.eof(); dataSet.next(), ++row) {
        for (int column = 0; column < columns; ++column)
            book.setCell(row, column + 1, dataSet.fieldAt(dataSet.recNo(), column).asString());
    }
}

void writeFile(const QString &file, db::DataSet &dataSet)
{
    const QStringList fields = dataSet.fieldNames();
    // The header takes one row, so a sheet of MaxRows rows holds at most MaxRows - 1 records, the
    // figure the message reports. Both checks run before the workbook is opened.
    if (dataSet.recordCount() + 1 > sheet::MaxRows)
        throw sheet::SheetError(QStringLiteral("共%1条数据，超过一张工作表能容纳的%2行")
                                    .arg(dataSet.recordCount())
                                    .arg(sheet::MaxRows - 1));
    if (fields.size() > sheet::MaxColumns)
        throw sheet::SheetError(QStringLiteral("字段数超过一张工作表能容纳的%1列").arg(sheet::MaxColumns));
    sheet::Workbook book(file);
    writeHeader(book, fields);
    writeRecords(book, dataSet, fields.size());
    book.save();
}

void showLastRow(QAbstractItemView *grid)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model || model->rowCount() == 0)
        return;
    // A lazily filled model may not have all its rows yet. Fetching them first makes rowCount the
    // true last row.
    while (model->canFetchMore({}))
        model->fetchMore({});
    grid->setCurrentIndex(model->index(model->rowCount() - 1, 0));
}

} // namespace

void GridToSpreadsheetExport(db::DataSet &dataSet, QAbstractItemView *grid)
{
    const QString chosen = shell::chooseSaveFileName(grid ? grid->window() : nullptr);
    if (chosen.isEmpty())
        return;
    // ".xls" is appended whatever the chosen name ends with, so the existence check looks at the
    // name actually written.
    const QString file = chosen + QStringLiteral(".xls");
    if (QFileInfo::exists(file)) {
        ui::showMessage(QStringLiteral("文件[") + file + QStringLiteral("]已存在!"));
        return;
    }
    // Counted before writing, for the success message shown afterwards.
    const int records = dataSet.recordCount();
    try {
        // Lives inside the try, so the cursor is already restored when the failure message
        // appears.
        const WaitCursor busy;
        writeFile(file, dataSet);
    } catch (const sheet::SheetError &error) {
        ui::showMessage(QStringLiteral("导出失败，文件[") + file + QStringLiteral("]没有生成：") + error.message());
        return;
    }
    showLastRow(grid);
    ui::showMessage(QStringLiteral("成功导出") + QString::number(records) + QStringLiteral("条数据!"));
}
