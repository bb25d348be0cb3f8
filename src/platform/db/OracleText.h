#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace db::oracle {

// Oracle's conversions between numbers, dates and text, as the SQL function pack needs
// them. The decimal character is '.' and the group separator ',' (Oracle's defaults).
// Failures throw EDatabaseError with Oracle's error code and wording.

// TO_CHAR(n) without a format: shortest exact text, no trailing zeros, no leading zero
// before the decimal point (0.5 -> '.5'), integral values without a point (5.0 -> '5').
QString numberText(double value);

// TO_CHAR(n, format) with the elements 9 0 . , D G FM S MI PR $; a leading blank (or '-')
// holds the sign: TO_CHAR(5, '09') = ' 05'; '$' goes just before the digits. Too many digits
// give '#'s.
QString formatNumber(double value, QStringView format);

// TO_CHAR(date, format) with the elements YYYY YYY YY Y RRRR RR MM MON MONTH DD DDD D DY DAY
// HH HH12 HH24 MI SS SSSSS AM PM Q FM, punctuation and "quoted text"; names in English (the
// date language AMERICAN). Other elements are refused by name.
QString formatDate(const QDateTime& value, QStringView format);

// TRUNC(date, format); the default format is 'DD' (midnight).
QDateTime truncDate(const QDateTime& value, QStringView format);

// TRUNC(n, decimals), cutting decimal digits of the number's shortest text, so that
// TRUNC(0.29, 2) = 0.29 despite binary floating point.
double truncNumber(double value, int decimals);

// Implicit conversion of text to a number (blanks around it allowed); nullopt when the
// text is not a number.
std::optional<double> parseNumber(QStringView text);

} // namespace db::oracle
