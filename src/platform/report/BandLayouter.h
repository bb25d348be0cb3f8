#pragma once

#include "BandOutput.h"
#include "Font.h"

#include <optional>
#include <vector>

namespace report {

class Band;
class DBCalc;
class Element;
class ElementContainer;
class Image;
class Line;
class Memo;
class Region;
class SectionWalker;
class Shape;
class SubReport;
class TextElement;
struct LayoutServices;

// Lays one printing of a band out into a BandOutput, reading the elements' current
// properties and the walker's current row: texts cut or auto-sized, memos wrapped,
// elements shifted below the ones they follow, regions grown around their elements,
// sub-reports walked and stacked inline, the band's printed height.
class BandLayouter {
public:
    BandLayouter(LayoutServices& services, SectionWalker& walker);

    void layout(Band& band, BandOutput& out);

private:
    // Where an element ended up, in band coordinates (mm).
    struct Placed {
        enum State : unsigned char { Pending, Busy, Done };
        State state = Pending;
        double top = 0;
        double bottom = 0;
        double designBottom = 0; // where its bottom was designed, in the container's frame
        double delta = 0;        // how far followers move: bottom - designBottom
    };

    // Lays out a container's elements moved down by `dy` and returns the height its
    // contents need from `top` when something in it stretched, shrank, moved or was hidden
    // (the changed elements keep the space designed below them, down to `designBottom`;
    // the unchanged ones need their bottom), else nullopt: the designed height stands.
    std::optional<double> layoutContainer(ElementContainer& container, double dy, double top,
                                          double designBottom, BandOutput& out);
    void place(ElementContainer& container, size_t base, size_t index, double dy, BandOutput& out);
    // Lays out one visible element at `top`; returns its printed height and sets its
    // designed height (which text elements only know once measured).
    double layoutElement(Element& element, double top, double& designHeight, BandOutput& out);

    double layoutText(TextElement& element, QString text, double top, BandOutput& out,
                      PageValue pageValue = PageValue::None);
    // The style of `font` shrunk until `text` fits `width` mm, or as far as it may shrink.
    int shrunkStyle(Font font, const QString& text, double width);
    double layoutMemo(Memo& memo, const QString& text, double top, BandOutput& out);
    double layoutImage(Image& image, double top, BandOutput& out);
    double layoutLine(Line& line, double top, BandOutput& out);
    double layoutShape(Shape& shape, double top, BandOutput& out);
    double layoutRegion(Region& region, double top, BandOutput& out);
    double layoutSubReport(SubReport& subReport, double top, BandOutput& out);

    LayoutServices& m_services;
    SectionWalker& m_walker;
    std::vector<Placed> m_placed; // a stack: each container's elements while it is laid out
};

} // namespace report
