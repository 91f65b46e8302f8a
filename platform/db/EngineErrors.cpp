// What the operator reads when the engine fails. The engine's own text is English; a failure of
// the disk (or the server's disk) leads with a sentence saying what happened and, after it, what
// became of the operation where that is known.
#include "platform/db/Internal.h"

#include <QStringList>

namespace db::internal {

namespace {

const QString BusyMessage = QStringLiteral("数据库正忙（另一台收银机正在写入），请稍后再试！本次操作没有保存。");
const QString NotSavedSentence = QStringLiteral("本次操作没有保存。");
const QString UncertainSentence = QStringLiteral(
    "这笔记录可能已经保存，也可能没有保存：请先查询核对这笔记录，确认没有保存后再重新录入。");

// The engine's code of the error: SQLite's primary result code (an extended code carries it in
// its low byte), or the server's five-character SQLSTATE.
QString primaryCode(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    bool isNumber = false;
    const int value = code.toInt(&isNumber);
    return isNumber && code.size() < 5 ? QString::number(value & 0xff) : code;
}

bool isBusyError(const QSqlError &error)
{
    // SQLite: SQLITE_BUSY, SQLITE_LOCKED; PostgreSQL: lock not available, deadlock, serialization failure.
    static const QStringList busyCodes = {"5", "6", "55P03", "40P01", "40001"};
    return busyCodes.contains(primaryCode(error));
}

// SQLite: SQLITE_IOERR, SQLITE_FULL; PostgreSQL: io_error, disk_full.
QString diskSentence(const QSqlError &error)
{
    const QString code = primaryCode(error);
    if (code == QLatin1String("10") || code == QLatin1String("58030"))
        return QStringLiteral("读写数据库时磁盘出错。");
    if (code == QLatin1String("13") || code == QLatin1String("53100"))
        return QStringLiteral("数据库所在的磁盘已满，数据写不进去。");
    return {};
}

QString engineText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

} // namespace

QString engineMessage(const QSqlError &error, Outcome outcome)
{
    if (isBusyError(error))
        return BusyMessage;
    QString lead = diskSentence(error);
    if (lead.isEmpty() && outcome != Outcome::Uncertain)
        return engineText(error);
    if (lead.isEmpty())
        lead = QStringLiteral("保存时数据库出错。");
    if (outcome == Outcome::NotSaved)
        lead += NotSavedSentence;
    else if (outcome == Outcome::Uncertain)
        lead += UncertainSentence;
    return lead + QStringLiteral("\n（") + engineText(error) + QStringLiteral("）");
}

Outcome statementOutcome(const QSqlError &error, bool inTransaction, bool writesOnItsOwn)
{
    if (inTransaction)
        return Outcome::NotSaved;
    return writesOnItsOwn && !diskSentence(error).isEmpty() ? Outcome::Uncertain : Outcome::Unsaid;
}

} // namespace db::internal

namespace db {

// Every busy error carries the one busy message, whatever the engine said.
bool isBusy(const DbError &error) { return error.message() == internal::BusyMessage; }

} // namespace db
