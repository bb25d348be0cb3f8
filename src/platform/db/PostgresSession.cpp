/*
 * Reads rows from PostgreSQL over the connection shared with the host, either as a whole result or
 * batch by batch through server cursors. Reads travel in libpq's pipeline mode, so that the
 * transaction, savepoint and cursor commands around them cost one round trip together. Cursors
 * live in a transaction that declare opens and the release of the last cursor commits; m_open
 * counts them, and m_generation changes whenever that transaction ends, which exposes stale
 * cursors. declare, fetch and readSmall first call connection(), which drops the state of a
 * transaction the host ended. Failed statements go to fail, which settles the transaction before
 * reporting.
 */
#include "PostgresSession.h"

#include "Database.h"
#include "EDatabaseError.h"
#include "PostgresHandles.h"

#include <QRandomGenerator>
#include <QSqlError>

#include <libpq-fe.h>

#include <utility>

namespace db {

namespace {

// Reads what is left up to the pipeline's synchronisation point and leaves pipeline mode; a
// connection that stopped answering (`answered` false, a broken one) has nothing more to read.
void leavePipeline(PGconn* conn, bool answered) {
    while (answered) {
        PGresult* result = PQgetResult(conn);
        if (!result)
            break;
        answered = PQresultStatus(result) != PGRES_PIPELINE_SYNC;
        PQclear(result);
    }
    PQexitPipelineMode(conn);
}

// The rollback commands below spell this name out again, so a change has to be made in all of
// them.
const QByteArray savepointName = QByteArrayLiteral("korva_read");

PgCommand command(const QByteArray& sql) {
    return PgCommand{sql, {}};
}

bool succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Runs one statement without parameters; whether it succeeded.
bool execute(PGconn* conn, const char* sql) {
    // PQexec is refused in pipeline mode, so callers must have left that mode first.
    const PgResult result(PQexec(conn, sql));
    return result.get() && succeeded(result.get());
}

} // namespace

PgResult::~PgResult() {
    if (m_result)
        PQclear(m_result);
}

PgResult::PgResult(PgResult&& other) noexcept
    : m_result(std::exchange(other.m_result, nullptr)) {}

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        if (m_result)
            PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

// The name goes unquoted into DEALLOCATE, where PostgreSQL folds it to lower case and cuts it at
// 63 bytes. Base 36 gives digits and lower-case letters, at most 13 for 64 bits, so a prefix of 16
// + 13 + 1 characters leaves ample room for the number.
PostgresSession::PostgresSession(Database& database)
    : m_db(database)
    // Prepared statements live as long as the server session: another Database on the same
    // connection (the library loaded again, say) must not meet the names of this one's.
    , m_statementPrefix("korva_statement_" +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '_') {}

PGconn* PostgresSession::handle() {
    PGconn* conn = postgresConnection(m_db.connection());
    if (!conn)
        throw EDatabaseError(QStringLiteral("The connection to the database is closed or lost"));
    // A forward-only QSqlQuery of the host leaves its result pending, even once read to the
    // end; Qt's driver discards such a result before any other statement, and so does this.
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        while (PGresult* pending = PQgetResult(conn))
            PQclear(pending);
    }
    return conn;
}

// Has to run before m_open, m_ownTransaction or m_generation is relied on, since it may reset
// them.
PGconn* PostgresSession::connection() {
    PGconn* conn = handle();
    // A commit or rollback of the host's ended the engine's transaction, and its cursors.
    if (m_ownTransaction && PQtransactionStatus(conn) == PQTRANS_IDLE)
        endTransaction();
    return conn;
}

// True inside a transaction block that the host opened, a failed one included. declare would begin
// a transaction of the engine's own, which is not possible there.
bool PostgresSession::readsWhole() {
    PGconn* conn = connection();
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    return !m_ownTransaction && (status == PQTRANS_INTRANS || status == PQTRANS_INERROR);
}

PgResult PostgresSession::readWhole(const PgCommand& select, const QString& statement) {
    return std::move(run({select}, statement, false).front());
}

PgResult PostgresSession::readSmall(const PgCommand& select, int rows, const QString& statement) {
    return readSmall(select, rows, statement, true);
}

