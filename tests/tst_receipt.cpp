// The sale receipt on the recording surface: every text with its position and font for a posted
// sale on both paper widths, the padding helpers in code page 936 widths, skipped footers, a
// missing sale row, and the printer and PDF surfaces.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "platform/db/Db.h"
#include "platform/print/Print.h"
#include "sales/Receipt.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Spaces in the counts the padding helpers produce, so each expected line below shows its column
// padding as a number.
QString blanks(int count) { return QString(count, u' '); }

// One expected receipt text: its y in layout dots, usually 30 apart per line, and its exact text;
// the x of every compared text is checked to be 0.
struct Line {
    int y;
    QString text;
};

// A posted sale of three lines for member "C001" (1326 points), as the posting leaves it.
void arrangeSale(TestDatabase &database)
{
    // The member's stored 1326 points come out as the 总积分 line, and the sale's JiFenAll of 326 as
    // the 积分 line.
    database.exec("insert into User_Info (User_Card, User_Name, User_Num) values ('C001', '王芳', 1326)");
    database.exec("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate) "
                  "values (1, 1, 1, 326.7, 326, '2026-03-01 10:00:00')");
    // Three detail rows whose amounts print as 88.5 × 2 = 177, 120 × 1 = 120 and 9.9 × 3 = 29.7.
    // The expected name lines show the second name without its leading space and with "(XL)" after
    // it, while the empty and null OrderOther add nothing.
    database.exec("insert into S_SaleDetail (SaleID, UserID, ProSortID, ProName, OrderOther, ProSalePrice, "
                  "ProShuliang) values (1, 1, 1, '衬衫', '', 88.5, 2), (1, 1, 2, ' 牛仔裤 ', 'XL', 120, 1), "
                  "(1, 1, 5, '袜子', null, 9.9, 3)");
}

// With the default sale key 1 the serial line reads 200800000001; key 42, which has no sale row,
// reads 200800000042.
receipt::Input basketInput(int saleId = 1)
{
    receipt::Input input;
    input.saleId = saleId;
    input.title = QStringLiteral("墨泉舟服装店");
    input.cardNo = QStringLiteral("C001");
    // Printed as 001, three digits as in the cashier row of add0.
    input.cashier = 1;
    input.total = QStringLiteral("326.70");
    // Cash, stored value and change, in the order the tender lines print them: 400 − 326.70 leaves
    // 73.3.
    input.tender = {QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("73.3")};
    // Of the five footers only the first has text; the empty ones and the blank "   " must leave
    // no line.
    input.footers = {QStringLiteral("谢谢惠顾，欢迎再次光临！"), QString(), QStringLiteral("   "), QString(),
                     QString()};
    return input;
}

// Prints one copy onto a recording surface and returns what it recorded. It reads the sale through
// the sign-in form's connection, so each caller signs in first.
QList<print::RecordedDocument> printed(const receipt::Style &style, const receipt::Input &input)
{
    QList<print::RecordedDocument> documents;
    print::RecordingSurface surface(documents);
    db::DataSet query;
    receipt::printCopy(surface, query, screens().LoginForm->ADOConnection1, style, input);
    return documents;
}

