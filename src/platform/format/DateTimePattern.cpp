/*
 * Compiles a date-time display pattern into a list of tokens and writes a date and time through
 * it. The constructor parses once; appendTo then only walks the tokens. Tokens hold positions in
 * m_text instead of copies of its text, and names, separators and sub-patterns are taken from the
 * settings during formatting, so one parsed pattern serves different settings. Tokens such as "c"
 * or "ddddd" go back through the cache by way of appendNested, where the depth argument stops the
 * recursion.
 */
#include "DateTimePattern_p.h"

#include "PatternCache_p.h"

#include <algorithm>

namespace format::detail {

namespace {

// A pattern may name the settings' own patterns ("c" holds the short date format); those
// are expanded one level deep, so a settings pattern that names another (or itself)
// stops there instead of recursing.
constexpr int MaxDepth = 1;

// Folds only a to z, so accented letters stay as they are and end up as literals in parse().
char16_t upper(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : u;
}

bool startsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word) {
    return text.sliced(at).startsWith(word, Qt::CaseInsensitive);
}

// At least `width` digits, zeros in front; written in place, as this runs per grid cell.
void appendNumber(QString& out, int number, int width) {
    // The sign does not count towards the width: -44 at width 4 gives "-0044".
    if (number < 0) {
        out += u'-';
        number = -number;
    }
    // Ten places hold the largest 32-bit int, 2147483647. Digits come out lowest first and are
    // written back in reverse. For 7 at width 2, count is 1, so one zero goes in front: "07".
    char16_t digits[10];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (int pad = width - count; pad > 0; --pad)
        out += u'0';
    while (count > 0)
        out += QChar(digits[--count]);
}

} // namespace

DateTimePattern::DateTimePattern(QStringView pattern)
    : m_text(pattern.toString()) {
    parse();
}

std::shared_ptr<const DateTimePattern> DateTimePattern::cached(QStringView pattern) {
    return PatternCache<DateTimePattern>::get(pattern);
}

// Extends the previous literal when the new text follows it directly in m_text, so " - " becomes
// one token rather than three. Quotes break the run: in -'x' the dash is at 0 and the x at 2,
// which gives two tokens. An empty literal adds none.
void DateTimePattern::addLiteral(qsizetype offset, qsizetype length) {
    if (length == 0)
        return;
    if (!m_tokens.empty()) {
        Token& last = m_tokens.back();
        if (last.kind == Kind::Literal && last.offset + last.length == offset) {
            last.length += length;
            return;
        }
    }
    Token token;
    token.offset = offset;
    token.length = length;
    m_tokens.push_back(token);
}

// An "h" is on the 12-hour clock when the first "a" after it (outside quotes, before
// another "h") starts "am/pm", "a/p" or "ampm".
bool DateTimePattern::usesTwelveHourClock(qsizetype from) const {
    // The caller starts the scan after the hour's own run. In "h:nn am/pm" the "a" matches; in
    // "h:nn aaa am/pm" the first "a" begins a day name, which settles the answer as false.
    bool quoted = false;
    for (qsizetype i = from; i < m_text.size(); ++i) {
        const char16_t c = upper(m_text.at(i));
        if (c == u'A' && !quoted) {
            return startsWithNoCase(m_text, i, QLatin1StringView("AM/PM")) ||
                   startsWithNoCase(m_text, i, QLatin1StringView("A/P")) ||
                   startsWithNoCase(m_text, i, QLatin1StringView("AMPM"));
        }
        if (c == u'H')
            return false;
        if (c == u'\'' || c == u'"')
            quoted = !quoted;
    }
    return false;
}

