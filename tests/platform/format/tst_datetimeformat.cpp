/*
 * Checks the text that date and time patterns produce. One table of cases is run under pt_BR and
 * en_US settings, each case becoming two rows, and smaller tests cover day counts, separators,
 * null values, time zones and patterns that refer to the settings. Day counts pass through
 * fromDayCount before they are formatted, so those rows depend on both functions. Tests that
 * change the settings do so on a local object, so nothing carries over from one to the next.
 */
#include "DateTimeFormat.h"

#include <QTest>

using format::RegionalSettings;
using namespace Qt::StringLiterals;

namespace {

// Plain integers allow the moments below to be constexpr; toDateTime builds the QDateTime at run
// time, in local time. The initialisers rely on the order of the fields, from year down to msec.
struct Moment {
    int year, month, day, hour, minute, second, msec;

    QDateTime toDateTime() const {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
    }
};

// A Tuesday afternoon with milliseconds, a midnight, half past midnight and a morning
// of a year below 1000.
constexpr Moment afternoon{2024, 3, 5, 14, 7, 9, 45};
constexpr Moment midnight{2024, 3, 5, 0, 0, 0, 0};
// Hour 0 is written as 12 on the 12-hour clock, so h:nn am/pm gives 12:30 am.
constexpr Moment pastMidnight{2024, 12, 25, 0, 30, 0, 0};
// The year 987 shows the padding of yyyy, 0987, and the last two digits taken by yy, 87. The
// one-digit hour, minute and second show that h, n and s add no zero.
constexpr Moment morning{987, 7, 4, 9, 5, 3, 0};

struct Case {
    const char* name;
    const char16_t* pattern;
    Moment moment;
    const char16_t* brazil; // with pt_BR settings
    const char16_t* us;     // with en_US settings
};

// The two expected texts differ only in month and day names: the en_US settings keep the day
// before the month. The letter m depends on what precedes it, so it is the minute in hh:mm, even
// across a quoted literal, and the month in hh:nn dd/mm. Words are quoted because their letters
// may be codes: an unquoted de would start with the day number. The pattern c adds the time only
// when it is not midnight.
const Case cases[] = {
    {"short date", u"dd/mm/yyyy", afternoon, u"05/03/2024", u"05/03/2024"},
    {"footer date and time", u"dd/mm/yyyy hh:nn", afternoon, u"05/03/2024 14:07",
     u"05/03/2024 14:07"},
    {"footer at midnight", u"dd/mm/yyyy hh:nn", midnight, u"05/03/2024 00:00", u"05/03/2024 00:00"},
    {"no leading zeros", u"d/m/yy", afternoon, u"5/3/24", u"5/3/24"},
    {"four-digit year below 1000", u"dd/mm/yyyy", morning, u"04/07/0987", u"04/07/0987"},
    {"two-digit year", u"yy", morning, u"87", u"87"},
    {"single y is two digits", u"y", afternoon, u"24", u"24"},
    {"m after an hour is the minute", u"hh:mm:ss", afternoon, u"14:07:09", u"14:07:09"},
    {"m after a quoted literal after the hour", u"hh'h'mm", afternoon, u"14h07", u"14h07"},
    {"m after a day is the month", u"hh:nn dd/mm", afternoon, u"14:07 05/03", u"14:07 05/03"},
    {"single-letter time", u"h:n:s", morning, u"9:5:3", u"9:5:3"},
    {"milliseconds", u"hh:nn:ss.zzz", afternoon, u"14:07:09.045", u"14:07:09.045"},
    {"milliseconds without padding", u"z", afternoon, u"45", u"45"},
    {"long month name", u"dd 'de' mmmm 'de' yyyy", afternoon, u"05 de março de 2024",
     u"05 de March de 2024"},
    {"short names", u"ddd, d mmm", afternoon, u"ter, 5 mar", u"Tue, 5 Mar"},
    {"long day name", u"dddd", afternoon, u"terça-feira", u"Tuesday"},
    {"day names with a", u"aaa aaaa", afternoon, u"ter terça-feira", u"Tue Tuesday"},
    {"12-hour clock, pattern's letters", u"hh:nn am/pm", afternoon, u"02:07 pm", u"02:07 pm"},
    {"12-hour clock, upper case", u"h:nn AM/PM", afternoon, u"2:07 PM", u"2:07 PM"},
    {"12-hour clock, one letter", u"h a/p", afternoon, u"2 p", u"2 p"},
    {"12-hour clock at midnight", u"h:nn am/pm", pastMidnight, u"12:30 am", u"12:30 am"},
    {"12-hour clock in the morning", u"h:nn A/P", morning, u"9:05 A", u"9:05 A"},
    {"12-hour clock, settings' texts", u"hh ampm", afternoon, u"02 PM", u"02 PM"},
    {"24-hour clock", u"hh", afternoon, u"14", u"14"},
    {"lone a is a literal", u"hh a", afternoon, u"14 a", u"14 a"},
    {"date and time", u"c", afternoon, u"05/03/2024 14:07:09", u"05/03/2024 14:07:09"},
    {"date without time of day", u"c", midnight, u"05/03/2024", u"05/03/2024"},
    {"empty pattern is c", u"", afternoon, u"05/03/2024 14:07:09", u"05/03/2024 14:07:09"},
    {"short time", u"t", afternoon, u"14:07", u"14:07"},
    {"long time", u"tt", afternoon, u"14:07:09", u"14:07:09"},
    {"short date format", u"ddddd", afternoon, u"05/03/2024", u"05/03/2024"},
    {"long date format", u"dddddd", afternoon, u"terça-feira, 5 de março de 2024",
     u"Tuesday, 5 de March de 2024"},
    {"quoted letters", u"'dd' \"mm\"", afternoon, u"dd mm", u"dd mm"},
    {"other characters copied", u"yyyy-mm-dd", afternoon, u"2024-03-05", u"2024-03-05"},
    {"double-quoted literal", u"yyyy-mm-dd\"T\"hh:nn:ss", afternoon, u"2024-03-05T14:07:09",
     u"2024-03-05T14:07:09"},
};

} // namespace

