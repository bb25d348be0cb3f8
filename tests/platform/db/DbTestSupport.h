#pragma once

// Shared fixtures of the database engine tests: a real database of the backend chosen by the
// environment (KORVA_TEST_BACKEND=postgres with KORVA_TEST_PG_CONNINFO naming the server, see
// korva_test_on_postgres; SQLite otherwise), a host connection like the host application's,
// and helpers that report failures with the backend's message.
//
// On SQLite the database is a file in a temporary folder. On PostgreSQL each test process
// works in a database of its own, created with a unique name, holding orafce and the Oracle
// function pack, and dropped at the end. A server that cannot be reached fails the test.

#include "Database.h"
#include "DateTimeText.h"
#include "EDatabaseError.h"
#include "PostgresConninfo.h"
#include "Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace dbtest {

// Runs `f` and returns the message of the Exception it throws; empty when it throws none.
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// The backend the tests run against.
inline bool onPostgres() {
    return qgetenv("KORVA_TEST_BACKEND") == "postgres";
}

// The libpq connection string of the PostgreSQL server for the tests, with `dbname` replaced
// when one is given.
inline QString postgresConninfo(const QString& dbname = QString()) {
    const QString conninfo = qEnvironmentVariable("KORVA_TEST_PG_CONNINFO");
    if (conninfo.isEmpty())
        qFatal("KORVA_TEST_BACKEND=postgres needs KORVA_TEST_PG_CONNINFO");
    if (dbname.isEmpty())
        return conninfo;
    QStringList parts = conninfo.split(u' ', Qt::SkipEmptyParts);
    parts.removeIf([](const QString& p) { return p.startsWith(u"dbname="_s); });
    parts << u"dbname="_s + dbname;
    return parts.join(u' ');
}

// Opens a QPSQL connection named `name` from a connection string of key=value words; the
// user when given replaces the string's.
inline QSqlDatabase openPostgres(const QString& name, const QString& conninfo,
                                 const QString& userName = QString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db::PostgresConninfo::apply(db::PostgresConninfo::parse(conninfo).value(), db);
    if (!userName.isEmpty())
        db.setUserName(userName);
    if (!db.open())
        qFatal("cannot connect to the PostgreSQL test server (%s): %s", qPrintable(conninfo),
               qPrintable(db.lastError().text()));
    return db;
}

class TempDatabase;

// An open connection owned by the "host": a QSqlDatabase of its own name on `path` (SQLite)
// or on the test database (either backend), closed and removed when the object goes.
class HostConnection {
public:
    explicit HostConnection(const QString& path, const QString& userName = QString())
        : m_name(QStringLiteral("host_%1").arg(++counter())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setUserName(userName);
        if (!db.open())
            qFatal("cannot open the host connection: %s", qPrintable(db.lastError().text()));
    }
    // On PostgreSQL a user name logs in as that role (the fixture creates it).
    explicit HostConnection(const TempDatabase& database, const QString& userName = QString());
    ~HostConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    // Runs a statement directly through Qt; returns the error text, empty on success.
    QString exec(const QString& sql) const {
        QSqlQuery q(database());
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    // First column of the first row through Qt, or an invalid QVariant.
    QVariant scalar(const QString& sql) const {
        QSqlQuery q(database());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    QString m_name;
};

// A test database of the chosen backend, created with the given statements: a file in a
// temporary folder, or on PostgreSQL a database of this process with the function pack.
class TempDatabase {
public:
    explicit TempDatabase(const QStringList& ddl = QStringList()) {
        m_path = m_dir.filePath(QStringLiteral("korva.db"));
        if (onPostgres()) {
            createPostgresDatabase();
            HostConnection setup(*this);
            runScript(setup, u"CREATE EXTENSION IF NOT EXISTS orafce"_s);
            QFile pack(QStringLiteral(KORVA_ORACLE_FUNCTIONS_SQL));
            if (!pack.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", KORVA_ORACLE_FUNCTIONS_SQL);
            runScript(setup, QString::fromUtf8(pack.readAll()));
            for (const QString& sql : ddl)
                runScript(setup, sql);
            return;
        }
        HostConnection setup(m_path);
        for (const QString& sql : ddl)
            runScript(setup, sql);
    }
    ~TempDatabase() {
        if (m_pgName.isEmpty())
            return;
        {
            QSqlDatabase admin = openPostgres(u"korva_test_drop"_s, postgresConninfo());
            QSqlQuery(admin).exec(u"DROP DATABASE IF EXISTS "_s + m_pgName + u" WITH (FORCE)"_s);
            admin.close();
        }
        QSqlDatabase::removeDatabase(u"korva_test_drop"_s);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    // SQLite: the file. Meaningless on PostgreSQL (see serverName()).
    const QString& path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    // The SERVER NAME of an own connection of the engine to this database.
    QString serverName() const {
        return m_pgName.isEmpty() ? m_path : u"postgres:"_s + postgresConninfo(m_pgName);
    }
    const QString& postgresName() const { return m_pgName; }

private:
    static void runScript(const HostConnection& connection, const QString& sql) {
        const QString error = connection.exec(sql);
        if (!error.isEmpty())
            qFatal("cannot set up the test database: %s (%s)", qPrintable(error),
                   qPrintable(sql.left(200)));
    }

    void createPostgresDatabase() {
        static int counter = 0;
        m_pgName = u"korva_test_%1_%2_%3"_s.arg(QCoreApplication::applicationPid())
                       .arg(QDateTime::currentMSecsSinceEpoch())
                       .arg(++counter);
        {
            QSqlDatabase admin = openPostgres(u"korva_test_create"_s, postgresConninfo());
            QSqlQuery q(admin);
            if (!q.exec(u"CREATE DATABASE "_s + m_pgName))
                qFatal("cannot create the test database: %s", qPrintable(q.lastError().text()));
            // The roles the tests log in as (superusers of the throwaway cluster, so that they
            // reach the tables the administrator made); concurrent tests share the cluster.
            for (const QString& role : {u"operador"_s, u"joao"_s, u"maria"_s})
                q.exec(
                    u"DO $$BEGIN CREATE ROLE "_s + role +
                    u" LOGIN SUPERUSER; EXCEPTION WHEN duplicate_object OR unique_violation THEN "
                    u"NULL; END$$"_s);
            admin.close();
        }
        QSqlDatabase::removeDatabase(u"korva_test_create"_s);
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_pgName;
};

inline HostConnection::HostConnection(const TempDatabase& database, const QString& userName)
    : m_name(QStringLiteral("host_%1").arg(++counter())) {
    if (!onPostgres()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(database.path());
        db.setUserName(userName);
        if (!db.open())
            qFatal("cannot open the host connection: %s", qPrintable(db.lastError().text()));
        return;
    }
    openPostgres(m_name, postgresConninfo(database.postgresName()), userName);
}

// A value as text for comparisons: NULL, date-times in the canonical form, numbers and
// texts as QVariant gives them.
inline QString render(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::QDateTime)
        return db::dateTimeToSqlText(v.toDateTime());
    return v.toString();
}

// Every row of an open query, as "a|b;c|d"; fetches the rest of the rows.
inline QString renderRows(db::Query& q) {
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << render(q.field(c).value());
        rows << cells.join(u'|');
    }
    return rows.join(u';');
}

} // namespace dbtest
