/*
 * Checks the number helpers behind figures shown to the user. They round ties to the even digit,
 * write text with a fixed two or three decimals or as short as possible in a given locale, and
 * read the number at the start of a text. Two-decimal figures round ties to the even digit, while
 * the three-decimal text rounds them away from zero.
 */
#include "text/localenumbers.h"

#include <QTest>

using namespace qm::text;
using namespace Qt::StringLiterals;

namespace {

// Fixed locales keep the expected text independent of the system locale: English writes a decimal
// point and groups with commas, German does the reverse.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

class TestLocaleNumbers : public QObject
{
    Q_OBJECT

private slots:
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // Ties go to the even last digit: 2.665 cut to two places ends in the even 6, so it stays
        // 2.66; 2.675 would end in the odd 7, so it goes up to 2.68.
        QTest::newRow("half below even digit goes down") << 2.665 << 2 << 2.66;
        QTest::newRow("half above odd digit goes up") << 2.675 << 2 << 2.68;
        // This row expects the stored binary value to decide when it lies below a written tie, so
        // 1.005 becomes 1.0 and not 1.01.
        QTest::newRow("written half whose binary form is below") << 1.005 << 2 << 1.0;
        QTest::newRow("0.125 to 0.12") << 0.125 << 2 << 0.12;
        QTest::newRow("0.135 to 0.14") << 0.135 << 2 << 0.14;
        // Negative values mirror positive ones: -0.125 keeps the even 2 and becomes -0.12.
        QTest::newRow("negative half to even") << -0.125 << 2 << -0.12;
        QTest::newRow("2.5 to 2") << 2.5 << 0 << 2.0;
        QTest::newRow("3.5 to 4") << 3.5 << 0 << 4.0;
        QTest::newRow("above half goes up") << 0.12501 << 2 << 0.13;
        QTest::newRow("third of 100") << 100.0 / 3 << 2 << 33.33;
        QTest::newRow("two thirds of 100") << 200.0 / 3 << 2 << 66.67;
        QTest::newRow("tiny to zero") << 0.0001 << 2 << 0.0;
        // 0.005 is a tie between 0.00 and 0.01 and goes to the even 0.00; in the next row 9.995
        // carries through every digit to 10.0.
        QTest::newRow("half of the last place at zero") << 0.005 << 2 << 0.0;
        QTest::newRow("carry into the next digit") << 9.995 << 2 << 10.0;
        QTest::newRow("already short") << 12.5 << 2 << 12.5;
        // A double this large has no fractional part, so it comes back unchanged.
        QTest::newRow("large number untouched") << 1e20 << 2 << 1e20;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(qm::text::roundHalfEven(value, decimals), expected);
    }

