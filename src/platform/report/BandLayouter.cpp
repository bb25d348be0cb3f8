/*
 * Turns one band into positioned output items, a printed height and the places where it may be
 * split, with all positions in mm from the band's top. Each container, the band itself or a region
 * inside it, first places its elements and then works out the height they need. Placing an element
 * first places the one it shifts with, so a memo that grew pushes its followers down and a
 * sub-report that printed nothing pulls them up. Regions recurse through the same steps on a
 * shared stack of placements, while sub-reports run a walker of their own whose stacked output is
 * copied in. Field and calculated values come from the walker, styles and text measures from the
 * services.
 */
#include "BandLayouter.h"

#include "Band.h"
#include "DBCalc.h"
#include "DBText.h"
#include "DisplayText.h"
#include "Image.h"
#include "Label.h"
#include "LayoutServices.h"
#include "Memo.h"
#include "Region.h"
#include "RegionalSettings.h"
#include "Report.h"
#include "SectionWalker.h"
#include "SubReport.h"

#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Positions in mm are sums of doubles, so differences up to this size count as rounding and not as
// movement.
constexpr double Epsilon = 1e-6;
// One point is 1/72 inch, so a line of weight 1 comes out about 0.353 mm thick.
constexpr double MmPerPoint = 25.4 / 72.0;
constexpr double ThinnestLine = 0.05; // in mm: a weight of 0 still shows
// Layouts size boxes to texts as a 96-dpi screen measured them; a text that comes out
// slightly wider here still prints whole (in mm).
constexpr double CutTolerance = 0.5;

// Elements whose printed height may differ from the design.
bool isStretchable(Element::Kind kind) {
    // Matters for hidden elements: one of these kinds still counts in its container's height when
    // hiding it gave space back, while other hidden kinds are left out.
    return kind == Element::Kind::Memo || kind == Element::Kind::DBMemo ||
           kind == Element::Kind::Region || kind == Element::Kind::SubReport;
}

// These kinds may have a designed height of 0, which layoutElement replaces with one line's height
// when they print.
bool isTextElement(Element::Kind kind) {
    return kind == Element::Kind::Label || kind == Element::Kind::DBText ||
           kind == Element::Kind::SystemVariable || kind == Element::Kind::DBCalc;
}

} // namespace

BandLayouter::BandLayouter(LayoutServices& services, SectionWalker& walker)
    : m_services(services)
    , m_walker(walker) {}

// The height needed by the contents applies only if the band stretches and something in it
// changed, and it may be less than the design. In a 20 mm band whose only element is a sub-report
// designed from 5 to 15 that prints nothing, the sub-report ends at 5, keeps the 5 mm designed
// below it, and the band prints 10 mm high.
void BandLayouter::layout(Band& band, BandOutput& out) {
    out.clear();
    const std::optional<double> needed = layoutContainer(band, 0, 0, band.height(), out);
    out.height = band.stretches() && needed ? *needed : band.height();
    if (!out.breaks.empty()) {
        // Elements add breaks in the order they are placed, not from top to bottom, and
        // sub-reports side by side can add the same one twice. Sorting must come first, since
        // unique drops only neighbouring duplicates.
        std::sort(out.breaks.begin(), out.breaks.end());
        out.breaks.erase(std::unique(out.breaks.begin(), out.breaks.end()), out.breaks.end());
        // Splitting at the band's own edges means nothing.
        std::erase_if(out.breaks,
                      [&](double at) { return at <= Epsilon || at >= out.height - Epsilon; });
    }
}

