/*
 * Writes report pages straight into a PDF file, without Qt's PDF engine, for pages that canDraw()
 * accepts. The calls go begin(), addPage() for each page, then finish(). Each page's drawing
 * operators collect in m_content, while finished objects go through write() into m_buffer and on
 * to the device. m_offsets records where each object starts, for the cross-reference table. Fonts,
 * the shared resources and the page tree come last, because only then are the glyphs, images and
 * pages known. Item boxes are in millimetres from the top left, PDF coordinates in points from the
 * bottom left, so the drawing methods flip the vertical axis.
 */
#include "PdfPageWriter.h"

#include "Page.h"
#include "PdfFont.h"
#include "StyleTable.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <charconv>
#include <cmath>
#include <zlib.h>

namespace report {
namespace {

constexpr double PointsPerMm = 72 / 25.4;
// The finest line QPdfWriter draws at the engine's resolution: one dot of 1200 per inch.
constexpr double OneDot = 72.0 / 1200;
constexpr double RoundRadius = 2 * PointsPerMm; // corners of a rounded rectangle
// Bézier control distance for a quarter circle of radius 1.
constexpr double Kappa = 0.5522847498;
// Content is compressed for speed: level 1 costs a fraction of the default and the files
// grow by a few percent.
constexpr int CompressionLevel = 1;

// `value` in fixed point with up to `decimals` digits, without trailing zeros.
void appendNumber(std::string& out, double value, int decimals = 2) {
    // `decimals` must be 0 to 3, the range of this table. Rounding happens once, on the scaled
    // integer, so a tiny negative value becomes plain 0 and not -0.
    static constexpr long long Scales[] = {1, 10, 100, 1000};
    const long long scale = Scales[decimals];
    long long scaled = std::llround(value * double(scale));
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, scaled / scale).ptr;
    out.append(digits, end);
    long long fraction = scaled % scale;
    if (fraction == 0)
        return;
    out += '.';
    // Digits come out from the highest down and stop when nothing is left. 3.07 scales to 307,
    // leaving 7 after the whole part: unit 10 gives 0, unit 1 gives 7. For 12.5 the rest is 50,
    // and the loop ends after the 5.
    for (long long unit = scale / 10; unit > 0 && fraction > 0; unit /= 10) {
        out += char('0' + fraction / unit);
        fraction %= unit;
    }
}

// `op` brings its own leading space and line break. Components run from 0 to 1 with three
// decimals, enough to tell all 256 levels apart: 0x80 becomes 0.502.
void appendColor(std::string& out, unsigned rgb, const char* op) {
    appendNumber(out, ((rgb >> 16) & 0xFF) / 255.0, 3);
    out += ' ';
    appendNumber(out, ((rgb >> 8) & 0xFF) / 255.0, 3);
    out += ' ';
    appendNumber(out, (rgb & 0xFF) / 255.0, 3);
    out += op;
}

// (x, y) is the lower left corner, as PDF's vertical axis points up. The caller still has to paint
// the path.
void appendRect(std::string& out, double x, double y, double width, double height) {
    appendNumber(out, x);
    out += ' ';
    appendNumber(out, y);
    out += ' ';
    appendNumber(out, width);
    out += ' ';
    appendNumber(out, height);
    out += " re\n";
}

// A colour drawn as it is, or not at all.
bool isOpaqueOrClear(const QColor& color) {
    // An invalid colour counts as clear. Partial transparency would need a graphics state that
    // this writer does not produce.
    return !color.isValid() || color.alpha() == 0 || color.alpha() == 255;
}

// A PDF text string: UTF-16 with its byte order mark, in hex.
QByteArray textString(const QString& text) {
    // "A" becomes <FEFF0041>. Hex needs no escaping, and a character outside the basic plane is
    // simply written as its two surrogates.
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex() + '>';
}

QByteArray reference(int object) {
    return QByteArray::number(object) + " 0 R";
}

// The characters drawn one glyph each, unshaped, as Qt would draw them.
bool needsNoShaping(char16_t c) {
    // Shortcut for the common Latin characters. The soft hyphen 0xAD is left out here and refused
    // below as a format character.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF && c != 0xAD))
        return true;
    const QChar character(c);
    // Marks combine, controls and format characters steer the layout; surrogates pair up.
    const QChar::Category category = character.category();
    if (character.isMark() || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph ||
        (category >= QChar::Other_Control && category <= QChar::Other_NotAssigned))
        return false;
    const QChar::Script script = character.script();
    return script == QChar::Script_Common || script == QChar::Script_Latin ||
           script == QChar::Script_Greek || script == QChar::Script_Cyrillic;
}

} // namespace

