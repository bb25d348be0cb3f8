#pragma once

#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An incoming invoice as the demo data builds it before writing it: the invoice, its item lines
// or returned items, and everything hanging from it. Days are counted before the reference day
// of the data (DemoCalendar); money in reais, rates and percentages in percent. The writer works
// out the amounts (totals, taxes, installments, cost rows) from these.
namespace erp::demo {

// A share of a value on one commitment account and, optionally, one cost object and asset:
// a fraction of the value being spread (the last share of a list takes the remainder, so the
// shares add up to the cent), or a fixed amount that need not add up.
struct CostShare {
    int account = 0; // CODIGO_EMPENHO
    std::optional<int> costObject;
    std::optional<int> asset; // ID_BEM
    double fraction = 1;
    std::optional<double> fixedValue;
};

// The tax situation codes and rates of an item line, before the amounts are worked out.
struct TaxProfile {
    int cfop = 0;
    char origin = '0';         // goods origin digit in front of the ICMS situation
    std::string icmsSituation; // two digits
    double icmsRate = 0;
    double icmsReduction = 0; // percent of the base left out
    std::string ipiSituation;
    double ipiRate = 0;
    double stRate = 0; // 0: no ICMS ST
    double stReduction = 0;
    double stMargin = 0;          // value added margin of the ST base, percent
    bool stChargedBefore = false; // ST withheld earlier in the chain: base recorded, no value
    std::string pisCofinsSituation;
    double pisRate = 0;
    double cofinsRate = 0;
    double rateDifference = 0; // ICMS rate difference owed by the buyer, points
    bool specificDifferenceBase = false;
};

struct ItemLine {
    int material = 0;
    int warehouse = 0;
    double quantity = 0;
    double unitPrice = 0; // VALOR_UNITARIO_ITEM
    double discountPercent = 0;
    double discountValue = 0;
    double surchargePercent = 0;
    double surchargeValue = 0;
    double freight = 0;
    double expenses = 0;
    TaxProfile taxes;
    std::vector<CostShare> costs; // OBJETO_CUSTO_ITEM_ENTRADA rows
};

struct ReturnedItem {
    int product = 0; // SEQUENCIAL_PRODUTO
    int warehouse = 0;
    double quantity = 0;
    double unitPrice = 0;
    double icmsRate = 0;
    double ipiRate = 0;
};

// An invoice-level tax row (TRIBUTACAO_ENTRADA).
struct InvoiceTax {
    int taxKind = 0;  // CODIGO_TIPO_IMPOSTO
    int taxation = 1; // 1 taxed, 2 exempt, 3 other
    double base = 0;
    double rate = 0;
};

struct Invoice {
    int company = 0;
    qint64 number = 0;
    std::optional<qint64> complement;
    std::string_view kind = "NFE"; // ESPECIE; fixed texts only
    std::string_view series = "1";
    int issuedDaysBefore = 0;
    std::optional<int> issuedAt; // time of day of the issue, seconds; none: midnight
    int enteredDaysBefore = 0;
    std::optional<int> supplier;
    std::optional<int> customer; // set for a customer's return
    int category = 0;
    char origin = 'M';
    std::optional<int> costObject;
    std::optional<int> account;
    std::optional<std::string> note;
    double invoiceFreight = 0; // freight charged on the invoice itself, beyond the items'

    std::vector<ItemLine> items;
    std::vector<ReturnedItem> returned;
    bool customerReturnRecord = false;   // writes a DEVOLUCAO_CLIENTE row
    std::vector<CostShare> invoiceCosts; // NOTA_ENTRADA_CUSTO rows, shares of the invoice total
    // Payable titles, one per entry: days from the issue date to the due date. The total is
    // split evenly (the last takes the remainder); each title's cost rows split it like the
    // invoice's distribution.
    std::vector<int> installmentDays;
    std::vector<InvoiceTax> taxes;
    std::vector<int> purchaseOrderDaysBefore; // one new purchase order per entry
};

} // namespace erp::demo
