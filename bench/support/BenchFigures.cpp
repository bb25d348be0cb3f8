/*
 * Reads this process's memory figures from Linux's /proc and reduces series of measurements to
 * their spread. The memory getters share one reader, which finds a line of the status file by its
 * key.
 */
#include "BenchFigures.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

// A line "Key:   N kB" of /proc/self/status, in MiB.
double statusMiB(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // For "VmRSS:   20480 kB" the key is cut off, the rest trimmed to "20480 kB", and its
        // first word divided by 1024 gives 20 MiB.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

double peakMemoryMiB() {
    return statusMiB("VmHWM:");
}

double currentMemoryMiB() {
    return statusMiB("VmRSS:");
}

double anonymousMemoryMiB() {
    return statusMiB("RssAnon:");
}

void resetPeakMemory() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 makes the kernel reset VmHWM to the current resident size; where the file cannot
    // be opened the old peak stays.
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

Spread Spread::of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the two middle values: 1, 2, 4, 9 gives (2 + 4) / 2 = 3, while 1, 2,
    // 9 gives 2.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return {values.front(), median, values.back()};
}

void printSpread(const char* what, const std::vector<double>& values, const char* target) {
    const Spread s = Spread::of(values);
    std::printf("  %-44s min %.2f  median %.2f  max %.2f   (%s)\n", what, s.min, s.median, s.max,
                target);
}
