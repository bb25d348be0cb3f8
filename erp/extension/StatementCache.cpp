/*
 * Each use of a statement is a pair of calls: lend() sets `cached`, and takeBack() must get that
 * flag back with the same text, since the flag alone decides between finalizing the statement and
 * marking its entry free. clear() may run between the two; it passes over entries still lent, so a
 * running statement survives it.
 */
#include "StatementCache.h"

namespace korva_erp {

StatementCache::~StatementCache() {
    for (auto& [sql, entry] : m_entries)
        sqlite3_finalize(entry.statement);
}

int StatementCache::lend(std::string_view sql, sqlite3_stmt** statement, bool& cached) {
    const auto found = m_entries.find(sql);
    if (found != m_entries.end() && !found->second.lent) {
        found->second.lent = true;
        *statement = found->second.statement;
        cached = true;
        return SQLITE_OK;
    }
    const int code =
        sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
        return code;
    }
    // An entry found at this point is lent, so the new statement stays private. Text without an
    // entry is stored, marked as lent from the start.
    cached = found == m_entries.end();
    if (cached)
        m_entries.emplace(std::string(sql), Entry{*statement, true});
    return SQLITE_OK;
}

void StatementCache::takeBack(std::string_view sql, sqlite3_stmt* statement, bool cached) {
    if (!cached) {
        sqlite3_finalize(statement);
        return;
    }
    // The result code repeats the last step's failure, which the user has seen already.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (const auto found = m_entries.find(sql); found != m_entries.end())
        found->second.lent = false;
}

void StatementCache::clear() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.lent) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second.statement);
        it = m_entries.erase(it);
    }
}

} // namespace korva_erp
