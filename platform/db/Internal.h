#pragma once
// Internal to platform/db: running one statement on a connection, and the SQLite handle.
#include "platform/db/Db.h"

#include <QSqlError>
#include <QSqlQuery>

struct sqlite3;

namespace db::internal {

// The engine's own text of an error (the driver's wrapper text only when the engine gave none).
QString engineMessage(const QSqlError &error);

// Runs `engineText` with the values bound to its "?" placeholders; a failure raises DbError
// naming `builtText`, the statement as the screen built it.
QSqlQuery run(Connection &connection, const QString &builtText, const QString &engineText,
              const QVector<QVariant> &values = {});
// Rewrites the screen's statement for the connection's engine, then runs it.
QSqlQuery runRewritten(Connection &connection, const QString &sql, const QVector<QVariant> &values = {});

// The sqlite3 handle of an open SQLite database, or nullptr for another driver.
sqlite3 *sqliteHandle(QSqlDatabase &database);

} // namespace db::internal