// Prepares the statement unless its text is known, executes it in single-row mode and joins the
// rows into one result. An empty PgResult tells the caller that there are too many rows and a
// cursor is needed. `again` allows a single retry.
PgResult PostgresSession::readSmall(const PgCommand& select, int rows, const QString& statement,
                                    bool again) {
    PGconn* conn = connection();
    // While other cursors are open the statement runs inside a savepoint, its preparation
    // included, so that its failure leaves them usable.
    const bool savepoint = m_open > 0;
    QByteArray name = m_prepared.value(select.sql);
    const bool prepare = name.isEmpty();
    QByteArray evicted;
    if (prepare) {
        // A few texts at most per screen; the oldest goes beyond that.
        constexpr qsizetype kept = 64;
        if (m_preparedOrder.size() >= kept)
            evicted = m_preparedOrder.first();
        name = m_statementPrefix + QByteArray::number(m_preparedCount + 1);
    }
    std::vector<const char*> values;
    for (const std::optional<QByteArray>& v : select.values)
        values.push_back(v ? v->constData() : nullptr);

    // Sent in one round trip: [SAVEPOINT] [CLOSE...] [DEALLOCATE] [prepare] EXECUTE [RELEASE].
    enum class Step { Other, Deallocate, Prepare, Execute };
    std::vector<Step> steps;
    bool sent = PQenterPipelineMode(conn) == 1;
    const auto send = [&](Step step, const QByteArray& sql) {
        sent = sent && PQsendQueryParams(conn, sql.constData(), 0, nullptr, nullptr, nullptr,
                                         nullptr, 0) == 1;
        steps.push_back(step);
    };
    if (savepoint)
        send(Step::Other, "SAVEPOINT " + savepointName);
    // The list is emptied as it is sent, whatever follows: PostgreSQL does not undo a CLOSE when a
    // savepoint is rolled back.
    for (const QByteArray& closing : std::exchange(m_pendingCloses, {}))
        send(Step::Other, "CLOSE " + closing);
    if (!evicted.isEmpty())
        send(Step::Deallocate, "DEALLOCATE " + evicted);
    if (prepare) {
        sent = sent && PQsendPrepare(conn, name.constData(), select.sql.constData(),
                                     int(values.size()), nullptr) == 1;
        steps.push_back(Step::Prepare);
    }
    sent = sent && PQsendQueryPrepared(conn, name.constData(), int(values.size()), values.data(),
                                       nullptr, nullptr, 0) == 1;
    steps.push_back(Step::Execute);
    // When a step fails the server skips everything up to the sync, this RELEASE included, so the
    // savepoint is still there to go back to.
    if (savepoint)
        send(Step::Other, "RELEASE SAVEPOINT " + savepointName);
    sent = sent && PQpipelineSync(conn) == 1;

    std::vector<PgResult> single;
    PgResult end;
    PgResult failure;
    bool tooLarge = false;
    bool prepared = false;
    bool deallocated = false;
    bool answered = sent;
    for (size_t i = 0; answered && i < steps.size(); ++i) {
        // Single-row mode applies to the query whose results come next and must be set before the
        // first of them is read.
        if (steps[i] == Step::Execute)
            PQsetSingleRowMode(conn);
        bool any = false;
        while (PGresult* r = PQgetResult(conn)) {
            any = true;
            PgResult result(r);
            const ExecStatusType status = PQresultStatus(r);
            // The steps after a failed one report an aborted pipeline. Those results match no
            // branch and are dropped, but they still count as an answer.
            if (status == PGRES_FATAL_ERROR) {
                if (!failure.get())
                    failure = std::move(result);
            } else if (steps[i] == Step::Execute && status == PGRES_SINGLE_TUPLE) {
                if (tooLarge)
                    continue;
                single.push_back(std::move(result));
                // Reaching the limit is enough: with rows = 100, a result of 99 rows is returned
                // whole and one of exactly 100 goes to a cursor.
                if (int(single.size()) >= rows) {
                    // Never held whole: the rows come through a cursor instead.
                    tooLarge = true;
                    single.clear();
                    // The cancel may arrive after the statement has finished, so tooLarge decides
                    // below and not the error it may cause.
                    PGcancel* cancel = PQgetCancel(conn);
                    char message[256];
                    PQcancel(cancel, message, int(sizeof message));
                    PQfreeCancel(cancel);
                }
            } else if (steps[i] == Step::Execute && status == PGRES_TUPLES_OK) {
                end = std::move(result);
            } else if (status == PGRES_COMMAND_OK) {
                prepared = prepared || steps[i] == Step::Prepare;
                deallocated = deallocated || steps[i] == Step::Deallocate;
            }
        }
        answered = any;
    }
    leavePipeline(conn, answered);
    // Prepared statements outlive a rollback.
    if (deallocated) {
        m_preparedOrder.removeOne(evicted);
        m_prepared.remove(m_prepared.key(evicted));
    }
    if (prepared) {
        ++m_preparedCount;
        m_prepared.insert(select.sql, name);
        m_preparedOrder << name;
    }
    // If the cancel came too late, the RELEASE has already run and the transaction is not in
    // error, so there is nothing to roll back.
    if (answered && (tooLarge || failure.get()) && savepoint &&
        PQtransactionStatus(conn) == PQTRANS_INERROR) {
        // Back to before the statement (its cancellation included), the other cursors intact.
        if (execute(conn, "ROLLBACK TO SAVEPOINT korva_read"))
            execute(conn, "RELEASE SAVEPOINT korva_read");
    }
    // Tested before the failure, because a cancel that took effect leaves its error there.
    if (tooLarge && PQstatus(conn) != CONNECTION_BAD)
        return PgResult();
    // 26000 is the SQLSTATE for an unknown prepared statement name. The retry passes false, so a
    // second loss is reported instead of tried again.
    if (failure.get() && again &&
        qstrcmp(PQresultErrorField(failure.get(), PG_DIAG_SQLSTATE), "26000") == 0) {
        // The session lost its prepared statements (the host deallocated them): once more.
        m_prepared.clear();
        m_preparedOrder.clear();
        return readSmall(select, rows, statement, false);
    }
    if (failure.get() || !answered || !end.get())
        fail(conn, failure.get(), statement, savepoint);
    // One result of the rows, in the form of the last (which describes the columns).
    PgResult whole(PQcopyResult(end.get(), PG_COPYRES_ATTRS));
    // The copy starts with the columns and no rows. PQsetvalue adds a row when the index is one
    // past the last, so the rows must go in ascending order; a length of -1 stores NULL.
    for (size_t row = 0; row < single.size(); ++row) {
        PGresult* r = single[row].get();
        for (int c = 0; c < PQnfields(r); ++c) {
            const bool null = PQgetisnull(r, 0, c);
            PQsetvalue(whole.get(), int(row), c, null ? nullptr : PQgetvalue(r, 0, c),
                       null ? -1 : PQgetlength(r, 0, c));
        }
    }
    return whole;
}

