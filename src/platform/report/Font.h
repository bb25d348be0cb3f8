#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>

namespace report {

// A text font as a layout gives it: family, size in points, style and colour.
// "Arial" resolves to Liberation Sans through fontconfig.
struct Font {
    enum Style : unsigned { Regular = 0, Bold = 1, Italic = 2, Underline = 4 };

    QString family = QStringLiteral("Arial");
    double size = 10; // in points
    unsigned style = Regular;
    QColor color = Qt::black;

    Font() = default;
    Font(QString family, double size, unsigned style = Regular, QColor color = Qt::black)
        : family(std::move(family))
        , size(size)
        , style(style)
        , color(color) {}

    static Font arial(double size, unsigned style = Regular) {
        return Font(QStringLiteral("Arial"), size, style);
    }

    bool bold() const { return style & Bold; }
    bool italic() const { return style & Italic; }
    bool underline() const { return style & Underline; }

    bool operator==(const Font& other) const = default;
};

inline size_t qHash(const Font& font, size_t seed = 0) {
    return qHashMulti(seed, font.family, font.size, font.style, font.color.rgba());
}

// Horizontal alignment of a text inside its box.
enum class HAlign : unsigned char { Left, Center, Right };

} // namespace report
