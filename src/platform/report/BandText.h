#pragma once

#include "Font.h"

#include <QString>

namespace report {

class DBText;
class ElementContainer;
class Label;

// One text of a band's layout as a screen writes it down, caption by caption and field by
// field: a fixed caption or the name of a data field, placed in mm.
//
//     placeLabel(*band, u"ppLabel1"_s, {u"Total"_s, 161.1, 14.8, HAlign::Right}, 2.4, font);
//     placeField(*band, u"ppDBText1"_s, {u"TOTAL"_s, 178.1, 19.1, HAlign::Right, u",0.00"_s},
//                3.0, font);
struct BandText {
    QString text; // the caption, or the field name
    double left;  // in mm from the container's left edge
    double width; // in mm; 0: sized to the text
    HAlign alignment = HAlign::Left;
    QString format = QString(); // a field's display format
};

// How a label takes its width.
enum class LabelWidth {
    AsDesigned, // the width given; a label of width 0 sizes itself to its caption
    ToCaption,  // always sized to its caption, anchored by its alignment, so that a caption
                // set before printing is never cut at the design width
};

// A label of `text` at `top` (in mm) in `into`, in `font`.
Label* placeLabel(ElementContainer& into, const QString& name, const BandText& text, double top,
                  const Font& font, LabelWidth width = LabelWidth::AsDesigned);
// A data text of the field `text.text` at `top` (in mm) in `into`, in `font`, with the
// display format `text.format`.
DBText* placeField(ElementContainer& into, const QString& name, const BandText& text, double top,
                   const Font& font);

} // namespace report
