#include "platform/ui/InputRules.h"

#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QToolButton>
#include <utility>

namespace ui {

namespace {

// The editable text a widget's events reach: a line edit (also the one inside an editable
// combo box) or a memo (whose mouse and drop events arrive at its viewport).
struct Entry {
    QLineEdit *line = nullptr;
    QPlainTextEdit *memo = nullptr;

    explicit operator bool() const { return line || memo; }
    QWidget *widget() const { return line ? static_cast<QWidget *>(line) : memo; }
    bool readOnly() const { return line ? line->isReadOnly() : memo->isReadOnly(); }
    QString text() const { return line ? line->text() : memo->toPlainText(); }
    int selectedLength() const
    {
        return line ? int(line->selectedText().size()) : int(memo->textCursor().selectedText().size());
    }
    void insert(const QString &text) const
    {
        if (line)
            line->insert(text);
        else
            memo->insertPlainText(text);
    }
    void moveCursorTo(const QPoint &position) const
    {
        if (line)
            line->setCursorPosition(line->cursorPositionAt(position));
        else
            memo->setTextCursor(memo->cursorForPosition(position));
    }
};

Entry entryOf(QObject *object)
{
    if (auto *line = qobject_cast<QLineEdit *>(object))
        return {line, nullptr};
    if (auto *box = qobject_cast<QComboBox *>(object))
        return {box->isEditable() ? box->lineEdit() : nullptr, nullptr};
    if (auto *memo = qobject_cast<QPlainTextEdit *>(object))
        return {nullptr, memo};
    // A memo's viewport receives its mouse, menu and drop events.
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget->parentWidget()); memo && memo->viewport() == widget)
            return {nullptr, memo};
    }
    return {};
}

// The widget a line edit belongs to that may hold its typing limit: an editable combo box, or
// the grid whose cell it edits (a grid's cell editors come and go).
const QWidget *ownerOf(const QLineEdit *line)
{
    QWidget *parent = line->parentWidget();
    if (qobject_cast<const QComboBox *>(parent))
        return parent;
    if (auto *grid = qobject_cast<const QAbstractItemView *>(parent ? parent->parentWidget() : nullptr);
        grid && grid->viewport() == parent)
        return grid;
    return nullptr;
}

int limitOf(const Entry &entry)
{
    const int own = typingLimit(entry.widget());
    if (own > 0 || !entry.line)
        return own;
    return typingLimit(ownerOf(entry.line));
}

// The room the typing limit leaves once the selection is replaced; -1 when there is no limit.
int roomLeft(const Entry &entry)
{
    const int limit = limitOf(entry);
    if (limit <= 0)
        return -1;
    return std::max(0, limit - int(entry.text().size()) + entry.selectedLength());
}

// At most room characters, never half of a character pair.
QString cutToRoom(const QString &text, int room)
{
    if (room < 0 || text.size() <= room)
        return text;
    if (room > 0 && text.at(room - 1).isHighSurrogate())
        --room;
    return text.left(room);
}

// A one-line edit takes the first line of a pasted text only.
QString pastedPart(const Entry &entry, const QString &text)
{
    if (!entry.line)
        return text;
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return lineEnd < 0 ? text : text.left(lineEnd);
}

// True when keys could have typed the text into the entry: a memo takes line breaks and tabs,
// an edit only what its key handlers let through.
bool keysCouldEnter(const Entry &entry, const QString &text)
{
    return entry.line ? keysWouldType(entry.line, text) : keysCanType(text, true);
}

// What the rules let in of a text that arrives without keys over the selection: cut to the room
// the limit leaves first (no more is ever tried), and nothing unless keys could have typed all
// of it.
QString admitted(const Entry &entry, const QString &arriving)
{
    const QString text = cutToRoom(pastedPart(entry, arriving), roomLeft(entry));
    if (text.isEmpty() || !keysCouldEnter(entry, text))
        return {};
    return text;
}

void paste(const Entry &entry, const QString &clipboardText)
{
    if (entry.readOnly())
        return;
    const QString text = admitted(entry, clipboardText);
    if (!text.isEmpty())
        entry.insert(text);
}

// A key that types text into the entry: a character a key types (see typesAsKey), or in a memo
// Enter and Tab, which type a line break and a tab.
bool isTypedText(const Entry &entry, const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return keysCanType(text.left(text.at(0).isHighSurrogate() ? 2 : 1), entry.memo != nullptr);
}