    void formatTwoDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole number") << 3.0 << kEnglish << u"3.00"_s;
        QTest::newRow("hundred") << 100.0 << kEnglish << u"100.00"_s;
        // Two decimals are always written, with the locale's grouping and a zero before the
        // decimal separator.
        QTest::newRow("grouping and leading zero") << 1234.5 << kEnglish << u"1,234.50"_s;
        QTest::newRow("fraction has leading zero") << 0.5 << kEnglish << u"0.50"_s;
        QTest::newRow("half to even") << 0.125 << kEnglish << u"0.12"_s;
        // A negative value that rounds to zero is written without a minus sign.
        QTest::newRow("negative rounding to zero") << -0.001 << kEnglish << u"0.00"_s;
        QTest::newRow("German separator and grouping") << 1234.5 << kGerman << u"1.234,50"_s;
        QTest::newRow("German half to even") << 2.675 << kGerman << u"2,68"_s;
        QTest::newRow("a quarter of the keywords") << 100.0 / 4 << kGerman << u"25,00"_s;
    }
    void formatTwoDecimals()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(qm::text::formatTwoDecimals(value, locale), expected);
    }

    void threeDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("rounded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a third") << 100.0 / 3 << kEnglish << 33.333 << u"33.333"_s;
        // Trailing zeros are dropped, so 50 is written with no decimal separator at all.
        QTest::newRow("a half") << 50.0 << kEnglish << 50.0 << u"50"_s;
        QTest::newRow("a fifteenth") << 100.0 / 15 << kEnglish << 6.667 << u"6.667"_s;
        // The format rounds halves away from zero, unlike the two-decimal figures.
        QTest::newRow("half goes away from zero") << 0.0625 << kEnglish << 0.063 << u"0.063"_s;
        // 2.0005 is a tie at the third place and goes away from zero, to 2.001.
        QTest::newRow("small half") << 2.0005 << kEnglish << 2.001 << u"2.001"_s;
        QTest::newRow("below the third decimal") << 0.0004 << kEnglish << 0.0 << u"0"_s;
        QTest::newRow("trailing zeros dropped") << 12.5004 << kEnglish << 12.5 << u"12.5"_s;
        QTest::newRow("German separator") << 100.0 / 3 << kGerman << 33.333 << u"33,333"_s;
        // The three-decimal text has no grouping: 12345.6789 becomes 12345,679 in German.
        QTest::newRow("no grouping") << 12345.6789 << kGerman << 12345.679 << u"12345,679"_s;
    }
    void threeDecimals()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        QFETCH(double, rounded);
        QFETCH(QString, expected);
        QCOMPARE(roundThreeDecimals(value), rounded);
        QCOMPARE(threeDecimalsText(value, locale), expected);
    }

    void shortestText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one decimal") << 12.5 << kEnglish << u"12.5"_s;
        QTest::newRow("zero") << 0.0 << kEnglish << u"0"_s;
        // Negative zero is written as 0, without a sign.
        QTest::newRow("negative zero") << -0.0 << kEnglish << u"0"_s;
        QTest::newRow("two decimals") << 33.33 << kEnglish << u"33.33"_s;
        QTest::newRow("whole") << 100.0 << kEnglish << u"100"_s;
        // No grouping separator is written, so 1234567.5 stays one unbroken run of digits.
        QTest::newRow("no grouping") << 1234567.5 << kEnglish << u"1234567.5"_s;
        QTest::newRow("negative") << -2.25 << kEnglish << u"-2.25"_s;
        QTest::newRow("German decimal comma") << 12.5 << kGerman << u"12,5"_s;
        QTest::newRow("German without grouping") << 1234.5 << kGerman << u"1234,5"_s;
    }
    void shortestText()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(qm::text::shortestText(value, locale), expected);
    }

    void shortestTwoDecimalsText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a third") << 100.0 / 3 << kEnglish << u"33.33"_s;
        QTest::newRow("one decimal stays one") << 12.5 << kEnglish << u"12.5"_s;
        QTest::newRow("half to even") << 0.125 << kEnglish << u"0.12"_s;
        // The value is first rounded to two places with ties to even, then written as short as
        // possible: 49.999 becomes 50.00 and so "50".
        QTest::newRow("rounds to whole") << 49.999 << kEnglish << u"50"_s;
        QTest::newRow("German") << 200.0 / 3 << kGerman << u"66,67"_s;
    }
    void shortestTwoDecimalsText()
    {
        QFETCH(double, value);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(qm::text::shortestTwoDecimalsText(value, locale), expected);
    }

    // Reading stops at the first character that cannot continue the number, and a text with no
    // number gives 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("digits then letters") << u"12abc"_s << 12.0;
        QTest::newRow("no number") << u"abc"_s << 0.0;
        // Leading blanks are skipped, but a blank after the digits ends the number, as with "12
        // 34".
        QTest::newRow("leading blanks and decimals") << u" 3.5x"_s << 3.5;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("blanks only") << u"   "_s << 0.0;
        QTest::newRow("minus sign") << u"-4 pages"_s << -4.0;
        QTest::newRow("plus sign") << u"+7"_s << 7.0;
        // A sign with no digits after it gives 0.
        QTest::newRow("sign alone") << u"-"_s << 0.0;
        // Only one decimal point is read: the second point in "1.2.3" ends the number at 1.2. A
        // comma is not read as a decimal point, so "1,5" gives 1.
        QTest::newRow("second point ends it") << u"1.2.3"_s << 1.2;
        QTest::newRow("point first") << u".5"_s << 0.5;
        QTest::newRow("comma is no decimal point") << u"1,5"_s << 1.0;
        QTest::newRow("blank ends it") << u"12 34"_s << 12.0;
        QTest::newRow("leading zeros") << u"007"_s << 7.0;
        QTest::newRow("percent sign after") << u"33.33%"_s << 33.33;
        QTest::newRow("seconds label") << u"30"_s << 30.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(qm::text::leadingNumber(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestLocaleNumbers)
#include "test_localenumbers.moc"
