#include "PreviewGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace PreviewGlyphs {
namespace {

// Draws a glyph of `size` pixels square on a transparent background, at twice the
// resolution so that it stays sharp on high-density screens.
QIcon drawn(int size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    return QIcon(pixmap);
}

QPen pen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QIcon exitDoor() {
    return drawn(32, [](QPainter& p) {
        // The doorway, dark inside its wooden frame.
        p.setPen(pen(QColor(0x6b, 0x42, 0x1e), 2));
        p.setBrush(QColor(0x30, 0x30, 0x38));
        p.drawRect(QRectF(13, 2, 15, 27));
        // The door leaf swung open towards the viewer, with its knob.
        QPainterPath leaf;
        leaf.moveTo(13, 2);
        leaf.lineTo(5, 6);
        leaf.lineTo(5, 31);
        leaf.lineTo(13, 29);
        leaf.closeSubpath();
        p.setBrush(QColor(0xb0, 0x6a, 0x32));
        p.drawPath(leaf);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf0, 0xd0, 0x40));
        p.drawEllipse(QPointF(8, 18), 1.2, 1.2);
        // A figure stepping out of the doorway.
        const QColor figure(0x1e, 0xa0, 0x4a);
        p.setBrush(figure);
        p.drawEllipse(QPointF(21.5, 7.5), 2.6, 2.6);
        p.setPen(pen(figure, 2.4));
        p.drawLine(QPointF(21, 11), QPointF(19.5, 19));   // body
        p.drawLine(QPointF(19.5, 19), QPointF(16, 26.5)); // back leg
        p.drawLine(QPointF(19.5, 19), QPointF(23.5, 25)); // front leg
        p.drawLine(QPointF(23.5, 25), QPointF(26, 25));
        p.drawLine(QPointF(20.8, 13), QPointF(16.5, 16.5)); // arms
        p.drawLine(QPointF(20.8, 13), QPointF(25, 16));
    });
}

QIcon printer() {
    return drawn(32, [](QPainter& p) {
        const QColor outline(0x40, 0x40, 0x40);
        // The sheet going in at the back.
        p.setPen(pen(outline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9.5, 2.5, 13, 10));
        p.setPen(pen(QColor(0x80, 0x80, 0x80), 1));
        p.drawLine(QPointF(12, 5.5), QPointF(20, 5.5));
        p.drawLine(QPointF(12, 8.5), QPointF(18, 8.5));
        // The body, lit from above, and its power light.
        QLinearGradient body(0, 11, 0, 24);
        body.setColorAt(0, QColor(0xd8, 0xd8, 0xd8));
        body.setColorAt(1, QColor(0x80, 0x80, 0x80));
        p.setPen(pen(outline, 1.2));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(2.5, 11.5, 27, 12), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0xc0, 0x40));
        p.drawEllipse(QPointF(25, 15), 1.3, 1.3);
        // The printed sheet coming out at the front.
        p.setPen(pen(outline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 19.5, 17, 10));
        p.setPen(pen(QColor(0x20, 0x20, 0x90), 1));
        p.drawLine(QPointF(10, 23), QPointF(22, 23));
        p.drawLine(QPointF(10, 26), QPointF(19, 26));
    });
}

QIcon pdfDocument() {
    return drawn(32, [](QPainter& p) {
        const QColor outline(0x40, 0x40, 0x40);
        // A sheet with its top right corner folded over.
        QPainterPath sheet;
        sheet.moveTo(6.5, 1.5);
        sheet.lineTo(20.5, 1.5);
        sheet.lineTo(27.5, 8.5);
        sheet.lineTo(27.5, 30.5);
        sheet.lineTo(6.5, 30.5);
        sheet.closeSubpath();
        p.setPen(pen(outline, 1));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        QPainterPath fold;
        fold.moveTo(20.5, 1.5);
        fold.lineTo(20.5, 8.5);
        fold.lineTo(27.5, 8.5);
        p.setBrush(QColor(0xd8, 0xd8, 0xd8));
        p.drawPath(fold);
        p.setPen(pen(QColor(0x80, 0x80, 0x80), 1));
        p.drawLine(QPointF(10, 6.5), QPointF(17, 6.5));
        p.drawLine(QPointF(10, 26.5), QPointF(24, 26.5));
        // The red band with the format's name across the sheet.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc8, 0x1e, 0x1e));
        p.drawRoundedRect(QRectF(2, 12, 24, 11), 1.5, 1.5);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 12, 24, 11), Qt::AlignCenter, QStringLiteral("PDF"));
    });
}

QIcon arrow(Arrow kind) {
    return drawn(16, [kind](QPainter& p) {
        const bool left = kind == Arrow::First || kind == Arrow::Prior;
        const bool bar = kind == Arrow::First || kind == Arrow::Last;
        const QColor color(0x00, 0x00, 0x80);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The arrow head, shifted away from the bar when there is one.
        const double shift = bar ? (left ? 1.5 : -1.5) : 0;
        QPainterPath head;
        if (left) {
            head.moveTo(4.5 + shift, 8);
            head.lineTo(11.5 + shift, 2.5);
            head.lineTo(11.5 + shift, 13.5);
        } else {
            head.moveTo(11.5 + shift, 8);
            head.lineTo(4.5 + shift, 2.5);
            head.lineTo(4.5 + shift, 13.5);
        }
        head.closeSubpath();
        p.drawPath(head);
        if (bar)
            p.drawRect(left ? QRectF(2.5, 2.5, 2, 11) : QRectF(11.5, 2.5, 2, 11));
    });
}

} // namespace PreviewGlyphs
