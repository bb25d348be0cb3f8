/*
 * Turns doubles into text and text into doubles with the separators of the given settings.
 * Patterns go to the cached NumberPattern; an empty one falls back to floatToStr, which lays out
 * the digits from DecimalDigits. strToFloat goes the other way, rewriting the text for from_chars
 * and throwing EConvertError when it does not fit.
 */
#include "NumberFormat.h"

#include "DecimalDigits_p.h"
#include "NumberPattern_p.h"

#include "Exception.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace format {

QString formatFloat(QStringView pattern, double value, const RegionalSettings& settings) {
    if (pattern.isEmpty())
        return floatToStr(value, settings);
    return detail::NumberPattern::cached(pattern)->format(value, settings);
}

QString excelNumberFormat(QStringView pattern) {
    if (pattern.isEmpty())
        return QStringLiteral("General");
    return detail::NumberPattern::cached(pattern)->excelFormat();
}

QString floatToStr(double value, const RegionalSettings& settings) {
    // Handled before fromDouble, which would take the letters of "inf" or "nan" for digits.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    const detail::DecimalDigits d = detail::DecimalDigits::fromDouble(value);
    // Returning here drops the sign of -0.0 and keeps the fixed branch from writing a separator
    // with nothing after it.
    if (d.isZero())
        return QStringLiteral("0");

    QString out;
    out.reserve(d.count + 8);
    if (d.negative)
        out += u'-';
    auto digitsFrom = [&](int first) {
        for (int i = first; i < d.count; ++i)
            out += QLatin1Char(d.digits[i]);
    };

    // Fixed notation from 0.00001 up to 15 integer digits, else d.dddE[-]x.
    if (d.exponent >= -4 && d.exponent <= 15) {
        if (d.exponent <= 0) {
            // 0.00001 has the digit 1 and exponent -4, so four zeros follow the separator.
            out += u'0';
            out += settings.decimalSeparator;
            for (int zeros = -d.exponent; zeros > 0; --zeros)
                out += u'0';
            digitsFrom(0);
        } else {
            // Trailing zeros were dropped from the digits and are put back here: 1500 has digits
            // 15 and exponent 4.
            for (int i = 0; i < d.exponent; ++i)
                out += QLatin1Char(i < d.count ? d.digits[i] : '0');
            if (d.count > d.exponent) {
                out += settings.decimalSeparator;
                digitsFrom(d.exponent);
            }
        }
    } else {
        out += QLatin1Char(d.digits[0]);
        if (d.count > 1) {
            out += settings.decimalSeparator;
            digitsFrom(1);
        }
        out += u'E';
        // One digit stands before the separator here, where the exponent counts for 0.ddd, hence
        // one less: 1e15 has exponent 16 and gives "1E15".
        out += QString::number(d.exponent - 1);
    }
    return out;
}

double strToFloat(QStringView text, const RegionalSettings& settings) {
    auto invalid = [&] {
        return EConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(text.toString()));
    };

    // The number rewritten in C form for from_chars: [-]digits[.digits][e[-]digits].
    const QStringView trimmed = text.trimmed();
    QVarLengthArray<char, 64> buffer;
    qsizetype i = 0;
    const qsizetype size = trimmed.size();
    auto isDigit = [&](qsizetype at) {
        return at < size && trimmed[at] >= u'0' && trimmed[at] <= u'9';
    };
    auto copyDigits = [&] {
        qsizetype count = 0;
        for (; isDigit(i); ++i, ++count)
            buffer.append(char(trimmed[i].unicode()));
        return count;
    };

    if (i < size && (trimmed[i] == u'-' || trimmed[i] == u'+')) {
        // A plus is read but not copied, as from_chars refuses a leading one.
        if (trimmed[i] == u'-')
            buffer.append('-');
        ++i;
    }
    qsizetype mantissaDigits = copyDigits();
    if (i < size && trimmed[i] == settings.decimalSeparator) {
        buffer.append('.');
        ++i;
        mantissaDigits += copyDigits();
    }
    // Digits on either side are enough, so ".5" and "5." pass when "." is the separator, while a
    // lone "-" and floatToStr's "INF" and "NAN" do not.
    if (mantissaDigits == 0)
        throw invalid();
    if (i < size && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        buffer.append('e');
        ++i;
        if (i < size && (trimmed[i] == u'-' || trimmed[i] == u'+')) {
            if (trimmed[i] == u'-')
                buffer.append('-');
            ++i;
        }
        if (copyDigits() == 0)
            throw invalid();
    }
    // With "." as the separator, "1,000" stops at the comma and fails here.
    if (i != size)
        throw invalid();

    double value = 0;
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // Text in the right form can still fail: 1e999 is out of a double's range.
    if (error != std::errc() || end != buffer.data() + buffer.size())
        throw invalid();
    return value;
}

} // namespace format
