// The runtime conversions: parsing, number texts, decimal rounding and the locale's date forms.
#include "platform/rtl/Rtl.h"

#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The ideographic space U+3000. The rows below use it to show that trim keeps it and that the
// integer, float and date parsers refuse it rather than treating it as a blank.
const QString kFullWidthBlank = QStringLiteral("\u3000");

// Runs the conversion and returns the message it raised (empty when it raised nothing).
template<typename Conversion>
QString raisedMessage(Conversion conversion)
{
    // Only rtl::ConvertError is caught here. Any other exception escapes to the test framework, so
    // a conversion that throws the wrong type cannot pass as one that raised the expected message.
    try {
        conversion();
    } catch (const rtl::ConvertError &error) {
        return error.message();
    }
    // This is reached only when the conversion returned normally. The empty result then fails any
    // comparison against a non-empty expected message, so a conversion that silently accepts bad
    // input is caught.
    return QString();
}

} // namespace

// QtTest runs the private slots in declaration order. Each slot with a _data partner runs once per
// row that the partner adds, and QFETCH reads that row's columns by name and type. onlyDigitsOr is
// declared third, so it runs third even though its body sits at the end.
class TestRtl : public QObject {
    Q_OBJECT

private slots:
    void trimRemovesOnlyControlAndBlank_data();
    void trimRemovesOnlyControlAndBlank();
    void convertErrorCarriesUtf8();
    void conversionMessagesNameTheText_data();
    void conversionMessagesNameTheText();
    void onlyDigitsOr_data();
    void onlyDigitsOr();

    void strToIntAccepts_data();
    void strToIntAccepts();
    void strToIntRejects_data();
    void strToIntRejects();

    void strToFloatAccepts_data();
    void strToFloatAccepts();
    void strToFloatKeepsNegativeZero();
    void strToFloatRejects_data();
    void strToFloatRejects();

    void strToCurrRoundsToFourDecimals_data();
    void strToCurrRoundsToFourDecimals();
    void strToCurrRejectsLikeFloat();
    void strToCurrTakesOnlyPlainAmounts_data();
    void strToCurrTakesOnlyPlainAmounts();

    void floatToStrGeneralForm_data();
    void floatToStrGeneralForm();
    void formatMoneyTwoDecimals_data();
    void formatMoneyTwoDecimals();

    void roundToHalfEven_data();
    void roundToHalfEven();
    void truncTowardsZero_data();
    void truncTowardsZero();
    void truncRejectsOutOfRange_data();
    void truncRejectsOutOfRange();

    void decimalMulExact_data();
    void decimalMulExact();
    void decimalDivExact_data();
    void decimalDivExact();
    void decimalDivByZeroRaises();
    void decimalFormsMakeWholeProducts();

    void dateTexts();
    void strToDateAccepts_data();
    void strToDateAccepts();
    void strToDateRejects_data();
    void strToDateRejects();
    void strToDateTimeAccepts_data();
    void strToDateTimeAccepts();
    void strToDateTimeRejects_data();
    void strToDateTimeRejects();

    void valueToText_data();
    void valueToText();
};

void TestRtl::trimRemovesOnlyControlAndBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks") << "  a b  " << "a b";
    QTest::newRow("controls") << "\t\r\na\n" << "a";
    QTest::newRow("only blanks") << "   " << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("full-width blank stays") << kFullWidthBlank + "a" + kFullWidthBlank
                                            << kFullWidthBlank + "a" + kFullWidthBlank;
    QTest::newRow("blank outside full-width") << " " + kFullWidthBlank + " " << kFullWidthBlank;
}

void TestRtl::trimRemovesOnlyControlAndBlank()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(rtl::trim(text), expected);
}

// ConvertError keeps the message as a QString, and what() gives its UTF-8 bytes. Code that only
// sees std::exception therefore gets the same text, encoded, rather than a lossy Latin-1 form.
void TestRtl::convertErrorCarriesUtf8()
{
    const QString message = QStringLiteral("“充值”不是有效的整数");
    const rtl::ConvertError error(message);
    QCOMPARE(error.message(), message);
    QCOMPARE(QByteArray(error.what()), message.toUtf8());
}

