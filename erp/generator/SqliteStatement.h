#pragma once

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace erp {

class SqliteDatabase;

// A prepared statement reused row after row: bind every parameter, execute() (which resets
// it for the next row), or step through a query with next(). Failures throw Exception.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, std::string sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, double value);
    // Text is copied, so the argument may die before the statement runs.
    void bind(int index, std::string_view text);
    void bind(int index, const char* text) { bind(index, std::string_view(text)); }
    void bindBlob(int index, const void* data, int size);
    void bindNull(int index);
    template <typename T> void bind(int index, const std::optional<T>& value) {
        if (value)
            bind(index, *value);
        else
            bindNull(index);
    }

    // Runs a statement that returns no rows and makes it ready for the next binding.
    void execute();
    // Steps a query; true while there is a row.
    bool next();

    qint64 integer(int column) const;
    std::string text(int column) const;

private:
    SqliteDatabase& m_db;
    std::string m_sql;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace erp
