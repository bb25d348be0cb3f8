/*
 * Converts numbers and date-times to text by Oracle's format models, and truncates or parses
 * values by matching rules. formatNumber first sorts the format into integer places, fraction
 * places and a sign style, then rounds the value as decimal text and lays its digits into those
 * places. formatDate instead walks its format once and appends output element by element. Rounding
 * and cutting of fraction digits work on the shortest decimal text of the double, so binary noise
 * does not reach the result. No state survives a call, and a format part that is not recognized
 * ends in an EDatabaseError.
 */
#include "OracleText.h"

#include "EDatabaseError.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace db::oracle {

namespace {

EDatabaseError badNumberFormat(QStringView element) {
    return EDatabaseError(QStringLiteral("ORA-01481: invalid number format model (element '%1' "
                                         "is not supported)")
                              .arg(element));
}

EDatabaseError badDateFormat(QStringView element) {
    return EDatabaseError(
        QStringLiteral("ORA-01821: date format not recognized (element '%1' is not supported)")
            .arg(element));
}

// Shortest decimal text of a non-negative finite number, without exponent.
QString plainDecimal(double value) {
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

// Rounds the decimal text "int[.frac]" half away from zero to `decimals` digits after the
// point; returns the integer digits (no leading zeros, empty for zero) and `decimals`
// fraction digits.
void roundDecimal(const QString& text, int decimals, QString& intDigits, QString& fracDigits) {
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    // Only the first dropped digit decides, since '5' or more there means at least half. "9.96" to
    // one decimal drops '6', so a carry starts.
    bool carry = frac.size() > decimals && frac[decimals] >= u'5';
    frac = frac.left(decimals).leftJustified(decimals, u'0');
    // Joining both parts lets the carry run across the point: "9.96" leaves "99", which turns into
    // "00" with the carry still set.
    QString digits = whole + frac;
    for (qsizetype i = digits.size() - 1; carry && i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            carry = false;
        }
    }
    // A carry is left over only when every digit was 9; "00" then becomes "100", which splits into
    // "10" and "0".
    if (carry)
        digits.prepend(u'1');
    intDigits = digits.left(digits.size() - decimals);
    fracDigits = digits.right(decimals);
    // A value below 1 ends with no integer digits at all, so formatNumber does not count its "0"
    // against the places the format offers.
    while (intDigits.startsWith(u'0'))
        intDigits.remove(0, 1);
}

} // namespace

QString numberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-~") : QStringLiteral("~");
    // The 1e18 limit keeps the cast within qint64. Negative zero also takes this way and prints as
    // "0".
    if (value == std::floor(value) && std::fabs(value) < 1e18)
        return QString::number(qint64(value));
    const double magnitude = std::fabs(value);
    QString text;
    // Outside this range plain notation would need long runs of zeros, so the exponent form is
    // used instead. Integral values from 1e18 up to 1e38 are still written out in full here.
    if (magnitude >= 1e-10 && magnitude < 1e38) {
        text = plainDecimal(magnitude);
        if (text.startsWith(u"0."))
            text.remove(0, 1);
    } else {
        text = QLocale::c().toString(magnitude, 'E', QLocale::FloatingPointShortest);
    }
    // The sign is added last so that the leading zero can be found at the start of the text: -0.5
    // goes through "0.5" and ".5" to "-.5".
    return value < 0 ? u'-' + text : text;
}

