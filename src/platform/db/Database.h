#pragma once

#include "OracleDialect.h"
#include "PostgresSession.h"
#include "SqliteFunctions.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {

class Query;

// A named database connection (the library's is Data_Base) that queries reach by name,
// matched without regard to case, through a process-wide registry.
//
// It works in one of two ways:
//  - adopted: setHandle() keeps a copy of the host's open QSqlDatabase, the same session;
//    clearing the handle or destroying the Database forgets the copy and never closes the
//    host's connection; no after-connect event fires;
//  - own: when a query needs the connection and none is adopted, it opens one from the
//    parameter list (SQLite: SERVER NAME = main file, SQLITE EXTENSION = loadable
//    extension to load, USER NAME = session user; PostgreSQL: SERVER NAME =
//    "postgres:" followed by a libpq connection string without a password, USER NAME over
//    the string's user, folded to lower case when written in capitals as PostgreSQL folds an
//    unquoted name, the password from PASSWORD, else from the password source) and then
//    fires the after-connect event.
//    If the event throws, the exception reaches the query that needed the connection;
//    the connection stays open and the event does not run again.
// The engine's SQL function pack is installed on every SQLite connection it uses, own or
// adopted; on PostgreSQL it comes with the schema. The backend follows the connection's
// driver (QSQLITE or QPSQL).
//
// The parameter list (NAME=value lines) may change only while no handle is held. The
// PASSWORD parameter is never logged or put in a message. UI thread only.
class Database {
public:
    explicit Database(const QString& databaseName = QString());
    ~Database(); // closes its datasets and its own connection; forgets an adopted one
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The registered database of that name (case-insensitive), or nullptr.
    static Database* find(const QString& name);

    const QString& databaseName() const { return m_name; }
    // Throws EDatabaseError while a handle is held or when another Database has the name.
    void setDatabaseName(const QString& name);

    const QStringList& params() const { return m_params; }
    // Both throw "Cannot perform this operation on an open database" while a handle is held.
    void setParams(const QStringList& lines);
    void setParamValue(const QString& name, const QString& value);
    // The value of the first line whose name (the text before its first '=') matches,
    // without regard to case; empty when there is none.
    QString paramValue(const QString& name) const;

    void setAfterConnect(std::function<void(Database&)> handler);
    // Asked for the login's password when an own PostgreSQL connection opens and the
    // parameter list has no PASSWORD (the host's hand-off never carries one).
    void setPasswordSource(std::function<QString()> source);

    // Adopts a copy of the host's open connection (closing whatever this held before), or
    // with nullptr forgets the held one, as close() does. The host keeps ownership.
    void setHandle(const QSqlDatabase* host);
    bool hasHandle() const; // an adopted or own connection is held
    bool isAdopted() const { return m_adopted.isValid(); }
    // The backend of the connection held (or last held).
    Backend backend() const { return m_backend; }

    // Closes every dataset open on the connection.
    void closeDatasets();
    int datasetCount() const;
    // Closes the datasets, drops the prepared statements, and closes the own connection
    // or forgets the adopted one.
    void close();

    // The connection queries run on; opens the own connection when none is held (the
    // after-connect event may throw from here). Throws EDatabaseError.
    QSqlDatabase connection();
    // The connection held (adopted or own), as it is: neither opened nor checked.
    const QSqlDatabase& heldConnection() const { return m_adopted.isValid() ? m_adopted : m_own; }

    // Throws EDatabaseError "The connection to the database is closed or lost" when the
    // connection held was closed under the engine (the host closed its own, or it broke).
    void requireOpenConnection() const;
    bool isConnectionLost() const;
    // Throws for a statement that failed: "The connection to the database is closed or lost"
    // when that is why (an own connection is then let go, and the next statement connects
    // again), else the backend's message.
    [[noreturn]] void throwFailure(const QSqlError& error, const QString& statement);

private:
    friend class BackgroundQuery;
    friend class Query;
    friend class QueryPrivate;
    void attach(Query* query);
    void detach(Query* query);
    // PostgreSQL, before a write: the rows of the engine's open cursors are read into their
    // queries and the engine's read transaction is committed.
    void finishReads();
    void requireNoHandle() const;
    void openOwnConnection();
    void openOwnPostgresConnection(const QString& conninfo);

    QString m_name;
    QStringList m_params;
    std::function<void(Database&)> m_afterConnect;
    std::function<QString()> m_passwordSource;
    QSqlDatabase m_adopted;
    SqliteSettings m_hostSettings; // the adopted connection's settings before the engine's
    QSqlDatabase m_own;
    Backend m_backend = Backend::SQLite;
    std::vector<Query*> m_queries; // queries with statements prepared on the connection
    PostgresSession m_session{*this};
};

} // namespace db