// What drawing needs to know of one text style, worked out once by textStyle(). When `ready` is
// set and `font` is still -1, the style was examined and refused.
struct PdfPageWriter::TextStyle {
    bool ready = false;
    int font = -1;      // index in m_fonts; -1: not drawable here
    double size = 0;    // in points
    double ascent = 0;  // in points
    unsigned color = 0; // 0xFFRRGGBB; 0: not drawn (clear)
    bool underline = false;
};

PdfPageWriter::PdfPageWriter(const StyleTable& styles)
    : m_styles(styles) {}

// Defaulted here because destroying m_textStyles needs the complete TextStyle, which is defined
// only in this source.
PdfPageWriter::~PdfPageWriter() = default;

// Resolves a style on first use and caches it by style number. The reference lasts only until a
// call with a higher number enlarges the vector, so don't keep it across another textStyle() call.
PdfPageWriter::TextStyle& PdfPageWriter::textStyle(int style) {
    if (style >= int(m_textStyles.size()))
        m_textStyles.resize(style + 1);
    TextStyle& text = m_textStyles[style];
    if (text.ready)
        return text;
    // Set before the checks, so a refusal is remembered too and the costly font lookup is not
    // repeated.
    text.ready = true;
    const Font& font = m_styles.font(style);
    // The font as Qt sizes it at the engine's resolution, as the engine measures it (Qt
    // rounds the size in pixels).
    static constexpr double Resolution = 1200; // dots per inch
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(qRound(Resolution / 0.0254));
    device.setDotsPerMeterY(qRound(Resolution / 0.0254));
    const QFont qfont(StyleTable::toQFont(font), &device);
    const QRawFont raw = QRawFont::fromFont(qfont);
    // Qt would embolden or slant a face the family lacks: only Qt draws that.
    if (!raw.isValid() || raw.pixelSize() <= 0 ||
        (qfont.bold() && raw.weight() < QFont::DemiBold) ||
        (qfont.italic() && raw.style() == QFont::StyleNormal) ||
        !(font.color.alpha() == 0 || font.color.alpha() == 255))
        return text;
    // The size is not part of the key: all sizes of a face share one PdfFont, whose metrics are in
    // thousandths of an em, and so one embedded subset.
    const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' +
                        QString::number(raw.weight()) + u'|' + QString::number(raw.style());
    auto found = m_fontIndex.constFind(key);
    if (found == m_fontIndex.constEnd()) {
        // A font that turns out not embeddable stays in the list as well, so its index is found
        // again without a new analysis. finish() skips such entries.
        m_fonts.push_back(std::make_unique<PdfFont>(raw));
        found = m_fontIndex.insert(key, int(m_fonts.size() - 1));
    }
    if (!m_fonts[*found]->isEmbeddable())
        return text;
    text.font = *found;
    // Goes back from whole pixels to points. A 10 point font is 166.67 pixels at 1200 dots per
    // inch, rounded to 167, which gives 10.02 points; using 10 would make lines narrower than the
    // engine measured them.
    text.size = raw.pixelSize() * 72 / Resolution;
    text.ascent = raw.ascent() * 72 / Resolution;
    // The forced alpha byte keeps opaque black (0xFF000000) distinct from 0, which means not
    // drawn.
    text.color = font.color.alpha() == 0 ? 0 : (font.color.rgb() | 0xFF000000u);
    text.underline = font.underline();
    return text;
}

// Looks glyphs up without marking them as used, so testing a text does not add glyphs to the
// embedded font. Glyph 0 means the font lacks the character.
bool PdfPageWriter::canDraw(QStringView text, PdfFont& font) const {
    for (const QChar c : text)
        if (!needsNoShaping(c.unicode()) || font.glyph(c.unicode()) == 0)
            return false;
    return true;
}