// What the operator reads: Chinese, with the refused text as typed (blanks kept) in quotes.
void TestRtl::conversionMessagesNameTheText_data()
{
    // Each row names a conversion kind, the raw text fed to it, and the exact message it must
    // raise. The kind picks one of the lambdas in the map of the test below.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("integer") << "integer" << "1a" << QStringLiteral("“1a”不是有效的整数");
    QTest::newRow("empty integer") << "integer" << "" << QStringLiteral("输入为空，不是有效的整数");
    // A text of blanks only counts as empty and gets the same wording as "". It is not quoted as
    // it was typed.
    QTest::newRow("blank integer") << "integer" << "  " << QStringLiteral("输入为空，不是有效的整数");
    QTest::newRow("float") << "float" << "1.2." << QStringLiteral("“1.2.”不是有效的数字");
    // Here the surrounding blanks appear inside the quotes. A refused non-empty text is quoted
    // untrimmed, exactly as the operator entered it.
    QTest::newRow("float with blanks") << "float" << " 1-2 " << QStringLiteral("“ 1-2 ”不是有效的数字");
    QTest::newRow("empty float") << "float" << "" << QStringLiteral("输入为空，不是有效的数字");
    // strToCurr refuses with the same wording as strToFloat, the number wording rather than a
    // separate currency one.
    QTest::newRow("currency") << "currency" << "abc" << QStringLiteral("“abc”不是有效的数字");
    QTest::newRow("date") << "date" << "2026-2-30" << QStringLiteral("“2026-2-30”不是有效的日期");
    QTest::newRow("empty date") << "date" << "" << QStringLiteral("输入为空，不是有效的日期");
    QTest::newRow("date and time") << "dateTime" << "2026-01-05 25:00"
                                   << QStringLiteral("“2026-01-05 25:00”不是有效的日期时间");
    QTest::newRow("out of range") << "trunc" << "1e19" << QStringLiteral("数值超出可计算的范围");
    // The amount equals 2^63 divided by 10^4. strToCurr refuses it with the range message rather
    // than the not-a-number message, although the text itself is well formed.
    QTest::newRow("currency out of range") << "currency" << "922337203685477.5808"
                                           << QStringLiteral("数值超出可计算的范围");
    // The text "0" becomes the divisor of decimalDiv(1, 0.0). A zero divisor raises its own
    // message instead of yielding infinity.
    QTest::newRow("division by zero") << "division" << "0" << QStringLiteral("除数为零，无法计算");
}

void TestRtl::conversionMessagesNameTheText()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The lambdas capture text by reference and throw away the results. An unknown kind makes
    // value() return an empty std::function. Calling that throws std::bad_function_call, which
    // raisedMessage does not catch.
    const QMap<QString, std::function<void()>> conversions = {
        {"integer", [&] { rtl::strToInt(text); }},
        {"float", [&] { rtl::strToFloat(text); }},
        {"currency", [&] { rtl::strToCurr(text); }},
        {"date", [&] { rtl::strToDate(text); }},
        {"dateTime", [&] { rtl::strToDateTime(text); }},
        {"trunc", [&] { rtl::trunc(text.toDouble()); }},
        {"division", [&] { rtl::decimalDiv(1, text.toDouble()); }},
    };
    QCOMPARE(raisedMessage(conversions.value(kind)), message);
}

// The rows show the accepted forms: surrounding ASCII blanks, an explicit + or -, leading zeros,
// and both ends of the 32-bit int range. The row for the most negative value shows it parses
// without overflow.
void TestRtl::strToIntAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("blanks around") << " 12\t" << 12;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << std::numeric_limits<int>::min();
}

void TestRtl::strToIntAccepts()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(rtl::strToInt(text), expected);
}

