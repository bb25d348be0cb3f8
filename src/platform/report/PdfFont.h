#pragma once

#include <QByteArray>
#include <QRawFont>
#include <vector>

namespace report {

// One TrueType font file as a PDF embeds it, for drawing text by glyph id: characters
// mapped to glyphs one to one through the font's own character map (no shaping, as the
// engine measures Latin texts: no kerning, no ligatures), advances in thousandths of an
// em straight from the font's metrics, the glyphs drawn so far, and what the PDF's font
// objects hold (widths, the map back to characters, the subset font file).
// Not thread-safe; any one thread may use it.
class PdfFont {
public:
    explicit PdfFont(const QRawFont& font);

    // Whether the file can be embedded (TrueType outlines).
    bool isEmbeddable() const { return m_embeddable; }

    // The glyph of `c`, 0 (the missing-glyph box) when the font has none.
    quint16 glyph(char16_t c);
    // Advance of `glyph`, in thousandths of an em.
    double advance(quint16 glyph) const;
    // Notes that `glyph` is drawn for `c`, so it is embedded and extracts as `c`.
    void use(quint16 glyph, char16_t c);

    // Vertical metrics in thousandths of an em, the baseline at 0, downwards positive for
    // the underline.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double underlinePosition() const { return m_underlinePosition; }
    double lineThickness() const { return m_lineThickness; }

    // The font's PostScript-style name with a subset tag made from `index` ("ABCDEF+Name").
    QByteArray subsetName(int index) const;
    // The FontDescriptor's entries other than its names and font file.
    QByteArray descriptorEntries() const;
    // The CID font's W array for the glyphs used.
    QByteArray widths() const;
    // The ToUnicode CMap for the glyphs used.
    QByteArray toUnicode() const;
    // The font file cut down to the glyphs used.
    QByteArray fontFile() const;

private:
    static constexpr quint16 Unknown = 0xFFFF; // a character not looked up yet

    QRawFont m_font;
    bool m_embeddable = false;
    int m_unitsPerEm = 1000;
    double m_ascent = 0, m_descent = 0, m_underlinePosition = 0, m_lineThickness = 0;
    std::vector<quint16> m_glyphs;    // by UTF-16 code unit
    std::vector<quint16> m_advances;  // by glyph, in font units
    std::vector<bool> m_used;         // by glyph
    std::vector<char16_t> m_unicodes; // by glyph: the character it was drawn for
};

} // namespace report
