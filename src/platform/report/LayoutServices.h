#pragma once

#include "StyleTable.h"
#include "TextMeasurer.h"

#include <QDateTime>

namespace report {

// What every band layout of one generation shares: the style table its pages index, the
// fixed-resolution text measurer, and the moment of printing the date-time variables show.
struct LayoutServices {
    explicit LayoutServices(StyleTable& styles)
        : styles(styles)
        , measurer(styles) {}

    StyleTable& styles;
    TextMeasurer measurer;
    QDateTime printTime = QDateTime::currentDateTime();
};

// The box of an auto-sized text `width` mm wide, anchored as its alignment keeps it:
// left edge for left, centre for centre, right edge for right alignment.
inline QRectF anchoredBox(const QRectF& box, double width, HAlign alignment) {
    switch (alignment) {
    case HAlign::Left:
        return QRectF(box.left(), box.top(), width, box.height());
    case HAlign::Center:
        return QRectF(box.center().x() - width / 2, box.top(), width, box.height());
    case HAlign::Right:
        break;
    }
    return QRectF(box.right() - width, box.top(), width, box.height());
}

} // namespace report
