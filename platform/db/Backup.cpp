#include "platform/db/Db.h"
#include "platform/db/Internal.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace db {

namespace {

// A fresh, empty file beside the target; the copy is written there and renamed onto the target
// only when complete, so a failed attempt never leaves a truncated file under the target's name.
QString partFileBeside(const QString &target)
{
    QTemporaryFile part(target + QStringLiteral(".part-XXXXXX"));
    part.setAutoRemove(false);
    if (!part.open())
        throw DbError(QString("无法在 %1 中写入文件：%2").arg(QFileInfo(target).absolutePath(), part.errorString()));
    return part.fileName();
}

// Replaces a same-named older copy in one step.
void moveOnto(const QString &part, const QString &target)
{
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        throw DbError(QString("无法写入备份文件 %1：%2").arg(target, reason));
    }
}

// Copies every page of `source` into the SQLite file `path` through the online backup API.
void copyPages(sqlite3 *source, const QString &path)
{
    sqlite3 *copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);     // the step's error, if any
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errstr(rc));
    if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK)
        throw DbError(QStringLiteral("无法关闭备份文件 %1").arg(path));
    if (rc != SQLITE_OK)
        throw DbError(message);
}

QString dumpProgram()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        throw DbError(QStringLiteral("找不到 pg_dump 程序，请安装 Debian 软件包 postgresql-client。"));
    return program;
}

// Runs pg_dump into `path`; the password travels only in the child's environment.
void runDump(const ConnectionSettings &server, const QString &catalog, const QString &path)
{
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), server.password);
    // An unreachable server is reported instead of holding the counter's screen indefinitely.
    if (!environment.contains(QStringLiteral("PGCONNECT_TIMEOUT")))
        environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    dump.setProcessEnvironment(environment);
    dump.start(dumpProgram(), {"--format=custom", "--no-password", "--file=" + path,
                               "--host=" + internal::serverHost(server.dataSource), "--username=" + server.user,
                               "--dbname=" + catalog});
    if (!dump.waitForFinished(-1) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString errorText = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        throw DbError(errorText.isEmpty() ? dump.errorString() : errorText);
    }
}

// Writes the copy through `write` into a part file beside the target, then renames it onto the target.
template <class Write>
void writeThenRename(const QString &target, Write write)
{
    const QString part = partFileBeside(target);
    try {
        write(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    moveOnto(part, target);
}

} // namespace

void backupDatabaseFile(Connection &connection, const QString &target)
{
    QSqlDatabase database = connection.database();
    sqlite3 *source = internal::sqliteHandle(database);
    if (!source)
        throw DbError("数据库不是SQLite数据库");
    writeThenRename(target, [source](const QString &part) { copyPages(source, part); });
}

void dumpServerDatabase(Connection &connection, const QString &catalog, const QString &target)
{
    const ConnectionSettings server = parseConnectionString(connection.connectionString());
    writeThenRename(target, [&](const QString &part) { runDump(server, catalog, part); });
}

} // namespace db
