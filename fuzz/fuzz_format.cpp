// The number and date-time display patterns and the text conversions.
// Properties: any pattern formats any value without failing; a number formatted with a
// plain pattern ("0.000") or as plain text reads back within the digits it shows; text
// reads as a finite number or a date, or raises EConvertError; a date shown with the
// short date format reads back as the same date; a day count gives its date-time back.

#include "DateTimeFormat.h"
#include "Exception.h"
#include "FuzzInput.h"
#include "NumberFormat.h"

#include <cmath>

using fuzz::require;

namespace {

const format::RegionalSettings& settings() {
    static const format::RegionalSettings brazilian;
    return brazilian;
}

void anyNumberPattern(fuzz::FuzzInput& in) {
    const double value = in.raw<double>();
    const QString pattern = in.rest();
    (void)format::formatFloat(pattern, value, settings());
    (void)format::excelNumberFormat(pattern);
}

// "0", "0.0", ... "0.000000000": no grouping, so the text is one strToFloat reads.
void plainPatternReadsBack(fuzz::FuzzInput& in) {
    const int decimals = int(in.choice(10));
    const double value = in.raw<double>();
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return;
    QString pattern = QStringLiteral("0");
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    const QString text = format::formatFloat(pattern, value, settings());
    double back = 0;
    try {
        back = format::strToFloat(text, settings());
    } catch (const Exception&) {
        fuzz::fail("formatted number does not read back", pattern + u" -> " + text);
    }
    // Half a unit of the last decimal shown, plus the 15 significant digits kept.
    const double tolerance = 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 1e-14;
    require(std::fabs(back - value) <= tolerance, "number read back out of the pattern's precision",
            pattern + u" -> " + text + u" <- " + QString::number(value, 'g', 17));
}

void plainTextReadsBack(fuzz::FuzzInput& in) {
    const double value = in.raw<double>();
    const QString text = format::floatToStr(value, settings());
    if (!std::isfinite(value))
        return;
    double back = 0;
    try {
        back = format::strToFloat(text, settings());
    } catch (const Exception&) {
        fuzz::fail("plain text of a number does not read back", text);
    }
    require(std::fabs(back - value) <= std::fabs(value) * 1e-14, "plain text loses digits",
            text + u" <- " + QString::number(value, 'g', 17));
}

void anyTextAsNumber(fuzz::FuzzInput& in) {
    const QString text = in.rest();
    try {
        require(std::isfinite(format::strToFloat(text, settings())), "text read as non-finite",
                text);
    } catch (const EConvertError&) {
    }
}

QDateTime dateTimeOf(fuzz::FuzzInput& in) {
    const qint64 day = in.raw<uint32_t>() % 3652059; // 1 January 0001 .. 31 December 9999
    const int msecs = int(in.raw<uint32_t>() % 86400000);
    return QDateTime(QDate(1, 1, 1).addDays(day), QTime::fromMSecsSinceStartOfDay(msecs), Qt::UTC);
}

void anyDateTimePattern(fuzz::FuzzInput& in) {
    const QDateTime value = dateTimeOf(in);
    const QString pattern = in.rest();
    (void)format::formatDateTime(pattern, value, settings());
    (void)format::formatDateTime(pattern, value.date(), settings());
}

void dateReadsBack(fuzz::FuzzInput& in) {
    const QDate date = dateTimeOf(in).date();
    const QString text = format::dateToStr(date, settings());
    QDate back;
    try {
        back = format::strToDate(text, settings());
    } catch (const Exception&) {
        fuzz::fail("date text does not read back", text);
    }
    require(back == date, "date read back differs", text + u" -> " + back.toString(Qt::ISODate));
}

void anyTextAsDate(fuzz::FuzzInput& in) {
    const QString text = in.rest();
    try {
        require(format::strToDate(text, settings()).isValid(), "text read as invalid date", text);
    } catch (const EConvertError&) {
    }
}

void dayCountReadsBack(fuzz::FuzzInput& in) {
    const QDateTime value = dateTimeOf(in);
    const QDateTime back = format::fromDayCount(format::toDayCount(value));
    require(back == value, "day count does not give the date-time back",
            value.toString(Qt::ISODateWithMs) + u" -> " + back.toString(Qt::ISODateWithMs));
}

void anyDayCount(fuzz::FuzzInput& in) {
    const double days = in.raw<double>();
    try {
        require(format::fromDayCount(days).isValid(), "day count gives invalid date-time",
                QString::number(days, 'g', 17));
    } catch (const EConvertError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    using Check = void (*)(fuzz::FuzzInput&);
    static constexpr Check checks[] = {
        anyNumberPattern, plainPatternReadsBack, plainTextReadsBack,
        anyTextAsNumber,  anyDateTimePattern,    dateReadsBack,
        anyTextAsDate,    dayCountReadsBack,     anyDayCount,
    };
    checks[in.choice(std::size(checks))](in);
    return 0;
}