QString formatNumber(double value, QStringView format) {
    const QString f = format.toString().toUpper();
    qsizetype pos = 0;
    bool fillMode = false;
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI, Brackets } sign = Sign::Default;
    // FM counts only at the very start, and a leading S only directly after it; anywhere later
    // they are left to the checks below.
    if (f.startsWith(u"FM")) {
        fillMode = true;
        pos = 2;
    }
    if (pos < f.size() && f[pos] == u'S') {
        sign = Sign::LeadingS;
        ++pos;
    }
    QString intItems; // '9', '0' and ','
    QString fracItems;
    bool hasPoint = false;
    bool dollar = false; // '$' once, anywhere among the digits: a sign just before them
    // Collects the digit layout and stops at the first character that does not fit it. A second
    // point, a second '$' or a group separator after the point stops it too, and so lands in the
    // rest.
    for (; pos < f.size(); ++pos) {
        const QChar c = f[pos];
        if (c == u'$' && !dollar) {
            dollar = true;
        } else if (c == u'9' || c == u'0') {
            (hasPoint ? fracItems : intItems) += c;
        } else if ((c == u',' || c == u'G') && !hasPoint) {
            intItems += u',';
        } else if ((c == u'.' || c == u'D') && !hasPoint) {
            hasPoint = true;
        } else {
            break;
        }
    }
    // What remains must be exactly one trailing sign element, and only if no leading S was given.
    // 'S99MI' is therefore refused, and the error quotes the rest as the caller wrote it.
    const QStringView rest = QStringView(f).mid(pos);
    if (!rest.isEmpty()) {
        if (rest == u"S" && sign == Sign::Default)
            sign = Sign::TrailingS;
        else if (rest == u"MI" && sign == Sign::Default)
            sign = Sign::TrailingMI;
        else if (rest == u"PR" && sign == Sign::Default)
            sign = Sign::Brackets;
        else
            throw badNumberFormat(format.mid(pos));
    }
    const int intCount = int(intItems.count(u'9') + intItems.count(u'0'));
    const int fracCount = int(fracItems.size());
    // Length of the '#' text: the format without FM, plus one for the sign blank that the default
    // style adds. '09' gives three.
    const qsizetype width = f.size() - (fillMode ? 2 : 0) + (sign == Sign::Default ? 1 : 0);
    if (!std::isfinite(value))
        return QString(width, u'#');

    QString intDigits;
    QString fracDigits;
    roundDecimal(plainDecimal(std::fabs(value)), fracCount, intDigits, fracDigits);
    // Looks at the rounded digits, not at the value, so that -0.004 under '9.99' does not show a
    // minus sign before zeros.
    const bool roundsToZero =
        intDigits.isEmpty() &&
        std::all_of(fracDigits.cbegin(), fracDigits.cend(), [](QChar c) { return c == u'0'; });
    const bool negative = value < 0 && !roundsToZero;
    // Checked after rounding, because rounding can add a digit: 9.9 under '9' becomes 10, needs
    // two places and gives '##'.
    if (intDigits.size() > intCount)
        return QString(width, u'#');

    // Integer part, right to left.
    const qsizetype leftmostZero = intItems.indexOf(u'0');
    // One character for each integer item, blank at first. Digits fill it from the right; once
    // they run out, places from the leftmost '0' onwards get a zero and those before it stay
    // blank. 5 under '9099' gives " 005". Separators are skipped here, as they depend on the
    // finished digits.
    QString intPart(intItems.size(), u' ');
    qsizetype next = intDigits.size() - 1;
    for (qsizetype p = intItems.size() - 1; p >= 0; --p) {
        if (intItems[p] == u',')
            continue;
        if (next >= 0)
            intPart[p] = intDigits[next--];
        else if (leftmostZero >= 0 && p >= leftmostZero)
            intPart[p] = u'0';
    }
    if (intDigits.isEmpty() && leftmostZero < 0 && !hasPoint && intCount > 0) {
        // Oracle shows a zero value with an all-'9' format as a single 0.
        intPart[intItems.lastIndexOf(u'9')] = u'0';
    }
    // Runs left to right, so each separator sees its left neighbour already settled. It shows only
    // after a visible character: 12 under '9,999' has a blank in the first place, so the separator
    // turns blank as well.
    for (qsizetype p = 0; p < intItems.size(); ++p) {
        if (intItems[p] == u',')
            intPart[p] = (p > 0 && intPart[p - 1] != u' ') ? u',' : u' ';
    }
    QString fracPart = fracDigits;
    // Fill mode drops trailing zeros only in '9' places; a '0' place stops the cut. 1.5 gives
    // "1.5" under 'FM9.99' but "1.50" under 'FM9.90'. The point itself stays, so 2 under 'FM9.99'
    // gives "2.".
    if (fillMode) {
        qsizetype keep = fracPart.size();
        while (keep > 0 && fracItems[keep - 1] == u'9' && fracPart[keep - 1] == u'0')
            --keep;
        fracPart.truncate(keep);
    }
    QString body = intPart + (hasPoint ? QStringLiteral(".") : QString()) + fracPart;
    // The blanks are split off so that sign and '$' can stand directly before the first visible
    // character: -12 under '$9999' becomes two blanks and then "-$12".
    qsizetype blanks = 0;
    while (blanks < body.size() && body[blanks] == u' ')
        ++blanks;
    const QString lead = body.left(blanks);
    const QString digits = (dollar ? QStringLiteral("$") : QString()) + body.mid(blanks);
    QString result;
    // Apart from the S styles, which write '+', a non-negative value gets blanks where the minus
    // or the brackets would stand, so both signs give texts of equal length.
    switch (sign) {
    case Sign::Default:
        result = lead + (negative ? u'-' : u' ') + digits;
        break;
    case Sign::LeadingS:
        result = lead + (negative ? u'-' : u'+') + digits;
        break;
    case Sign::TrailingS:
        result = lead + digits + (negative ? u'-' : u'+');
        break;
    case Sign::TrailingMI:
        result = lead + digits + (negative ? u'-' : u' ');
        break;
    case Sign::Brackets:
        result = negative ? lead + u'<' + digits + u'>' : lead + u' ' + digits + u' ';
        break;
    }
    return fillMode ? result.trimmed() : result;
}

