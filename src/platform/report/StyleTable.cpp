#include "StyleTable.h"

#include "Exception.h"

namespace report {
namespace {

template <typename T, typename Key>
int intern(std::vector<T>& table, QHash<Key, int>& index, const Key& key, const T& value) {
    const auto it = index.constFind(key);
    if (it != index.constEnd())
        return *it;
    // Page items keep style indexes in 16 bits.
    if (table.size() >= 0xFFFF)
        throw Exception(QStringLiteral("Too many different styles in one report"));
    table.push_back(value);
    index.insert(key, int(table.size() - 1));
    return int(table.size() - 1);
}

} // namespace

int StyleTable::textStyle(const Font& font) {
    return intern(m_fonts, m_fontIndex, font, font);
}

int StyleTable::colorStyle(const QColor& color) {
    return intern(m_colors, m_colorIndex, color.rgba(), color);
}

int StyleTable::shapeStyle(const ShapeStyle& style) {
    return intern(m_shapes, m_shapeIndex, style, style);
}

QFont StyleTable::toQFont(const Font& font) {
    QFont result(font.family);
    result.setPointSizeF(font.size);
    result.setBold(font.bold());
    result.setItalic(font.italic());
    result.setUnderline(font.underline());
    result.setHintingPreference(QFont::PreferNoHinting);
    // Widths are then the plain sum of the characters' advances, as the measurer adds them.
    result.setKerning(false);
    return result;
}

} // namespace report
