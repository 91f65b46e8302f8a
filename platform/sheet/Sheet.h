#pragma once
// A new spreadsheet workbook with one sheet, written row by row in constant memory and saved
// under a file name. The file appears whole or not at all: it is written beside its target
// under a temporary name and moved into place only when complete.
#include <QString>
#include <memory>
#include <stdexcept>

namespace sheet {

// The workbook could not be made or saved; what() says why, for the operator.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString &message);
    QString message() const;
};

// The most rows and columns a sheet holds.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

class Workbook {
public:
    // The workbook to be saved as target. Throws SheetError when it cannot be started.
    explicit Workbook(const QString &target);
    // A workbook never saved leaves no file behind.
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Cell (row, column), both from 1 as the spreadsheet counts, holds text exactly as given
    // (never a number or a formula). Rows are written in order: a row before the last one
    // written cannot be changed any more.
    void setCell(int row, int column, const QString &text);

    // Writes the file and moves it to the target; fails when the target exists by then.
    void save();

private:
    struct Book;
    std::unique_ptr<Book> m_book;
    QString m_target;
    QString m_partial;
};

} // namespace sheet
