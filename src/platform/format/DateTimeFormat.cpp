#include "DateTimeFormat.h"

#include "DateTimePattern_p.h"
#include "NumberFormat.h"

#include "Exception.h"

#include <cmath>

namespace format {

namespace {

constexpr qint64 MSecsPerDay = 86'400'000;

// Day 0 of the count.
QDate epoch() {
    return QDate(1899, 12, 30);
}

QString formatParts(QStringView pattern, QDate date, QTime time, const RegionalSettings& settings) {
    QString out;
    out.reserve(pattern.size() + 8);
    detail::DateTimePattern::cached(pattern.isEmpty() ? u"c" : pattern)
        ->appendTo(out, date, time, settings);
    return out;
}

enum class DateOrder { MDY, DMY, YMD };

// The order the numbers of a date take in the short date format: the first of its
// day, month or year letters decides.
DateOrder dateOrder(const QString& format) {
    for (QChar c : format) {
        switch (c.toUpper().unicode()) {
        case u'Y':
            return DateOrder::YMD;
        case u'M':
            return DateOrder::MDY;
        case u'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

// Reads the date numbers of strToDate.
class DateScanner {
public:
    explicit DateScanner(QStringView text)
        : m_text(text) {}

    // Up to four digits after optional blanks; `digits` says how many were read.
    bool number(int& value, int& digits) {
        skipBlanks();
        value = 0;
        digits = 0;
        while (m_pos < m_text.size() && digits < 4 && m_text[m_pos].isDigit() &&
               m_text[m_pos].unicode() < 128) {
            value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++digits;
            ++m_pos;
        }
        return digits > 0;
    }

    bool separator(QChar c) {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool atEnd() {
        skipBlanks();
        return m_pos == m_text.size();
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString formatDateTime(QStringView pattern, const QDateTime& value,
                       const RegionalSettings& settings) {
    // date() and time() hold the wall clock even for a local date-time that falls in a
    // daylight-saving gap (which Qt reports as invalid), so only a null date is empty.
    if (!value.date().isValid())
        return {};
    return formatParts(pattern, value.date(), value.time(), settings);
}

QString formatDateTime(QStringView pattern, const QDate& date, const RegionalSettings& settings) {
    if (!date.isValid())
        return {};
    return formatParts(pattern, date, QTime(0, 0), settings);
}

QString dateToStr(const QDate& date, const RegionalSettings& settings) {
    return formatDateTime(settings.shortDateFormat, date, settings);
}

QString dateTimeToStr(const QDateTime& value, const RegionalSettings& settings) {
    return formatDateTime(u"c", value, settings);
}

QDate strToDate(QStringView text, const RegionalSettings& settings) {
    auto invalid = [&] {
        return EConvertError(QStringLiteral("'%1' is not a valid date").arg(text.toString()));
    };

    DateScanner scan(text);
    int n1 = 0, n2 = 0, n3 = 0, length1 = 0, length2 = 0, length3 = 0;
    if (!scan.number(n1, length1) || !scan.separator(settings.dateSeparator) ||
        !scan.number(n2, length2))
        throw invalid();

    const DateOrder order = dateOrder(settings.shortDateFormat);
    int year = 0, month = 0, day = 0;
    if (scan.separator(settings.dateSeparator)) {
        if (!scan.number(n3, length3))
            throw invalid();
        int yearLength = length3;
        switch (order) {
        case DateOrder::MDY:
            year = n3, month = n1, day = n2;
            break;
        case DateOrder::DMY:
            year = n3, month = n2, day = n1;
            break;
        case DateOrder::YMD:
            year = n1, month = n2, day = n3, yearLength = length1;
            break;
        }
        if (yearLength <= 2) {
            const int centuryBase =
                QDate::currentDate().year() - settings.twoDigitYearCenturyWindow;
            year += centuryBase / 100 * 100;
            if (settings.twoDigitYearCenturyWindow > 0 && year < centuryBase)
                year += 100;
        }
    } else {
        year = QDate::currentDate().year();
        if (order == DateOrder::MDY)
            month = n1, day = n2;
        else
            month = n2, day = n1;
    }
    if (!scan.atEnd() || year < 1 || !QDate::isValid(year, month, day))
        throw invalid();
    return QDate(year, month, day);
}

double toDayCount(const QDateTime& value) {
    const QDate date = value.date();
    if (!date.isValid())
        return 0;
    const double days = double(epoch().daysTo(date));
    const double time = double(value.time().msecsSinceStartOfDay()) / MSecsPerDay;
    return days < 0 ? days - time : days + time;
}

QDateTime fromDayCount(double days) {
    // Open bounds: before day 0 the fraction adds the time, so 1 January 0001 runs
    // from -693593 down to (not including) -693594.
    constexpr double beforeFirst = -693594.0; // 31 December 0000
    constexpr double afterLast = 2958466.0;   // 1 January 10000
    if (!(days > beforeFirst && days < afterLast))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid date and time").arg(floatToStr(days)));

    double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * MSecsPerDay);
    if (msecs == MSecsPerDay) {
        // The time rounds up to the next midnight, away from day 0.
        whole += days < 0 ? -1 : 1;
        msecs = 0;
    }
    const QDate date = epoch().addDays(qint64(whole));
    if (date.year() < 1 || date.year() > 9999)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid date and time").arg(floatToStr(days)));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}

} // namespace format
