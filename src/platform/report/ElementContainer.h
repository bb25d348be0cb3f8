#pragma once

#include "Element.h"
#include "Line.h"
#include "SystemVariable.h"

#include <QStringView>
#include <memory>
#include <vector>

namespace report {

class DBCalc;
class DBMemo;
class DBText;
class Image;
class Label;
class Memo;
class Region;
class Report;
class Shape;
class SubReport;

// What holds elements: a band, or a region inside a band. Elements are created through
// the add functions, owned by the container and kept in creation order, which is also
// the order they are drawn in (later ones on top). Positions and sizes in mm.
class ElementContainer {
public:
    virtual ~ElementContainer();

    // A width of 0 makes the label size itself to its caption.
    Label* addLabel(const QString& name, const QString& caption, double left, double top,
                    double width = 0);
    DBText* addDBText(const QString& name, const QString& fieldName, double left, double top,
                      double width);
    SystemVariable* addSystemVariable(const QString& name, SystemVariable::Type type, double left,
                                      double top, double width = 0);
    DBCalc* addDBCalc(const QString& name, const QString& fieldName, double left, double top,
                      double width);
    Memo* addMemo(const QString& name, double left, double top, double width, double height);
    DBMemo* addDBMemo(const QString& name, const QString& fieldName, double left, double top,
                      double width, double height);
    Image* addImage(const QString& name, double left, double top, double width, double height);
    // A horizontal rule `width` mm long, `weight` points thick.
    Line* addLine(const QString& name, double left, double top, double width, double weight = 0.75);
    // A vertical rule `height` mm long, `weight` points thick.
    Line* addVerticalLine(const QString& name, double left, double top, double height,
                          double weight = 0.75);
    Shape* addShape(const QString& name, double left, double top, double width, double height);
    Region* addRegion(const QString& name, double left, double top, double width, double height);
    // A sub-report printed inline from its own pipeline; `height` is the space it takes
    // in the design, which its printed height replaces.
    SubReport* addSubReport(const QString& name, double left, double top, double width,
                            double height);

    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }
    // The element of that name here or in a nested region or sub-report (names matched
    // without regard to case), or nullptr.
    Element* findElement(QStringView name) const;

    virtual Band* band() = 0;
    // The (sub-)report whose band holds this container.
    Report* report();

protected:
    ElementContainer() = default;

private:
    template <typename T> T* adopt(std::unique_ptr<T> element);

    std::vector<std::unique_ptr<Element>> m_elements;
};

} // namespace report
