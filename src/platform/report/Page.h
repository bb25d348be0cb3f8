#pragma once

#include "Font.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace report {

// What a page item draws: a line of text in its box, a filled bar (the rules), a shape
// (rectangle, rounded rectangle, ellipse) or a picture stretched to its box.
enum class ItemKind : unsigned char { Text, Bar, Shape, Image };

// What a text item shows that only the placing on pages knows.
enum class PageValue : unsigned char { None, Number, Total };

// A page item unpacked, as tests and renderers read it. Rectangles in mm from the page's
// top-left corner; `style` indexes the document's StyleTable (a text style for texts, a
// colour for bars, a shape style for shapes).
struct PageItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;
    int style = 0;
    HAlign alignment = HAlign::Left;
    // A text cut at its box's edges, or a memo whose further lines did not fit its height.
    bool cut = false;
    QString text;
    QImage image;
};

// One produced page: a display list in mm, compact enough to keep thousands of pages
// cached. Items are packed in 16 bytes (positions to 0.01 mm, up to 655 mm) and the page's
// texts share one buffer, in UTF-8 (listings are mostly digits and Latin letters: half
// the bytes of UTF-16); pictures are implicitly shared QImages.
class Page {
public:
    Page(int number, const QSizeF& size);

    int number() const { return m_number; } // from 1
    QSizeF size() const { return m_size; }  // in mm

    int count() const { return int(m_items.size()); }
    ItemKind kind(int index) const { return m_items[index].kind; }
    QRectF rect(int index) const; // in mm
    int style(int index) const { return m_items[index].style; }
    HAlign alignment(int index) const { return HAlign(m_items[index].align & AlignMask); }
    bool isCut(int index) const { return m_items[index].align & CutFlag; }
    // The text of a text item (up to 65,535 bytes of UTF-8).
    QString text(int index) const;
    const QImage& image(int index) const { return m_images.at(m_items[index].data); }
    PageItem item(int index) const;
    // The texts of all text items, in drawing order.
    QStringList texts() const;

    // Bytes the page holds (items, texts, picture handles; picture data is shared).
    size_t memoryUsage() const;

    void addText(const QRectF& rect, int style, HAlign alignment, QStringView text,
                 bool cut = false);
    void addBar(const QRectF& rect, int colorStyle);
    void addShape(const QRectF& rect, int shapeStyle);
    void addImage(const QRectF& rect, const QImage& image);
    // Releases spare capacity once the page is complete.
    void squeeze();

    // Page totals are known only when the last page is complete: the page keeps their
    // items, showing a placeholder, with their display formats until the total is set.
    struct PendingTotal {
        int item;
        bool autoSize; // its box takes the total's width
        QString displayFormat;
    };
    void addPageTotal(const QRectF& rect, int style, HAlign alignment, bool autoSize,
                      const QString& displayFormat, QStringView placeholder);
    const std::vector<PendingTotal>& pendingTotals() const { return m_pendingTotals; }
    // Gives pending total `pending` its text and box (in mm).
    void resolveTotal(int pending, const QRectF& rect, QStringView text);
    // Once every pending total is resolved.
    void clearPendingTotals();

private:
    // The alignment byte also carries whether a text was cut.
    static constexpr quint8 AlignMask = 0x3;
    static constexpr quint8 CutFlag = 0x80;

    struct Packed {
        quint16 x, y, w, h; // in 0.01 mm
        ItemKind kind;
        quint8 align;
        quint16 style;
        quint32 data; // text: offset of the length-prefixed text; image: index
    };
    static_assert(sizeof(Packed) == 16);

    void add(const QRectF& rect, ItemKind kind, quint8 align, int style, quint32 data);

    int m_number;
    QSizeF m_size; // in mm
    std::vector<Packed> m_items;
    QByteArray m_texts; // UTF-8, each text preceded by its length in bytes (2 bytes, LE)
    QList<QImage> m_images;
    std::vector<PendingTotal> m_pendingTotals;
};

} // namespace report
