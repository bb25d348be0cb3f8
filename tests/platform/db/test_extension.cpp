// A SQLite loadable extension standing in for the ERP's in the engine tests: SET_ROLE with
// a fixed test password, the session units the after-connect set-up calls, and a record
// of the calls made, so that tests see what ran on a connection.

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <string>

namespace {

std::string calls;     // "ROLE:KORVA_USER;NLS;EMPRESA:1;" and so on
long long company = 0; // the session's current company
const char* const rightPassword = "TESTPASSWORD1";

std::string textArg(sqlite3_value* v) {
    const unsigned char* text = sqlite3_value_text(v);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void setRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string role = textArg(argv[0]);
    if (textArg(argv[1]) != rightPassword) {
        const std::string message =
            "ORA-01979: senha inválida ou ausente para a role '" + role + "'";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return;
    }
    calls += "ROLE:" + role + ";";
    sqlite3_result_null(ctx);
}

void setNls(sqlite3_context* ctx, int, sqlite3_value**) {
    calls += "NLS;";
    sqlite3_result_null(ctx);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    company = sqlite3_value_int64(argv[0]);
    calls += "EMPRESA:" + std::to_string(company) + ";";
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, company);
}

void extCalls(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_text(ctx, calls.c_str(), int(calls.size()), SQLITE_TRANSIENT);
}

void extReset(sqlite3_context* ctx, int, sqlite3_value**) {
    calls.clear();
    company = 0;
    sqlite3_result_null(ctx);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    struct Def {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    const Def defs[] = {
        {"SET_ROLE", 2, setRole},
        {"KORVA__SET_NLS_PARAMETERS", 0, setNls},
        {"KORVA__PKG_KORVA__SET_EMPRESA", 1, setEmpresa},
        {"KORVA__PKG_KORVA__GET_EMPRESA", 0, getEmpresa},
        {"EXT_CALLS", 0, extCalls},
        {"EXT_RESET", 0, extReset},
    };
    for (const Def& d : defs) {
        const int rc = sqlite3_create_function(db, d.name, d.args, SQLITE_UTF8, nullptr, d.fn,
                                               nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}
