#pragma once
// Printing in the shape the receipts were written for: begin a document on a surface, choose a
// font, put texts at positions in the surface's device units, end the document. The real
// surface is the default printer; tests record what would have been printed, and a PDF surface
// lets a person look at the result.
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace print {

// A printing failure; what() is the text for the operator.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &message);
    QString message() const;
};

struct Font {
    QString name;
    int size = 9;       // points
    bool bold = false;

    bool operator==(const Font &other) const = default;
};

class Surface {
public:
    virtual ~Surface();
    // Starts a document; raises PrintError when there is nothing to print on.
    virtual void beginDocument() = 0;
    virtual void endDocument() = 0;
    // Puts one line of text with its top-left corner at (x, y) in the current font.
    virtual void textOut(int x, int y, const QString &text) = 0;

    void setFontName(const QString &name);
    void setFontSize(int points);
    void setBold(bool bold);
    const Font &font() const { return m_font; }

private:
    Font m_font;
};

// Positions are dots of a receipt printer: whatever the real device's resolution, one unit is
// drawn as 1/203 inch, so the lines keep their spacing against fonts given in points.
constexpr int LayoutDotsPerInch = 203;

// The system's default printer. Beginning a document without an installed printer raises
// PrintError; a document taller than the printer's page goes on over the next pages.
std::unique_ptr<Surface> makePrinterSurface();
// A PDF file of a receipt roll the given millimetres wide, as long as the document, for looking
// at what would be printed.
std::unique_ptr<Surface> makePdfSurface(const QString &file, int paperMillimetres);

struct PrintedText {
    int x = 0;
    int y = 0;
    QString text;
    Font font;
};

struct RecordedDocument {
    QList<PrintedText> texts;
    bool ended = false;
};

// Keeps every document and text it is given instead of printing them.
class RecordingSurface : public Surface {
public:
    explicit RecordingSurface(QList<RecordedDocument> &documents);
    void beginDocument() override;
    void endDocument() override;
    void textOut(int x, int y, const QString &text) override;

private:
    RecordedDocument &current();
    QList<RecordedDocument> &m_documents;
    bool m_open = false;
};

using SurfaceFactory = std::function<std::unique_ptr<Surface>()>;

// The surface every print job starts on: the default printer unless a script replaced it.
std::unique_ptr<Surface> openSurface();

// While alive, openSurface() calls the given factory instead.
class SurfaceScript {
public:
    explicit SurfaceScript(SurfaceFactory factory);
    ~SurfaceScript();
    SurfaceScript(const SurfaceScript &) = delete;
    SurfaceScript &operator=(const SurfaceScript &) = delete;
    std::unique_ptr<Surface> open() const { return m_factory(); }

private:
    SurfaceFactory m_factory;
    SurfaceScript *m_previous;
};

// While alive, print jobs are recorded; failNext(n) makes the next n documents fail to begin
// as they would with no printer installed.
class PrintRecorder {
public:
    PrintRecorder();
    PrintRecorder(const PrintRecorder &) = delete;
    PrintRecorder &operator=(const PrintRecorder &) = delete;

    void failNext(int count) { m_failures = count; }
    const QList<RecordedDocument> &documents() const { return m_documents; }
    int attempts() const { return m_attempts; }

private:
    std::unique_ptr<Surface> open();
    QList<RecordedDocument> m_documents;
    int m_failures = 0;
    int m_attempts = 0;
    SurfaceScript m_script;
};

// The text PrintError carries when no printer is installed.
QString noPrinterText();

} // namespace print
