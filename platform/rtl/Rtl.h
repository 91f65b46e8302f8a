#pragma once
// Text, number and date conversions with the behaviour the shop program was written against:
// the same error texts, rounding rules and the program's fixed locale forms.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace rtl {

// Raised when a text is not a number or date; what() is the message the operator sees.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString &message);
    QString message() const;
};

// The texts of the conversion errors, in the operator's language and naming the refused text
// (an empty one is called empty). Every conversion error of the program takes its text here.
QString notAnIntegerMessage(const QString &text);
QString notAFloatMessage(const QString &text);
QString notADateMessage(const QString &text);
QString notADateTimeMessage(const QString &text);
QString outOfRangeMessage();
QString divisionByZeroMessage();

// Removes leading and trailing characters up to U+0020 only (a full-width blank stays).
QString trim(const QString &text);
// A name or code as it is stored: also without the full-width (U+3000) and no-break blanks at
// either end that an input method types; a name blank after this is no name.
QString trimName(const QString &text);

// The one form of a card, code or name, whatever an input method or a paste made of it: format
// marks that show nothing (U+200B, U+00AD, U+FEFF ...) dropped, full-width letters, digits,
// punctuation and blanks folded to their plain forms (compatibility normalization), then trimmed
// as trimName trims. Control characters stay: whoever stores or looks a text up refuses them.
QString oneForm(const QString &text);
// True when the text holds a control character (U+0000-U+001F, U+007F-U+009F): no key types one,
// and no engine stores or compares it as text. A memo may allow its line breaks and tabs.
bool holdsControl(const QString &text, bool lineBreaksAllowed = false);
// The refusal of a text holding a control character.
QString controlCharacterMessage();
// The text as it is; a ConvertError with controlCharacterMessage when it holds a control character.
const QString &withoutControl(const QString &text, bool lineBreaksAllowed = false);

// The text without halves of character pairs that have lost their other half (an emoji cut
// by a length limit): such a half must never reach a statement.
QString dropUnpairedSurrogates(const QString &text);

// True when every character is an ASCII digit or one of others (an empty text passes): the
// screens' character tests on typed amounts, made before any conversion.
bool onlyDigitsOr(const QString &text, QStringView others = {});

// notAnIntegerMessage on bad text; leading/trailing blanks are tolerated.
int strToInt(const QString &text);
// notAFloatMessage on bad text. Accepts "5.", ".5", "-0", exponents.
double strToFloat(const QString &text);
// Digits with at most one point ("12", "12.5", "12.", ".5"): an amount as the money keys type
// it, without sign, blanks or exponent. The one form every typed money amount must have.
bool isPlainAmount(const QString &text);
// A money amount: a plain amount (trimmed), "-" allowed before it, rounded half-to-even to 4
// decimals (the currency precision). notAFloatMessage on any other text, an exponent included;
// outOfRangeMessage beyond what the currency type holds.
double strToCurr(const QString &text);
// Rounds a computed amount to the currency's 4 decimals (half to even on the decimal value).
double toCurrency(double value);

// Shortest general form with at most 15 significant digits: 95, 94.05, 0.3, 11.5, 1E20.
QString floatToStr(double value);
// Fixed two decimals, half away from zero on the decimal value: "0.00", "12.50".
QString formatMoney(double value);

// Rounds value at 10^digit with a half going to the even neighbour; digit -2 keeps two decimals.
// Decided on the shortest decimal form of value, so 1.005 at -2 is a tie and gives 1.00.
double roundTo(double value, int digit);
// Whole part towards zero; the caller forms the exact decimal product first.
qint64 trunc(double value);
// Product of two decimal amounts without binary noise (29/100*100 is 29): computed on their
// shortest decimal forms and returned exactly representable to 12 decimals.
double decimalMul(double a, double b);
double decimalDiv(double a, double b);

// The program's locale: short date yyyy-MM-dd, long time hh:mm:ss, date-time "yyyy-MM-dd hh:mm:ss".
QString dateToStr(const QDate &date);
QString timeToStr(const QTime &time);
QString dateTimeToStr(const QDateTime &dateTime);
// Accepts "2026-1-5", "2026-01-05", "2026/1/5" and a trailing time; raises
// notADateMessage / notADateTimeMessage.
QDate strToDate(const QString &text);
QDateTime strToDateTime(const QString &text);
bool tryStrToDate(const QString &text, QDate *date);

// How a database value reads as text: whole numbers without ".0", floats in the shortest
// form, dates in the locale form, NULL as empty text. Grids, labels and exports all use it.
QString valueToText(const QVariant &value);

} // namespace rtl
