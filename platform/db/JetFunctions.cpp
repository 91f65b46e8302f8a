// The Jet functions the statements call, registered on the SQLite handle. Each is a plain
// function over the argument values; one trampoline converts between SQLite and QVariant and
// turns a thrown error into the statement's error.
#include "platform/db/Internal.h"
#include "platform/db/SqlText.h"
#include "platform/rtl/Rtl.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace db {

namespace {

using Arguments = QVector<QVariant>;
using JetFunction = QVariant (*)(const Arguments &);

// Maps the SQLite storage class of an argument to a QVariant: integers as qint64, floats as
// double, text decoded from UTF-8 by its byte count, blobs as QByteArray, and SQL NULL as an
// invalid QVariant, which the functions test with isNull().
QVariant fromSqlite(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default:
        return {};
    }
}

// Only an invalid value becomes SQL NULL, and only Int, LongLong and Double keep a numeric class;
// every other type, QString and QByteArray included, is returned as its toString() text.
// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed on
// return.
void setResult(sqlite3_context *context, const QVariant &result)
{
    switch (result.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_result_null(context);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_result_int64(context, result.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(context, result.toDouble());
        break;
    default: {
        const QByteArray utf8 = result.toString().toUtf8();
        sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

// The entry point SQLite calls for every registered name: the user data is the JetFunction pointer
// stored by registerJetFunctions, so one trampoline serves all of them. A std::exception thrown by
// the function becomes the statement's error, carrying its what() text.
void callJetFunction(sqlite3_context *context, int count, sqlite3_value **values)
{
    const auto function = reinterpret_cast<JetFunction>(sqlite3_user_data(context));
    Arguments arguments;
    for (int i = 0; i < count; ++i)
        arguments.append(fromSqlite(values[i]));
    try {
        setResult(context, function(arguments));
    } catch (const std::exception &error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// True when any argument is SQL NULL; most of the text and number functions below then return
// NULL, so a NULL carries through an expression.
bool anyNull(const Arguments &arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [](const QVariant &v) { return v.isNull(); });
}

// A number from a value; text is read as the runtime reads it (a conversion error otherwise).
double number(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return rtl::strToFloat(value.toString());
    return value.toDouble();
}

// Now and Date read the local clock and are registered as not deterministic, so SQLite evaluates
// them on each call rather than treating them as constant; their results are text in the stored
// forms.
QVariant now(const Arguments &) { return QDateTime::currentDateTime().toString(sqltext::kStoredDateTime); }
QVariant today(const Arguments &) { return QDate::currentDate().toString(sqltext::kStoredDate); }

// Reads the argument with readDateText and applies the given QDate member, so text that is no
// recognised date, or a NULL (whose text is empty), yields NULL rather than an error.
QVariant datePart(const Arguments &arguments, int (QDate::*part)() const)
{
    const QDateTime value = sqltext::readDateText(arguments.at(0).toString());
    return value.isValid() ? QVariant(qint64((value.date().*part)())) : QVariant();
}

QVariant year(const Arguments &a) { return datePart(a, &QDate::year); }
QVariant month(const Arguments &a) { return datePart(a, &QDate::month); }
QVariant day(const Arguments &a) { return datePart(a, &QDate::day); }

QVariant iif(const Arguments &a) { return !a.at(0).isNull() && a.at(0).toDouble() != 0 ? a.at(1) : a.at(2); }

// With one argument a NULL becomes empty text rather than 0: Nz(NULL) gives '' and Nz(NULL, 5)
// gives 5.
QVariant nz(const Arguments &a)
{
    if (!a.at(0).isNull())
        return a.at(0);
    return a.size() > 1 ? a.at(1) : QVariant(QString());
}

// The leading number of a text, 0 when there is none.
QVariant val(const Arguments &a)
{
    // Leading blanks, a sign, digits with an optional point, and an optional exponent. For
    // example, ' 12.5kg' matches ' 12.5', which is trimmed to 12.5; '1e3x' gives 1000; and 'abc'
    // gives 0. The result is always a double.
    static const QRegularExpression leadingNumber(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    const QRegularExpressionMatch match = leadingNumber.match(a.at(0).toString());
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

QString text(const QVariant &value) { return rtl::valueToText(value); }
// The conversion to int truncates toward zero, so 2.9 counts as 2 and -1.5 as -1.
int count(const QVariant &value) { return int(number(value)); }

// The length is counted in UTF-16 code units of the value's text form.
QVariant len(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(qint64(text(a.at(0)).size())); }

QVariant mid(const Arguments &a)
{
    if (anyNull(a))
        return {};
    // Jet positions are 1-based, and a start below 1 is treated as 1. Mid('abcdef', 2, 3) gives
    // start 1, so mid(1, 3) returns 'bcd'; a negative length is raised to 0 and gives ''.
    const int start = std::max(count(a.at(1)), 1) - 1;
    return a.size() > 2 ? text(a.at(0)).mid(start, std::max(count(a.at(2)), 0)) : text(a.at(0)).mid(start);
}

QVariant left(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(text(a.at(0)).left(count(a.at(1)))); }
QVariant right(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(text(a.at(0)).right(count(a.at(1)))); }
QVariant ucase(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(text(a.at(0)).toUpper()); }
QVariant lcase(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(text(a.at(0)).toLower()); }
QVariant cstr(const Arguments &a) { return text(a.at(0)); }
QVariant cdbl(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(number(a.at(0))); }
// Int floors rather than truncates: Int(-2.5) gives -3 while Int(2.5) gives 2.
QVariant integerPart(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(qint64(std::floor(number(a.at(0))))); }
// CInt rounds a half to the even neighbour, as the runtime's banker's rounding does.
QVariant cint(const Arguments &a) { return anyNull(a) ? QVariant() : QVariant(qint64(std::nearbyint(number(a.at(0))))); }

// "0.00", "#,##0.0", "0": fixed decimals; the grouping comma is not reproduced.
bool isNumberFormat(const QString &format)
{
    // The whole format must be zeros, hashes and commas ending in a 0 or #, with an optional point
    // followed only by 0 or #; 'yyyy' or '0%' fail the test and take the date path.
    static const QRegularExpression pattern(R"(^[0#,]*[0#](\.[0#]+)?$)");
    return pattern.match(format).hasMatch();
}

QString formatNumber(double value, const QString &format)
{
    const int point = format.indexOf(u'.');
    // The decimals are the characters after the point: '#,##0.0' gives 1, so 1234.56 becomes
    // '1234.6'; without a point the value is rounded to a whole number.
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    return QString::number(value, 'f', decimals);
}

// rightJustified does not truncate, so a wider value keeps all its digits: padded(123, 2) gives
// '123' while padded(5, 2) gives '05'.
QString padded(int value, qsizetype width) { return QString::number(value).rightJustified(width, u'0'); }

// One run of a date format letter: y(ear), m(onth, or minute after an hour), d, h, n (minute), s.
QString datePiece(const QDateTime &value, QChar letter, qsizetype run, bool afterHour)
{
    const QDate date = value.date();
    const QTime time = value.time();
    switch (letter.toLower().unicode()) {
    case 'y':
        // Three or more y letters give the four-digit year; one or two give the last two digits
        // zero-padded, so a year % 100 of 5 prints as '05'.
        return run >= 3 ? padded(date.year(), 4) : padded(date.year() % 100, 2);
    case 'm':
        // Runs longer than two are capped at width 2, so 'mmm' still prints a two-digit number,
        // not a month name.
        return padded(afterHour ? time.minute() : date.month(), std::min<qsizetype>(run, 2));
    case 'd':
        return padded(date.day(), std::min<qsizetype>(run, 2));
    case 'h':
        return padded(time.hour(), std::min<qsizetype>(run, 2));
    case 'n':
        return padded(time.minute(), std::min<qsizetype>(run, 2));
    case 's':
        return padded(time.second(), std::min<qsizetype>(run, 2));
    default:
        // Any other character, letter or not, is copied as often as its run, which keeps
        // separators such as '-', ':' or '/'.
        return QString(run, letter);
    }
}

// Groups consecutive equal characters, compared case-insensitively, into one run and formats each
// run. afterHour follows only the latest letter run, so in 'hh:mm dd/mm' the first mm (after hh
// with only ':' between) is minutes, while the second, after dd, is the month.
QString formatDate(const QDateTime &value, const QString &format)
{
    QString result;
    bool afterHour = false;
    for (qsizetype at = 0; at < format.size();) {
        const QChar letter = format.at(at);
        qsizetype run = 1;
        while (at + run < format.size() && format.at(at + run).toLower() == letter.toLower())
            ++run;
        result += datePiece(value, letter, run, afterHour);
        if (letter.isLetter())
            afterHour = letter.toLower() == u'h';
        at += run;
    }
    return result;
}

QVariant format(const Arguments &a)
{
    if (a.at(0).isNull())
        return {};
    const QString pattern = a.at(1).toString();
    // Number patterns are tried before dates; a text value then goes through number() and its
    // conversion rule.
    if (isNumberFormat(pattern))
        return formatNumber(number(a.at(0)), pattern);
    const QDateTime value = sqltext::readDateText(text(a.at(0)));
    // When the value reads as no date, its text is returned unformatted.
    return value.isValid() ? formatDate(value, pattern) : text(a.at(0));
}

// One SQLite registration. argumentCount lets a name be registered once per count, as Nz and Mid
// are; deterministic marks a function SQLite may treat as giving the same result for the same
// arguments.
struct Registration {
    const char *name;
    int argumentCount;
    bool deterministic;
    JetFunction function;
};

// Left and Right are called as JetLeft and JetRight (the rewrite renames them: LEFT and RIGHT
// are join keywords to SQLite). Trim, LTrim and RTrim are SQLite's own and, like Jet's, cut
// blanks only.
const Registration registrations[] = {
    {"Now", 0, false, now},        {"Date", 0, false, today},     {"Year", 1, true, year},
    {"Month", 1, true, month},     {"Day", 1, true, day},         {"IIf", 3, true, iif},
    {"Nz", 1, true, nz},           {"Nz", 2, true, nz},           {"Val", 1, true, val},
    {"Len", 1, true, len},         {"Mid", 2, true, mid},         {"Mid", 3, true, mid},
    {"JetLeft", 2, true, left},    {"JetRight", 2, true, right},     {"Int", 1, true, integerPart},
    {"CStr", 1, true, cstr},       {"CInt", 1, true, cint},       {"CDbl", 1, true, cdbl},
    {"UCase", 1, true, ucase},     {"LCase", 1, true, lcase},     {"Format", 2, true, format},
};

} // namespace

// Binds each registration on the raw SQLite handle, passing the function pointer as user data and
// callJetFunction as the scalar callback. No destructor is given because the pointers refer to
// static functions. A connection with no SQLite handle, or any failed registration, throws
// DbError.
void registerJetFunctions(QSqlDatabase &database)
{
    sqlite3 *handle = internal::sqliteHandle(database);
    if (!handle)
        throw DbError("数据库不是SQLite数据库，无法注册函数");
    for (const Registration &r : registrations) {
        // SQLITE_UTF8 asks SQLite to pass text arguments as UTF-8, which matches the decoding in
        // fromSqlite.
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int status = sqlite3_create_function_v2(handle, r.name, r.argumentCount, flags,
                                                      reinterpret_cast<void *>(r.function),
                                                      callJetFunction, nullptr, nullptr, nullptr);
        if (status != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

} // namespace db
