/*
 * Measures text in millimetres on a one-pixel image with a fixed resolution, independent of the
 * screen, and breaks text into lines by those measurements. Metrics and character widths are
 * cached per style on first use. width() is the basis of fitting(), wrap() and wrapEntries(); only
 * paragraphs or entries too wide for a line are laid out by QTextLayout, on the same device.
 */
#include "TextMeasurer.h"

#include "StyleTable.h"

#include <QTextLayout>

namespace report {
namespace {

constexpr double MmPerDot = 25.4 / TextMeasurer::Resolution;

} // namespace

TextMeasurer::TextMeasurer(const StyleTable& styles)
    : m_styles(styles)
    , m_device(1, 1, QImage::Format_ARGB32_Premultiplied) {
    // QImage takes its resolution in dots per metre, and an inch is 0.0254 m; 600 dots per inch
    // would give 23622.
    const int dotsPerMeter = qRound(Resolution / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

TextMeasurer::~TextMeasurer() = default;

TextMeasurer::Metrics& TextMeasurer::metrics(int style) {
    // Growing the vector moves only the pointers, so references to Metrics handed out earlier stay
    // valid.
    if (style >= int(m_metrics.size()))
        m_metrics.resize(style + 1);
    std::unique_ptr<Metrics>& slot = m_metrics[style];
    if (!slot) {
        const QFont font = StyleTable::toQFont(m_styles.font(style));
        QFontMetricsF fm(font, &m_device);
        slot.reset(new Metrics{font, fm, fm.height() * MmPerDot, fm.lineSpacing() * MmPerDot, {}});
        // -1 marks a character not yet measured; 0 would be a possible width.
        slot->advances.fill(-1);
    }
    return *slot;
}

double TextMeasurer::width(int style, const QString& text) {
    if (text.isEmpty())
        return 0;
    Metrics& m = metrics(style);
    double total = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // One control character or one beyond 0xFF sends the whole text to Qt and drops the
        // partial sum. For the rest, adding cached advances works because toQFont() turns kerning
        // off.
        if (code > 0xFF || code < 0x20)
            return m.metrics.horizontalAdvance(text) * MmPerDot;
        double& advance = m.advances[code];
        if (advance < 0)
            advance = m.metrics.horizontalAdvance(c) * MmPerDot;
        total += advance;
    }
    return total;
}

double TextMeasurer::lineHeight(int style) {
    return metrics(style).lineHeight;
}

double TextMeasurer::lineSpacing(int style) {
    return metrics(style).lineSpacing;
}

// Binary search for the longest part that fits, from either end; `low` characters are known to
// fit. Rounding the middle up guarantees progress: with low 4 and high 5 it tries 5, where
// rounding down would try 4 forever. The result is empty if not even one character fits.
QStringView TextMeasurer::fitting(int style, QStringView text, double width, bool fromEnd) {
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        const QStringView part = fromEnd ? text.right(middle) : text.left(middle);
        if (this->width(style, QString::fromRawData(part.data(), part.size())) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return fromEnd ? text.right(low) : text.left(low);
}

QStringList TextMeasurer::wrap(int style, const QString& text, double width, Memo::WrapMode mode) {
    Metrics& m = metrics(style);
    QTextOption option;
    option.setWrapMode(mode == Memo::WrapMode::Word ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                    : QTextOption::WrapAnywhere);
    const double widthInDots = width / MmPerDot;

    QStringList lines;
    QString normalised = text;
    // Pairs are replaced first; otherwise "\r\n" would become two line breaks and add an empty
    // line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    for (const QString& paragraph : normalised.split(u'\n')) {
        // Most memo texts fit their line: measured as texts are, without laying them out.
        if (this->width(style, paragraph) <= width) {
            // Trailing blanks are dropped, so a paragraph of blanks becomes an empty line rather
            // than disappearing.
            QStringView whole(paragraph);
            while (!whole.isEmpty() && whole.back().isSpace())
                whole.chop(1);
            lines.append(whole.toString());
            continue;
        }
        QTextLayout layout(paragraph, m.font, &m_device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthInDots);
            QStringView part = QStringView(paragraph).mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append(part.toString());
        }
        layout.endLayout();
    }
    return lines;
}

QStringList TextMeasurer::wrapEntries(int style, const QString& text, double width,
                                      const QString& separator) {
    const auto withoutTrailingBlanks = [](QString line) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        return line;
    };
    QStringList lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    for (const QString& paragraph : normalised.split(u'\n')) {
        const QStringList entries = paragraph.split(separator);
        const qsizetype before = lines.size();
        QString line;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // The separator stays with the entry before it, so a wrapped line does not start with
            // one. If "A; B; C" split at "; " has room for "A; B;" only, the lines are "A; B;" and
            // "C".
            const QString entry =
                i + 1 < entries.size() ? entries.at(i) + separator : entries.at(i);
            // Measured without trailing blanks, since they are cut when the line is stored.
            if (this->width(style, withoutTrailingBlanks(line + entry)) <= width) {
                line += entry;
                continue;
            }
            if (!line.isEmpty())
                lines.append(withoutTrailingBlanks(line));
            line = entry;
            if (this->width(style, withoutTrailingBlanks(entry)) > width) {
                lines.append(wrap(style, entry, width, Memo::WrapMode::Word));
                // The wrapped entry's lines are complete, so the next entry starts a new line and
                // the check after the loop adds nothing for this one.
                line.clear();
            }
        }
        // An empty paragraph is an empty line, as wrap() keeps it.
        if (!line.isEmpty() || lines.size() == before)
            lines.append(withoutTrailingBlanks(line));
    }
    return lines;
}

} // namespace report
