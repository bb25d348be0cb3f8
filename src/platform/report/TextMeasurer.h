#pragma once

#include "Memo.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace report {

class StyleTable;

// Measures texts once, at a fixed resolution of 1200 dots per inch that belongs to no
// output device, so line breaks, auto-sizes and page breaks come out the same on the
// screen, in the PDF and on the printer. All results in mm. Fonts are not kerned, so a
// Latin-1 text's width is the sum of its characters' advances, kept per style; other
// texts are shaped in full.
class TextMeasurer {
public:
    static constexpr double Resolution = 1200; // dots per inch

    explicit TextMeasurer(const StyleTable& styles);
    ~TextMeasurer();

    double width(int style, const QString& text);
    // Height of a one-line text box.
    double lineHeight(int style);
    // Distance between the tops of consecutive memo lines.
    double lineSpacing(int style);

    // The longest start (or, with fromEnd, end) of `text` no wider than `width` mm.
    QStringView fitting(int style, QStringView text, double width, bool fromEnd);

    // `text` broken into lines no wider than `width` mm: at its own line breaks (empty
    // lines kept), then at word boundaries or anywhere; trailing blanks dropped.
    QStringList wrap(int style, const QString& text, double width, Memo::WrapMode mode);
    // `text`, a list of entries joined by `separator`, broken into lines no wider than
    // `width` mm after a separator only (at its own line breaks too); an entry wider than
    // a line wraps at its word boundaries. Trailing blanks dropped.
    QStringList wrapEntries(int style, const QString& text, double width, const QString& separator);

private:
    struct Metrics {
        QFont font;
        QFontMetricsF metrics;
        double lineHeight;  // in mm
        double lineSpacing; // in mm
        // Advances of the Latin-1 characters in mm, measured when first needed (< 0 before).
        std::array<double, 256> advances;
    };
    Metrics& metrics(int style);

    const StyleTable& m_styles;
    QImage m_device;
    std::vector<std::unique_ptr<Metrics>> m_metrics;
};

} // namespace report
