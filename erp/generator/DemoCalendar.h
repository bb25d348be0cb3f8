#pragma once

#include <QDate>

#include <string>
#include <vector>

namespace erp::demo {

// Dates of the demo data, counted in days before the reference day (the "today" of the data;
// negative counts lie after it), as canonical date-time texts 'YYYY-MM-DD HH:MM:SS'.
class DemoCalendar {
public:
    explicit DemoCalendar(QDate referenceDay);

    QDate date(int daysBefore) const { return m_reference.addDays(-daysBefore); }
    // Midnight of that day.
    const std::string& day(int daysBefore) const;
    // That day at a time of day, in seconds after midnight.
    std::string at(int daysBefore, int secondsOfDay) const;

private:
    static constexpr int latest = -400;   // days after the reference day with a cached text
    static constexpr int earliest = 2000; // days before it

    QDate m_reference;
    std::vector<std::string> m_days; // index: daysBefore - latest
};

} // namespace erp::demo
