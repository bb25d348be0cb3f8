#include "Session.h"

#include <map>
#include <mutex>

namespace korva_erp {

namespace {

// The session of each connection, for the close trace: a session freed while its connection
// stays open (its functions replaced) must not be reached through the trace callback. Never
// destroyed, as a connection may close while the process exits.
std::mutex& sessionsLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<sqlite3*, Session*>& sessions() {
    static auto* byConnection = new std::map<sqlite3*, Session*>;
    return *byConnection;
}

std::string newSessionId() {
    unsigned char bytes[16];
    sqlite3_randomness(sizeof bytes, bytes);
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id += digits[byte >> 4];
        id += digits[byte & 0x0f];
    }
    return id;
}

} // namespace

Session::Session(sqlite3* db)
    : statements(db)
    , m_db(db)
    , m_id(newSessionId()) {
    {
        const std::lock_guard lock(sessionsLock());
        sessions()[db] = this;
    }
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, &Session::traced, nullptr);
}

Session::~Session() {
    const std::lock_guard lock(sessionsLock());
    if (const auto found = sessions().find(m_db);
        found != sessions().end() && found->second == this)
        sessions().erase(found);
}

int Session::traced(unsigned event, void*, void* db, void*) {
    if (event != SQLITE_TRACE_CLOSE)
        return 0;
    const std::lock_guard lock(sessionsLock());
    if (const auto found = sessions().find(static_cast<sqlite3*>(db)); found != sessions().end())
        found->second->statements.clear();
    return 0;
}

int Session::registerFunction(const char* name, int argumentCount, int flags,
                              void (*function)(sqlite3_context*, int, sqlite3_value**)) {
    // SQLite calls the destructor also when the registration fails, so count it first.
    ++m_references;
    return sqlite3_create_function_v2(m_db, name, argumentCount, SQLITE_UTF8 | flags, this,
                                      function, nullptr, nullptr, &Session::release);
}

void Session::release(void* session) {
    auto self = static_cast<Session*>(session);
    if (--self->m_references == 0)
        delete self;
}

Session& sessionOf(sqlite3_context* context) {
    return *static_cast<Session*>(sqlite3_user_data(context));
}

} // namespace korva_erp
