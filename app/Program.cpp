#include "app/Program.h"

#include "app/Registry.h"
#include "app/Splash.h"

#include <QApplication>

int runProgram(QApplication &application)
{
    Registry registry;
    // The splash is the program's first window: when it closes, the message loop ends.
    application.setQuitOnLastWindowClosed(false);
    QObject::connect(registry.kestrom, &QDialog::finished, &application, &QApplication::quit);
    registry.kestrom->show();
    return application.exec();
}
