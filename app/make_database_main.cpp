// make-database PATH: writes a fresh database file with the schema and the seed rows.
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: make-database PATH\n";
        return 2;
    }
    try {
        db::createDatabaseFile(QString::fromLocal8Bit(argv[1]));
    } catch (const db::DbError &error) {
        err << error.message() << "\n";
        return 1;
    }
    return 0;
}
