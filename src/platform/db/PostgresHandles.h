#pragma once

#include <QByteArray>
#include <QSqlDatabase>

#include <optional>

class QSqlQuery;

struct pg_conn;

namespace db {

// What Qt's PostgreSQL driver cannot tell, read through libpq on the handles behind it (owned
// by Qt; valid while the connection is). Each returns the "nothing known" answer
// when the object is not backed by PostgreSQL.

// Whether the connection to the server is broken (terminated, the server gone): Qt keeps
// reporting such a connection open.
bool postgresConnectionLost(const QSqlDatabase& database);

// Whether the session is inside a transaction block (opened by the host, say), where a
// savepoint can mark a point to go back to; outside one the engine opens its own.
bool postgresInTransaction(const QSqlDatabase& database);

// libpq's connection behind a QPSQL connection; nullptr for another driver or a connection
// that is closed.
pg_conn* postgresConnection(const QSqlDatabase& database);

// The server's text of a column at the query's current row, NULL as nothing. Qt reads a
// `timestamp` through the machine's local time, which loses a midnight that falls in a
// daylight-saving gap; the text is the wall-clock value as stored.
std::optional<QByteArray> postgresText(const QSqlQuery& query, int column);

// The server's primary message out of the driver's text of an error: without the severity
// prefix ("ERROR:  "), the DETAIL, HINT, CONTEXT and statement position lines and the
// SQLSTATE that Qt appends. Any other text comes back as it is.
QString postgresPrimaryMessage(const QString& text);

} // namespace db
