#pragma once

#include <QRectF>
#include <QString>

namespace report {

class Band;
class ElementContainer;
class Region;

// Base of everything placed in a band. Geometry is in mm: left from the report's left
// margin (or the sub-report's left edge), top from the top of the band, also for the
// elements of a region. Band events may change visibility and geometry between printings;
// the engine reads them each time the band prints.
class Element {
public:
    enum class Kind : unsigned char {
        Label,
        DBText,
        SystemVariable,
        DBCalc,
        Memo,
        DBMemo,
        Image,
        Line,
        Shape,
        Region,
        SubReport
    };

    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Kind kind() const { return m_kind; }
    // The object name the layout gave it ("ppLabel12"), for lookups by name.
    const QString& name() const { return m_name; }
    // The container it was added to (a band or a region) and the band holding it.
    ElementContainer* container() const { return m_container; }
    Band* band() const;

    double left() const { return m_geometry.left(); }
    double top() const { return m_geometry.top(); }
    double width() const { return m_geometry.width(); }
    double height() const { return m_geometry.height(); }
    QRectF geometry() const { return m_geometry; }
    void setLeft(double mm) { m_geometry.moveLeft(mm); }
    void setTop(double mm) { m_geometry.moveTop(mm); }
    void setWidth(double mm) { m_geometry.setWidth(mm); }
    void setHeight(double mm) { m_geometry.setHeight(mm); }
    void setGeometry(const QRectF& mm) { m_geometry = mm; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // A spare integer for the layout's own bookkeeping (a "loaded once" flag, ...).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // When set, the element keeps its designed distance below `element`, an element of the
    // same container (band or region): it moves down as far as that element grows and up
    // when it shrinks or is hidden. Regions use it to follow a stretching memo or
    // sub-report, and a region that follows another moves by that one's shift and growth.
    Element* shiftRelativeTo() const { return m_shiftRelativeTo; }
    void setShiftRelativeTo(Element* element) { m_shiftRelativeTo = element; }

protected:
    Element(Kind kind, QString name, const QRectF& geometry);

private:
    friend class ElementContainer;

    Kind m_kind;
    bool m_visible = true;
    int m_tag = 0;
    QString m_name;
    QRectF m_geometry; // in mm
    ElementContainer* m_container = nullptr;
    Element* m_shiftRelativeTo = nullptr;
};

} // namespace report
