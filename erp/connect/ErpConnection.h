#pragma once

#include <QSqlDatabase>
#include <QString>

namespace erp {

// The loadable extension with the ERP's stored program units: the environment variable
// KORVA_ERP_EXTENSION when set, else the one this build made.
QString erpExtensionPath();

// Opens the ERP database in dir (its main file korva.db) on db, a closed connection of the
// QSQLITE driver that the caller added and still owns, as the given database user, and loads the
// ERP extension on it (which attaches the schema files and registers the stored units). Extension
// loading is enabled for the C interface only and only for that call, so no SQL text can load
// a library. Throws Exception, leaving db closed, when any step fails.
void openErpDatabase(QSqlDatabase& db, const QString& dir, const QString& userName,
                     const QString& extension = erpExtensionPath());

// Opens the ERP database on a PostgreSQL server on db, a closed connection of the QPSQL driver
// that the caller added and still owns, as the database user's login role (the name in lower
// case). conninfo is a libpq connection string of key=value words (host, port, dbname and any
// other option; a user or password in it is not used); the password comes apart, from the
// caller's settings, so it never sits in a command line. Throws Exception, leaving db closed,
// when it fails.
void openErpServerDatabase(QSqlDatabase& db, const QString& conninfo, const QString& userName,
                           const QString& password);

// The password of the database user's login on a PostgreSQL server, a setting kept outside
// the repository: the environment variable KORVA_PASSWORD, else the key password of the
// section [database] in $XDG_CONFIG_HOME/korva/korva.ini (~/.config by default), the file
// korva-erp keeps its settings in; empty when neither is set (a server that trusts the login).
QString erpLoginPassword();

// Lets SQLite read the ERP's files (the main one and every attached schema) through memory
// mapped up to their whole size, which spares a copy of every page a long consultation
// reads. Returns the size mapped, in bytes; 0 when the connection gives no file list.
qint64 mapErpFilesIntoMemory(QSqlDatabase& db);

} // namespace erp