// Decides for the page as a whole: one item that cannot be drawn refuses it. Ask before addPage(),
// which has no such check of its own: it leaves out text without a usable font and paints
// half-transparent colours as opaque. Nothing is written to the output here.
bool PdfPageWriter::canDraw(const Page& page) {
    for (int i = 0; i < page.count(); ++i) {
        switch (page.kind(i)) {
        case ItemKind::Text: {
            const TextStyle& style = textStyle(page.style(i));
            if (style.font < 0 || !canDraw(page.text(i), *m_fonts[style.font]))
                return false;
            break;
        }
        case ItemKind::Bar:
            if (!isOpaqueOrClear(m_styles.color(page.style(i))))
                return false;
            break;
        case ItemKind::Shape: {
            const ShapeStyle& shape = m_styles.shape(page.style(i));
            if (!isOpaqueOrClear(shape.brush) || !isOpaqueOrClear(shape.pen))
                return false;
            break;
        }
        case ItemKind::Image:
            break;
        }
    }
    return true;
}

void PdfPageWriter::begin(QIODevice& device, const QString& title, const QString& creator) {
    m_device = &device;
    m_failed = false;
    m_written = 0;
    m_buffer.clear();
    m_buffer.reserve(1 << 20);
    m_offsets.clear();
    m_pages.clear();
    // The catalog, the page tree, the resources all pages share, the document information.
    for (int i = 0; i < 4; ++i)
        newObject();
    // The length is given explicitly: 9 bytes of version line and 6 of comment. The four bytes
    // above 127 tell transfer programs that the file is binary.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15);
    m_infoObject = 4;
    startObject(m_infoObject);
    write("<< /Title " + textString(title) + " /Creator " + textString(creator) + " /Producer " +
          textString(creator) + " /CreationDate (D:" +
          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
          "Z) >>\nendobj\n");
}

// Draws the items in page order, so later ones cover earlier ones, then writes the content stream
// and the page object that refers to it. An A4 page of 210 by 297 mm gets a box of 595.28 by
// 841.89 points.
void PdfPageWriter::addPage(const Page& page) {
    const double width = page.size().width() * PointsPerMm;
    const double height = page.size().height() * PointsPerMm;
    m_content.clear();
    m_inText = false;
    m_currentFont = -1;
    m_currentSize = 0;
    // A content stream starts with PDF's default graphics state, so what the previous page set
    // must be forgotten. Real colours carry an alpha byte of 0xFF and real widths are positive, so
    // 0 and -1 match neither and the first use always writes its operator.
    m_fill = m_stroke = 0;
    m_lineWidth = -1;
    // Qt's pen: square caps, bevelled joins.
    m_content += "2 J 2 j\n";
    for (int i = 0; i < page.count(); ++i) {
        switch (page.kind(i)) {
        case ItemKind::Text:
            drawText(page, i, height);
            break;
        case ItemKind::Bar:
            drawBar(page, i, height);
            break;
        case ItemKind::Shape:
            drawShape(page, i, height);
            break;
        case ItemKind::Image:
            drawImage(page, i, height);
            break;
        }
    }
    // The last item may have been a text, and its text object must be closed before the stream
    // ends.
    endText();

    const int contents = newObject();
    writeStream(contents, {}, m_content.data(), m_content.size());
    const int pageObject = newObject();
    m_pages.push_back(pageObject);
    std::string dictionary = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(dictionary, width);
    dictionary += ' ';
    appendNumber(dictionary, height);
    dictionary += "] /Resources 3 0 R /Contents ";
    startObject(pageObject);
    write(dictionary.data(), dictionary.size());
    write(reference(contents) + " >>\nendobj\n");
}

