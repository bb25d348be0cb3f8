/*
 * Stores a page's drawing items as fixed-size records, with the texts in one shared byte buffer
 * and the pictures in a list, and unpacks them again on request. For texts and pictures the add
 * methods append the content first and then a record whose `data` says where it lies, so item
 * indexes follow drawing order. A page total goes in as a placeholder whose index is remembered,
 * and its record is replaced in place once the text is known.
 */
#include "Page.h"

#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr double Unit = 100; // packed units per mm

// Rounds to the nearest 0.01 mm and clamps to what 16 bits hold: 6.35 mm becomes 635, a negative
// value 0, and anything above 655.35 mm becomes 65,535.
quint16 pack(double mm) {
    return quint16(std::clamp(std::lround(mm * Unit), 0L, 0xFFFFL));
}

} // namespace

Page::Page(int number, const QSizeF& size)
    : m_number(number)
    , m_size(size) {}

QRectF Page::rect(int index) const {
    const Packed& p = m_items[index];
    return QRectF(p.x / Unit, p.y / Unit, p.w / Unit, p.h / Unit);
}

QString Page::text(int index) const {
    const Packed& p = m_items[index];
    if (p.kind != ItemKind::Text)
        return {};
    const auto* start = reinterpret_cast<const uchar*>(m_texts.constData()) + p.data;
    // The low byte comes first, as addText() writes it: a length of 300 is stored as 44 and 1,
    // read back as 44 + 256.
    const qsizetype length = qsizetype(start[0]) | qsizetype(start[1]) << 8;
    return QString::fromUtf8(reinterpret_cast<const char*>(start + 2), length);
}

PageItem Page::item(int index) const {
    PageItem result;
    result.kind = kind(index);
    result.rect = rect(index);
    result.style = style(index);
    result.alignment = alignment(index);
    result.cut = kind(index) == ItemKind::Text && isCut(index);
    if (result.kind == ItemKind::Text)
        result.text = text(index);
    else if (result.kind == ItemKind::Image)
        result.image = image(index);
    return result;
}

QStringList Page::texts() const {
    QStringList result;
    for (int i = 0; i < count(); ++i) {
        if (kind(i) == ItemKind::Text)
            result.append(text(i));
    }
    return result;
}

size_t Page::memoryUsage() const {
    return sizeof(Page) + m_items.capacity() * sizeof(Packed) + size_t(m_texts.capacity()) +
           size_t(m_images.capacity()) * sizeof(QImage);
}

void Page::add(const QRectF& rect, ItemKind kind, quint8 align, int style, quint32 data) {
    m_items.push_back(Packed{pack(rect.x()), pack(rect.y()), pack(rect.width()),
                             pack(rect.height()), kind, align, quint16(style), data});
}

void Page::addText(const QRectF& rect, int style, HAlign alignment, QStringView text, bool cut) {
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > 0xFFFF) {
        // `length` is the index of the first byte dropped, so stepping it back over continuation
        // bytes drops a split character whole.
        qsizetype length = 0xFFFF;
        // Cut where a character starts, not inside one.
        while (length > 0 && (uchar(utf8[length]) & 0xC0) == 0x80)
            --length;
        utf8.truncate(length);
    }
    const auto offset = quint32(m_texts.size());
    m_texts.append(char(utf8.size() & 0xFF));
    m_texts.append(char(utf8.size() >> 8));
    m_texts.append(utf8);
    add(rect, ItemKind::Text, quint8(quint8(alignment) | (cut ? CutFlag : 0)), style, offset);
}

void Page::addPageTotal(const QRectF& rect, int style, HAlign alignment, bool autoSize,
                        const QString& displayFormat, QStringView placeholder) {
    // count() is the index the next item will get, so this must run before addText() appends it.
    m_pendingTotals.push_back(PendingTotal{count(), autoSize, displayFormat});
    addText(rect, style, alignment, placeholder);
}

void Page::resolveTotal(int pending, const QRectF& rect, QStringView text) {
    const int index = m_pendingTotals.at(pending).item;
    // A copy, not a reference: addText() may reallocate m_items.
    const Packed old = m_items[index];
    // The new text goes to the end of the buffer; the placeholder's bytes stay unused.
    addText(rect, old.style, HAlign(old.align & AlignMask), text);
    // The new item takes the placeholder's slot, so drawing order and the indexes in the other
    // pending totals stay valid.
    m_items[index] = m_items.back();
    m_items.pop_back();
}

void Page::clearPendingTotals() {
    m_pendingTotals.clear();
    m_pendingTotals.shrink_to_fit();
}

void Page::addBar(const QRectF& rect, int colorStyle) {
    add(rect, ItemKind::Bar, 0, colorStyle, 0);
}

void Page::addShape(const QRectF& rect, int shapeStyle) {
    add(rect, ItemKind::Shape, 0, shapeStyle, 0);
}

void Page::addImage(const QRectF& rect, const QImage& image) {
    // The same picture on consecutive items (a logo) is stored once per page.
    if (m_images.isEmpty() || m_images.constLast().cacheKey() != image.cacheKey())
        m_images.append(image);
    add(rect, ItemKind::Image, 0, 0, quint32(m_images.size() - 1));
}

void Page::squeeze() {
    m_items.shrink_to_fit();
    m_texts.squeeze();
    m_images.squeeze();
}

} // namespace report
