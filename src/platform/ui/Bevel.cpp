/*
 * Paints in palette colours, so the line follows the colour scheme.
 */
#include "Bevel.h"

#include <QPainter>

namespace ui {

Bevel::Bevel(const QString& name, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The two lowest pixel rows: 8 and 9 for a height of 10.
    const int y = height() - 2;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, y, width() - 1, y);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, y + 1, width() - 1, y + 1);
}

} // namespace ui
