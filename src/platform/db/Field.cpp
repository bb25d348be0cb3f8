/*
 * Reads one column of a query's current row and converts it to the type the caller asks for. The
 * accessors fetch the value through the query at each call, handle null first, and then branch on
 * the type the variant really holds, not on dataType(). That matters because typedValue(), which
 * fits stored values to the column's kind, returns a value unchanged when it has no conversion for
 * it. Plain and display text share their helpers, but differ in the pattern passed and in how
 * bytes are shown.
 */
#include "Field.h"

#include "DateTimeFormat.h"
#include "DateTimeText.h"
#include "EDatabaseError.h"
#include "NumberFormat.h"
#include "OracleText.h"
#include "Query.h"

#include <cmath>

namespace db {

namespace {

QString dateTimeText(const QDateTime& value, const QString& pattern) {
    if (!pattern.isEmpty())
        return format::formatDateTime(pattern, value);
    const format::RegionalSettings& settings = format::RegionalSettings::global();
    QString text = format::formatDateTime(settings.shortDateFormat, value);
    // Midnight counts as having no time, so such a value shows its date alone.
    if (value.time() != QTime(0, 0))
        text += u' ' + format::formatDateTime(settings.longTimeFormat, value);
    return text;
}

QString numberText(const QVariant& value, const QString& pattern) {
    if (!pattern.isEmpty())
        return format::formatFloat(pattern, value.toDouble());
    if (value.metaType().id() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    return format::floatToStr(value.toDouble());
}

bool isNumber(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int;
}

int roundToInt(double value, const QString& name) {
    const double rounded = std::round(value);
    // Negating the range test makes NaN throw too, since it fails both comparisons. The rounded
    // value is what counts: 2147483647.4 passes, 2147483647.5 throws.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw EConvertError(
            QStringLiteral("Value of field '%1' is not a 32-bit integer").arg(name));
    return int(rounded);
}

} // namespace

QVariant Field::typedValue(FieldType type, const QVariant& raw) {
    if (raw.isNull())
        return QVariant();
    const int id = raw.metaType().id();
    switch (type) {
    case FieldType::DateTime:
        if (id == QMetaType::QString) {
            const QDateTime dt = sqlTextToDateTime(raw.toString());
            return dt.isValid() ? QVariant(dt) : raw;
        }
        return raw;
    case FieldType::Float:
        return isNumber(raw) ? QVariant(raw.toDouble()) : raw;
    case FieldType::Integer:
        // 3.0 becomes the integer 3, while 3.5 stays a double and keeps its fraction.
        if (id == QMetaType::Double && raw.toDouble() == std::floor(raw.toDouble()))
            return QVariant(qint64(raw.toDouble()));
        return id == QMetaType::Int ? QVariant(raw.toLongLong()) : raw;
    case FieldType::String:
        if (id == QMetaType::LongLong || id == QMetaType::Int)
            return QString::number(raw.toLongLong());
        if (id == QMetaType::Double)
            return oracle::numberText(raw.toDouble());
        return raw;
    default:
        return raw;
    }
}

QVariant Field::value() const {
    return m_query->currentValue(m_index);
}

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull())
        return QString();
    if (isNumber(v))
        return numberText(v, QString());
    if (v.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(v.toDateTime(), QString());
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (isNumber(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::QDateTime)
        return format::toDayCount(v.toDateTime());
    return format::strToFloat(v.toString());
}

int Field::asInteger() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    // 64-bit integers are range-checked exactly. Other values go through asFloat(), so text and
    // date-times become numbers first, and halves round away from zero: 2.5 gives 3, -2.5 gives
    // -3.
    if (v.metaType().id() == QMetaType::LongLong) {
        const qint64 n = v.toLongLong();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw EConvertError(
                QStringLiteral("Value of field '%1' is not a 32-bit integer").arg(m_name));
        return int(n);
    }
    return roundToInt(asFloat(), m_name);
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    // A number is read as a day count, the reverse of asFloat() on a date-time.
    if (isNumber(v))
        return format::fromDayCount(v.toDouble());
    const QDateTime dt = sqlTextToDateTime(v.toString());
    if (!dt.isValid())
        throw EConvertError(
            QStringLiteral("Value of field '%1' is not a valid date and time").arg(m_name));
    return dt;
}

QString Field::displayText() const {
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant& v) const {
    if (v.isNull())
        return QString();
    if (isNumber(v))
        return numberText(v, m_displayFormat);
    if (v.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(v.toDateTime(), m_displayFormat);
    // Bytes get a fixed marker here, whereas asString() decodes them as UTF-8.
    if (v.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("(BLOB)");
    return v.toString();
}

// The value is handed on as given, without passing through typedValue() here.
void Field::setValue(const QVariant& value) {
    m_query->setCurrentValue(m_index, value);
}

} // namespace db
