#include "platform/ui/GridWidths.h"

#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The longest values a column widens for: a date and time, and the longest card number.
const QString LongestDateTime = QStringLiteral("0000-00-00 00:00:00");
const QString LongestCard = QString(18, u'0');
// The cell lays its text out a little wider than the font measures it; without room to spare the
// text wraps onto a second line.
constexpr int LayoutSlack = 4;

// Text widths in one font, remembered across the grids' reloads: titles come back with every
// reload, and with its digits made the font's widest one a date, card number or amount measures
// as every other of its length, never narrower than it is.
class TextWidths {
public:
    explicit TextWidths(const QFont &font) : m_metrics(font), m_known(known(font)) {}

    int advance(const QString &text) const
    {
        QString shape = text;
        for (QChar &character : shape) {
            if (character.isDigit())
                character = m_known.widestDigit;
        }
        const auto found = m_known.widths.constFind(shape);
        if (found != m_known.widths.cend())
            return *found;
        if (m_known.widths.size() >= MaxRemembered)
            m_known.widths.clear();
        return *m_known.widths.insert(shape, m_metrics.horizontalAdvance(shape));
    }

private:
    static constexpr int MaxRemembered = 4096;

    struct Known {
        QChar widestDigit;
        QHash<QString, int> widths;
    };

    static Known &known(const QFont &font)
    {
        static QHash<QString, Known> fonts;
        auto found = fonts.find(font.key());
        if (found == fonts.end()) {
            const QFontMetrics metrics(font);
            QChar widest = u'0';
            for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
                if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
                    widest = QChar(digit);
            }
            found = fonts.insert(font.key(), {widest, {}});
        }
        return *found;
    }

    QFontMetrics m_metrics;
    Known &m_known;
};

// What a grid's texts need beside them, found once for all its columns: a reloaded grid is
// fitted again, and asking the style or the cell delegate for every cell costs more than the reload.
class GridMeasures {
public:
    explicit GridMeasures(const QTableView *grid)
        : m_grid(grid), m_cellWidths(grid->font()), m_titleWidths(grid->horizontalHeader()->font()),
          // a cell's text has a margin on each side and the grid line beside it
          m_cellMargins(2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1
                        + LayoutSlack),
          m_titleMargins(2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader()) + 1),
          m_widest(std::max(cellRoom(LongestDateTime), cellRoom(LongestCard)))
    {
    }

    int fitted(int column, int given) const
    {
        const QString title = m_grid->model()->headerData(column, Qt::Horizontal).toString();
        return std::max({given, m_titleWidths.advance(title) + m_titleMargins,
                         std::min(cellRoom(longestShownText(column)), m_widest)});
    }

private:
    int cellRoom(const QString &text) const { return m_cellWidths.advance(text) + m_cellMargins; }

    // The rows a column is measured on: those on screen, or those read while the grid is not
    // shown, as many as the view would measure itself.
    std::pair<int, int> measuredRows() const
    {
        const QHeaderView *rows = m_grid->verticalHeader();
        const int first = std::max(0, rows->visualIndexAt(0));
        int last = rows->visualIndexAt(m_grid->viewport()->height());
        if (!m_grid->isVisible() || last < 0)
            last = m_grid->model()->rowCount() - 1;
        return {first, std::min(last, first + m_grid->horizontalHeader()->resizeContentsPrecision() - 1)};
    }

    // The text longest in display units (a wide character counts two): only that one is measured.
    QString longestShownText(int column) const
    {
        const QAbstractItemModel *model = m_grid->model();
        const auto [first, last] = measuredRows();
        QString longest;
        int longestUnits = 0;
        for (int row = first; row <= last; ++row) {
            const QString text = model->index(row, column).data().toString();
            const int units = displayUnits(text);
            if (units > longestUnits) {
                longest = text;
                longestUnits = units;
            }
        }
        return longest;
    }

    static int displayUnits(const QString &text)
    {
        int units = 0;
        for (const QChar character : text)
            units += character.unicode() >= 0x2E80 ? 2 : 1;
        return units;
    }

    const QTableView *m_grid;
    TextWidths m_cellWidths;
    TextWidths m_titleWidths;
    int m_cellMargins;
    int m_titleMargins;
    int m_widest;
};

} // namespace

int fittedColumnWidth(const QTableView *grid, int column, int given) { return GridMeasures(grid).fitted(column, given); }

void setColumnWidths(QTableView *grid, const QList<int> &widths, int rest)
{
    if (!grid->model())
        return;
    const GridMeasures measures(grid);
    const int restWidth = rest > 0 ? rest : grid->horizontalHeader()->defaultSectionSize();
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        grid->setColumnWidth(column, measures.fitted(column, widths.value(column, restWidth)));
}

} // namespace ui
