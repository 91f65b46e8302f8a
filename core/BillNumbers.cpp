#include "core/BillNumbers.h"

#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"

#include <algorithm>

namespace billnumbers {

namespace {

// One statement that records the number unless another counter has: exactly one row when it
// is this counter's now. On the server a number another counter is taking is waited for.
bool recordTaken(db::Connection &connection, const Kind &kind, qint64 count)
{
    db::DataSet insert(&connection);
    insert.setCommandText(connection.dialect() == db::Dialect::Server
                              ? QStringLiteral("Insert Into TblBillNoTaken(FKind, FBillNo, FPrefix, FCount) "
                                               "values(?, ?, ?, ?) On Conflict Do Nothing")
                              : QStringLiteral("Insert Or Ignore Into TblBillNoTaken(FKind, FBillNo, FPrefix, FCount) "
                                               "values(?, ?, ?, ?)"));
    insert.setParameters({kind.countedTable, kind.prefix + QString::number(count), kind.prefix, count});
    return insert.execute() == 1;
}

// Where the search for a number starts: the table's row count + 1 (the count the database keeps
// for it), or the count of the last number taken for the kind and day when that is higher (the
// ones below it are taken or were passed over; the screen's own number comes up when it is the last).
qint64 firstCandidate(db::Connection &connection, const Kind &kind)
{
    db::DataSet counts(&connection);
    counts.setCommandText(QStringLiteral("Select FRows, (Select Max(FCount) From TblBillNoTaken where FKind = ? and "
                                         "FPrefix = ?) As LastCount From TblRowCount where FTableName = ?"));
    counts.setParameters({kind.countedTable, kind.prefix, kind.countedTable});
    counts.open();
    if (counts.eof())
        throw db::DbError(QStringLiteral("数据库中没有[") + kind.countedTable + QStringLiteral("]的记录数，不能生成单据号！"),
                          counts.commandText());
    return std::max(counts.fieldByName(QStringLiteral("FRows")).asInteger() + 1,
                    counts.fieldByName(QStringLiteral("LastCount")).asInteger());
}

// The first number from *count on that no rows use yet; *count is left at its count.
QString firstUnused(const Kind &kind, qint64 *count)
{
    for (;; ++*count) {
        const QString number = kind.prefix + QString::number(*count);
        if (!kind.inUse || !kind.inUse(number))
            return number;
    }
}

QString takeFree(db::Connection &connection, const Kind &kind, const QString &held)
{
    for (qint64 count = firstCandidate(connection, kind);; ++count) {
        const QString number = firstUnused(kind, &count);
        if (number == held || recordTaken(connection, kind, count))
            return number;
    }
}

} // namespace

QString dayWithoutZeros(const QDate &day)
{
    return QString::number(day.year()) + QString::number(day.month()) + QString::number(day.day());
}

QString take(db::Connection &connection, const Kind &kind, const QString &held)
{
    if (connection.inTransaction())
        return takeFree(connection, kind, held);
    // The screen's own number comes up again while nothing has been added: it is kept without a write.
    qint64 count = firstCandidate(connection, kind);
    if (!held.isEmpty() && firstUnused(kind, &count) == held)
        return held;
    db::Transaction transaction(connection);
    const QString number = takeFree(connection, kind, held);
    transaction.commit();
    return number;
}

QString required(const QString &shown)
{
    const QString number = rtl::trim(shown);
    if (number.isEmpty())
        throw db::DbError(QStringLiteral("本窗口还没有取到单据号，不能保存！请关闭本窗口后重新打开。"));
    return number;
}

} // namespace billnumbers
