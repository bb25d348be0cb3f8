/*
 * Opens a named SQLite connection in memory, creates and fills ITEM through exec(), then hands the
 * open handle to a db::Database kept for the life of this object. scalar() and exec() find the
 * same connection by its name. A failure during setup ends the run in qFatal().
 */
#include "UiTestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

UiTestDatabase::UiTestDatabase(int rows)
    : m_name(QStringLiteral("ui_test_host")) {
    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    host.setDatabaseName(QStringLiteral(":memory:"));
    if (!host.open())
        qFatal("cannot open the test database: %s", qPrintable(host.lastError().text()));
    const QString create = exec(QStringLiteral("CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NOME "
                                               "TEXT, VALOR NUMBER, DATA DATE, SEL INTEGER)"));
    // The recursion counts from 1 to `rows`: N = 3 gives 'ITEM 3', 3001.5 and 2025-03-03. The
    // first SELECT has no condition, so even 0 rows asked for gives one.
    const QString fill =
        exec(QStringLiteral(
                 "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < %1) "
                 "INSERT INTO ITEM SELECT N, 'ITEM ' || N, N * 1000.5, "
                 "strftime('%Y-%m-%d 00:00:00', '2025-03-01', '+' || (N - 1) || ' days'), 0 FROM C")
                 .arg(rows));
    if (!create.isEmpty() || !fill.isEmpty())
        qFatal("cannot fill the test database: %s %s", qPrintable(create), qPrintable(fill));
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    m_database->setHandle(&host);
}

UiTestDatabase::~UiTestDatabase() {
    // The engine's object goes first, so that it no longer uses the connection closed and removed
    // below.
    m_database.reset();
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QVariant UiTestDatabase::scalar(const QString& sql) const {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

QString UiTestDatabase::exec(const QString& sql) const {
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    return q.exec(sql) ? QString() : q.lastError().text() + QStringLiteral(" -- ") + sql;
}
