/*
 * Checks that dates and times convert to text and to day counts, and back again. Each _data method
 * fills a table, and QTest calls the method of the same name without that suffix once per row,
 * where QFETCH picks the columns by name. Rejection tests feed bad input and expect EConvertError;
 * round trips chain two conversions and expect the starting value. No state is shared, and any
 * settings a test needs are built inside it.
 */
#include "DateTimeFormat.h"

#include "Exception.h"

#include <QTest>

#include <cmath>
#include <limits>

using format::RegionalSettings;
using namespace Qt::StringLiterals;

namespace {

RegionalSettings settingsFor(const QString& locale) {
    return RegionalSettings::fromLocale(QLocale(locale));
}

} // namespace

class tst_DateConversion : public QObject {
    Q_OBJECT

private slots:
    // The short date pattern decides the order of the numbers: 5 March is read from 5/3/2024 with
    // dd/mm/yyyy and from 3/5/2024 with mm/dd/yyyy. All other settings keep their defaults.
    void strToDate_data() {
        QTest::addColumn<QString>("shortDateFormat");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        const QString dmy = u"dd/mm/yyyy"_s;
        QTest::newRow("short date") << dmy << u"05/03/2024"_s << QDate(2024, 3, 5);
        QTest::newRow("one-digit day and month") << dmy << u"5/3/2024"_s << QDate(2024, 3, 5);
        QTest::newRow("blanks around numbers") << dmy << u" 5/ 3 /2024 "_s << QDate(2024, 3, 5);
        QTest::newRow("leap day") << dmy << u"29/02/2024"_s << QDate(2024, 2, 29);
        // The century window of 50 years puts 24 in 2024 and 99 in 1999 (until 2049).
        QTest::newRow("two-digit year, this century") << dmy << u"01/01/24"_s << QDate(2024, 1, 1);
        QTest::newRow("two-digit year, last century")
            << dmy << u"31/12/99"_s << QDate(1999, 12, 31);
        // A date without a year takes the current one, so the expected year is computed when the
        // table is built.
        QTest::newRow("without year")
            << dmy << u"5/3"_s << QDate(QDate::currentDate().year(), 3, 5);
        QTest::newRow("month first") << u"mm/dd/yyyy"_s << u"3/5/2024"_s << QDate(2024, 3, 5);
        QTest::newRow("year first") << u"yyyy/mm/dd"_s << u"2024/3/5"_s << QDate(2024, 3, 5);
    }
    void strToDate() {
        QFETCH(QString, shortDateFormat);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        RegionalSettings settings;
        settings.shortDateFormat = shortDateFormat;
        QCOMPARE(format::strToDate(text, settings), expected);
    }

