#include "platform/ui/Ui.h"

#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

MessageScript *g_messageScript = nullptr;
// The window's icon and buttons beside a caption take about this many lines of its font.
constexpr int CaptionRoomInLines = 8;
ModalScript *g_modalScript = nullptr;
ExitScript *g_exitScript = nullptr;

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

int toAnswer(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return Ok;
    }
}

// Under a test script a box or dialog shown while a transaction is open ends the test run at
// once: a person reading it would hold every other counter's posting.
void requireNoTransaction(const QString &shown)
{
    if (db::anyTransactionOpen())
        qFatal("shown while a transaction is open: %s", qUtf8Printable(shown));
}

// A box takes the width its text needs, and a short text would leave the caption cut in the
// title bar: the box is made as wide as the caption in a title bar's bold font, with room beside
// it for the window's icon and buttons.
void fitCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + CaptionRoomInLines * metrics.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int present(const ShownMessage &message, QMessageBox::Icon icon)
{
    if (g_messageScript)
        return g_messageScript->take(message);
    QMessageBox box(icon, message.caption, message.text, standardButtons(message.buttons),
                    QApplication::activeWindow());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    fitCaption(box);
    return toAnswer(box.exec());
}

// Keeps a screen shown from a modal one a transient of its opener's window while it is shown;
// once hidden it is a window of its own again, as when it is shown from the main window.
class TransientWhileShown : public QObject {
public:
    static bool heldBy(const QWidget *screen)
    {
        return screen->findChild<QObject *>(Name, Qt::FindDirectChildrenOnly) != nullptr;
    }

    TransientWhileShown(QWidget *screen, QWindow *opener)
        : QObject(screen), m_window(screen->windowHandle()), m_previous(m_window->transientParent())
    {
        setObjectName(Name);
        m_window->setTransientParent(opener);
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == parent()) {
            m_window->setTransientParent(m_previous);
            watched->removeEventFilter(this);
            setParent(nullptr);  // a showing that follows at once sets up its own
            deleteLater();
        }
        return false;
    }

private:
    static constexpr QLatin1StringView Name{"TransientWhileShown"};
    QPointer<QWindow> m_window;
    QPointer<QWindow> m_previous;
};

void belongToOpener(QWidget *screen, QWidget *opener)
{
    QWindow *openerWindow = opener->window()->windowHandle();
    if (!QApplication::activeModalWidget() || !openerWindow || TransientWhileShown::heldBy(screen))
        return;
    // The window must exist before it is shown, so the window manager keeps it above the opener.
    screen->winId();
    new TransientWhileShown(screen, openerWindow);
}

} // namespace

void showMessage(const QString &text)
{
    present({"message", QApplication::applicationDisplayName(), text, Buttons::Ok},
            QMessageBox::NoIcon);
}

bool passesChecks(const QList<EntryCheck> &checks)
{
    for (const EntryCheck &check : checks) {
        if (check.fails()) {
            showMessage(check.message);
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

int messageBox(const QString &text, const QString &caption, Buttons buttons)
{
    const auto icon = buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question;
    return present({"box", caption, text, buttons}, icon);
}

void errorBox(const QString &text)
{
    present({"error", QApplication::applicationDisplayName(), text, Buttons::Ok},
            QMessageBox::Critical);
}

QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    const ShownMessage message{"input", caption, prompt, Buttons::OkCancel};
    if (g_messageScript)
        return g_messageScript->takeInput(message);
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

int showModal(QWidget *screen)
{
    if (g_modalScript)
        return g_modalScript->run(screen);
    if (auto *dialog = qobject_cast<QDialog *>(screen))
        return dialog->exec() == QDialog::Accepted ? 1 : 0;
    screen->setWindowModality(Qt::ApplicationModal);
    screen->show();
    while (screen->isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

void showModeless(QWidget *screen, QWidget *opener)
{
    belongToOpener(screen, opener);
    screen->show();
    screen->raise();
    screen->activateWindow();
}

void exitProcess(int code)
{
    if (g_exitScript) {
        g_exitScript->record(code);
        throw ProcessExit{code};
    }
    // Ends at once as the program always did, after the database file has taken in its journal.
    db::closeAllConnections();
    std::fflush(nullptr);
    std::_Exit(code);
}

bool guard(const std::function<void()> &body, const QString &lead)
{
    try {
        body();
        return true;
    } catch (const db::DbError &error) {
        errorBox(lead + error.message());
    } catch (const rtl::ConvertError &error) {
        errorBox(lead + error.message());
    } catch (const ProcessExit &) {
        // The process would have ended here; under a test script the handler just stops.
    }
    return false;
}

MessageScript::MessageScript() : m_previous(g_messageScript) { g_messageScript = this; }
MessageScript::~MessageScript() { g_messageScript = m_previous; }

QStringList MessageScript::texts() const
{
    QStringList result;
    for (const auto &message : m_shown)
        result << message.text;
    return result;
}

int MessageScript::take(const ShownMessage &message)
{
    requireNoTransaction(message.text);
    m_shown.append(message);
    if (m_whileShown)
        m_whileShown(message);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return message.buttons == Buttons::YesNo ? Yes : Ok;
}

QString MessageScript::takeInput(const ShownMessage &message)
{
    requireNoTransaction(message.text);
    m_shown.append(message);
    if (m_whileShown)
        m_whileShown(message);
    if (m_inputs.isEmpty())
        return {};
    return m_inputs.takeFirst().value_or(QString());
}

ModalScript::ModalScript(std::function<void(QWidget *)> handler)
    : m_handler(std::move(handler)), m_previous(g_modalScript)
{
    g_modalScript = this;
}

ModalScript::~ModalScript() { g_modalScript = m_previous; }

int ModalScript::run(QWidget *screen)
{
    requireNoTransaction(screen->objectName());
    m_opened << screen->objectName();
    screen->show();
    if (m_handler)
        m_handler(screen);
    const auto *dialog = qobject_cast<QDialog *>(screen);
    return dialog && dialog->result() == QDialog::Accepted ? 1 : 0;
}

ExitScript::ExitScript() : m_previous(g_exitScript) { g_exitScript = this; }
ExitScript::~ExitScript() { g_exitScript = m_previous; }

} // namespace ui
