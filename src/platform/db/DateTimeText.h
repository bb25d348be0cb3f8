#pragma once

#include <QDateTime>
#include <QStringView>

namespace db {

// Date-times carry no time zone, as Oracle's DATE: a wall-clock value, read and written as it
// is stored, never converted through the machine's local time (which would also cost a look
// at the zone rules per value). In Qt they are QDateTimes in Qt::UTC, the same convention as
// format::fromDayCount.

// The one text form in which date-times are stored and bound: 'YYYY-MM-DD HH:MM:SS', the
// value's own date and time whatever its time spec, whole seconds (milliseconds are dropped).
QString dateTimeToSqlText(const QDateTime& value);

// True when the text is exactly in that form (19 characters, digits and separators).
bool isSqlDateTimeText(QStringView text);

// Date-time from the canonical form, or from a bare date 'YYYY-MM-DD' (midnight), as a
// wall-clock value (Qt::UTC); an invalid QDateTime when the text is in neither form or names
// no real date or time.
QDateTime sqlTextToDateTime(QStringView text);

} // namespace db
