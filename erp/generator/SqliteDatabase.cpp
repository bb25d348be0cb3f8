/*
 * Wraps one SQLite connection and turns its error codes into exceptions. execute() hands whole
 * scripts to sqlite3_exec, while attach() and queryInteger() go through a SqliteStatement, which
 * reports back through check(). Statements must be destroyed before their database, because
 * sqlite3_close refuses a connection that still has some.
 */
#include "SqliteDatabase.h"

#include "Exception.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

namespace erp {

SqliteDatabase::SqliteDatabase(const QString& path) {
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the detailed message until it
        // is closed. The destructor does not run when a constructor throws, so the handle is
        // closed here.
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                    : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(path, reason));
    }
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(m_db);
}

void SqliteDatabase::execute(std::string_view sql) {
    // sqlite3_exec needs a terminated string, which a string_view does not promise.
    const std::string text(sql);
    char* error = nullptr;
    const int code = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        const QString reason = QString::fromUtf8(error ? error : sqlite3_errstr(code));
        sqlite3_free(error);
        throw Exception(QStringLiteral("SQL failed: %1\n%2").arg(reason, QString::fromUtf8(text)));
    }
}

void SqliteDatabase::attach(const QString& path, std::string_view schema) {
    SqliteStatement statement(*this, "ATTACH DATABASE ?1 AS " + std::string(schema));
    statement.bind(1, path.toUtf8().toStdString());
    statement.execute();
}

qint64 SqliteDatabase::queryInteger(std::string_view sql) {
    SqliteStatement statement(*this, std::string(sql));
    // Only the first row is read, and a NULL in it comes back as 0.
    if (!statement.next())
        throw Exception(QStringLiteral("No row from: %1").arg(QString::fromUtf8(sql)));
    return statement.integer(0);
}

void SqliteDatabase::check(int code, std::string_view what) const {
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
        throw Exception(QStringLiteral("SQL failed: %1\n%2")
                            .arg(QString::fromUtf8(sqlite3_errmsg(m_db)), QString::fromUtf8(what)));
    }
}

} // namespace erp