// A sign must touch the digits, a decimal point is refused, and one past either int limit is
// refused. Overflow is reported as not an integer, not with the range message. Full-width digits
// and a full-width blank are refused as well.
void TestRtl::strToIntRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("decimal") << "1.5";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("blank after sign") << "- 5";
    QTest::newRow("too large") << "2147483648";
    QTest::newRow("too small") << "-2147483649";
    QTest::newRow("full-width digits") << QStringLiteral("１２");
    QTest::newRow("full-width blank") << kFullWidthBlank + "12";
}

void TestRtl::strToIntRejects()
{
    QFETCH(QString, text);
    // The expected message comes from rtl::notAnIntegerMessage on the raw text. The test therefore
    // holds whatever wording that function produces, as long as strToInt uses it.
    QCOMPARE(raisedMessage([&] { rtl::strToInt(text); }),
             rtl::notAnIntegerMessage(text));
}

// Either side of the point may be empty, but not both. An exponent may use e or E and may carry a
// sign. ASCII blanks and a leading + are accepted, as with integers.
void TestRtl::strToFloatAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("negative exponent") << "25E-2" << 0.25;
    QTest::newRow("blanks around") << " 2.5 " << 2.5;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("negative") << "-88.5" << -88.5;
    QTest::newRow("price") << "94.05" << 94.05;
}

void TestRtl::strToFloatAccepts()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(rtl::strToFloat(text), expected);
}

// QCOMPARE finds -0.0 equal to 0.0 under IEEE rules, so the kept sign bit is checked separately
// with std::signbit. floatToStr still prints it without a minus.
void TestRtl::strToFloatKeepsNegativeZero()
{
    const double value = rtl::strToFloat(QStringLiteral("-0"));
    QCOMPARE(value, 0.0);
    QVERIFY(std::signbit(value));
    QCOMPARE(rtl::floatToStr(value), QStringLiteral("0"));
}

// A comma is never taken as a decimal separator, whatever the locale. "1e999" overflows to
// infinity and is refused under the not-a-number message. A full-width blank is refused on either
// side.
void TestRtl::strToFloatRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("comma") << "1,5";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("lone point") << ".";
    QTest::newRow("lone minus") << "-";
    QTest::newRow("minus after digit") << "5-";
    QTest::newRow("bare exponent") << "1e";
    QTest::newRow("overflow") << "1e999";
    QTest::newRow("full-width digits") << QStringLiteral("１２");
    QTest::newRow("full-width blank before") << kFullWidthBlank + "1";
    QTest::newRow("full-width blank after") << "1" + kFullWidthBlank;
}

void TestRtl::strToFloatRejects()
{
    QFETCH(QString, text);
    QCOMPARE(raisedMessage([&] { rtl::strToFloat(text); }),
             rtl::notAFloatMessage(text));
}

// strToCurr rounds half to even at the fourth decimal. "1.00005" is treated as an exact tie and
// goes to the even digit 0, giving 1.0. "1.00015" gives 1.0002, and "-2.00025" gives -2.0002, not
// away from zero. These doubles are not exactly halfway in binary, so ties are judged on the
// decimal value.
void TestRtl::strToCurrRoundsToFourDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("above half") << "1.23456" << 1.2346;
    QTest::newRow("below half") << "1.23454" << 1.2345;
    QTest::newRow("tie to even down") << "1.00005" << 1.0;
    QTest::newRow("tie to even up") << "1.00015" << 1.0002;
    QTest::newRow("negative tie") << "-2.00025" << -2.0002;
}

void TestRtl::strToCurrRoundsToFourDecimals()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(rtl::strToCurr(text), expected);
}

void TestRtl::strToCurrRejectsLikeFloat()
{
    QCOMPARE(raisedMessage([] { rtl::strToCurr(QStringLiteral("1,5")); }),
             rtl::notAFloatMessage(QStringLiteral("1,5")));
    // In binary 0.1 + 0.2 is slightly above 0.3. toCurrency rounds it at four decimals to the very
    // double that the literal 0.3 denotes, so QCOMPARE's fuzzy compare is not what makes this
    // pass.
    QCOMPARE(rtl::toCurrency(0.1 + 0.2), 0.3);
}

