#pragma once
// Key handlers in the shape of the screens' key-press events: the handler sees the typed
// character (13 Enter, 8 Backspace) and may replace it with 0 to drop the key.
#include <QChar>
#include <QObject>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace ui {

using KeyPressHandler = std::function<void(QChar &key)>;

// Calls handler for every character key typed into widget (before the widget sees it), inside
// the handler guard.
void onKeyPress(QWidget *widget, KeyPressHandler handler);

// Money entry: digits and backspace pass, "." only while the trimmed text holds none,
// "-" only when allowMinus; every other character (Enter included) becomes 0.
void filterMoneyKey(const QLineEdit *edit, QChar &key, bool allowMinus = false);
// Installs filterMoneyKey on an edit that has no key handler of its own.
void installMoneyFilter(QLineEdit *edit, bool allowMinus = false);

// Drops an Enter key: true when the key was Enter and is now 0; any other key stays.
bool takeEnter(QChar &key);
// Enter clicks the button (and is dropped); any other key stays.
void clickOnEnter(QChar &key, QAbstractButton *button);

// Enter in the widget moves the focus to the next control in tab order.
void installEnterToNext(QWidget *widget);

// True when a key types the character into an edit: a printable character, an invisible
// format mark, a private-use character, or a character beyond the basic plane (one key of two
// halves; a key handler sees its first half). Control characters, lone halves and unassigned
// characters are typed by no key.
bool typesAsKey(char32_t character);
// True when keys could type every character of text; Enter and Tab type line breaks and tabs
// where lineBreaks is set (a memo).
bool keysCanType(const QString &text, bool lineBreaks);

// True when typing text, one character after another, over the edit's selection would keep
// every character: each is one keys can type, and the edit's key handlers let it through. What
// a paste must satisfy. The keys are tried in one pass, each kept one inserted where it was
// typed and nothing laid out for showing, so a long text costs about as much as its length.
bool keysWouldType(QLineEdit *edit, const QString &text);
// True while keysWouldType tries keys on an edit: the edit holds a trial text then, so focus
// handlers wait until the real text is back.
bool keyTrialRunning();

// Sends one key press to a widget as if typed (for screens and tests alike).
void typeKey(QWidget *widget, QChar key);

} // namespace ui
