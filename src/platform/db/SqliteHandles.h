#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The native handles behind Qt's SQLite driver (which links the system libsqlite3, so
// the C API works on them). Owned by Qt; valid while the connection or statement is.
// nullptr when the object is not backed by SQLite or not open/prepared.
sqlite3* sqliteHandle(const QSqlDatabase& database);
sqlite3_stmt* sqliteStatement(const QSqlQuery& query);

// Loads a SQLite loadable extension on the connection; extension loading is enabled only
// for this call. Throws EDatabaseError with SQLite's message when it fails.
void loadSqliteExtension(sqlite3* handle, const QString& path);

} // namespace db
