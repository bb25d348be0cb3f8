#pragma once

#include <QString>

struct sqlite3;

namespace db {

// A connection's own settings that installSqliteFunctions changes, to give back to it.
struct SqliteSettings {
    bool caseSensitiveLike = false;
    bool doubleQuotedStrings = true; // "x" read as a string literal when no column is named x
};

// Makes a SQLite connection behave as the library's Oracle statements expect: registers
// the function pack (ORA_DECODE, ORA_NVL, ORA_TO_CHAR, ORA_SUBSTR, ORA_UPPER, ORA_LOWER,
// ORA_TRUNC, ORA_SIGN, ORA_LEAST, ORA_GREATEST, ORA_REPLACE, ORA_STR, ORA_CONCAT, ORA_DIVISOR,
// SESSION_USER_NAME, ORA_SYSDATE; the dialect renames the Oracle calls to them, so the
// connection's own built-ins are never replaced), turns on
// case-sensitive LIKE, and stops SQLite from reading an unknown "quoted identifier" as a
// string literal; returns the settings it found. `userName` is the session user that USER reports
// (upper-cased, as Oracle reports it). The handle stays owned by its connection. Throws
// EDatabaseError.
SqliteSettings installSqliteFunctions(sqlite3* handle, const QString& userName);

// Removes the function pack again and gives the connection back its own settings, before a
// connection that outlives the engine is let go: the host's connection must not keep
// pointers into a library it may unload, nor the library's way of reading SQL.
void uninstallSqliteFunctions(sqlite3* handle, const SqliteSettings& settings) noexcept;

} // namespace db
