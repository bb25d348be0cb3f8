/*
 * Opens a second PostgreSQL session with the login of an existing connection and runs single
 * statements on it, returning the first row of each. PostgresLogin::of copies the parameters from
 * the live connection, the PostgresReadSession constructor connects with them and sets the session
 * up, and firstRow sends a statement and collects its result. Waiting to connect or for a result
 * goes through waitForSocket, which also watches the SessionStop's eventfd so that another thread
 * can interrupt it. Failures come out as EDatabaseError when the statement failed and as
 * Unavailable when the session cannot be used.
 */
#include "PostgresReadSession.h"

#include "EDatabaseError.h"
#include "OracleDialect.h"
#include "OracleValues.h"
#include "PostgresHandles.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>

#include <cerrno>
#include <memory>
#include <vector>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace db {

namespace {

// How long a cancelled statement may take to end before the session is given up, and how
// often the cancel request is repeated meanwhile.
constexpr int cancelAnswerMs = 10000;
constexpr int cancelRepeatMs = 200;

// Type oids of PostgreSQL's catalog (pg_type), which do not change between versions.
constexpr Oid boolOid = 16;
constexpr Oid byteaOid = 17;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid dateOid = 1082;
constexpr Oid timestampOid = 1114;
constexpr Oid timestampTzOid = 1184;
constexpr Oid numericOid = 1700;

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

QString messageOf(PGconn* connection) {
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// A column's value as the engine reads it: numbers as integers or doubles, date-times as the
// stored wall-clock text, NULL and empty texts as null.
QVariant valueOf(const PGresult* result, int column) {
    if (PQgetisnull(result, 0, column))
        return QVariant();
    const QByteArray text(PQgetvalue(result, 0, column), PQgetlength(result, 0, column));
    switch (PQftype(result, column)) {
    case boolOid:
        return qlonglong(text == "t" ? 1 : 0);
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return text.toLongLong();
    case float4Oid:
    case float8Oid:
    case numericOid:
        // A numeric with more digits than a double holds, about 15 to 17, is rounded here.
        return text.toDouble();
    case dateOid:
    case timestampOid:
    case timestampTzOid:
        return oracle::fromPostgresDateTime(text);
    case byteaOid: {
        size_t length = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(text.constData()), &length);
        const QByteArray blob(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return blob;
    }
    default:
        return oracle::nullIfEmpty(QString::fromUtf8(text));
    }
}

// The server ended the session (class 08, or shut it down or terminated it, 57P01 to 57P03).
bool endsTheSession(const PGresult* result) {
    const QByteArray state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03";
}

} // namespace

std::optional<PostgresLogin> PostgresLogin::of(const QSqlDatabase& connection) {
    PGconn* handle = postgresConnection(connection);
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        return std::nullopt;
    const char* user = PQuser(handle);
    const char* authorization = PQparameterStatus(handle, "session_authorization");
    // The role comes from what the server reported as session_authorization; when nothing was
    // reported the comparison is passed over.
    if (!user || (authorization && qstrcmp(user, authorization) != 0))
        return std::nullopt;
    PostgresLogin login;
    PQconninfoOption* options = PQconninfo(handle);
    if (!options)
        return std::nullopt;
    const auto add = [&login](const QByteArray& keyword, const char* value) {
        if (value && *value)
            login.parameters.append(std::pair(keyword, QByteArray(value)));
    };
    bool hostAddress = false;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        const QByteArray keyword = o->keyword;
        // client_encoding is dropped here and added once below as UTF8, because statements are
        // sent and results decoded as UTF-8.
        if (!o->val || !*o->val || keyword == "client_encoding")
            continue;
        // The server the connection reached, not the list it chose from.
        if (keyword == "host")
            add(keyword, PQhost(handle));
        else if (keyword == "port")
            add(keyword, PQport(handle));
        else if (keyword == "hostaddr")
            hostAddress = true;
        else
            add(keyword, o->val);
    }
    PQconninfoFree(options);
    // Only a login that named a numeric address gets one: libpq then connects to it without
    // looking up the host name.
    if (hostAddress)
        add("hostaddr", PQhostaddr(handle));
    add("client_encoding", "UTF8");
    login.timeZone = PQparameterStatus(handle, "TimeZone");
    return login;
}

