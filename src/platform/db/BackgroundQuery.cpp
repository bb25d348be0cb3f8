#include "BackgroundQuery.h"

#include "Database.h"
#include "EDatabaseError.h"
#include "OracleDialect.h"
#include "OracleValues.h"
#include "PostgresHandles.h"
#include "PostgresReadSession.h"
#include "ReadConnection.h"
#include "SqlTokenizer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace db {

// What one run executes: the translated statement with its values, and where.
struct BackgroundQuery::Run {
    quint64 generation = 0;
    QString sql;
    QVariantList values;
    std::optional<SqliteFiles> files;    // a read connection of the worker's to these files
    std::optional<PostgresLogin> server; // else a session of the worker's as this login
    QString serverSql;                   // the statement with libpq's numbered placeholders
    // Neither: the database's own connection.
    bool inWorker() const { return files || server; }
};

// How a run in the worker ended: its row, the database's message, or no session to run it on.
struct BackgroundQuery::Outcome {
    ResultRow row;
    QString error;
    bool unavailable = false; // the server refused the worker's session, or it broke
};

// The worker thread with its read connection or session, kept open from run to run while the
// files or the login stay the same. One run at a time; a newer run replaces one not yet begun.
class BackgroundQuery::Worker {
public:
    explicit Worker(BackgroundQuery* owner)
        : m_owner(owner)
        , m_thread([this] { loop(); }) {}

    ~Worker() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            if (m_running != 0)
                stopRunning();
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void post(const Run& run) {
        {
            const std::lock_guard lock(m_mutex);
            m_next = run;
        }
        m_changed.notify_all();
    }

    void interrupt(quint64 generation) {
        const std::lock_guard lock(m_mutex);
        if (m_next && m_next->generation == generation)
            m_next.reset();
        if (m_running == generation)
            stopRunning();
    }

    // The outcome of that run once it has one; with `wait`, blocks until it has.
    std::optional<Outcome> take(quint64 generation, bool wait) {
        std::unique_lock lock(m_mutex);
        if (wait)
            m_changed.wait(lock, [&] { return m_doneGeneration == generation; });
        if (m_doneGeneration != generation)
            return std::nullopt;
        m_doneGeneration = 0;
        return std::move(m_outcome);
    }

private:
    // With the mutex held. A statement on the server is cancelled there, also one about to
    // start.
    void stopRunning() {
        if (m_sqlite)
            m_sqlite->interrupt();
        m_stop.raise();
    }

    void loop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stopping || m_next.has_value(); });
            if (m_stopping)
                return;
            const Run run = std::move(*m_next);
            m_next.reset();
            m_running = run.generation;
            m_stop.reset();
            lock.unlock();
            Outcome outcome;
            try {
                outcome.row = execute(run);
            } catch (const PostgresReadSession::Unavailable&) {
                outcome.unavailable = true;
            } catch (const Exception& e) {
                outcome.error = e.message();
            } catch (const std::exception& e) {
                outcome.error = QString::fromUtf8(e.what());
            }
            lock.lock();
            m_running = 0;
            m_outcome = std::move(outcome);
            m_doneGeneration = run.generation;
            m_changed.notify_all();
            BackgroundQuery* owner = m_owner;
            QMetaObject::invokeMethod(
                owner, [owner, generation = run.generation] { owner->deliver(generation); },
                Qt::QueuedConnection);
        }
    }

    ResultRow execute(const Run& run) {
        if (run.files) {
            if (!m_sqlite || m_sqlite->files() != *run.files) {
                auto connection = std::make_unique<ReadConnection>(*run.files);
                const std::lock_guard lock(m_mutex);
                m_sqlite = std::move(connection);
            }
            return m_sqlite->firstRow(run.sql, run.values);
        }
        // A session kept from an earlier run may have been ended by the server since (a restart,
        // an administrator): the statement, which only reads, then runs once more on a new one
        // rather than on the UI thread's connection.
        bool kept = m_postgres && m_postgres->login() == *run.server && !m_postgres->isBroken();
        for (;;) {
            if (!kept) {
                m_postgres.reset();
                m_postgres = std::make_unique<PostgresReadSession>(*run.server, m_stop);
            }
            try {
                return m_postgres->firstRow(run.serverSql, run.values);
            } catch (const PostgresReadSession::Unavailable&) {
                m_postgres.reset(); // the next run connects afresh
                if (!kept || m_stop.isRaised())
                    throw;
                kept = false;
            }
        }
    }

    BackgroundQuery* const m_owner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::optional<Run> m_next;
    quint64 m_running = 0;
    quint64 m_doneGeneration = 0;
    Outcome m_outcome;
    SessionStop m_stop;
    std::unique_ptr<ReadConnection> m_sqlite;
    std::unique_ptr<PostgresReadSession> m_postgres; // only the worker thread touches it
    std::thread m_thread;                            // last: starts once the rest is there
};

BackgroundQuery::BackgroundQuery(QString databaseName, QObject* parent)
    : QObject(parent)
    , m_databaseName(std::move(databaseName)) {}

