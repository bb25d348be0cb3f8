#include "Session.h"

namespace korva_erp {

namespace {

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
    : m_db(db)
    , m_id(newSessionId()) {}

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
