#include "platform/ui/ProgramStyle.h"

#include <QApplication>
#include <QHash>
#include <QProxyStyle>
#include <QStyleOptionHeader>

namespace ui {

namespace {

class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // A grid's headers measure every title and row number again each time its rows are read, and
    // laying the text out costs more than reading the rows: each is measured once per font.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        if (type != CT_HeaderSection || !header || !widget || !header->icon.isNull())
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const HeaderText key{widget->font(), header->orientation, header->sortIndicator, size, header->text};
        const auto found = m_headerSizes.constFind(key);
        if (found != m_headerSizes.cend())
            return *found;
        if (m_headerSizes.size() >= MaxRemembered)
            m_headerSizes.clear();
        return *m_headerSizes.insert(key, QProxyStyle::sizeFromContents(type, option, size, widget));
    }

private:
    // What a header section's size depends on besides the style.
    struct HeaderText {
        QFont font;
        Qt::Orientation orientation;
        QStyleOptionHeader::SortIndicator sortIndicator;
        QSize size;
        QString text;
        bool operator==(const HeaderText &other) const = default;
        friend size_t qHash(const HeaderText &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.font, int(key.orientation), int(key.sortIndicator), key.size.width(),
                              key.size.height(), key.text);
        }
    };

    static constexpr int MaxRemembered = 4096;
    mutable QHash<HeaderText, QSize> m_headerSizes;
};

} // namespace

void useProgramStyle(QApplication &application)
{
    if (dynamic_cast<ProgramStyle *>(QApplication::style()))
        return;
    application.setStyle(new ProgramStyle);
}

} // namespace ui
