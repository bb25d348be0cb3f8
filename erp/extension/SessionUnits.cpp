#include "ErpLayout.h"
#include "Pbkdf2.h"
#include "UnitSupport.h"
#include "Units.h"

#include <cmath>

// The session context: identity, database role, national-language settings, current company.

namespace korva_erp {

namespace {

std::string upperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string argumentText(sqlite3_value* value) {
    auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string(text, sqlite3_value_bytes(value)) : std::string();
}

// KORVA_SESSION_ID(): the identifier of this session; the hand-off view and the accounting
// inconsistencies' view show only the rows written under it.
void sessionId(sqlite3_context* context, int, sqlite3_value**) {
    const std::string& id = sessionOf(context).id();
    sqlite3_result_text(context, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
}

// SET_ROLE(role, password): SET ROLE role IDENTIFIED BY password. Enables the role when the
// password matches its stored hash; the password never appears in any message.
void setRole(sqlite3_context* context, int, sqlite3_value** arguments) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        const std::string role = upperAscii(argumentText(arguments[0]));
        Statement stored(session.db(), "SELECT ALGORITMO, ITERACOES, SALT, HASH"
                                       " FROM KORVA.ROLE_BANCO WHERE ROLE = ?1");
        stored.bind(1, role);
        if (!stored.next())
            throw UnitError("ORA-01919: a role '" + role + "' não existe");

        const std::string salt = stored.blob(2);
        const std::string hash = stored.blob(3);
        const bool hasPassword = sqlite3_value_type(arguments[1]) != SQLITE_NULL;
        bool matches = false;
        if (hasPassword && stored.text(0) == erp::layout::roleHashAlgorithm && !hash.empty()) {
            const auto derived = erp::crypto::pbkdf2HmacSha256(
                argumentText(arguments[1]), salt, static_cast<int>(stored.integer(1)), hash.size());
            matches = erp::crypto::constantTimeEqual(
                derived.data(), reinterpret_cast<const std::uint8_t*>(hash.data()), hash.size());
        }
        if (!matches)
            throw UnitError("ORA-01979: senha inválida ou ausente para a role '" + role + "'");
        // Like Oracle's SET ROLE, the named role replaces whatever roles were enabled.
        session.roles = {role};
        sqlite3_result_null(context);
    });
}

// SESSION_ROLE_ENABLED(role): 1 when SET ROLE enabled that role in this session, else 0.
void sessionRoleEnabled(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::string role = upperAscii(argumentText(arguments[0]));
    sqlite3_result_int(context, sessionOf(context).roles.count(role) ? 1 : 0);
}

// KORVA.SET_NLS_PARAMETERS: on the ERP's server it sets the session's date and number formats.
// Here the stored forms are fixed (canonical date-time text, decimal point), so there is
// nothing to set; the unit exists so that a connection's set-up runs as against the server.
void setNlsParameters(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_null(context);
}

// KORVA.PKG_KORVA.SET_EMPRESA(code): makes that company the session's current one; null clears it.
void setEmpresa(sqlite3_context* context, int, sqlite3_value** arguments) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        sqlite3_value* code = arguments[0];
        const int type = sqlite3_value_numeric_type(code);
        if (type == SQLITE_NULL) {
            session.company.reset();
        } else if (type == SQLITE_INTEGER) {
            session.company = sqlite3_value_int64(code);
        } else if (type == SQLITE_FLOAT &&
                   std::trunc(sqlite3_value_double(code)) == sqlite3_value_double(code)) {
            session.company = static_cast<sqlite3_int64>(sqlite3_value_double(code));
        } else {
            throw UnitError("ORA-06502: PL/SQL: erro numérico ou de valor: código de empresa '" +
                            argumentText(code) + "' inválido");
        }
        sqlite3_result_null(context);
    });
}

// KORVA.PKG_KORVA.GET_EMPRESA: the session's current company, null before any SET_EMPRESA.
void getEmpresa(sqlite3_context* context, int, sqlite3_value**) {
    const Session& session = sessionOf(context);
    if (session.company)
        sqlite3_result_int64(context, *session.company);
    else
        sqlite3_result_null(context);
}

} // namespace

int registerSessionUnits(Session& session) {
    int code = session.registerFunction("KORVA_SESSION_ID", 0, SQLITE_INNOCUOUS, sessionId);
    if (code == SQLITE_OK)
        code = session.registerFunction("SET_ROLE", 2, SQLITE_DIRECTONLY, setRole);
    if (code == SQLITE_OK)
        code = session.registerFunction("SESSION_ROLE_ENABLED", 1, 0, sessionRoleEnabled);
    if (code == SQLITE_OK)
        code = session.registerFunction("KORVA__SET_NLS_PARAMETERS", 0, 0, setNlsParameters);
    if (code == SQLITE_OK)
        code = session.registerFunction("KORVA__PKG_KORVA__SET_EMPRESA", 1, 0, setEmpresa);
    if (code == SQLITE_OK)
        code = session.registerFunction("KORVA__PKG_KORVA__GET_EMPRESA", 0, 0, getEmpresa);
    return code;
}

} // namespace korva_erp
