/*
 * Reaches through Qt's driver and result objects to the SQLite pointers they hold, and loads
 * extensions through the C API.
 */
#include "SqliteHandles.h"

#include "EDatabaseError.h"

#include <QSqlDriver>
#include <QSqlResult>

#include <sqlite3.h>

namespace db {

namespace {

template <typename T> T* handleOf(const QVariant& v, const char* typeName) {
    // The variant stores the pointer itself, so the cast below is valid only when the type name
    // matches exactly.
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(v.constData());
}

} // namespace

sqlite3* sqliteHandle(const QSqlDatabase& database) {
    const QSqlDriver* driver = database.driver();
    return driver ? handleOf<sqlite3>(driver->handle(), "sqlite3*") : nullptr;
}

sqlite3_stmt* sqliteStatement(const QSqlQuery& query) {
    const QSqlResult* result = query.result();
    return result ? handleOf<sqlite3_stmt>(result->handle(), "sqlite3_stmt*") : nullptr;
}

void loadSqliteExtension(sqlite3* handle, const QString& path) {
    char* error = nullptr;
    sqlite3_enable_load_extension(handle, 1);
    const int rc = sqlite3_load_extension(handle, path.toUtf8().constData(), nullptr, &error);
    // Switched off before rc is checked, so the throw below cannot leave loading enabled.
    sqlite3_enable_load_extension(handle, 0);
    if (rc != SQLITE_OK) {
        const QString message =
            error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(handle));
        // The text has been copied into message by now; sqlite3_free accepts null.
        sqlite3_free(error);
        throw EDatabaseError(message);
    }
}

} // namespace db