// Non-blocking, so that draining the counter in reset() cannot hang when it is zero.
SessionStop::SessionStop()
    : m_descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_descriptor < 0)
        throw EDatabaseError(QStringLiteral("Cannot make a worker's stop signal"));
}

SessionStop::~SessionStop() {
    close(m_descriptor);
}

void SessionStop::raise() {
    // Only the call that turns the flag on writes to the eventfd. The flag is set before the
    // write, so that a waiter woken by it finds the flag already raised.
    if (m_raised.exchange(true))
        return;
    const eventfd_t one = 1;
    eventfd_write(m_descriptor, one);
}

void SessionStop::reset() {
    if (!m_raised.exchange(false))
        return;
    eventfd_t drained = 0;
    eventfd_read(m_descriptor, &drained);
}

PostgresReadSession::PostgresReadSession(const PostgresLogin& login, const SessionStop& stop)
    : m_login(login)
    , m_stop(stop) {
    // libpq wants two parallel arrays, each ended by a null. They point into the bytes of m_login,
    // the session's own copy.
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : m_login.parameters) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The last 0 keeps libpq from reading a database name that contains "=" as a whole connection
    // string.
    m_connection = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!m_connection)
        throw Unavailable{QStringLiteral("out of memory")};
    try {
        // Asynchronously, so that a stop is not held up by a server slow to answer.
        PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
        // Starting at WRITING is libpq's rule: the socket must be writable before the first
        // PQconnectPoll. Each answer then says what to wait for next.
        while (PQstatus(m_connection) != CONNECTION_BAD && polling != PGRES_POLLING_OK &&
               polling != PGRES_POLLING_FAILED) {
            if (!waitForSocket(polling == PGRES_POLLING_WRITING))
                throw Unavailable{QStringLiteral("stopped while connecting")};
            polling = PQconnectPoll(m_connection);
        }
        if (PQstatus(m_connection) != CONNECTION_OK)
            throw Unavailable{messageOf(m_connection)};
        // The host's clock zone; date-times read as the engine reads them; nothing written.
        QVariantList settings{QStringLiteral("ISO")};
        // set_config takes its values as parameters, which SET does not. The false makes a setting
        // last for the session instead of the transaction.
        QString sql = QStringLiteral("SELECT set_config('DateStyle', $1, false), "
                                     "set_config('default_transaction_read_only', 'on', false)");
        if (!m_login.timeZone.isEmpty()) {
            sql += QStringLiteral(", set_config('TimeZone', $2, false)");
            settings << QString::fromUtf8(m_login.timeZone);
        }
        firstRow(sql, settings);
    } catch (const EDatabaseError& e) {
        // The destructor does not run for an object whose constructor threw, so the connection is
        // finished here. A refused setting thus also counts as Unavailable.
        PQfinish(m_connection);
        throw Unavailable{e.message()};
    } catch (...) {
        PQfinish(m_connection);
        throw;
    }
}

PostgresReadSession::~PostgresReadSession() {
    PQfinish(m_connection);
}

bool PostgresReadSession::isBroken() const {
    return PQstatus(m_connection) != CONNECTION_OK;
}

bool PostgresReadSession::waitForSocket(bool forWriting) {
    // The socket is asked for on each call, because it can change while libpq goes on to another
    // address.
    pollfd watched[2] = {
        {PQsocket(m_connection), short(forWriting ? POLLOUT : POLLIN), 0},
        {m_stop.descriptor(), POLLIN, 0},
    };
    for (;;) {
        // Checked before the first poll too, so a stop raised earlier is seen at once. A wake-up
        // by the eventfd alone leads back here.
        if (m_stop.isRaised())
            return false;
        if (poll(watched, 2, -1) < 0 && errno != EINTR)
            return true; // libpq finds out what is wrong with the socket
        if (watched[0].revents != 0)
            return true;
    }
}