// Returns the height the contents need, measured from top, or nothing when no counted element's
// bottom differs from its design, so that the caller keeps the designed height. dy is how far the
// container itself has moved, and designBottom is its designed lower edge after that move.
std::optional<double> BandLayouter::layoutContainer(ElementContainer& container, double dy,
                                                    double top, double designBottom,
                                                    BandOutput& out) {
    const auto& elements = container.elements();
    // m_placed serves as a stack: a nested region adds its entries after this container's, so
    // entries here are reached as base plus index.
    const size_t base = m_placed.size();
    m_placed.resize(base + elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        place(container, base, i, dy, out);

    bool changed = false;
    double needed = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& element = *elements[i];
        const Placed& placed = m_placed[base + i];
        // The bottom edge decides: an element that was shifted, or whose height changed, counts as
        // moved, but one whose shift and height change cancel out does not.
        const bool moved = std::abs(placed.delta) > Epsilon;
        if (!element.isVisible() && !(moved && isStretchable(element.kind())))
            continue;
        // In a 20 mm band, a memo designed from 5 to 10 that prints down to 18 keeps the 10 mm
        // designed below it and asks for 28. An element that ran past the designed bottom has no
        // space to keep, hence the lower limit of 0.
        if (moved) {
            changed = true;
            // Keep the space designed below it.
            needed = std::max(needed, placed.bottom +
                                          std::max(0.0, designBottom - placed.designBottom) - top);
        } else {
            // Unmoved elements add no trailing space, but still keep a shrinking container from
            // ending above them.
            needed = std::max(needed, placed.bottom - top);
        }
    }
    // Gives the entries back, so an enclosing container finds its own at the end of the stack
    // again.
    m_placed.resize(base);
    if (!changed)
        return std::nullopt;
    return needed;
}

// Places one element, after the element it shifts with. A leader later in the list is therefore
// laid out earlier, and its items also come earlier in the output.
void BandLayouter::place(ElementContainer& container, size_t base, size_t index, double dy,
                         BandOutput& out) {
    if (m_placed[base + index].state != Placed::Pending)
        return; // done, or a cycle of shiftRelativeTo: the element then does not move
    // Set before the leader is visited: a cycle coming back here finds Busy and returns, where
    // Pending would recurse without end.
    m_placed[base + index].state = Placed::Busy;
    Element& element = *container.elements()[index];

    double shift = 0;
    if (Element* leader = element.shiftRelativeTo()) {
        const auto& elements = container.elements();
        const auto it = std::find_if(elements.begin(), elements.end(),
                                     [&](const auto& e) { return e.get() == leader; });
        // A leader from another container is not found here, and the element then keeps a shift of
        // 0.
        if (it != elements.end()) {
            const size_t leaderIndex = size_t(it - elements.begin());
            place(container, base, leaderIndex, dy, out);
            // The follower moves by the change of the leader's bottom edge, which already includes
            // the leader's own shift, so movements add up along a chain.
            if (m_placed[base + leaderIndex].state == Placed::Done)
                shift = m_placed[base + leaderIndex].delta;
        }
    }

    // Container movement and leader shift are kept apart: dy also goes into the designed bottom
    // below, so only the shift and a changed height show up in delta.
    const double top = element.top() + dy + shift;
    double designHeight = element.height();
    double height = 0;
    // A hidden element keeps a height of 0, so its delta gives its designed height back to the
    // elements that shift with it.
    if (element.isVisible())
        height = layoutElement(element, top, designHeight, out);
    else if (isTextElement(element.kind()) && designHeight <= 0)
        designHeight = 0; // an unmeasured hidden text gives back nothing

    // Looked up only now, because laying out a region resizes m_placed and could leave an earlier
    // reference dangling.
    Placed& placed = m_placed[base + index];
    placed.state = Placed::Done;
    placed.top = top;
    placed.bottom = top + height;
    placed.designBottom = element.top() + dy + designHeight;
    placed.delta = placed.bottom - placed.designBottom;
}