// Every booked amount is converted here: only the form the money keys type, whatever arrived
// in the edit; the value read (empty: refused as no number).
void TestRtl::strToCurrTakesOnlyPlainAmounts_data()
{
    // isPlainAmount is true only for digits with at most one point, where the point may lead or
    // trail. strToCurr is looser than that and still takes blanks around and a leading minus. It
    // is stricter than strToFloat, though: "1e5", "25E-2", "+3" and "--3" parse as floats but are
    // refused here.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");   // isPlainAmount of the text
    QTest::addColumn<QString>("value");
    QTest::newRow("digits") << "100000" << true << "100000";
    QTest::newRow("trailing point") << "5." << true << "5";
    QTest::newRow("leading point") << ".5" << true << "0.5";
    QTest::newRow("blanks around") << " 12.5 " << false << "12.5";
    QTest::newRow("minus, a withdrawal") << "-1000" << false << "-1000";
    QTest::newRow("exponent") << "1e5" << false << "";
    QTest::newRow("large exponent") << "9e8" << false << "";
    QTest::newRow("negative exponent") << "-1e3" << false << "";
    QTest::newRow("exponent in capitals") << "25E-2" << false << "";
    QTest::newRow("plus") << "+3" << false << "";
    QTest::newRow("minus twice") << "--3" << false << "";
    QTest::newRow("blank after minus") << "- 3" << false << "";
    QTest::newRow("lone point") << "." << false << "";
    QTest::newRow("full-width digits") << QStringLiteral("１２") << false << "";
}

// When value is empty, the text must be refused with the float message. Otherwise strToCurr must
// equal strToFloat of the normalised value. For example, " 12.5 " must equal strToFloat("12.5"),
// which is 12.5.
void TestRtl::strToCurrTakesOnlyPlainAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QFETCH(QString, value);
    QCOMPARE(rtl::isPlainAmount(text), plain);
    if (value.isEmpty())
        QCOMPARE(raisedMessage([&] { rtl::strToCurr(text); }), rtl::notAFloatMessage(text));
    else
        QCOMPARE(rtl::strToCurr(text), rtl::strToFloat(value));
}

// floatToStr prints at most 15 significant digits, so 1/3 gives fifteen 3s and 2/3 ends in 7.
// Values from 0.0001 up to 15 integer digits print in fixed form with no trailing zeros. 1e15 and
// 0.00001 switch to a mantissa, "E" and a bare exponent. Non-finite values print as INF, -INF and
// NAN.
void TestRtl::floatToStrGeneralForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("change") << 100 - 88.5 << "11.5";
    QTest::newRow("price") << 94.05 << "94.05";
    QTest::newRow("whole") << 95.0 << "95";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints as "0", matching the strToFloat test above.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("sixteen digits") << 1e15 << "1E15";
    QTest::newRow("large") << 1e20 << "1E20";
    QTest::newRow("large mantissa") << -1.25e20 << "-1.25E20";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    QTest::newRow("small") << 0.00001 << "1E-5";
    QTest::newRow("small mantissa") << 1.5e-7 << "1.5E-7";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "INF";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-INF";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NAN";
}

void TestRtl::floatToStrGeneralForm()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(rtl::floatToStr(value), expected);
}

// formatMoney always prints two decimals and rounds half away from zero on the decimal value.
// 1.005 and 2.675 round up even though their doubles lie just below the half. -0.005 gives -0.01.
// -0.001 rounds to zero and loses its minus. 1e20 prints in full, with no exponent.
void TestRtl::formatMoneyTwoDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("one decimal") << 12.5 << "12.50";
    QTest::newRow("whole") << 95.0 << "95.00";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.30";
    QTest::newRow("half up 1.005") << 1.005 << "1.01";
    QTest::newRow("half up 2.675") << 2.675 << "2.68";
    QTest::newRow("below half") << 1234567.894 << "1234567.89";
    QTest::newRow("negative") << -1.5 << "-1.50";
    QTest::newRow("negative half away") << -0.005 << "-0.01";
    QTest::newRow("negative rounding to zero") << -0.001 << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0.00";
    QTest::newRow("large") << 1e20 << "100000000000000000000.00";
}