void PostgresReadSession::cancelOnTheServer() {
    PGcancel* cancel = PQgetCancel(m_connection);
    if (!cancel)
        return;
    char error[256];
    // The request travels over a connection of its own and its outcome is not used, since firstRow
    // repeats it until the statement ends.
    PQcancel(cancel, error, int(sizeof error));
    PQfreeCancel(cancel);
}

// Sends the statement, reads results until libpq returns null, which it requires before the next
// statement can be sent, and turns the result it kept into a row or an exception.
ResultRow PostgresReadSession::firstRow(const QString& sql, const QVariantList& values) {
    const QByteArray text = sql.toUtf8();
    std::vector<std::optional<QByteArray>> texts;
    std::vector<const char*> pointers;
    for (const QVariant& value : values)
        texts.push_back(oracle::postgresParameterText(value));
    for (const auto& t : texts)
        pointers.push_back(t ? t->constData() : nullptr);
    if (!PQsendQueryParams(m_connection, text.constData(), int(pointers.size()), nullptr,
                           pointers.data(), nullptr, nullptr, 0))
        throw Unavailable{messageOf(m_connection)};

    bool cancelled = false;
    QDeadlineTimer answerDue;
    Result result(nullptr, PQclear);
    for (;;) {
        // PQgetResult would block without heeding a stop, so it is called only once libpq can
        // answer without waiting.
        while (PQisBusy(m_connection)) {
            // After a cancel only the socket is polled: the eventfd stays readable while the stop
            // is raised and would wake every poll at once. At 200 ms apart, about 50 repeats fit
            // in the 10 seconds allowed.
            if (cancelled) {
                if (answerDue.hasExpired())
                    throw Unavailable{
                        QStringLiteral("the server did not end a cancelled statement")};
                // A request that came before the server started the statement went unheeded:
                // asked again until the statement ends.
                pollfd socket{PQsocket(m_connection), POLLIN, 0};
                if (poll(&socket, 1, cancelRepeatMs) == 0) {
                    cancelOnTheServer();
                    continue;
                }
            } else if (!waitForSocket(false)) {
                cancelOnTheServer();
                cancelled = true;
                answerDue.setRemainingTime(cancelAnswerMs);
            }
            if (!PQconsumeInput(m_connection))
                throw Unavailable{messageOf(m_connection)};
        }
        PGresult* next = PQgetResult(m_connection);
        if (!next)
            break;
        // The first result, or the error that ended the statement.
        if (!result || PQresultStatus(next) == PGRES_FATAL_ERROR)
            result.reset(next);
        else
            PQclear(next);
    }
    // Asked first, since an error result may also come from a lost connection, which must not pass
    // for an error of the statement.
    if (isBroken() || !result)
        throw Unavailable{messageOf(m_connection)};
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        // The server may have announced the end of the session before libpq notices the closed
        // socket.
        if (endsTheSession(result.get()))
            throw Unavailable{QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed()};
        // A cancelled statement ends here as well, and its session can run the next one.
        throw EDatabaseError(
            postgresPrimaryMessage(QString::fromUtf8(PQresultErrorMessage(result.get()))), sql);
    }
    ResultRow row;
    const int columns = PQnfields(result.get());
    for (int c = 0; c < columns; ++c)
        row.names << OracleDialect::reportedName(QString::fromUtf8(PQfname(result.get(), c)));
    if (PQntuples(result.get()) > 0) {
        for (int c = 0; c < columns; ++c)
            row.values << valueOf(result.get(), c);
    }
    return row;
}

} // namespace db
