/*
 * Gives screens their fonts and caption colour, reducing every face to two families.
 */
#include "Fonts.h"

namespace ui {

QFont mappedFont(QStringView windowsFace, int pixelHeight, bool bold, bool italic) {
    const bool serif = windowsFace.compare(u"Times New Roman", Qt::CaseInsensitive) == 0;
    QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
    // Guides Qt's choice of a substitute when the Liberation family is not installed.
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont defaultScreenFont() {
    return mappedFont(u"MS Sans Serif", 11);
}

QColor navy() {
    return QColor(0, 0, 128);
}

} // namespace ui