void TestRtl::formatMoneyTwoDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(rtl::formatMoney(value), expected);
}

// digit is the power of ten of the last kept place: 0 keeps units, -2 keeps hundredths, 2 keeps
// hundreds. Ties go to the even digit. 94.05 at -1 gives 94 and 94.15 gives 94.2. 1250 at 2 gives
// 1200 and 1350 gives 1400. This differs from formatMoney: 1.005 at -2 gives 1 here.
void TestRtl::roundToHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0: tie down to even") << 2.5 << 0 << "2";
    QTest::newRow("0: tie up to even") << 3.5 << 0 << "4";
    QTest::newRow("0: negative tie") << -2.5 << 0 << "-2";
    QTest::newRow("0: above half") << 2.51 << 0 << "3";
    QTest::newRow("-1: tie to even 0") << 94.05 << -1 << "94";
    QTest::newRow("-1: tie to even 2") << 94.15 << -1 << "94.2";
    // decimalMul(1.5, 0.95) is exactly 1.425. Its remainder past the tenths is 0.025, below half
    // of 0.1, so it rounds down to 1.4.
    QTest::newRow("-1: 1.5 x 0.95 below half") << rtl::decimalMul(1.5, 0.95) << -1 << "1.4";
    QTest::newRow("-2: 1.005 is a tie") << 1.005 << -2 << "1";
    // decimalMul(1.25, 0.9) is exactly 1.125, a tie at the hundredths. The kept digit 2 is even,
    // so the result is 1.12.
    QTest::newRow("-2: 1.25 x 0.9 tie down") << rtl::decimalMul(1.25, 0.9) << -2 << "1.12";
    QTest::newRow("-2: tie up") << 1.135 << -2 << "1.14";
    QTest::newRow("-2: 0.295 tie up") << 0.295 << -2 << "0.3";
    QTest::newRow("-2: already exact") << rtl::decimalMul(99, 0.95) << -2 << "94.05";
    QTest::newRow("-2: binary noise") << 0.1 + 0.2 << -2 << "0.3";
    QTest::newRow("2: tie to even") << 1250.0 << 2 << "1200";
    QTest::newRow("2: tie up") << 1350.0 << 2 << "1400";
    QTest::newRow("-4: currency") << 1.23456 << -4 << "1.2346";
}

void TestRtl::roundToHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, digit);
    QFETCH(QString, expected);
    // Both checks are needed. The text check shows the decimal digits, and the double check below
    // it would also catch a result that prints the same but differs in the last bits.
    const double rounded = rtl::roundTo(value, digit);
    QCOMPARE(rtl::floatToStr(rounded), expected);
    // The result is the double nearest to the decimal, not one near it.
    QCOMPARE(rounded, expected.toDouble());
}

// trunc drops the fraction towards zero into a qint64: 2.9 gives 2 and -2.9 gives -2. In binary,
// 29/100*100 lands just below 29 and truncates to 28. The decimal forms give exactly 29. 5e12
// shows the result is not limited to int.
void TestRtl::truncTowardsZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("positive") << 2.9 << qint64(2);
    QTest::newRow("negative") << -2.9 << qint64(-2);
    QTest::newRow("whole") << 29.0 << qint64(29);
    QTest::newRow("binary product") << 29.0 / 100 * 100 << qint64(28);
    QTest::newRow("decimal product") << rtl::decimalMul(rtl::decimalDiv(29, 100), 100) << qint64(29);
    QTest::newRow("beyond int") << 5e12 << qint64(5000000000000);
}

void TestRtl::truncTowardsZero()
{
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(rtl::trunc(value), expected);
}

