#pragma once

#include "RegionalSettings.h"

#include <QDateTime>
#include <QStringView>

namespace format {

// Formats a date-time with a desktop-Pascal pattern: d dd m mm yy yyyy h hh n nn s ss
// z zzz am/pm, '/' = the date separator, ':' = the time separator, quoted literals.
QString formatDateTime(QStringView pattern, const QDateTime& value,
                       const RegionalSettings& settings = RegionalSettings::global());

// Date to text with the short date format.
QString dateToStr(const QDate& date, const RegionalSettings& settings = RegionalSettings::global());

// Text in the short date format to a date; throws EConvertError on bad text.
QDate strToDate(QStringView text, const RegionalSettings& settings = RegionalSettings::global());

// Date-times counted in days since 30 December 1899; the fraction is the time of day.
double toDayCount(const QDateTime& value);
QDateTime fromDayCount(double days);

} // namespace format
