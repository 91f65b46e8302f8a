#include "platform/db/Db.h"
#include "platform/db/Internal.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace db {

namespace {

QString folderOf(const QString &target) { return QFileInfo(target).path(); }

// A fresh, empty file beside the target; the copy is written there and renamed onto the target
// only when complete, so a failed attempt never leaves a truncated file under the target's name.
// Made by mkstemp, whose errno says why it could not be made.
QString partFileBeside(const QString &target)
{
    QByteArray name = QFile::encodeName(target + QStringLiteral(".part-XXXXXX"));
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
        throw DbError(internal::backupFolderFailure(errno, folderOf(target)));
    ::close(descriptor);
    return QFile::decodeName(name);
}

// Replaces a same-named older copy in one step.
void moveOnto(const QString &part, const QString &target)
{
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        QFile::remove(part);
        throw DbError(internal::backupFolderFailure(error, folderOf(target)));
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
    const int systemError = copy ? sqlite3_system_errno(copy) : 0;
    if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_IOERR;
    if (rc != SQLITE_OK)
        throw DbError(internal::backupCopyFailure(rc, systemError, folderOf(path)));
}

QString dumpProgram()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        throw DbError(QStringLiteral("找不到 pg_dump 程序，请安装 Debian 软件包 postgresql-client。"));
    return program;
}

// Runs pg_dump into `path`; the password travels only in the child's environment. Its messages
// are asked for in English, the language the reasons of a failure are recognised in.
void runDump(const ConnectionSettings &server, const QString &catalog, const QString &path)
{
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), server.password);
    // An unreachable server is reported instead of holding the counter's screen indefinitely.
    if (!environment.contains(QStringLiteral("PGCONNECT_TIMEOUT")))
        environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    dump.setProcessEnvironment(environment);
    const QString program = dumpProgram();
    dump.start(program, {"--format=custom", "--no-password", "--file=" + path,
                         "--host=" + internal::serverHost(server.dataSource), "--username=" + server.user,
                         "--dbname=" + catalog});
    if (!dump.waitForStarted(-1))
        throw DbError(QStringLiteral("无法运行备份程序 %1（没有执行权限，或程序已损坏）。").arg(program));
    dump.waitForFinished(-1);
    if (dump.exitStatus() != QProcess::NormalExit)
        throw DbError(QStringLiteral("备份程序 pg_dump 意外中止，没有完成备份。"));
    if (dump.exitCode() != 0) {
        const QString errorText = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        throw DbError(internal::dumpFailure(dump.exitCode(), errorText));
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
