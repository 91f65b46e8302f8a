#include "platform/ui/Form.h"

#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace ui {

Form::Form(QWidget *parent) : QDialog(parent) {}

void Form::setDialogFrame(bool centred)
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint);
    setFixedSize(size());
    const QScreen *display = QGuiApplication::primaryScreen();
    if (centred && display)
        move(display->geometry().center() - rect().center());
}

void Form::guarded(const std::function<void()> &handler) { guard(handler); }

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_onShow && !event->spontaneous())
        guard(m_onShow);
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

} // namespace ui