// Sets one line of text by glyph ids. Its width is summed first because right and centred
// alignment need it before the position can be written.
void PdfPageWriter::drawText(const Page& page, int index, double pageHeight) {
    const TextStyle& style = textStyle(page.style(index));
    const QString text = page.text(index);
    if (text.isEmpty() || style.color == 0 || style.font < 0)
        return;
    PdfFont& font = *m_fonts[style.font];
    m_glyphs.clear();
    double advance = 0; // in thousandths of an em
    for (const QChar c : text) {
        const quint16 glyph = font.glyph(c.unicode());
        // From here on the glyph belongs to the embedded subset; without this call finish() would
        // leave out its outline, width and character.
        font.use(glyph, c.unicode());
        m_glyphs.push_back(glyph);
        advance += font.advance(glyph);
    }
    // Advances are per thousand of the size: a sum of 2500 at 10 points is 25 points wide.
    const double width = advance * style.size / 1000;
    const QRectF box = page.rect(index);
    const double left = box.left() * PointsPerMm;
    const double right = box.right() * PointsPerMm;
    const HAlign alignment = page.alignment(index);
    const double x = alignment == HAlign::Right    ? right - width
                     : alignment == HAlign::Center ? (left + right - width) / 2
                                                   : left;
    // The box top is flipped to PDF's upward axis, then the ascent leads down to the baseline. On
    // a page 841.89 high, a top at 10 mm (28.35) and an ascent of 9 give 804.54.
    const double baseline = pageHeight - box.top() * PointsPerMm - style.ascent;

    // Texts that follow one another share one text object; the other drawing methods close it
    // through endText() before they add a path or an image.
    if (!m_inText) {
        m_content += "BT\n";
        m_inText = true;
    }
    // Font and size outlive the end of a text object, so they are repeated only when they change.
    // The resource name is the index in m_fonts, which finish() uses again for /F.
    if (style.font != m_currentFont || style.size != m_currentSize) {
        m_content += "/F";
        appendNumber(m_content, style.font, 0);
        m_content += ' ';
        appendNumber(m_content, style.size);
        m_content += " Tf\n";
        m_currentFont = style.font;
        m_currentSize = style.size;
    }
    setFill(style.color);
    // Tm sets an absolute position, so a text does not depend on where the previous one ended.
    m_content += "1 0 0 1 ";
    appendNumber(m_content, x);
    m_content += ' ';
    appendNumber(m_content, baseline);
    m_content += " Tm (";
    for (const quint16 glyph : m_glyphs) {
        // Two bytes for each glyph, high byte first, as the Identity-H encoding reads them. Either
        // byte may happen to be a delimiter: glyph 40 is 0x00 0x28, and 0x28 is an opening bracket
        // that needs its backslash.
        for (const char byte : {char(glyph >> 8), char(glyph & 0xFF)}) {
            // A literal string keeps its bytes but for these (a bare CR would read as LF).
            if (byte == '(' || byte == ')' || byte == '\\')
                m_content += '\\';
            if (byte == '\r')
                m_content += "\\r";
            else
                m_content += byte;
        }
    }
    m_content += ") Tj\n";

    if (style.underline) {
        // A path may not be built inside a text object. The fill colour set for the text still
        // holds, so the line gets the same colour.
        endText();
        const double thickness = std::max(OneDot, font.lineThickness() * style.size / 1000);
        // The underline position counts downwards, hence the subtraction: 100 thousandths at 10
        // points puts the centre 1 point below the baseline.
        const double centre = baseline - font.underlinePosition() * style.size / 1000;
        appendRect(m_content, x, centre - thickness / 2, width, thickness);
        m_content += "f\n";
    }
}

void PdfPageWriter::drawBar(const Page& page, int index, double pageHeight) {
    const QColor& color = m_styles.color(page.style(index));
    if (!color.isValid() || color.alpha() == 0)
        return;
    endText();
    const QRectF box = page.rect(index);
    // At least one dot, as QPdfWriter draws thin rules.
    const double width = std::max(OneDot, box.width() * PointsPerMm);
    const double height = std::max(OneDot, box.height() * PointsPerMm);
    setFill(color.rgb() | 0xFF000000u);
    // Subtracting the widened height keeps the top edge where the report placed it, so a bar
    // thinner than a dot grows downwards, and to the right.
    appendRect(m_content, box.left() * PointsPerMm, pageHeight - box.top() * PointsPerMm - height,
               width, height);
    m_content += "f\n";
}

