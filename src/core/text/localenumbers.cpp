/*
 * Rounds a value through the decimal digits of its 15-significant-digit form rather than its
 * binary one, and formats the result with QLocale in fixed or shortest form. leadingNumber reads
 * the number at the start of a text with '.' as the point in every locale.
 */
#include "localenumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qm::text {

namespace {

constexpr int kSignificantDigits = 15;

enum class Tie
{
    ToEven,
    AwayFromZero
};

// Rounds the decimal form of the value (15 significant digits) at `decimals` places.
double roundDecimal(double value, int decimals, Tie tie)
{
    if (!std::isfinite(value) || value == 0.0 || decimals < 0 || decimals > 15)
        return value;
    char buffer[40];
    // With 14 digits after the point the text has 15 significant digits: 2.675 gives
    // "2.67500000000000e+00", so the digits are "267500000000000" and the exponent is 0.
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
    // buffer: d.dddddddddddddde[+-]xx
    QByteArray digits;
    const char *p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits.append(*p);
    }
    const int exponent = std::atoi(p + 1);
    // For 2.675 at 2 decimals kept is 0 + 2 + 1 = 3, whole becomes 267, and the next digit is a
    // lone 5: a tie that the even rule rounds up to 268, giving 2.68.
    const int kept = exponent + decimals + 1; // digits at or above the last kept place
    // When every digit is kept there is nothing to round.
    if (kept >= kSignificantDigits)
        return value;
    qint64 whole = 0;
    for (int i = 0; i < kept; ++i)
        whole = whole * 10 + (digits[i] - '0');
    bool up = false;
    // A negative kept means the value is below half of the last place: 0.0004 at 2 decimals has
    // kept -1 and becomes 0. With kept 0, 0.006 rounds up to whole 1, giving 0.01.
    if (kept >= 0) {
        const int first = digits[kept] - '0';
        bool restZero = true;
        for (int i = kept + 1; i < kSignificantDigits; ++i)
            restZero = restZero && digits[i] == '0';
        if (first > 5 || (first == 5 && !restZero))
            up = true;
        else if (first == 5)
            up = tie == Tie::AwayFromZero || (whole % 2 == 1);
    }
    if (up)
        ++whole;
    const double magnitude = double(whole) / std::pow(10.0, decimals);
    return value < 0 ? -magnitude : magnitude;
}

QLocale withoutGrouping(const QLocale &locale)
{
    QLocale plain = locale;
    // Turning grouping off keeps shortestText free of separators such as "1,234".
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain;
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    return roundDecimal(value, decimals, Tie::ToEven);
}

double roundHalfAwayFromZero(double value, int decimals)
{
    return roundDecimal(value, decimals, Tie::AwayFromZero);
}

QString formatTwoDecimals(double value, const QLocale &locale)
{
    const double rounded = roundHalfEven(value, 2);
    // Turns a negative zero into 0 so that "-0.00" is never shown.
    return locale.toString(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}

double roundThreeDecimals(double value)
{
    return roundHalfAwayFromZero(value, 3);
}

QString threeDecimalsText(double value, const QLocale &locale)
{
    return shortestText(roundThreeDecimals(value), locale);
}

QString shortestText(double value, const QLocale &locale)
{
    // Negative zero reads as plain 0.
    return withoutGrouping(locale).toString(value == 0.0 ? 0.0 : value, 'f',
                                            QLocale::FloatingPointShortest);
}

QString shortestTwoDecimalsText(double value, const QLocale &locale)
{
    return shortestText(roundHalfEven(value, 2), locale);
}

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    QByteArray number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number.append(char(text[i++].unicode()));
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            number.append(char(c));
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number.append('.');
            seenPoint = true;
        } else {
            // A second point ends the number: "12.5.3" reads as 12.5.
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    const double result = std::strtod(number.constData(), nullptr);
    // Negative zero, for example from "-0", is returned as 0.
    return result == 0.0 ? 0.0 : result;
}

} // namespace qm::text