// Returns the printed height. designHeight is changed only for one-line texts designed without a
// height, so that taking up a line does not count as growth; the kinds that return from inside the
// switch leave it alone.
double BandLayouter::layoutElement(Element& element, double top, double& designHeight,
                                   BandOutput& out) {
    double height = 0;
    switch (element.kind()) {
    case Element::Kind::Label: {
        auto& label = static_cast<Label&>(element);
        height = layoutText(label, label.caption(), top, out);
        break;
    }
    case Element::Kind::DBText: {
        auto& text = static_cast<DBText&>(element);
        height = layoutText(
            text, displayText(m_walker.fieldValue(text, text), text.displayFormat()), top, out);
        break;
    }
    case Element::Kind::DBCalc: {
        auto& calc = static_cast<DBCalc&>(element);
        height =
            layoutText(calc, displayText(m_walker.calcValue(calc), calc.displayFormat()), top, out);
        break;
    }
    case Element::Kind::SystemVariable: {
        auto& variable = static_cast<SystemVariable&>(element);
        QString text;
        switch (variable.type()) {
        case SystemVariable::Type::PageNumber:
            // The item gets the display format and a page value mark in place of a finished text,
            // so nothing is measured, shrunk or cut here.
            height = layoutText(variable, variable.displayFormat(), top, out, PageValue::Number);
            break;
        case SystemVariable::Type::PageCount:
            height = layoutText(variable, variable.displayFormat(), top, out, PageValue::Total);
            break;
        case SystemVariable::Type::PrintDate:
            text = dateTimeText(m_services.printTime,
                                variable.displayFormat().isEmpty()
                                    ? format::RegionalSettings::global().shortDateFormat
                                    : variable.displayFormat());
            break;
        case SystemVariable::Type::PrintTime:
            text = dateTimeText(m_services.printTime,
                                variable.displayFormat().isEmpty()
                                    ? format::RegionalSettings::global().longTimeFormat
                                    : variable.displayFormat());
            break;
        case SystemVariable::Type::PrintDateTime:
            // An empty format is passed on as it is, while the date and the time alone fall back
            // on a regional pattern.
            text = dateTimeText(m_services.printTime, variable.displayFormat());
            break;
        }
        // The two page values were laid out in the switch; doing it again would add a second item.
        if (variable.type() != SystemVariable::Type::PageNumber &&
            variable.type() != SystemVariable::Type::PageCount)
            height = layoutText(variable, text, top, out);
        break;
    }
    case Element::Kind::Memo: {
        auto& memo = static_cast<Memo&>(element);
        return layoutMemo(memo, memo.text(), top, out);
    }
    case Element::Kind::DBMemo: {
        auto& memo = static_cast<DBMemo&>(element);
        return layoutMemo(memo, displayText(m_walker.fieldValue(memo, memo), QString()), top, out);
    }
    case Element::Kind::Image:
        return layoutImage(static_cast<Image&>(element), top, out);
    case Element::Kind::Line:
        return layoutLine(static_cast<Line&>(element), top, out);
    case Element::Kind::Shape:
        return layoutShape(static_cast<Shape&>(element), top, out);
    case Element::Kind::Region:
        return layoutRegion(static_cast<Region&>(element), top, out);
    case Element::Kind::SubReport:
        return layoutSubReport(static_cast<SubReport&>(element), top, out);
    }
    // Text elements without a height of their own are one line high.
    if (designHeight <= 0)
        designHeight = height;
    return height;
}

// Returns the same height whether or not an item is added: an empty text prints nothing but still
// takes up its space.
double BandLayouter::layoutText(TextElement& element, QString text, double top, BandOutput& out,
                                PageValue pageValue) {
    bool cut = false;
    int style = m_services.styles.textStyle(element.font());
    const double height =
        element.height() > 0 ? element.height() : m_services.measurer.lineHeight(style);
    QRectF box(element.left(), top, element.width(), height);

    if (pageValue == PageValue::None) {
        if (text.isEmpty())
            return height;
        // An auto-sized text gets a box of its measured width, so it is neither shrunk nor cut.
        if (element.autoSize()) {
            // In a 20 mm box a text 20.4 mm wide prints as it is, while one of 20.6 mm is shrunk,
            // if the element allows it, and cut if it is still too wide.
            box = anchoredBox(box, m_services.measurer.width(style, text), element.alignment());
        } else if (m_services.measurer.width(style, text) > box.width() + CutTolerance) {
            if (element.shrinksToFit())
                style = shrunkStyle(element.font(), text, box.width());
            if (m_services.measurer.width(style, text) > box.width() + CutTolerance) {
                // Cut at the box's edges; a right-aligned text keeps its end.
                text = m_services.measurer
                           .fitting(style, text, box.width(), element.alignment() == HAlign::Right)
                           .toString();
                cut = true;
                if (text.isEmpty())
                    return height;
            }
        }
    }
    OutputItem& item = out.items.emplace_back();
    item.kind = ItemKind::Text;
    item.alignment = element.alignment();
    item.pageValue = pageValue;
    item.autoSize = element.autoSize();
    item.cut = cut;
    item.style = style;
    item.rect = box;
    item.text = std::move(text);
    return height;
}

