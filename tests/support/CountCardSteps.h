#pragma once
// Rows and steps the count-card screen tests share.
#include <QString>

class TestDatabase;
class QComboBox;
class QTableView;

namespace countcardsteps {

// A service item; returns its key.
int addService(const TestDatabase &database, const QString &code, const QString &name, int shown = 1,
               const QString &memo = {});
// A member's balance row for an item; returns its key.
int addBalance(const TestDatabase &database, int member, int service, int usable, int total);
// Every row of a query, columns joined by "|", rows by ";" (SQLite's own text of each value).
QString rows(const TestDatabase &database, const QString &columns, const QString &from);
// Makes the statement that matches `on` (e.g. "insert on TblAddCardCount") fail.
void failOn(const TestDatabase &database, const QString &on);

// Adds the engine column and a column "there" to a _data() table, with rows per engine of another
// counter's statements that take card A1 from member 1 while a screen shows that member: the
// card given to member 2 (member 1 gets a new one), or only replaced by a new card.
void addCardGivenAwayRows();

// The grid's column (by title) as texts joined by "|".
QString gridColumn(const QTableView *grid, const QString &title);
// Makes the row current, as a click on it does.
void selectRow(QTableView *grid, int row);
QString entries(const QComboBox *list);

} // namespace countcardsteps