// The receipt's lines from the header to the member's points, which do not depend on the clock.
QList<Line> expectedBody(const QString &literalIndent, const QString &pointsIndent, int pointsWidth,
                         int memberPointsWidth, bool basket)
{
    const QString stars = QString(32, u'*');
    QList<Line> lines = {{0, literalIndent + stars}};
    // Only the basket style prints the shop title between the star rules; the rows after it keep
    // the same y whether or not it is there.
    if (basket)
        lines.append({30, QStringLiteral("墨泉舟服装店")});
    // Each code line joins the ProSortID with an eight-digit number, then pads the quantity to 5
    // and the price and amount to 12. At width less twice the text width, 12 and "88.5" give 4
    // blanks and 5 and "2" give 3.
    lines += QList<Line>{
        {68, literalIndent + stars},
        {98, literalIndent + QStringLiteral("流水号：200800000001")},
        {128, literalIndent + QStringLiteral("会员卡：C001        收银员：001")},
        {158, literalIndent + QStringLiteral("- - - - - - - - - - -  销   售  - - - - - - - - - - - -")},
        {188, literalIndent + QStringLiteral("编码/名称      数量    单  价    金  额")},
        {218, QStringLiteral("衬衫")},
        {248, "100000001" + blanks(7) + blanks(3) + "2" + blanks(4) + blanks(4) + "88.5" + blanks(5)
                  + blanks(6) + "177"},
        {278, QStringLiteral("牛仔裤  (XL)")},
        {308, "200000002" + blanks(7) + blanks(3) + "1" + blanks(4) + blanks(6) + "120" + blanks(5)
                  + blanks(6) + "120"},
        {338, QStringLiteral("袜子")},
        {368, "500000003" + blanks(7) + blanks(3) + "3" + blanks(4) + blanks(6) + "9.9" + blanks(5)
                  + blanks(4) + "29.7"},
        {398, literalIndent
                  + QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -")},
        {428, literalIndent + QStringLiteral("总价格") + blanks(30) + "RMB 326.70"},
    };
    // Without tender lines, the points follow the rule at 398 by 60.
    int y = 458;
    if (basket) {
        // The tender lines pad to 49 on both papers: 49 − 2 × 3 = 43 blanks before "400", 47
        // before "0" and 41 before "73.3".
        lines += QList<Line>{{458, QStringLiteral("现金") + blanks(43) + "400"},
                             {488, QStringLiteral("储值") + blanks(47) + "0"},
                             {518, QStringLiteral("找零") + blanks(41) + "73.3"}};
        y = 548;
    }
    // The subtracted 6 and 8 are twice the widths of "326" and "1326", so a width of 49 leaves 43
    // blanks and 45 leaves 37.
    lines.append({y, pointsIndent + QStringLiteral("积分") + blanks(pointsWidth - 6) + "326"});
    lines.append({y + 30, pointsIndent + QStringLiteral("总积分") + blanks(memberPointsWidth - 8) + "1326"});
    return lines;
}

// Compares only the first expected.size() texts and leaves footers and closing lines to the
// callers; the size check comes first so at() stays in range.
void compareLines(const QList<print::PrintedText> &texts, const QList<Line> &expected)
{
    QVERIFY(texts.size() >= expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(texts.at(i).x, 0);
        QCOMPARE(texts.at(i).y, expected.at(i).y);
        QCOMPARE(texts.at(i).text, expected.at(i).text);
    }
}

// The time line, the closing credit and the paper feed, from the time line's position on.
void compareClosing(const QList<print::PrintedText> &texts, int timeY, const QString &literalIndent,
                    const QString &credit)
{
    // Guards the indexing from the end below.
    QCOMPARE(texts.size() >= 3, true);
    // The closing is always the last three texts, so it is found from the end whatever number of
    // footers came before it.
    const print::PrintedText &time = texts.at(texts.size() - 3);
    QCOMPARE(time.y, timeY);
    // The clock leaves out a time of exactly midnight.
    const QRegularExpression timeLine("^" + literalIndent + QStringLiteral("时间：")
                                      + "\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$");
    QVERIFY2(timeLine.match(time.text).hasMatch(), qPrintable(time.text));
    // The credit comes 30 below the time and the paper feed 330 below it.
    QCOMPARE(texts.at(texts.size() - 2).y, timeY + 30);
    QCOMPARE(texts.at(texts.size() - 2).text, credit);
    QCOMPARE(texts.last().y, timeY + 330);
    QCOMPARE(texts.last().text, QStringLiteral("              .\r"));
}

} // namespace

// Checks the padding helpers against tables of widths, then prints a posted sale onto recording,
// printer and PDF surfaces and compares what lands where.
class TestReceipt : public QObject {
    Q_OBJECT

private slots:
    void add0Pads_data();
    void add0Pads();
    void addKonggePads_data();
    void addKonggePads();
    void widthCountsChineseTwice_data();
    void widthCountsChineseTwice();

