#include "core/Amounts.h"

#include "platform/rtl/Rtl.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace amounts {

namespace {

constexpr int MoneyDecimals = 4;

bool hasExponent(const QString &text) { return text.contains(u'e', Qt::CaseInsensitive); }

// Decimals written in a plain number text, trailing zeros not counted ("1.50" has one); a text
// with an exponent is judged by its value alone.
int writtenDecimals(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || hasExponent(text))
        return 0;
    QStringView decimals = QStringView(text).mid(point + 1);
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    return int(decimals.size());
}

} // namespace

bool inCents(double value) { return rtl::roundTo(value, -PriceDecimals) == value; }

// A plain text is judged by its digits, which a double may hold only rounded.
bool finerThanCents(const QString &text)
{
    const QString trimmed = rtl::trim(text);
    try {
        const double value = rtl::strToFloat(trimmed);
        return hasExponent(trimmed) ? !inCents(value) : writtenDecimals(trimmed) > PriceDecimals;
    } catch (const rtl::ConvertError &) {
        return false;
    }
}

bool moneyKept(double value)
{
    return std::isfinite(value) && std::fabs(value) < MoneyLimit && rtl::toCurrency(value) == value;
}

bool unkeptMoney(const QString &text)
{
    const QString trimmed = rtl::trim(text);
    try {
        return !moneyKept(rtl::strToFloat(trimmed)) || writtenDecimals(trimmed) > MoneyDecimals;
    } catch (const rtl::ConvertError &) {
        return false;
    }
}

bool countKept(qint64 value) { return value >= -CountLimit && value <= CountLimit; }

bool unkeptCount(const QString &text)
{
    static const QRegularExpression wholeNumber(QStringLiteral(R"(^-?0*(\d+)$)"));
    const QRegularExpressionMatch match = wholeNumber.match(rtl::trim(text));
    if (!match.hasMatch())
        return false;
    // More digits than the limit has never fit (and would not fit a 64-bit number either).
    const QString digits = match.captured(1);
    return digits.size() > 10 || !countKept(digits.toLongLong());
}

int discountDecimals(int setting) { return std::clamp(setting, 0, PriceDecimals); }

QString moneyLimitMessage(const QString &what)
{
    return what + QStringLiteral("超出范围，最多9位整数、4位小数!");
}

QString countLimitMessage(const QString &what)
{
    return what + QStringLiteral("超出范围，不能超过") + QString::number(CountLimit) + u'!';
}

QString centsMessage(const QString &what)
{
    return what + QStringLiteral("最多只能有%1位小数!").arg(PriceDecimals);
}

// Cents first: an amount of too many decimals is told how many it may have.
QString typedMoneyRefusal(const QString &text, const QString &what)
{
    if (finerThanCents(text))
        return centsMessage(what);
    if (unkeptMoney(text))
        return moneyLimitMessage(what);
    return {};
}

qint64 wholePoints(double piecePoints) { return rtl::trunc(piecePoints); }

qint64 linePoints(double piecePoints, qint64 quantity) { return wholePoints(piecePoints) * quantity; }

std::optional<LineRefusal> refuseLine(const SaleLine &line)
{
    if (!moneyKept(line.price))
        return LineRefusal{LineRefusal::Price, moneyLimitMessage(QStringLiteral("价格"))};
    if (!inCents(line.salePrice))
        return LineRefusal{LineRefusal::SalePrice, centsMessage(QStringLiteral("打折价"))};
    if (!moneyKept(line.salePrice))
        return LineRefusal{LineRefusal::SalePrice, moneyLimitMessage(QStringLiteral("打折价"))};
    // Compared as a float first: a whole part beyond 64 bits has no integer to compare.
    if (!(std::fabs(line.piecePoints) < double(CountLimit) + 1) || !countKept(wholePoints(line.piecePoints)))
        return LineRefusal{LineRefusal::Points, countLimitMessage(QStringLiteral("积分"))};
    if (!countKept(line.quantity))
        return LineRefusal{LineRefusal::Quantity, countLimitMessage(QStringLiteral("数量"))};
    if (!moneyKept(rtl::decimalMul(line.salePrice, double(line.quantity))))
        return LineRefusal{LineRefusal::Quantity, moneyLimitMessage(QStringLiteral("该产品的金额"))};
    if (!countKept(linePoints(line.piecePoints, line.quantity)))
        return LineRefusal{LineRefusal::Quantity, countLimitMessage(QStringLiteral("该产品的积分"))};
    return std::nullopt;
}

QString saleRefusal(double amount, qint64 pieces, qint64 points)
{
    if (!moneyKept(amount))
        return moneyLimitMessage(QStringLiteral("本单金额合计"));
    if (!countKept(pieces))
        return countLimitMessage(QStringLiteral("本单数量合计"));
    if (!countKept(points))
        return countLimitMessage(QStringLiteral("本单积分合计"));
    return {};
}

} // namespace amounts
