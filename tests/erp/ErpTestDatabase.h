#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

// A demo ERP database built for one test program, with a fixed reference day so that dates in
// the data can be asserted exactly. The backend comes from the environment, as the test
// registration sets it: SQLite in a temporary directory by default; with
// KORVA_TEST_BACKEND=postgres, a database of its own (a unique name, dropped at the end) on the
// server that KORVA_TEST_PG_CONNINFO names, so that test programs running at once never meet.
// Without a reachable server the database is not valid and failure() says why.
class ErpTestDatabase {
public:
    enum class Backend { Sqlite, Postgres };

    static QString rolePassword() { return QStringLiteral("SENHADETESTE42"); }
    static QString userName() { return QStringLiteral("COMPRADOR"); }
    static QDate referenceDay() { return QDate(2025, 3, 14); }
    // The backend the environment chooses.
    static Backend backend();
    static bool onPostgres() { return backend() == Backend::Postgres; }
    // Today on the server's clock as the session reads it (SYSDATE): on PostgreSQL in the
    // session's time zone, which the test cluster keeps apart from the tests' own date; SQLite's
    // server is this process. Null when the server cannot be asked.
    static QDate serverToday(const QSqlDatabase& session);

    // The text of a failed statement as the stored units raised it: on PostgreSQL without the
    // severity the server puts before it and the context it adds after it.
    static QString unitMessage(const QSqlError& error);

    explicit ErpTestDatabase(qint64 scale = 2000, quint64 seed = 7);
    // On the given backend, whatever the environment chooses; without build, only an empty
    // place for one (a directory, or a database on the server) for `korva-erp init` to fill.
    ErpTestDatabase(qint64 scale, quint64 seed, Backend on, bool build = true);
    ~ErpTestDatabase();

    bool isValid() const { return !m_failure.isEmpty() ? false : m_dir.isValid(); }
    QString failure() const { return m_failure; }
    Backend databaseBackend() const { return m_backend; }
    // The SQLite database's directory (on PostgreSQL an empty scratch directory).
    QString directory() const { return m_dir.path(); }
    // On PostgreSQL: the superuser's connection string to this test's database.
    QString adminConninfo() const { return m_adminConninfo; }
    // The arguments of `korva-erp init` that name this database.
    QStringList toolArguments() const;
    // The connection parameters korva-host hands over for this database: the parameter list a
    // connection of the plug-in's own opens from.
    QStringList handOffLines(int language = 2) const;

    // A new connection of its own as the database user: on SQLite with the ERP extension loaded,
    // on PostgreSQL through QPSQL; closed and removed with this object.
    QSqlDatabase connect(const QString& name);
    // A plain connection of its own with the owner's rights, nothing of the ERP loaded on it:
    // for a database made without build, one without any of the ERP's tables. Closed and
    // removed with this object.
    QSqlDatabase connectAsOwner(const QString& name);
    // Runs a statement of the test's own set-up with the rights of the database's owner (the
    // database user may only read the ERP's tables on PostgreSQL), the values bound in order
    // (a null one as NULL, bytes as bytes); the error text, empty on success.
    QString execAsOwner(const QString& sql, const QVariantList& values = {});

private:
    Backend m_backend;
    QTemporaryDir m_dir;
    QString m_failure;
    QStringList m_connections;
    QString m_serverConninfo; // the cluster's, on its maintenance database
    QString m_databaseName;   // on PostgreSQL
    QString m_adminConninfo;
};

// Checks that a query ran, saying why not: the database's message and the statement.
#define QVERIFY_SQL(query, ok)                                                                     \
    QVERIFY2(                                                                                      \
        ok, qPrintable((query).lastError().text() + QStringLiteral(" -- ") + (query).lastQuery()))
