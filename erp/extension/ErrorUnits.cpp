#include "UnitSupport.h"
#include "Units.h"

#include <cctype>

// The operator's wording of error messages.

namespace korva_erp {

namespace {

// Where "ORA-20nnn: " starts in the message: the code range of the ERP's own application
// errors (raiseApplicationError). npos when there is none.
std::size_t applicationErrorAt(const std::string& message) {
    for (std::size_t at = message.find("ORA-20"); at != std::string::npos;
         at = message.find("ORA-20", at + 1)) {
        const std::size_t digits = at + 6;
        if (message.size() >= digits + 5 &&
            std::isdigit(static_cast<unsigned char>(message[digits])) &&
            std::isdigit(static_cast<unsigned char>(message[digits + 1])) &&
            std::isdigit(static_cast<unsigned char>(message[digits + 2])) &&
            message.compare(digits + 3, 2, ": ") == 0)
            return at;
    }
    return std::string::npos;
}

// KORVA.PKG_ERRO.MENSAGEM_ERRO(message): for an application error of the ERP, its Portuguese
// text alone (no code, no raising unit, nothing a driver added around it); any other message
// unchanged.
void mensagemErro(sqlite3_context* context, int, sqlite3_value** arguments) {
    guarded(context, [&] {
        auto raw = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
        if (!raw) {
            sqlite3_result_null(context);
            return;
        }
        const std::string message(raw, sqlite3_value_bytes(arguments[0]));
        const std::size_t at = applicationErrorAt(message);
        if (at == std::string::npos) {
            sqlite3_result_value(context, arguments[0]);
            return;
        }
        const std::size_t begin = at + 11;
        std::size_t end = message.find('\n', begin);
        if (end == std::string::npos)
            end = message.size();
        while (end > begin && std::isspace(static_cast<unsigned char>(message[end - 1])))
            --end;
        const std::string text = message.substr(begin, end - begin);
        sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    });
}

} // namespace

int registerErrorUnits(Session& session) {
    return session.registerFunction("KORVA__PKG_ERRO__MENSAGEM_ERRO", 1,
                                    SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, mensagemErro);
}

} // namespace korva_erp
