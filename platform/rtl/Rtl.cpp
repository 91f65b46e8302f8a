#include "platform/rtl/Rtl.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rtl {

namespace {

// The runtime printed and compared floats with 15 significant digits.
constexpr int kSignificantDigits = 15;
// decimalMul and decimalDiv keep 12 decimals: far below a cent, far above binary noise.
constexpr int kProductPlace = -12;
// The currency type holds 4 decimals, in a 64-bit count of ten-thousandths.
constexpr int kCurrencyPlace = -4;
constexpr double kCurrencyLimit = 922337203685477.5808;
// The general format writes an exponent for values below 10^-4 and for more whole digits
// than the precision holds.
constexpr int kLowestFixedExponent = -4;

// A decimal number: digits × 10^exponent. Normalised: no leading or trailing zeros in digits,
// and zero is an empty digit string without sign.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

enum class Tie { ToEven, AwayFromZero };

Decimal normalized(Decimal number)
{
    const auto first = number.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return Decimal{};
    number.digits.erase(0, first);
    const auto last = number.digits.find_last_not_of('0');
    number.exponent += static_cast<int>(number.digits.size() - 1 - last);
    number.digits.erase(last + 1);
    return number;
}

// The value as the runtime saw it: rounded to 15 significant digits. value must be finite.
Decimal shortestDecimal(double value)
{
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, kSignificantDigits - 1).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer)); // "-d.ddde+XX"
    Decimal number;
    if (text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    const auto mark = text.find('e');
    number.digits = std::string(text.substr(0, 1)) + std::string(text.substr(2, mark - 2));
    std::string_view exponentText = text.substr(mark + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    number.exponent = exponent - (kSignificantDigits - 1);
    return normalized(number);
}

// The double nearest to the decimal value.
double toDouble(const Decimal &number)
{
    if (number.digits.empty())
        return 0.0;
    const std::string text = number.digits + 'e' + std::to_string(number.exponent);
    double value = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        value = number.exponent > 0 ? HUGE_VAL : 0.0;
    return number.negative ? -value : value;
}

void incrementDigits(std::string &digits)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

// inexact: nonzero digits follow the dropped ones (a division remainder).
bool roundsUp(const std::string &kept, const std::string &dropped, Tie tie, bool inexact)
{
    if (dropped.front() != '5')
        return dropped.front() > '5';
    if (inexact || dropped.find_first_not_of('0', 1) != std::string::npos)
        return true;
    return tie == Tie::AwayFromZero || (kept.back() - '0') % 2 == 1;
}

// Rounds to a multiple of 10^place.
Decimal roundedAt(const Decimal &number, int place, Tie tie, bool inexact = false)
{
    if (number.exponent >= place)
        return number;
    const auto dropCount = static_cast<std::size_t>(place - number.exponent);
    std::string digits = number.digits;
    if (digits.size() <= dropCount)
        digits.insert(0, dropCount + 1 - digits.size(), '0');
    std::string kept = digits.substr(0, digits.size() - dropCount);
    if (roundsUp(kept, digits.substr(kept.size()), tie, inexact))
        incrementDigits(kept);
    return normalized(Decimal{number.negative, kept, place});
}

Decimal product(const Decimal &a, const Decimal &b)
{
    std::vector<int> columns(a.digits.size() + b.digits.size(), 0);
    for (std::size_t i = 0; i < a.digits.size(); ++i)
        for (std::size_t j = 0; j < b.digits.size(); ++j)
            columns[i + j + 1] += (a.digits[i] - '0') * (b.digits[j] - '0');
    std::string digits(columns.size(), '0');
    int carry = 0;
    for (std::size_t i = columns.size(); i-- > 0;) {
        const int column = columns[i] + carry;
        digits[i] = static_cast<char>('0' + column % 10);
        carry = column / 10;
    }
    return normalized(Decimal{a.negative != b.negative, digits, a.exponent + b.exponent});
}

// a ÷ b rounded half to even at 10^place; b is not zero and has at most 15 digits.
Decimal quotient(const Decimal &a, const Decimal &b, int place)
{
    if (a.digits.empty())
        return Decimal{};
    const int shift = a.exponent - b.exponent;
    // Long division down to one digit below the place, so the rounding sees that digit;
    // the remainder tells whether anything follows it.
    const int extraZeros = std::max(shift - place + 1, 0);
    const std::uint64_t divisor = std::stoull(b.digits);
    std::uint64_t remainder = 0;
    std::string digits;
    for (const char digit : a.digits + std::string(static_cast<std::size_t>(extraZeros), '0')) {
        remainder = remainder * 10 + static_cast<std::uint64_t>(digit - '0');
        digits += static_cast<char>('0' + remainder / divisor);
        remainder %= divisor;
    }
    const Decimal exact{a.negative != b.negative, digits, shift - extraZeros};
    return roundedAt(exact, place, Tie::ToEven, remainder != 0);
}

// Positional text with exactly `decimals` decimals; number holds no digit below 10^-decimals.
QString positionalText(const Decimal &number, int decimals)
{
    std::string digits = number.digits.empty() ? "0" : number.digits;
    digits.append(static_cast<std::size_t>(number.exponent + decimals), '0');
    const auto width = static_cast<std::size_t>(decimals + 1);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    if (decimals > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    return QString::fromLatin1((number.negative ? "-" : "") + digits);
}

// Mantissa and exponent as the general format wrote them: 1E20, 1.5E-7.
QString exponentText(const Decimal &number, int leadingExponent)
{
    std::string mantissa = number.digits.substr(0, 1);
    if (number.digits.size() > 1)
        mantissa += '.' + number.digits.substr(1);
    return QString::fromLatin1((number.negative ? "-" : "") + mantissa + 'E'
                               + std::to_string(leadingExponent));
}

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool isBlank(QChar character) { return character.unicode() <= 0x20; }

// "“text”是…" for a text, "输入为空，…" for none: an empty pair of quotes reads as nothing.
QString refusedText(const QString &text, const QString &expected)
{
    if (trim(text).isEmpty())
        return QStringLiteral("输入为空，不是有效的") + expected;
    return u'“' + text + QStringLiteral("”不是有效的") + expected;
}

// A number text: an optional sign, then ASCII digits only (full-width digits are no number).
template<typename Number>
std::optional<Number> parseNumber(const QString &text, const QRegularExpression &syntax)
{
    const QString trimmed = trim(text);
    if (!syntax.match(trimmed).hasMatch())
        return std::nullopt;
    // from_chars takes no plus sign.
    const std::string ascii = trimmed.toLatin1().toStdString().substr(trimmed.startsWith(u'+') ? 1 : 0);
    Number value{};
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

const QString kDatePattern = QStringLiteral("([0-9]{4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})");

int capturedInt(const QRegularExpressionMatch &match, int group)
{
    return match.capturedView(group).toInt();
}

std::optional<QDate> parseDate(const QString &text)
{
    static const QRegularExpression syntax(u'^' + kDatePattern + u'$');
    const auto match = syntax.match(trim(text));
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(capturedInt(match, 1), capturedInt(match, 2), capturedInt(match, 3));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    static const QRegularExpression syntax(
        u'^' + kDatePattern
        + QStringLiteral("(?:(?: +|T)([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    const auto match = syntax.match(trim(text));
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(capturedInt(match, 1), capturedInt(match, 2), capturedInt(match, 3));
    const QTime time(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// A date-time text as written with an ISO "T" between date and time.
QString withBlankBeforeTime(const QString &text)
{
    static const QRegularExpression isoDateTime(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]+)?)?$"));
    // Most texts of a grid are no date: they are told by one character, not by the pattern.
    if (text.size() < 16 || text[10] != u'T' || !isoDateTime.match(text).hasMatch())
        return text;
    QString result = text;
    result[10] = u' ';
    return result;
}

} // namespace

QString notAnIntegerMessage(const QString &text) { return refusedText(text, QStringLiteral("整数")); }
QString notAFloatMessage(const QString &text) { return refusedText(text, QStringLiteral("数字")); }
QString notADateMessage(const QString &text) { return refusedText(text, QStringLiteral("日期")); }
QString notADateTimeMessage(const QString &text) { return refusedText(text, QStringLiteral("日期时间")); }
QString outOfRangeMessage() { return QStringLiteral("数值超出可计算的范围"); }
QString divisionByZeroMessage() { return QStringLiteral("除数为零，无法计算"); }

ConvertError::ConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString ConvertError::message() const { return QString::fromStdString(what()); }

namespace {

template <class Blank>
QString trimmedOf(const QString &text, Blank blank)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// What a keyboard or an input method types as a blank: the full-width blank of a Chinese input
// method in full-width mode and the no-break blanks besides the ASCII ones.
bool isTypedBlank(QChar character)
{
    const char16_t code = character.unicode();
    return isBlank(character) || code == 0x3000 || code == 0x00A0 || code == 0x202F || code == 0x2007;
}

} // namespace

QString trim(const QString &text) { return trimmedOf(text, isBlank); }

QString trimName(const QString &text) { return trimmedOf(text, isTypedBlank); }

namespace {

bool isFormatMark(char32_t code) { return QChar::category(code) == QChar::Other_Format; }

// Printable ASCII is its own one form but for the blanks at either end, which most texts lack.
bool isPlainAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
}

// The characters that keep() keeps, never half of a character pair: a half that has lost its
// other half goes too.
template <class Keep>
QString keptCharacters(const QString &text, Keep keep)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(++i);
            if (keep(QChar::surrogateToUcs4(c, low)))
                result.append(c).append(low);
        } else if (!c.isSurrogate() && keep(c.unicode())) {
            result += c;
        }
    }
    return result;
}

QString withoutFormatMarks(const QString &text)
{
    return keptCharacters(text, [](char32_t code) { return !isFormatMark(code); });
}

} // namespace

