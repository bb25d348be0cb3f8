#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

class Database;

// Owns one libpq result.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* result)
        : m_result(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    pg_result* get() const { return m_result; }

private:
    pg_result* m_result = nullptr;
};

// One statement for the server: SQL with $1, $2... placeholders and their values as text
// (nothing for NULL), whose types the server infers from the statement as it would for
// literals.
struct PgCommand {
    QByteArray sql;
    std::vector<std::optional<QByteArray>> values;
};

// How the engine reads rows on the PostgreSQL session of a Database, so that any number of
// its queries interleave on it.
//
// A row-returning statement reads through a server-side cursor (DECLARE, then FETCH in
// batches), each FETCH a complete result. Cursors live in a transaction: when the session is
// idle the engine opens one of its own for them and commits it once its last cursor is done;
// before a write the engine reads its open cursors to the end and commits (finishReads), so
// that no write waits in a read transaction. Inside a transaction the host opened, a statement
// is read whole at once instead, since the host's commit would end a cursor.
//
// Statements sent together go in one round trip (libpq's pipeline mode). While other cursors
// are open, a statement runs inside a savepoint, so that its failure leaves them usable; a
// cursor closed while others are open is closed with the next statement sent.
//
// A statement expected to be small (a sub-report's, reopened per invoice, also while its
// master's cursor is open) runs as a statement prepared once on the session and read whole in
// one round trip (inside a savepoint while cursors are open); should it give more than a first
// batch after all, it is cancelled and read through a cursor. UI thread only.
class PostgresSession {
public:
    explicit PostgresSession(Database& database);

    // Identifies the session's current transaction; a cursor of an earlier one is gone.
    quint64 generation() const { return m_generation; }

    // Whether a statement must be read whole now: inside a transaction of the host's.
    bool readsWhole();
    // Runs a statement and returns its whole result.
    PgResult readWhole(const PgCommand& select, const QString& statement);

    // Runs `select` prepared: its whole result when it has fewer than `rows` rows, else nothing
    // (a null result), the statement cancelled and undone.
    PgResult readSmall(const PgCommand& select, int rows, const QString& statement);
    // Declares cursor `name` on `select` and fetches its first `rows` rows; counts the cursor
    // as open.
    PgResult declare(const QByteArray& name, const PgCommand& select, int rows,
                     const QString& statement);
    // The next `rows` rows of an open cursor.
    PgResult fetch(const QByteArray& name, quint64 generation, int rows, const QString& statement);
    // The cursor is done (closed, or its last row came): the transaction is committed when it
    // was the last, else the cursor is closed with the next statement. Never throws.
    void release(const QByteArray& name, quint64 generation) noexcept;

    int openCursors() const { return m_open; }
    // Commits the engine's transaction (its cursors end), when it has one.
    void commit();
    // The connection went: nothing of the engine's remains on it.
    void reset();
    // The engine lets a connection that stays open go (the host's): its prepared statements
    // are deallocated too, unless the host holds a transaction open, which a failure there
    // would end; they then go with the session. Never throws.
    void letGo() noexcept;

private:
    pg_conn* handle();
    // The handle, having noticed a transaction of the engine's that ended under it.
    pg_conn* connection();
    // Sends the commands in one round trip and returns their results; throws the first
    // failure after bringing the session back (to the savepoint, or out of the engine's failed
    // transaction).
    std::vector<PgResult> run(std::vector<PgCommand> commands, const QString& statement,
                              bool savepoint);
    [[noreturn]] void fail(pg_conn* conn, pg_result* result, const QString& statement,
                           bool savepoint);
    void endTransaction();
    // readSmall, `again` once more should the session have lost its prepared statements.
    PgResult readSmall(const PgCommand& select, int rows, const QString& statement, bool again);

    Database& m_db;
    bool m_ownTransaction = false;
    int m_open = 0; // cursors of the engine's transaction not yet done
    QList<QByteArray> m_pendingCloses;
    quint64 m_generation = 1;
    QHash<QByteArray, QByteArray> m_prepared; // statement names by SQL, on this connection
    QList<QByteArray> m_preparedOrder;        // oldest first
    QByteArray m_statementPrefix;             // unique to this object
    quint64 m_preparedCount = 0;
};

} // namespace db
