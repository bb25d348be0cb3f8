#pragma once

#include <QString>
#include <QVariant>

namespace ui {

// One cell of the totals row that closes an export (Excel or CSV): `value` (a number, or a text
// such as a caption) under the grid column `column` (0-based, as RecordGrid::column counts
// them; a hidden column drops it), a number shown with `displayFormat`, a number pattern
// of the format layer (empty: plain).
struct GridTotal {
    int column = 0;
    QVariant value;
    QString displayFormat;
};

} // namespace ui
