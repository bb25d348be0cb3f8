#pragma once

#include "Element.h"

#include <QColor>

namespace report {

// A rectangle, rounded rectangle or ellipse filling its frame: filled with `brush` unless
// it is invalid, outlined with `pen` unless the outline width is 0.
class Shape : public Element {
public:
    enum class Type : unsigned char { Rectangle, RoundRect, Ellipse };

    Shape(QString name, const QRectF& geometry)
        : Element(Kind::Shape, std::move(name), geometry) {}

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    const QColor& brush() const { return m_brush; }
    void setBrush(const QColor& color) { m_brush = color; }
    const QColor& pen() const { return m_pen; }
    void setPen(const QColor& color) { m_pen = color; }
    double penWidth() const { return m_penWidth; } // in points; 0 = no outline
    void setPenWidth(double points) { m_penWidth = points; }

private:
    Type m_type = Type::Rectangle;
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
    double m_penWidth = 0.75; // in points
};

} // namespace report