QString formatDate(const QDateTime& value, QStringView format) {
    // The first match wins, so a longer element must come before any element it starts with: SSSSS
    // before SS, MONTH before MON, HH24 before HH, and DDD, DD, DAY and DY before D.
    static const QStringView elements[] = {
        u"SSSSS", u"MONTH", u"YYYY", u"RRRR", u"HH24", u"HH12", u"A.M.", u"P.M.", u"YYY",
        u"DDD",   u"MON",   u"DAY",  u"YY",   u"RR",   u"MM",   u"DD",   u"DY",   u"HH",
        u"MI",    u"SS",    u"AM",   u"PM",   u"FM",   u"Y",    u"D",    u"Q",
    };
    // Names in the session's date language, AMERICAN: their case follows the element's
    // (MON gives MAR, Mon gives Mar, mon gives mar); the long ones are padded to the longest.
    static const char* const months[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                         "MAY",       "JUNE",     "JULY",     "AUGUST",
                                         "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
    static const char* const days[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                       "FRIDAY", "SATURDAY", "SUNDAY"};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool fillMode = false;
    // Reads fillMode by reference, so an FM in the middle of the format affects only the numbers
    // after it.
    auto number = [&](int n, int width) {
        out += fillMode ? QString::number(n)
                        : QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        // Quoted text is copied as it stands, without escapes; an opening quote that is not closed
        // is an error.
        if (c == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            if (close < 0)
                throw badDateFormat(format.mid(i));
            out += format.mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (!c.isLetter()) {
            if (!QStringView(u" -/,.;:").contains(c))
                throw badDateFormat(format.mid(i, 1));
            out += c;
            ++i;
            continue;
        }
        QStringView element;
        for (QStringView e : elements) {
            // Near the end of the format mid() returns a shorter piece, which cannot equal a
            // longer element, so no length check is needed.
            if (format.mid(i, e.size()).compare(e, Qt::CaseInsensitive) == 0) {
                element = e;
                break;
            }
        }
        // The error names the whole run of letters from here, so 'WW' is reported as one element
        // and not as a single 'W'.
        if (element.isEmpty()) {
            qsizetype j = i;
            while (j < format.size() && format[j].isLetter())
                ++j;
            throw badDateFormat(format.mid(i, j - i));
        }
        // The element as the caller typed it, since its letter case decides the case of month and
        // day names.
        const QStringView written = format.mid(i, element.size());
        i += element.size();
        // Looks at the first two letters only, so the elements passed here must have at least two;
        // DY is the shortest.
        auto name = [&](const char* upper, qsizetype length, qsizetype width) {
            QString text = QString::fromLatin1(upper).left(length);
            if (written[0].isLower())
                text = text.toLower();
            else if (written[1].isLower())
                text = text.left(1) + text.mid(1).toLower();
            out += fillMode ? text : text.leftJustified(width);
        };
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        // FM is a switch, so a second one brings the padding back: 5 March under 'FMDD/FMMM' gives
        // "5/03". For the meridian elements the hour decides, not the spelling: 'PM' at nine in
        // the morning writes "AM".
        if (element == u"FM")
            fillMode = !fillMode;
        else if (element == u"YYYY" || element == u"RRRR")
            number(d.year(), 4);
        else if (element == u"YYY")
            number(d.year() % 1000, 3);
        else if (element == u"YY" || element == u"RR")
            number(d.year() % 100, 2);
        else if (element == u"Y")
            number(d.year() % 10, 1);
        else if (element == u"MM")
            number(d.month(), 2);
        else if (element == u"MONTH")
            name(months[d.month() - 1], 9, 9);
        else if (element == u"MON")
            name(months[d.month() - 1], 3, 3);
        else if (element == u"DAY")
            name(days[d.dayOfWeek() - 1], 9, 9);
        else if (element == u"DY")
            name(days[d.dayOfWeek() - 1], 3, 3);
        else if (element == u"DDD")
            number(d.dayOfYear(), 3);
        else if (element == u"DD")
            number(d.day(), 2);
        else if (element == u"D")
            number(d.dayOfWeek() % 7 + 1, 1); // Sunday is day 1
        else if (element == u"Q")
            number((d.month() - 1) / 3 + 1, 1);
        else if (element == u"HH24")
            number(t.hour(), 2);
        else if (element == u"HH" || element == u"HH12")
            number(hour12, 2);
        else if (element == u"MI")
            number(t.minute(), 2);
        else if (element == u"SS")
            number(t.second(), 2);
        else if (element == u"SSSSS")
            number(t.msecsSinceStartOfDay() / 1000, 5);
        else if (element == u"AM" || element == u"PM")
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        else
            out += t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M.");
    }
    return out;
}

QDateTime truncDate(const QDateTime& value, QStringView format) {
    // Upper case makes the comparisons below independent of how the caller wrote the format.
    const QString f = format.isEmpty() ? QStringLiteral("DD") : format.toString().toUpper();
    const QDate d = value.date();
    const QTime t = value.time();
    // Here and below the date and time fields are taken as the value shows them and labelled UTC,
    // which has no clock changes that could make the truncated time invalid.
    if (f == u"DD" || f == u"DDD" || f == u"J")
        return QDateTime(d, QTime(0, 0), Qt::UTC);
    if (f == u"MM" || f == u"MON" || f == u"MONTH" || f == u"RM")
        return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0), Qt::UTC);
    if (f == u"YYYY" || f == u"YYY" || f == u"YY" || f == u"Y" || f == u"YEAR" || f == u"SYYYY" ||
        f == u"SYEAR")
        return QDateTime(QDate(d.year(), 1, 1), QTime(0, 0), Qt::UTC);
    // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7.
    if (f == u"Q")
        return QDateTime(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1), QTime(0, 0), Qt::UTC);
    if (f == u"HH" || f == u"HH12" || f == u"HH24")
        return QDateTime(d, QTime(t.hour(), 0), Qt::UTC);
    if (f == u"MI")
        return QDateTime(d, QTime(t.hour(), t.minute()), Qt::UTC);
    throw badDateFormat(format);
}

double truncNumber(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    // Every double is below 10^309: cut at a higher digit, nothing is left.
    if (decimals < -308)
        return 0;
    // Cuts to the left of the point: with -2 the scale is 100, and 1278 becomes 12.78, then 12,
    // then 1200. The check above keeps the power within a double's range.
    if (decimals <= 0) {
        const double scale = std::pow(10.0, -decimals);
        return std::trunc(value / scale) * scale;
    }
    // The text keeps a minus sign, so cutting it moves towards zero: -1.239 to two decimals gives
    // "-1.23". A value with no more decimals than asked for is returned unchanged.
    const QString text = plainDecimal(value);
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0 || text.size() - dot - 1 <= decimals)
        return value;
    return QLocale::c().toDouble(text.left(dot + 1 + decimals));
}

std::optional<double> parseNumber(QStringView text) {
    bool ok = false;
    // The C locale keeps the result independent of the user's regional settings.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // 'nan' and 'inf' read as doubles, but no Oracle number has that text.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace db::oracle
