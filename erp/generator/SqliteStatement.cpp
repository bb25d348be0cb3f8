/*
 * Compiles one SQL text and runs it with changing values. Every bind and step passes its result
 * code to the database's check(), with the SQL as context for the message. Parameters count from
 * 1, result columns from 0.
 */
#include "SqliteStatement.h"

#include "SqliteDatabase.h"

#include <sqlite3.h>

namespace erp {

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string sql)
    : m_db(db)
    , m_sql(std::move(sql)) {
    // Only the first statement of the text is compiled, as the tail pointer is not asked for.
    m_db.check(sqlite3_prepare_v2(m_db.handle(), m_sql.c_str(), -1, &m_statement, nullptr), m_sql);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, qint64 value) {
    m_db.check(sqlite3_bind_int64(m_statement, index, value), m_sql);
}

void SqliteStatement::bind(int index, double value) {
    m_db.check(sqlite3_bind_double(m_statement, index, value), m_sql);
}

void SqliteStatement::bind(int index, std::string_view text) {
    m_db.check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT),
               m_sql);
}

void SqliteStatement::bindBlob(int index, const void* data, int size) {
    m_db.check(sqlite3_bind_blob(m_statement, index, data, size, SQLITE_TRANSIENT), m_sql);
}

void SqliteStatement::bindNull(int index) {
    m_db.check(sqlite3_bind_null(m_statement, index), m_sql);
}

void SqliteStatement::execute() {
    const int code = sqlite3_step(m_statement);
    // Reset comes before the check so that the statement can be bound again even after a failed
    // row, such as a constraint violation.
    sqlite3_reset(m_statement);
    if (code != SQLITE_DONE && code != SQLITE_ROW)
        m_db.check(code, m_sql);
}

bool SqliteStatement::next() {
    const int code = sqlite3_step(m_statement);
    m_db.check(code, m_sql);
    return code == SQLITE_ROW;
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its length: the fetch may convert the value to UTF-8, and the
    // byte count must describe that form. NULL becomes an empty string.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text ? std::string(text, sqlite3_column_bytes(m_statement, column)) : std::string();
}

} // namespace erp
