#include "platform/ui/KeyFilter.h"

#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace ui {

namespace {

constexpr char16_t Enter = 13;
constexpr char16_t Backspace = 8;

QChar characterOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(Enter);
    case Qt::Key_Backspace: return QChar(Backspace);
    default: break;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return QChar();
    return text.at(0);
}

// Gives each typed character to the handler before the widget sees it, as a key-press event did.
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject *parent, KeyPressHandler handler)
        : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        QChar key = characterOf(static_cast<QKeyEvent *>(event));
        if (key.isNull())
            return false;
        // A key handler is an event handler like any other: errors end in the standard box.
        guard([&] { m_handler(key); });
        return key.isNull();
    }

private:
    KeyPressHandler m_handler;
};

} // namespace

void onKeyPress(QWidget *widget, KeyPressHandler handler)
{
    widget->installEventFilter(new KeyPressFilter(widget, std::move(handler)));
}

void filterMoneyKey(const QLineEdit *edit, QChar &key, bool allowMinus)
{
    if (key.isDigit() && key.unicode() < 128)
        return;
    if (key == QChar(Backspace))
        return;
    if (key == u'.' && !rtl::trim(edit->text()).contains(u'.'))
        return;
    if (allowMinus && key == u'-')
        return;
    key = QChar();
}

void installMoneyFilter(QLineEdit *edit, bool allowMinus)
{
    onKeyPress(edit, [edit, allowMinus](QChar &key) { filterMoneyKey(edit, key, allowMinus); });
}

void installEnterToNext(QWidget *widget)
{
    onKeyPress(widget, [widget](QChar &key) {
        if (key != QChar(Enter))
            return;
        key = QChar();
        if (QWidget *next = widget->nextInFocusChain())
            next->setFocus(Qt::TabFocusReason);
    });
}

void typeKey(QWidget *widget, QChar key)
{
    int code = key.unicode();
    QString text(key);
    if (key == QChar(Enter)) {
        code = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else if (key == QChar(Backspace)) {
        code = Qt::Key_Backspace;
    } else {
        code = key.toUpper().unicode();
    }
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

} // namespace ui
