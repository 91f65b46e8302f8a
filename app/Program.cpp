#include "app/Program.h"

#include "app/Registry.h"
#include "app/Splash.h"
#include "core/Constants.h"
#include "platform/db/Db.h"
#include "platform/ui/ProgramStyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

namespace {

void loadQtTranslations(QApplication &application)
{
    auto *translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), folder))
        QApplication::installTranslator(translator);
    else
        QTextStream(stderr) << "Qt's Chinese translations are missing in " << folder << "\n";
}

} // namespace

void setUpProgram(QApplication &application)
{
    loadQtTranslations(application);
    ui::useProgramStyle(application);
    // The name, not the display name: the window system appends a display name to every caption.
    QApplication::setApplicationName(ApplicationTitle);
}

int runProgram(QApplication &application)
{
    setUpProgram(application);
    int code = 0;
    {
        Registry registry;
        // The splash is the program's first window: when it closes, the message loop ends.
        application.setQuitOnLastWindowClosed(false);
        QObject::connect(registry.kestrom, &Tkestrom::closed, &application, &QApplication::quit,
                         Qt::QueuedConnection);
        registry.kestrom->show();
        code = application.exec();
    }
    // The database file alone must hold every sale once the program has ended.
    db::closeAllConnections();
    return code;
}
