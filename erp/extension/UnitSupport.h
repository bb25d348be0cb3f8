#pragma once

#include "ExtensionApi.h"
#include "Session.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace korva_erp {

// A failure of a stored unit; its text becomes the SQL error of the calling statement.
class UnitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error an ERP unit raises on purpose (Oracle's RAISE_APPLICATION_ERROR): the code
// (-20000 to -20999) and the operator's Portuguese text on the first line, the raising unit on
// the second, as the server reports them: "ORA-20101: text\nORA-06512: em \"UNIT\"".
[[noreturn]] void raiseApplicationError(int code, std::string_view text, std::string_view unit);

// Runs a unit's body and turns any escaping failure into the statement's error, so that no C++
// exception ever crosses into SQLite.
template <typename Body> void guarded(sqlite3_context* context, Body&& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// A prepared statement on the session's connection; failures throw UnitError with SQLite's
// message.
class Statement {
public:
    // Prepared for this use and finalized at its end: for units called now and then.
    Statement(sqlite3* db, const char* sql);
    // Borrowed from the session's cache and handed back reset: for units called once per row.
    Statement(Session& session, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, sqlite3_value* value);
    void bind(int index, sqlite3_int64 value);
    void bind(int index, std::string_view text);

    // Steps once; true while a row is there.
    bool next();
    void run() { next(); }

    sqlite3_int64 integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;

private:
    void check(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    Session* m_lender = nullptr;
    const char* m_sql = nullptr;
    bool m_cached = false;
};

// 'YYYY-MM-DD HH:MM:SS' as dd/mm/yyyy; other text unchanged.
std::string brazilianDate(std::string_view canonical);
// Money with two decimals in the Brazilian form: 1.234,56 and -0,50.
std::string brazilianMoney(double value);

} // namespace korva_erp
