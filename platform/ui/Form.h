#pragma once
// Base of every screen: a window shown modeless or modal whose show and close events run the
// screen's named handlers inside the handler guard, and whose components are found by name.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QLabel;
class QStatusBar;

namespace ui {

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // A screen's components are made with it and keep their names: each is searched for once
    // among all the screen's children and remembered, as long as it lives under that name here.
    template <class T>
    T *component(const QString &name) const
    {
        if (T *known = qobject_cast<T *>(knownComponent(name)))
            return known;
        T *found = findChild<T *>(name);
        if (found)
            m_components.insert(name, found);
        return found;
    }

    // Connects a handler that runs inside the guard, as every event of a screen does, once the
    // screen has what its opening should have given it (see openingStep).
    template <class Sender, class Signal>
    void handle(Sender *sender, Signal signal, std::function<void()> handler)
    {
        connect(sender, signal, this, [this, handler] { act(handler); });
    }

    // A part of the opening that reads or takes from the database (a list, the bill number). When
    // it fails (the database busy past the wait, a disk error) the failure is shown, the opening
    // goes on without it, and the part is done again before the screen's next action: no action
    // runs on a screen that lacks what its opening should have given it.
    void openingStep(const std::function<void()> &step);
    // A read that failed after the opening (a list reloaded after a posting): done again before
    // the screen's next action, as a failed opening step is.
    void redoBeforeNextAction(const std::function<void()> &step);

    // Runs a handler as the screen's own events run (see handle): controls that are not the
    // screen's own widgets (a grid's navigator) act through it.
    void act(const std::function<void()> &handler);

    // Enter and exit handlers of a control: they run when the screen's focus moves from one of
    // its controls to another, also when that happened while another window was in front (a
    // dialog that put the focus on a field before closing); not when a message box or another
    // window takes the focus and gives it back to the same control.
    void onEnter(QWidget *control, std::function<void()> handler);
    void onExit(QWidget *control, std::function<void()> handler);

    // The click handler of a radio or check box: it runs whenever the button becomes checked,
    // by the operator or by code, and never when it is unchecked.
    void onChecked(QAbstractButton *button, std::function<void()> handler);

    void centreOnScreen();

    // Fits a layout made for another client area into `client`: every control and group keeps
    // its place and size in proportion to the client area.
    void fitLayoutTo(const QSize &client);

    // A dialog window with a title and close box that stays on top, fixed at its layout's size,
    // optionally centred on the screen.
    void setDialogFrame(bool centred = true);

protected:
    void setOnShow(std::function<void()> handler) { m_onShow = std::move(handler); }
    void setOnClose(std::function<void()> handler) { m_onClose = std::move(handler); }
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QObject *knownComponent(const QString &name) const;
    mutable QHash<QString, QPointer<QObject>> m_components;
    using ControlHandlers = QList<QPair<QWidget *, std::function<void()>>>;
    void completeOpening();
    void watchFocus();
    void focusMoved(QWidget *from, QWidget *to);
    ControlHandlers m_enterHandlers;
    ControlHandlers m_exitHandlers;
    bool m_watchingFocus = false;
    QPointer<QWidget> m_lastFocus;  // the control of this screen that last held the focus
    std::function<void()> m_onShow;
    bool m_opening = false;                          // the show handler is running
    QList<std::function<void()>> m_unfinished;       // opening steps that failed, in order
    std::function<void()> m_onClose;
};

// What a screen reads when it opens (an editor's record, its pick lists, a list to choose from)
// and the operator must have seen before acting on it. When the reading fails it is done again
// before the next action (an opening step); the action that asks then stops with its notice, so
// nothing is saved or chosen on what the operator has not seen yet (nor on what an earlier
// opening left on the screen).
class ShownReading {
public:
    void open(Form *screen, const std::function<void()> &read);
    // True when what was read has been on the screen; else the notice is shown, once.
    bool seen(const QString &notice);

private:
    bool m_opening = false;
    bool m_readLate = false;
};

// Panels of the given widths, left to right, named StatusPanel0, StatusPanel1, ...; the last
// one also takes the room left over, as a status bar's last panel does.
QList<QLabel *> addStatusPanels(QStatusBar *bar, const QList<int> &widths);

} // namespace ui
