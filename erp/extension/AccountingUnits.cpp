/*
 * Decides whether an incoming invoice may be posted and keeps the reasons for a refusal in the
 * session until they are written or forgotten. The posting check reads the invoice, tests its
 * entry date against the closed period, then compares the cost distributions with the totals. Its
 * findings go into the session's refusedPosting before the error is raised, because the error ends
 * that SQL call and a later call has to pick them up. The caller therefore runs the posting first
 * and the recording unit second, on the same connection.
 */
#include "UnitSupport.h"
#include "Units.h"

#include <cmath>

// Online accounting: the posting check that refuses an invoice with the marker "CTB_ONLINE",
// and the package that records and resets the inconsistencies of the refused posting.

namespace korva_erp {

namespace {

constexpr const char* postingUnit = "KORVA_FIS.PKG_CONTABILIZACAO_ONLINE";
// Half a cent: sums of binary doubles may be off by a tiny fraction without being reported, while
// a real difference of one cent, such as 249.99 against 250.00, exceeds it.
constexpr double centTolerance = 0.005;

struct Invoice {
    sqlite3_int64 key = 0;
    sqlite3_int64 company = 0;
    sqlite3_int64 number = 0;
    std::string kind;
    std::string series;
    std::string entryDate;
    double total = 0;
};

// Loads the header fields that the checks and messages need. A null key matches no row, since an
// SQL comparison with null is never true, and so ends in the same error as an unknown key.
Invoice readInvoice(sqlite3* db, sqlite3_value* key) {
    Statement invoice(db, "SELECT SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ESPECIE,"
                          " SERIE, DATA_ENTRADA, VALOR_TOTAL"
                          " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
    invoice.bind(1, key);
    if (!invoice.next()) {
        // sqlite3_value_text gives a null pointer for an SQL null, which must not reach
        // std::string; the message then says "nula".
        auto text = reinterpret_cast<const char*>(sqlite3_value_text(key));
        raiseApplicationError(-20101,
                              std::string("Nota de entrada não encontrada (chave ") +
                                  (text ? text : "nula") + ").",
                              postingUnit);
    }
    // The values are matched by position, so the column order of the SELECT, these indexes and the
    // field order of Invoice must change together.
    return {invoice.integer(0), invoice.integer(1), invoice.integer(2), invoice.text(3),
            invoice.text(4),    invoice.text(5),    invoice.real(6)};
}

// The last day of the closed accounting period, empty when none is closed.
std::string closedUntil(sqlite3* db) {
    Statement config(db, "SELECT DATA_FECHAMENTO_CONTABIL FROM KORVA.CONFIG_KORVA");
    return config.next() ? config.text(0) : std::string();
}

// What keeps the invoice from being posted: items without cost distribution or whose
// distribution does not add up, an invoice cost distribution that does not add up, no items.
std::vector<Inconsistency> findInconsistencies(sqlite3* db, const Invoice& invoice) {
    std::vector<Inconsistency> found;
    // Number and series joined by a slash, as in "1234/1", or the number alone when the series is
    // empty.
    const std::string document =
        std::to_string(invoice.number) + (invoice.series.empty() ? "" : "/" + invoice.series);
    // Findings of one invoice differ in their description alone; the identifying fields are
    // repeated in each so that it can become a row by itself.
    auto add = [&](std::string description) {
        found.push_back({invoice.company, invoice.entryDate, invoice.key, invoice.kind, document,
                         std::move(description)});
    };

    // The LEFT JOIN keeps items that have no distribution rows. For those, COUNT over the joined
    // column gives 0 and TOTAL gives 0.0 where SUM would give null. Grouping by item yields one
    // row per item, which is what itemCount relies on.
    Statement items(db, "SELECT I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL, I.VALOR_TOTAL,"
                        " COUNT(O.SEQUENCIAL_OBJETO_CUSTO_ITEM), TOTAL(O.VALOR)"
                        " FROM KORVA_MAT.ITEM_ENTRADA I"
                        " LEFT JOIN KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O"
                        " ON O.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA"
                        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1"
                        " GROUP BY I.SEQUENCIAL_ITEM_ENTRADA ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
    items.bind(1, invoice.key);
    int itemCount = 0;
    while (items.next()) {
        ++itemCount;
        const std::string item = "material " + std::to_string(items.integer(1)) + " (item " +
                                 std::to_string(items.integer(0)) + ")";
        // A missing distribution is told apart from a wrong one by the row count, not the sum, so
        // an item gets at most one of the two messages. With a value of 250.00 and rows of 100.00
        // and 149.99, the count is 2 and the second branch reports the sum.
        if (items.integer(3) == 0) {
            add("O " + item +
                " não tem rateio por objeto de custo: nenhuma conta contábil (empenho) nem "
                "objeto de custo foi informado para o item. Informe o rateio do item na aba "
                "Custos da nota de entrada antes de contabilizá-la; sem ele a contabilização "
                "online não consegue gerar o lançamento de débito da conta de estoque ou de "
                "consumo que corresponde ao almoxarifado do item.");
        } else if (std::fabs(items.real(4) - items.real(2)) > centTolerance) {
            add("O rateio por objeto de custo do " + item + " soma R$ " +
                brazilianMoney(items.real(4)) + ", diferente do valor do item, R$ " +
                brazilianMoney(items.real(2)) + ".");
        }
    }

    // An invoice without ordinary items is still accepted here when it has product return items.
    // The aggregate query yields one row even when nothing matches, so the result of next needs no
    // test.
    Statement returns(db, "SELECT COUNT(*) FROM KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO"
                          " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
    returns.bind(1, invoice.key);
    returns.next();
    if (itemCount == 0 && returns.integer(0) == 0)
        add("A nota de entrada não tem itens: não há valores a contabilizar.");

    Statement distribution(db, "SELECT COUNT(*), TOTAL(VALOR) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"
                               " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
    distribution.bind(1, invoice.key);
    distribution.next();
    // The invoice-level distribution is optional: with no rows there is nothing to compare, and
    // the zero total must not be held against the invoice value.
    if (distribution.integer(0) > 0 &&
        std::fabs(distribution.real(1) - invoice.total) > centTolerance) {
        add("A distribuição financeira da nota soma R$ " + brazilianMoney(distribution.real(1)) +
            ", diferente do valor total da nota, R$ " + brazilianMoney(invoice.total) + ".");
    }
    return found;
}

// KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(key): the online accounting of an
// incoming invoice. Returns 1 when the posting is accepted; refuses it with an error carrying
// "CTB_ONLINE" when the invoice's period is closed (nothing to record) or when it finds
// inconsistencies, which become the session's record for GRAVA_INCONSISTENCIA. Each attempt
// starts a fresh record. Nothing else is written: the stand-in keeps no ledger.
void contabilizaNotaEntrada(sqlite3_context* context, int, sqlite3_value** arguments) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        // Cleared before anything can fail, so that an unknown key or a closed period does not
        // leave the findings of an earlier invoice to be recorded under this attempt.
        session.refusedPosting.clear();
        const Invoice invoice = readInvoice(session.db(), arguments[0]);
        const std::string closed = closedUntil(session.db());
        const std::string reference = "nota de entrada " + std::to_string(invoice.number) +
                                      ", chave " + std::to_string(invoice.key);
        // The first ten characters are year, month and day, which sort as text in date order. The
        // closing day itself is included: with a period closed until 2026-03-31, an entry at 14:00
        // on that day is refused and one on 2026-04-01 goes on to the checks.
        if (!closed.empty() && invoice.entryDate.compare(0, 10, closed, 0, 10) <= 0) {
            raiseApplicationError(-20100,
                                  "CTB_ONLINE: contabilização recusada: o período contábil está "
                                  "encerrado até " +
                                      brazilianDate(closed) + " (" + reference + ").",
                                  postingUnit);
        }
        // Stored before the raise below, which leaves this function; a local list would be lost
        // with it.
        session.refusedPosting = findInconsistencies(session.db(), invoice);
        if (!session.refusedPosting.empty()) {
            raiseApplicationError(-20100,
                                  "CTB_ONLINE: contabilização recusada: " +
                                      std::to_string(session.refusedPosting.size()) +
                                      " inconsistência(s) contábil(eis) na " + reference + ".",
                                  postingUnit);
        }
        sqlite3_result_int(context, 1);
    });
}

// KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: writes the inconsistencies of the
// session's last refused posting into KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, the view that
// tags them with the session.
void gravaInconsistencia(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        // Writing does not empty the record, so a second call inserts the same findings again
        // unless a new posting attempt or ZERA_INCONSISTENCIA comes between. With an empty record
        // nothing is inserted and the result is still null.
        for (const Inconsistency& found : session.refusedPosting) {
            Statement insert(session.db(),
                             "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                             " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                             " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
            insert.bind(1, found.company);
            insert.bind(2, found.date);
            insert.bind(3, found.key);
            insert.bind(4, found.kind);
            insert.bind(5, found.document);
            insert.bind(6, found.description);
            insert.run();
        }
        sqlite3_result_null(context);
    });
}

// KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the refused posting.
void zeraInconsistencia(sqlite3_context* context, int, sqlite3_value**) {
    sessionOf(context).refusedPosting.clear();
    sqlite3_result_null(context);
}

} // namespace

int registerAccountingUnits(Session& session) {
    // The dots of the unit names become double underscores in the SQL function names.
    // SQLITE_DIRECTONLY keeps these functions, which change the session or write rows, from being
    // called inside views and triggers. The first failing registration skips the rest, and its
    // code is returned.
    int code =
        session.registerFunction("KORVA_FIS__PKG_CONTABILIZACAO_ONLINE__CONTABILIZA_NOTA_ENTRADA",
                                 1, SQLITE_DIRECTONLY, contabilizaNotaEntrada);
    if (code == SQLITE_OK)
        code =
            session.registerFunction("KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA",
                                     0, SQLITE_DIRECTONLY, gravaInconsistencia);
    if (code == SQLITE_OK)
        code =
            session.registerFunction("KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA",
                                     0, SQLITE_DIRECTONLY, zeraInconsistencia);
    return code;
}

} // namespace korva_erp
