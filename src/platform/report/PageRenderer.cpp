/*
 * Draws a page's items in order on a painter, turning mm into device pixels with `scale` and
 * `origin`. Fonts are built once per style and cached for one size factor; setFontScale() must run
 * before font(), and a change of factor marks the cached fonts stale, so switching between zooms
 * rebuilds them. textPart() goes through the same cache to work out where part of a text lies
 * without drawing it.
 */
#include "PageRenderer.h"

#include "Page.h"
#include "StyleTable.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace report {
namespace {

constexpr double MmPerPoint = 25.4 / 72.0;

int textFlags(HAlign alignment) {
    const int horizontal = alignment == HAlign::Right    ? Qt::AlignRight
                           : alignment == HAlign::Center ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    // Texts start at the box's top, stay on one line and may run past its edges instead of being
    // clipped.
    return horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
}

} // namespace

PageRenderer::PageRenderer(const StyleTable& styles)
    : m_styles(styles) {}

const QFont& PageRenderer::font(int style) {
    // The cache grows to the highest style asked for, which can move the fonts, so a returned
    // reference should not be kept across calls.
    if (style >= int(m_fonts.size())) {
        m_fonts.resize(style + 1);
        m_fontReady.resize(style + 1, false);
    }
    if (!m_fontReady[style]) {
        m_fonts[style] = StyleTable::toQFont(m_styles.font(style));
        m_fonts[style].setPointSizeF(m_styles.font(style).size * m_fontScale);
        m_fontReady[style] = true;
    }
    return m_fonts[style];
}

void PageRenderer::setFontScale(const QPaintDevice* device, double scale) {
    // A point size is turned into pixels with the device's resolution; the page is drawn
    // at `scale`, so fonts are sized to match it.
    const double dpi = device ? device->logicalDpiY() : 72;
    // At 96 dpi and 96 / 25.4 pixels per mm the factor is 1, so a 10 point font stays 10; twice
    // the zoom gives 20.
    const double fontScale = scale * 25.4 / dpi;
    if (fontScale != m_fontScale) {
        m_fontScale = fontScale;
        m_fontReady.assign(m_fontReady.size(), false);
    }
}

QRectF PageRenderer::textPart(const QPaintDevice& device, const Page& page, int index,
                              qsizetype from, qsizetype length, double scale, QPointF origin) {
    setFontScale(&device, scale);
    const QFontMetricsF metrics(font(page.style(index)), &device);
    const QString text = page.text(index);
    const QRectF mm = page.rect(index);
    const QRectF box(origin.x() + mm.x() * scale, origin.y() + mm.y() * scale, mm.width() * scale,
                     mm.height() * scale);
    const double width = metrics.horizontalAdvance(text);
    // Follows the alignment render() uses: in a box from 100 to 200, a text 60 wide starts at 140
    // right-aligned, 120 centred and 100 left-aligned.
    const double left = page.alignment(index) == HAlign::Right    ? box.right() - width
                        : page.alignment(index) == HAlign::Center ? box.center().x() - width / 2
                                                                  : box.left();
    const double start = metrics.horizontalAdvance(text.left(from));
    return QRectF(left + start, box.top(), metrics.horizontalAdvance(text.mid(from, length)),
                  box.height());
}

void PageRenderer::render(QPainter& painter, const Page& page, double scale, QPointF origin) {
    setFontScale(painter.device(), scale);

    auto toDevice = [&](const QRectF& mm) {
        return QRectF(origin.x() + mm.x() * scale, origin.y() + mm.y() * scale, mm.width() * scale,
                      mm.height() * scale);
    };

    painter.save();
    // Font and pen are set only when they change; -1 matches no style, so the first text sets its
    // font.
    int currentFont = -1;
    bool textPen = false; // the pen is a text colour, `penColor`
    QRgb penColor = 0;
    for (int i = 0; i < page.count(); ++i) {
        const QRectF rect = toDevice(page.rect(i));
        switch (page.kind(i)) {
        case ItemKind::Text: {
            const int style = page.style(i);
            if (style != currentFont) {
                painter.setFont(font(style));
                currentFont = style;
            }
            const QRgb color = m_styles.font(style).color.rgba();
            if (!textPen || color != penColor) {
                painter.setPen(QColor::fromRgba(color));
                textPen = true;
                penColor = color;
            }
            painter.drawText(rect, textFlags(page.alignment(i)), page.text(i));
            break;
        }
        case ItemKind::Bar: {
            // At least one device pixel, so thin rules show at any zoom.
            QRectF bar = rect;
            if (bar.height() < 1)
                bar.setHeight(1);
            if (bar.width() < 1)
                bar.setWidth(1);
            // fillRect() leaves the pen alone, so the text pen stays current.
            painter.fillRect(bar, m_styles.color(page.style(i)));
            break;
        }
        case ItemKind::Shape: {
            const ShapeStyle& shape = m_styles.shape(page.style(i));
            painter.setBrush(shape.brush.isValid() ? QBrush(shape.brush) : QBrush(Qt::NoBrush));
            // Pen widths are in points: 1 point at 10 pixels per mm gives about 3.5 pixels, and
            // thin ones are raised to 1.
            if (shape.penWidth > 0)
                painter.setPen(QPen(shape.pen, std::max(1.0, shape.penWidth * MmPerPoint * scale)));
            else
                painter.setPen(Qt::NoPen);
            switch (shape.type) {
            case Shape::Type::Rectangle:
                painter.drawRect(rect);
                break;
            case Shape::Type::RoundRect:
                painter.drawRoundedRect(rect, 2 * scale, 2 * scale);
                break;
            case Shape::Type::Ellipse:
                painter.drawEllipse(rect);
                break;
            }
            // The shape replaced the pen, so the next text must set its own even if its colour is
            // unchanged.
            textPen = false;
            break;
        }
        case ItemKind::Image:
            painter.drawImage(rect, page.image(i));
            break;
        }
    }
    painter.restore();
}

} // namespace report
