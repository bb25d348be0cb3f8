#include "ErrorPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Colours of the product's blue family.
constexpr QRgb navy = 0xFF000080;
constexpr QRgb frameDark = 0xFF0A2A6B;
constexpr QRgb frameLight = 0xFF6F9BDC;
constexpr QRgb bandDark = 0xFF103A8A;
constexpr QRgb bandLight = 0xFF2D68C4;

constexpr int backgroundWidth = 479;
constexpr int backgroundHeight = 209;
constexpr int shownHeight = 208;
constexpr int bandWidth = 150;

} // namespace

QImage drawErrorBackground() {
    QImage image(backgroundWidth, backgroundHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient band(0, 0, bandWidth, backgroundHeight);
    band.setColorAt(0, QColor::fromRgb(bandDark));
    band.setColorAt(1, QColor::fromRgb(bandLight));
    painter.fillRect(QRect(0, 0, bandWidth, backgroundHeight), band);

    // A lighter seam where the band meets the message area.
    painter.setPen(QPen(QColor::fromRgb(frameLight), 2));
    painter.drawLine(QPointF(bandWidth - 1, 0), QPointF(bandWidth - 1, backgroundHeight));

    QFont word(QStringLiteral("Arial"));
    word.setPixelSize(32);
    word.setBold(true);
    word.setItalic(true);
    word.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    painter.setFont(word);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, bandWidth, backgroundHeight - 40), Qt::AlignCenter,
                     QStringLiteral("KORVA"));

    // Two-tone frame, a dark outer line with a light one inside it, around the rows the
    // dialog shows: its client area is one row shorter than the picture.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgb(frameDark), 1));
    painter.drawRect(0, 0, backgroundWidth - 1, shownHeight - 1);
    painter.setPen(QPen(QColor::fromRgb(frameLight), 1));
    painter.drawRect(1, 1, backgroundWidth - 3, shownHeight - 3);
    return image;
}

QImage drawExclamationSign() {
    QImage image(48, 49, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(navy));
    painter.drawEllipse(QRectF(1, 1.5, 46, 46));

    // The mark: a bar narrowing downwards and a dot under it.
    painter.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(20.5, 10);
    bar.lineTo(27.5, 10);
    bar.lineTo(25.8, 30);
    bar.lineTo(22.2, 30);
    bar.closeSubpath();
    painter.drawPath(bar);
    painter.drawEllipse(QPointF(24, 36.5), 3.6, 3.6);
    return image;
}