// Tries sizes half a point apart, down to two thirds of the designed size: 12 can go down to 8,
// but 10 stops at 7, as 6.5 would be below 6.67. The result may still be too wide, so the caller
// measures again.
int BandLayouter::shrunkStyle(Font font, const QString& text, double width) {
    const double smallest = font.size * 2 / 3;
    int style = m_services.styles.textStyle(font);
    // A shrunk text fits the box itself: the box was made narrow to keep clear of something.
    while (font.size - 0.5 >= smallest - Epsilon &&
           m_services.measurer.width(style, text) > width) {
        font.size -= 0.5;
        style = m_services.styles.textStyle(font);
    }
    return style;
}

double BandLayouter::layoutMemo(Memo& memo, const QString& text, double top, BandOutput& out) {
    const int style = m_services.styles.textStyle(memo.font());
    TextMeasurer& measurer = m_services.measurer;
    QStringList lines;
    if (!text.isEmpty())
        lines = memo.entrySeparator().isEmpty()
                    ? measurer.wrap(style, text, memo.width(), memo.wrapMode())
                    : measurer.wrapEntries(style, text, memo.width(), memo.entrySeparator());
    const double spacing = measurer.lineSpacing(style);
    const double lineHeight = measurer.lineHeight(style);

    qsizetype count = lines.size();
    double height = memo.height();
    // A stretching memo grows but never gets lower than its design. Five lines spaced 4 mm apart
    // make a 10 mm memo 20 mm high.
    if (memo.stretches()) {
        height = std::max(height, count * spacing);
    } else {
        // Only whole lines that fit the fixed height print.
        count = 0;
        // The last line needs only its own height, not the spacing after it. With both at 4 mm, a
        // 10 mm memo prints two lines, as a third would end at 12.
        while (count < lines.size() && count * spacing + lineHeight <= height + 0.01)
            ++count;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const double lineTop = top + i * spacing;
        // A stretching memo may be split before each line but the first. Empty lines add a break
        // and take up space too, though they produce no item.
        if (i > 0 && memo.stretches())
            out.breaks.push_back(lineTop);
        if (lines.at(i).isEmpty())
            continue;
        OutputItem& item = out.items.emplace_back();
        item.kind = ItemKind::Text;
        item.alignment = memo.alignment();
        item.style = style;
        item.rect = QRectF(memo.left(), lineTop, memo.width(), lineHeight);
        item.text = lines.at(i);
        // The last line that fits a fixed memo tells that more was left out.
        item.cut = i + 1 == count && count < lines.size();
    }
    return height;
}

