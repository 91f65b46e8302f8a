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
constexpr char16_t Tab = 9;
constexpr char16_t LineFeed = 10;

// 2 for a character of two halves at `at`, else 1.
qsizetype characterLength(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

char32_t characterAt(QStringView text, qsizetype at)
{
    return characterLength(text, at) == 2 ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                                          : char32_t(text.at(at).unicode());
}

QChar characterOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(Enter);
    case Qt::Key_Backspace: return QChar(Backspace);
    default: break;
    }
    // Keys that type nothing (Escape, Tab, Delete) are no characters to the handlers.
    const QString text = event->text();
    if (text.isEmpty() || !typesAsKey(characterAt(text, 0)))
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

// Keys tried on an edit as if typed over its selection. The handlers read the edit itself, so
// each key meets the text the keys kept before it have made: a kept key is inserted where it
// was typed, never the whole text set again, and the edit shows nothing meanwhile, so no trial
// text is laid out for showing. No change handler hears the trial texts, and the edit's own
// state is back when the trial ends.
class KeyTrial {
public:
    KeyTrial(QLineEdit *edit, QList<KeyPressFilter *> handlers)
        : m_edit(edit), m_handlers(std::move(handlers)), m_before(edit), m_silence(edit),
          m_echo(edit->echoMode()), m_hints(edit->inputMethodHints())
    {
        ++g_keyTrials;
        m_edit->setEchoMode(QLineEdit::NoEcho);
        m_cursor = m_before.selectionStart >= 0 ? m_before.selectionStart : m_before.cursor;
        m_text = m_before.text;
        m_text.remove(m_cursor, std::max(m_before.selectionLength, 0));
    }
    ~KeyTrial()
    {
        m_before.restore(m_edit);
        m_edit->setEchoMode(m_echo);
        m_edit->setInputMethodHints(m_hints);
        --g_keyTrials;
    }
    KeyTrial(const KeyTrial &) = delete;
    KeyTrial &operator=(const KeyTrial &) = delete;

    // Types one key (a character of one or two halves); false when a handler dropped it.
    bool keeps(QStringView key)
    {
        place();
        if (!handlersKeep(m_handlers, key.at(0)))
            return false;
        place();
        m_edit->insert(key.toString());
        m_text.insert(m_cursor, key);
        m_cursor += int(key.size());
        return true;
    }

private:
    // Puts the trial text and cursor back where a handler changed them (one clears its edit
    // on a key it refuses); as a rule they are where the last key left them.
    void place()
    {
        if (m_edit->text() != m_text)
            m_edit->setText(m_text);
        if (m_edit->cursorPosition() != m_cursor || m_edit->hasSelectedText())
            m_edit->setCursorPosition(m_cursor);
    }

    QLineEdit *m_edit;
    QList<KeyPressFilter *> m_handlers;
    EditState m_before;
    QSignalBlocker m_silence;
    QLineEdit::EchoMode m_echo;
    Qt::InputMethodHints m_hints;
    QString m_text;
    int m_cursor = 0;
};

} // namespace

bool typesAsKey(char32_t character)
{
    if (QChar::requiresSurrogates(character))
        return character <= QChar::LastValidCodePoint;
    const QChar::Category category = QChar::category(character);
    return QChar::isPrint(character) || category == QChar::Other_Format || category == QChar::Other_PrivateUse;
}

bool keysCanType(const QString &text, bool lineBreaks)
{
    for (qsizetype at = 0; at < text.size(); at += characterLength(text, at)) {
        const char32_t character = characterAt(text, at);
        const bool enterOrTab = character == Enter || character == LineFeed || character == Tab;
        if (!typesAsKey(character) && !(lineBreaks && enterOrTab))
            return false;
    }
    return true;
}

bool keysWouldType(QLineEdit *edit, const QString &text)
{
    if (!keysCanType(text, false))
        return false;
    QList<KeyPressFilter *> handlers = keyHandlersOf(edit);
    if (handlers.isEmpty())
        return true;
    KeyTrial trial(edit, std::move(handlers));
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = characterLength(text, at);
        if (!trial.keeps(QStringView(text).sliced(at, length)))
            return false;
        at += length;
    }
    return true;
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
