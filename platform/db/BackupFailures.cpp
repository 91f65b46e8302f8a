// Why a backup failed, told in Chinese: the system's messages (strerror, SQLite's, pg_dump's) are
// English on most machines, so the common reasons are the program's own texts, and a system's
// text is shown only when no entry of these tables knows the failure.
#include "platform/db/Internal.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace db::internal {

namespace {

constexpr const char *DiskFull = "磁盘空间不足，写不下备份文件。";
constexpr const char *QuotaExceeded = "超出了磁盘配额，写不下备份文件。";
constexpr const char *DiskError = "读写磁盘时出错。";
constexpr const char *NoRight = "没有在文件夹 %1 中写入文件的权限。";
constexpr const char *TooManyFiles = "打开的文件太多，请关闭一些程序后再试。";

struct SystemReason {
    int error;
    const char *text;   // %1: the folder
};

const SystemReason SystemReasons[] = {
    {ENOENT, "文件夹 %1 不存在。"},
    {ENOTDIR, "%1 不是文件夹：路径中有一部分是文件。"},
    {EACCES, NoRight},
    {EPERM, NoRight},
    {EROFS, "文件夹 %1 所在的磁盘是只读的，不能写入。"},
    {EISDIR, "文件夹 %1 中已有同名的文件夹，请换一个备份文件名。"},
    {ENAMETOOLONG, "备份文件的路径或文件名太长。"},
    {EMFILE, TooManyFiles},
    {ENFILE, TooManyFiles},
    {ENOSPC, DiskFull},
    {EDQUOT, QuotaExceeded},
    {EIO, DiskError},
};

// pg_dump's (and its connection library's) English messages, the more particular first: a
// failed connection also names an operating-system error, which must not pass for the folder's.
struct DumpReason {
    const char *pattern;
    const char *text;   // %1: what the pattern's first group captured
};

const DumpReason DumpReasons[] = {
    {R"re(database "([^"]*)" does not exist)re", "数据库服务器上没有名为 %1 的数据库。"},
    {R"re(role "([^"]*)" does not exist)re", "数据库服务器上没有登录用户 %1。"},
    {"password authentication failed|no password supplied", "数据库服务器拒绝了登录：用户名或密码不对。"},
    {"too many clients", "数据库服务器的连接数已满，请稍后再试。"},
    {"database system is (starting up|shutting down)", "数据库服务器正在启动或关闭，请稍后再试。"},
    {"permission denied for", "登录用户没有读取整个数据库的权限。"},
    {"server version mismatch", "本机的 pg_dump 比数据库服务器的版本旧，请安装与服务器同版本的 postgresql-client。"},
    {R"re(could not translate host name "([^"]*)")re", "找不到数据库服务器 %1（主机名无法解析）。"},
    {"timeout expired", "连接数据库服务器超时。"},
    {"connection to server .*failed|could not connect", "连不上数据库服务器：服务器没有运行，或地址、端口不对。"},
    {"No space left on device", DiskFull},
    {"Disk quota exceeded", QuotaExceeded},
    {"Permission denied", "没有写入备份文件的权限。"},
    {"Read-only file system", "备份文件所在的磁盘是只读的，不能写入。"},
};

// A table's text with `value` in place of its %1, if it has one.
QString filledIn(const char *text, const QString &value)
{
    const QString filled = QString::fromUtf8(text);
    return filled.contains(QLatin1String("%1")) ? filled.arg(value) : filled;
}

bool isFileAccessCode(int sqliteCode)
{
    static const int codes[] = {SQLITE_IOERR, SQLITE_CANTOPEN, SQLITE_FULL, SQLITE_READONLY, SQLITE_PERM};
    return std::find(std::begin(codes), std::end(codes), sqliteCode & 0xff) != std::end(codes);
}

} // namespace

QString backupFolderFailure(int systemError, const QString &folder)
{
    for (const SystemReason &reason : SystemReasons) {
        if (reason.error == systemError)
            return filledIn(reason.text, QDir::toNativeSeparators(folder));
    }
    return QStringLiteral("写入备份文件时系统出错：%1").arg(QString::fromLocal8Bit(std::strerror(systemError)));
}

QString backupCopyFailure(int sqliteCode, int systemError, const QString &folder)
{
    if (systemError != 0 && isFileAccessCode(sqliteCode))
        return backupFolderFailure(systemError, folder);
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        return QString::fromUtf8(DiskFull);
    case SQLITE_IOERR:
        return QString::fromUtf8(DiskError);
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，无法复制。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正忙，请稍后再试。");
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("无法写入文件夹 %1 中的备份文件。").arg(QDir::toNativeSeparators(folder));
    default:
        return QStringLiteral("复制数据库时出错：%1").arg(QString::fromUtf8(sqlite3_errstr(sqliteCode)));
    }
}

QString dumpFailure(int exitCode, const QString &errorOutput)
{
    for (const DumpReason &reason : DumpReasons) {
        const QRegularExpression pattern(QString::fromUtf8(reason.pattern));
        const QRegularExpressionMatch match = pattern.match(errorOutput);
        if (match.hasMatch())
            return filledIn(reason.text, match.captured(1));
    }
    if (errorOutput.isEmpty())
        return QStringLiteral("pg_dump 没有完成备份（退出代码 %1）。").arg(exitCode);
    return QStringLiteral("pg_dump 报告的错误：\n%1").arg(errorOutput);
}

} // namespace db::internal