// Draws the brush and pen of a shape as a single path. If neither is visible it returns before
// endText(), so an open text object can continue.
void PdfPageWriter::drawShape(const Page& page, int index, double pageHeight) {
    const ShapeStyle& shape = m_styles.shape(page.style(index));
    const bool fill = shape.brush.isValid() && shape.brush.alpha() != 0;
    const bool stroke = shape.penWidth > 0 && shape.pen.isValid() && shape.pen.alpha() != 0;
    if (!fill && !stroke)
        return;
    endText();
    if (fill)
        setFill(shape.brush.rgb() | 0xFF000000u);
    if (stroke) {
        setStroke(shape.pen.rgb() | 0xFF000000u);
        // The pen width is taken as points, unlike the box, which is in millimetres. A width of
        // 0.05 is raised to one dot, 0.06.
        const double lineWidth = std::max(OneDot, shape.penWidth);
        if (lineWidth != m_lineWidth) {
            appendNumber(m_content, lineWidth, 3);
            m_content += " w\n";
            m_lineWidth = lineWidth;
        }
    }
    const QRectF box = page.rect(index);
    const double left = box.left() * PointsPerMm;
    const double right = box.right() * PointsPerMm;
    const double top = pageHeight - box.top() * PointsPerMm;
    const double bottom = pageHeight - box.bottom() * PointsPerMm;
    // `op` is either the operator that ends the line or a single space, used between the three
    // points of a curve.
    const auto point = [this](double x, double y, const char* op) {
        appendNumber(m_content, x);
        m_content += ' ';
        appendNumber(m_content, y);
        m_content += op;
    };
    // A path of quarter ellipses with radii rx, ry at the corners (half the box: an ellipse).
    const auto rounded = [&](double rx, double ry) {
        // Distance from the box corner to the control point, about 0.448 of the radius: 2.54
        // points for a radius of 5.67. The path then runs anticlockwise from the left end of the
        // bottom edge, with a line and a curve for each side.
        const double kx = rx * (1 - Kappa);
        const double ky = ry * (1 - Kappa);
        point(left + rx, bottom, " m\n");
        point(right - rx, bottom, " l\n");
        point(right - kx, bottom, " ");
        point(right, bottom + ky, " ");
        point(right, bottom + ry, " c\n");
        point(right, top - ry, " l\n");
        point(right, top - ky, " ");
        point(right - kx, top, " ");
        point(right - rx, top, " c\n");
        point(left + rx, top, " l\n");
        point(left + kx, top, " ");
        point(left, top - ky, " ");
        point(left, top - ry, " c\n");
        point(left, bottom + ry, " l\n");
        point(left, bottom + ky, " ");
        point(left + kx, bottom, " ");
        point(left + rx, bottom, " c\nh\n");
    };
    const double width = right - left;
    const double height = top - bottom;
    switch (shape.type) {
    case Shape::Type::Rectangle:
        appendRect(m_content, left, bottom, width, height);
        break;
    case Shape::Type::RoundRect:
        // Half the box limits the radius in each direction, so a small box doesn't get corners
        // that overlap. A box 3 mm wide has a horizontal radius of 1.5 mm.
        rounded(std::min(RoundRadius, width / 2), std::min(RoundRadius, height / 2));
        break;
    case Shape::Type::Ellipse:
        // With half the box as radius the straight pieces shrink to nothing and only the four
        // curves remain.
        rounded(width / 2, height / 2);
        break;
    }
    // One operator paints the path: B fills and then strokes, f only fills, S only strokes. The
    // stroke lies centred on the outline, so half its width falls outside the box.
    m_content += fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
}

void PdfPageWriter::drawImage(const Page& page, int index, double pageHeight) {
    const QImage& picture = page.image(index);
    if (picture.isNull())
        return;
    endText();
    const QRectF box = page.rect(index);
    // May write image objects to the output right away. That does not disturb the page, whose
    // operators wait in m_content until addPage() has drawn the last item.
    const Image& written = image(picture);
    // An image occupies the unit square, so the matrix scales it to the box and moves it to the
    // lower left corner. q and Q confine that matrix to this image; without them it would apply to
    // the rest of the page.
    m_content += "q ";
    appendNumber(m_content, box.width() * PointsPerMm);
    m_content += " 0 0 ";
    appendNumber(m_content, box.height() * PointsPerMm);
    m_content += ' ';
    appendNumber(m_content, box.left() * PointsPerMm);
    m_content += ' ';
    appendNumber(m_content, pageHeight - box.bottom() * PointsPerMm);
    m_content += " cm /";
    m_content += written.name.toStdString();
    m_content += " Do Q\n";
}

