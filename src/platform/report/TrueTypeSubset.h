#pragma once

#include <QByteArray>
#include <vector>

class QRawFont;

namespace report {

// A TrueType font cut down to the glyphs a document draws, for embedding in a PDF. Glyph
// ids stay as they are (the PDF addresses glyphs by id): the outlines of unused glyphs are
// emptied, the components of kept composite glyphs are kept, and only the tables a PDF
// renderer reads remain (no cmap: text is drawn by glyph id).
class TrueTypeSubset {
public:
    // Whether `font` has TrueType outlines (glyf and loca) this subset can cut.
    static bool canSubset(const QRawFont& font);

    // The font file keeping the glyphs marked in `used` (indexed by glyph id; glyph 0, the
    // missing-glyph box, is always kept). Empty when the font cannot be subset.
    static QByteArray subset(const QRawFont& font, const std::vector<bool>& used);
};

} // namespace report