class tst_DateTimeFormat : public QObject {
    Q_OBJECT

private slots:
    void patterns_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        for (const Case& c : cases) {
            // The table holds bare char16_t pointers, so QStringView finds the length and toString
            // makes the QString that the column stores.
            const QString pattern = QStringView(c.pattern).toString();
            const QDateTime value = c.moment.toDateTime();
            QTest::addRow("%s / pt_BR", c.name)
                << u"pt_BR"_s << pattern << value << QStringView(c.brazil).toString();
            QTest::addRow("%s / en_US", c.name)
                << u"en_US"_s << pattern << value << QStringView(c.us).toString();
        }
    }
    void patterns() {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        const RegionalSettings settings = RegionalSettings::fromLocale(QLocale(locale));
        QCOMPARE(format::formatDateTime(pattern, value, settings), expected);
    }

    // The system's date patterns over stored day counts: day 0, before it, the last day,
    // and times that the minutes-only pattern truncates (the desktop never rounds a
    // time up to the next minute).
    void dayCounts_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("expected");
        const QString date = u"dd/mm/yyyy"_s;
        const QString dateTime = u"dd/mm/yyyy hh:nn"_s;
        QTest::newRow("day 0") << dateTime << 0.0 << u"30/12/1899 00:00"_s;
        QTest::newRow("before day 0") << dateTime << -1.25 << u"29/12/1899 06:00"_s;
        QTest::newRow("invoice date") << date << 45365.0 << u"14/03/2024"_s;
        QTest::newRow("date pattern ignores the time") << date << 45365.75 << u"14/03/2024"_s;
        QTest::newRow("last day") << dateTime << 2958465.0 + 86399999.0 / 86400000.0
                                  << u"31/12/9999 23:59"_s;
        // This is 00:00:59.999 of the day. fromDayCount must keep the milliseconds and the
        // formatter must drop them, since rounding to the minute at either step would print 00:01.
        QTest::newRow("seconds truncated")
            << dateTime << 45365.0 + 59.999 / 86400.0 << u"14/03/2024 00:00"_s;
    }
    void dayCounts() {
        QFETCH(QString, pattern);
        QFETCH(double, days);
        QFETCH(QString, expected);
        QCOMPARE(format::formatDateTime(pattern, format::fromDayCount(days), RegionalSettings()),
                 expected);
    }

    // '/' and ':' stand for the settings' separators, whatever they are.
    void separatorsFromSettings() {
        // The patterns keep '/' and ':' while the output changes, so a separator is set in one
        // place. dateToStr follows the same rule, although its pattern comes from the settings.
        RegionalSettings settings;
        settings.dateSeparator = u'-';
        settings.timeSeparator = u'.';
        QCOMPARE(format::formatDateTime(u"dd/mm/yyyy hh:nn", afternoon.toDateTime(), settings),
                 u"05-03-2024 14.07"_s);
        QCOMPARE(format::dateToStr(QDate(2024, 3, 5), settings), u"05-03-2024"_s);
    }

    // A null value prints nothing, not 30/12/1899, which is what it would become by way of its day
    // count of 0. QString() equals any empty string in a comparison, so null and empty results
    // both pass.
    void nullValueIsEmpty() {
        QCOMPARE(format::formatDateTime(u"dd/mm/yyyy", QDateTime(), RegionalSettings()), QString());
        QCOMPARE(format::dateToStr(QDate(), RegionalSettings()), QString());
    }

    // Only the wall clock counts: the same date and time in another spec, or in a local
    // daylight-saving gap (midnight of 4 Nov 2018 does not exist in the pinned
    // America/Sao_Paulo zone, and Qt calls such a value invalid), print the same.
    void wallClockOnly_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        const QDate gapDay(2018, 11, 4);
        QTest::newRow("local") << QDateTime(gapDay, QTime(10, 0)) << u"04/11/2018 10:00"_s;
        QTest::newRow("UTC") << QDateTime(gapDay, QTime(10, 0), Qt::UTC) << u"04/11/2018 10:00"_s;
        // The offset is in seconds, so this is 10:00 at +01:00. Converting it to Sao Paulo time,
        // two hours behind UTC on that day, would print 07:00.
        QTest::newRow("offset") << QDateTime(gapDay, QTime(10, 0), Qt::OffsetFromUTC, 3600)
                                << u"04/11/2018 10:00"_s;
        // The formatter cannot use isValid() to recognise the empty value of nullValueIsEmpty, or
        // this row would print nothing.
        QTest::newRow("local midnight in a gap")
            << QDateTime(gapDay, QTime(0, 0)) << u"04/11/2018 00:00"_s;
    }
    void wallClockOnly() {
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(format::formatDateTime(u"dd/mm/yyyy hh:nn", value, RegionalSettings()), expected);
    }

    // A QDate counts as 00:00 of its day. The date is the one whose local midnight is skipped, so
    // going through local time could shift the hour or lose the value.
    void dateAlone() {
        const RegionalSettings settings;
        QCOMPARE(format::formatDateTime(u"dd/mm/yyyy hh:nn", QDate(2018, 11, 4), settings),
                 u"04/11/2018 00:00"_s);
        QCOMPARE(format::formatDateTime(u"dd/mm/yyyy", QDate(), settings), QString());
    }

    // Midnight prints as the date alone, so the text cannot tell a date-time at 00:00 from a date
    // without time.
    void dateTimeToStrShowsTimeOnlyWhenThere() {
        const RegionalSettings settings;
        QCOMPARE(format::dateTimeToStr(midnight.toDateTime(), settings), u"05/03/2024"_s);
        QCOMPARE(format::dateTimeToStr(afternoon.toDateTime(), settings), u"05/03/2024 14:07:09"_s);
    }

    // A settings pattern that names a settings pattern is expanded one level only, so
    // one that names itself cannot recurse.
    void settingsPatternNamingItself() {
        // The outer ddddd expands to the short date pattern; the ddddd inside that one prints
        // nothing, and the blank before it stays, hence the blank at the end of the expected text.
        RegionalSettings settings;
        settings.shortDateFormat = u"dd/mm/yyyy ddddd"_s;
        QCOMPARE(format::formatDateTime(u"ddddd", midnight.toDateTime(), settings),
                 u"05/03/2024 "_s);
    }

    // Far more patterns than the parsed-pattern cache holds, interleaved with one whose
    // settings patterns are expanded through the same cache.
    void manyPatterns() {
        const RegionalSettings settings;
        const QDateTime value = afternoon.toDateTime();
        // The quotes make p, the number and the blank literal, so i = 7 gives p7 05 and each round
        // brings a new pattern. Formatting c then looks up further patterns while its own is in
        // use, so a pattern pushed out of the cache must not spoil one still being read.
        for (int i = 0; i < 600; ++i) {
            QCOMPARE(format::formatDateTime(u"'p%1 'dd"_s.arg(i), value, settings),
                     u"p%1 05"_s.arg(i));
            QCOMPARE(format::formatDateTime(u"c", value, settings), u"05/03/2024 14:07:09"_s);
        }
    }
};

// Nothing here needs a window, so QCoreApplication is enough. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_DateTimeFormat)
#include "tst_datetimeformat.moc"
