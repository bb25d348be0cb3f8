#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace db::oracle {

// Oracle's rules for the values that cross between the engine and a backend, written once so
// that a statement gives the same rows on SQLite and PostgreSQL whichever path reads them
// (a query's cursor, a background run, a worker's own connection or session). Date-times
// carry no zone: they travel as the wall-clock text of DateTimeText.h.

// Oracle has no empty text: an empty text is NULL, bound or read. NULL of any type is the
// null variant; anything else comes back as it is.
QVariant nullIfEmpty(const QVariant& value);

// A bound value as Qt's PostgreSQL driver is given it. The driver writes a double with fewer
// digits than it holds: the shortest text that reads back as the same double goes instead
// (the statement casts it to NUMERIC). Anything else as it is.
QVariant postgresBinding(const QVariant& bound);

// A bound value as the text libpq sends for a parameter, numbers written as postgresBinding
// writes them; nothing for NULL.
std::optional<QByteArray> postgresParameterText(const QVariant& bound);

// A column's value as the engine holds it, whatever the backend gave: NULL and the empty text
// as null; integers as qint64, and so booleans, which Oracle lacks (a comparison selected
// reads 1 or 0); anything else as it is.
QVariant fromBackend(const QVariant& value);

// A PostgreSQL date, timestamp or timestamptz as the server writes it (DateStyle ISO), as the
// engine's wall-clock text: 'YYYY-MM-DD HH:MM:SS' as stored, the fractions of a second and any
// zone dropped, never converted through a clock; a date alone as 'YYYY-MM-DD'. Null for NULL.
QVariant fromPostgresDateTime(const QByteArray& serverText);

} // namespace db::oracle