    void basketReceipt_data();
    void basketReceipt();
    void fontsOfTheReceipt();
    void blankFootersLeaveNoGap();
    void missingSaleRowPrintsNoPoints();
    void catalogueReceiptOn80mm();

    void recorderFailsWhenTold();
    void printerSurfaceWithoutPrinter();
    void pdfSurfaceFitsThePaper_data();
    void pdfSurfaceFitsThePaper();
};

void TestReceipt::add0Pads_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("result");
    // Key 27 padded to eight digits, the same width the serial gives the sale key.
    QTest::newRow("sale key 27") << 8 << 27 << "00000027";
    QTest::newRow("cashier 5") << 3 << 5 << "005";
    QTest::newRow("more digits than width") << 2 << 123 << "123";
    QTest::newRow("exactly the width") << 3 << 100 << "100";
    // A width of 25 is treated as 20: nineteen zeros and the digit.
    QTest::newRow("width capped at 20") << 25 << 7 << QString(19, u'0') + "7";
}

void TestReceipt::add0Pads()
{
    QFETCH(int, width);
    QFETCH(int, number);
    QFETCH(QString, result);
    QCOMPARE(receipt::add0(width, number), result);
}

// The rows fit padding of the width, capped at 100, less twice the text's width, with nothing
// added below 1. For example, 12 and "88.5" give 12 − 8 = 4 blanks, and 150 and "x" give 100 − 2 =
// 98.
void TestReceipt::addKonggePads_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("12 and 88.5") << 12 << "88.5" << "    88.5";
    QTest::newRow("5 and 1") << 5 << "1" << "   1";
    QTest::newRow("5 and 100: count below 1") << 5 << "100" << "100";
    QTest::newRow("3 and 100: no wider") << 3 << "100" << "100";
    QTest::newRow("Chinese counts two") << 12 << QStringLiteral("积分") << "    积分";
    QTest::newRow("Chinese exactly the width") << 4 << QStringLiteral("积分") << QStringLiteral("积分");
    QTest::newRow("width capped at 100") << 150 << "x" << blanks(98) + "x";
}

void TestReceipt::addKonggePads()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(receipt::addKongge(width, text), result);
}

void TestReceipt::widthCountsChineseTwice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("latin") << "RMB 88.50" << 9;
    QTest::newRow("Chinese") << QStringLiteral("总积分") << 6;
    // The full-width colon counts two like the characters before it: 4 × 2 = 8.
    QTest::newRow("full-width colon") << QStringLiteral("会员卡：") << 8;
    // Six for 牛仔裤, two for the spaces and four for "(XL)".
    QTest::newRow("mixed") << QStringLiteral("牛仔裤  (XL)") << 12;
}

void TestReceipt::widthCountsChineseTwice()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(receipt::textWidth(text), width);
}

void TestReceipt::basketReceipt_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("credit");
    QTest::newRow("58 mm") << int(receipt::Paper::Mm58) << QStringLiteral("墨泉舟会员管理软件提供技术支持");
    // The credit text differs by paper width; the 80 mm one ends in a space.
    QTest::newRow("80 mm") << int(receipt::Paper::Mm80) << QStringLiteral("技术支持:墨泉舟会员管理软件 ");
}

void TestReceipt::basketReceipt()
{
    QFETCH(int, paper);
    QFETCH(QString, credit);
    ProgramFixture f;
    f.signIn();
    arrangeSale(f.database());
    // The paper travels through the data table as an int and is cast back to the enum.
    const auto documents = printed(receipt::Style::basketPayment(receipt::Paper(paper)), basketInput());
    QCOMPARE(documents.size(), 1);
    // The copy must have been ended, not only begun.
    QVERIFY(documents.first().ended);
    const QList<print::PrintedText> &texts = documents.first().texts;
    compareLines(texts, expectedBody({}, {}, 49, 45, true));
    // The one footer that is not blank comes 60 below the member's points.
    QCOMPARE(texts.at(texts.size() - 4).y, 638);
    QCOMPARE(texts.at(texts.size() - 4).text, QStringLiteral("谢谢惠顾，欢迎再次光临！"));
    compareClosing(texts, 668, {}, credit);
    // Body, one footer, time, credit and feed: four texts beyond the body.
    QCOMPARE(texts.size(), expectedBody({}, {}, 49, 45, true).size() + 4);
}

