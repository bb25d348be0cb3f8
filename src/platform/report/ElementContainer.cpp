/*
 * Creates the elements of a band or region and looks them up by name. Each add function builds its
 * element and passes it to adopt(), which records this container as its holder, takes ownership
 * and returns a plain pointer for the layout to configure. Lookup walks the same list in creation
 * order and descends into regions and sub-reports.
 */
#include "ElementContainer.h"

#include "Band.h"
#include "DBCalc.h"
#include "DBText.h"
#include "Image.h"
#include "Label.h"
#include "Memo.h"
#include "Region.h"
#include "Report.h"
#include "Shape.h"
#include "SubReport.h"

namespace report {

ElementContainer::~ElementContainer() = default;

// The container pointer set here is what Element::band() follows. The raw pointer is taken before
// the move empties the unique_ptr, and it stays valid as the list grows, because a reallocation
// moves the owning pointers and not the elements. The caller must not delete it.
template <typename T> T* ElementContainer::adopt(std::unique_ptr<T> element) {
    element->m_container = this;
    T* raw = element.get();
    m_elements.push_back(std::move(element));
    return raw;
}

// Goes through the virtual band(), so the same code serves bands and regions; null when the
// container has no band.
Report* ElementContainer::report() {
    Band* holder = band();
    return holder ? holder->owner() : nullptr;
}

Label* ElementContainer::addLabel(const QString& name, const QString& caption, double left,
                                  double top, double width) {
    auto* label = adopt(std::make_unique<Label>(name, caption, QRectF(left, top, width, 0)));
    // Zero or a negative width turns auto-sizing on, so a width of 40 keeps a 40 mm box while the
    // default 0 follows the caption.
    label->setAutoSize(width <= 0);
    return label;
}

DBText* ElementContainer::addDBText(const QString& name, const QString& fieldName, double left,
                                    double top, double width) {
    return adopt(std::make_unique<DBText>(name, fieldName, QRectF(left, top, width, 0)));
}

SystemVariable* ElementContainer::addSystemVariable(const QString& name, SystemVariable::Type type,
                                                    double left, double top, double width) {
    auto* variable =
        adopt(std::make_unique<SystemVariable>(name, type, QRectF(left, top, width, 0)));
    variable->setAutoSize(width <= 0);
    return variable;
}

DBCalc* ElementContainer::addDBCalc(const QString& name, const QString& fieldName, double left,
                                    double top, double width) {
    return adopt(std::make_unique<DBCalc>(name, fieldName, QRectF(left, top, width, 0)));
}

Memo* ElementContainer::addMemo(const QString& name, double left, double top, double width,
                                double height) {
    return adopt(std::make_unique<Memo>(name, QRectF(left, top, width, height)));
}

DBMemo* ElementContainer::addDBMemo(const QString& name, const QString& fieldName, double left,
                                    double top, double width, double height) {
    return adopt(std::make_unique<DBMemo>(name, fieldName, QRectF(left, top, width, height)));
}

Image* ElementContainer::addImage(const QString& name, double left, double top, double width,
                                  double height) {
    return adopt(std::make_unique<Image>(name, QRectF(left, top, width, height)));
}

Line* ElementContainer::addLine(const QString& name, double left, double top, double width,
                                double weight) {
    // The frame has no height: the thickness travels separately as the weight, in points, while
    // the frame is in mm.
    return adopt(std::make_unique<Line>(name, Line::Orientation::Horizontal,
                                        QRectF(left, top, width, 0), weight));
}

Line* ElementContainer::addVerticalLine(const QString& name, double left, double top, double height,
                                        double weight) {
    // Here the width is 0 and the height carries the length.
    return adopt(std::make_unique<Line>(name, Line::Orientation::Vertical,
                                        QRectF(left, top, 0, height), weight));
}

Shape* ElementContainer::addShape(const QString& name, double left, double top, double width,
                                  double height) {
    return adopt(std::make_unique<Shape>(name, QRectF(left, top, width, height)));
}

Region* ElementContainer::addRegion(const QString& name, double left, double top, double width,
                                    double height) {
    return adopt(std::make_unique<Region>(name, QRectF(left, top, width, height)));
}

SubReport* ElementContainer::addSubReport(const QString& name, double left, double top,
                                          double width, double height) {
    return adopt(std::make_unique<SubReport>(name, QRectF(left, top, width, height)));
}

// Depth-first search in creation order, so the first match wins when names repeat: with a region
// holding "Total" created before a direct element "Total", the one inside the region is returned.
Element* ElementContainer::findElement(QStringView name) const {
    for (const auto& element : m_elements) {
        if (name.compare(element->name(), Qt::CaseInsensitive) == 0)
            return element.get();
        // The region's own name was tested above; only a miss leads into its contents, and a miss
        // there continues with the next sibling.
        if (element->kind() == Element::Kind::Region) {
            if (Element* found = static_cast<const Region&>(*element).findElement(name))
                return found;
        } else if (element->kind() == Element::Kind::SubReport) {
            if (Element* found = static_cast<const SubReport&>(*element).report().findElement(name))
                return found;
        }
    }
    return nullptr;
}

} // namespace report
