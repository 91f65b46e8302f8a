#pragma once
// The services every screen shows messages, dialogs and errors through. Tests replace them
// with scripts (answers to give, a record of every text shown, an intercepted process end).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo };
enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// An information box with the program's title as caption and one OK button.
void showMessage(const QString &text);

// A check of an entry before it is saved: when it fails, its message is shown and the control
// to mend takes the focus.
struct EntryCheck {
    std::function<bool()> fails;
    QString message;
    QWidget *focus;
};
// Runs the checks in order and stops at the first that fails; true when none does.
bool passesChecks(const QList<EntryCheck> &checks);

// A box with its own caption and buttons; returns the Answer pressed.
int messageBox(const QString &text, const QString &caption, Buttons buttons);
// The standard error box the class library showed for an uncaught error.
void errorBox(const QString &text);
// An input box with its caption, prompt and default text; returns the text entered, or the
// empty text when it is cancelled.
QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText);

// Shows a screen modally and returns when it closes (1 when accepted, 0 otherwise).
int showModal(QWidget *screen);

// Shows a screen modeless from the opener's window, in front with the focus. While a modal screen
// is open, the shown one belongs to the opener's window until it hides, so the modal screen does
// not block it: a window shown from a modal one stays usable beside it.
void showModeless(QWidget *screen, QWidget *opener);

// Ends the process at once with the given exit code.
[[noreturn]] void exitProcess(int code);

// Thrown instead of ending the process while an ExitScript is installed; the handler guard
// stops the handler quietly, as the real end would have.
struct ProcessExit {
    int code;
};

// Runs a handler body: a database or conversion error shows the standard error box with its
// own text (after the lead, when one is given) and skips the rest of the handler; nothing
// crosses the event loop.
bool guard(const std::function<void()> &body, const QString &lead = {});

struct ShownMessage {
    QString kind;     // "message", "box", "error" or "input"
    QString caption;
    QString text;     // an input box's prompt
    Buttons buttons = Buttons::Ok;
};

// While alive, message boxes are answered from a queue (OK / Yes when it is empty) and recorded;
// input boxes take their texts from a queue of their own (cancelled when it is empty).
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript &) = delete;
    MessageScript &operator=(const MessageScript &) = delete;

    void answer(int answer) { m_answers.append(answer); }
    void answerInput(const QString &text) { m_inputs.append(text); }
    void cancelInput() { m_inputs.append(std::nullopt); }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    const QList<ShownMessage> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }
    // Runs while each box is on screen, before it is answered: what the test does meanwhile
    // happens as if another counter did it while the operator reads the box.
    void whileShown(std::function<void(const ShownMessage &)> action) { m_whileShown = std::move(action); }

    int take(const ShownMessage &message);
    // The text an input box returns; empty when cancelled.
    QString takeInput(const ShownMessage &message);

private:
    QList<int> m_answers;
    QList<std::optional<QString>> m_inputs;
    QList<ShownMessage> m_shown;
    std::function<void(const ShownMessage &)> m_whileShown;
    MessageScript *m_previous;
};

// While alive, showModal shows the screen without blocking, runs the handler (which may drive
// the screen) and returns; screens opened modally are recorded by object name.
class ModalScript {
public:
    explicit ModalScript(std::function<void(QWidget *)> handler = {});
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    void setHandler(std::function<void(QWidget *)> handler) { m_handler = std::move(handler); }
    QStringList opened() const { return m_opened; }
    int run(QWidget *screen);

private:
    std::function<void(QWidget *)> m_handler;
    QStringList m_opened;
    ModalScript *m_previous;
};

// While alive, exitProcess records the code and throws ProcessExit instead of ending.
class ExitScript {
public:
    ExitScript();
    ~ExitScript();
    ExitScript(const ExitScript &) = delete;
    ExitScript &operator=(const ExitScript &) = delete;
    QList<int> codes() const { return m_codes; }
    void record(int code) { m_codes.append(code); }
private:
    QList<int> m_codes;
    ExitScript *m_previous;
};

} // namespace ui
