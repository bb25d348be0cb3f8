/*
 * Sets a frame's background through its palette and its bevel through the frame shape.
 */
#include "Panel.h"

namespace ui {

Panel::Panel(const QString& name, QWidget* parent)
    : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
}

void Panel::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // Without this a child widget does not paint its Window colour itself.
    setAutoFillBackground(true);
}

void Panel::setLoweredBevel(bool lowered) {
    setFrameShape(lowered ? QFrame::Panel : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
}

} // namespace ui
