#pragma once

#include <array>

namespace format::detail {

// A finite double as the decimal digits the desktop formatting routines work on:
// |value| = 0.d1d2d3... x 10^exponent, trailing zeros dropped, no digits for zero.
// The digits come from the value's 15 significant digits, a double's faithful
// precision: 2.675 reads as the 2.675 the operator typed, not as the binary
// 2.67499999999999982..., so rounding it to two decimals gives 2.68.
struct DecimalDigits {
    std::array<char, 16> digits{}; // ASCII '1'..'9' / '0', the first `count` used
    int count = 0;
    int exponent = 0; // digits before the decimal point (negative: zeros after it)
    bool negative = false;

    static DecimalDigits fromDouble(double value);

    bool isZero() const { return count == 0; }
    // Rounds half away from zero, keeping `decimals` digits after the decimal point.
    void roundToDecimals(int decimals);
    // Rounds half away from zero, keeping `precision` significant digits.
    void roundToPrecision(int precision);

private:
    void roundAt(int keep);
};

} // namespace format::detail
