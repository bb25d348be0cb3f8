/*
 * Builds a demo ERP database on SQLite or PostgreSQL, opens named connections to it and removes it
 * all again in the destructor. The constructor fixes the backend in m_backend, and the connections
 * and argument lists follow it. Failures caught while building or connecting are kept in
 * m_failure, which turns isValid() false, so callers check before they use the database.
 * Connection names gather in m_connections, because the destructor has to close them before the
 * database goes.
 */
#include "ErpTestDatabase.h"

#include "DemoDatabaseBuilder.h"
#include "ErpConnection.h"
#include "Exception.h"
#include "HandOff.h"
#include "PgConnection.h"
#include "PostgresConninfo.h"
#include "PostgresDatabaseBuilder.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>

ErpTestDatabase::Backend ErpTestDatabase::backend() {
    // Any value but exactly "postgres", and an unset variable too, means SQLite.
    return qEnvironmentVariable("KORVA_TEST_BACKEND") == QLatin1String("postgres")
               ? Backend::Postgres
               : Backend::Sqlite;
}

QDate ErpTestDatabase::serverToday(const QSqlDatabase& session) {
    if (backend() == Backend::Sqlite)
        return QDate::currentDate();
    QSqlQuery query(session);
    if (!query.exec(QStringLiteral("SELECT CAST(localtimestamp AS date)")) || !query.next())
        return {};
    return query.value(0).toDate();
}