// Writes a picture once and returns the same object whenever it comes back, recognised by Qt's
// cache key, so a logo on many pages is stored a single time. The reference points into m_images
// and should be used before the next picture is added.
const PdfPageWriter::Image& PdfPageWriter::image(const QImage& picture) {
    const auto found = m_images.constFind(picture.cacheKey());
    if (found != m_images.constEnd())
        return *found;
    const int width = picture.width();
    const int height = picture.height();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(qsizetype(width) * height * 3);
    // Copied line by line because QImage pads lines to multiples of 4 bytes: 5 pixels take 15
    // bytes in a line of 16, and the padding must not reach the PDF.
    for (int y = 0; y < height; ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), width * 3);
    // Transparent parts stay transparent through a soft mask.
    int mask = 0;
    if (picture.hasAlphaChannel()) {
        const QImage alpha = picture.convertToFormat(QImage::Format_Alpha8);
        QByteArray levels;
        levels.reserve(qsizetype(width) * height);
        for (int y = 0; y < height; ++y)
            levels.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), width);
        // A picture may have an alpha channel and still be fully opaque; then the mask is left
        // out.
        if (levels.count(char(0xFF)) != levels.size()) {
            mask = newObject();
            writeStream(mask,
                        "/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) +
                            " /Height " + QByteArray::number(height) +
                            " /ColorSpace /DeviceGray /BitsPerComponent 8",
                        levels.constData(), size_t(levels.size()));
        }
    }
    const int object = newObject();
    writeStream(object,
                "/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " +
                    QByteArray::number(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8" +
                    (mask ? " /SMask " + reference(mask) : QByteArray()),
                pixels.constData(), size_t(pixels.size()));
    return *m_images.insert(picture.cacheKey(),
                            Image{object, "Im" + QByteArray::number(m_images.size())});
}

void PdfPageWriter::endText() {
    if (m_inText) {
        m_content += "ET\n";
        m_inText = false;
    }
}

// Writes the colour only when it differs from the current one. m_fill has to mirror what the
// content stream has set, so fill colours must go through here. setStroke() does the same for
// lines.
void PdfPageWriter::setFill(unsigned rgb) {
    if (rgb != m_fill) {
        appendColor(m_content, rgb, " rg\n");
        m_fill = rgb;
    }
}

void PdfPageWriter::setStroke(unsigned rgb) {
    if (rgb != m_stroke) {
        appendColor(m_content, rgb, " RG\n");
        m_stroke = rgb;
    }
}

