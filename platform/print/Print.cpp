/*
 * Implements the print surfaces. A painter surface keeps every text of a document and lays them
 * all out on a QPrinter at endDocument: either on the default printer, running onto further pages,
 * or as one PDF page sized to the document. openSurface gives a default-printer surface unless a
 * SurfaceScript is alive, in which case the newest script's factory is used. Scripts chain through
 * g_script, and each destructor restores the script before it. PrintRecorder installs such a
 * script, so documents are recorded, and it can make a set number of opens fail as if no printer
 * were installed.
 */
#include "platform/print/Print.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace print {

PrintError::PrintError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString PrintError::message() const { return QString::fromStdString(what()); }

QString noPrinterText() { return QStringLiteral("没有安装打印机，无法打印"); }

Surface::~Surface() = default;

void Surface::setFontName(const QString &name)
{
    m_font.name = name;
}

void Surface::setFontSize(int points)
{
    m_font.size = points;
}

void Surface::setBold(bool bold)
{
    m_font.bold = bold;
}

namespace {

// Keeps the texts of a document and draws them on a QPrinter when the document ends, so the page
// can be chosen once the document's length is known. The subclasses only decide which printer
// and page.
class PainterSurface : public Surface {
public:
    void beginDocument() override
    {
        // The check runs before anything changes, so a failure leaves m_open false and textOut
        // keeps refusing texts.
        checkReady();
        m_texts.clear();
        m_open = true;
    }

    void endDocument() override
    {
        // Ending a closed document does nothing, so a second endDocument does not print twice.
        if (!m_open)
            return;
        m_open = false;
        draw();
    }

    void textOut(int x, int y, const QString &text) override
    {
        if (!m_open)
            throw PrintError(QStringLiteral("打印文档尚未开始"));
        // The current font is stored with each text, so changing the font later does not alter
        // texts already put.
        m_texts.append(PrintedText{x, y, text, font()});
    }

protected:
    virtual void checkReady() {}
    // Chooses the printer and its page for a document that reaches down to `bottom` dots.
    virtual void prepare(QPrinter &printer, int bottom) = 0;

private:
    // Room below a line's position for the line itself: its height with the leading.
    static int lineHeight(const Font &font) { return font.size * LayoutDotsPerInch * 3 / (72 * 2); }

    // The lowest text edge in layout dots, or 0 for an empty document. For example, a 9-point text
    // at y=100 reaches 138, since lineHeight gives 9·203·3/144 = 38 after integer division.
    int bottom() const
    {
        int lowest = 0;
        for (const PrintedText &text : m_texts)
            lowest = std::max(lowest, text.y + lineHeight(text.font));
        return lowest;
    }

    void draw()
    {
        QPrinter printer(QPrinter::HighResolution);
        prepare(printer, bottom());
        QPainter painter;
        if (!painter.begin(&printer))
            throw PrintError(QStringLiteral("无法开始打印：%1").arg(printer.printerName()));
        // Layout dots to device pixels: a 600 dpi device gives 600/203 ≈ 2.96.
        const double scale = printer.resolution() / double(LayoutDotsPerInch);
        painter.scale(scale, scale);
        // The printable height converted back into layout dots, the unit of text.y.
        const double pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height() / scale;
        int pageTop = 0;
        for (const PrintedText &text : m_texts) {
            // A text whose line would pass the page bottom starts a new page, with its own y as
            // the new top. The second test keeps a text already at the top from starting page
            // after page. For example, with a page 1000 high and top 0, a 38-high text at y=980
            // ends at 1018, so it moves to a new page and is drawn at 0.
            if (text.y - pageTop + lineHeight(text.font) > pageHeight && text.y > pageTop) {
                printer.newPage();
                pageTop = text.y;
            }
            painter.setFont(qfont(text.font, scale));
            // Positions name the text's top-left corner, as the printer canvas placed it.
            painter.drawText(text.x, text.y - pageTop + painter.fontMetrics().ascent(), text.text);
        }
        painter.end();
    }

    // Point sizes are shrunk by the scale the painter applies again, so they come out in points.
    static QFont qfont(const Font &font, double scale)
    {
        QFont result(font.name);
        // For example, 9 pt at a scale of 2.96 is set as about 3.04 pt and is scaled back to 9 by
        // the painter.
        result.setPointSizeF(font.size / scale);
        result.setBold(font.bold);
        return result;
    }

