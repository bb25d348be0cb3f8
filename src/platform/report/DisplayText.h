#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

// The text a data element prints for a value: numbers through the number pattern, dates
// and times through the date-time pattern; without a pattern numbers print their plain
// text, dates the short date format and date-times also the long time (unless it is
// midnight); null prints nothing.
QString displayText(const QVariant& value, const QString& pattern);

// The text of a printing moment for a system variable's date-time pattern.
QString dateTimeText(const QDateTime& moment, const QString& pattern);

} // namespace report