bool isEnter(const QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// The standard menu's paste entry: named in newer Qt, known by its shortcut before that.
QAction *pasteActionOf(const QMenu *menu)
{
    const QString shortcut = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(shortcut))
            return action;
    }
    return nullptr;
}

// Push and tool buttons take Enter; check boxes and radios leave it to the screen.
bool isButton(const QObject *object)
{
    return qobject_cast<const QPushButton *>(object) || qobject_cast<const QToolButton *>(object);
}

// The commit the rules send on in place of an input method's own: already admitted, so not
// tried again.
const QInputMethodEvent *g_changedCommit = nullptr;

class InputRulesFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(watched, static_cast<QKeyEvent *>(event));
        case QEvent::ContextMenu: return contextMenu(watched, static_cast<QContextMenuEvent *>(event));
        case QEvent::Drop: return drop(watched, static_cast<QDropEvent *>(event));
        case QEvent::MouseButtonRelease: return middleButtonPaste(watched, static_cast<QMouseEvent *>(event));
        case QEvent::InputMethod: return inputMethodCommit(watched, static_cast<QInputMethodEvent *>(event));
        default: return false;
        }
    }

private:
    static bool keyPress(QObject *watched, QKeyEvent *event)
    {
        if (isButton(watched) && isEnter(event)) {
            auto *button = static_cast<QAbstractButton *>(watched);
            if (button->isEnabled())
                button->click();
            return true;
        }
        const Entry entry = entryOf(watched);
        if (!entry)
            return false;
        if (event->matches(QKeySequence::Paste)) {
            paste(entry, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        // A key that would go past the limit is not typed.
        return isTypedText(entry, event) && !entry.readOnly() && roomLeft(entry) >= 0
               && event->text().size() > roomLeft(entry);
    }

    static bool contextMenu(QObject *watched, QContextMenuEvent *event)
    {
        const Entry entry = entryOf(watched);
        if (!entry)
            return false;
        QPointer<QMenu> menu = entry.line ? entry.line->createStandardContextMenu()
                                          : entry.memo->createStandardContextMenu(event->pos());
        if (QAction *pasteAction = pasteActionOf(menu)) {
            pasteAction->disconnect();
            QObject::connect(pasteAction, &QAction::triggered, entry.widget(), [entry] {
                paste(entry, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            });
        }
        menu->exec(event->globalPos());
        delete menu.data();
        return true;
    }

    static bool drop(QObject *watched, QDropEvent *event)
    {
        const Entry entry = entryOf(watched);
        if (!entry || !event->mimeData()->hasText())
            return false;
        // The dropped text is pasted where it lands; the source keeps its copy.
        entry.moveCursorTo(event->position().toPoint());
        paste(entry, event->mimeData()->text());
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }

    // An input method hands over its text in a commit (a Chinese one commits Latin text too):
    // the commit obeys the rules a paste does. One they would change goes on changed (cut, or
    // emptied) with the composition it carries; text committed in place of text around the
    // cursor gets only the room the selection leaves.
    static bool inputMethodCommit(QObject *watched, QInputMethodEvent *event)
    {
        const Entry entry = entryOf(watched);
        if (event == g_changedCommit || !entry || entry.readOnly() || event->commitString().isEmpty())
            return false;
        const QString text = admitted(entry, event->commitString());
        if (text == event->commitString())
            return false;
        QInputMethodEvent changed(event->preeditString(), event->attributes());
        changed.setCommitString(text, event->replacementStart(), event->replacementLength());
        const QInputMethodEvent *outer = std::exchange(g_changedCommit, &changed);
        QCoreApplication::sendEvent(watched, &changed);
        g_changedCommit = outer;
        return true;
    }

    static bool middleButtonPaste(QObject *watched, QMouseEvent *event)
    {
        const Entry entry = entryOf(watched);
        if (!entry || event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        entry.moveCursorTo(event->position().toPoint());
        paste(entry, QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
};

} // namespace

void installInputRules()
{
    static QPointer<InputRulesFilter> installed;
    if (installed || !qApp)
        return;
    installed = new InputRulesFilter(qApp);
    qApp->installEventFilter(installed);
}

void setTypingLimit(QWidget *entry, int limit) { entry->setProperty(TypingLimitProperty, limit); }

int typingLimit(const QWidget *entry)
{
    return entry ? entry->property(TypingLimitProperty).toInt() : 0;
}

} // namespace ui
