#pragma once

#include <QDateTime>
#include <QStringView>

namespace db {

// The one text form in which date-times are stored and bound: 'YYYY-MM-DD HH:MM:SS',
// local time, whole seconds (milliseconds are dropped).
QString dateTimeToSqlText(const QDateTime& value);

// True when the text is exactly in that form (19 characters, digits and separators).
bool isSqlDateTimeText(QStringView text);

// Date-time from the canonical form, or from a bare date 'YYYY-MM-DD' (midnight), as
// local time; an invalid QDateTime when the text is in neither form or names no real
// date or time.
QDateTime sqlTextToDateTime(QStringView text);

} // namespace db
