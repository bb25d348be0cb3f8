/*
 * Statement wraps one SQLite statement for the length of a scope: the constructor prepares or
 * borrows it, bind() and next() use it, and the destructor finalizes it or hands it back. SQLite
 * failures pass through check(), which throws, so callers need not look at result codes. The free
 * functions build the text of raised errors and format dates and money.
 */
#include "UnitSupport.h"

#include <cmath>
#include <cstdio>

namespace korva_erp {

void raiseApplicationError(int code, std::string_view text, std::string_view unit) {
    // The code comes in negative and is negated for the text: -20101 gives "ORA-20101".
    std::string message = "ORA-" + std::to_string(-code) + ": ";
    message += text;
    message += "\nORA-06512: em \"";
    message += unit;
    message += '"';
    throw UnitError(message);
}

Statement::Statement(sqlite3* db, const char* sql)
    : m_db(db) {
    check(sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr));
}

// Only the pointer to the SQL is kept, and the destructor looks up the cache with it, so the text
// must outlive the Statement.
Statement::Statement(Session& session, const char* sql)
    : m_db(session.db())
    , m_lender(&session)
    , m_sql(sql) {
    check(session.statements.lend(sql, &m_statement, m_cached));
}

Statement::~Statement() {
    if (m_lender)
        m_lender->statements.takeBack(m_sql, m_statement, m_cached);
    else
        sqlite3_finalize(m_statement);
}

void Statement::bind(int index, sqlite3_value* value) {
    check(sqlite3_bind_value(m_statement, index, value));
}

void Statement::bind(int index, sqlite3_int64 value) {
    check(sqlite3_bind_int64(m_statement, index, value));
}

void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end after this call.
    check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
}

bool Statement::next() {
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    check(code);
    return false;
}

sqlite3_int64 Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::string Statement::text(int column) const {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The length is asked after the text, because the conversion to UTF-8 can change it. NULL
    // becomes an empty string.
    return text ? std::string(text, sqlite3_column_bytes(m_statement, column)) : std::string();
}

std::string Statement::blob(int column) const {
    auto bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return bytes ? std::string(bytes, sqlite3_column_bytes(m_statement, column)) : std::string();
}

void Statement::check(int code) const {
    if (code != SQLITE_OK)
        throw UnitError(sqlite3_errmsg(m_db));
}

std::string brazilianDate(std::string_view canonical) {
    if (canonical.size() < 10 || canonical[4] != '-' || canonical[7] != '-')
        return std::string(canonical);
    std::string date;
    date.append(canonical.substr(8, 2)).append("/");
    date.append(canonical.substr(5, 2)).append("/");
    date.append(canonical.substr(0, 4));
    return date;
}

std::string brazilianMoney(double value) {
    const long long cents = std::llround(std::fabs(value) * 100.0);
    std::string whole = std::to_string(cents / 100);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A point goes in where a multiple of three digits remains: 1234567 gets one at i = 1 and
        // i = 4, giving 1.234.567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    char decimals[4];
    std::snprintf(decimals, sizeof decimals, ",%02lld", cents % 100);
    // The sign depends on the rounded cents, so -0.001 prints as 0,00.
    return (value < 0 && cents != 0 ? "-" : "") + grouped + decimals;
}

} // namespace korva_erp
