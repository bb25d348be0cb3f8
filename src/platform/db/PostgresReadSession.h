#pragma once

#include "ResultRow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <optional>
#include <utility>

class QSqlDatabase;
struct pg_conn;

namespace db {

// Where a PostgreSQL connection's session lives and as whom: libpq's connection parameters of
// the live connection (the server it reached, the database, the login and its password as libpq
// holds them) and the time zone the session reads the clock in. Holds a secret: never logged,
// shown or put in a message.
struct PostgresLogin {
    QList<std::pair<QByteArray, QByteArray>> parameters; // libpq keyword, value
    QByteArray timeZone;

    // The login behind `connection`; nothing when it is not an open PostgreSQL connection or
    // its session runs as another role than the one that logged in (SET SESSION
    // AUTHORIZATION), which a new session of that login would not be.
    static std::optional<PostgresLogin> of(const QSqlDatabase& connection);
    bool operator==(const PostgresLogin&) const = default;
};

// Stops what a PostgresReadSession is doing from another thread: raised before a statement starts,
// it stops that statement as soon as it starts. Thread-safe.
class SessionStop {
public:
    SessionStop();
    ~SessionStop();
    SessionStop(const SessionStop&) = delete;
    SessionStop& operator=(const SessionStop&) = delete;

    void raise();
    void reset();
    bool isRaised() const { return m_raised.load(); }
    int descriptor() const { return m_descriptor; } // readable while raised

private:
    std::atomic<bool> m_raised = false;
    int m_descriptor = -1; // an eventfd
};

// A PostgreSQL session of its own, opened with libpq as another connection's login (see
// PostgresLogin), so that a worker thread can read while the other connection serves the UI
// thread. It reads the clock in the same time zone, reads date-times as ISO text and allows
// no writes. One thread uses it; `stop` may be raised from any thread.
class PostgresReadSession {
public:
    // A session that could not be opened (refused, say, at the server's connection limit),
    // or one that broke: the statement never ran on it, or its outcome is unknown.
    struct Unavailable {
        QString message; // libpq's; never holds the password
    };

    // Throws Unavailable; connecting stops when `stop` is raised.
    PostgresReadSession(const PostgresLogin& login, const SessionStop& stop);
    ~PostgresReadSession();
    PostgresReadSession(const PostgresReadSession&) = delete;
    PostgresReadSession& operator=(const PostgresReadSession&) = delete;

    const PostgresLogin& login() const { return m_login; }
    bool isBroken() const;

    // Runs `sql` (PostgreSQL text, placeholders numbered $1, $2, ...) with `values` sent as
    // text, the server inferring their types from the context as for the engine's statements,
    // and returns its first row, or a row without values when there is none. When `stop` is
    // raised the server is asked to cancel the statement. Throws EDatabaseError with the
    // server's primary message, and Unavailable when the session broke.
    ResultRow firstRow(const QString& sql, const QVariantList& values);

private:
    // Waits until the socket is ready (for writing or reading); false when `stop` was raised.
    bool waitForSocket(bool forWriting);
    void cancelOnTheServer();

    PostgresLogin m_login;
    const SessionStop& m_stop;
    pg_conn* m_connection = nullptr;
};

} // namespace db
