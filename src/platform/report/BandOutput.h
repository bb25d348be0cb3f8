#pragma once

#include "Page.h"

#include <utility>
#include <vector>

namespace report {

// One item of a laid-out band, in mm relative to the band's top and the left margin.
struct OutputItem {
    ItemKind kind = ItemKind::Text;
    HAlign alignment = HAlign::Left;
    // A page number or the page total: `text` holds its display format until the value is
    // known.
    PageValue pageValue = PageValue::None;
    bool autoSize = false;
    bool cut = false; // see PageItem::cut
    int style = 0;
    QRectF rect;
    QString text;
    QImage image;
};

// A band as the layout made it, before it is placed on a page: its items, its printed
// height, the places where it may be split over two pages (between memo lines and
// between the bands of a sub-report) and the stretches a split should avoid (groups of
// a sub-report kept together). All in mm from the band's top; breaks ascending.
struct BandOutput {
    std::vector<OutputItem> items;
    double height = 0;
    std::vector<double> breaks;
    std::vector<std::pair<double, double>> keepRanges;

    void clear() {
        items.clear();
        height = 0;
        breaks.clear();
        keepRanges.clear();
    }
    // Appends `other` moved by (dx, dy).
    void append(const BandOutput& other, double dx, double dy);
};

inline void BandOutput::append(const BandOutput& other, double dx, double dy) {
    for (const OutputItem& item : other.items) {
        items.push_back(item);
        items.back().rect.translate(dx, dy);
    }
    for (double at : other.breaks)
        breaks.push_back(at + dy);
    for (const auto& [from, to] : other.keepRanges)
        keepRanges.emplace_back(from + dy, to + dy);
}

} // namespace report
