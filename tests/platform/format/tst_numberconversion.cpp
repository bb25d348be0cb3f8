/*
 * Checks that numbers become plain text and are read back with the decimal separator of the
 * settings. Each table feeds the test method named like it without _data, row by row. floatToStr
 * rows carry the text for both locales, strToFloat rows name one locale each, and the round trip
 * joins the two functions. Settings are made afresh from a locale name for each use, so the tests
 * do not affect one another.
 */
#include "NumberFormat.h"

#include "Exception.h"

#include <QTest>

#include <limits>

using format::RegionalSettings;
using namespace Qt::StringLiterals;

namespace {

// QLocale falls back to the C locale for a name it does not know, so a misspelt one would test
// other settings without an error.
RegionalSettings settingsFor(const QString& locale) {
    return RegionalSettings::fromLocale(QLocale(locale));
}

} // namespace

class tst_NumberConversion : public QObject {
    Q_OBJECT

private slots:
    // Plain text of a number: 15 significant digits, no thousands separators, fixed
    // notation from 0.00001 up to 15 integer digits, else d.dddE[-]x.
    void floatToStr_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("brazil");
        QTest::addColumn<QString>("us");
        QTest::newRow("zero") << 0.0 << u"0"_s << u"0"_s;
        QTest::newRow("negative zero") << -0.0 << u"0"_s << u"0"_s;
        QTest::newRow("whole") << 100.0 << u"100"_s << u"100"_s;
        QTest::newRow("company code") << 12.0 << u"12"_s << u"12"_s;
        QTest::newRow("negative fraction") << -1.5 << u"-1,5"_s << u"-1.5"_s;
        QTest::newRow("no grouping") << 1234567.891 << u"1234567,891"_s << u"1234567.891"_s;
        // The sum is stored as about 0.30000000000000004; at 15 significant digits the tail rounds
        // away, and the zeros left at the end are dropped.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << u"0,3"_s << u"0.3"_s;
        QTest::newRow("one third") << 1.0 / 3.0 << u"0,333333333333333"_s << u"0.333333333333333"_s;
        QTest::newRow("two thirds rounded")
            << 2.0 / 3.0 << u"0,666666666666667"_s << u"0.666666666666667"_s;
        QTest::newRow("day count") << 45292.5 << u"45292,5"_s << u"45292.5"_s;
        QTest::newRow("15 integer digits")
            << 999999999999999.0 << u"999999999999999"_s << u"999999999999999"_s;
        // 1e15 is the first whole number with 16 digits, so it changes to scientific notation, one
        // above the 999999999999999 of the row before. The exponent has no plus sign and no
        // leading zeros.
        QTest::newRow("16 integer digits") << 1e15 << u"1E15"_s << u"1E15"_s;
        QTest::newRow("large rounded")
            << 123456789012345678.0 << u"1,23456789012346E17"_s << u"1.23456789012346E17"_s;
        QTest::newRow("small fixed") << 0.0001 << u"0,0001"_s << u"0.0001"_s;
        QTest::newRow("smallest fixed") << 0.00001 << u"0,00001"_s << u"0.00001"_s;
        // One decimal place beyond 0.00001, the smallest power of ten still written in fixed
        // notation.
        QTest::newRow("small scientific") << 0.000001 << u"1E-6"_s << u"1E-6"_s;
        QTest::newRow("negative small scientific") << -1.5e-10 << u"-1,5E-10"_s << u"-1.5E-10"_s;
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << u"NAN"_s << u"NAN"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"INF"_s
                                  << u"INF"_s;
        QTest::newRow("minus infinity")
            << -std::numeric_limits<double>::infinity() << u"-INF"_s << u"-INF"_s;
    }
    void floatToStr() {
        QFETCH(double, value);
        QFETCH(QString, brazil);
        QFETCH(QString, us);
        // A failed QCOMPARE returns from the method by default, so the en_US text is checked only
        // when the Brazilian one is right.
        QCOMPARE(format::floatToStr(value, settingsFor(u"pt_BR"_s)), brazil);
        QCOMPARE(format::floatToStr(value, settingsFor(u"en_US"_s)), us);
    }

    void strToFloat_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal comma") << u"pt_BR"_s << u"1234,5"_s << 1234.5;
        QTest::newRow("decimal point") << u"en_US"_s << u"1234.5"_s << 1234.5;
        QTest::newRow("whole") << u"pt_BR"_s << u"12"_s << 12.0;
        QTest::newRow("blanks trimmed") << u"pt_BR"_s << u"  12,5 \t"_s << 12.5;
        QTest::newRow("negative") << u"pt_BR"_s << u"-0,25"_s << -0.25;
        QTest::newRow("plus sign") << u"en_US"_s << u"+3"_s << 3.0;
        QTest::newRow("leading zeros") << u"pt_BR"_s << u"007"_s << 7.0;
        // Digits may be absent on one side of the separator but not on both: strToFloatRejects
        // refuses a lone comma.
        QTest::newRow("no integer digits") << u"pt_BR"_s << u",5"_s << 0.5;
        QTest::newRow("no decimal digits") << u"pt_BR"_s << u"5,"_s << 5.0;
        QTest::newRow("exponent") << u"pt_BR"_s << u"1,5E3"_s << 1500.0;
        QTest::newRow("negative exponent") << u"en_US"_s << u"1.5e-2"_s << 0.015;
        QTest::newRow("exponent with plus") << u"en_US"_s << u"2E+2"_s << 200.0;
        QTest::newRow("plain text round trip")
            << u"pt_BR"_s << u"0,333333333333333"_s << 0.333333333333333;
    }
    void strToFloat() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(format::strToFloat(text, settingsFor(locale)), expected);
    }

    void strToFloatRejects_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << u"pt_BR"_s << u""_s;
        QTest::newRow("blanks") << u"pt_BR"_s << u"   "_s;
        QTest::newRow("word") << u"pt_BR"_s << u"abc"_s;
        QTest::newRow("thousands separator") << u"pt_BR"_s << u"1.234,5"_s;
        // Skipping the point as a thousands separator would turn 1.5 into 15 without notice, so a
        // point is refused under comma settings.
        QTest::newRow("point under comma settings") << u"pt_BR"_s << u"1.5"_s;
        QTest::newRow("thousands separator en_US") << u"en_US"_s << u"1,234.5"_s;
        QTest::newRow("two decimal separators") << u"pt_BR"_s << u"1,2,3"_s;
        QTest::newRow("trailing letter") << u"pt_BR"_s << u"12a"_s;
        QTest::newRow("two signs") << u"pt_BR"_s << u"--1"_s;
        QTest::newRow("sign only") << u"pt_BR"_s << u"-"_s;
        QTest::newRow("separator only") << u"pt_BR"_s << u","_s;
        QTest::newRow("exponent without digits") << u"pt_BR"_s << u"1E"_s;
        QTest::newRow("exponent without mantissa") << u"pt_BR"_s << u"E5"_s;
        QTest::newRow("inner blank") << u"pt_BR"_s << u"1 000"_s;
        // The C function strtod accepts both NaN and 0x10, so a parser resting on it alone would
        // let this row and the next through.
        QTest::newRow("not a number") << u"en_US"_s << u"NaN"_s;
        QTest::newRow("hexadecimal") << u"en_US"_s << u"0x10"_s;
        // The value is beyond the largest double, about 1.8e308, and must fail instead of becoming
        // infinity.
        QTest::newRow("out of range") << u"en_US"_s << u"1e999"_s;
    }
    void strToFloatRejects() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        try {
            const double value = format::strToFloat(text, settingsFor(locale));
            QFAIL(qPrintable(u"'%1' gave %2 instead of failing"_s.arg(text).arg(value)));
        } catch (const EConvertError& e) {
            // The message quotes the text before trimming: the row of three blanks expects all
            // three between the quotes.
            QCOMPARE(e.message(), u"'%1' is not a valid floating point value"_s.arg(text));
        }
    }

    // What floatToStr writes, strToFloat reads back.
    void roundTrip_data() {
        // The values have few digits because floatToStr keeps 15: one third would be written as
        // 0.333333333333333, which is a slightly different double. Both notations are covered, as
        // 1.25e20 is written 1,25E20 under pt_BR.
        QTest::addColumn<double>("value");
        QTest::newRow("fraction") << 1234.5678;
        QTest::newRow("negative") << -0.001;
        QTest::newRow("scientific") << 1.25e20;
        QTest::newRow("small scientific") << -3.5e-9;
    }
    void roundTrip() {
        QFETCH(double, value);
        for (const QString& locale : {u"pt_BR"_s, u"en_US"_s}) {
            // Writing and reading must share the same settings, since the comma written under
            // pt_BR is not the decimal separator of en_US.
            const RegionalSettings settings = settingsFor(locale);
            QCOMPARE(format::strToFloat(format::floatToStr(value, settings), settings), value);
        }
    }
};

QTEST_GUILESS_MAIN(tst_NumberConversion)
#include "tst_numberconversion.moc"
