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

// Literal text in a spreadsheet number format: characters the format shows as they stand
// go plain ("(" and ")", signs, spaces), anything else in quotes, so that no character
// acts as a placeholder or scales the value ('%'); a quote is escaped.
QString excelLiteral(QStringView text) {
    static const QString plain = QStringLiteral("$-+/():!^&'~{}<>= ");
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return plain.contains(c); }))
        return text.toString();
    QString out;
    bool open = false;
    for (const QChar c : text) {
        if (c == u'"') {
            if (open)
                out += u'"';
            open = false;
            out += u"\\\"";
            continue;
        }
        if (!open)
            out += u'"';
        open = true;
        out += c;
    }
    if (open)
        out += u'"';
    return out;
}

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

QString NumberPattern::excelFormat() const {
    // Spreadsheets hide values whose section is empty, where the pattern falls back on
    // the positive section (with its own minus sign for negative values).
    const QString positive = excelSection(m_sections[0]);
    QString result = positive;
    for (int index = 1; index < m_sectionCount; ++index) {
        const Section& section = m_sections[index];
        result += u';';
        if (!section.empty)
            result += excelSection(section);
        else
            result += index == 1 ? u'-' + positive : positive;
    }
    return result;
}

QString NumberPattern::excelSection(const Section& section) const {
    if (section.empty)
        return QStringLiteral("General");
    QString out;
    // Integer placeholders are rewritten from the section's figures: '0' for the digits
    // always shown, one '#' when none is, no leading '#' beyond what grouping needs (a
    // comma with three placeholders after it; a short integer part is padded with '#',
    // which shows nothing).
    const int integers = section.decimalIndex;
    const bool grouping = section.thousands && !section.scientific;
    const int placed =
        integers == 0 ? (grouping ? 4 : 0) : std::max(grouping ? 4 : 1, section.firstDigit);
    const int skipped = std::max(0, integers - placed);
    const int padding = std::max(0, placed - integers);
    int position = 0; // integer placeholders written, padding included
    auto integerPlaceholder = [&](bool zero) {
        out += zero ? u'0' : u'#';
        ++position;
        if (grouping && placed - position == 3)
            out += u',';
    };
    auto pad = [&] {
        for (int i = 0; i < padding; ++i)
            integerPlaceholder(false);
    };
    int digit = 0; // the section's placeholders met so far
    for (const Item& item : section.items) {
        switch (item.kind) {
        case Item::Digit:
            if (digit < integers) {
                if (digit == 0)
                    pad();
                if (digit >= skipped)
                    integerPlaceholder(digit >= integers - section.firstDigit);
            } else {
                if (digit == integers) {
                    if (integers == 0)
                        pad();
                    out += u'.';
                }
                out += digit - integers < -section.lastDigit ? u'0' : u'#';
            }
            ++digit;
            break;
        case Item::Literal:
            out += excelLiteral(QStringView(m_text.constData() + item.offset, item.length));
            break;
        case Item::Exponent:
            out += QChar(item.letter);
            out += item.plusSign ? u'+' : u'-';
            out += QString(std::max(1, item.minDigits), u'0');
            break;
        }
    }
    return out;
}

} // namespace format::detail