void DateTimePattern::parse() {
    const qsizetype size = m_text.size();
    // Separators and quoted text leave this alone, so the "mm" in "hh:mm" still sees H. It becomes
    // N once that minute is read, so the next "m" is a month again.
    char16_t lastLetter = 0;
    qsizetype i = 0;
    while (i < size) {
        const QChar starter = m_text.at(i);
        char16_t token = upper(starter);
        if (token >= u'A' && token <= u'Z') {
            // "m" right after an hour is the minute.
            if (token == u'M' && lastLetter == u'H')
                token = u'N';
            lastLetter = token;
        }
        const qsizetype start = i++;
        // Letters repeat to ask for longer forms: "d", "dd", "ddd" ...
        auto runLength = [&] {
            // Compares with the starter exactly, so a change of case ends the run: "Dd" is two
            // unpadded days, not one padded day. i already stands past the starter, so the count
            // is at least 1.
            while (i < size && m_text.at(i) == starter)
                ++i;
            return int(i - start);
        };
        Token t;
        switch (token) {
        case u'Y':
            t.kind = runLength() <= 2 ? Kind::Year2 : Kind::Year4;
            break;
        case u'M': {
            const int count = runLength();
            t.kind = count <= 2   ? Kind::Month
                     : count == 3 ? Kind::MonthShortName
                                  : Kind::MonthLongName;
            t.width = count;
            break;
        }
        case u'D': {
            const int count = runLength();
            static constexpr Kind kinds[] = {Kind::Day,         Kind::Day,       Kind::DayShortName,
                                             Kind::DayLongName, Kind::ShortDate, Kind::LongDate};
            // The count is capped at 6, so longer runs still mean the long date and stay inside
            // the table.
            t.kind = kinds[std::min(count, 6) - 1];
            t.width = count;
            break;
        }
        case u'H':
            t.kind = Kind::Hour;
            t.width = std::min(runLength(), 2);
            // Must follow runLength(): from the old position the second "h" of "hh" would be met
            // first and end the search with false.
            t.twelveHour = usesTwelveHourClock(i);
            break;
        case u'N':
            t.kind = Kind::Minute;
            t.width = std::min(runLength(), 2);
            break;
        case u'S':
            t.kind = Kind::Second;
            t.width = std::min(runLength(), 2);
            break;
        case u'Z':
            t.kind = Kind::Millisecond;
            t.width = std::min(runLength(), 3);
            break;
        case u'T':
            t.kind = runLength() == 1 ? Kind::ShortTime : Kind::LongTime;
            break;
        case u'C':
            runLength();
            t.kind = Kind::DateTime;
            break;
        case u'A':
            // The letters are kept by position, so the output has the pattern's own case: "am/PM"
            // writes "am" or "PM". With start at 5, the "PM" is at 8 and parsing goes on at 10.
            if (startsWithNoCase(m_text, start, QLatin1StringView("AM/PM"))) {
                t.kind = Kind::AmPmLetters;
                t.offset = start;
                t.pmOffset = start + 3;
                t.length = 2;
                i = start + 5;
            } else if (startsWithNoCase(m_text, start, QLatin1StringView("A/P"))) {
                t.kind = Kind::AmPmLetters;
                t.offset = start;
                t.pmOffset = start + 2;
                t.length = 1;
                i = start + 3;
            } else if (startsWithNoCase(m_text, start, QLatin1StringView("AMPM"))) {
                t.kind = Kind::AmPmSettings;
                i = start + 4;
            } else if (startsWithNoCase(m_text, start, QLatin1StringView("AAAA"))) {
                // Tested before "AAA", which would match as well and leave the fourth "a" over.
                t.kind = Kind::DayLongName;
                i = start + 4;
            } else if (startsWithNoCase(m_text, start, QLatin1StringView("AAA"))) {
                t.kind = Kind::DayShortName;
                i = start + 3;
            } else {
                // Only this one character becomes text; the letters after it are parsed as usual,
                // so an unquoted "at" gives "a" and then the short time.
                addLiteral(start, 1);
                continue;
            }
            break;
        case u'/':
            t.kind = Kind::DateSeparator;
            break;
        case u':':
            t.kind = Kind::TimeSeparator;
            break;
        case u'\'':
        case u'"': {
            // Only the same quote character closes the text, so an apostrophe can stand inside
            // double quotes. Without a closing quote the rest of the pattern is literal.
            // addLiteral stores the token itself, hence the continue past the push_back below.
            qsizetype close = m_text.indexOf(starter, i);
            if (close < 0)
                close = size;
            addLiteral(i, close - i);
            i = std::min(close + 1, size);
            continue;
        }
        default:
            addLiteral(start, 1);
            continue;
        }
        m_tokens.push_back(t);
    }
}