// ±1e19 lies outside the qint64 range of about ±9.22e18, and NaN has no integer value. All three
// raise the range message rather than returning a clamped or undefined number.
void TestRtl::truncRejectsOutOfRange_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("too large") << 1e19;
    QTest::newRow("too small") << -1e19;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void TestRtl::truncRejectsOutOfRange()
{
    QFETCH(double, value);
    QCOMPARE(raisedMessage([&] { rtl::trunc(value); }),
             rtl::outOfRangeMessage());
}

// Each expected value is a plain double literal. The product must land on the double nearest the
// decimal result rounded at 12 decimals. So (1/3)*3 gives exactly 1.0, and 1e-13 falls below the
// 12th decimal and gives 0.
void TestRtl::decimalMulExact_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.1 x 3") << 0.1 << 3.0 << 0.3;
    QTest::newRow("tie price") << 1.25 << 0.9 << 1.125;
    QTest::newRow("discount") << 1.5 << 0.95 << 1.425;
    QTest::newRow("price x discount") << 99.0 << 0.95 << 94.05;
    QTest::newRow("percent back") << 0.29 << 100.0 << 29.0;
    QTest::newRow("sign") << -2.0 << 0.5 << -1.0;
    QTest::newRow("zero") << 0.0 << 5.5 << 0.0;
    QTest::newRow("large") << 123456.789 << 1000.0 << 123456789.0;
    QTest::newRow("third rounds at 12 decimals") << 1.0 / 3 << 3.0 << 1.0;
    QTest::newRow("below 12 decimals") << 1e-13 << 1.0 << 0.0;
}

void TestRtl::decimalMulExact()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    QCOMPARE(rtl::decimalMul(a, b), expected);
}

// Quotients are rounded half to even at 12 decimals: 1/3 gives 0.333333333333 and 2/3 ends in 7.
// 5/1e13 is 5e-13, exactly half of 1e-12, so it goes to even 0. 6/1e13 is above half, so it gives
// 1e-12.
void TestRtl::decimalDivExact_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");
    QTest::newRow("percent") << 29.0 << 100.0 << 0.29;
    QTest::newRow("price per hundred") << 94.05 << 100.0 << 0.9405;
    QTest::newRow("eighth") << 1.0 << 8.0 << 0.125;
    QTest::newRow("sign") << -1.0 << 4.0 << -0.25;
    QTest::newRow("third") << 1.0 << 3.0 << 0.333333333333;
    QTest::newRow("two thirds") << 2.0 << 3.0 << 0.666666666667;
    QTest::newRow("large") << 1e20 << 4.0 << 2.5e19;
    QTest::newRow("tie at 12 decimals to even") << 5.0 << 1e13 << 0.0;
    QTest::newRow("above half at 12 decimals") << 6.0 << 1e13 << 1e-12;
    QTest::newRow("zero") << 0.0 << 7.0 << 0.0;
}

void TestRtl::decimalDivExact()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    QCOMPARE(rtl::decimalDiv(a, b), expected);
}

// A zero divisor raises divisionByZeroMessage instead of returning infinity or NaN. The message
// takes no argument, so it never quotes the dividend.
void TestRtl::decimalDivByZeroRaises()
{
    QCOMPARE(raisedMessage([] { rtl::decimalDiv(1, 0); }),
             rtl::divisionByZeroMessage());
}

void TestRtl::decimalFormsMakeWholeProducts()
{
    // This guards the premise: if plain binary arithmetic ever gave 29 here, the next line would
    // show nothing about decimalMul.
    QVERIFY(29.0 / 100 * 100 != 29.0); // the binary noise the decimal forms avoid
    QCOMPARE(rtl::decimalMul(rtl::decimalDiv(29, 100), 100), 29.0);
    QCOMPARE(rtl::floatToStr(rtl::decimalMul(0.1, 3)), QStringLiteral("0.3"));
}