PgResult PostgresSession::declare(const QByteArray& name, const PgCommand& select, int rows,
                                  const QString& statement) {
    // Called for its effect: a transaction the host ended must be forgotten before the two flags
    // are computed.
    connection();
    const bool begin = !m_ownTransaction;
    const bool savepoint = m_open > 0;
    std::vector<PgCommand> commands;
    if (begin)
        commands.push_back(command(QByteArrayLiteral("BEGIN")));
    if (savepoint)
        commands.push_back(command("SAVEPOINT " + savepointName));
    for (const QByteArray& closing : std::exchange(m_pendingCloses, {}))
        commands.push_back(command("CLOSE " + closing));
    commands.push_back(
        PgCommand{"DECLARE " + name + " NO SCROLL CURSOR FOR " + select.sql, select.values});
    // The position depends on what came before. A first cursor gives BEGIN 0, DECLARE 1, FETCH 2;
    // a second one with one queued close gives SAVEPOINT 0, CLOSE 1, DECLARE 2, FETCH 3.
    const size_t fetched = commands.size();
    commands.push_back(command("FETCH " + QByteArray::number(rows) + " FROM " + name));
    if (savepoint)
        commands.push_back(command("RELEASE SAVEPOINT " + savepointName));
    // Set before the commands run, so that fail rolls the transaction back when one of them goes
    // wrong. m_open rises only once the cursor exists.
    m_ownTransaction = true;
    std::vector<PgResult> results = run(std::move(commands), statement, savepoint);
    ++m_open;
    return std::move(results[fetched]);
}

PgResult PostgresSession::fetch(const QByteArray& name, quint64 generation, int rows,
                                const QString& statement) {
    connection();
    if (generation != m_generation)
        throw EDatabaseError(QStringLiteral("The query's rows are no longer available: its "
                                            "transaction on the connection has ended"),
                             statement);
    // This cursor is itself counted, so a savepoint is set only when another open cursor needs
    // protecting.
    const bool savepoint = m_open > 1;
    std::vector<PgCommand> commands;
    if (savepoint)
        commands.push_back(command("SAVEPOINT " + savepointName));
    for (const QByteArray& closing : std::exchange(m_pendingCloses, {}))
        commands.push_back(command("CLOSE " + closing));
    const size_t fetched = commands.size();
    commands.push_back(command("FETCH " + QByteArray::number(rows) + " FROM " + name));
    if (savepoint)
        commands.push_back(command("RELEASE SAVEPOINT " + savepointName));
    std::vector<PgResult> results = run(std::move(commands), statement, savepoint);
    return std::move(results[fetched]);
}

