/*
 * Helpers for the count-card screen tests. They insert service items and members' balances with
 * literal SQL and return the new keys, and they read query results back as joined text. They can
 * also make a chosen statement fail through a trigger, and they read or select rows in the
 * screens' grids and lists.
 */
#include "tests/support/CountCardSteps.h"

#include "platform/ui/DataSetModel.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QStringList>
#include <QTableView>

namespace countcardsteps {

namespace {
// Doubles each single quote so the text can sit inside a SQL string literal, e.g. O'Neil becomes
// O''Neil.
QString quoted(QString text) { return text.replace(u'\'', QStringLiteral("''")); }
} // namespace

int addService(const TestDatabase &database, const QString &code, const QString &name, int shown, const QString &memo)
{
    database.exec(QStringLiteral("insert into TblServiceInfo (FServiceCard, FServiceName, FShowed, FMemo) "
                                 "values ('%1', '%2', %3, '%4')")
                      .arg(quoted(code), quoted(name), QString::number(shown), quoted(memo)));
    // The highest FID after the insert is taken as the new row's key.
    return database.count(QStringLiteral("select max(FID) from TblServiceInfo"));
}

int addBalance(const TestDatabase &database, int member, int service, int usable, int total)
{
    // By the order of the arg calls, FCount gets total and FEnabledCount gets usable; the score,
    // date and memo are fixed.
    database.exec(QStringLiteral("insert into TblAddCardCount (FUserID, FServiceID, FCount, FEnabledCount, FScore, "
                                 "FDate, FMemo) values (%1, %2, %3, %4, 3, '2026-01-02 10:00:00', '首充')")
                      .arg(member)
                      .arg(service)
                      .arg(total)
                      .arg(usable));
    return database.count(QStringLiteral("select max(FID) from TblAddCardCount"));
}

void addCardGivenAwayRows()
{
    addEngineColumn();
    QTest::addColumn<QStringList>("there");
    // The first row moves card A9 to member 1 and A1 to member 2; the second only gives member 1
    // card A9.
    addEngineRows("card given to another member",
                  QStringList{"update User_Info set User_Card = 'A9' where User_ID = 1",
                              "update User_Info set User_Card = 'A1' where User_ID = 2"});
    addEngineRows("card replaced", QStringList{"update User_Info set User_Card = 'A9' where User_ID = 1"});
}

QString rows(const TestDatabase &database, const QString &columns, const QString &from)
{
    // The caller's column expression becomes one value per row, and group_concat joins the rows
    // with ";".
    return database.scalar("select group_concat(r, ';') from (select " + columns + " as r from " + from + ")");
}

void failOn(const TestDatabase &database, const QString &on)
{
    // The trigger aborts the matching statement with the message "disk full"; its name is fixed,
    // so a database takes one such trigger.
    database.exec("create trigger refuse_posting before " + on + " begin select raise(abort, 'disk full'); end");
}

QString gridColumn(const QTableView *grid, const QString &title)
{
    const auto *model = qobject_cast<const ui::DataSetModel *>(grid->model());
    // The column is found by its title among the model's titles, then its cell texts are joined
    // with "|".
    return columnTexts(model, model->titles().indexOf(title)).join(u'|');
}

// Column 0 of the row is enough to make the row current.
void selectRow(QTableView *grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }

QString entries(const QComboBox *list) { return listEntries(list).join(u'|'); }

} // namespace countcardsteps
