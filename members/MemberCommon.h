#pragma once
// Small pieces the member screens share: refusing an entry, filling pick lists, checking a
// birthday and an expiry date.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace ui {
class Form;
}

namespace db {
class Connection;
class DataSet;
class Transaction;
}

namespace members {

// A typed text as it may stand between the quotes of a statement: trimmed, "'" made "’". A text
// holding a control character (a memo's line breaks aside) raises the conversion error saying so.
QString typedText(const QString &text);
QString typedMemo(const QString &text);

// Shows the refusal, puts the focus on the control and answers false, so a check can
// "return refuse(...)".
bool refuse(const QString &message, QWidget *focus);
// The same with the edit's text selected, ready to be typed over.
bool refuseSelected(const QString &message, QLineEdit *edit);
// The same with one edit's text selected while another takes the focus.
bool refuseSelected(const QString &message, QLineEdit *selected, QWidget *focus);

// The texts of one column of a query's rows, in the rows' order.
QStringList columnTexts(db::DataSet &dataSet, const QString &sql, const QString &column);
QStringList trimmedAll(const QStringList &texts);

// The birth years of the year list followed by those after its last one up to this year: the
// list table was filled up to the year the database was made.
QStringList birthYears(const QStringList &listed);

// Writes a member's card inside the transaction, once `cardFree` (read in it) finds no other
// member holding it. A card held already, or one a unique key refuses (another counter stored it
// meanwhile), rolls the transaction back, then `cardTaken` tells the operator; false then, with
// nothing written.
bool cardWritten(db::Transaction &transaction, const std::function<bool()> &cardFree,
                 const std::function<void()> &write, const std::function<void()> &cardTaken);

// Year, month and day texts converted as integers (a conversion error when one is not a
// number); the date they name, invalid when the calendar has no such day.
QDate birthdayOf(const QString &year, const QString &month, const QString &day);

// A card whose expiry (held at midnight) is earlier than the current moment has expired.
bool expiresBeforeNow(const QDate &expiry);

} // namespace members
