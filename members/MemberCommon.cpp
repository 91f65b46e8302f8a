/*
 * Helpers shared by the member screens. They clean typed text, refuse an entry with a message and
 * focus, and read one column of a query. They also extend the birth year list, store a card only
 * when its number is free, and check birthdays and expiry dates.
 */
#include "members/MemberCommon.h"

#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Form.h"
#include "platform/ui/Ui.h"

#include <QDateTime>
#include <QLineEdit>
#include <algorithm>

namespace members {

QString typedText(const QString &text) { return TMyFunctionForm::SafeSql(rtl::trim(rtl::withoutControl(text))); }

QString typedMemo(const QString &text)
{
    return TMyFunctionForm::SafeSql(rtl::trim(rtl::withoutControl(text, true)));
}

// Always returns false, so a check can end with return refuse(...).
bool refuse(const QString &message, QWidget *focus)
{
    ui::showMessage(message);
    focus->setFocus();
    return false;
}

bool refuseSelected(const QString &message, QLineEdit *edit) { return refuseSelected(message, edit, edit); }

bool refuseSelected(const QString &message, QLineEdit *selected, QWidget *focus)
{
    ui::showMessage(message);
    selected->selectAll();
    focus->setFocus();
    return false;
}

QStringList columnTexts(db::DataSet &dataSet, const QString &sql, const QString &column)
{
    dataSet.prepare(sharedConnection(), sql);
    dataSet.open();
    QStringList texts;
    for (; !dataSet.eof(); dataSet.next())
        texts << dataSet.fieldByName(column).asString();
    return texts;
}

QStringList trimmedAll(const QStringList &texts)
{
    QStringList result;
    for (const QString &text : texts)
        result << rtl::trim(text);
    return result;
}

// With listed 1990, 1991 and x, latest is 1991 and every year from 1992 through the current year
// is appended. With no numeric entry the list comes back unchanged.
QStringList birthYears(const QStringList &listed)
{
    int latest = 0;
    for (const QString &text : listed) {
        bool isNumber = false;
        const int year = rtl::trim(text).toInt(&isNumber);
        if (isNumber)
            latest = std::max(latest, year);
    }
    QStringList years = listed;
    if (latest == 0)
        return years;
    for (int year = latest + 1; year <= QDate::currentDate().year(); ++year)
        years << QString::number(year);
    return years;
}

// A duplicate-key error from cardFree or write counts as a taken card: the transaction is rolled
// back and cardTaken runs. Any other database error is rethrown without a rollback here.
bool cardWritten(db::Transaction &transaction, const std::function<bool()> &cardFree,
                 const std::function<void()> &write, const std::function<void()> &cardTaken)
{
    try {
        if (cardFree()) {
            write();
            return true;
        }
    } catch (const db::DbError &error) {
        if (!db::isDuplicateKey(error))
            throw;
    }
    transaction.rollback();
    cardTaken();
    return false;
}

QDate birthdayOf(const QString &year, const QString &month, const QString &day)
{
    const int y = rtl::strToInt(year);
    const int m = rtl::strToInt(month);
    const int d = rtl::strToInt(day);
    return QDate::isValid(y, m, d) ? QDate(y, m, d) : QDate();
}

// This is true once the current time is past midnight at the start of the expiry day, so an expiry
// of today already counts as past.
bool expiresBeforeNow(const QDate &expiry)
{
    return QDateTime::currentDateTime() > expiry.startOfDay();
}

} // namespace members
