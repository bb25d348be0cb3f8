#pragma once

#include <QApplication>
#include <QCursor>

namespace ui {

// The hourglass while a slow operation runs: shown on construction and taken back on
// every way out of the scope (normal end, early return, exception).
class HourglassCursor {
public:
    HourglassCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace ui
