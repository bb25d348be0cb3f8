#pragma once

#include "ExtensionApi.h"

#include <map>
#include <string>
#include <string_view>

namespace korva_erp {

// The prepared statements of one connection's units, by SQL text, kept from call to call so that
// a unit called once per row of a report prepares its statements once. A statement is lent to
// one user at a time and comes back reset with its bindings cleared; a user that finds it lent
// (a unit running inside its own statement) gets a private one instead. Statements prepared with
// sqlite3_prepare_v2 prepare themselves again after a schema change. Every statement is finalized
// by clear() or by the destructor; the connection cannot close while one is left.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db)
        : m_db(db) {}
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Lends the statement of `sql`, preparing it when needed; `cached` tells whether it belongs
    // to the cache. Returns SQLite's result code; *statement is null on failure.
    int lend(std::string_view sql, sqlite3_stmt** statement, bool& cached);
    // Takes back a statement lent for `sql` (a private one is finalized).
    void takeBack(std::string_view sql, sqlite3_stmt* statement, bool cached);
    // Finalizes every statement not lent out.
    void clear();

private:
    struct Entry {
        sqlite3_stmt* statement = nullptr;
        bool lent = false;
    };

    sqlite3* m_db;
    std::map<std::string, Entry, std::less<>> m_entries;
};

} // namespace korva_erp
