/*
 * Turns a table name and a column list into a prepared INSERT and feeds it row by row. writer()
 * compiles the statement, so an unknown table or column fails there and not at the first row. No
 * transaction is opened here: unless the caller holds one, each add() commits by itself.
 */
#include "SqliteRowTarget.h"

#include "SqliteStatement.h"

#include <algorithm>

namespace erp {

namespace {

class SqliteRowWriter : public RowTarget::Writer {
public:
    SqliteRowWriter(SqliteDatabase& db, std::string sql)
        : m_insert(db, std::move(sql)) {}

    void bind(int index, qint64 value) override { m_insert.bind(index, value); }
    void bind(int index, double value) override { m_insert.bind(index, value); }
    void bind(int index, std::string_view text) override { m_insert.bind(index, text); }
    void bindBlob(int index, const void* data, int size) override {
        m_insert.bindBlob(index, data, size);
    }
    void bindNull(int index) override { m_insert.bindNull(index); }
    // Resetting keeps the bindings, so a column not bound again repeats the previous row's value.
    void add() override { m_insert.execute(); }

private:
    SqliteStatement m_insert;
};

} // namespace

std::unique_ptr<RowTarget::Writer> SqliteRowTarget::writer(const std::string& table,
                                                           const std::string& columns) {
    // Columns are counted by commas: "A, B, C" has two, giving VALUES (?1, ?2, ?3).
    const auto count = std::count(columns.begin(), columns.end(), ',') + 1;
    std::string sql = "INSERT INTO " + table + " (" + columns + ") VALUES (";
    for (int index = 1; index <= count; ++index)
        sql += (index > 1 ? ", ?" : "?") + std::to_string(index);
    sql += ")";
    return std::make_unique<SqliteRowWriter>(m_db, std::move(sql));
}

} // namespace erp
