// make-database PATH: writes a fresh database file with the schema and the seed rows.
// make-database --server "host=... port=... dbname=... user=... password=...": the same on an
// empty database of the PostgreSQL server.
// make-database --sample-goods PATH (or --sample-goods --server "..."): adds a few sample goods
// to an existing database, to try the barcode sale modes 2 and 3.
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const QString Server = QStringLiteral("--server");
const QString SampleGoods = QStringLiteral("--sample-goods");

// The arguments after the program's name and an optional --sample-goods: PATH or --server INFO.
bool targetValid(const QStringList &target)
{
    return target.size() == 1 ? !target.at(0).startsWith(QLatin1String("--"))
                              : target.size() == 2 && target.at(0) == Server;
}

void run(bool samples, const QStringList &target)
{
    const bool server = target.size() == 2;
    if (samples)
        server ? db::addServerSampleGoods(target.at(1)) : db::addSampleGoods(target.at(0));
    else
        server ? db::createServerDatabase(target.at(1)) : db::createDatabaseFile(target.at(0));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    QStringList target = application.arguments().mid(1);
    const bool samples = !target.isEmpty() && target.first() == SampleGoods;
    if (samples)
        target.removeFirst();
    if (!targetValid(target)) {
        err << "usage: make-database PATH\n"
               "       make-database --server \"host=... port=... dbname=... user=... password=...\"\n"
               "       make-database --sample-goods PATH\n"
               "       make-database --sample-goods --server \"host=... port=... dbname=... user=... password=...\"\n";
        return 2;
    }
    try {
        run(samples, target);
    } catch (const db::DbError &error) {
        err << error.message();
        if (!error.statement().isEmpty())
            err << " (" << error.statement() << ")";
        err << "\n";
        return 1;
    }
    return 0;
}
