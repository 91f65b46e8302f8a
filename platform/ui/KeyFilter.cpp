#include "platform/ui/KeyFilter.h"

#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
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
        return !keeps(key);
    }

public:
    // Runs the handler on one typed character; false when it dropped the key.
    bool keeps(QChar key)
    {
        // A key handler is an event handler like any other: errors end in the standard box.
        guard([&] { m_handler(key); });
        return !key.isNull();
    }

private:
    KeyPressHandler m_handler;
};

int g_keyTrials = 0;

// The handlers of a widget in the order its events meet them: the last installed first.
QList<KeyPressFilter *> keyHandlersOf(QWidget *widget)
{
    QList<KeyPressFilter *> handlers;
    for (QObject *child : widget->children()) {
        if (auto *handler = dynamic_cast<KeyPressFilter *>(child))
            handlers.prepend(handler);
    }
    return handlers;
}

bool handlersKeep(const QList<KeyPressFilter *> &handlers, QChar key)
{
    if (!key.isPrint())
        return false;
    for (KeyPressFilter *handler : handlers) {
        if (!handler->keeps(key))
            return false;
    }
    return true;
}

// The edit's text, cursor and selection, put back after a trial.
struct EditState {
    explicit EditState(const QLineEdit *edit)
        : text(edit->text()), cursor(edit->cursorPosition()), selectionStart(edit->selectionStart()),
          selectionLength(edit->selectedText().size())
    {
    }
    void restore(QLineEdit *edit) const
    {
        edit->setText(text);
        if (selectionStart < 0) {
            edit->setCursorPosition(cursor);
            return;
        }
        // A selection is set from its anchor, so the cursor ends on the side it was on.
        const bool cursorAtStart = cursor == selectionStart;
        edit->setSelection(cursorAtStart ? selectionStart + selectionLength : selectionStart,
                           cursorAtStart ? -selectionLength : selectionLength);
    }
    QString text;
    int cursor;
    int selectionStart;
    int selectionLength;
};

} // namespace

bool keysWouldType(QLineEdit *edit, const QString &text)
{
    const QList<KeyPressFilter *> handlers = keyHandlersOf(edit);
    if (handlers.isEmpty())
        return true;
    const EditState before(edit);
    const int start = before.selectionStart >= 0 ? before.selectionStart : before.cursor;
    QString head = before.text.left(start);
    const QString tail = before.text.mid(start + std::max(before.selectionLength, 0));
    // The handlers read the edit itself, so each key is tried on the text it would meet; no
    // change handler may hear these trial texts.
    const QSignalBlocker silence(edit);
    ++g_keyTrials;
    bool kept = true;
    for (const QChar key : text) {
        edit->setText(head + tail);
        edit->setCursorPosition(head.size());
        if (!handlersKeep(handlers, key)) {
            kept = false;
            break;
        }
        head += key;
    }
    before.restore(edit);
    --g_keyTrials;
    return kept;
}

bool keyTrialRunning() { return g_keyTrials > 0; }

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

bool takeEnter(QChar &key)
{
    if (key != QChar(Enter))
        return false;
    key = QChar();
    return true;
}

void clickOnEnter(QChar &key, QAbstractButton *button)
{
    if (takeEnter(key))
        button->click();
}

void installEnterToNext(QWidget *widget)
{
    onKeyPress(widget, [widget](QChar &key) {
        if (!takeEnter(key))
            return;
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
