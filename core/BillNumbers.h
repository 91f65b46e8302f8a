#pragma once
// Bill numbers that are taken, not just computed: a number is recorded as taken in a write
// transaction before a screen shows it, so no two counters on one database ever show, fill or
// post one bill. The number runs on from the row count of the table it counts, which the
// database keeps for it (one row read, never a scan).
#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace billnumbers {

// What a number is made of (the day's prefix, then the count) and what already uses it.
struct Kind {
    QString countedTable;                                // the table whose rows the number counts
    QString prefix;                                      // the day, as the kind writes it
    std::function<bool(const QString &)> inUse = {};     // rows already stored under a number
};

// The day as the retail and count-use bills write it: year, month and day without leading zeros.
QString dayWithoutZeros(const QDate &day);

// Takes the first free number from the table's row count + 1 on, stepping on while a number is
// in use or taken; `held` (the number the screen shows, taken by it and not used since) is kept
// when it comes up. The search starts at the last number taken for the kind and day, so numbers
// taken and left unused cost no walk. Runs inside the connection's open transaction (so a posting
// and its next number land together), otherwise in a write transaction of its own.
QString take(db::Connection &connection, const Kind &kind, const QString &held);

// The number a posting writes its rows under: the one its screen shows. A screen without one
// (its opening could not take it) writes nothing: DbError, saying it must be opened again.
QString required(const QString &shown);

} // namespace billnumbers
