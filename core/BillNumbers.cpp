#include "core/BillNumbers.h"

#include "platform/db/Db.h"

#include <algorithm>

namespace billnumbers {

namespace {

qint64 rowCount(db::Connection &connection, const QString &table)
{
    db::DataSet count(&connection);
    count.setCommandText(QStringLiteral("Select FRows From TblRowCount where FTableName = ?"));
    count.setParameters({table});
    count.open();
    if (count.eof())
        throw db::DbError(QStringLiteral("数据库中没有[") + table + QStringLiteral("]的记录数，不能生成单据号！"),
                          count.commandText());
    return count.fieldByName(QStringLiteral("FRows")).asInteger();
}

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

// The count of the last number taken for the kind and day: the ones below it are taken or were
// passed over, so the search starts there (at the screen's own number when it is the last).
qint64 lastTakenCount(db::Connection &connection, const Kind &kind)
{
    db::DataSet last(&connection);
    last.setCommandText(QStringLiteral("Select Max(FCount) As LastCount From TblBillNoTaken where FKind = ? and FPrefix = ?"));
    last.setParameters({kind.countedTable, kind.prefix});
    last.open();
    return last.fieldByName(QStringLiteral("LastCount")).asInteger();
}

qint64 firstCandidate(db::Connection &connection, const Kind &kind)
{
    return std::max(rowCount(connection, kind.countedTable) + 1, lastTakenCount(connection, kind));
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

} // namespace billnumbers