// Writes what depends on the whole document, then the cross-reference table and trailer. Returns
// false if any compression or device write has failed since begin().
bool PdfPageWriter::finish() {
    QByteArray fonts;
    for (int index = 0; index < int(m_fonts.size()); ++index) {
        const PdfFont& font = *m_fonts[index];
        if (!font.isEmbeddable())
            continue;
        const QByteArray name = '/' + font.subsetName(index);
        const QByteArray file = font.fontFile();
        // Five objects for each font, written so that a reference points back to one already
        // numbered: font file, character map, descriptor, CID font and the Type0 font that pages
        // select.
        const int fontFile = newObject();
        // Length1 is the size of the font file before compression; writeStream() adds the
        // compressed length itself.
        writeStream(fontFile, "/Length1 " + QByteArray::number(file.size()), file.constData(),
                    size_t(file.size()));
        const QByteArray cmap = font.toUnicode();
        const int toUnicode = newObject();
        writeStream(toUnicode, {}, cmap.constData(), size_t(cmap.size()));
        const int descriptor = newObject();
        startObject(descriptor);
        write("<< /Type /FontDescriptor /FontName " + name + ' ' + font.descriptorEntries() +
              " /FontFile2 " + reference(fontFile) + " >>\nendobj\n");
        const int cidFont = newObject();
        startObject(cidFont);
        write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
              " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
              " /FontDescriptor " +
              reference(descriptor) + " /CIDToGIDMap /Identity /W " + font.widths() +
              " >>\nendobj\n");
        const int type0 = newObject();
        startObject(type0);
        write("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
              " /Encoding /Identity-H /DescendantFonts [" + reference(cidFont) + "] /ToUnicode " +
              reference(toUnicode) + " >>\nendobj\n");
        // Keeps the index in m_fonts as the name even when fonts were skipped, because the page
        // contents already use it.
        fonts += " /F" + QByteArray::number(index) + ' ' + reference(type0);
    }
    QByteArray images;
    for (const Image& image : std::as_const(m_images))
        images += " /" + image.name + ' ' + reference(image.object);
    // The resources named by all pages can only be listed now, when the fonts and images are
    // complete.
    startObject(3);
    write("<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<" + fonts + " >> /XObject <<" + images +
          " >> >>\nendobj\n");

    QByteArray kids;
    // The order of the kids is the page order, the same as the order of the addPage() calls.
    for (const int page : m_pages)
        kids += reference(page) + ' ';
    startObject(2);
    write("<< /Type /Pages /Count " + QByteArray::number(qsizetype(m_pages.size())) + " /Kids [" +
          kids + "] >>\nendobj\n");
    startObject(1);
    write(QByteArray("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));

    // Position in the file of the table itself: the bytes already flushed plus those still waiting
    // in the buffer.
    const qint64 xref = m_written + m_buffer.size();
    // One more than the objects recorded, for the free entry of object 0 that heads the table.
    write("xref\n0 " + QByteArray::number(qsizetype(m_offsets.size() + 1)) +
          "\n0000000000 65535 f \n");
    for (const qint64 offset : m_offsets) {
        char entry[21];
        // Readers find an entry by multiplication, so each is exactly 20 bytes, with a space
        // before the line break; the 21st byte of the buffer holds the terminating zero. An object
        // at offset 15 gives 0000000015 00000 n. Entries follow the object numbers, whatever order
        // the objects were written in.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        write(entry, 20);
    }
    write("trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size() + 1)) +
          " /Root 1 0 R /Info " + reference(m_infoObject) + " >>\nstartxref\n" +
          QByteArray::number(xref) + "\n%%EOF\n");
    // Must come before the device is dropped and the result read: flush() does nothing without a
    // device, and this last write can fail too.
    flush();
    m_device = nullptr;
    return !m_failed;
}

// Hands out the next number, starting at 1, without writing anything, so other objects can refer
// to it first. The offset stays -1 until startObject() is called for it.
int PdfPageWriter::newObject() {
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfPageWriter::startObject(int object) {
    // Taken before the header is written, since the table must point at the object number itself.
    m_offsets[object - 1] = m_written + m_buffer.size();
    write(QByteArray::number(object) + " 0 obj\n");
}

// Compresses the data and writes it as a complete stream object. Compression comes first, so a
// failure leaves no half-written object behind, only m_failed for finish() to report.
void PdfPageWriter::writeStream(int object, const QByteArray& dictionary, const char* data,
                                size_t size) {
    // The bound is the largest size zlib can need; compress2() then replaces it with the real one,
    // which /Length must state exactly.
    uLongf length = compressBound(uLong(size));
    m_compressed.resize(length);
    if (compress2(m_compressed.data(), &length, reinterpret_cast<const Bytef*>(data), uLong(size),
                  CompressionLevel) != Z_OK) {
        m_failed = true;
        return;
    }
    startObject(object);
    write("<< " + dictionary + " /Filter /FlateDecode /Length " +
          QByteArray::number(qulonglong(length)) + " >>\nstream\n");
    write(reinterpret_cast<const char*>(m_compressed.data()), length);
    write("\nendstream\nendobj\n", 18);
}

void PdfPageWriter::write(const char* data, size_t size) {
    m_buffer.append(data, qsizetype(size));
    // Gathers small pieces into device writes of about 1 MiB. The buffer can exceed that by the
    // size of the last piece.
    if (m_buffer.size() >= (1 << 20))
        flush();
}

void PdfPageWriter::flush() {
    if (m_buffer.isEmpty() || !m_device)
        return;
    // A short write is remembered and not thrown, so callers go on and learn of it from finish().
    if (m_device->write(m_buffer) != m_buffer.size())
        m_failed = true;
    // Counts the bytes even after a failure, which keeps the sum of written and buffered bytes,
    // the base of all offsets, consistent.
    m_written += m_buffer.size();
    // Unlike clear(), resizing to 0 keeps the memory reserved in begin() for the next round.
    m_buffer.resize(0);
}

} // namespace report
