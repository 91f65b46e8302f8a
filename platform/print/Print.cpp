#include "platform/print/Print.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace print {

PrintError::PrintError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString PrintError::message() const { return QString::fromStdString(what()); }

QString noPrinterText() { return QStringLiteral("没有安装打印机，无法打印"); }

Surface::~Surface() = default;

void Surface::setFontName(const QString &name)
{
    m_font.name = name;
    fontChanged();
}

void Surface::setFontSize(int points)
{
    m_font.size = points;
    fontChanged();
}

void Surface::setBold(bool bold)
{
    m_font.bold = bold;
    fontChanged();
}

namespace {

// Draws on a QPrinter; the subclasses only decide which printer and page.
class PainterSurface : public Surface {
public:
    void beginDocument() override
    {
        prepare(m_printer);
        if (!m_painter.begin(&m_printer))
            throw PrintError(QStringLiteral("无法开始打印：%1").arg(m_printer.printerName()));
        fontChanged();
    }

    void endDocument() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    void textOut(int x, int y, const QString &text) override
    {
        if (!m_painter.isActive())
            throw PrintError(QStringLiteral("打印文档尚未开始"));
        // Positions name the text's top-left corner, as the printer canvas placed it.
        m_painter.drawText(x, y + QFontMetrics(m_painter.font()).ascent(), text);
    }

protected:
    virtual void prepare(QPrinter &printer) = 0;

    void fontChanged() override
    {
        if (!m_painter.isActive())
            return;
        QFont qfont(font().name);
        qfont.setPointSize(font().size);
        qfont.setBold(font().bold);
        m_painter.setFont(qfont);
    }

private:
    QPrinter m_printer{QPrinter::HighResolution};
    QPainter m_painter;
};

class DefaultPrinterSurface : public PainterSurface {
protected:
    void prepare(QPrinter &printer) override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw PrintError(noPrinterText());
        printer.setPrinterName(info.printerName());
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
};

class PdfSurface : public PainterSurface {
public:
    explicit PdfSurface(QString file) : m_file(std::move(file)) {}

protected:
    void prepare(QPrinter &printer) override
    {
        // A thermal receipt printer draws about 203 dots per inch on a roll 80 mm wide.
        constexpr int ReceiptDotsPerInch = 203;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_file);
        printer.setResolution(ReceiptDotsPerInch);
        printer.setPageSize(QPageSize(QSizeF(80, 200), QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }

private:
    QString m_file;
};

class NoPrinterSurface : public Surface {
public:
    void beginDocument() override { throw PrintError(noPrinterText()); }
    void endDocument() override {}
    void textOut(int, int, const QString &) override {}
};

SurfaceScript *g_script = nullptr;

} // namespace

std::unique_ptr<Surface> makePrinterSurface() { return std::make_unique<DefaultPrinterSurface>(); }

std::unique_ptr<Surface> makePdfSurface(const QString &file) { return std::make_unique<PdfSurface>(file); }

RecordingSurface::RecordingSurface(QList<RecordedDocument> &documents) : m_documents(documents) {}

void RecordingSurface::beginDocument()
{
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

RecordedDocument &RecordingSurface::current()
{
    if (!m_open)
        throw PrintError(QStringLiteral("打印文档尚未开始"));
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

PrintRecorder::PrintRecorder() : m_script([this] { return open(); }) {}

std::unique_ptr<Surface> PrintRecorder::open()
{
    ++m_attempts;
    if (m_failures > 0) {
        --m_failures;
        return std::make_unique<NoPrinterSurface>();
    }
    return std::make_unique<RecordingSurface>(m_documents);
}

} // namespace print
