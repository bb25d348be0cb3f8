#pragma once

#include "RegionalSettings.h"

#include <QStringView>

namespace format {

// Formats a number with a desktop-Pascal display pattern:
// - '0' is a digit always shown, '#' a digit shown only when significant; integer digits
//   beyond the pattern's placeholders are all written at the first one;
// - a ',' anywhere in a section asks for thousands separators (groups of 3); the first
//   '.' places the decimal separator, which appears only when a decimal digit follows;
//   neither character is copied;
// - ';' separates the sections positive;negative;zero. A missing or empty negative or
//   zero section gives way to the positive one, which then writes a leading '-' for a
//   negative value; the negative section writes no sign of its own ("#,0.00;(#,0.00)"
//   gives (1.234,50)). A value that rounds to zero with its section's decimals prints
//   with the zero section if there is one, else with the positive one, and never with a
//   sign ("-0,00" never appears). An empty positive section means the general format;
// - E+0 / E-0 / e+0 / e-0 switch to scientific notation ('+' always writes the exponent's
//   sign, '-' only when negative; the zeros give its least number of digits, up to 4);
// - text in '...' or "..." and any other character (such as '%', with no scaling) are
//   copied as they stand; the leading '-' goes before everything ("-Total:5").
// Rounding is half away from zero on the value's 15 significant digits, so 2.675 shows
// as 2,68, as typed. Not-a-number, infinities, an empty pattern and values with more than
// 18 integer digits under a plain pattern get the general format of floatToStr.
QString formatFloat(QStringView pattern, double value,
                    const RegionalSettings& settings = RegionalSettings::global());

// The pattern as a spreadsheet (Excel) number format, so that a number written as a
// number cell shows as the pattern shows it: "##,###,###0.000" gives "#,##0.000",
// "#,0.00;(#,0.00)" gives "#,##0.00;(#,##0.00)". Literal text is quoted; an empty
// negative or zero section repeats the positive one (with a minus sign for negatives),
// and an empty positive section is "General". Differences that remain are the
// spreadsheet's: a pattern whose decimals are all optional ("0.##") shows a whole number
// with a trailing separator there.
QString excelNumberFormat(QStringView pattern);

// Plain text of a number, as fields and report texts without a display format show it:
// up to 15 significant digits, trailing zeros dropped, no thousands separators; fixed
// notation from 0.00001 up to 15 integer digits, else d.dddE[-]x ("1E15", "1,5E-10");
// "NAN", "INF", "-INF" for the special values.
QString floatToStr(double value, const RegionalSettings& settings = RegionalSettings::global());

// Text to number: blanks around it ignored, an optional sign, digits with at most one
// settings' decimal separator (no thousands separators), an optional exponent (E or e,
// optional sign, digits). Throws EConvertError "'<text>' is not a valid floating point
// value" on anything else, and on values out of a double's range.
double strToFloat(QStringView text, const RegionalSettings& settings = RegionalSettings::global());

} // namespace format
