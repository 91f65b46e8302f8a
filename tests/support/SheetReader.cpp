/*
 * Reads a written workbook back for comparison. unzipEntry pipes the first worksheet's XML out of
 * the archive through the unzip program. readSheet walks that XML, puts each cell's text at the
 * column given by the letters of its reference, and pads every row to the widest. gridCells gives
 * the model's side in the same shape, with its titles as the first row.
 */
#include "tests/support/SheetReader.h"

#include "platform/ui/DataSetModel.h"

#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// "C12" -> column 2 (from 0).
int columnOf(const QString &reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        // Base 26 with A as 1: "C12" gives 3 and stops at '1', so column 2; "AA1" gives 1*26+1 =
        // 27, so column 26.
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

QByteArray unzipEntry(const QString &file, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    // A timeout after 60 s, a missing unzip or a non-zero exit all give an empty array, which
    // readSheet takes as unreadable.
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

} // namespace

SheetContent readSheet(const QString &file)
{
    SheetContent content;
    const QByteArray xml = unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (xml.isEmpty()) {
        // qFail only records the failure; the empty content is still returned and the caller goes
        // on with it.
        QTest::qFail(qPrintable("cannot read the sheet of " + file), __FILE__, __LINE__);
        return content;
    }
    QXmlStreamReader reader(xml);
    int column = 0;
    int width = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("row")) {
            // Each row element opens a new list, even one with no cells, so rows follow the order
            // of the row elements, not their r numbers.
            content.rows.append(QStringList());
        } else if (name == QLatin1String("c")) {
            column = columnOf(reader.attributes().value("r").toString());
            const QString type = reader.attributes().value("t").toString();
            // A cell with no t attribute is recorded as the empty type.
            if (!content.cellTypes.contains(type))
                content.cellTypes << type;
        } else if (name == QLatin1String("f")) {
            content.hasFormula = true;
        } else if (name == QLatin1String("t") || name == QLatin1String("v")) {
            QStringList &row = content.rows.last();
            // Cells skipped as empty leave gaps, filled with empty strings up to this column.
            while (row.size() <= column)
                row << QString();
            row[column] = reader.readElementText();
            width = std::max(width, int(row.size()));
        }
    }
    for (QStringList &row : content.rows) {
        // Padding runs after the whole sheet is read, because the widest row can come last.
        while (row.size() < width)
            row << QString();
    }
    return content;
}

QList<QStringList> gridCells(const ui::DataSetModel *model)
{
    QList<QStringList> rows = {model->titles()};
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->text(row, column);
        rows << cells;
    }
    return rows;
}