// Dates print as yyyy-MM-dd and times as HH:mm:ss, both zero-padded. dateTimeToStr leaves out the
// time only at exactly midnight, and one second later prints it in full. An invalid date or
// date-time gives an empty string.
void TestRtl::dateTexts()
{
    const QDate date(2026, 1, 5);
    QCOMPARE(rtl::dateToStr(date), QStringLiteral("2026-01-05"));
    QCOMPARE(rtl::timeToStr(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
    QCOMPARE(rtl::dateTimeToStr(QDateTime(date, QTime(9, 5, 3))), QStringLiteral("2026-01-05 09:05:03"));
    QCOMPARE(rtl::dateTimeToStr(QDateTime(date, QTime(0, 0))), QStringLiteral("2026-01-05"));
    QCOMPARE(rtl::dateTimeToStr(QDateTime(date, QTime(0, 0, 1))), QStringLiteral("2026-01-05 00:00:01"));
    QCOMPARE(rtl::dateToStr(QDate()), QString());
    QCOMPARE(rtl::dateTimeToStr(QDateTime()), QString());
}

// Dash or slash separators work, month and day may be unpadded, ASCII blanks around are trimmed,
// and a leap day is checked against the real calendar.
void TestRtl::strToDateAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("short parts") << "2026-1-5" << QDate(2026, 1, 5);
    QTest::newRow("padded") << "2026-01-05" << QDate(2026, 1, 5);
    QTest::newRow("slashes") << "2026/1/5" << QDate(2026, 1, 5);
    QTest::newRow("blanks around") << " 2026-12-31 " << QDate(2026, 12, 31);
    QTest::newRow("leap day") << "2024-2-29" << QDate(2024, 2, 29);
}

// strToDate and tryStrToDate must accept the same texts. The try form reports success by its
// return value and writes the date through the pointer.
void TestRtl::strToDateAccepts()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(rtl::strToDate(text), expected);
    QDate parsed;
    QVERIFY(rtl::tryStrToDate(text, &parsed));
    QCOMPARE(parsed, expected);
}

// Impossible days, a day 29 outside a leap year, month 13, a two-digit year, a trailing time and a
// full-width blank are all refused.
void TestRtl::strToDateRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("no such day") << "2026-2-30";
    QTest::newRow("not a leap year") << "2026-2-29";
    QTest::newRow("no such month") << "2026-13-1";
    QTest::newRow("two-digit year") << "26-1-5";
    QTest::newRow("with time") << "2026-1-5 10:00";
    QTest::newRow("full-width blank") << kFullWidthBlank + "2026-1-5";
}

void TestRtl::strToDateRejects()
{
    QFETCH(QString, text);
    QCOMPARE(raisedMessage([&] { rtl::strToDate(text); }), rtl::notADateMessage(text));
    // The sentinel date proves tryStrToDate leaves its output untouched on failure, so callers can
    // prefill a default.
    QDate untouched(2000, 1, 1);
    QVERIFY(!rtl::tryStrToDate(text, &untouched));
    QCOMPARE(untouched, QDate(2000, 1, 1));
}

// A date alone means midnight. A time needs hours and minutes, with seconds optional. Parts may be
// unpadded, and a space or an ISO "T" separates date and time.
void TestRtl::strToDateTimeAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDate date(2026, 1, 5);
    QTest::newRow("date only") << "2026-1-5" << QDateTime(date, QTime(0, 0));
    QTest::newRow("hours and minutes") << "2026-01-05 10:00" << QDateTime(date, QTime(10, 0));
    QTest::newRow("seconds") << "2026-01-05 10:00:30" << QDateTime(date, QTime(10, 0, 30));
    QTest::newRow("short parts") << "2026/1/5 9:5:3" << QDateTime(date, QTime(9, 5, 3));
    QTest::newRow("iso T") << "2026-01-05T23:59:59" << QDateTime(date, QTime(23, 59, 59));
}

void TestRtl::strToDateTimeAccepts()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(rtl::strToDateTime(text), expected);
}

// A time of hours alone is refused, as is hour 25. An impossible day is refused even when the time
// is valid.
void TestRtl::strToDateTimeRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "x";
    QTest::newRow("no such hour") << "2026-01-05 25:00";
    QTest::newRow("hour only") << "2026-01-05 10";
    QTest::newRow("no such day") << "2026-02-30 10:00";
}

