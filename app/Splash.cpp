/*
 * A frameless splash, fixed at 580 by 432 and centred, announces its own close through closed. Its
 * 1800 ms timer hides it, shows the login screen and stops on the first tick.
 */
#include "app/Splash.h"

#include "app/Registry.h"
#include "core/LoginForm.h"
#include "ui_kestrom.h"

#include <QTimer>

Tkestrom::Tkestrom(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::Tkestrom>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(580, 432);
    centreOnScreen();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1800);
    handle(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    // A hidden dialog sends no "finished" when closed, so the close itself is announced.
    setOnClose([this] { emit closed(); });
    Timer1->start();
}

Tkestrom::~Tkestrom() = default;

void Tkestrom::Timer1Timer()
{
    hide();
    screens().LoginForm->show();
    // Stopped on the first tick, so the login screen is shown only once.
    Timer1->stop();
}
