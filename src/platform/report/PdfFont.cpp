/*
 * Reads a raw font's TrueType tables once, then answers glyph and advance queries while text is
 * laid out and produces the pieces of the PDF font objects at the end. Drawing goes through
 * glyph(), use() and advance(); use() fills m_used and m_unicodes, which widths(), toUnicode() and
 * fontFile() turn into output. Those three therefore give their final result only after the last
 * glyph has been noted.
 */
#include "PdfFont.h"

#include "TrueTypeSubset.h"

#include <QtEndian>

namespace report {
namespace {

QByteArray number(double value) {
    return QByteArray::number(value, 'f', 2);
}

QByteArray hex4(unsigned value) {
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

} // namespace

// A font that canSubset() refuses keeps its glyph tables empty, so glyph() returns 0 for any
// character and advance() returns 0. The caller must pass a font with a positive pixel size, since
// the metrics are divided by it.
PdfFont::PdfFont(const QRawFont& font)
    : m_font(font)
    , m_embeddable(TrueTypeSubset::canSubset(font))
    , m_glyphs(0x10000, Unknown) {
    if (!m_embeddable)
        return;
    const QByteArray head = font.fontTable("head");
    const QByteArray hhea = font.fontTable("hhea");
    const QByteArray hmtx = font.fontTable("hmtx");
    const int glyphCount = qFromBigEndian<quint16>(font.fontTable("maxp").constData() + 4);
    // The lower bound of 16 keeps later divisions by the em size away from zero.
    m_unitsPerEm = std::max<int>(16, qFromBigEndian<quint16>(head.constData() + 18));
    // Glyphs past the last full metric repeat its advance.
    const int metrics =
        std::min<int>(qFromBigEndian<quint16>(hhea.constData() + 34), int(hmtx.size() / 4));
    m_advances.resize(glyphCount, 0);
    for (int glyph = 0; glyph < glyphCount && metrics > 0; ++glyph)
        m_advances[glyph] =
            qFromBigEndian<quint16>(hmtx.constData() + std::min(glyph, metrics - 1) * 4);
    m_used.resize(glyphCount, false);
    m_unicodes.resize(glyphCount, 0);
    // Qt's own vertical metrics, as its painter places a line of text.
    const double perMille = 1000 / font.pixelSize();
    m_ascent = font.ascent() * perMille;
    m_descent = font.descent() * perMille;
    m_underlinePosition = font.underlinePosition() * perMille;
    m_lineThickness = font.lineThickness() * perMille;
}

quint16 PdfFont::glyph(char16_t c) {
    // A reference into the cache, so the assignment below stores the result and a character is
    // looked up in the font once. The glyph count is a 16-bit number, so a valid index stays below
    // Unknown.
    quint16& glyph = m_glyphs[c];
    if (glyph == Unknown) {
        const QChar character(c);
        quint32 index = 0;
        int count = 1;
        if (!m_font.glyphIndexesForChars(&character, 1, &index, &count) || count != 1 ||
            index >= m_advances.size())
            index = 0;
        glyph = quint16(index);
    }
    return glyph;
}

double PdfFont::advance(quint16 glyph) const {
    return glyph < m_advances.size() ? m_advances[glyph] * 1000.0 / m_unitsPerEm : 0;
}

// The first character noted for a glyph wins: if two characters share a glyph, text drawn with
// either extracts as the first one.
void PdfFont::use(quint16 glyph, char16_t c) {
    if (glyph < m_used.size() && !m_used[glyph]) {
        m_used[glyph] = true;
        m_unicodes[glyph] = c;
    }
}

QByteArray PdfFont::subsetName(int index) const {
    QByteArray tag(6, 'A');
    // Base 26 with the last letter as the lowest digit: index 0 gives AAAAAA, index 27 gives
    // AAAABB. Different indexes keep two subsets of equally named fonts apart.
    for (int i = 5, rest = index; i >= 0; --i, rest /= 26)
        tag[i] = char('A' + rest % 26);
    QByteArray name = m_font.familyName().toLatin1() + '-' + m_font.styleName().toLatin1();
    // A PDF name spells no blanks or delimiters.
    name.removeIf(
        [](char c) { return c <= ' ' || c > '~' || QByteArray("()<>[]{}/%#").contains(c); });
    return tag + '+' + name;
}

QByteArray PdfFont::descriptorEntries() const {
    const QByteArray head = m_font.fontTable("head");
    const auto unit = [&](int offset) {
        return number(qFromBigEndian<qint16>(head.constData() + offset) * 1000.0 / m_unitsPerEm);
    };
    // The box corners are signed values in the head table, scaled to thousandths of an em. The
    // descent changes sign because Qt counts it positive below the baseline and PDF negative.
    const bool italic = m_font.style() != QFont::StyleNormal;
    // Flags: nonsymbolic (32), italic (64).
    return "/Flags " + QByteArray::number(italic ? 96 : 32) + " /FontBBox [" + unit(36) + ' ' +
           unit(38) + ' ' + unit(40) + ' ' + unit(42) + "] /ItalicAngle " +
           QByteArray(italic ? "-12" : "0") + " /Ascent " + number(m_ascent) + " /Descent " +
           number(-m_descent) + " /CapHeight " +
           number(m_font.capHeight() * 1000 / m_font.pixelSize()) + " /StemV 80";
}

QByteArray PdfFont::widths() const {
    QByteArray out = "[";
    // Consecutive glyphs share one bracket. Glyphs 5, 6 and 9 give [5 [w5 w6] 9 [w9]]. Starting at
    // -2 makes even glyph 0 open a new run, and no glyph at all gives [].
    int runEnd = -2;
    for (int glyph = 0; glyph < int(m_used.size()); ++glyph) {
        if (!m_used[glyph])
            continue;
        if (glyph != runEnd + 1) {
            if (runEnd >= 0)
                out += "] ";
            out += QByteArray::number(glyph) + " [";
        } else {
            out += ' ';
        }
        out += number(advance(quint16(glyph)));
        runEnd = glyph;
    }
    if (runEnd >= 0)
        out += ']';
    return out + ']';
}

QByteArray PdfFont::toUnicode() const {
    std::vector<int> glyphs;
    for (int glyph = 0; glyph < int(m_used.size()); ++glyph)
        if (m_used[glyph] && m_unicodes[glyph])
            glyphs.push_back(glyph);
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
                     "def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most 100 entries a block.
    for (size_t first = 0; first < glyphs.size(); first += 100) {
        const size_t last = std::min(glyphs.size(), first + 100);
        out += QByteArray::number(qulonglong(last - first)) + " beginbfchar\n";
        for (size_t i = first; i < last; ++i)
            out += '<' + hex4(glyphs[i]) + "> <" + hex4(m_unicodes[glyphs[i]]) + ">\n";
        out += "endbfchar\n";
    }
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray PdfFont::fontFile() const {
    return TrueTypeSubset::subset(m_font, m_used);
}

} // namespace report
