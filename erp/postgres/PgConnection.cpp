/*
 * Drives one libpq connection in three ways: blocking statements, a send() completed by finish(),
 * and a COPY run as beginCopy(), sendCopyData() and endCopy(). A connection does one of these at a
 * time, so each sequence must be completed before the next command. Failures become exceptions
 * that carry the server's message, mostly with the start of the SQL.
 */
#include "PgConnection.h"

#include "Exception.h"

#include <libpq-fe.h>

#include <memory>

namespace erp {

namespace {

// Frees the result on each way out, including when fail() throws.
struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

void ignoreNotice(void*, const char*) {}

} // namespace

PgConnection::PgConnection(const QString& conninfo)
    : m_conn(PQconnectdb(conninfo.toUtf8().constData())) {
    // libpq returns null only when it cannot allocate the connection object; any other failure
    // leaves an object that holds the message and must still be finished.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()
                                       : QStringLiteral("out of memory");
        PQfinish(m_conn);
        m_conn = nullptr;
        throw Exception(QStringLiteral("Cannot connect to the PostgreSQL server: %1").arg(message));
    }
    PQsetNoticeProcessor(m_conn, &ignoreNotice, nullptr);
    // Text is converted from and to UTF-8 throughout this class, whatever the server's default
    // encoding.
    execute("SET client_encoding = 'UTF8'");
}

PgConnection::~PgConnection() {
    PQfinish(m_conn);
}

void PgConnection::fail(std::string_view what) const {
    QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    // The prefix is eight characters long, with two spaces after the colon. The SQL below is
    // collapsed to single spaces and cut to 120 characters to keep the message on one short line.
    if (message.startsWith(QLatin1String("ERROR:  ")))
        message = message.mid(8);
    throw Exception(QStringLiteral("%1 (%2)").arg(
        message, QString::fromUtf8(what.data(), qsizetype(what.size())).simplified().left(120)));
}

void PgConnection::execute(std::string_view sql) {
    const Result result(PQexec(m_conn, std::string(sql).c_str()));
    // PQexec returns only the last statement's result, or an earlier one's if that failed. A null
    // result reads as a fatal error.
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(sql);
}

void PgConnection::execute(std::string_view sql,
                           const std::vector<std::optional<std::string>>& values) {
    queryText(sql, values);
}

std::string PgConnection::queryText(std::string_view sql,
                                    const std::vector<std::optional<std::string>>& values) {
    // The pointers borrow from values, which outlives the call; a null pointer is how libpq takes
    // an SQL null. With no types given, the server infers them.
    std::vector<const char*> texts;
    for (const auto& value : values)
        texts.push_back(value ? value->c_str() : nullptr);
    const Result result(PQexecParams(m_conn, std::string(sql).c_str(), int(texts.size()), nullptr,
                                     texts.data(), nullptr, nullptr, 0));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(sql);
    if (PQntuples(result.get()) == 0 || PQnfields(result.get()) == 0 ||
        PQgetisnull(result.get(), 0, 0))
        return {};
    return PQgetvalue(result.get(), 0, 0);
}

void PgConnection::send(std::string_view sql) {
    // Kept because finish() quotes it in its error, when the caller's text may be gone.
    m_sent = sql;
    if (PQsendQuery(m_conn, m_sent.c_str()) != 1)
        fail(sql);
}

void PgConnection::finish() {
    QString error;
    // Reads on until null even after an error, since libpq accepts no new command before that. The
    // first error is kept. With nothing sent, the loop ends at once.
    while (PGresult* raw = PQgetResult(m_conn)) {
        const Result result(raw);
        const auto status = PQresultStatus(raw);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorMessage(raw)).trimmed();
    }
    if (!error.isEmpty())
        throw Exception(QStringLiteral("%1 (%2)").arg(
            error, QString::fromStdString(m_sent).simplified().left(120)));
}

void PgConnection::beginCopy(std::string_view copyStatement) {
    const Result result(PQexec(m_conn, std::string(copyStatement).c_str()));
    if (PQresultStatus(result.get()) != PGRES_COPY_IN)
        fail(copyStatement);
}

void PgConnection::sendCopyData(std::string_view rows) {
    // A chunk may end anywhere, even inside a row. A return of 1 means only that the data was
    // queued; rows the server rejects are reported by endCopy().
    if (PQputCopyData(m_conn, rows.data(), int(rows.size())) != 1)
        fail("COPY");
}

void PgConnection::endCopy() {
    // The null message ends the COPY normally; a text there would make the server abort it.
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        fail("COPY");
    QString error;
    while (PGresult* raw = PQgetResult(m_conn)) {
        const Result result(raw);
        if (PQresultStatus(raw) != PGRES_COMMAND_OK && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorMessage(raw)).trimmed();
    }
    if (!error.isEmpty())
        throw Exception(QStringLiteral("COPY failed: %1").arg(error));
}

std::string PgConnection::quotedIdentifier(std::string_view name) const {
    // The result includes the double quotes and so keeps its case: KORVA_FIS quoted is not the
    // korva_fis that an unquoted name folds to.
    char* quoted = PQescapeIdentifier(m_conn, name.data(), name.size());
    if (!quoted)
        fail("quoting a name");
    std::string text(quoted);
    PQfreemem(quoted);
    return text;
}

std::string PgConnection::quotedLiteral(std::string_view value) const {
    // The result includes the single quotes: O'Neil becomes 'O''Neil'. libpq allocates it, so
    // libpq's own function must free it.
    char* quoted = PQescapeLiteral(m_conn, value.data(), value.size());
    if (!quoted)
        fail("quoting a value");
    std::string text(quoted);
    PQfreemem(quoted);
    return text;
}

} // namespace erp
