#include "platform/ui/Form.h"

#include "platform/ui/DataSetModel.h"
#include "platform/ui/InputRules.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

namespace ui {

Form::Form(QWidget *parent) : QDialog(parent) { installInputRules(); }

Form::~Form()
{
    // Deleting the controls moves the focus; the handlers must not hear it any more.
    disconnect(qApp, nullptr, this, nullptr);
}

QObject *Form::knownComponent(const QString &name) const
{
    QObject *known = m_components.value(name);
    if (!known || known->objectName() != name)
        return nullptr;
    for (const QObject *above = known->parent(); above; above = above->parent()) {
        if (above == this)
            return known;
    }
    return nullptr;
}

void Form::setDialogFrame(bool centred)
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint);
    setFixedSize(size());
    if (centred)
        centreOnScreen();
}

namespace {
// A window manager's title bar and borders around a window are up to this tall.
constexpr int TitleBarRoom = 40;
} // namespace

// The window and a title bar above it are centred on the screen's free area; a window as tall as
// the area keeps its title bar on the screen.
void Form::centreOnScreen()
{
    const QScreen *display = QGuiApplication::primaryScreen();
    if (!display)
        return;
    const QRect area = display->availableGeometry();
    QRect framed(QPoint(0, 0), QSize(width(), height() + TitleBarRoom));
    framed.moveCenter(area.center());
    move(std::max(area.left(), framed.left()), std::max(area.top(), framed.top()));
}

namespace {

void scaleControls(QWidget *container, qreal across, qreal down)
{
    for (QWidget *control : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Edges are scaled, not sizes, so controls side by side stay apart.
        const QRect place = control->geometry();
        control->setGeometry(QRect(QPoint(qRound(place.left() * across), qRound(place.top() * down)),
                                   QPoint(qRound((place.right() + 1) * across) - 1, qRound((place.bottom() + 1) * down) - 1)));
        // A group's controls are placed inside it; any other control lays out its own parts.
        if (qobject_cast<QGroupBox *>(control))
            scaleControls(control, across, down);
    }
}

} // namespace

void Form::fitLayoutTo(const QSize &client)
{
    scaleControls(this, qreal(client.width()) / width(), qreal(client.height()) / height());
    setFixedSize(client);
}

void Form::onChecked(QAbstractButton *button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::toggled, this, [this, handler](bool checked) {
        if (checked)
            act(handler);
    });
}

void Form::onEnter(QWidget *control, std::function<void()> handler)
{
    m_enterHandlers.append({control, std::move(handler)});
    watchFocus();
}

void Form::onExit(QWidget *control, std::function<void()> handler)
{
    m_exitHandlers.append({control, std::move(handler)});
    watchFocus();
}

void Form::watchFocus()
{
    if (m_watchingFocus)
        return;
    m_watchingFocus = true;
    connect(qApp, &QApplication::focusChanged, this, &Form::focusMoved);
}

void Form::focusMoved(QWidget *, QWidget *to)
{
    if (!to || to->window() != this)
        return;
    if (keyTrialRunning()) {
        // A key handler moved the focus while a paste was being tried: the handlers must see
        // the edit's real text, so they run once the trial is over.
        QMetaObject::invokeMethod(this, [this, control = QPointer<QWidget>(to)] {
            if (control && control->hasFocus())
                focusMoved(nullptr, control);
        }, Qt::QueuedConnection);
        return;
    }
    QWidget *from = m_lastFocus;
    m_lastFocus = to;
    if (from == to)
        return;
    for (const auto &[control, handler] : m_exitHandlers) {
        if (control == from)
            guard(handler);
    }
    for (const auto &[control, handler] : m_enterHandlers) {
        if (control == to)
            guard(handler);
    }
}

void Form::act(const std::function<void()> &handler)
{
    guard([this, &handler] {
        completeOpening();
        handler();
    });
}

void Form::openingStep(const std::function<void()> &step)
{
    bool done = false;
    guard([&] {
        step();
        done = true;
    });
    if (!done)
        m_unfinished.append(step);
}

void Form::redoBeforeNextAction(const std::function<void()> &step) { m_unfinished.append(step); }

// A step that fails again throws, and the action waiting for it does not run. The opening's own
// handlers (a radio it turns on) run while the opening is still going on, and wait for nothing;
// so do those that a step redone here sets off.
void Form::completeOpening()
{
    if (m_opening)
        return;
    const QScopedValueRollback opening(m_opening, true);
    while (!m_unfinished.isEmpty()) {
        const std::function<void()> step = m_unfinished.constFirst();
        step();
        m_unfinished.removeFirst();
    }
}

void ShownReading::open(Form *screen, const std::function<void()> &read)
{
    m_readLate = false;
    m_opening = true;
    screen->openingStep([this, read] {
        read();
        m_readLate = !m_opening;
    });
    m_opening = false;
}

bool ShownReading::seen(const QString &notice)
{
    if (!m_readLate)
        return true;
    m_readLate = false;
    showMessage(notice);
    return false;
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_onShow || event->spontaneous())
        return;
    // Each showing is an opening of its own: what an earlier one left undone is done by this one.
    m_unfinished.clear();
    m_opening = true;
    guard(m_onShow);
    m_opening = false;
}

void Form::hideEvent(QHideEvent *event)
{
    // A screen shown again starts without a previous control: its show handler places the focus.
    m_lastFocus = nullptr;
    // A closed screen's lists are read no further (a minimised one is not closed).
    if (!event->spontaneous()) {
        for (DataSetModel *list : findChildren<DataSetModel *>())
            list->dropUnread();
    }
    QDialog::hideEvent(event);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (m_onClose)
        guard(m_onClose);
    QDialog::closeEvent(event);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close a screen; only its own buttons and close box do.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

QList<QLabel *> addStatusPanels(QStatusBar *bar, const QList<int> &widths)
{
    QList<QLabel *> panels;
    for (int index = 0; index < widths.size(); ++index) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(index));
        const bool last = index == widths.size() - 1;
        if (last)
            panel->setMinimumWidth(widths.at(index));
        else
            panel->setFixedWidth(widths.at(index));
        bar->addWidget(panel, last ? 1 : 0);
        panels << panel;
    }
    return panels;
}

} // namespace ui
