#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QIODevice;
class QImage;

namespace report {

class Page;
class PdfFont;
class StyleTable;

// Writes produced pages straight to a PDF file, page by page, about five times faster than
// drawing them through QPdfWriter, with the same look: texts drawn by glyph id with the
// fonts and metrics the engine measures with (TrueType fonts embedded as subsets, with a
// map back to the characters so the text extracts), rules, shapes and pictures, content
// compressed for speed rather than size.
//
// It draws texts unshaped, one glyph per character, as the engine measures Latin texts.
// Pages it cannot draw so must go through QPdfWriter (PdfExporter does that): a text with
// a character its font lacks (Qt would take it from another font), one that needs shaping
// (combining marks, scripts other than Latin, Greek and Cyrillic, control and format
// characters, characters outside the BMP), a font without TrueType outlines, or a
// translucent colour; canDraw() tells.
//
// Use: begin(), addPage() for each page in order, finish(). Uses no GUI-thread-only class:
// any one thread may drive it. The styles must outlive it.
class PdfPageWriter {
public:
    explicit PdfPageWriter(const StyleTable& styles);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Whether addPage() draws `page` as QPdfWriter would.
    bool canDraw(const Page& page);

    // Starts the file on `device` (open for writing, kept until finish()).
    void begin(QIODevice& device, const QString& title, const QString& creator);
    // Appends `page` (its own size), drawn at the page's top-left corner.
    void addPage(const Page& page);
    // Writes the fonts, the page tree and the cross-reference table. False when the device
    // refused any of the file (its errorString() tells why).
    bool finish();

private:
    struct TextStyle;
    struct Image {
        int object;
        QByteArray name;
    };

    TextStyle& textStyle(int style);
    int fontFor(int style);
    bool canDraw(QStringView text, PdfFont& font) const;

    void drawText(const Page& page, int index, double pageHeight);
    void drawBar(const Page& page, int index, double pageHeight);
    void drawShape(const Page& page, int index, double pageHeight);
    void drawImage(const Page& page, int index, double pageHeight);
    void endText();
    void setFill(unsigned rgb);
    void setStroke(unsigned rgb);
    const Image& image(const QImage& picture);

    int newObject();
    void startObject(int object);
    void writeStream(int object, const QByteArray& dictionary, const char* data, size_t size);
    void write(const char* data, size_t size);
    void write(const QByteArray& data) { write(data.constData(), size_t(data.size())); }
    void flush();

    const StyleTable& m_styles;
    QIODevice* m_device = nullptr;
    bool m_failed = false;
    qint64 m_written = 0;          // bytes handed to the device
    QByteArray m_buffer;           // bytes not yet handed to it
    std::vector<qint64> m_offsets; // by object number, from 1
    std::vector<int> m_pages;      // page objects
    std::vector<TextStyle> m_textStyles;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    QHash<QString, int> m_fontIndex; // by family, style and weight
    QHash<qint64, Image> m_images;   // by QImage::cacheKey
    int m_infoObject = 0;

    // The page being drawn.
    std::string m_content;
    std::vector<unsigned char> m_compressed;
    std::vector<quint16> m_glyphs;
    bool m_inText = false;
    int m_currentFont = -1;
    double m_currentSize = 0;
    unsigned m_fill = 0;   // 0xFFRRGGBB once set; 0 = not set
    unsigned m_stroke = 0; // likewise
    double m_lineWidth = -1;
};

} // namespace report