void TestReceipt::fontsOfTheReceipt()
{
    ProgramFixture f;
    f.signIn();
    arrangeSale(f.database());
    const auto texts = printed(receipt::Style::basketPayment(receipt::Paper::Mm58), basketInput()).first().texts;
    // The two star rules use 楷体 9 and the title between them 楷体 12 bold; from the serial line on,
    // every text uses Arial Narrow 9.
    const print::Font regular{QStringLiteral("楷体"), 9, false};
    QCOMPARE(texts.at(0).font, regular);
    QCOMPARE(texts.at(1).font, (print::Font{QStringLiteral("楷体"), 12, true}));
    QCOMPARE(texts.at(2).font, regular);
    for (int i = 3; i < texts.size(); ++i)
        QCOMPARE(texts.at(i).font, (print::Font{QStringLiteral("Arial Narrow"), 9, false}));
}

void TestReceipt::blankFootersLeaveNoGap()
{
    ProgramFixture f;
    f.signIn();
    arrangeSale(f.database());
    receipt::Input input = basketInput();
    // Blank footers, including the one of a space and a tab, take no y. The two footers with text
    // sit at 638 and 668, and the time moves to 698.
    input.footers = {QString(), QStringLiteral("第一行"), QStringLiteral(" \t "), QStringLiteral("  第二行"), QString()};
    const auto texts = printed(receipt::Style::basketPayment(receipt::Paper::Mm58), input).first().texts;
    const int first = expectedBody({}, {}, 49, 45, true).size();
    QCOMPARE(texts.at(first).y, 638);
    QCOMPARE(texts.at(first).text, QStringLiteral("第一行"));
    QCOMPARE(texts.at(first + 1).y, 668);
    QCOMPARE(texts.at(first + 1).text, QStringLiteral("  第二行"));   // printed as stored
    compareClosing(texts, 698, {}, QStringLiteral("墨泉舟会员管理软件提供技术支持"));
}

void TestReceipt::missingSaleRowPrintsNoPoints()
{
    ProgramFixture f;
    f.signIn();
    // Key 42 has no sale row, since arrangeSale is not called, and no footers are given.
    receipt::Input input = basketInput(42);
    input.footers = {};
    const auto texts = printed(receipt::Style::basketPayment(receipt::Paper::Mm58), input).first().texts;
    // No lines: the rule follows the column titles; no points lines: the time follows the tender.
    QCOMPARE(texts.at(7).y, 218);
    QCOMPARE(texts.at(7).text.left(3), QStringLiteral("- -"));
    QCOMPARE(texts.at(3).text, QStringLiteral("流水号：200800000042"));
    // Eight texts up to the rule, the total and three tender lines, then the three closing texts,
    // with the time at 338 + 30 = 368.
    QCOMPARE(texts.size(), 8 + 4 + 3);
    compareClosing(texts, 218 + 150, {}, QStringLiteral("墨泉舟会员管理软件提供技术支持"));
}

void TestReceipt::catalogueReceiptOn80mm()
{
    ProgramFixture f;
    f.signIn();
    arrangeSale(f.database());
    // The 80 mm catalogue style indents its literal lines by ten blanks and the points by eight,
    // while name and code lines stay flush.
    const QString indent = blanks(10);
    // The catalogue style prints no shop title and no tender lines, so the points sit at 458 and
    // 488 after the rule at 398.
    const auto texts = printed(receipt::Style::cataloguePayment(receipt::Paper::Mm80), basketInput()).first().texts;
    compareLines(texts, expectedBody(indent, blanks(8), 53, 50, false));
    // Points at Y + 60 and Y + 90, the time 60 below the member's points.
    compareClosing(texts, 398 + 90 + 60, indent, QStringLiteral("          技术支持:墨泉舟会员管理软件 "));
}

