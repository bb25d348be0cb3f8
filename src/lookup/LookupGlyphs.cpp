/*
 * Draws each icon with vector strokes at run time, so no image files are needed. Every public
 * function passes a lambda to drawn(), which prepares the canvas and turns the result into a
 * QIcon; box() and tick() hold the shapes that several glyphs share. Later strokes cover earlier
 * ones, so the order of calls matters.
 */
#include "LookupGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace lookup::glyphs {

namespace {

QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

void box(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    // Half-pixel edges keep the line sharp under antialiasing: a 1 pixel pen centred on 2.5 covers
    // exactly 2 to 3.
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

void tick(QPainter& p, const QColor& colour, qreal width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(4.5, 8.5), QPointF(7, 11), QPointF(12, 5)});
}

} // namespace

QIcon ok() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)});
    });
}

QIcon cancel() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(192, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
}

QIcon search() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
        // The lens has centre (6, 6) and radius 4.5; the handle starts about 4.95 from the centre,
        // on the outer half of the rim.
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    });
}

QIcon selectAll() {
    return drawn([](QPainter& p) {
        box(p);
        tick(p, QColor(0, 0, 128), 2);
    });
}

QIcon clearAll() {
    return drawn([](QPainter& p) { box(p); });
}

QIcon invert() {
    return drawn([](QPainter& p) {
        box(p);
        // Fills the left half of the interior, x 3 to 8 of 3 to 13, leaving the outline visible.
        p.fillRect(QRectF(3, 3, 5, 10), QColor(0, 0, 128));
        p.setPen(QPen(QColor(0, 128, 0), 1.2));
        p.drawLine(QPointF(9, 6), QPointF(13, 6));
        p.drawLine(QPointF(11, 4.5), QPointF(13, 6));
        p.drawLine(QPointF(9, 10), QPointF(13, 10));
        p.drawLine(QPointF(9, 10), QPointF(11, 11.5));
    });
}

} // namespace lookup::glyphs