void DateTimePattern::appendNested(QString& out, const QString& pattern, QDate date, QTime time,
                                   const RegionalSettings& settings, int depth) const {
    // A "c" in the outer pattern arrives with depth 0 and expands the short date format at depth
    // 1; a "ddddd" inside that format then arrives with depth 1 and expands nothing.
    if (depth < MaxDepth)
        cached(pattern)->appendTo(out, date, time, settings, depth + 1);
}

void DateTimePattern::appendTo(QString& out, QDate date, QTime time,
                               const RegionalSettings& settings, int depth) const {
    int year = 0, month = 0, day = 0;
    // The date must be valid: getDate() gives zeros otherwise, and month - 1 would index the month
    // names at -1. formatDateTime returns early for a null date.
    date.getDate(&year, &month, &day);
    // Qt numbers the days Monday 1 .. Sunday 7; the settings' names start on Sunday.
    auto dayIndex = [&] {
        return date.dayOfWeek() % 7;
    };
    for (const Token& t : m_tokens) {
        switch (t.kind) {
        case Kind::Literal:
            out += QStringView(m_text).sliced(t.offset, t.length);
            break;
        case Kind::DateSeparator:
            // A null separator means none; appending it would put a NUL character into the text.
            if (!settings.dateSeparator.isNull())
                out += settings.dateSeparator;
            break;
        case Kind::TimeSeparator:
            if (!settings.timeSeparator.isNull())
                out += settings.timeSeparator;
            break;
        case Kind::Day:
            appendNumber(out, day, t.width);
            break;
        case Kind::DayShortName:
            out += settings.shortDayNames[dayIndex()];
            break;
        case Kind::DayLongName:
            out += settings.longDayNames[dayIndex()];
            break;
        case Kind::ShortDate:
            appendNested(out, settings.shortDateFormat, date, time, settings, depth);
            break;
        case Kind::LongDate:
            appendNested(out, settings.longDateFormat, date, time, settings, depth);
            break;
        case Kind::Month:
            appendNumber(out, month, t.width);
            break;
        case Kind::MonthShortName:
            out += settings.shortMonthNames[month - 1];
            break;
        case Kind::MonthLongName:
            out += settings.longMonthNames[month - 1];
            break;
        case Kind::Year2:
            appendNumber(out, year % 100, 2);
            break;
        case Kind::Year4:
            appendNumber(out, year, 4);
            break;
        case Kind::Hour: {
            int hour = time.hour();
            // Hour 0 shows as 12, 12 stays, and 13 becomes 1.
            if (t.twelveHour)
                hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
            appendNumber(out, hour, t.width);
            break;
        }
        case Kind::Minute:
            appendNumber(out, time.minute(), t.width);
            break;
        case Kind::Second:
            appendNumber(out, time.second(), t.width);
            break;
        case Kind::Millisecond:
            // The width only pads: 7 ms is "007" with "zzz" and "7" with "z", while 250 ms is
            // "250" with either.
            appendNumber(out, time.msec(), t.width);
            break;
        case Kind::AmPmLetters:
            out += QStringView(m_text).sliced(time.hour() < 12 ? t.offset : t.pmOffset, t.length);
            break;
        case Kind::AmPmSettings:
            out += time.hour() < 12 ? settings.timeAMString : settings.timePMString;
            break;
        case Kind::DateTime:
            appendNested(out, settings.shortDateFormat, date, time, settings, depth);
            // Milliseconds are not looked at, so 00:00:00.500 shows the date alone.
            if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
                out += u' ';
                appendNested(out, settings.longTimeFormat, date, time, settings, depth);
            }
            break;
        case Kind::ShortTime:
            appendNested(out, settings.shortTimeFormat, date, time, settings, depth);
            break;
        case Kind::LongTime:
            appendNested(out, settings.longTimeFormat, date, time, settings, depth);
            break;
        }
    }
}

} // namespace format::detail
