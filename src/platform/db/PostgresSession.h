#pragma once

#include <QByteArray>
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
// cursor closed while others are open is closed with the next statement sent. UI thread only.
class PostgresSession {
public:
    explicit PostgresSession(Database& database);

    // Identifies the session's current transaction; a cursor of an earlier one is gone.
    quint64 generation() const { return m_generation; }

    // Whether a statement must be read whole now: inside a transaction of the host's.
    bool readsWhole();
    // Runs a statement and returns its whole result.
    PgResult readWhole(const PgCommand& select, const QString& statement);

    // Declares cursor `name` on `select` and fetches its first `rows` rows; counts the cursor
    // as open. With `alone`, when no other cursor is open, the transaction is committed in the
    // same round trip instead, which ends the cursor (`ended` tells): the result is then
    // complete only when it holds fewer than `rows` rows, else the caller declares it again.
    PgResult declare(const QByteArray& name, const PgCommand& select, int rows, bool alone,
                     const QString& statement, bool& ended);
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

    Database& m_db;
    bool m_ownTransaction = false;
    int m_open = 0; // cursors of the engine's transaction not yet done
    QList<QByteArray> m_pendingCloses;
    quint64 m_generation = 1;
};

} // namespace db
