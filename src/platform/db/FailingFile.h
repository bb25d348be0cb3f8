#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>

class QSqlDriver;
struct sqlite3;

namespace db {

// SQLite words a failure of one of a connection's files ("database is locked", "database
// disk image is malformed", "file is not a database", a disk I/O error) without saying
// which of the files it is: with the main file and the schema files attached beside it,
// the operator could not tell what to mend. These add the file to the database's own
// wording: the one found locked, missing, shorter than its header says or not a database
// at all, looked at through connections of their own, or else the files of the schemas
// the statement names. Other failures come back as they are.
QString namingFailingFile(sqlite3* handle, int code, const QString& message, const QString& sql);

// The same for a failure of Qt's SQLite driver; empty when it names no file, and for any
// other driver.
QString namingFailingFile(const QSqlDriver* driver, const QSqlError& error, const QString& sql);

// The message followed by the files, unless it names one of them already.
QString withFiles(const QString& message, const QStringList& files);

} // namespace db
