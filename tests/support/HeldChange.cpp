#include "tests/support/HeldChange.h"

#include "platform/db/Db.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <chrono>

namespace {

QSqlDatabase openOwnConnection(bool file, const QString &place, const QString &name)
{
    if (!file)
        return db::openServerDatabase(name, db::parseServerInfo(place));
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
    connection.setDatabaseName(place);
    connection.open();
    return connection;
}

} // namespace

HeldChange::HeldChange(const TestDatabase &database, const QStringList &statements, int holdMilliseconds)
    : m_file(database.engine() == Engine::File),
      m_place(m_file ? database.file() : static_cast<const TempServerDatabase &>(database).serverInfo())
{
    m_thread = std::thread([this, statements, holdMilliseconds] { run(statements, holdMilliseconds); });
    m_held.wait();
}

HeldChange::~HeldChange() { finish(); }

QString HeldChange::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_error;
}

void HeldChange::run(const QStringList &statements, int holdMilliseconds)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase connection = openOwnConnection(m_file, m_place, name);
        QSqlQuery query(connection);
        const auto step = [&](const QString &sql) {
            if (m_error.isEmpty() && !query.exec(sql))
                m_error = sql + ": " + query.lastError().text();
        };
        step(m_file ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        for (const QString &statement : statements)
            step(statement);
        m_held.count_down();
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMilliseconds));
        step(QStringLiteral("COMMIT"));
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}
