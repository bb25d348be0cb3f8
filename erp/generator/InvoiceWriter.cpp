/*
 * Turns one Invoice into rows of the KORVA_MAT, KORVA_VEN and KORVA_FIN tables, working out the
 * amounts on the way. The amounts of the item lines are computed first, because the invoice row
 * goes out before its items and already carries their sums; items, return record, cost rows,
 * titles, taxes and purchase orders follow, tied to the invoice by its key. Each table has its own
 * sink and its own counter, raised by one per row, so keys depend on the order of the calls to
 * write.
 */
#include "InvoiceWriter.h"

#include "BrazilianDocuments.h"
#include "DemoCalendar.h"
#include "DemoCatalog.h"
#include "MasterData.h"

#include <cmath>

namespace erp::demo {

namespace {

// Rounds to the cent, halves away from zero: 0.125 becomes 0.13.
double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Four decimals for the unit cost, where whole cents would lose too much once multiplied by a
// quantity.
double round4(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

// The values of shares of a total: fractions rounded to the cent with the remainder on the last
// fractional share, or fixed values as given.
std::vector<double> splitShares(double total, const std::vector<CostShare>& shares) {
    // Three shares of a third of 100.00 give 33.33 each, 99.99 together, so the last becomes
    // 33.34. Fixed values stay out of the sum: a fixed 30.00 beside a fraction of 1 gives 30.00
    // and 100.00.
    std::vector<double> values(shares.size());
    double assigned = 0;
    std::size_t last = shares.size();
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (shares[i].fixedValue) {
            values[i] = *shares[i].fixedValue;
        } else {
            values[i] = round2(total * shares[i].fraction);
            assigned += values[i];
            last = i;
        }
    }
    // The last fractional share takes all that is left, not just the rounding: fractions 0.5 and
    // 0.2 of 100.00 give 50.00 and 50.00. With fixed values alone, last is still one past the end
    // and nothing is adjusted.
    if (last < shares.size())
        values[last] = round2(values[last] + total - assigned);
    return values;
}

} // namespace

// The worked-out amounts of one item line, kept from the sums in write to the row in writeItem so
// that both use the same rounded figures. The ICMS, IPI and PIS bases are filled in even where the
// situation is not taxed and the value is 0.
struct InvoiceWriter::ItemAmounts {
    double gross = 0; // VALOR_TOTAL: quantity times unit price
    double discount = 0;
    double surcharge = 0;
    double icmsBase = 0, icmsValue = 0;
    double ipiBase = 0, ipiValue = 0;
    double stBase = 0, stValue = 0;
    double pisBase = 0, pisValue = 0, cofinsValue = 0;
    std::optional<double> differenceBase, differenceValue;
    double unitCost = 0;
};

// The order of each column list fixes the numbers in the bind calls: the nth column takes bind(n),
// so adding or moving a column means renumbering that table's binds. m_invoiceCost and m_titleCost
// must keep matching column orders, since writeCosts fills both.
InvoiceWriter::InvoiceWriter(RowTarget& target, const MasterData& master,
                             const DemoCalendar& calendar)
    : m_master(master)
    , m_calendar(calendar)
    , m_invoice(target, "KORVA_MAT.NOTA_ENTRADA",
                "SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, NUMERO_COMPLEMENTO, "
                "ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, "
                "SEQUENCIAL_CATEGORIA_ENTRADA, ORIGEM, TOTAL_PRODUTOS, DESCONTOS, FRETE, "
                "DESPESAS_ACESSORIAS, VALOR_IPI, VALOR_ICMS_ST, VALOR_TOTAL, CODIGO_OBJETO_CUSTO, "
                "CODIGO_EMPENHO, CHAVE_ACESSO, OBSERVACAO")
    , m_item(
          target, "KORVA_MAT.ITEM_ENTRADA",
          "SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
          "CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, VALOR_TOTAL, "
          "PERCENTUAL_DESCONTO, VALOR_DESCONTO, PERCENTUAL_ACRESCIMO, VALOR_ACRESCIMO, "
          "VALOR_FRETE, DESPESAS_ACESSORIAS, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, "
          "CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_ICMS, ICMS, ALIQUOTA_ICMS_NFE, "
          "REDUCAO_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_IPI, IPI, "
          "ALIQUOTA_IPI_NFE, BASE_CALCULO_IPI, VALOR_IPI, ALIQUOTA_ICMS_ST, "
          "ALIQUOTA_REDUCAO_ICMS_ST, BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST, SITUACAO_TRIBUTARIA_PIS, "
          "ALIQUOTA_PIS, BASE_CALCULO_PIS, VALOR_PIS_NFE, SITUACAO_TRIBUTARIA_COFINS, "
          "ALIQUOTA_COFINS, BASE_CALCULO_COFINS, VALOR_COFINS_NFE, DIFERENCIAL_ALIQUOTA, "
          "BASE_DIFERENCIAL_ALIQUOTA, VALOR_DIFERENCIAL_ALIQUOTA")
    , m_itemCost(target, "KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                 "SEQUENCIAL_OBJETO_CUSTO_ITEM, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, "
                 "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, "
                 "ID_BEM, VALOR")
    , m_returnedItem(
          target, "KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO",
          "SEQUENCIAL_ITEM_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_PRODUTO, "
          "CODIGO_ALMOXARIFADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, ICMS, IPI, VALOR_IPI")
    , m_returnRecord(
          target, "KORVA_VEN.DEVOLUCAO_CLIENTE",
          "SEQUENCIAL_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_CLIENTE, DATA_DEVOLUCAO, MOTIVO")
    , m_invoiceCost(target, "KORVA_MAT.NOTA_ENTRADA_CUSTO",
                    "SEQUENCIAL_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, "
                    "CODIGO_OBJETO_CUSTO, VALOR")
    , m_title(target, "KORVA_FIN.TITULO_PAGAR",
              "SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
              "CODIGO_FORNECEDOR, NUMERO_TITULO, PARCELA, DATA_EMISSAO, DATA_VENCIMENTO, VALOR")
    , m_titleCost(target, "KORVA_FIN.CUSTO_TITULO_PAGAR",
                  "SEQUENCIAL_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                  "CODIGO_OBJETO_CUSTO, VALOR")
    , m_tax(
          target, "KORVA_MAT.TRIBUTACAO_ENTRADA",
          "SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, "
          "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO")
    , m_order(target, "KORVA_MAT.ORDEM_COMPRA",
              "NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, DATA_EMISSAO")
    , m_orderDelivered(target, "KORVA_MAT.ORDEM_COMPRA_ENTREGUE",
                       "SEQUENCIAL_ORDEM_ENTREGUE, NUMERO_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA") {}

// The order of the steps matters: ST needs the ICMS and IPI values, PIS and COFINS need the ICMS
// value, and the unit cost needs IPI and ST.
InvoiceWriter::ItemAmounts InvoiceWriter::amountsOf(const ItemLine& item) const {
    const TaxProfile& taxes = item.taxes;
    ItemAmounts a;
    a.gross = round2(item.quantity * item.unitPrice);
    // The percentage and the fixed amount add up: 10 percent of a gross 200.00 plus 5.00 is 25.00.
    // The surcharge is also taken on the gross value, not on the discounted one.
    a.discount = round2(a.gross * item.discountPercent / 100.0) + item.discountValue;
    a.surcharge = round2(a.gross * item.surchargePercent / 100.0) + item.surchargeValue;
    const double net = a.gross - a.discount + a.surcharge + item.freight + item.expenses;

    const bool icmsTaxed = catalog::taxationOf(catalog::icmsSituations(), taxes.icmsSituation) == 1;
    // The reduction is the part left out: 20 percent off a net value of 1000.00 leaves 800.00, and
    // at 18 percent the ICMS is 144.00.
    a.icmsBase = round2(net * (1.0 - taxes.icmsReduction / 100.0));
    a.icmsValue = icmsTaxed ? round2(a.icmsBase * taxes.icmsRate / 100.0) : 0.0;

    const bool ipiTaxed = catalog::taxationOf(catalog::ipiSituations(), taxes.ipiSituation) == 1;
    // Surcharge, freight and expenses count in net but not in the IPI base.
    a.ipiBase = round2(a.gross - a.discount);
    a.ipiValue = ipiTaxed ? round2(a.ipiBase * taxes.ipiRate / 100.0) : 0.0;

    if (taxes.stRate > 0) {
        // A net value of 1000.00 with IPI of 100.00 and a margin of 40 percent gives a base of
        // 1540.00. At 18 percent that is 277.20, and less an ICMS of 180.00 the ST value is 97.20.
        a.stBase = round2((net + a.ipiValue) * (1.0 + taxes.stMargin / 100.0) *
                          (1.0 - taxes.stReduction / 100.0));
        // ST withheld earlier keeps its base on record but adds nothing to the invoice total. The
        // floor of 0 covers an ICMS value above the ST, which a large ST reduction can cause.
        if (!taxes.stChargedBefore)
            a.stValue = std::max(0.0, round2(a.stBase * taxes.stRate / 100.0) - a.icmsValue);
    }

    // ICMS is no part of the PIS and COFINS base.
    const bool pisCofinsTaxed =
        catalog::taxationOf(catalog::pisCofinsSituations(), taxes.pisCofinsSituation) == 1;
    // An untaxed ICMS has the value 0, so the base is then the whole net value.
    a.pisBase = round2(net - a.icmsValue);
    a.pisValue = pisCofinsTaxed ? round2(a.pisBase * taxes.pisRate / 100.0) : 0.0;
    a.cofinsValue = pisCofinsTaxed ? round2(a.pisBase * taxes.cofinsRate / 100.0) : 0.0;

    if (taxes.rateDifference > 0) {
        // The buyer's state charges the difference on the value with IPI ("base dupla") when
        // its own base is kept; otherwise on the ICMS base.
        if (taxes.specificDifferenceBase)
            a.differenceBase = round2(net + a.ipiValue);
        // A difference of 6 points gives 60.00 on an ICMS base of 1000.00, or 66.00 on a base of
        // its own of 1100.00.
        a.differenceValue =
            round2(a.differenceBase.value_or(a.icmsBase) * taxes.rateDifference / 100.0);
    }
    // The cost of one unit after discount, freight, IPI and ST: 1197.20 over 16 units is 74.825.
    // The quantity must not be 0.
    a.unitCost = round4((net + a.ipiValue + a.stValue) / item.quantity);
    return a;
}

// Keys count up by call, so the fixed invoices get the keys of DemoScenarios.h only when they are
// written first and in that order.
qint64 InvoiceWriter::write(const Invoice& invoice) {
    const qint64 key = ++m_invoiceKey;
    std::vector<ItemAmounts> amounts;
    amounts.reserve(invoice.items.size());
    double products = 0, discounts = 0, surcharges = 0, freight = invoice.invoiceFreight;
    double expenses = 0, ipi = 0, st = 0;
    for (const ItemLine& item : invoice.items) {
        amounts.push_back(amountsOf(item));
        const ItemAmounts& a = amounts.back();
        products += a.gross;
        discounts += a.discount;
        surcharges += a.surcharge;
        freight += item.freight;
        expenses += item.expenses;
        ipi += a.ipiValue;
        st += a.stValue;
    }
    // Returned items add only their value and IPI to the sums. writeReturnedItem repeats these two
    // roundings, and both places must stay alike for the rows to add up to the invoice.
    for (const ReturnedItem& item : invoice.returned) {
        const double total = round2(item.quantity * item.unitPrice);
        products += total;
        ipi += round2(total * item.ipiRate / 100.0);
    }
    products = round2(products);
    // IPI and ST come on top of the price, while ICMS, PIS and COFINS are not added. Surcharges
    // have no column in the invoice row, so they show only in this total. Rounding the result
    // clears the tiny errors of summing doubles.
    const double total = round2(products - discounts + surcharges + freight + expenses + ipi + st);

    const int company = invoice.company;
    m_invoice.bind(1, key);
    m_invoice.bind(2, company);
    m_invoice.bind(3, invoice.number);
    m_invoice.bind(4, invoice.complement);
    m_invoice.bind(5, invoice.kind);
    m_invoice.bind(6, invoice.series);
    m_invoice.bind(7, invoice.issuedAt ? m_calendar.at(invoice.issuedDaysBefore, *invoice.issuedAt)
                                       : m_calendar.day(invoice.issuedDaysBefore));
    m_invoice.bind(8, m_calendar.day(invoice.enteredDaysBefore));
    m_invoice.bind(9, invoice.supplier);
    m_invoice.bind(10, invoice.customer);
    m_invoice.bind(11, invoice.category);
    m_invoice.bind(12, std::string_view(&invoice.origin, 1));
    m_invoice.bind(13, products);
    m_invoice.bind(14, round2(discounts));
    m_invoice.bind(15, round2(freight));
    m_invoice.bind(16, round2(expenses));
    m_invoice.bind(17, round2(ipi));
    m_invoice.bind(18, round2(st));
    m_invoice.bind(19, total);
    m_invoice.bind(20, invoice.costObject);
    m_invoice.bind(21, invoice.account);
    // Only an NFE with a supplier and no customer gets an access key; for other invoices the
    // column is null.
    if (invoice.kind == "NFE" && invoice.supplier && !invoice.customer) {
        // Supplier codes start at 1 and index the register directly, so the code must be one that
        // exists there.
        const auto& supplier = m_master.suppliers[std::size_t(*invoice.supplier - 1)];
        const QDate issued = m_calendar.date(invoice.issuedDaysBefore);
        // The last argument comes from the key and the number alone, which keeps the result
        // repeatable: key 2 with number 88120 gives 103958.
        m_invoice.bind(22, documents::accessKey(catalog::stateCode(supplier.state), issued.year(),
                                                issued.month(), supplier.cnpjDigits,
                                                std::atoi(std::string(invoice.series).c_str()),
                                                invoice.number, key * 7919 + invoice.number));
    } else {
        m_invoice.bindNull(22);
    }
    m_invoice.bind(23, invoice.note);
    m_invoice.execute();

    for (std::size_t i = 0; i < invoice.items.size(); ++i)
        writeItem(key, invoice.items[i], amounts[i]);
    for (const ReturnedItem& item : invoice.returned)
        writeReturnedItem(key, item);
    // The flag decides, not the customer: a purchase can have a return record too, and without a
    // customer it names customer 1.
    if (invoice.customerReturnRecord) {
        m_returnRecord.bind(1, ++m_returnRecordKey);
        m_returnRecord.bind(2, key);
        m_returnRecord.bind(3, invoice.customer.value_or(1));
        m_returnRecord.bind(4, m_calendar.day(invoice.enteredDaysBefore));
        m_returnRecord.bind(
            5, catalog::returnReasons()[std::size_t(key) % catalog::returnReasons().size()]);
        m_returnRecord.execute();
    }
    // These shares split the full total, freight and taxes included, unlike the item cost rows,
    // which split the gross value of the line.
    writeCosts(m_invoiceCost, m_invoiceCostKey, key, total, invoice.invoiceCosts);
    writeTitles(key, invoice, total);

    // The tax rows carry one operation code for the whole invoice: that of the first item line, or
    // the category's intrastate code when there are no purchase items.
    const int cfop = invoice.items.empty() ? catalog::category(invoice.category).intrastateCfop
                                           : invoice.items.front().taxes.cfop;
    for (const InvoiceTax& tax : invoice.taxes) {
        m_tax.bind(1, ++m_taxKey);
        m_tax.bind(2, key);
        m_tax.bind(3, cfop);
        m_tax.bind(4, tax.taxKind);
        m_tax.bind(5, tax.taxation);
        m_tax.bind(6, tax.base);
        m_tax.bind(7, tax.rate);
        m_tax.bind(8, tax.taxation == 1 ? round2(tax.base * tax.rate / 100.0) : 0.0);
        m_tax.execute();
    }
    writeOrders(key, invoice);
    m_itemLines += qint64(invoice.items.size() + invoice.returned.size());
    return key;
}

void InvoiceWriter::writeItem(qint64 invoiceKey, const ItemLine& item, const ItemAmounts& a) {
    const TaxProfile& t = item.taxes;
    const qint64 key = ++m_itemKey;
    // Material codes also start at 1 and must exist in the register, which supplies the unit.
    const auto& material = m_master.materials[std::size_t(item.material - 1)];
    m_item.bind(1, key);
    m_item.bind(2, invoiceKey);
    m_item.bind(3, item.material);
    m_item.bind(4, item.warehouse);
    m_item.bind(5, material.unit);
    m_item.bind(6, item.quantity);
    m_item.bind(7, item.unitPrice);
    m_item.bind(8, a.unitCost);
    m_item.bind(9, a.gross);
    m_item.bind(10, item.discountPercent);
    // Just the fixed part of the discount; the rest follows from the percentage in column 10. The
    // surcharge columns work the same way.
    m_item.bind(11, item.discountValue);
    m_item.bind(12, item.surchargePercent);
    m_item.bind(13, item.surchargeValue);
    m_item.bind(14, item.freight);
    m_item.bind(15, item.expenses);
    m_item.bind(16, t.cfop);
    m_item.bind(17, 1);
    m_item.bind(18, t.icmsSituation);
    // Origin digit and situation in one text: origin 0 with situation 60 gives 060.
    m_item.bind(19, std::string(1, t.origin) + t.icmsSituation);
    m_item.bind(20, t.icmsRate);
    m_item.bind(21, t.icmsRate);
    m_item.bind(22, t.icmsReduction);
    m_item.bind(23, a.icmsBase);
    m_item.bind(24, a.icmsValue);
    m_item.bind(25, t.ipiSituation);
    m_item.bind(26, t.ipiRate);
    m_item.bind(27, t.ipiRate);
    m_item.bind(28, a.ipiBase);
    m_item.bind(29, a.ipiValue);
    m_item.bind(30, t.stRate);
    m_item.bind(31, t.stReduction);
    m_item.bind(32, a.stBase);
    m_item.bind(33, a.stValue);
    m_item.bind(34, t.pisCofinsSituation);
    m_item.bind(35, t.pisRate);
    m_item.bind(36, a.pisBase);
    m_item.bind(37, a.pisValue);
    m_item.bind(38, t.pisCofinsSituation);
    m_item.bind(39, t.cofinsRate);
    m_item.bind(40, a.pisBase);
    m_item.bind(41, a.cofinsValue);
    m_item.bind(42, t.rateDifference);
    m_item.bind(43, a.differenceBase);
    m_item.bind(44, a.differenceValue);
    m_item.execute();

    // The shares split the gross value, so the cost rows add up to column 9 unless a share has a
    // fixed value. The item key keeps two lines of the same material apart.
    const std::vector<double> values = splitShares(a.gross, item.costs);
    for (std::size_t i = 0; i < item.costs.size(); ++i) {
        const CostShare& share = item.costs[i];
        m_itemCost.bind(1, ++m_itemCostKey);
        m_itemCost.bind(2, invoiceKey);
        m_itemCost.bind(3, key);
        m_itemCost.bind(4, item.material);
        m_itemCost.bind(5, item.warehouse);
        m_itemCost.bind(6, share.costObject);
        m_itemCost.bind(7, share.account);
        m_itemCost.bind(8, share.asset);
        m_itemCost.bind(9, values[i]);
        m_itemCost.execute();
    }
}

// ICMS is recorded as a rate without a value, and IPI is charged at its rate with no tax situation
// to look up.
void InvoiceWriter::writeReturnedItem(qint64 invoiceKey, const ReturnedItem& item) {
    const double total = round2(item.quantity * item.unitPrice);
    m_returnedItem.bind(1, ++m_returnedItemKey);
    m_returnedItem.bind(2, invoiceKey);
    m_returnedItem.bind(3, item.product);
    m_returnedItem.bind(4, item.warehouse);
    m_returnedItem.bind(5, item.quantity);
    m_returnedItem.bind(6, item.unitPrice);
    m_returnedItem.bind(7, total);
    m_returnedItem.bind(8, item.icmsRate);
    m_returnedItem.bind(9, item.ipiRate);
    m_returnedItem.bind(10, round2(total * item.ipiRate / 100.0));
    m_returnedItem.execute();
}

// Serves the cost rows of both invoices and titles: the caller passes the sink together with that
// table's counter, which is raised in place. The asset of a share is not written here.
void InvoiceWriter::writeCosts(RowSink& insert, qint64& sequence, qint64 owner, double total,
                               const std::vector<CostShare>& shares) {
    const std::vector<double> values = splitShares(total, shares);
    for (std::size_t i = 0; i < shares.size(); ++i) {
        insert.bind(1, ++sequence);
        insert.bind(2, owner);
        insert.bind(3, shares[i].account);
        insert.bind(4, shares[i].costObject);
        insert.bind(5, values[i]);
        insert.execute();
    }
}

void InvoiceWriter::writeTitles(qint64 invoiceKey, const Invoice& invoice, double total) {
    const auto count = qint64(invoice.installmentDays.size());
    // Without installments there are no titles, and the division by count below is not reached.
    if (count == 0)
        return;
    // The invoice's distribution, as fractions, for the titles' cost rows.
    std::vector<CostShare> shares = invoice.invoiceCosts;
    // A fixed amount belongs to the whole invoice and would be repeated in full on each title, so
    // titles are split by fraction alone.
    for (CostShare& share : shares)
        share.fixedValue.reset();
    const double installment = round2(total / double(count));
    for (qint64 parcel = 1; parcel <= count; ++parcel) {
        // A total of 100.00 in three titles gives 33.33, 33.33 and 100.00 - 66.66 = 33.34, so the
        // titles add up to the invoice.
        const double value =
            parcel < count ? installment : round2(total - installment * double(count - 1));
        const int days = invoice.installmentDays[std::size_t(parcel - 1)];
        const qint64 title = ++m_titleKey;
        m_title.bind(1, title);
        m_title.bind(2, invoiceKey);
        m_title.bind(3, invoice.company);
        m_title.bind(4, invoice.supplier.value_or(0));
        m_title.bind(5, std::to_string(invoice.number) + "/" + std::to_string(parcel));
        m_title.bind(6, parcel);
        m_title.bind(7, m_calendar.day(invoice.issuedDaysBefore));
        // Days count back from the reference day, so a later date has a smaller number: issued 10
        // days before and due after 30 gives -20, which is 20 days past the reference day.
        m_title.bind(8, m_calendar.day(invoice.issuedDaysBefore - days));
        m_title.bind(9, value);
        m_title.execute();
        writeCosts(m_titleCost, m_titleCostKey, title, value, shares);
    }
}

// Each order is new and linked to this one invoice. The days count from the reference day, not
// from the issue date as installment days do, so an order older than its invoice needs a number
// above issuedDaysBefore.
void InvoiceWriter::writeOrders(qint64 invoiceKey, const Invoice& invoice) {
    for (int daysBefore : invoice.purchaseOrderDaysBefore) {
        const qint64 number = ++m_orderNumber;
        m_order.bind(1, number);
        m_order.bind(2, invoice.company);
        m_order.bind(3, invoice.supplier.value_or(0));
        m_order.bind(4, m_calendar.day(daysBefore));
        m_order.execute();
        m_orderDelivered.bind(1, ++m_orderDeliveredKey);
        m_orderDelivered.bind(2, number);
        m_orderDelivered.bind(3, invoiceKey);
        m_orderDelivered.execute();
    }
}

} // namespace erp::demo
