#pragma once

#include "InvoiceModel.h"
#include "RowTarget.h"

#include <vector>

namespace erp::demo {

class DemoCalendar;
struct MasterData;

// Writes invoices with their item lines and everything hanging from them, working out the
// amounts the way the ERP books them: item totals, discounts and surcharges; ICMS (with its
// reduction), IPI, ICMS ST, PIS and COFINS by tax situation (only taxed situations carry a tax
// value); the rate difference; unit costs; invoice totals; installments; cost rows that add up
// to the cent unless told otherwise. Assigns the keys, from 1, in the order of writing.
class InvoiceWriter {
public:
    InvoiceWriter(RowTarget& target, const MasterData& master, const DemoCalendar& calendar);

    // Returns the invoice's key.
    qint64 write(const Invoice& invoice);

    // Item lines written so far, purchase and returned ones together.
    qint64 itemLines() const { return m_itemLines; }

private:
    struct ItemAmounts;
    ItemAmounts amountsOf(const ItemLine& item) const;
    void writeItem(qint64 invoiceKey, const ItemLine& item, const ItemAmounts& amounts);
    void writeReturnedItem(qint64 invoiceKey, const ReturnedItem& item);
    void writeCosts(RowSink& insert, qint64& sequence, qint64 owner, double total,
                    const std::vector<CostShare>& shares);
    void writeTitles(qint64 invoiceKey, const Invoice& invoice, double total);
    void writeOrders(qint64 invoiceKey, const Invoice& invoice);

    const MasterData& m_master;
    const DemoCalendar& m_calendar;
    RowSink m_invoice;
    RowSink m_item;
    RowSink m_itemCost;
    RowSink m_returnedItem;
    RowSink m_returnRecord;
    RowSink m_invoiceCost;
    RowSink m_title;
    RowSink m_titleCost;
    RowSink m_tax;
    RowSink m_order;
    RowSink m_orderDelivered;

    qint64 m_invoiceKey = 0;
    qint64 m_itemKey = 0;
    qint64 m_itemCostKey = 0;
    qint64 m_returnedItemKey = 0;
    qint64 m_returnRecordKey = 0;
    qint64 m_invoiceCostKey = 0;
    qint64 m_titleKey = 0;
    qint64 m_titleCostKey = 0;
    qint64 m_taxKey = 0;
    qint64 m_orderNumber = 100000;
    qint64 m_orderDeliveredKey = 0;
    qint64 m_itemLines = 0;
};

} // namespace erp::demo
