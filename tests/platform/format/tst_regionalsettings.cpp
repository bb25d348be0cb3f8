/*
 * Checks how regional settings are filled from a locale, what a default-constructed object holds,
 * and how the shared global object acts on conversions that are given no settings. The first two
 * groups work on local objects. The global tests depend on the system locale and on state shared
 * by the whole process, so a change made there has to be undone.
 */
#include "DateTimeFormat.h"
#include "NumberFormat.h"
#include "RegionalSettings.h"

#include <QTest>

using format::RegionalSettings;
using namespace Qt::StringLiterals;

class tst_RegionalSettings : public QObject {
    Q_OBJECT

private slots:
    void fromLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QChar>("decimalSeparator");
        QTest::addColumn<QChar>("thousandSeparator");
        QTest::addColumn<QChar>("dateSeparator");
        QTest::addColumn<QChar>("timeSeparator");
        // One list column carries all the sampled names, and fromLocale() picks them by position,
        // so the order in each row matters.
        QTest::addColumn<QStringList>(
            "names"); // Jan short, Jan long, Sun short, Sun long, Sat short
        QTest::newRow("pt_BR") << u"pt_BR"_s << QChar(u',') << QChar(u'.') << QChar(u'/')
                               << QChar(u':')
                               << QStringList{u"jan"_s, u"janeiro"_s, u"dom"_s, u"domingo"_s,
                                              u"sáb"_s};
        QTest::newRow("en_US") << u"en_US"_s << QChar(u'.') << QChar(u',') << QChar(u'/')
                               << QChar(u':')
                               << QStringList{u"Jan"_s, u"January"_s, u"Sun"_s, u"Sunday"_s,
                                              u"Sat"_s};
        // The only row whose date separator is not a slash, so a fixed slash would fail here. The
        // point serves both as thousand and as date separator.
        QTest::newRow("de_DE") << u"de_DE"_s << QChar(u',') << QChar(u'.') << QChar(u'.')
                               << QChar(u':')
                               << QStringList{u"Jan"_s, u"Januar"_s, u"So"_s, u"Sonntag"_s,
                                              u"Sa"_s};
    }
    void fromLocale() {
        QFETCH(QString, locale);
        QFETCH(QChar, decimalSeparator);
        QFETCH(QChar, thousandSeparator);
        QFETCH(QChar, dateSeparator);
        QFETCH(QChar, timeSeparator);
        QFETCH(QStringList, names);
        const RegionalSettings settings = RegionalSettings::fromLocale(QLocale(locale));
        QCOMPARE(settings.decimalSeparator, decimalSeparator);
        QCOMPARE(settings.thousandSeparator, thousandSeparator);
        QCOMPARE(settings.dateSeparator, dateSeparator);
        QCOMPARE(settings.timeSeparator, timeSeparator);
        // Month lists start with January at index 0.
        QCOMPARE(settings.shortMonthNames[0], names[0]);
        QCOMPARE(settings.longMonthNames[0], names[1]);
        // Day lists start with Sunday at index 0, whereas QLocale numbers days from Monday as 1 to
        // Sunday as 7. Checking Saturday at index 6 as well catches a list shifted by one.
        QCOMPARE(settings.shortDayNames[0], names[2]);
        QCOMPARE(settings.longDayNames[0], names[3]);
        QCOMPARE(settings.shortDayNames[6], names[4]);
        // The library's own formats do not follow the locale.
        QCOMPARE(settings.shortDateFormat, u"dd/mm/yyyy"_s);
        // Minutes are written nn because mm already means the month in the date format above.
        QCOMPARE(settings.longTimeFormat, u"hh:nn:ss"_s);
    }

    // A default-constructed object holds the Brazilian settings, names included.
    void defaultIsBrazilian() {
        const RegionalSettings settings;
        const RegionalSettings brazil = RegionalSettings::fromLocale(QLocale(u"pt_BR"_s));
        QCOMPARE(settings.decimalSeparator, brazil.decimalSeparator);
        QCOMPARE(settings.thousandSeparator, brazil.thousandSeparator);
        QCOMPARE(settings.dateSeparator, brazil.dateSeparator);
        QCOMPARE(settings.longMonthNames, brazil.longMonthNames);
        QCOMPARE(settings.shortDayNames, brazil.shortDayNames);
    }

    // The library-wide object follows the system locale, which the test harness pins to
    // pt_BR; the functions use it when given no settings.
    void globalFollowsSystemLocale() {
        // Checked first, so a run under another locale stops with a hint instead of a series of
        // puzzling separator mismatches.
        QVERIFY2(QLocale::system().name() == u"pt_BR"_s,
                 qPrintable(u"system locale is %1; run through ctest, which pins pt_BR"_s.arg(
                     QLocale::system().name())));
        const RegionalSettings& global = RegionalSettings::global();
        QCOMPARE(global.decimalSeparator, QChar(u','));
        QCOMPARE(global.thousandSeparator, QChar(u'.'));
        QCOMPARE(global.dateSeparator, QChar(u'/'));
        // Same address on every call: there is one shared object, not a copy per caller.
        QCOMPARE(&RegionalSettings::global(), &global);
        QCOMPARE(format::formatFloat(u"#,0.00", 1234.5), u"1.234,50"_s);
        QCOMPARE(format::floatToStr(0.5), u"0,5"_s);
        QCOMPARE(format::strToFloat(u"0,5"), 0.5);
        // Day 14 can't be a month, so swapped day and month would show up in both directions.
        QCOMPARE(format::dateToStr(QDate(2025, 3, 14)), u"14/03/2025"_s);
        QCOMPARE(format::strToDate(u"14/03/2025"), QDate(2025, 3, 14));
    }

    // The library changes the global object in place (its short date format at load);
    // every later conversion sees the change.
    void globalChangesApply() {
        RegionalSettings& global = RegionalSettings::global();
        // Kept as a copy, since the assignment below overwrites the string in the shared object.
        const QString saved = global.shortDateFormat;
        global.shortDateFormat = u"yyyy/mm/dd"_s;
        // The text is taken while the change is in force but compared only after the old format is
        // back. A failing QCOMPARE leaves the function at once, so comparing earlier could leave
        // the changed format behind for later conversions.
        const QString text = format::dateToStr(QDate(2025, 3, 14));
        global.shortDateFormat = saved;
        QCOMPARE(text, u"2025/03/14"_s);
    }
};

QTEST_GUILESS_MAIN(tst_RegionalSettings)
#include "tst_regionalsettings.moc"
