#pragma once

#include "InvoiceModel.h"

#include <vector>

namespace erp {
class Random;
}

namespace erp::demo {

struct MasterData;

// Generated invoices for volume: the purchasing of four companies over the year before the
// reference day, drawn from the seed. Mostly supplier invoices of the purchase categories with
// 1 to 15 items, typed in ('M') or read from electronic invoices ('D', issued at a time of day);
// some transfers ('T'), customer returns, complements, items in inactive warehouses or in
// warehouse 0, discounts, freight, ICMS ST, rate differences, invoice-level taxes, split cost
// rows and a few items without any (which the accounting refuses).
class BulkInvoiceGenerator {
public:
    BulkInvoiceGenerator(const MasterData& master, Random& random);

    // The next invoice, with at most maxLines item lines (purchase or returned ones).
    Invoice next(qint64 maxLines);

private:
    Invoice purchase(int lines);
    Invoice customerReturn(int lines);
    TaxProfile taxProfile(int category, int company, int supplier);
    ItemLine item(int category, int company, const TaxProfile& profile);
    std::vector<CostShare> itemCosts(int category, int company);
    int warehouse();
    int costObject();
    void dates(Invoice& invoice);

    const MasterData& m_master;
    Random& m_random;
};

} // namespace erp::demo
