#pragma once
// What every screen shares: statements sent with bound values and their failure message,
// reading lists and grids, keyed pick lists and the typed numbers of a posting.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTableView;

namespace db {
class Connection;
class DataSet;
}

namespace core {

// True on the server database, whose statements the screens write with explicit joins.
bool serverDialect();
// Ends a select that a posting reads before it checks what it read: on the server the rows are
// locked until the posting ends (another counter's posting of them is waited for, and what it
// wrote is read); the file's postings hold the write lock from their first statement.
QString rowLock();

// A statement and the values of its "?" marks. It is sent with the values bound, so no typed
// text can change it and one text is prepared once; a failure message shows it with the values
// written in, as literals of the statement.
struct Statement {
    Statement(QString text, QVector<QVariant> values = {}) : text(std::move(text)), values(std::move(values)) {}
    QString text;
    QVector<QVariant> values;
    QString shown() const;
};

// Statements run on the shared connection.
void openQuery(db::DataSet &dataSet, const Statement &statement);
// Opens the statement and shows its rows in the grid (whose model is a DataSetModel), the
// first row current; a column titled hiddenKey is carried with each row but not shown.
void showRows(db::DataSet &dataSet, QTableView *grid, const Statement &statement, const QString &hiddenKey = {});

// A name, code or card number the operator typed, in the form it is stored and looked up:
// without the blanks a keyboard or an input method types at either end (the full-width and
// no-break blanks too). Every typed card goes through it (or quotedName), so the card that is
// looked up is the card that was stored.
QString typedName(const QString &text);
// typedName with "'" made "’", as the member screens store it, so it can stand between the quotes
// of a statement.
QString quotedName(const QString &text);

// The refusal of a name its list holds already ("店名[本店]已经存在，不能重复！"): the lists that
// screens and sign-in find a row in by its name hold each name once.
QString nameListed(const QString &title, const QString &name);

// The key of the member with that (trimmed) card; 0 when there is none. The row stays open. A
// posting passes rowLock() to lock the member's row as it reads it.
int memberByCard(db::DataSet &dataSet, const QString &card, const QString &lock = {});

// Inside a posting: whether the member whose card the screen accepted (read by its key then)
// still holds that card. The member's row is read, and on the server locked, and stays open in
// the data set; false when the member is gone or the card now is another's or changed. A card can
// change hands at another counter while a screen is open: a posting acts on the member it read.
bool memberHoldsCard(db::DataSet &dataSet, int member, const QString &card);
// The refusal of a posting whose member no longer holds the card on screen.
QString cardChangedHands(const QString &card);
// memberHoldsCard for a posting in progress: when the member does not, the posting is refused
// with cardChangedHands (rolled back before the box), and the caller leaves.
bool postingMemberHoldsCard(db::DataSet &dataSet, int member, const QString &card);

// Fills a list with one column's texts, each entry carrying its row's key, so a choice is
// never turned back into a key by its (possibly shared) name.
void fillKeyedList(QComboBox *list, db::DataSet &dataSet, const QString &sql, const QString &nameColumn,
                   const QString &keyColumn);
// The key of the chosen entry; -1 when nothing is chosen.
int selectedKey(const QComboBox *list);

// Typed numbers, converted before any statement is sent; a text the keys could not have
// produced raises the standard conversion error.
int wholeNumber(const QString &text);       // optional "-", then digits
int unsignedCount(const QString &text);     // digits only
double payment(const QString &text);        // optional "-", digits with at most one point

// Runs one statement of a posting. A failure rolls the posting back, shows the message
// (followed by the statement when withStatement) and answers false, so the caller leaves.
// expectedRows >= 0 also fails the statement when it changes another number of rows. A busy
// database is not the step's failure: it is raised as it came, as every posting reports it.
bool runStep(db::DataSet &dataSet, const Statement &statement, const QString &message, bool withStatement = true,
             int expectedRows = -1);

// Refuses a posting in progress: its transaction on the shared connection is rolled back before
// the message is shown, so no other counter waits for the write lock while the box is read.
void refusePosting(const QString &message);

// Runs what follows a posting already committed (reloading lists, printing, the next number):
// the screen has moved on as after a success before it, so a failure here is told as what could
// not be done, in the words given ("退货已经成功，但…：") followed by what the error says, never as
// a failed posting that the operator would enter again; false when the step failed.
bool afterPosting(const QString &notDone, const std::function<void()> &step);
// afterPosting in the common words: saved, do not enter it again, and what failed.
bool afterCommit(const std::function<void()> &step, const QString &what = QStringLiteral("刷新列表"));

// Enter in the edit clicks the button.
void enterClicks(QLineEdit *edit, QAbstractButton *button);

// The signed-in operator's key.
int operatorId();
QString nowText();

// Titles centred, cells left-aligned, the given widths from the first column on (widened where a
// title or the values shown need more room).
void formatGrid(QTableView *grid, const QList<int> &widths);
// The text of a column (found by its title) in the grid's current row; empty when none.
QString currentText(const QTableView *grid, const QString &title);

} // namespace core
