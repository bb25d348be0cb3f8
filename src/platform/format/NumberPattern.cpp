#include "NumberPattern_p.h"

#include "NumberFormat.h"

#include "PatternCache_p.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace format::detail {

namespace {

// More integer digits than this and a plain (non-scientific) pattern gives way to the
// general format, as on the desktop.
constexpr int MaxFixedIntegerDigits = 18;

constexpr int MaxSignificantDigits = 15;

} // namespace

NumberPattern::NumberPattern(QStringView pattern)
    : m_text(pattern.toString()) {
    parse();
}

std::shared_ptr<const NumberPattern> NumberPattern::cached(QStringView pattern) {
    return PatternCache<NumberPattern>::get(pattern);
}

void NumberPattern::parse() {
    const qsizetype size = m_text.size();
    Section* section = &m_sections[0];
    int firstZero = -1;  // placeholder index of the section's first '0'
    int lastZeroEnd = 0; // placeholder index just after its last '0'

    auto finishSection = [&] {
        if (section->decimalIndex < 0)
            section->decimalIndex = section->digitCount;
        section->firstDigit = firstZero < 0 ? 0 : std::max(0, section->decimalIndex - firstZero);
        section->lastDigit = std::min(0, section->decimalIndex - lastZeroEnd);
    };
    auto addLiteral = [&](qsizetype offset, qsizetype length) {
        if (length == 0)
            return;
        // Neighbouring characters make one literal.
        if (!section->items.empty()) {
            Item& last = section->items.back();
            if (last.kind == Item::Literal && last.offset + last.length == offset) {
                last.length += length;
                return;
            }
        }
        Item item;
        item.kind = Item::Literal;
        item.offset = offset;
        item.length = length;
        section->items.push_back(item);
    };

    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = m_text.at(i);
        if (c == u';') {
            finishSection();
            if (m_sectionCount == 3)
                return; // a fourth section is never used
            section = &m_sections[m_sectionCount++];
            firstZero = -1;
            lastZeroEnd = 0;
            continue;
        }
        section->empty = false;
        switch (c.unicode()) {
        case u'0':
            if (firstZero < 0)
                firstZero = section->digitCount;
            lastZeroEnd = section->digitCount + 1;
            [[fallthrough]];
        case u'#':
            ++section->digitCount;
            section->items.push_back(Item{});
            break;
        case u'.':
            // Only the first point places the decimal separator; none is copied.
            if (section->decimalIndex < 0)
                section->decimalIndex = section->digitCount;
            break;
        case u',':
            section->thousands = true;
            break;
        case u'\'':
        case u'"': {
            qsizetype close = m_text.indexOf(c, i + 1);
            if (close < 0)
                close = size;
            addLiteral(i + 1, close - i - 1);
            i = close;
            break;
        }
        case u'E':
        case u'e':
            if (i + 1 < size && (m_text.at(i + 1) == u'+' || m_text.at(i + 1) == u'-')) {
                Item item;
                item.kind = Item::Exponent;
                item.letter = c.unicode();
                item.plusSign = m_text.at(i + 1) == u'+';
                i += 2;
                while (i < size && m_text.at(i) == u'0') {
                    ++item.minDigits;
                    ++i;
                }
                --i;
                item.minDigits = std::min(item.minDigits, 4);
                section->scientific = true;
                section->items.push_back(item);
            } else {
                addLiteral(i, 1);
            }
            break;
        default:
            addLiteral(i, 1);
            break;
        }
    }
    finishSection();
}

const NumberPattern::Section* NumberPattern::usableSection(int index) const {
    if (index < m_sectionCount && !m_sections[index].empty)
        return &m_sections[index];
    return nullptr;
}

QString NumberPattern::format(double value, const RegionalSettings& settings) const {
    if (!std::isfinite(value))
        return floatToStr(value, settings);

    // Positive, negative or zero section; a missing or empty one gives way to the first.
    const int index = value > 0 ? 0 : value < 0 ? 1 : 2;
    const Section* section = usableSection(index);
    if (!section)
        section = &m_sections[0];
    if (section->empty)
        return floatToStr(value, settings);

    DecimalDigits digits = DecimalDigits::fromDouble(value);
    if (section->scientific) {
        digits.roundToPrecision(std::clamp(section->digitCount, 1, MaxSignificantDigits));
    } else {
        digits.roundToDecimals(section->digitCount - section->decimalIndex);
        if (digits.exponent > MaxFixedIntegerDigits)
            return floatToStr(value, settings);
    }

    if (digits.isZero() && index != 2) {
        // A value that rounds to zero is shown as zero, never as "-0,00": with the zero
        // section when there is one, else with the positive section.
        section = usableSection(2);
        if (!section)
            section = &m_sections[0];
        if (section->empty)
            return floatToStr(0.0, settings);
        digits = DecimalDigits{};
    }

    // Only the positive section writes a sign of its own; the others write theirs as
    // literals, or none, as in "#,0.00;(#,0.00)".
    const bool minus = digits.negative && !digits.isZero() && section == &m_sections[0];
    return render(*section, digits, minus, settings);
}

QString NumberPattern::render(const Section& section, const DecimalDigits& digits, bool minus,
                              const RegionalSettings& settings) const {
    // Built on the stack and copied once: this runs for every grid cell.
    QVarLengthArray<QChar, 64> out;
    if (minus)
        out.append(u'-');

    // place: position of the next digit counted from the decimal point (1 = units,
    // 0 = first decimal, -1 = second ...). delta: digits the value has beyond the
    // pattern's integer placeholders (> 0, all written at the first placeholder) or
    // placeholders beyond the value's digits (< 0, leading positions).
    int place = section.decimalIndex;
    int delta = 0;
    if (!section.scientific) {
        place = std::max(digits.exponent, section.decimalIndex);
        delta = digits.exponent - section.decimalIndex;
    }
    int next = 0;
    const bool grouping = section.thousands && !settings.thousandSeparator.isNull();

    auto putDigit = [&](char digit) {
        // The decimal separator appears only when a decimal digit follows it.
        if (place == 0)
            out.append(settings.decimalSeparator);
        out.append(QLatin1Char(digit));
        if (grouping && place > 1 && place % 3 == 1)
            out.append(settings.thousandSeparator);
        --place;
    };
    auto nextDigit = [&]() -> char {
        return next < digits.count ? digits.digits[next++] : 0;
    };

    for (const Item& item : section.items) {
        switch (item.kind) {
        case Item::Digit:
            if (delta < 0) {
                ++delta;
                if (place <= section.firstDigit)
                    putDigit('0');
                else
                    --place;
            } else {
                for (; delta > 0; --delta) {
                    const char digit = nextDigit();
                    putDigit(digit ? digit : '0');
                }
                const char digit = nextDigit();
                if (digit)
                    putDigit(digit);
                else if (place > section.lastDigit)
                    putDigit('0');
            }
            break;
        case Item::Literal:
            out.append(m_text.constData() + item.offset, item.length);
            break;
        case Item::Exponent: {
            const int exponent = digits.isZero() ? 0 : digits.exponent - section.decimalIndex;
            out.append(QChar(item.letter));
            if (exponent < 0)
                out.append(u'-');
            else if (item.plusSign)
                out.append(u'+');
            const QString number = QString::number(std::abs(exponent));
            for (qsizetype pad = item.minDigits - number.size(); pad > 0; --pad)
                out.append(u'0');
            out.append(number.constData(), number.size());
            break;
        }
        }
    }
    return QString(out.constData(), out.size());
}

} // namespace format::detail
