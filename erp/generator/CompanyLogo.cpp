/*
 * Paints a company logo pixel by pixel and encodes it as a BMP in memory. bitmap() lays down the
 * white ground and the coloured band first, then the initials, stripes and frame, since later
 * fills cover earlier ones. withGraphicHeader() is a separate step that puts eight bytes in front
 * of an already encoded bitmap.
 */
#include "CompanyLogo.h"

#include "Exception.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <array>

namespace erp::demo {

namespace {

constexpr int width = 300;  // in pixels
constexpr int height = 100; // in pixels
constexpr int bandWidth = 120;
// A letter is therefore 35 pixels wide and 49 high.
constexpr int letterScale = 7; // pixels per grid cell

// Capital letters on a 5 x 7 grid, one string of five cells per row ('#' is ink).
constexpr std::array<std::array<const char*, 7>, 26> letters{{
    {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}, // A
    {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}, // B
    {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}, // C
    {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}, // D
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}, // E
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}, // F
    {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}, // G
    {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}, // H
    {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}, // I
    {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}, // J
    {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}, // K
    {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}, // L
    {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}, // M
    {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}, // N
    {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}, // O
    {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}, // P
    {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}, // Q
    {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}, // R
    {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}, // S
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}, // T
    {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}, // U
    {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}, // V
    {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}, // W
    {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}, // X
    {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}, // Y
    {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}, // Z
}};

// The rectangle must lie inside the image, as nothing is clipped here.
void fill(QImage& image, int left, int top, int w, int h, QRgb colour) {
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x)
            image.setPixel(x, y, colour);
    }
}

void drawLetter(QImage& image, QChar letter, int left, int top, QRgb colour) {
    // The letter is the index into the table, so only A to Z are valid.
    const auto& rows = letters[letter.unicode() - 'A'];
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (rows[row][column] == '#') {
                fill(image, left + column * letterScale, top + row * letterScale, letterScale,
                     letterScale, colour);
            }
        }
    }
}

} // namespace

QByteArray CompanyLogo::bitmap(const QString& initials, unsigned band) {
    QImage image(width, height, QImage::Format_RGB32);
    // The band colour is read as 0xRRGGBB: 0x1F4E79 gives red 0x1F, green 0x4E and blue 0x79.
    const QRgb bandColour = qRgb((band >> 16) & 0xff, (band >> 8) & 0xff, band & 0xff);
    image.fill(qRgb(255, 255, 255));
    fill(image, 0, 0, bandWidth, height, bandColour);

    const int letterWidth = 5 * letterScale;
    const int gap = letterScale;
    // Each letter takes 42 pixels with its gap, and the last gap is dropped. Two initials are 77
    // wide and start at 21; three are 119 and start at 0. Three is the most the 120-pixel band
    // holds.
    const int textWidth = int(initials.size()) * (letterWidth + gap) - gap;
    int left = (bandWidth - textWidth) / 2;
    const int top = (height - 7 * letterScale) / 2;
    for (QChar letter : initials) {
        Q_ASSERT(letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'));
        drawLetter(image, letter, left, top, qRgb(255, 255, 255));
        left += letterWidth + gap;
    }

    // A wordmark of three stripes of decreasing length and a thin frame in the band's colour.
    for (int stripe = 0; stripe < 3; ++stripe)
        fill(image, bandWidth + 20, 26 + stripe * 18, 150 - stripe * 35, 8, bandColour);
    // Drawn on three sides only, because the band already colours the left edge. The longest
    // stripe ends at 290, short of the right edge of the frame at 298.
    fill(image, 0, 0, width, 2, bandColour);
    fill(image, 0, height - 2, width, 2, bandColour);
    fill(image, width - 2, 0, 2, height, bandColour);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // QImage reports a failed encoding only through its result, so it is turned into an exception
    // here.
    if (!image.save(&buffer, "BMP"))
        throw Exception(QStringLiteral("Cannot encode the logo of %1 as a bitmap").arg(initials));
    return bytes;
}

QByteArray CompanyLogo::withGraphicHeader(const QByteArray& bitmap) {
    // Two 16-bit fields and one 32-bit field fill the eight bytes exactly. They are written as
    // little-endian on any platform: a bitmap of 1000 bytes gives the length bytes E8 03 00 00.
    // The length counts the bitmap alone, without this header.
    QByteArray header(8, '\0');
    qToLittleEndian<quint16>(1, header.data());
    qToLittleEndian<quint16>(256, header.data() + 2);
    qToLittleEndian<quint32>(quint32(bitmap.size()), header.data() + 4);
    return header + bitmap;
}

} // namespace erp::demo
