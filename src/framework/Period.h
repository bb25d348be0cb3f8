#pragma once

#include <QDateTime>

// A period of whole days as the screens bind it to their statements: stored date-times go
// down to the second and may carry a time of day, so the first day counts from midnight and
// the last day to its last second.
namespace period {

inline QDateTime firstMomentOf(const QDate& day) {
    return day.startOfDay();
}

inline QDateTime lastMomentOf(const QDate& day) {
    return QDateTime(day, QTime(23, 59, 59));
}

} // namespace period
