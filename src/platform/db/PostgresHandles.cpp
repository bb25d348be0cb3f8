/*
 * Reads facts from libpq through the native handles that Qt's PostgreSQL driver exposes, and takes
 * the bare message out of the driver's error text. The connection checks start from
 * postgresConnection, which yields null for another driver, so they answer false there. Nothing is
 * kept between calls, and the handles are only borrowed, not freed.
 */
#include "PostgresHandles.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>
#include <QVariant>

#include <libpq-fe.h>

namespace db {

namespace {

// Qt hands its native handles over as QVariants holding the pointer, under the name of the
// type behind libpq's typedef.
template <typename T> T* nativeHandle(const QVariant& handle, const char* typeName) {
    // The type name is compared because the cast below is unchecked: another driver's handle holds
    // a different type and must end as null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(handle.constData());
}

} // namespace

PGconn* postgresConnection(const QSqlDatabase& database) {
    if (!database.isValid() || !database.driver())
        return nullptr;
    return nativeHandle<PGconn>(database.driver()->handle(), "pg_conn*");
}

bool postgresConnectionLost(const QSqlDatabase& database) {
    PGconn* connection = postgresConnection(database);
    return connection && PQstatus(connection) == CONNECTION_BAD;
}

bool postgresInTransaction(const QSqlDatabase& database) {
    PGconn* connection = postgresConnection(database);
    if (!connection)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    // A failed block still counts, since it stays open until it is rolled back. An idle session,
    // or one with a statement still in progress, gives false.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

std::optional<QByteArray> postgresText(const QSqlQuery& query, int column) {
    const QSqlResult* result = query.result();
    if (!result)
        return std::nullopt;
    PGresult* pg = nativeHandle<PGresult>(result->handle(), "pg_result*");
    if (!pg)
        return std::nullopt;
    // A forward-only query reads the rows one at a time (single-row mode): the result holds
    // just the current one.
    const int row = PQresultStatus(pg) == PGRES_SINGLE_TUPLE ? 0 : query.at();
    // query.at() is negative when the query is not on a row, which is caught here before libpq is
    // asked.
    if (row < 0 || row >= PQntuples(pg) || column < 0 || column >= PQnfields(pg) ||
        PQgetisnull(pg, row, column))
        return std::nullopt;
    // Copied with its length, so the text outlives the result.
    return QByteArray(PQgetvalue(pg, row, column), PQgetlength(pg, row, column));
}

QString postgresPrimaryMessage(const QString& text) {
    static const QStringList severities = {QStringLiteral("ERROR:  "), QStringLiteral("FATAL:  "),
                                           QStringLiteral("PANIC:  ")};
    QString message = text;
    bool fromServer = false;
    for (const QString& severity : severities) {
        if (message.startsWith(severity)) {
            message.remove(0, severity.size());
            fromServer = true;
            break;
        }
    }
    if (!fromServer)
        return text;
    static const QStringList trailers = {
        QStringLiteral("\nDETAIL:  "), QStringLiteral("\nHINT:  "),  QStringLiteral("\nCONTEXT:  "),
        QStringLiteral("\nLINE "),     QStringLiteral("\nQUERY:  "), QStringLiteral("\n(")};
    // The earliest trailer wins, whatever its place in the list: "ERROR:  no such table\nLINE 1:
    // ...\n(42P01)" is cut at "\nLINE " and leaves "no such table".
    qsizetype end = message.size();
    for (const QString& trailer : trailers) {
        const qsizetype at = message.indexOf(trailer);
        if (at >= 0 && at < end)
            end = at;
    }
    message.truncate(end);
    while (message.endsWith(u'\n'))
        message.chop(1);
    return message;
}

} // namespace db
