#pragma once
// The limits of what the database keeps exactly, checked before an amount or a count is
// written. Money is kept to four decimals: a REAL in the file (a double, exact to 15 significant
// digits) and numeric(19,4) on the server, so eleven whole digits and four decimals fit both.
// One amount a posting writes has at most nine whole digits, which leaves the running totals it
// is added to (a member's spending and stored value) a hundred times that room.
// Counts and points go into the server's 32-bit integer columns.
#include <QString>
#include <QtGlobal>

#include <optional>

namespace amounts {

inline constexpr double MoneyLimit = 1e9; // the first amount that is too large
inline constexpr qint64 CountLimit = 2147483647;
// Prices are in cents: a sale's total, its tenders and the member's spending are taken to two
// decimals, so a line priced finer would make the sale differ from its lines. Money the operator
// hands over or takes (a top-up, a tender, a refund) is counted out in cents too.
inline constexpr int PriceDecimals = 2;

// Judged on the decimal value as written: 9.995 is not in cents, 9.990 is.
bool inCents(double value);
// True for a number text (trimmed) written or worth finer than cents: "10.555" and "-0.005" are,
// "10.550" is not; false for any other text.
bool finerThanCents(const QString &text);

bool moneyKept(double value);
bool countKept(qint64 value);
// True for a number text (trimmed) whose value or decimals the money columns cannot keep; false
// for any other text, one that is no number included: the screens' own checks judge those.
bool unkeptMoney(const QString &text);
// True for a whole-number text (trimmed, an optional "-") beyond the count columns.
bool unkeptCount(const QString &text);

// The refusals, in the screens' words: what names the entry ("交费金额", "数量").
QString moneyLimitMessage(const QString &what);
QString countLimitMessage(const QString &what);
// An amount finer than cents, in the screens' words: what names the amount ("零售价").
QString centsMessage(const QString &what);
// The refusal of an amount of money the operator typed, named by what ("充值金额"): finer than
// cents, or beyond what the money columns keep. Empty for an amount that may be booked, and for a
// text that is no number: the screens' own checks judge those.
QString typedMoneyRefusal(const QString &text, const QString &what);

// The decimals a computed discounted price is rounded to: the setting (保留小数位), read within
// 0 to PriceDecimals, so a value stored outside them still prices in cents.
int discountDecimals(int setting);

// A piece's points are whole: the fraction an edited value may carry is dropped, the same way
// for the line, the sale, the member and a return.
qint64 wholePoints(double piecePoints);
// Both within the count limit, so the product never overflows.
qint64 linePoints(double piecePoints, qint64 quantity);

// One line of a sale as it will be stored: list and sale price of a piece, its points (an edited
// value may carry a fraction) and the number of pieces.
struct SaleLine {
    double price = 0;
    double salePrice = 0;
    double piecePoints = 0;
    qint64 quantity = 0;
};

// Why a line cannot be stored exactly, and the entry to correct: a price, the points, or the
// quantity (also when only the line's amount or points are too large). A sale price finer than
// cents is refused too.
struct LineRefusal {
    enum Entry { Price, SalePrice, Points, Quantity } entry;
    QString message;
};
std::optional<LineRefusal> refuseLine(const SaleLine &line);

// The refusal of a sale whose totals (lines that fit one by one can add up beyond the columns)
// the sale's and the member's rows cannot keep; empty when they fit.
QString saleRefusal(double amount, qint64 pieces, qint64 points);

} // namespace amounts
