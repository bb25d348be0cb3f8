#pragma once

#include "Element.h"
#include "ElementContainer.h"

#include <QColor>

namespace report {

// A frame grouping elements that move together: its elements (positioned in band
// coordinates, like the region itself) shift with it when it follows a growing element
// (shiftRelativeTo), and it grows to hold them when they stretch. Hiding it hides them.
// Optional border and background.
class Region : public Element, public ElementContainer {
public:
    Region(QString name, const QRectF& geometry)
        : Element(Kind::Region, std::move(name), geometry) {}

    Band* band() override { return Element::band(); }

    const QColor& brush() const { return m_brush; }
    void setBrush(const QColor& color) { m_brush = color; }
    const QColor& pen() const { return m_pen; }
    void setPen(const QColor& color) { m_pen = color; }
    double penWidth() const { return m_penWidth; } // in points; 0 = no border
    void setPenWidth(double points) { m_penWidth = points; }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }

private:
    QColor m_brush; // invalid: no background
    QColor m_pen = Qt::black;
    double m_penWidth = 0; // in points
    bool m_stretch = true;
};

} // namespace report
