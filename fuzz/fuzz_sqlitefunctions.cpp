// The SQLite function pack on an in-memory connection: a function of the pack called with
// random arguments (NULL, integers, any double, texts that may read as numbers, blobs).
// Properties: every call gives a value or an Oracle error ("ORA-nnnnn: ..."), never a
// crash; a deterministic function gives the same result when called again.

#include "FuzzInput.h"
#include "SqliteFunctions.h"

#include <sqlite3.h>

#include <array>

using fuzz::require;

namespace {

// The input picks one of these by index, so the order of the names decides which function a saved
// input calls.
constexpr std::array functionNames = {
    "ORA_DECODE", "ORA_NVL",     "ORA_UPPER",   "ORA_LOWER",         "ORA_SUBSTR",  "ORA_TO_CHAR",
    "ORA_TRUNC",  "ORA_SIGN",    "ORA_LEAST",   "ORA_GREATEST",      "ORA_REPLACE", "ORA_STR",
    "ORA_CONCAT", "ORA_DIVISOR", "ORA_SYSDATE", "SESSION_USER_NAME",
};
// The functions named here may answer differently on a second call, so their results are not
// compared. They are still called once and must give a value or an Oracle error.
constexpr const char* nonDeterministic[] = {"ORA_SYSDATE"};

// Opened on the first call and then shared by all inputs, because functions are registered per
// connection and doing that for each input would be slow.
sqlite3* connection() {
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        if (sqlite3_open(":memory:", &h) != SQLITE_OK)
            fuzz::fail("cannot open an in-memory database");
        db::installSqliteFunctions(h, QStringLiteral("fuzz"));
        return h;
    }();
    return handle;
}

// Draws the type first and then the value, from the same input. The index counts from 1, as SQLite
// numbers its parameters.
void bindArgument(sqlite3_stmt* statement, int index, fuzz::FuzzInput& in) {
    switch (in.choice(5)) {
    case 0:
        sqlite3_bind_null(statement, index);
        break;
    case 1:
        sqlite3_bind_int64(statement, index, in.raw<sqlite3_int64>());
        break;
    case 2:
        sqlite3_bind_double(statement, index, in.raw<double>());
        break;
    case 3: {
        const QByteArray text = in.bytesToNul();
        // SQLITE_TRANSIENT makes SQLite take its own copy. The byte array ends with this case,
        // long before the statement is stepped.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray blob = in.bytesToNul();
        sqlite3_bind_blob(statement, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// The result's type and bytes, or the error, as one comparable text.
QByteArray step(sqlite3_stmt* statement) {
    // Runs the statement once and leaves it reset on both ways out, so that the caller can step it
    // again. A reset keeps the bound arguments.
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) {
        // Copied into a byte array before the reset, as SQLite may change its message buffer with
        // the next call.
        const QByteArray message = sqlite3_errmsg(sqlite3_db_handle(statement));
        require(rc == SQLITE_ERROR && message.startsWith("ORA-"), "not a value nor an Oracle error",
                QString::fromUtf8(message));
        sqlite3_reset(statement);
        return "error " + message;
    }
    const int type = sqlite3_column_type(statement, 0);
    // The type number goes in front so that equal digits of different types stay apart: the
    // integer 1 gives "1 1" and the float 1.0 gives "2 1". Floats are written with 17 digits,
    // enough to tell any two finite doubles apart.
    QByteArray result = QByteArray::number(type) + ' ';
    if (type == SQLITE_INTEGER)
        result += QByteArray::number(sqlite3_column_int64(statement, 0));
    else if (type == SQLITE_FLOAT)
        result += QByteArray::number(sqlite3_column_double(statement, 0), 'g', 17);
    else if (type != SQLITE_NULL)
        result += QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                             sqlite3_column_bytes(statement, 0));
    // The column's bytes are valid only until the next step, so the result is built before this
    // check.
    require(sqlite3_step(statement) == SQLITE_DONE, "more than one row");
    sqlite3_reset(statement);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    // Builds a call with 0 to 5 placeholders; ORA_NVL with two gives "SELECT ORA_NVL(?, ?)".
    const char* name = functionNames[in.choice(functionNames.size())];
    const int argc = int(in.choice(6));
    QByteArray sql = QByteArray("SELECT ") + name + '(';
    for (int i = 0; i < argc; ++i)
        sql += i == 0 ? "?" : ", ?";
    sql += ')';

    // Stays null when preparing fails, so the early return has nothing to finalize.
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(connection(), sql.constData(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        // Only SESSION_USER_NAME is registered for one count of arguments.
        require(qstrcmp(name, "SESSION_USER_NAME") == 0 && argc != 0, "prepare failed",
                QString::fromUtf8(sqlite3_errmsg(connection())));
        return 0;
    }
    for (int i = 1; i <= argc; ++i)
        bindArgument(statement, i, in);
    // The second run below uses the same statement and the same bound arguments, so a difference
    // can only come from the function.
    const QByteArray first = step(statement);
    if (std::find_if(std::begin(nonDeterministic), std::end(nonDeterministic), [&](const char* n) {
            return qstrcmp(n, name) == 0;
        }) == std::end(nonDeterministic))
        require(step(statement) == first, "same call, different result",
                QString::fromUtf8(sql + " : " + first));
    sqlite3_finalize(statement);
    return 0;
}
