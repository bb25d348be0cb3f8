/*
 * Turns values into printable text by dispatching on the type stored in the QVariant and handing
 * the number or moment to the format helpers. An empty pattern selects a default, which for times
 * and date-times is read from the global regional settings at each call.
 */
#include "DisplayText.h"

#include "DateTimeFormat.h"
#include "NumberFormat.h"

namespace report {
namespace {

QString defaultDateTimePattern() {
    const format::RegionalSettings& settings = format::RegionalSettings::global();
    return settings.shortDateFormat + u' ' + settings.longTimeFormat;
}

} // namespace

QString displayText(const QVariant& value, const QString& pattern) {
    // Tested before the type, since a null number would otherwise convert to 0 and print as one.
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return pattern.isEmpty() ? format::floatToStr(value.toDouble())
                                 : format::formatFloat(pattern, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return pattern.isEmpty() ? value.toString()
                                 : format::formatFloat(pattern, value.toDouble());
    case QMetaType::QDate:
        return pattern.isEmpty() ? format::dateToStr(value.toDate())
                                 : format::formatDateTime(pattern, value.toDate().startOfDay());
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!pattern.isEmpty())
            return format::formatDateTime(pattern, moment);
        // Without a pattern, 12 March 00:00 prints as a date alone, but 12 March 00:01 prints with
        // its time.
        if (moment.time() == QTime(0, 0))
            return format::dateToStr(moment.date());
        return format::formatDateTime(defaultDateTimePattern(), moment);
    }
    case QMetaType::QTime: {
        // The formatter takes a full moment, so the time gets a fixed date, which shows only if
        // the pattern asks for date parts.
        const QDateTime moment(QDate(1899, 12, 30), value.toTime());
        return format::formatDateTime(
            pattern.isEmpty() ? format::RegionalSettings::global().longTimeFormat : pattern,
            moment);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Unlike displayText, an empty pattern here keeps the time even at midnight.
QString dateTimeText(const QDateTime& moment, const QString& pattern) {
    return format::formatDateTime(pattern.isEmpty() ? defaultDateTimePattern() : pattern, moment);
}

} // namespace report
