#include "platform/ui/ProgramStyle.h"

#include <QApplication>
#include <QProxyStyle>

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
};

} // namespace

void useProgramStyle(QApplication &application)
{
    if (dynamic_cast<ProgramStyle *>(QApplication::style()))
        return;
    application.setStyle(new ProgramStyle);
}

} // namespace ui