void TestReceipt::recorderFailsWhenTold()
{
    print::PrintRecorder recorder;
    // Only the next beginDocument is made to throw; the surface opened after it works normally,
    // and the attempt count includes both.
    recorder.failNext(1);
    const auto first = print::openSurface();
    QVERIFY_THROWS_EXCEPTION(print::PrintError, first->beginDocument());
    const auto second = print::openSurface();
    second->beginDocument();
    second->textOut(3, 4, QStringLiteral("x"));
    second->endDocument();
    QCOMPARE(recorder.attempts(), 2);
    // The failed attempt leaves no recorded document.
    QCOMPARE(recorder.documents().size(), 1);
    QCOMPARE(recorder.documents().first().texts.first().y, 4);
}

void TestReceipt::printerSurfaceWithoutPrinter()
{
    // With a default printer present, the failure under test cannot happen, so the test is
    // skipped.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is installed on this machine");
    const auto surface = print::makePrinterSurface();
    try {
        surface->beginDocument();
        QFAIL("beginning a document without a printer must fail");
    } catch (const print::PrintError &error) {
        QCOMPARE(error.message(), print::noPrinterText());
    }
}

void TestReceipt::pdfSurfaceFitsThePaper_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("millimetres");
    QTest::addColumn<int>("saleLines");
    QTest::newRow("58 mm") << int(receipt::Paper::Mm58) << 58 << 3;
    QTest::newRow("80 mm") << int(receipt::Paper::Mm80) << 80 << 3;
    QTest::newRow("long sale on 58 mm") << int(receipt::Paper::Mm58) << 58 << 40;
}

// The page is as wide as the roll and reaches past the paper feed, however many lines the sale has.
void TestReceipt::pdfSurfaceFitsThePaper()
{
    QFETCH(int, paper);
    QFETCH(int, millimetres);
    QFETCH(int, saleLines);
    ProgramFixture f;
    f.signIn();
    arrangeSale(f.database());
    // Adds rows beyond the three from arrangeSale; for 40 lines this adds 37.
    for (int line = 3; line < saleLines; ++line)
        f.database().exec("insert into S_SaleDetail (SaleID, UserID, ProSortID, ProName, ProSalePrice, ProShuliang) "
                          "values (1, 1, 1, '衬衫', 88.5, 1)");
    const QString file = f.database().folder() + "/receipt.pdf";
    const auto surface = print::makePdfSurface(file, millimetres);
    db::DataSet query;
    receipt::printCopy(*surface, query, screens().LoginForm->ADOConnection1,
                       receipt::Style::basketPayment(receipt::Paper(paper)), basketInput());
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray content = pdf.readAll();
    QVERIFY(content.startsWith("%PDF"));
    const QRegularExpressionMatch box =
        QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").match(QString::fromLatin1(content));
    QVERIFY(box.hasMatch());
    // A single MediaBox means even 40 sale lines stay on one page.
    QCOMPARE(content.count("/MediaBox"), 1);   // one page
    constexpr double PointsPerMillimetre = 72 / 25.4;
    // 58 mm is about 164.4 points wide; the width must match within one point.
    QVERIFY(qAbs(box.captured(1).toDouble() - millimetres * PointsPerMillimetre) < 1);
    // The paper feed's full stop, 330 dots below the time line, is the lowest text.
    const int lastTextY = 218 + 60 * saleLines + 150 + 90 + 30 + 330;
    // Converts the page height from PDF points to layout dots. For three lines the feed sits at
    // 218 + 180 + 150 + 90 + 30 + 330 = 998, so the page must be between 1023 and 1098 dots tall.
    const double pageDots = box.captured(2).toDouble() / 72 * print::LayoutDotsPerInch;
    QVERIFY2(pageDots > lastTextY + 25 && pageDots < lastTextY + 100, qPrintable(box.captured(2)));
}

QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
