#pragma once

#include <QFont>
#include <QPointF>
#include <vector>

class QPainter;

namespace report {

class Page;
class StyleTable;

// Replays a page's display list on any painter: the screen at any zoom, a PDF writer, a
// printer, an image. Each text is drawn into its own box at the device's resolution.
// Coordinates: `scale` device pixels per mm, the page's top-left corner at `origin`.
class PageRenderer {
public:
    explicit PageRenderer(const StyleTable& styles);

    void render(QPainter& painter, const Page& page, double scale, QPointF origin = {});
    // Where render() draws characters [from, from + length) of text item `index` on
    // `device`, in its pixels: the device's own font metrics place them (on a screen they
    // differ from the engine's device-independent measures by up to a pixel per character).
    QRectF textPart(const QPaintDevice& device, const Page& page, int index, qsizetype from,
                    qsizetype length, double scale, QPointF origin = {});

private:
    const QFont& font(int style);
    void setFontScale(const QPaintDevice* device, double scale);

    const StyleTable& m_styles;
    double m_fontScale = 0; // point size factor the cached fonts were made for
    std::vector<QFont> m_fonts;
    std::vector<bool> m_fontReady;
};

} // namespace report
