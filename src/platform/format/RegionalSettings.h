#pragma once

#include <QLocale>
#include <QString>

#include <array>

namespace format {

// The library-wide regional settings: separators and names from the system locale and
// the library's date and time formats. Every screen, grid and report formats through
// them. A default-constructed object holds the Brazilian settings; formats and
// conversions read the object they are given, so tests build their own with fromLocale().
struct RegionalSettings {
    RegionalSettings();

    QChar decimalSeparator{u','};
    // A null character turns thousands separators off in every pattern.
    QChar thousandSeparator{u'.'};
    // What '/' and ':' in date-time patterns print.
    QChar dateSeparator{u'/'};
    QChar timeSeparator{u':'};
    // Pattern used where a date becomes text without a pattern of its own.
    QString shortDateFormat{QStringLiteral("dd/mm/yyyy")};
    // Pattern of "dddddd".
    QString longDateFormat{QStringLiteral("dddd, d 'de' mmmm 'de' yyyy")};
    // Patterns of "t" and "tt"; the time part of a date-time shown without a pattern.
    QString shortTimeFormat{QStringLiteral("hh:nn")};
    QString longTimeFormat{QStringLiteral("hh:nn:ss")};
    QString timeAMString{QStringLiteral("AM")};
    QString timePMString{QStringLiteral("PM")};
    // Month names, January first; day names, Sunday first.
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    std::array<QString, 7> shortDayNames;
    std::array<QString, 7> longDayNames;
    // A two-digit year read by strToDate lies within this many years before the
    // current year and (100 - this) years after it.
    int twoDigitYearCenturyWindow = 50;

    // Separators and names as the given locale writes them; the date and time
    // formats keep the library's defaults above.
    static RegionalSettings fromLocale(const QLocale& locale);

    // The one instance the library uses, initialised from QLocale::system() on first use.
    // Not guarded: the library changes it only at load time, on the UI thread.
    static RegionalSettings& global();
};

} // namespace format
