#include "SqliteFunctions.h"

// The pack calls the library by its own symbols, not through the extension routine table.
#define SQLITE_CORE 1
#include <sqlite3ext.h>

#include <exception>

// The engine's function pack as a SQLite loadable extension, so that the sqlite3 shell can
// run the statements exactly as the engine translates them:
//   .load libbench_orafunctions sqlite3_orafunctions_init
// The pack calls the SQLite library directly, which is only sound when the shell uses the
// same shared library; the entry point refuses to load into any other.

extern "C" __attribute__((visibility("default"))) int
sqlite3_orafunctions_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
    const auto fail = [&](const char* message) {
        if (errorMessage)
            *errorMessage = api->mprintf("orafunctions: %s", message);
        return SQLITE_ERROR;
    };
    // A shell with its own copy of SQLite hands in its own routines; ours would then act on
    // a handle of a different library.
    if (api->create_function_v2 != &sqlite3_create_function_v2)
        return fail("the host does not use the shared libsqlite3 this extension links");
    try {
        db::installSqliteFunctions(db, QStringLiteral("BENCH"));
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
    return SQLITE_OK;
}
