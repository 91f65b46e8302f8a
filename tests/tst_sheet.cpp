// The workbook writer on its own: text cells read back as written, rows in order, limits, and
// no file left behind by a workbook that is not saved or cannot be.
#include "platform/sheet/Sheet.h"
#include "tests/support/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Exercises sheet::Workbook on its own: cells set with setCell are read back through readSheet,
// and leftovers() lists the files in the temporary folder so each test can check what remains. The
// tests expect a file only after a successful save(), a SheetError from setCell for cells out of
// range, out of order or too long, and a SheetError from save() instead of replacing an existing
// file or writing into a missing folder.
class TestSheet : public QObject {
    Q_OBJECT

private slots:
    void cellsAreText();
    void unsavedWorkbookLeavesNoFile();
    void refusedCells_data();
    void refusedCells();
    void existingTargetIsKept();
    void unwritableFolder();
};

namespace {

// Hidden files are listed too, so a partly written temporary file would show up.
QStringList leftovers(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

void TestSheet::cellsAreText()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("book.xls");
    {
        sheet::Workbook book(file);
        book.setCell(1, 1, "卡号");
        book.setCell(1, 3, "备注");
        // A leading zero, a formula and an exponent must all come back unchanged as text.
        book.setCell(2, 1, "0012");
        book.setCell(2, 2, "=SUM(A1:A2)");
        book.setCell(2, 3, "1E5");
        book.setCell(4, 2, "<&>\"");
        book.save();
    }
    const SheetContent sheet = readSheet(file);
    // Rows 1, 2 and 4 come back, each three cells wide; unwritten row 3 does not appear.
    QCOMPARE(sheet.rows, QList<QStringList>({{"卡号", "", "备注"}, {"0012", "=SUM(A1:A2)", "1E5"}, {"", "<&>\"", ""}}));
    QCOMPARE(sheet.cellTypes, QStringList({"inlineStr"}));
    QVERIFY(!sheet.hasFormula);
    QCOMPARE(leftovers(dir), QStringList({"book.xls"}));
}

void TestSheet::unsavedWorkbookLeavesNoFile()
{
    QTemporaryDir dir;
    {
        sheet::Workbook book(dir.filePath("book.xls"));
        // The workbook leaves scope without save(), which must leave the folder empty.
        book.setCell(1, 1, "x");
    }
    QCOMPARE(leftovers(dir), QStringList());
}

void TestSheet::refusedCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length");
    QTest::newRow("row past the sheet") << sheet::MaxRows + 1 << 1 << 1;
    QTest::newRow("column past the sheet") << 1 << sheet::MaxColumns + 1 << 1;
    QTest::newRow("row zero") << 0 << 1 << 1;
    // Row 2 is written first, so row 1 is out of order and refused; 32768 characters is one over
    // the accepted length.
    QTest::newRow("row already written") << 1 << 1 << 1;
    QTest::newRow("text too long") << 3 << 1 << 32768;
}

void TestSheet::refusedCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, length);
    QTemporaryDir dir;
    {
        sheet::Workbook book(dir.filePath("book.xls"));
        book.setCell(2, 1, "x");
        QVERIFY_THROWS_EXCEPTION(sheet::SheetError, book.setCell(row, column, QString(length, u'a')));
    }
    // After the refused cell the workbook is dropped unsaved and must leave nothing.
    QCOMPARE(leftovers(dir), QStringList());
}

void TestSheet::existingTargetIsKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("book.xls");
    sheet::Workbook book(file);
    book.setCell(1, 1, "x");
    // The target appears after the workbook is built; save() must throw and leave that file's
    // bytes as they were.
    QFile other(file);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("another counter's file");
    other.close();
    QVERIFY_THROWS_EXCEPTION(sheet::SheetError, book.save());
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("another counter's file"));
    QCOMPARE(leftovers(dir), QStringList({"book.xls"}));
}

void TestSheet::unwritableFolder()
{
    QTemporaryDir dir;
    sheet::Workbook book(dir.filePath("no/such/book.xls"));
    book.setCell(1, 1, "x");
    try {
        book.save();
        QFAIL("saving into a missing folder must fail");
    } catch (const sheet::SheetError &error) {
        // A missing folder gives this message and no file anywhere in the temporary folder.
        QCOMPARE(error.message(), QStringLiteral("无法创建文件（文件夹不存在或没有写入权限）"));
    }
    QCOMPARE(leftovers(dir), QStringList());
}

QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
