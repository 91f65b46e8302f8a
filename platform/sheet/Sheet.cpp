/*
 * Writes a one-sheet spreadsheet through libxlsxwriter to a hidden partial file beside the target,
 * then moves it into place. The Book holds the library handles, the encoded file name and the last
 * row written, and is shared by every method. Calls go in one order: construct, write cells with
 * rows never going back, then save. A workbook that is destroyed unsaved is closed and its partial
 * file removed. Library error codes become operator texts through reason.
 */
#include "platform/sheet/Sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <xlsxwriter.h>

namespace sheet {

SheetError::SheetError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString SheetError::message() const { return QString::fromUtf8(what()); }

namespace {

// Common failures (creating the file or temporary file, writing the zip, an over-long string) get
// texts in the operator's language; any other code falls back to the library's own description.
QString reason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建文件（文件夹不存在或没有写入权限）");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("无法创建临时文件（临时文件夹不可写或磁盘已满）");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入文件时出错（磁盘可能已满）");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字超过一个单元格能容纳的32767个字符");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

// A name in the target's own folder, so the final move never copies between file systems.
QString partialNameFor(const QString &target)
{
    const QFileInfo info(target);
    // For "/x/report.xlsx" this gives "/x/.report.xlsx.<32 hex digits>.part". The random id keeps
    // two exports to the same target from sharing a partial file.
    return info.absoluteDir().filePath(
        "." + info.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128) + ".part");
}

} // namespace

// fileName is kept here for the workbook's whole life rather than in a temporary. lastRow is the
// highest row written so far, and 0 before any.
struct Workbook::Book {
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *worksheet = nullptr;
    QByteArray fileName;
    int lastRow = 0;
};

Workbook::Workbook(const QString &target)
    : m_book(std::make_unique<Book>()), m_target(target), m_partial(partialNameFor(target))
{
    m_book->fileName = QFile::encodeName(m_partial);
    lxw_workbook_options options = {};
    // In constant-memory mode the library flushes rows as later ones begin, which is why setCell
    // refuses going back a row.
    options.constant_memory = LXW_TRUE;
    m_book->workbook = workbook_new_opt(m_book->fileName.constData(), &options);
    if (m_book->workbook)
        m_book->worksheet = workbook_add_worksheet(m_book->workbook, nullptr);
    if (!m_book->worksheet)
        throw SheetError(QStringLiteral("无法创建工作簿（临时文件夹不可写或内存不足）"));
}

Workbook::~Workbook()
{
    // After save the handle is null, so a saved file is left in place.
    if (!m_book->workbook)
        return;
    // Closing is the only way to release the library's buffers; the file it writes is dropped.
    workbook_close(m_book->workbook);
    QFile::remove(m_partial);
}

void Workbook::setCell(int row, int column, const QString &text)
{
    // The range is checked first, so a bad row never becomes lastRow.
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        throw SheetError(QStringLiteral("单元格超出工作表范围（最多%1行、%2列）").arg(MaxRows).arg(MaxColumns));
    // The same row may be written again, so its columns can come in any order: after row 5, row 5
    // passes and row 4 throws.
    if (row < m_book->lastRow)
        throw SheetError(QStringLiteral("工作表的行必须按顺序写入"));
    m_book->lastRow = row;
    // The row already counts as reached, so an empty cell at row 9 still forbids row 8 afterwards.
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    // The library counts from 0, so cell (1, 1) is A1 at (0, 0).
    const lxw_error error = worksheet_write_string(m_book->worksheet, static_cast<lxw_row_t>(row - 1),
                                                   static_cast<lxw_col_t>(column - 1), utf8.constData(), nullptr);
    if (error != LXW_NO_ERROR)
        throw SheetError(QStringLiteral("第%1行第%2列无法写入：").arg(row).arg(column) + reason(error));
}

void Workbook::save()
{
    const lxw_error error = workbook_close(m_book->workbook);
    // Cleared whether or not closing failed, so the destructor never closes the workbook a second
    // time.
    m_book->workbook = nullptr;
    if (error != LXW_NO_ERROR) {
        QFile::remove(m_partial);
        throw SheetError(reason(error));
    }
    // QFile::rename does not overwrite, so a target that appeared meanwhile makes the save fail
    // with "file already exists".
    if (!QFile::rename(m_partial, m_target)) {
        QFile::remove(m_partial);
        throw SheetError(QFileInfo::exists(m_target) ? QStringLiteral("文件已存在")
                                                     : QStringLiteral("无法写入目标文件"));
    }
}

} // namespace sheet
