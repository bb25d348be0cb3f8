/*
 * Splits a double into decimal digits and an exponent, then rounds on those digits instead of in
 * binary. Both public roundings only work out how many leading digits to keep; roundAt does the
 * carry and drops trailing zeros.
 */
#include "DecimalDigits_p.h"

#include <charconv>
#include <cmath>

namespace format::detail {

namespace {
constexpr int Precision = 15;
}

DecimalDigits DecimalDigits::fromDouble(double value) {
    DecimalDigits result;
    result.negative = std::signbit(value);
    // Scientific text with exactly 15 significant digits: "d.dddddddddddddde+XX".
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(value),
                                   std::chars_format::scientific, Precision - 1)
                         .ptr;
    const char* p = text;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.')
            result.digits[result.count++] = *p;
    }
    int power = 0;
    if (p != end) {
        ++p;
        const bool negativePower = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, end, power);
        if (negativePower)
            power = -power;
    }
    while (result.count > 0 && result.digits[result.count - 1] == '0')
        --result.count;
    // d.ddd x 10^power equals 0.dddd x 10^(power + 1); zero keeps exponent 0.
    result.exponent = result.count == 0 ? 0 : power + 1;
    return result;
}

void DecimalDigits::roundToDecimals(int decimals) {
    // 2.675 has digits 2675 and exponent 1, so two decimals keep 3 digits, and the dropped 5 turns
    // 267 into 268.
    roundAt(exponent + decimals);
}

void DecimalDigits::roundToPrecision(int precision) {
    roundAt(precision);
}

void DecimalDigits::roundAt(int keep) {
    if (keep >= count)
        return;
    // The first digit lies beyond the rounding place: 0.05 to no decimals has keep -1 and becomes
    // zero, while 0.5 has keep 0 and rounds up to 1.
    if (keep < 0) {
        count = 0;
        exponent = 0;
        return;
    }
    const bool up = digits[keep] >= '5';
    count = keep;
    if (up) {
        // Nines that carry would become trailing zeros, so they are dropped: 1995 kept to 3 digits
        // becomes just 2.
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9')
            --i;
        if (i < 0) {
            // 0.999 -> 1.000: one digit more before the decimal point.
            digits[0] = '1';
            count = 1;
            ++exponent;
        } else {
            ++digits[i];
            count = i + 1;
        }
    } else {
        while (count > 0 && digits[count - 1] == '0')
            --count;
    }
    if (count == 0)
        exponent = 0;
}

} // namespace format::detail
