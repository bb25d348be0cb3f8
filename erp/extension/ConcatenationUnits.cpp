#include "UnitSupport.h"
#include "Units.h"

// One text per invoice key, for the check report's order and due-date lines. The check report's
// main statement calls these once per row: their statements come from the session's cache.

namespace korva_erp {

namespace {

void resultText(sqlite3_context* context, const std::string& text) {
    // Oracle's rule: an empty text is null.
    if (text.empty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(key): the purchase orders that the
// invoice delivered, "4512 de 02/03/2026, 4519 de 05/03/2026"; null when there are none.
void concatenaOrdemCompra(sqlite3_context* context, int, sqlite3_value** arguments) {
    guarded(context, [&] {
        Statement orders(sessionOf(context),
                         "SELECT DISTINCT OC.NUMERO_ORDEM_COMPRA, OC.DATA_EMISSAO"
                         " FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E"
                         " JOIN KORVA_MAT.ORDEM_COMPRA OC"
                         " ON OC.NUMERO_ORDEM_COMPRA = E.NUMERO_ORDEM_COMPRA"
                         " WHERE E.SEQUENCIAL_NOTA_ENTRADA = ?1"
                         " ORDER BY OC.NUMERO_ORDEM_COMPRA");
        orders.bind(1, arguments[0]);
        std::string text;
        while (orders.next()) {
            if (!text.empty())
                text += ", ";
            text += std::to_string(orders.integer(0)) + " de " + brazilianDate(orders.text(1));
        }
        resultText(context, text);
    });
}

// KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_VENCIMENTO_NOTA(key): the due dates and values of the
// invoice's payable titles, "15/04/2026 R$ 1.234,56; 15/05/2026 R$ 1.234,56"; null when none.
void concatenaVencimentoNota(sqlite3_context* context, int, sqlite3_value** arguments) {
    guarded(context, [&] {
        Statement titles(sessionOf(context),
                         "SELECT DATA_VENCIMENTO, VALOR FROM KORVA_FIN.TITULO_PAGAR"
                         " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1"
                         " ORDER BY DATA_VENCIMENTO, PARCELA, SEQUENCIAL_TITULO_PAGAR");
        titles.bind(1, arguments[0]);
        std::string text;
        while (titles.next()) {
            if (!text.empty())
                text += "; ";
            text += brazilianDate(titles.text(0)) + " R$ " + brazilianMoney(titles.real(1));
        }
        resultText(context, text);
    });
}

} // namespace

int registerConcatenationUnits(Session& session) {
    int code = session.registerFunction(
        "KORVA_MAT__PKG_ORDEM_COMPRA_ENTREGUE__CONCATENA_ORDEM_COMPRA", 1, 0, concatenaOrdemCompra);
    if (code == SQLITE_OK)
        code = session.registerFunction("KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_VENCIMENTO_NOTA", 1,
                                        0, concatenaVencimentoNota);
    return code;
}

} // namespace korva_erp
