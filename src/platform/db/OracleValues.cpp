/*
 * Converts values on their way to and from the database backends, so that empty text counts as
 * NULL and numbers keep their full precision.
 */
#include "OracleValues.h"

#include <QLocale>
#include <QString>

namespace db::oracle {

namespace {

// 'YYYY-MM-DD HH:MM:SS'
constexpr qsizetype wallClockLength = 19;

} // namespace

QVariant nullIfEmpty(const QVariant& value) {
    if (value.isNull() ||
        (value.metaType().id() == QMetaType::QString && value.toString().isEmpty()))
        return QVariant();
    return value;
}

QVariant postgresBinding(const QVariant& bound) {
    if (bound.metaType().id() == QMetaType::Double)
        return QString::number(bound.toDouble(), 'g', QLocale::FloatingPointShortest);
    return bound;
}

std::optional<QByteArray> postgresParameterText(const QVariant& bound) {
    // Tested first, because a null variant would otherwise turn into empty text and no longer be
    // distinguishable from a value.
    if (bound.isNull())
        return std::nullopt;
    return postgresBinding(bound).toString().toUtf8();
}

QVariant fromBackend(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.isNull() ? QVariant() : QVariant(value.toLongLong());
    default:
        return nullIfEmpty(value);
    }
}

QVariant fromPostgresDateTime(const QByteArray& serverText) {
    if (serverText.isEmpty())
        return QVariant();
    // Cuts "2024-03-05 14:07:09.25+01" after the seconds; a date alone is shorter than the limit
    // and passes unchanged.
    return QString::fromLatin1(serverText.left(wallClockLength));
}

} // namespace db::oracle
