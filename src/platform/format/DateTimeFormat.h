#pragma once

#include "RegionalSettings.h"

#include <QDateTime>
#include <QStringView>

namespace format {

// Formats a date-time with a desktop-Pascal pattern: d dd ddd dddd (day, day names),
// ddddd / dddddd (the short / long date format), m mm mmm mmmm (month, month names;
// minutes right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, am/pm a/p ampm (and
// the 12-hour clock for the hour before them), c (short date, then the long time when
// there is a time of day), t tt (short / long time format), '/' = the date separator,
// ':' = the time separator, text in '...' or "..." as written, any other character
// copied. An empty pattern means "c". Only value.date() and value.time() are read, so
// the time spec does not matter; a null value gives empty text.
QString formatDateTime(QStringView pattern, const QDateTime& value,
                       const RegionalSettings& settings = RegionalSettings::global());

// A date alone formatted as at 00:00. Prefer this to QDate::startOfDay(), which gives
// 01:00 on days whose local midnight falls in a daylight-saving gap.
QString formatDateTime(QStringView pattern, const QDate& date,
                       const RegionalSettings& settings = RegionalSettings::global());

// Date to text with the short date format; a null date gives empty text.
QString dateToStr(const QDate& date, const RegionalSettings& settings = RegionalSettings::global());

// Date-time to text as a field without a display format shows it: the short date,
// followed by the long time only when the value has a time of day (pattern "c").
QString dateTimeToStr(const QDateTime& value,
                      const RegionalSettings& settings = RegionalSettings::global());

// Text to a date, read in the order of the short date format (day, month, year for
// "dd/mm/yyyy") with the date separator between the numbers; blanks around the numbers
// are allowed. A two-digit year falls in the settings' century window; without a year
// the current one is taken. Throws EConvertError "'<text>' is not a valid date".
QDate strToDate(QStringView text, const RegionalSettings& settings = RegionalSettings::global());

// Date-times counted in days since 30 December 1899, the fraction being the time of day.
// Before that day the count is negative and the fraction still holds the time:
// -1.25 is 29 December 1899 06:00. A null value counts as 0.
double toDayCount(const QDateTime& value);

// The date-time of a day count, to the millisecond. The result holds the wall-clock date
// and time with the Qt::UTC spec: local midnight does not exist on some daylight-saving
// start days (Brazil until 2019), and every day count must give a valid value. Throws
// EConvertError for counts outside 1 January 0001 .. 31 December 9999.
QDateTime fromDayCount(double days);

} // namespace format
