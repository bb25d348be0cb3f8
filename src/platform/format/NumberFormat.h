#pragma once

#include "RegionalSettings.h"

#include <QStringView>

namespace format {

// Formats a number with a desktop-Pascal display pattern: '0' digit always shown,
// '#' digit shown when significant, ',' anywhere asks for thousands separators,
// '.' places the decimal separator, ';' separates positive;negative;zero sections,
// quoted literals, E+00 / E-00 scientific notation, rounding half away from zero.
// An empty pattern gives floatToStr.
QString formatFloat(QStringView pattern, double value,
                    const RegionalSettings& settings = RegionalSettings::global());

// Plain text of a number (up to 15 significant digits, no thousands separators),
// as fields and report texts without a display format show it.
QString floatToStr(double value, const RegionalSettings& settings = RegionalSettings::global());

// Text to number with the settings' decimal separator; throws EConvertError on bad text.
double strToFloat(QStringView text, const RegionalSettings& settings = RegionalSettings::global());

} // namespace format
