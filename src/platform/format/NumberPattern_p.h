#pragma once

#include "DecimalDigits_p.h"
#include "RegionalSettings.h"

#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

namespace format::detail {

// A number display pattern parsed once: up to three sections (positive; negative; zero),
// each a list of digit placeholders, literals and an optional exponent, with the
// placement figures the formatting needs. Parsed patterns are cached, so formatting
// a grid column parses its pattern once.
class NumberPattern {
public:
    explicit NumberPattern(QStringView pattern);

    // The parsed form of `pattern`, from the cache.
    static std::shared_ptr<const NumberPattern> cached(QStringView pattern);

    QString format(double value, const RegionalSettings& settings) const;

    // The same pattern as a spreadsheet number format (see excelNumberFormat).
    QString excelFormat() const;

private:
    struct Item {
        enum Kind : unsigned char { Digit, Literal, Exponent };
        Kind kind = Digit;
        // Literal: the text's place in m_text.
        qsizetype offset = 0;
        qsizetype length = 0;
        // Exponent: 'E' or 'e' as written, sign always shown ('+') or only when
        // negative ('-'), least number of exponent digits.
        char16_t letter = u'E';
        bool plusSign = false;
        int minDigits = 0;
    };

    struct Section {
        std::vector<Item> items;
        bool empty = true;       // nothing between the section's separators
        bool thousands = false;  // a ',' asked for thousands separators
        bool scientific = false; // an E+ / E- exponent
        int digitCount = 0;      // digit placeholders ('0' and '#')
        int decimalIndex = -1;   // placeholders before the decimal point
        int firstDigit = 0;      // integer digits always shown (from the first '0')
        int lastDigit = 0;       // minus the fraction digits always shown (to the last '0')
    };

    void parse();
    const Section* usableSection(int index) const;
    QString render(const Section& section, const DecimalDigits& digits, bool minus,
                   const RegionalSettings& settings) const;
    QString excelSection(const Section& section) const;

    QString m_text;
    std::array<Section, 3> m_sections;
    int m_sectionCount = 1;
};

} // namespace format::detail