QString oneForm(const QString &text)
{
    if (isPlainAscii(text))
        return text;
    return trimName(withoutFormatMarks(text).normalized(QString::NormalizationForm_KC));
}

bool holdsControl(const QString &text, bool lineBreaksAllowed)
{
    // The control characters are these two ranges, told by their codes: every statement is
    // looked through, so no table of character classes is asked.
    return std::any_of(text.begin(), text.end(), [lineBreaksAllowed](QChar c) {
        const char16_t code = c.unicode();
        if (code >= 0x20 && (code < 0x7F || code > 0x9F))
            return false;
        return !(lineBreaksAllowed && (code == u'\n' || code == u'\r' || code == u'\t'));
    });
}

QString controlCharacterMessage()
{
    return QStringLiteral("输入的文字中含有控制字符（看不见的特殊字符，多由粘贴带入），不能保存或查找，请删除后重新输入！");
}

const QString &withoutControl(const QString &text, bool lineBreaksAllowed)
{
    if (holdsControl(text, lineBreaksAllowed))
        throw ConvertError(controlCharacterMessage());
    return text;
}

QString dropUnpairedSurrogates(const QString &text)
{
    return keptCharacters(text, [](char32_t) { return true; });
}

int strToInt(const QString &text)
{
    static const QRegularExpression syntax(QStringLiteral("^[+-]?[0-9]+$"));
    const auto value = parseNumber<int>(text, syntax);
    if (!value)
        throw ConvertError(notAnIntegerMessage(text));
    return *value;
}