void PostgresSession::release(const QByteArray& name, quint64 generation) noexcept {
    // A cursor of an ended transaction is gone already and must not lower the count of the current
    // one.
    if (generation != m_generation || m_open <= 0)
        return;
    // With two open, the first release only queues a CLOSE that goes along with the next read; the
    // second commits, which closes whatever is left.
    if (--m_open > 0) {
        m_pendingCloses << name;
        return;
    }
    try {
        commit();
    } catch (...) {
        // The session is gone or failed; the next statement tells.
        endTransaction();
    }
}

void PostgresSession::commit() {
    if (!m_ownTransaction)
        return;
    PGconn* conn = postgresConnection(m_db.heldConnection());
    if (!conn || PQstatus(conn) == CONNECTION_BAD) {
        endTransaction();
        return;
    }
    const PgResult result(PQexec(conn, "COMMIT"));
    // Cleared before the outcome is looked at, so that fail finds no transaction of the engine's
    // to roll back or commit again.
    endTransaction();
    if (!result.get() || !succeeded(result.get()))
        fail(conn, result.get(), QStringLiteral("COMMIT"), false);
}

void PostgresSession::reset() {
    endTransaction();
    m_prepared.clear();
    m_preparedOrder.clear();
}

void PostgresSession::letGo() noexcept {
    PGconn* conn = postgresConnection(m_db.heldConnection());
    // DEALLOCATE is sent only on an idle session, which leaves a transaction of the host's
    // untouched. Otherwise the statements stay on the server and only their names are forgotten.
    if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        for (const QByteArray& name : std::as_const(m_preparedOrder))
            execute(conn, QByteArray("DEALLOCATE " + name).constData());
    }
    reset();
}

void PostgresSession::endTransaction() {
    m_ownTransaction = false;
    m_open = 0;
    m_pendingCloses.clear();
    // A cursor made in generation 4 finds 5 afterwards: its fetch throws and its release does
    // nothing.
    ++m_generation;
}

std::vector<PgResult> PostgresSession::run(std::vector<PgCommand> commands,
                                           const QString& statement, bool savepoint) {
    // handle() and not connection(): declare has set m_ownTransaction before its BEGIN reaches the
    // server, and connection() would take the idle session for an ended transaction.
    PGconn* conn = handle();
    if (PQenterPipelineMode(conn) != 1)
        fail(conn, nullptr, statement, savepoint);
    bool sent = true;
    for (const PgCommand& c : commands) {
        std::vector<const char*> values;
        values.reserve(c.values.size());
        for (const std::optional<QByteArray>& v : c.values)
            values.push_back(v ? v->constData() : nullptr);
        if (PQsendQueryParams(conn, c.sql.constData(), int(values.size()), nullptr, values.data(),
                              nullptr, nullptr, 0) != 1) {
            sent = false;
            break;
        }
    }
    if (sent && PQpipelineSync(conn) != 1)
        sent = false;
    std::vector<PgResult> results;
    PgResult failure;
    bool answered = sent;
    for (size_t i = 0; answered && i < commands.size(); ++i) {
        PgResult result(PQgetResult(conn));
        if (!result.get()) {
            answered = false;
            break;
        }
        // Each statement's results end with a null.
        while (PGresult* more = PQgetResult(conn))
            PQclear(more);
        // Only the first failure is kept. Its emptied entry is still added, so that positions in
        // the list match those of the commands.
        if (!failure.get() && PQresultStatus(result.get()) == PGRES_FATAL_ERROR)
            failure = std::move(result);
        results.push_back(std::move(result));
    }
    leavePipeline(conn, answered);
    if (failure.get() || !answered || results.size() != commands.size())
        fail(conn, failure.get(), statement, savepoint);
    return results;
}

void PostgresSession::fail(PGconn* conn, PGresult* result, const QString& statement,
                           bool savepoint) {
    // Copied first, because the commands run below replace the connection's own message.
    const QString text =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    const QString code =
        result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    const QSqlError error(QStringLiteral("QPSQL: Unable to run the statement"), text,
                          QSqlError::StatementError, code);
    if (PQstatus(conn) == CONNECTION_BAD) {
        endTransaction();
    } else if (PQtransactionStatus(conn) == PQTRANS_INERROR) {
        // Back to before the statement; failing that, out of the engine's failed transaction
        // (a failed one of the host's stays the host's).
        if (savepoint && execute(conn, "ROLLBACK TO SAVEPOINT korva_read")) {
            execute(conn, "RELEASE SAVEPOINT korva_read");
        } else if (m_ownTransaction) {
            execute(conn, "ROLLBACK");
            endTransaction();
        }
    } else if (m_ownTransaction && m_open == 0 && PQtransactionStatus(conn) == PQTRANS_INTRANS) {
        // Nothing of the engine's is left in the transaction it opened.
        execute(conn, "COMMIT");
        endTransaction();
    }
    m_db.throwFailure(error, statement);
}

} // namespace db
