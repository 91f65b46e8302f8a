/*
 * Lays out a sale receipt on a print surface from the top down. Writer prints the header, the
 * sale's lines from S_SaleDetail, the totals, the points from S_Sale and User_Info, the footers
 * and the closing lines; each section takes the y it starts at and returns the y after its last
 * line. A single DataSet serves every query, so each section reads its fields before the next open
 * replaces the result. Style switches between the basket and catalogue layouts and the two paper
 * widths. printCopies gates printing on the settings and calls the caller's printOne once per
 * copy.
 */
#include "sales/Receipt.h"

#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/print/Print.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"

#include <QDateTime>
#include <algorithm>

namespace receipt {

namespace {

constexpr int MaxZeroWidth = 20;
constexpr int MaxBlankWidth = 100;
constexpr int LineStep = 30;
// Each sale item prints as two lines, name and figures, so the next item starts two LineSteps
// down.
constexpr int SaleLineStep = 60;
// The first item line sits one LineStep below the column titles: 188 + 30 = 218.
constexpr int FirstSaleLineY = 218;

const QString Stars = QString(32, u'*');
const QString SaleRule = QStringLiteral("- - - - - - - - - - -  销   售  - - - - - - - - - - - -");
const QString ColumnTitles = QStringLiteral("编码/名称      数量    单  价    金  额");
const QString TotalRule =
    QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
const QString PaperFeed = QStringLiteral("              .\r");

// Writes the lines of one receipt from top to bottom.
class Writer {
public:
    Writer(print::Surface &surface, db::DataSet &query, db::Connection &connection,
           const Style &style, const Input &input)
        : m_surface(surface), m_query(query), m_connection(connection), m_style(style), m_input(input)
    {
    }

    void write()
    {
        m_surface.beginDocument();
        writeHeader();
        // y flows from section to section, so a section that prints nothing moves later sections
        // up.
        int y = writeSaleLines();
        y = writeTotals(y);
        y = writePoints(y);
        y = writeFooters(y);
        writeClosing(y);
        m_surface.endDocument();
    }

private:
    void line(int y, const QString &text) { m_surface.textOut(0, y, text); }
    void literal(int y, const QString &text) { line(y, m_style.literalIndent + text); }

    void open(const QString &sql)
    {
        m_query.prepare(&m_connection, sql);
        m_query.open();
    }

    QString saleKey() const { return QString::number(m_input.saleId); }

    void writeHeader()
    {
        m_surface.setFontName(QStringLiteral("楷体"));
        m_surface.setFontSize(9);
        m_surface.setBold(false);
        literal(0, Stars);
        m_surface.setFontSize(12);
        m_surface.setBold(true);
        // The title prints only on basket receipts; its space at y 30 is kept either way.
        if (m_style.basket)
            line(30, m_input.title);
        m_surface.setFontSize(9);
        m_surface.setBold(false);
        literal(68, Stars);
        m_surface.setFontName(QStringLiteral("Arial Narrow"));
        // The sale key is zero-padded to 8 digits after the fixed prefix: sale 42 gives
        // "00000042".
        literal(98, QStringLiteral("流水号：2008") + add0(8, m_input.saleId));
        literal(128, QStringLiteral("会员卡：") + m_input.cardNo + QStringLiteral("        收银员：")
                         + add0(3, m_input.cashier));
        literal(158, SaleRule);
        literal(188, ColumnTitles);
    }

    int writeSaleLines()
    {
        // This result is read fully in the loop before writePoints reopens the same DataSet.
        open("Select * from S_SaleDetail where SaleID=" + saleKey() + " order by SaleDetailID");
        int y = FirstSaleLineY;
        for (; !m_query.eof(); m_query.next()) {
            line(y, nameLine());
            line(y + LineStep, figuresLine());
            y += SaleLineStep;
        }
        return y;
    }

    QString nameLine() const
    {
        const QString name = rtl::trim(m_query.fieldByName("ProName").asString());
        const QString note = rtl::trim(m_query.fieldByName("OrderOther").asString());
        return note.isEmpty() ? name : name + "  (" + note + ")";
    }

    QString figuresLine() const
    {
        const QString quantity = rtl::trim(m_query.fieldByName("ProShuliang").asString());
        const QString price = rtl::trim(m_query.fieldByName("ProSalePrice").asString());
        // The amount is the quantity read as an integer times the price, passed through
        // rtl::toCurrency; it is not built from the quantity text printed beside it.
        const double amount = rtl::toCurrency(m_query.fieldByName("ProShuliang").asInteger()
                                              * m_query.fieldByName("ProSalePrice").asFloat());
        // The code is the sort ID followed by the detail ID padded to 8 digits: sort "12" with
        // detail 7 gives "1200000007".
        return rtl::trim(m_query.fieldByName("ProSortID").asString())
               + add0(8, m_query.fieldByName("SaleDetailID").asInteger()) + QString(7, u' ')
               + addKongge(5, quantity) + QString(4, u' ') + addKongge(12, price) + QString(5, u' ')
               + addKongge(12, rtl::floatToStr(amount));
    }

    int writeTotals(int y)
    {
        literal(y, TotalRule);
        literal(y + LineStep, QStringLiteral("总价格") + addKongge(50, "RMB " + m_input.total));
        // The catalogue style ends after the total, leaving a gap of one LineStep below it.
        if (!m_style.basket)
            return y + 2 * LineStep;
        line(y + 2 * LineStep, QStringLiteral("现金") + addKongge(49, m_input.tender.cash));
        line(y + 3 * LineStep, QStringLiteral("储值") + addKongge(49, m_input.tender.card));
        line(y + 4 * LineStep, QStringLiteral("找零") + addKongge(49, m_input.tender.change));
        return y + 5 * LineStep;
    }