void TestRtl::strToDateTimeRejects()
{
    QFETCH(QString, text);
    QCOMPARE(raisedMessage([&] { rtl::strToDateTime(text); }),
             rtl::notADateTimeMessage(text));
}

// Null values of any type give "". Booleans become "True" and "False". Doubles follow floatToStr,
// so 0.1 + 0.2 gives "0.3". A QDateTime at midnight prints only its date. Strings that read as a
// date-time are reprinted with a space in place of "T". Other strings, trailing blanks included,
// pass through unchanged, and bytes are read as UTF-8.
void TestRtl::valueToText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    const QDate date(2026, 12, 12);
    QTest::newRow("invalid") << QVariant() << "";
    // QVariant built from a QMetaType holds a null value of that type. It is not an invalid
    // variant, so this row differs from the one above.
    QTest::newRow("null number") << QVariant(QMetaType::fromType<double>()) << "";
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << "";
    QTest::newRow("true") << QVariant(true) << "True";
    QTest::newRow("false") << QVariant(false) << "False";
    QTest::newRow("int") << QVariant(42) << "42";
    QTest::newRow("long long") << QVariant(qlonglong(-7000000000)) << "-7000000000";
    QTest::newRow("whole double") << QVariant(95.0) << "95";
    QTest::newRow("double") << QVariant(94.05) << "94.05";
    QTest::newRow("double noise") << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("midnight") << QVariant(QDateTime(date, QTime(0, 0))) << "2026-12-12";
    QTest::newRow("date-time") << QVariant(QDateTime(date, QTime(10, 0))) << "2026-12-12 10:00:00";
    QTest::newRow("date") << QVariant(date) << "2026-12-12";
    QTest::newRow("time") << QVariant(QTime(8, 0)) << "08:00:00";
    QTest::newRow("stored date-time") << QVariant("2026-12-12 10:00:00") << "2026-12-12 10:00:00";
    QTest::newRow("iso date-time") << QVariant("2026-12-12T10:00:00") << "2026-12-12 10:00:00";
    QTest::newRow("stored date") << QVariant("2026-12-12") << "2026-12-12";
    // The leading letters stop this from reading as a date-time, so the "T" is not replaced.
    QTest::newRow("text with T") << QVariant("Tee 2026-12-12T10") << "Tee 2026-12-12T10";
    QTest::newRow("text") << QVariant(QStringLiteral("会员 ")) << QStringLiteral("会员 ");
    QTest::newRow("bytes") << QVariant(QStringLiteral("中文").toUtf8()) << QStringLiteral("中文");
}

void TestRtl::valueToText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(rtl::valueToText(value), expected);
}

// The result is true when every character is an ASCII digit or appears in others. Empty text
// passes. How often or where an allowed character appears is not checked, so "-1.-2." passes with
// "-.". U+FF11, the full-width one, fails.
void TestRtl::onlyDigitsOr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("others");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << "" << true;
    QTest::newRow("digits") << "0123456789" << "" << true;
    QTest::newRow("point not allowed") << "1.5" << "" << false;
    QTest::newRow("point allowed") << "1.5" << "." << true;
    QTest::newRow("minus and points") << "-1.-2." << "-." << true;
    QTest::newRow("minus not allowed") << "-1" << "." << false;
    QTest::newRow("full-width digit") << QString(QChar(0xFF11)) << "" << false;
    QTest::newRow("blank") << "1 2" << "." << false;
}

void TestRtl::onlyDigitsOr()
{
    QFETCH(QString, text);
    QFETCH(QString, others);
    QFETCH(bool, expected);
    QCOMPARE(rtl::onlyDigitsOr(text, others), expected);
}

// The generated main uses QCoreApplication, with no GUI. The moc include is needed because this
// .cpp defines a Q_OBJECT class.
QTEST_GUILESS_MAIN(TestRtl)
#include "tst_rtl.moc"
