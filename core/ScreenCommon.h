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

// A name, code or card number the operator typed or picked, in the one form it is stored and
// looked up in: format marks dropped, full-width forms folded, the blanks of a keyboard or an input
// method trimmed at either end (rtl::oneForm), and "'" made "’" as the member screens, sign-in and
// goods store it, so it can also stand between the quotes of a statement. A text holding a control
// character raises the conversion error that says so: nothing is stored or looked up with it.
QString typedName(const QString &text);
// The same with apostrophes kept as typed: the names of the shop's lists (stores, brands,
// categories, sales guides), the service items' codes and names, and the codes and names of goods
// that other programs keep.
QString plainName(const QString &text);

// Before a screen stores or looks up what was typed: when one of its entries holds a control
// character (a memo's line breaks aside), says so, puts the focus on that entry with its text
// selected and answers true, so that the caller leaves with nothing written.
bool refusedControlCharacter(const QWidget *screen);

// The card to find the member by in a statement: the card as the one member holding the typed card
// (in its one form) stored it, else the typed card's one form. Where two members hold it, an earlier
// version having stored one of them in another form, the lookup is refused with a conversion error
// naming both: it must not reach either of them.
QString memberCard(const QString &typed);

// The refusal of a name its list holds already ("店名[本店]已经存在，不能重复！"): the lists that
// screens and sign-in find a row in by its name hold each name once.
QString nameListed(const QString &title, const QString &name);

// The key of the member holding that card (see memberCard); 0 when there is none. The row stays
// open. A posting passes rowLock() to lock the member's row as it reads it.
int memberByCard(db::DataSet &dataSet, const QString &card, const QString &lock = {});

// Inside a posting: whether the member whose card the screen accepted (read by its key then)
// still holds that card, compared in the one form. The member's row is read, and on the server
// locked, and stays open in the data set; false when the member is gone or the card now is
// another's or changed. A card can change hands at another counter while a screen is open: a
// posting acts on the member it read.
bool memberHoldsCard(db::DataSet &dataSet, int member, const QString &card);
// The refusal of a posting whose member (as memberHoldsCard left it in the data set) no longer
// holds the card on screen: deleted, or the card changed or given to another.
QString cardNotHeld(const db::DataSet &member, const QString &card);
// The refusal when the member's card changed or went to another member.
QString cardChangedHands(const QString &card);
// The refusal when the member was deleted.
QString memberGone(const QString &card);
// memberHoldsCard for a posting in progress: when the member does not, the posting is refused
// with cardNotHeld (rolled back before the box), and the caller leaves.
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