QString ErpTestDatabase::unitMessage(const QSqlError& error) {
    QString text = error.databaseText();
    if (backend() == Backend::Sqlite)
        return text;
    // The prefix is eight characters long, its two spaces included. "ERROR:  ORA-20101:
    // x\nCONTEXT:  y" leaves this function as "ORA-20101: x".
    if (text.startsWith(QLatin1String("ERROR:  ")))
        text = text.mid(8);
    if (const qsizetype context = text.indexOf(QLatin1String("\nCONTEXT:  ")); context >= 0)
        text.truncate(context);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

ErpTestDatabase::ErpTestDatabase(qint64 scale, quint64 seed)
    : ErpTestDatabase(scale, seed, backend()) {}

ErpTestDatabase::ErpTestDatabase(qint64 scale, quint64 seed, Backend on, bool build)
    : m_backend(on) {
    erp::DemoOptions options;
    options.directory = m_dir.path();
    options.scale = scale;
    options.seed = seed;
    options.referenceDay = referenceDay();
    options.userName = userName();
    options.rolePassword = rolePassword();
    try {
        if (m_backend == Backend::Sqlite) {
            if (build)
                erp::DemoDatabaseBuilder::build(options);
            return;
        }
        m_serverConninfo = qEnvironmentVariable("KORVA_TEST_PG_CONNINFO");
        if (m_serverConninfo.isEmpty())
            throw Exception(QStringLiteral("KORVA_TEST_BACKEND=postgres without "
                                           "KORVA_TEST_PG_CONNINFO"));
        // Lower case matters: the name goes unquoted into CREATE DATABASE, where the server folds
        // it, but a connection string's dbname is taken as written. The random part is padded to
        // eight hex digits, so 255 gives 000000ff.
        m_databaseName = QStringLiteral("korva_%1_%2_%3")
                             .arg(QCoreApplication::applicationName().toLower())
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        erp::PgConnection(m_serverConninfo)
            .execute("CREATE DATABASE " + m_databaseName.toStdString());
        // A later keyword wins in a connection string.
        m_adminConninfo = m_serverConninfo + QStringLiteral(" dbname=") + m_databaseName;
        if (build)
            erp::PostgresDatabaseBuilder::build(m_adminConninfo, options, false);
    } catch (const Exception& failure) {
        m_failure = failure.message();
    }
}

ErpTestDatabase::~ErpTestDatabase() {
    for (const QString& name : std::as_const(m_connections)) {
        // The false keeps database() from opening a closed connection. The temporary handle is
        // gone by the end of the line, so removeDatabase() does not find it still in use.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // The name is set before CREATE DATABASE runs, so the database may not exist: hence IF EXISTS.
    // FORCE ends sessions that are still connected to it. An error is only logged, as a destructor
    // must not throw.
    if (!m_databaseName.isEmpty()) {
        try {
            erp::PgConnection(m_serverConninfo)
                .execute("DROP DATABASE IF EXISTS " + m_databaseName.toStdString() +
                         " WITH (FORCE)");
        } catch (const Exception& failure) {
            qWarning("Cannot drop the test database: %s", qPrintable(failure.message()));
        }
    }
}

QStringList ErpTestDatabase::toolArguments() const {
    if (m_backend == Backend::Postgres)
        return {QStringLiteral("--postgres"), m_adminConninfo};
    return {QStringLiteral("--sqlite"), m_dir.path()};
}

QStringList ErpTestDatabase::handOffLines(int language) const {
    if (m_backend == Backend::Postgres)
        return serverHandOff(m_adminConninfo, userName(), language);
    return filesHandOff(m_dir.path(), userName(), erp::erpExtensionPath(), language);
}

QSqlDatabase ErpTestDatabase::connect(const QString& name) {
    const bool postgres = m_backend == Backend::Postgres;
    QSqlDatabase db = QSqlDatabase::addDatabase(
        postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    // Noted before opening, so that a connection that fails to open is removed as well.
    m_connections << name;
    try {
        if (postgres)
            erp::openErpServerDatabase(db, m_adminConninfo, userName(), QString());
        else
            erp::openErpDatabase(db, m_dir.path(), userName());
    } catch (const Exception& failure) {
        // The connection is returned even then, so the caller has to check isOpen().
        m_failure = failure.message();
    }
    return db;
}

QSqlDatabase ErpTestDatabase::connectAsOwner(const QString& name) {
    const bool postgres = m_backend == Backend::Postgres;
    QSqlDatabase db = QSqlDatabase::addDatabase(
        postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    m_connections << name;
    if (postgres)
        db::PostgresConninfo::apply(db::PostgresConninfo::parse(m_adminConninfo).value(), db);
    else
        db.setDatabaseName(m_dir.filePath(QStringLiteral("korva.db")));
    if (!db.open())
        m_failure = db.lastError().text();
    return db;
}

QString ErpTestDatabase::execAsOwner(const QString& sql, const QVariantList& values) {
    if (m_backend == Backend::Sqlite) {
        // Each connect() lengthens the list, so the number is not used twice: with two connections
        // made, this one is owner_2 and the next owner_3.
        const QString name = QStringLiteral("owner_%1").arg(m_connections.size());
        QSqlQuery q(connect(name));
        q.prepare(sql);
        for (const QVariant& value : values)
            q.addBindValue(value);
        return q.exec() ? QString() : q.lastError().text();
    }
    // PostgreSQL numbers its parameters: each '?' becomes $1, $2, ... in order.
    QString text = sql;
    // "a = ? AND b = ?" becomes "a = $1 AND b = $2". The replacement holds no '?', so searching on
    // from i finds the next one. A '?' inside a string literal would be numbered too, so the
    // statement must not contain one.
    for (qsizetype i = 0, n = 1; (i = text.indexOf(u'?', i)) >= 0; ++n)
        text.replace(i, 1, QStringLiteral("$%1").arg(n));
    // Values travel as text, which the server reads as the type each place needs: bytes in
    // bytea's hex form.
    std::vector<std::optional<std::string>> bound;
    for (const QVariant& value : values) {
        // Null is tested first, since a null byte array or string would otherwise be sent as an
        // empty value. The bytes 0A FF travel as \x0aff.
        if (value.isNull())
            bound.emplace_back(std::nullopt);
        else if (value.typeId() == QMetaType::QByteArray)
            bound.emplace_back("\\x" + value.toByteArray().toHex().toStdString());
        else
            bound.emplace_back(value.toString().toStdString());
    }
    try {
        erp::PgConnection(m_adminConninfo).execute(text.toStdString(), bound);
    } catch (const Exception& failure) {
        return failure.message();
    }
    return QString();
}
