#pragma once

#include "Font.h"
#include "Shape.h"

#include <QFont>
#include <QHash>
#include <vector>

namespace report {

// Outline and fill of a shape item on a page.
struct ShapeStyle {
    Shape::Type type = Shape::Type::Rectangle;
    QColor brush;        // invalid: not filled
    QColor pen;          // outline colour
    double penWidth = 0; // in points; 0 = no outline
    bool operator==(const ShapeStyle& other) const = default;
};

inline size_t qHash(const ShapeStyle& style, size_t seed = 0) {
    return qHashMulti(seed, int(style.type), style.brush.rgba(), style.pen.rgba(), style.penWidth);
}

// The fonts, colours and shape styles the pages of one document refer to by index, so a
// page item carries a 16-bit index instead of a font. Append-only while pages are made.
class StyleTable {
public:
    int textStyle(const Font& font);
    int colorStyle(const QColor& color);
    int shapeStyle(const ShapeStyle& style);

    const Font& font(int index) const { return m_fonts.at(index); }
    const QColor& color(int index) const { return m_colors.at(index); }
    const ShapeStyle& shape(int index) const { return m_shapes.at(index); }
    int textStyleCount() const { return int(m_fonts.size()); }

    // The QFont of a report font, sized in points, without hinting so that widths scale
    // with the resolution, and without kerning.
    static QFont toQFont(const Font& font);

private:
    std::vector<Font> m_fonts;
    std::vector<QColor> m_colors;
    std::vector<ShapeStyle> m_shapes;
    QHash<Font, int> m_fontIndex;
    QHash<QRgb, int> m_colorIndex;
    QHash<ShapeStyle, int> m_shapeIndex;
};

} // namespace report
