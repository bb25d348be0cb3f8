/*
 * Holds the values of a statement's named parameters, each both as assigned and in the form to be
 * bound. The setters fill type, value and bound form together, and setValue only picks the setter
 * that suits the variant. ParamList looks parameters up by name and carries their values over when
 * the set of names changes.
 */
#include "Params.h"

#include "DateTimeText.h"
#include "EDatabaseError.h"
#include "OracleValues.h"

#include <cmath>

namespace db {

void Param::setAsString(const QString& value) {
    m_type = ParamType::String;
    m_value = value;
    // The two forms may differ: after an empty string value() still returns it, while isNull() is
    // true.
    m_bound = oracle::nullIfEmpty(value);
}

void Param::setAsFloat(double value) {
    m_type = ParamType::Float;
    m_value = value;
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // Up to 2^53 every whole number has an exact double, so the cast loses nothing. 3.0 binds as
    // 3, while 2.5, NaN and larger values stay doubles.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) <= exactLimit)
        m_bound = QVariant(qint64(value));
    else
        m_bound = QVariant(value);
}

void Param::setAsInteger(qint64 value) {
    m_type = ParamType::Integer;
    m_value = value;
    m_bound = value;
}

void Param::setAsDateTime(const QDateTime& value) {
    m_type = ParamType::DateTime;
    m_value = value;
    m_bound = value.isValid() ? QVariant(dateTimeToSqlText(value)) : QVariant();
}

void Param::clear() {
    m_type = ParamType::Null;
    m_value = QVariant();
    m_bound = QVariant();
}

void Param::setValue(const QVariant& value) {
    if (value.isNull()) {
        clear();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        setAsString(value.toString());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        setAsFloat(value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        setAsInteger(value.toLongLong());
        break;
    case QMetaType::ULongLong:
        // Must come before the conversion, as the upper half of the unsigned range does not fit
        // qint64.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw EConvertError(
                QStringLiteral("Value of parameter '%1' is out of range").arg(m_name));
        setAsInteger(value.toLongLong());
        break;
    case QMetaType::QDateTime:
        setAsDateTime(value.toDateTime());
        break;
    case QMetaType::QDate:
        setAsDateTime(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
        break;
    default:
        throw EConvertError(QStringLiteral("Parameter '%1' cannot take a value of type %2")
                                .arg(m_name, QString::fromLatin1(value.typeName())));
    }
}

const QVariant& Param::boundValue() const {
    // clear() sets the type to Null, so a deliberate NULL passes and only a parameter that was
    // never set fails.
    if (m_type == ParamType::Unassigned)
        throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(m_name));
    return m_bound;
}

Param* ParamList::find(const QString& name) {
    for (Param& p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param& ParamList::byName(const QString& name) {
    if (Param* p = find(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

QStringList ParamList::names() const {
    QStringList result;
    for (const Param& p : m_params)
        result << p.name();
    return result;
}

void ParamList::rebuild(const QStringList& names) {
    std::vector<Param> next;
    next.reserve(size_t(names.size()));
    for (const QString& name : names) {
        // Looks in the old list, which must therefore stay intact until the loop ends.
        if (Param* old = find(name)) {
            next.push_back(*old);
        } else {
            next.emplace_back(name);
        }
    }
    // Replaces the storage, so pointers and references obtained earlier from find(), byName() or
    // operator[] are no longer valid.
    m_params = std::move(next);
}

} // namespace db