    QList<PrintedText> m_texts;
    bool m_open = false;
};

class DefaultPrinterSurface : public PainterSurface {
protected:
    void checkReady() override
    {
        if (QPrinterInfo::defaultPrinter().isNull())
            throw PrintError(noPrinterText());
    }

    // The document's bottom is not used: the printer keeps its own page size, and draw() breaks
    // long documents into pages.
    void prepare(QPrinter &printer, int) override
    {
        printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
};

class PdfSurface : public PainterSurface {
public:
    PdfSurface(QString file, int paperMillimetres) : m_file(std::move(file)), m_paperMillimetres(paperMillimetres) {}

protected:
    void prepare(QPrinter &printer, int bottom) override
    {
        constexpr double PointsPerInch = 72;
        constexpr double MillimetresPerInch = 25.4;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_file);
        // At 203 dpi the scale in draw() is 1, so layout dots are the PDF's pixels.
        printer.setResolution(LayoutDotsPerInch);
        // Page sizes are kept in whole points: rounded up, the last line stays on the page.
        const QSizeF size(m_paperMillimetres * PointsPerInch / MillimetresPerInch,
                          std::ceil(bottom * PointsPerInch / LayoutDotsPerInch));
        // For example, 80 mm gives about 226.8 pt wide, and a bottom of 138 dots gives ceil(48.9)
        // = 49 pt tall. With zero margins, the paint area covers the whole document.
        printer.setPageSize(QPageSize(size, QPageSize::Point));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }

private:
    QString m_file;
    int m_paperMillimetres;
};

class NoPrinterSurface : public Surface {
public:
    // Fails exactly as DefaultPrinterSurface does when no printer is installed.
    void beginDocument() override { throw PrintError(noPrinterText()); }
    void endDocument() override {}
    void textOut(int, int, const QString &) override {}
};

// The newest live SurfaceScript, or null when none is alive.
SurfaceScript *g_script = nullptr;

} // namespace

std::unique_ptr<Surface> makePrinterSurface() { return std::make_unique<DefaultPrinterSurface>(); }

std::unique_ptr<Surface> makePdfSurface(const QString &file, int paperMillimetres)
{
    return std::make_unique<PdfSurface>(file, paperMillimetres);
}

RecordingSurface::RecordingSurface(QList<RecordedDocument> &documents) : m_documents(documents) {}

void RecordingSurface::beginDocument()
{
    // Each begin adds a document, so one that is never ended stays in the list with ended false.
    m_documents.append(RecordedDocument{});
    m_open = true;
}

void RecordingSurface::endDocument()
{
    current().ended = true;
    m_open = false;
}

void RecordingSurface::textOut(int x, int y, const QString &text)
{
    current().texts.append(PrintedText{x, y, text, font()});
}

// Used by textOut and endDocument, so either one throws when no document is open.
RecordedDocument &RecordingSurface::current()
{
    if (!m_open)
        throw PrintError(QStringLiteral("打印文档尚未开始"));
    // Texts go to the last document in the shared list. That is the one this surface began, unless
    // another surface sharing the list has begun one since.
    return m_documents.last();
}

std::unique_ptr<Surface> openSurface()
{
    return g_script ? g_script->open() : makePrinterSurface();
}

SurfaceScript::SurfaceScript(SurfaceFactory factory) : m_factory(std::move(factory)), m_previous(g_script)
{
    g_script = this;
}

SurfaceScript::~SurfaceScript() { g_script = m_previous; }

// m_script is declared last, so it is constructed after the members open() uses and destroyed
// first, unregistering before they go.
PrintRecorder::PrintRecorder() : m_script([this] { return open(); }) {}

std::unique_ptr<Surface> PrintRecorder::open()
{
    // Every open counts, whether it fails or not.
    ++m_attempts;
    if (m_failures > 0) {
        --m_failures;
        // For example, after failNext(2), the first two opens fail to begin and the third records.
        return std::make_unique<NoPrinterSurface>();
    }
    return std::make_unique<RecordingSurface>(m_documents);
}

} // namespace print