BackgroundQuery::~BackgroundQuery() {
    abandon();
    m_worker.reset();
}

void BackgroundQuery::setSql(const QStringList& lines) {
    abandon();
    m_lines = lines;
    m_params.rebuild(OracleDialect::parameterNames(lines.join(QStringLiteral("\r\n"))));
}

Param& BackgroundQuery::paramByName(const QString& name) {
    return m_params.byName(name);
}

void BackgroundQuery::start() {
    abandon();
    const QString text = m_lines.join(QStringLiteral("\r\n"));
    Database* database = Database::find(m_databaseName);
    if (!database)
        throw EDatabaseError(QStringLiteral("Unknown database '%1'").arg(m_databaseName));
    const QSqlDatabase connection = database->connection();
    const Backend backend = database->backend();
    const std::shared_ptr<const Translation> translation =
        OracleDialect::translateBound(text, m_params, [backend] { return backend; }).translation;
    if (translation->isBlock || translation->statements.size() != 1)
        throw EDatabaseError(QStringLiteral("Error creating cursor handle: the statement "
                                            "returns no rows"));
    const TranslatedStatement& statement = translation->statements.front();
    auto run = std::make_unique<Run>();
    run->sql = statement.sql;
    for (const int b : statement.bindings)
        run->values << (b < 0 ? translation->ownValue : m_params[b].boundValue());
    run->files = SqliteFiles::of(connection);
    if (backend == Backend::PostgreSQL) {
        run->server = PostgresLogin::of(connection);
        if (run->server)
            run->serverSql = numberedPlaceholders(tokenizeSql(run->sql));
    }
    run->generation = ++m_lastGeneration;
    m_pending = run->generation;
    m_run = std::move(run);
    if (m_run->inWorker()) {
        if (!m_worker)
            m_worker = std::make_unique<Worker>(this);
        m_worker->post(*m_run);
    } else {
        QTimer::singleShot(
            0, this, [this, generation = m_pending] { runOnTheDatabaseConnection(generation); });
    }
}

void BackgroundQuery::abandon() {
    if (m_pending != 0 && m_worker)
        m_worker->interrupt(m_pending);
    m_pending = 0;
    m_run.reset();
}

void BackgroundQuery::waitForOutcome() {
    if (m_pending == 0)
        return;
    if (m_run->inWorker())
        deliver(m_pending);
    else
        runOnTheDatabaseConnection(m_pending);
}

void BackgroundQuery::deliver(quint64 generation) {
    if (generation != m_pending)
        return;
    const bool wait = true;
    const std::optional<Outcome> outcome = m_worker->take(generation, wait);
    // A server that refuses a second session still answers on the database's own.
    if (outcome->unavailable)
        runOnTheDatabaseConnection(generation);
    else
        tell(outcome->row, outcome->error);
}

void BackgroundQuery::runOnTheDatabaseConnection(quint64 generation) {
    if (generation != m_pending)
        return;
    ResultRow row;
    QString error;
    try {
        Database* database = Database::find(m_databaseName);
        if (!database)
            throw EDatabaseError(QStringLiteral("Unknown database '%1'").arg(m_databaseName));
        // A failure inside the engine's read transaction would end the cursors of the open
        // queries (the grid's): their rows are read first and the transaction committed.
        database->finishReads();
        QSqlQuery query(database->connection());
        query.setForwardOnly(true);
        if (!query.prepare(m_run->sql))
            throw EDatabaseError::fromSqlError(query.lastError(), m_run->sql, query.driver());
        const bool postgres = database->backend() == Backend::PostgreSQL;
        for (qsizetype i = 0; i < m_run->values.size(); ++i) {
            const QVariant& value = m_run->values[i];
            query.bindValue(int(i), postgres ? oracle::postgresBinding(value) : value);
        }
        if (!query.exec())
            throw EDatabaseError::fromSqlError(query.lastError(), m_run->sql, query.driver());
        const QSqlRecord record = query.record();
        for (int c = 0; c < record.count(); ++c)
            row.names << (postgres ? OracleDialect::reportedName(record.fieldName(c))
                                   : record.fieldName(c));
        if (query.next()) {
            for (int c = 0; c < record.count(); ++c) {
                const QVariant v = query.value(c);
                // As the worker reads them: date-times as the stored text, never Qt's reading
                // through local time.
                const int type = v.metaType().id();
                if (postgres && (type == QMetaType::QDateTime || type == QMetaType::QDate))
                    row.values << oracle::fromPostgresDateTime(
                        postgresText(query, c).value_or(QByteArray()));
                else
                    row.values << oracle::fromBackend(v);
            }
        } else if (query.lastError().isValid()) {
            throw EDatabaseError::fromSqlError(query.lastError(), m_run->sql, query.driver());
        }
    } catch (const Exception& e) {
        error = e.message();
    }
    tell(row, error);
}

void BackgroundQuery::tell(const ResultRow& row, const QString& error) {
    m_pending = 0;
    m_run.reset();
    if (error.isEmpty())
        emit finished(row);
    else
        emit failed(error);
}

} // namespace db
