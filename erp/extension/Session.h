#pragma once

#include "ExtensionApi.h"
#include "StatementCache.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korva_erp {

// One inconsistency found by a refused accounting posting: a future row of
// KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO.
struct Inconsistency {
    sqlite3_int64 company = 0;
    std::string date; // canonical 'YYYY-MM-DD HH:MM:SS'
    sqlite3_int64 key = 0;
    std::string kind;
    std::string document;
    std::string description;
};

// What the ERP keeps per database session, as Oracle keeps package variables per session: the
// session's identity, its current company, its enabled roles and the inconsistencies of its last
// refused accounting posting; and the prepared statements of the units called once per row. One
// object per connection, shared by every function the extension registers there; the last
// function to be dropped (at sqlite3_close) frees it.
//
// sqlite3_close refuses to close a connection that still has prepared statements, and drops the
// functions only after closing, so the cached statements are finalized earlier: the session
// watches the connection's close through its trace callback (SQLITE_TRACE_CLOSE), which SQLite
// calls before it checks. A connection has one trace callback: a caller that sets another one
// takes the watch away, and sqlite3_close then fails on the connection once a unit that caches
// its statements has run there.
class Session {
public:
    explicit Session(sqlite3* db);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* db() const { return m_db; }
    // A random identifier, unique among all sessions of all processes; tags the hand-off rows
    // and the recorded accounting inconsistencies.
    const std::string& id() const { return m_id; }

    std::optional<sqlite3_int64> company;
    std::set<std::string> roles; // upper case
    std::vector<Inconsistency> refusedPosting;
    StatementCache statements;

    // Registers one function with this session as its user data and takes a reference for it.
    int registerFunction(const char* name, int argumentCount, int flags,
                         void (*function)(sqlite3_context*, int, sqlite3_value**));

private:
    static void release(void* session);
    static int traced(unsigned event, void* context, void* db, void* detail);

    sqlite3* m_db;
    std::string m_id;
    int m_references = 0; // functions registered with this session
};

// The session of the connection a function runs on.
Session& sessionOf(sqlite3_context* context);

} // namespace korva_erp