    // The default settings want the day first and '/' between the numbers. A separator promises
    // another number: 05/03/ is refused although 5/3 alone is accepted by strToDate.
    void strToDateRejects_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("word") << u"hoje"_s;
        QTest::newRow("day 32") << u"32/01/2024"_s;
        QTest::newRow("day 0") << u"00/01/2024"_s;
        QTest::newRow("31 April") << u"31/04/2024"_s;
        QTest::newRow("29 February of a common year") << u"29/02/2023"_s;
        QTest::newRow("month 13") << u"05/13/2024"_s;
        QTest::newRow("year 0") << u"01/01/0000"_s;
        QTest::newRow("time after the date") << u"05/03/2024 10:00"_s;
        QTest::newRow("other separator") << u"05-03-2024"_s;
        QTest::newRow("missing month") << u"5//2024"_s;
        QTest::newRow("missing year after separator") << u"05/03/"_s;
        QTest::newRow("one number") << u"05"_s;
        QTest::newRow("five-digit number") << u"12345/1/2024"_s;
    }
    void strToDateRejects() {
        QFETCH(QString, text);
        // The try block gives access to the message, which must quote the text as it was given.
        // QFAIL returns from the method, so a date accepted by mistake ends the row there.
        try {
            const QDate date = format::strToDate(text, RegionalSettings());
            QFAIL(qPrintable(
                u"'%1' gave %2 instead of failing"_s.arg(text, date.toString(Qt::ISODate))));
        } catch (const EConvertError& e) {
            QCOMPARE(e.message(), u"'%1' is not a valid date"_s.arg(text));
        }
    }

    // dateToStr and strToDate read each other's text under both locales.
    void dateRoundTrip_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        for (const QString& locale : {u"pt_BR"_s, u"en_US"_s, u"de_DE"_s}) {
            // Year 1 has to be written as 0001 and read as four digits; read as a two-digit year
            // it would go through the century window and come back in another century.
            for (const QDate& date : {QDate(2024, 3, 5), QDate(1999, 12, 31), QDate(2000, 2, 29),
                                      QDate(1899, 12, 30), QDate(1, 1, 1), QDate(9999, 12, 31)})
                QTest::addRow("%s %s", qPrintable(locale), qPrintable(date.toString(Qt::ISODate)))
                    << locale << date;
        }
    }
    void dateRoundTrip() {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        const RegionalSettings settings = settingsFor(locale);
        const QString text = format::dateToStr(date, settings);
        QCOMPARE(format::strToDate(text, settings), date);
    }

    // Days since 30 December 1899, the time of day as the fraction; before that day the
    // whole part is negative and the fraction still adds the time.
    void dayCount_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<double>("days");
        QTest::newRow("day 0") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("day 1") << QDateTime(QDate(1899, 12, 31), QTime(0, 0)) << 1.0;
        QTest::newRow("1 January 1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
        QTest::newRow("1 January 2000") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 36526.0;
        QTest::newRow("leap day evening")
            << QDateTime(QDate(2000, 2, 29), QTime(18, 0)) << 36585.75;
        QTest::newRow("noon") << QDateTime(QDate(2024, 1, 1), QTime(12, 0)) << 45292.5;
        QTest::newRow("six in the morning")
            << QDateTime(QDate(2024, 1, 1), QTime(6, 0)) << 45292.25;
        // The day is -1 and 06:00 is 0.25, taken away from a negative whole part, hence -1.25 and
        // not -0.75.
        QTest::newRow("day before day 0, 06:00")
            << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
        QTest::newRow("1 January 1800") << QDateTime(QDate(1800, 1, 1), QTime(0, 0)) << -36522.0;
        QTest::newRow("first day") << QDateTime(QDate(1, 1, 1), QTime(0, 0)) << -693593.0;
        QTest::newRow("last day") << QDateTime(QDate(9999, 12, 31), QTime(0, 0)) << 2958465.0;
        QTest::newRow("midnight in a daylight-saving gap")
            << QDateTime(QDate(2018, 11, 4), QTime(0, 0)) << 43408.0;
    }
    void dayCount() {
        QFETCH(QDateTime, value);
        QFETCH(double, days);
        QCOMPARE(format::toDayCount(value), days);
        const QDateTime back = format::fromDayCount(days);
        // The result must be valid even when local midnight is skipped on that day, as on 4
        // November 2018, so a plain local date-time would not do here.
        QVERIFY2(back.isValid(), qPrintable(u"%1 gave an invalid date-time"_s.arg(days)));
        QCOMPARE(back.date(), value.date());
        QCOMPARE(back.time(), value.time());
    }

    void fromDayCount_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // The whole part is 0 and the fraction 0.25, so this is 06:00 of day 0. The sign is lost,
        // so the row would not fit dayCount, which converts both ways.
        QTest::newRow("fraction of day 0 below zero")
            << -0.25 << QDate(1899, 12, 30) << QTime(6, 0);
        QTest::newRow("milliseconds")
            << 45292.0 + 45296789.0 / 86400000.0 << QDate(2024, 1, 1) << QTime(12, 34, 56, 789);
        // The count falls 0.00000001 of a day short of midnight, which is 0.864 ms, so
        // 86399999.136 ms rounds to 23:59:59.999.
        QTest::newRow("rounds to the millisecond")
            << 45292.99999999 << QDate(2024, 1, 1) << QTime(23, 59, 59, 999);
        // Only 0.00864 ms are missing here, so the time rounds to 86400000 ms, a full day that
        // must carry into the date.
        QTest::newRow("rounds up to the next day")
            << 45292.9999999999 << QDate(2024, 1, 2) << QTime(0, 0);
        // The carry goes away from zero: whole part -1 becomes -2, which is 28 December 1899.
        QTest::newRow("negative rounds up to the day before")
            << -1.9999999999 << QDate(1899, 12, 28) << QTime(0, 0);
    }
    void fromDayCount() {
        QFETCH(double, days);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const QDateTime value = format::fromDayCount(days);
        QCOMPARE(value.date(), date);
        QCOMPARE(value.time(), time);
    }

    void fromDayCountRejects_data() {
        QTest::addColumn<double>("days");
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("before year 1") << -693594.0;
        QTest::newRow("after year 9999") << 2958466.0;
        QTest::newRow("rounds up past the last day") << 2958465.9999999999;
        // The whole part -693593 is still the first day, but the fraction rounds to a full day and
        // carries to -693594, so the range must hold after rounding too.
        QTest::newRow("rounds down past the first day") << -693593.9999999999;
    }
    void fromDayCountRejects() {
        QFETCH(double, days);
        QVERIFY_THROWS_EXCEPTION(EConvertError, format::fromDayCount(days));
    }

    // Every millisecond-exact date-time comes back from its day count unchanged.
    void dayCountRoundTrip() {
        // Steps of 9973 days give 367 samples, and the product spreads their times: day -693593
        // gets 49362967 ms, 13:42:42.967. The product can pass 32 bits, so day is a qint64.
        for (qint64 day = -693593; day <= 2958465; day += 9973) {
            const QDate date = QDate(1899, 12, 30).addDays(day);
            const QTime time =
                QTime::fromMSecsSinceStartOfDay(int(std::abs(day * 7919) % 86400000));
            // UTC has no daylight-saving gaps, so each sample is valid. QDateTime equality
            // compares instants, so the result must stand for the same UTC moment, not just show
            // the same clock.
            const QDateTime value(date, time, Qt::UTC);
            const QDateTime back = format::fromDayCount(format::toDayCount(value));
            QVERIFY2(back == value,
                     qPrintable(u"%1 came back as %2"_s.arg(value.toString(Qt::ISODateWithMs),
                                                            back.toString(Qt::ISODateWithMs))));
        }
    }

    // Midnight of 30 December 1899 also counts 0, so a null value cannot be recovered from its
    // count.
    void nullDateTimeCountsZero() { QCOMPARE(format::toDayCount(QDateTime()), 0.0); }
};

QTEST_GUILESS_MAIN(tst_DateConversion)
#include "tst_dateconversion.moc"
