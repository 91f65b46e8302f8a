// make-database PATH: writes a fresh database file with the schema and the seed rows.
// make-database --server "host=... port=... dbname=... user=... password=...": the same on an
// empty database of the PostgreSQL server.
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

void create(const QStringList &arguments)
{
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--server"))
        db::createServerDatabase(arguments.at(2));
    else
        db::createDatabaseFile(arguments.at(1));
}

bool argumentsValid(const QStringList &arguments)
{
    return arguments.size() == 2 ? !arguments.at(1).startsWith(QLatin1String("--"))
                                 : arguments.size() == 3 && arguments.at(1) == QLatin1String("--server");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments();
    if (!argumentsValid(arguments)) {
        err << "usage: make-database PATH\n"
               "       make-database --server \"host=... port=... dbname=... user=... password=...\"\n";
        return 2;
    }
    try {
        create(arguments);
    } catch (const db::DbError &error) {
        err << error.message();
        if (!error.statement().isEmpty())
            err << " (" << error.statement() << ")";
        err << "\n";
        return 1;
    }
    return 0;
}
