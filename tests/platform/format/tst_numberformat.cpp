/*
 * Checks the text that number patterns produce, and the spreadsheet formats derived from them. Two
 * tables of cases are expanded by addRows into one row per case and locale, and a shared check
 * builds the settings for the row's locale, formats the value and compares the result with text
 * written out in the table. The remaining tests set up their own input for values without digits,
 * unusual separators, a long run of different patterns and the spreadsheet conversion. Expected
 * texts are compared character for character, so a changed blank or sign is a failure.
 */
#include "NumberFormat.h"

#include <QTest>

#include <cmath>
#include <limits>

using format::RegionalSettings;
using namespace Qt::StringLiterals;

namespace {

// One pattern and value with the text expected under each of two locales. Each entry becomes two
// test rows, so a new entry needs both texts. The strings are plain pointers to literals, which
// live as long as the program, so the tables own nothing.
struct Case {
    const char* name;
    // Semicolons separate the positive, negative and zero sections, and point and comma stand for
    // the separators of the settings. A negative section brings its own sign: -1234.5 with
    // #,0.00;(#,0.00) gives (1.234,50) without a minus. With a single section the minus goes
    // before the whole text, literals included, as in -Total:5. The section follows the rounded
    // value: -0.005 gives (0,01), but -0.001 rounds to zero and gives 0,00.
    const char16_t* pattern;
    // Some values are chosen because a double can't hold them exactly. 2.675 is stored slightly
    // below that number, so rounding the binary value would give 2.67, while the tables expect
    // 2.68 from the decimal digits as typed. The entry -0.0 keeps its sign bit and must still
    // format as zero.
    double value;
    // Both texts are spelled out instead of deriving one from the other, so a mix-up of the two
    // separators can't cancel itself out in the expectation.
    const char16_t* brazil; // with pt_BR separators
    const char16_t* us;     // with en_US separators
};

// The patterns the screens and reports use, each with positive, negative, zero, large
// and rounding values. Rounding is half away from zero on the value as typed.
const Case systemPatternCases[] = {
    {"grid 3 decimals: positive", u"##,###,###0.000", 1234.5, u"1.234,500", u"1,234.500"},
    {"grid 3 decimals: negative", u"##,###,###0.000", -1234.5, u"-1.234,500", u"-1,234.500"},
    {"grid 3 decimals: zero", u"##,###,###0.000", 0, u"0,000", u"0.000"},
    {"grid 3 decimals: more digits than placeholders", u"##,###,###0.000", 1234567890.123,
     u"1.234.567.890,123", u"1,234,567,890.123"},
    {"grid 3 decimals: half up", u"##,###,###0.000", 0.0005, u"0,001", u"0.001"},
    {"grid 3 decimals: typed half", u"##,###,###0.000", 2.6755, u"2,676", u"2.676"},
    {"grid 3 decimals: negative rounding to zero", u"##,###,###0.000", -0.0004, u"0,000", u"0.000"},

    {"grid 2 decimals: positive", u"##,###,###0.00", 1234.5, u"1.234,50", u"1,234.50"},
    {"grid 2 decimals: negative", u"##,###,###0.00", -1234.567, u"-1.234,57", u"-1,234.57"},
    {"grid 2 decimals: zero", u"##,###,###0.00", 0, u"0,00", u"0.00"},
    {"grid 2 decimals: large", u"##,###,###0.00", 9876543210.987, u"9.876.543.210,99",
     u"9,876,543,210.99"},
    {"grid 2 decimals: 2.675", u"##,###,###0.00", 2.675, u"2,68", u"2.68"},
    {"grid 2 decimals: 1.005", u"##,###,###0.00", 1.005, u"1,01", u"1.01"},
    {"grid 2 decimals: carry into units", u"##,###,###0.00", 0.995, u"1,00", u"1.00"},
    {"grid 2 decimals: negative rounding to zero", u"##,###,###0.00", -0.004, u"0,00", u"0.00"},

    {"fields: positive", u"##,###,##0.00", 1234567.891, u"1.234.567,89", u"1,234,567.89"},
    {"fields: negative below one", u"##,###,##0.00", -0.5, u"-0,50", u"-0.50"},
    {"fields: zero", u"##,###,##0.00", 0, u"0,00", u"0.00"},
    {"fields: large", u"##,###,##0.00", 123456789012.345, u"123.456.789.012,35",
     u"123,456,789,012.35"},
    {"fields: carry across groups", u"##,###,##0.00", 999999.995, u"1.000.000,00", u"1,000,000.00"},

    {"parentheses: positive", u"#,0.00;(#,0.00)", 1234.5, u"1.234,50", u"1,234.50"},
    {"parentheses: negative", u"#,0.00;(#,0.00)", -1234.5, u"(1.234,50)", u"(1,234.50)"},
    {"parentheses: zero", u"#,0.00;(#,0.00)", 0, u"0,00", u"0.00"},
    {"parentheses: negative zero", u"#,0.00;(#,0.00)", -0.0, u"0,00", u"0.00"},
    {"parentheses: large", u"#,0.00;(#,0.00)", -1234567.125, u"(1.234.567,13)", u"(1,234,567.13)"},
    {"parentheses: negative half", u"#,0.00;(#,0.00)", -0.005, u"(0,01)", u"(0.01)"},
    {"parentheses: negative rounding to zero", u"#,0.00;(#,0.00)", -0.001, u"0,00", u"0.00"},

    {"minus section: positive", u"#,0.00;-#,0.00", 1234.5, u"1.234,50", u"1,234.50"},
    {"minus section: negative", u"#,0.00;-#,0.00", -1234.5, u"-1.234,50", u"-1,234.50"},
    {"minus section: zero", u"#,0.00;-#,0.00", 0, u"0,00", u"0.00"},
    {"minus section: large", u"#,0.00;-#,0.00", -1e9, u"-1.000.000.000,00", u"-1,000,000,000.00"},
    {"minus section: half", u"#,0.00;-#,0.00", 0.125, u"0,13", u"0.13"},
    {"minus section: negative rounding to zero", u"#,0.00;-#,0.00", -0.004, u"0,00", u"0.00"},

    {"listing totals: positive", u",0.00", 162.4, u"162,40", u"162.40"},
    {"listing totals: negative", u",0.00", -1234.5, u"-1.234,50", u"-1,234.50"},
    {"listing totals: zero", u",0.00", 0, u"0,00", u"0.00"},
    {"listing totals: large", u",0.00", 1234567890.5, u"1.234.567.890,50", u"1,234,567,890.50"},
    {"listing totals: negative half", u",0.00", -2.675, u"-2,68", u"-2.68"},
    {"listing totals: below one", u",0.00", 0.07, u"0,07", u"0.07"},

    {"unit price: positive", u",0.########;-,0.########", 1234.5, u"1.234,5", u"1,234.5"},
    {"unit price: negative", u",0.########;-,0.########", -1234.5, u"-1.234,5", u"-1,234.5"},
    {"unit price: zero", u",0.########;-,0.########", 0, u"0", u"0"},
    {"unit price: whole", u",0.########;-,0.########", 100, u"100", u"100"},
    {"unit price: 15 significant digits", u",0.########;-,0.########", 12345678.123456789,
     u"12.345.678,1234568", u"12,345,678.1234568"},
    {"unit price: two thirds", u",0.########;-,0.########", 2.0 / 3.0, u"0,66666667",
     u"0.66666667"},
    {"unit price: up to the last decimal", u",0.########;-,0.########", 0.000000005, u"0,00000001",
     u"0.00000001"},
    {"unit price: negative rounding to zero", u",0.########;-,0.########", -0.000000001, u"0",
     u"0"},

    {"quantity: positive", u",####.########", 1234.5, u"1.234,5", u"1,234.5"},
    {"quantity: below one", u",####.########", 0.5, u",5", u".5"},
    {"quantity: zero", u",####.########", 0, u"", u""},
    {"quantity: negative", u",####.########", -2.25, u"-2,25", u"-2.25"},
    {"quantity: more digits than placeholders", u",####.########", 12345678.5, u"12.345.678,5",
     u"12,345,678.5"},
    {"quantity: rounding", u",####.########", 1.123456789, u"1,12345679", u"1.12345679"},

    {"rate: positive", u"0.00 %", 18, u"18,00 %", u"18.00 %"},
    {"rate: negative", u"0.00 %", -5.5, u"-5,50 %", u"-5.50 %"},
    {"rate: zero", u"0.00 %", 0, u"0,00 %", u"0.00 %"},
    {"rate: no grouping", u"0.00 %", 1234.5, u"1234,50 %", u"1234.50 %"},
    {"rate: half", u"0.00 %", 12.345, u"12,35 %", u"12.35 %"},

    {"tax fields: positive", u"##0.00", 7, u"7,00", u"7.00"},
    {"tax fields: negative", u"##0.00", -1234.567, u"-1234,57", u"-1234.57"},
    {"tax fields: zero", u"##0.00", 0, u"0,00", u"0.00"},
    {"tax fields: large", u"##0.00", 1234567.891, u"1234567,89", u"1234567.89"},
    {"tax fields: below one", u"##0.00", 0.5, u"0,50", u"0.50"},

    {"row count: positive", u"Total:,0", 1234, u"Total:1.234", u"Total:1,234"},
    {"row count: negative signs the whole text", u"Total:,0", -5, u"-Total:5", u"-Total:5"},
    {"row count: zero", u"Total:,0", 0, u"Total:0", u"Total:0"},
    {"row count: large", u"Total:,0", 1234567, u"Total:1.234.567", u"Total:1,234,567"},
    {"row count: half", u"Total:,0", 2.5, u"Total:3", u"Total:3"},

    {"whole number: positive", u"0", 42, u"42", u"42"},
    {"whole number: half up", u"0", 1234.5, u"1235", u"1235"},
    {"whole number: negative half", u"0", -1234.5, u"-1235", u"-1235"},
    {"whole number: zero", u"0", 0, u"0", u"0"},
    {"whole number: negative rounding to zero", u"0", -0.4, u"0", u"0"},
    {"whole number: 18 digits", u"0", 1e17, u"100000000000000000", u"100000000000000000"},
    {"whole number: beyond 18 digits is general", u"0", 1e19, u"1E19", u"1E19"},
};

// The remaining pattern rules; the first rows are the classic documented examples.
const Case patternRuleCases[] = {
    {"documented: zero section", u"#,##0.00;;Zero", 0, u"Zero", u"Zero"},
    {"documented: empty negative section", u"#,##0.00;;Zero", -1234, u"-1.234,00", u"-1,234.00"},
    {"documented: optional digits, zero", u"#.##", 0, u"", u""},
    {"documented: optional digits, negative", u"#.##", -1234, u"-1234", u"-1234"},
    {"documented: scientific below one", u"0.000E+00", 0.5, u"5,000E-01", u"5.000E-01"},
    {"documented: optional scientific", u"#.###E-0", 1234, u"1,234E3", u"1.234E3"},
    {"documented: optional scientific, negative", u"#.###E-0", -1234, u"-1,234E3", u"-1.234E3"},
    {"documented: optional scientific below one", u"#.###E-0", 0.5, u"5E-1", u"5E-1"},
    {"documented: optional scientific, zero", u"#.###E-0", 0, u"0E0", u"0E0"},
    {"scientific", u"0.00E+00", 12345, u"1,23E+04", u"1.23E+04"},
    {"scientific: negative exponent", u"0.00E+00", 0.00012345, u"1,23E-04", u"1.23E-04"},
    {"scientific: negative value", u"0.00E+00", -0.5, u"-5,00E-01", u"-5.00E-01"},
    {"scientific: zero", u"0.00E+00", 0, u"0,00E+00", u"0.00E+00"},
    {"scientific: sign only when negative", u"0.###E-0", 1500, u"1,5E3", u"1.5E3"},
    {"scientific: lower case", u"0.0e+0", 1234, u"1,2e+3", u"1.2e+3"},
    {"zero section", u"0.00;(0.00);'zero'", 0, u"zero", u"zero"},
    {"zero section: negative rounding to zero", u"0.00;(0.00);'zero'", -0.001, u"zero", u"zero"},
    {"zero section: positive rounding to zero", u"0.00;(0.00);'zero'", 0.001, u"zero", u"zero"},
    {"empty negative section: positive one with a sign", u"0.00;", -1, u"-1,00", u"-1.00"},
    {"empty positive section: general", u";(0.00)", 5, u"5", u"5"},
    {"empty positive section: negative", u";(0.00)", -5, u"(5,00)", u"(5.00)"},
    {"empty pattern: general", u"", 1234.5, u"1234,5", u"1234.5"},
    {"quoted placeholder", u"'#'0", 5, u"#5", u"#5"},
    {"double-quoted literal", u"\"R$ \"#,0.00", 1234.5, u"R$ 1.234,50", u"R$ 1,234.50"},
    {"sign before the literal", u"'R$ '0.00", -3, u"-R$ 3,00", u"-R$ 3.00"},
    {"semicolon inside quotes", u"'a;b'0", 5, u"a;b5", u"a;b5"},
    {"literal only", u"'n/a'", 5, u"n/a", u"n/a"},
    {"hash: zero gives nothing", u"#", 0, u"", u""},
    {"no integer digit forced", u"#.00", 0.5, u",50", u".50"},
    {"leading zeros", u"00000", 42, u"00042", u"00042"},
    {"extra digits at the first placeholder", u"0-0", 12345, u"1234-5", u"1234-5"},
    {"only the first point counts", u"0.0.0", 1.25, u"1,25", u"1.25"},
    {"comma after the point still groups", u"0.00,", 1234.5, u"1.234,50", u"1,234.50"},
    {"percent is a literal", u"0%", 18.4, u"18%", u"18%"},
    {"optional decimals dropped", u"0.##", 1, u"1", u"1"},
    {"optional decimals shown", u"0.##", 1.5, u"1,5", u"1.5"},
    {"few placeholders still group", u"#,##0", 1234567, u"1.234.567", u"1,234,567"},
};

// Declares the columns and adds two rows per case from the half-open range begin to end. The
// column names and types must stay in step with the QFETCH calls in check(), which looks them up
// by name.
void addRows(const Case* begin, const Case* end) {
    // Columns have to exist before the first row is added, and the values streamed into a row
    // below must follow this order and these types.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    for (const Case* c = begin; c != end; ++c) {
        // The view finds the end of the literal by its terminating zero, and toString makes the
        // QString that the column type requires. Both rows of the case share it.
        const QString pattern = QStringView(c->pattern).toString();
        // The case name is passed as an argument and not as the format string, so a percent sign
        // in a name would do no harm. The locale suffix keeps the two tags of one case apart.
        QTest::addRow("%s / pt_BR", c->name)
            << QStringLiteral("pt_BR") << pattern << c->value << QStringView(c->brazil).toString();
        QTest::addRow("%s / en_US", c->name)
            << QStringLiteral("en_US") << pattern << c->value << QStringView(c->us).toString();
    }
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class tst_NumberFormat : public QObject {
    Q_OBJECT

private slots:
    void systemPatterns_data() {
        // The bounds come from the array itself, so an entry added to the table is tested without
        // a count to update.
        addRows(std::begin(systemPatternCases), std::end(systemPatternCases));
    }
    // Runs once per row. The row's data is reached through QFETCH inside check(), so nothing needs
    // to be passed on.
    void systemPatterns() { check(); }
    void patternRules_data() { addRows(std::begin(patternRuleCases), std::end(patternRuleCases)); }
    void patternRules() { check(); }

    // Values that have no digits to place. The expected texts show neither the grouping nor the
    // two decimals the pattern asks for, and only minus infinity carries a sign.
    void specialValues_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"NAN"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"INF"_s;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << u"-INF"_s;
    }
    void specialValues() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        // Default settings are enough here, since no separator appears in the expected texts.
        QCOMPARE(format::formatFloat(u"#,0.00", value, RegionalSettings()), expected);
    }

    // A null character as thousand separator switches grouping off even though the pattern has a
    // comma. It must not end up in the text: a QString can hold a null character, so the
    // comparison would notice one.
    void withoutThousandSeparator() {
        RegionalSettings settings;
        settings.thousandSeparator = QChar();
        QCOMPARE(format::formatFloat(u",0.00", 1234567.5, settings), u"1234567,50"_s);
    }

    // Separators come from the settings and need not belong to a known locale. The apostrophe is
    // also a quote character in patterns, but as a decimal separator it must reach the output
    // unchanged: -1234567.5 becomes 1 234 567'50 inside the parentheses of the negative section.
    void otherSeparators() {
        RegionalSettings settings;
        settings.decimalSeparator = u'\'';
        settings.thousandSeparator = u' ';
        QCOMPARE(format::formatFloat(u"#,0.00;(#,0.00)", -1234567.5, settings),
                 u"(1 234 567'50)"_s);
    }

    // Far more patterns than the parsed-pattern cache holds, interleaved with one
    // pattern that must keep formatting right after every reset.
    void manyPatterns() {
        const RegionalSettings settings;
        for (int i = 0; i < 600; ++i) {
            // The counter inside the quoted literal makes all 600 patterns different, from
            // 'p0:'0.0 to 'p599:'0.0, so none of them can be answered from an entry parsed in an
            // earlier round.
            const QString pattern = QStringLiteral("'p%1:'0.0").arg(i);
            // 7.25 lies exactly halfway at one decimal and rounds away from zero, so round 0
            // expects p0:7,3. The number in the text also shows that the result belongs to this
            // round's pattern and not to another one.
            QCOMPARE(format::formatFloat(pattern, 7.25, settings),
                     QStringLiteral("p%1:7,3").arg(i));
            // The repeated pattern has two sections and uses the negative one, so a stale or
            // mixed-up entry would change the visible text.
            QCOMPARE(format::formatFloat(u"#,0.00;(#,0.00)", -1234.5, settings), u"(1.234,50)"_s);
        }
    }

    // Spreadsheet number formats that show a number cell as the pattern shows the number.
    void excelNumberFormat_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // The spreadsheet side has one canonical form for many patterns. A comma anywhere becomes
        // regular grouping, so 0.00, turns into #,##0.00. Integer placeholders from the first zero
        // on become zeros, as do decimals up to the last zero: #0#.0#0 gives 00.000.
        const struct {
            const char* name;
            const char16_t* pattern;
            // Literals are put in double quotes. The percent sign must be quoted because a bare
            // one makes a spreadsheet multiply by 100, while here 18.4 with 0% shows 18%. A double
            // quote within a literal closes the quoted run, is escaped with a backslash, and a new
            // run opens. An empty negative section is spelled out with a minus, since a
            // spreadsheet shows nothing for an empty section.
            const char16_t* excel;
        } rows[] = {
            {"grid 3 decimals", u"##,###,###0.000", u"#,##0.000"},
            {"grid 2 decimals", u"##,###,###0.00", u"#,##0.00"},
            {"comma anywhere groups", u"0.00,", u"#,##0.00"},
            {"six zeros grouped", u"00000,0", u"000,000"},
            {"zeros from the first one on", u"#0#.0#0", u"00.000"},
            {"optional decimals", u"0.##", u"0.##"},
            {"no digit always shown", u"##.00", u"#.00"},
            {"no decimals shown", u"0.", u"0"},
            {"no integer placeholder", u",.00", u"#,###.00"},
            {"plain", u"0", u"0"},
            {"negative section", u"#,0.00;(#,0.00)", u"#,##0.00;(#,##0.00)"},
            {"empty negative section", u"0.0;;'zero'", u"0.0;-0.0;\"zero\""},
            {"empty zero section", u"0.0;(0.0);", u"0.0;(0.0);0.0"},
            {"empty positive section", u";(0)", u"General;(0)"},
            {"literals quoted", u"'R$ '#,0.00\" kg\"", u"\"R$ \"#,##0.00\" kg\""},
            {"other characters as literals", u"0.0%", u"0.0\"%\""},
            {"quote inside a literal", u"'a\"b'0", u"\"a\"\\\"\"b\"0"},
            {"scientific", u"0.00E+00", u"0.00E+00"},
            {"scientific without exponent digits", u"0.0e-", u"0.0e-0"},
            {"none", u"", u"General"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name)
                << QString::fromUtf16(row.pattern) << QString::fromUtf16(row.excel);
    }
    // Compares the format code only; no number is formatted. The conversion takes no settings,
    // because point and comma in a format code are notation and not the separators finally shown.
    void excelNumberFormat() {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(format::excelNumberFormat(pattern), expected);
    }

private:
    // Common body of the two table-driven tests. It is kept out of the private slots so that Qt
    // Test doesn't run it as a test of its own, where it would have no row to fetch.
    void check() {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The settings are built anew for each row from the locale name, so rows don't influence
        // each other and the system locale plays no part.
        const RegionalSettings settings = RegionalSettings::fromLocale(QLocale(locale));
        // A failing QCOMPARE returns only from this helper and not from the calling slot. That is
        // harmless as long as the comparison stays the last step here and the callers do nothing
        // after the call.
        QCOMPARE(format::formatFloat(pattern, value, settings), expected);
    }
};

// Formatting needs no window system, so the test runs with a core application only. The class with
// Q_OBJECT is defined in this source file, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(tst_NumberFormat)
#include "tst_numberformat.moc"
