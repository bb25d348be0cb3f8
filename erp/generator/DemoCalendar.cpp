/*
 * Formats the midnight text of every day in the cached range once, in the constructor, so that
 * later lookups only index a vector and a time of day is patched into a copy.
 */
#include "DemoCalendar.h"

#include <cstdio>

namespace erp::demo {

DemoCalendar::DemoCalendar(QDate referenceDay)
    : m_reference(referenceDay) {
    Q_ASSERT(referenceDay.isValid());
    m_days.reserve(earliest - latest + 1);
    for (int daysBefore = latest; daysBefore <= earliest; ++daysBefore) {
        const QDate date = referenceDay.addDays(-daysBefore);
        char text[24];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", date.year(), date.month(),
                      date.day());
        m_days.emplace_back(text);
    }
}

const std::string& DemoCalendar::day(int daysBefore) const {
    Q_ASSERT(daysBefore >= latest && daysBefore <= earliest);
    // Index 0 is the day 400 days after the reference day, which itself sits at index 400.
    return m_days[std::size_t(daysBefore - latest)];
}

std::string DemoCalendar::at(int daysBefore, int secondsOfDay) const {
    std::string text = day(daysBefore);
    Q_ASSERT(secondsOfDay >= 0 && secondsOfDay < 24 * 3600);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", secondsOfDay / 3600, secondsOfDay / 60 % 60,
                  secondsOfDay % 60);
    // Characters 11 to 18 hold the time; 3661 seconds gives 01:01:01.
    text.replace(11, 8, time);
    return text;
}

} // namespace erp::demo
