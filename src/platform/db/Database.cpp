#include "Database.h"

#include "EDatabaseError.h"
#include "PostgresConninfo.h"
#include "PostgresHandles.h"
#include "Query.h"
#include "Query_p.h"
#include "SqliteFunctions.h"
#include "SqliteHandles.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>

#include <algorithm>
#include <optional>

namespace db {

namespace {

QHash<QString, Database*>& registry() {
    static QHash<QString, Database*> databases;
    return databases;
}

QString registryKey(const QString& name) {
    return name.toCaseFolded();
}

QString lineName(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

const QString sqliteDriver = QStringLiteral("QSQLITE");
const QString postgresDriver = QStringLiteral("QPSQL");
// SERVER NAME of an own connection to PostgreSQL: this prefix, then a libpq connection string.
const QString postgresPrefix = QStringLiteral("postgres:");

} // namespace

Database::Database(const QString& databaseName) {
    setDatabaseName(databaseName);
}

Database::~Database() {
    close();
    if (!m_name.isEmpty())
        registry().remove(registryKey(m_name));
}

Database* Database::find(const QString& name) {
    return registry().value(registryKey(name), nullptr);
}

void Database::setDatabaseName(const QString& name) {
    if (name == m_name)
        return;
    requireNoHandle();
    if (!name.isEmpty()) {
        Database* other = find(name);
        if (other && other != this)
            throw EDatabaseError(QStringLiteral("Duplicate database name '%1'").arg(name));
    }
    if (!m_name.isEmpty())
        registry().remove(registryKey(m_name));
    m_name = name;
    if (!m_name.isEmpty())
        registry().insert(registryKey(m_name), this);
}

void Database::requireNoHandle() const {
    if (hasHandle())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
}

void Database::setParams(const QStringList& lines) {
    requireNoHandle();
    m_params = lines;
}

void Database::setParamValue(const QString& name, const QString& value) {
    requireNoHandle();
    const QString line = name + u'=' + value;
    for (QString& existing : m_params) {
        if (lineName(existing).compare(name, Qt::CaseInsensitive) == 0) {
            existing = line;
            return;
        }
    }
    m_params << line;
}

QString Database::paramValue(const QString& name) const {
    for (const QString& line : m_params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Database::setAfterConnect(std::function<void(Database&)> handler) {
    m_afterConnect = std::move(handler);
}

void Database::setPasswordSource(std::function<QString()> source) {
    m_passwordSource = std::move(source);
}

void Database::setHandle(const QSqlDatabase* host) {
    close();
    if (!host)
        return;
    if (!host->isOpen())
        throw EDatabaseError(QStringLiteral("Cannot adopt a connection that is not open"));
    if (host->driverName() == postgresDriver) {
        // The function pack is installed with the schema on the server.
        m_backend = Backend::PostgreSQL;
    } else if (host->driverName() == sqliteDriver) {
        m_backend = Backend::SQLite;
        m_hostSettings = installSqliteFunctions(sqliteHandle(*host), host->userName());
    } else {
        throw EDatabaseError(
            QStringLiteral("Unsupported database driver '%1'").arg(host->driverName()));
    }
    m_adopted = *host;
}

bool Database::hasHandle() const {
    return m_adopted.isValid() || m_own.isValid();
}

void Database::closeDatasets() {
    const std::vector<Query*> queries = m_queries;
    for (Query* q : queries)
        q->close();
}

int Database::datasetCount() const {
    return int(std::count_if(m_queries.begin(), m_queries.end(),
                             [](const Query* q) { return q->isActive(); }));
}

void Database::close() {
    const std::vector<Query*> queries = std::move(m_queries);
    m_queries.clear();
    for (Query* q : queries)
        q->release();
    if (m_backend == Backend::PostgreSQL && m_adopted.isValid())
        m_session.letGo();
    else
        m_session.reset();
    if (m_adopted.isValid()) {
        sqlite3* handle =
            m_backend == Backend::SQLite && m_adopted.isOpen() ? sqliteHandle(m_adopted) : nullptr;
        if (handle)
            uninstallSqliteFunctions(handle, m_hostSettings);
        m_adopted = QSqlDatabase();
    }
    if (m_own.isValid()) {
        // Qt removes a connection cleanly only when no copy of it is left.
        const QString connectionName = m_own.connectionName();
        m_own.close();
        m_own = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

namespace {

EDatabaseError connectionLost() {
    return EDatabaseError(QStringLiteral("The connection to the database is closed or lost"));
}

} // namespace

bool Database::isConnectionLost() const {
    const QSqlDatabase& held = heldConnection();
    if (!held.isValid())
        return false;
    if (!held.isOpen())
        return true;
    return m_backend == Backend::SQLite ? !sqliteHandle(held) : postgresConnectionLost(held);
}

void Database::requireOpenConnection() const {
    if (isConnectionLost())
        throw connectionLost();
}

namespace {

// PostgreSQL's codes for a session that ended: a connection exception (class 08), or the
// server shutting it down or terminating it (57P01 to 57P03). The first statement after a
// termination reads the server's farewell, before libpq notices the closed socket.
bool sessionEnded(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code.startsWith(u"08") || code == u"57P01" || code == u"57P02" || code == u"57P03";
}

} // namespace

void Database::throwFailure(const QSqlError& error, const QString& statement) {
    if (isConnectionLost() || (m_backend == Backend::PostgreSQL && sessionEnded(error))) {
        // A broken own connection is let go, so that the next statement connects afresh (and
        // prepares the new session); an adopted one stays the host's to mend.
        if (m_own.isValid())
            close();
        throw connectionLost();
    }
    throw EDatabaseError::fromSqlError(error, statement, heldConnection().driver());
}

QSqlDatabase Database::connection() {
    if (m_adopted.isValid()) {
        requireOpenConnection();
        return m_adopted;
    }
    if (!m_own.isValid()) {
        openOwnConnection();
        // The connection is held from here on: a failing event leaves it open and does
        // not run again.
        if (m_afterConnect)
            m_afterConnect(*this);
    }
    return m_own;
}

void Database::openOwnConnection() {
    const QString path = paramValue(QStringLiteral("SERVER NAME"));
    if (path.isEmpty())
        throw EDatabaseError(
            QStringLiteral("Database '%1' has no SERVER NAME parameter").arg(m_name));
    if (path.startsWith(postgresPrefix, Qt::CaseInsensitive)) {
        openOwnPostgresConnection(path.mid(postgresPrefix.size()));
        return;
    }
    // SQLite would silently create an empty database for a wrong path.
    if (!QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("Database file '%1' does not exist").arg(path));
    static int counter = 0;
    const QString connectionName = QStringLiteral("korva_db_%1").arg(++counter);
    QSqlDatabase connection = QSqlDatabase::addDatabase(sqliteDriver, connectionName);
    connection.setDatabaseName(path);
    connection.setUserName(paramValue(QStringLiteral("USER NAME")));
    try {
        if (!connection.open())
            throw EDatabaseError::fromSqlError(connection.lastError());
        installSqliteFunctions(sqliteHandle(connection), connection.userName());
        const QString extension = paramValue(QStringLiteral("SQLITE EXTENSION"));
        if (!extension.isEmpty())
            loadSqliteExtension(sqliteHandle(connection), extension);
    } catch (...) {
        connection.close();
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    m_backend = Backend::SQLite;
    m_own = connection;
}

void Database::openOwnPostgresConnection(const QString& conninfo) {
    const auto pairs = PostgresConninfo::parse(conninfo);
    if (!pairs)
        throw EDatabaseError(
            QStringLiteral("Database '%1': SERVER NAME is no PostgreSQL connection string")
                .arg(m_name));
    // A connection string shows in settings, hand-off rows and messages: no password in it.
    for (const auto& pair : *pairs) {
        if (pair.first == u"password")
            throw EDatabaseError(QStringLiteral("Database '%1': the connection string of SERVER "
                                                "NAME carries a password; it belongs in the "
                                                "settings")
                                     .arg(m_name));
    }
    static int counter = 0;
    const QString connectionName = QStringLiteral("korva_db_pg_%1").arg(++counter);
    QSqlDatabase connection = QSqlDatabase::addDatabase(postgresDriver, connectionName);
    if (!connection.isValid()) {
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("The PostgreSQL driver of Qt is not installed"));
    }
    PostgresConninfo::apply(*pairs, connection);
    // The parameter list has the last word on who connects. Its USER NAME is Oracle's, an
    // unquoted name written in capitals (COMPRADOR), which PostgreSQL folds to lower case
    // (comprador); a name with a small letter was quoted and stays as written.
    QString user = paramValue(QStringLiteral("USER NAME"));
    if (user == user.toUpper())
        user = user.toLower();
    if (!user.isEmpty())
        connection.setUserName(user);
    QString password = paramValue(QStringLiteral("PASSWORD"));
    if (password.isEmpty() && m_passwordSource)
        password = m_passwordSource();
    connection.setPassword(password);
    const bool opened = connection.open();
    // Kept no longer than the login needs it; connecting again reads it again.
    connection.setPassword(QString());
    if (!opened) {
        EDatabaseError error = EDatabaseError::fromSqlError(connection.lastError());
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw error;
    }
    m_backend = Backend::PostgreSQL;
    m_own = connection;
}

void Database::attach(Query* query) {
    m_queries.push_back(query);
}

void Database::detach(Query* query) {
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), query), m_queries.end());
}

void Database::finishReads() {
    if (m_backend != Backend::PostgreSQL || m_session.openCursors() == 0)
        return;
    const std::vector<Query*> queries = m_queries;
    for (Query* q : queries)
        q->d->readRemainingRows();
    m_session.commit();
}

} // namespace db