    int writePoints(int y)
    {
        open("Select JifenAll,UserID from S_Sale where SaleID=" + saleKey() + " order by SaleID");
        // With no sale row, the member key stays "0" and the member lookup runs for User_ID=0.
        QString member = QStringLiteral("0");
        if (!m_query.eof()) {
            line(y, m_style.pointsIndent + QStringLiteral("积分")
                        + addKongge(m_style.pointsWidth, m_query.fieldByName("JifenAll").asString()));
            // UserID is read here because the next open replaces this row.
            member = m_query.fieldByName("UserID").asString();
            y += LineStep;
        }
        open("Select User_Num from User_Info where User_ID=" + member + " order by User_ID");
        if (!m_query.eof()) {
            line(y, m_style.pointsIndent + QStringLiteral("总积分")
                        + addKongge(m_style.memberPointsWidth, m_query.fieldByName("User_Num").asString()));
            // The total-points line is followed by a blank line.
            y += 2 * LineStep;
        }
        return y;
    }

    int writeFooters(int y)
    {
        if (!m_style.basket)
            return y;
        for (const QString &footer : m_input.footers) {
            // A blank footer is skipped and takes no space.
            if (rtl::trim(footer).isEmpty())
                continue;
            line(y, footer);
            y += LineStep;
        }
        return y;
    }

    void writeClosing(int y)
    {
        literal(y, QStringLiteral("时间：") + rtl::dateTimeToStr(QDateTime::currentDateTime()));
        line(y + LineStep, m_style.credit);
        line(y + LineStep + 300, PaperFeed);
    }

    print::Surface &m_surface;
    db::DataSet &m_query;
    db::Connection &m_connection;
    const Style &m_style;
    const Input &m_input;
};

} // namespace

int textWidth(const QString &text)
{
    // The width adds one per character plus one more per non-ASCII character: "ab中" gives 3 + 1 =
    // 4.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; }))
           + static_cast<int>(text.size());
}

QString add0(int width, int number)
{
    const QString digits = QString::number(number);
    // A number longer than width is returned whole: add0(3, 12345) gives "12345".
    if (width <= digits.size())
        return digits;
    // The target width is capped at 20: add0(30, 5) gives 19 zeros followed by "5".
    const int zeros = std::max(0, static_cast<int>(std::min(width, MaxZeroWidth) - digits.size()));
    return QString(zeros, u'0') + digits;
}

QString addKongge(int width, const QString &text)
{
    const int length = textWidth(text);
    if (width <= length)
        return text;
    // Width 49 with "12.50" (width 5) gives 49 - 10 = 39 blanks. Width 20 with text of width 12
    // gives -4, so the text is returned unpadded.
    const int blanks = std::min(width, MaxBlankWidth) - 2 * length;
    return blanks < 1 ? text : QString(blanks, u' ') + text;
}

Style Style::basketPayment(Paper paper)
{
    Style style;
    // The basket style keeps the default widths 49 and 45 and no indents; only the credit line
    // depends on the paper.
    style.credit = paper == Paper::Mm80 ? QStringLiteral("技术支持:墨泉舟会员管理软件 ")
                                        : QStringLiteral("墨泉舟会员管理软件提供技术支持");
    return style;
}

Style Style::cataloguePayment(Paper paper)
{
    Style style;
    // The catalogue style drops the basket lines and widens the points columns; on 80 mm paper it
    // also indents the fixed texts and the points lines.
    style.basket = false;
    style.pointsWidth = 53;
    style.memberPointsWidth = 50;
    style.credit = QStringLiteral("墨泉舟会员管理软件提供技术支持");
    if (paper == Paper::Mm80) {
        style.literalIndent = QString(10, u' ');
        style.pointsIndent = QString(8, u' ');
        style.credit = QStringLiteral("          技术支持:墨泉舟会员管理软件 ");
    }
    return style;
}

void printCopy(print::Surface &surface, db::DataSet &query, db::Connection &connection,
               const Style &style, const Input &input)
{
    // The Writer lives only for this copy; any exception from the surface or a query goes straight
    // to the caller.
    Writer(surface, query, connection, style, input).write();
}

// The number of copies is read only when receipts are printed at all: a sale that prints none
// costs no statement more.
void printCopies(db::DataSet &query, db::Connection &connection, const std::function<void(Paper)> &printOne)
{
    // Printing is on only when PrintYesOrNo equals exactly 1.
    if (settings().PrintYesOrNo != 1)
        return;
    query.prepare(&connection, QStringLiteral("Select * From DataSeting"));
    query.open();
    // The count comes from the first DataSeting row; zero or a negative count prints nothing.
    const int copies = query.fieldByName("FPrintCount").asInteger();
    for (int copy = 0; copy < copies; ++copy) {
        try {
            // The paper is read again for each copy: PrintBig 2 selects 80 mm and any other value
            // 58 mm. Only std::exception is caught here.
            printOne(settings().PrintBig == 2 ? Paper::Mm80 : Paper::Mm58);
        } catch (const std::exception &) {
            ui::showMessage(QStringLiteral("打印小票错误，请查看小票打印机设置！"));
        }
    }
}

} // namespace receipt
