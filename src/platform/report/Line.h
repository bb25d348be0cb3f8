#pragma once

#include "Element.h"

#include <QColor>

namespace report {

// A horizontal rule along the top of its frame or a vertical one along its left edge,
// `weight` points thick (the thickness grows down or to the right).
class Line : public Element {
public:
    enum class Orientation : unsigned char { Horizontal, Vertical };

    Line(QString name, Orientation orientation, const QRectF& geometry, double weight)
        : Element(Kind::Line, std::move(name), geometry)
        , m_orientation(orientation)
        , m_weight(weight) {}

    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation) { m_orientation = orientation; }
    double weight() const { return m_weight; } // in points
    void setWeight(double points) { m_weight = points; }
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

private:
    Orientation m_orientation;
    double m_weight; // in points
    QColor m_color = Qt::black;
};

} // namespace report
