#include "ErpLayout.h"
#include "Units.h"

#include "ExtensionApi.h"

#include <filesystem>
#include <string>
#include <vector>

SQLITE_EXTENSION_INIT1

// Entry point of the ERP's SQLite extension. Loaded on a connection to DIR/korva.db, it attaches
// the schema files that sit next to it under their schema names and registers the stored units
// with a session state of their own.

namespace {

bool isAttached(sqlite3* db, std::string_view schema) {
    sqlite3_stmt* query = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_database_list WHERE name = ?1 COLLATE NOCASE",
                           -1, &query, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(query, 1, schema.data(), static_cast<int>(schema.size()), SQLITE_STATIC);
        found = sqlite3_step(query) == SQLITE_ROW;
    }
    sqlite3_finalize(query);
    return found;
}

// A second load on the same connection keeps the session it already has (its identity tags the
// hand-off rows written so far).
bool isLoaded(sqlite3* db) {
    sqlite3_stmt* probe = nullptr;
    const int code = sqlite3_prepare_v2(db, "SELECT KORVA_SESSION_ID()", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    return code == SQLITE_OK;
}

std::string execute(sqlite3* db, const std::string& sql, const std::string& path = {}) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    if (code == SQLITE_OK && !path.empty())
        code = sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    if (code == SQLITE_OK)
        code = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    std::string error = code == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return error;
}

// Whether the main file reads as a database; the failure, empty when it does.
std::string readable(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int code =
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM main.sqlite_master", -1, &statement, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_step(statement) == SQLITE_ROW ? SQLITE_OK : SQLITE_ERROR;
    std::string error = code == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return error;
}

// Attaches each schema file not attached yet; all or none. Returns the failure, empty on success.
std::string attachSchemas(sqlite3* db) {
    const char* mainPath = sqlite3_db_filename(db, "main");
    if (!mainPath || !*mainPath)
        return "korva_erp_sqlite: the connection has no database file; open the ERP database's " +
               std::string(erp::layout::mainFile);
    const std::filesystem::path directory = std::filesystem::path(mainPath).parent_path();
    // SQLite reads the main file's header at the first statement, the first ATTACH here: a
    // damaged main file would be reported as the schema file that was being attached.
    if (const std::string error = readable(db); !error.empty())
        return "korva_erp_sqlite: cannot read the ERP database " + std::string(mainPath) + ": " +
               error;

    std::vector<std::string> attached;
    std::string error;
    for (const auto& schema : erp::layout::schemaFiles) {
        if (isAttached(db, schema.schema))
            continue;
        const std::string name(schema.schema);
        const std::filesystem::path file = directory / schema.file;
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(file, ignored)) {
            error = "korva_erp_sqlite: schema " + name + " missing: no file " + file.string();
            break;
        }
        error = execute(db, "ATTACH DATABASE ?1 AS " + name, file.string());
        if (!error.empty()) {
            error =
                "korva_erp_sqlite: cannot attach " + file.string() + " as " + name + ": " + error;
            break;
        }
        attached.push_back(name);
    }
    if (!error.empty()) {
        for (const std::string& name : attached)
            execute(db, "DETACH DATABASE " + name);
    }
    return error;
}

std::string registerUnits(sqlite3* db) {
    auto session = new korva_erp::Session(db);
    int code = korva_erp::registerSessionUnits(*session);
    if (code == SQLITE_OK)
        code = korva_erp::registerErrorUnits(*session);
    if (code == SQLITE_OK)
        code = korva_erp::registerAccountingUnits(*session);
    if (code == SQLITE_OK)
        code = korva_erp::registerConcatenationUnits(*session);
    return code == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(db));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
sqlite3_korvaerp_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    std::string error;
    try {
        if (isLoaded(db))
            return SQLITE_OK;
        error = attachSchemas(db);
        if (error.empty())
            error = registerUnits(db);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (error.empty())
        return SQLITE_OK;
    if (errorMessage)
        *errorMessage = sqlite3_mprintf("%s", error.c_str());
    return SQLITE_ERROR;
}

// The entry point SQLite derives from the file name (libkorva_erp_sqlite.so) when the loader
// names none, so that loading by path alone works too.
extern "C" __attribute__((visibility("default"))) int
sqlite3_korvaerpsqlite_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
    return sqlite3_korvaerp_init(db, errorMessage, api);
}