double strToFloat(const QString &text)
{
    static const QRegularExpression syntax(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const auto value = parseNumber<double>(text, syntax);
    if (!value)
        throw ConvertError(notAFloatMessage(text));
    return *value;
}

bool onlyDigitsOr(const QString &text, QStringView others)
{
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && !others.contains(c))
            return false;
    }
    return true;
}

bool isPlainAmount(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return plain.match(text).hasMatch();
}

double strToCurr(const QString &text)
{
    const QString trimmed = trim(text);
    if (!isPlainAmount(trimmed.startsWith(u'-') ? trimmed.mid(1) : trimmed))
        throw ConvertError(notAFloatMessage(text));
    const double value = toCurrency(strToFloat(trimmed));
    if (!(std::fabs(value) < kCurrencyLimit))
        throw ConvertError(outOfRangeMessage());
    return value;
}

double toCurrency(double value) { return roundTo(value, kCurrencyPlace); }

QString floatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const Decimal number = shortestDecimal(value);
    if (number.digits.empty())
        return QStringLiteral("0");
    const int leadingExponent = number.exponent + static_cast<int>(number.digits.size()) - 1;
    if (leadingExponent >= kSignificantDigits || leadingExponent < kLowestFixedExponent)
        return exponentText(number, leadingExponent);
    return positionalText(number, std::max(0, -number.exponent));
}

QString formatMoney(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    return positionalText(roundedAt(shortestDecimal(value), -2, Tie::AwayFromZero), 2);
}

double roundTo(double value, int digit)
{
    if (!std::isfinite(value))
        return value;
    return toDouble(roundedAt(shortestDecimal(value), digit, Tie::ToEven));
}

qint64 trunc(double value)
{
    const double whole = std::trunc(value);
    // 2^63: the first whole value outside qint64. NaN fails both comparisons.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(whole >= -kLimit && whole < kLimit))
        throw ConvertError(outOfRangeMessage());
    return static_cast<qint64>(whole);
}

double decimalMul(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return a * b;
    const Decimal exact = product(shortestDecimal(a), shortestDecimal(b));
    return toDouble(roundedAt(exact, kProductPlace, Tie::ToEven));
}

double decimalDiv(double a, double b)
{
    if (b == 0.0)
        throw ConvertError(divisionByZeroMessage());
    if (!std::isfinite(a) || !std::isfinite(b))
        return a / b;
    return toDouble(quotient(shortestDecimal(a), shortestDecimal(b), kProductPlace));
}

QString dateToStr(const QDate &date) { return date.toString(u"yyyy-MM-dd"); }

QString timeToStr(const QTime &time) { return time.toString(u"hh:mm:ss"); }

QString dateTimeToStr(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    // The runtime left the time out of a value at midnight.
    if (dateTime.time() == QTime(0, 0))
        return dateToStr(dateTime.date());
    return dateToStr(dateTime.date()) + u' ' + timeToStr(dateTime.time());
}

QDate strToDate(const QString &text)
{
    const auto date = parseDate(text);
    if (!date)
        throw ConvertError(notADateMessage(text));
    return *date;
}

QDateTime strToDateTime(const QString &text)
{
    const auto dateTime = parseDateTime(text);
    if (!dateTime)
        throw ConvertError(notADateTimeMessage(text));
    return *dateTime;
}

bool tryStrToDate(const QString &text, QDate *date)
{
    const auto parsed = parseDate(text);
    if (parsed && date)
        *date = *parsed;
    return parsed.has_value();
}

QString valueToText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToStr(value.toDouble());
    case QMetaType::QDateTime:
        return dateTimeToStr(value.toDateTime());
    case QMetaType::QDate:
        return dateToStr(value.toDate());
    case QMetaType::QTime:
        return timeToStr(value.toTime());
    case QMetaType::QString:
        return withBlankBeforeTime(value.toString());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString(); // whole numbers print in decimal without ".0"
    }
}

} // namespace rtl