double BandLayouter::layoutImage(Image& image, double top, BandOutput& out) {
    const QImage& picture = image.picture();
    const QRectF frame(image.left(), top, image.width(), image.height());
    // Without a picture nothing prints, but the designed height still counts.
    if (picture.isNull() || frame.isEmpty())
        return image.height();

    QSizeF size = frame.size();
    // Pixels over dots per metre, times 1000, gives mm: 378 pixels at 3780 dots per metre are 100
    // mm. The lower limit of 1 prevents a division by zero.
    if (!image.stretches()) {
        // At the picture's own resolution (96 dots per inch unless it says otherwise).
        size = QSizeF(picture.width() * 1000.0 / std::max(1, picture.dotsPerMeterX()),
                      picture.height() * 1000.0 / std::max(1, picture.dotsPerMeterY()));
    } else if (image.maintainAspectRatio()) {
        // A picture of 200 by 100 pixels in a 50 by 50 mm frame becomes 50 by 25 mm; without the
        // aspect ratio it fills the frame.
        size = QSizeF(picture.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    }
    QRectF target(frame.topLeft(), size);
    if (image.isCentered())
        target.moveCenter(frame.center());
    OutputItem& item = out.items.emplace_back();
    item.kind = ItemKind::Image;
    item.rect = target.intersected(frame);
    item.image = picture;
    return image.height();
}

// The thickness extends down from the top of a horizontal line and right from the left edge of a
// vertical one. The designed height is returned, so a line's weight never moves other elements.
double BandLayouter::layoutLine(Line& line, double top, BandOutput& out) {
    const double thickness = std::max(ThinnestLine, line.weight() * MmPerPoint);
    OutputItem& item = out.items.emplace_back();
    item.kind = ItemKind::Bar;
    item.style = m_services.styles.colorStyle(line.color());
    item.rect = line.orientation() == Line::Orientation::Horizontal
                    ? QRectF(line.left(), top, line.width(), thickness)
                    : QRectF(line.left(), top, thickness, line.height());
    return line.height();
}

double BandLayouter::layoutShape(Shape& shape, double top, BandOutput& out) {
    OutputItem& item = out.items.emplace_back();
    item.kind = ItemKind::Shape;
    item.style = m_services.styles.shapeStyle(
        ShapeStyle{shape.type(), shape.brush(), shape.pen(), shape.penWidth()});
    item.rect = QRectF(shape.left(), top, shape.width(), shape.height());
    return shape.height();
}

double BandLayouter::layoutRegion(Region& region, double top, BandOutput& out) {
    const bool framed = region.brush().isValid() || region.penWidth() > 0;
    // An index, since the region's elements are added to the same list and may make it reallocate.
    const size_t frameIndex = out.items.size();
    if (framed) {
        // Reserved now so the frame lies under the region's elements.
        OutputItem& frame = out.items.emplace_back();
        frame.kind = ItemKind::Shape;
        frame.style = m_services.styles.shapeStyle(
            ShapeStyle{Shape::Type::Rectangle, region.brush(), region.pen(), region.penWidth()});
    }
    // Elements of a region hold band positions, not positions within the region, so they need only
    // the region's own movement: with a region designed at 10 and printed at 14, an element at 12
    // goes to 16.
    const double dy = top - region.top();
    const std::optional<double> needed =
        layoutContainer(region, dy, top, top + region.height(), out);
    // A region grows with its contents but keeps its designed frame.
    const double height =
        region.stretches() && needed ? std::max(region.height(), *needed) : region.height();
    // The frame's height is known only once the contents are laid out.
    if (framed)
        out.items[frameIndex].rect = QRectF(region.left(), top, region.width(), height);
    return height;
}

// Runs the whole child report into a stack of its own, then copies the result in at the element's
// left and top. The printed height replaces the designed one, whether larger or smaller.
double BandLayouter::layoutSubReport(SubReport& subReport, double top, BandOutput& out) {
    StackingSink stack;
    SectionWalker child(subReport.report(), m_services, stack);
    child.run();
    // A child that printed nothing takes no space and adds no breaks, so the elements that shift
    // with it move up by its designed height.
    const BandOutput& printed = stack.output();
    if (printed.height <= 0 && printed.items.empty())
        return 0;
    // The child may start on the next page, and what follows it may too.
    out.breaks.push_back(top);
    out.append(printed, subReport.left(), top);
    out.breaks.push_back(top + printed.height);
    return printed.height;
}

} // namespace report
