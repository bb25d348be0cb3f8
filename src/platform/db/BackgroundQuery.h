#pragma once

#include "Params.h"
#include "ResultRow.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace db {

// A statement that returns one row (an aggregate, say), run away from the UI thread so
// that the screen stays usable while the database works, in a worker thread:
//  - on SQLite files, on a read-only connection of its own to the same files;
//  - on PostgreSQL, on a read-only session of its own to the same database as the same login
//    (PostgresLogin), in the host session's time zone. It sees what is committed, not the host
//    session's uncommitted work, nor what the host set in its session since it connected (the
//    current company, roles enabled by the ERP's SET ROLE, a search path of its own): the
//    statement must read tables the login reaches, by their schema names.
// Anywhere else (a database only in memory, a PostgreSQL session running as another role
// than its login), or when the server refuses the second session, the run goes to the
// database's connection in the UI thread, once the events already queued (the paint of a
// result just opened) have run.
//
// A run's outcome is told once, by finished() or failed(), in the UI thread; starting a
// new run or abandoning the pending one interrupts it (on PostgreSQL the server cancels the
// statement) and its outcome is never told, so a listener only ever hears of the latest run.
// UI thread only.
class BackgroundQuery : public QObject {
    Q_OBJECT
    // Read by whoever waits for a window to settle (a picture of the screen, say).
    Q_PROPERTY(bool pending READ isPending)

public:
    explicit BackgroundQuery(QString databaseName, QObject* parent = nullptr);
    ~BackgroundQuery() override; // abandons the pending run and stops the worker

    // Oracle SQL lines with named parameters, as Query takes them; parameters whose names
    // remain keep their values.
    void setSql(const QStringList& lines);
    const QStringList& sql() const { return m_lines; }
    Param& paramByName(const QString& name); // EDatabaseError when not in the text

    // Starts a run with the parameters' values as they are now; a pending run is abandoned
    // first. Throws EDatabaseError when the statement cannot be translated or a parameter
    // was never given, and then nothing is pending.
    void start();
    void abandon();
    bool isPending() const { return m_pending != 0; }
    // Blocks until the pending run ends and tells its outcome before returning; does
    // nothing when no run is pending.
    void waitForOutcome();

signals:
    // The first row of the result; a row without values when the result is empty.
    void finished(const db::ResultRow& row);
    // The database's message.
    void failed(const QString& message);

private:
    class Worker;
    struct Run;
    struct Outcome;

    void runOnTheDatabaseConnection(quint64 generation);
    void deliver(quint64 generation);
    void tell(const ResultRow& row, const QString& error);

    QString m_databaseName;
    QStringList m_lines;
    ParamList m_params;
    std::unique_ptr<Run> m_run; // what the pending run executes
    quint64 m_pending = 0;      // generation of the pending run; 0: none
    quint64 m_lastGeneration = 0;
    std::unique_ptr<Worker> m_worker; // made by the first run in a worker thread
};

} // namespace db
