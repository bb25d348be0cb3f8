#pragma once

#include <QString>

#include <string_view>

struct sqlite3;

namespace erp {

// A raw SQLite connection for building an ERP database: bulk loading through prepared
// statements is far faster than through Qt SQL. Failures throw Exception with SQLite's message.
class SqliteDatabase {
public:
    // Opens (creating when missing) the file at path.
    explicit SqliteDatabase(const QString& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return m_db; }

    // Runs one or more statements without results.
    void execute(std::string_view sql);
    // Attaches another file under a schema name (the name comes from fixed texts).
    void attach(const QString& path, std::string_view schema);
    // The single integer a query returns.
    qint64 queryInteger(std::string_view sql);

    // Throws Exception naming what failed when code is not SQLITE_OK.
    void check(int code, std::string_view what) const;

private:
    sqlite3* m_db = nullptr;
};

} // namespace erp
