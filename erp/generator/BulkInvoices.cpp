/*
 * Draws one complete invoice per call of next(), either a purchase or a customer return. A
 * purchase fixes category, company and supplier first, because the tax profile follows from them;
 * the items then share that profile, and their summed value is the base of the invoice-level
 * taxes. All draws come from the one shared Random, so adding, removing or moving a draw changes
 * the invoices that follow for the same seed. Suppliers, materials and products are numbered from
 * 1, while the vectors of MasterData are indexed from 0.
 */
#include "BulkInvoices.h"

#include "DemoCatalog.h"
#include "DemoScenarios.h"
#include "MasterData.h"
#include "Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace erp::demo {

namespace {

// Fixed suppliers that only the fixed invoices use: the returns record and the branch.
constexpr int returnsSupplier = 5;
constexpr int branchSupplier = 6;

// These states decide between the 7 and 12 percent interstate ICMS rates in taxProfile().
constexpr std::array southAndSoutheast{"SP", "RJ", "MG", "PR", "SC", "RS"};

bool inSouthOrSoutheast(std::string_view state) {
    return std::find(southAndSoutheast.begin(), southAndSoutheast.end(), state) !=
           southAndSoutheast.end();
}

double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Purchase categories with their weights in percent.
struct Weighted {
    int category;
    int weight;
};
// The weights must add up to 100, the upper end of the draw in purchase().
constexpr std::array purchaseMix{Weighted{1, 37}, Weighted{2, 31}, Weighted{3, 5},
                                 Weighted{4, 9},  Weighted{8, 16}, Weighted{7, 2}};

// Repetition is the weight here: company 1 is picked three times in eight, company 4 once.
constexpr std::array companyMix{1, 1, 1, 2, 2, 3, 3, 4};
constexpr std::array ipiRates{0, 5, 10, 15};
constexpr std::array discountRates{2, 3, 5, 10};
constexpr std::array activeWarehouses{1, 2, 3, 5, 7};
constexpr std::array inactiveWarehouses{4, 6};

// Days from issue to each installment. A zero ends the plan, except in first place, where it
// stands for a single installment at day 0.
constexpr std::array<std::array<int, 4>, 6> installmentPlans{{{0, 0, 0, 0},
                                                              {28, 0, 0, 0},
                                                              {30, 0, 0, 0},
                                                              {28, 56, 0, 0},
                                                              {30, 60, 90, 0},
                                                              {28, 42, 56, 70}}};

} // namespace

BulkInvoiceGenerator::BulkInvoiceGenerator(const MasterData& master, Random& random)
    : m_master(master)
    , m_random(random) {}

Invoice BulkInvoiceGenerator::next(qint64 maxLines) {
    // The number of lines is drawn before the limit is applied, so maxLines cuts an invoice short
    // without changing how many draws are made here. Returns are held to five lines.
    const int lines = int(std::min<qint64>(maxLines, m_random.between(1, 15)));
    return m_random.chance(0.03) ? customerReturn(std::min(lines, 5)) : purchase(lines);
}

// The origin must be set before this call, because only origin 'D' gets a time.
void BulkInvoiceGenerator::dates(Invoice& invoice) {
    invoice.issuedDaysBefore = int(m_random.between(1, bulkWindowDays));
    // Entry follows issue by up to six days but stays at least one day before the reference day:
    // an invoice issued 3 days before it is entered 3, 2 or 1 days before.
    invoice.enteredDaysBefore = invoice.issuedDaysBefore -
                                int(m_random.between(0, std::min(6, invoice.issuedDaysBefore - 1)));
    // Seconds since midnight, from 07:00:00 to 19:59:59.
    if (invoice.origin == 'D')
        invoice.issuedAt = int(m_random.between(7 * 3600, 20 * 3600 - 1));
}

int BulkInvoiceGenerator::warehouse() {
    // One draw splits the range: 2 percent go to warehouse 0, 5 percent to inactive warehouses and
    // 93 percent to active ones.
    const double draw = m_random.unit();
    if (draw < 0.02)
        return 0;
    if (draw < 0.07)
        return m_random.pick(inactiveWarehouses);
    return m_random.pick(activeWarehouses);
}

int BulkInvoiceGenerator::costObject() {
    return m_random.pick(catalog::costObjects()).code;
}

Invoice BulkInvoiceGenerator::purchase(int lines) {
    Invoice nf;
    int draw = int(m_random.between(1, 100));
    // With weights adding up to 100 the loop always finds an entry; this value keeps the category
    // valid if they ever add up to less.
    nf.category = purchaseMix.back().category;
    for (const Weighted& entry : purchaseMix) {
        // The draw is lowered by each weight it passes. A draw of 70 leaves 33 after category 1
        // and 2 after category 2, which falls within the 5 of category 3.
        if (draw <= entry.weight) {
            nf.category = entry.category;
            break;
        }
        draw -= entry.weight;
    }
    const bool transfer = nf.category == 7;
    nf.company = transfer ? 1 : m_random.pick(companyMix);
    if (transfer) {
        nf.supplier = branchSupplier;
    } else {
        int supplier;
        // Draws again for suppliers 5 and 6, so that ordinary purchases never carry the supplier
        // of the returns or of the transfers.
        do {
            supplier = int(m_random.between(1, qint64(m_master.suppliers.size())));
        } while (supplier == returnsSupplier || supplier == branchSupplier);
        nf.supplier = supplier;
    }
    nf.origin = transfer ? 'T' : (m_random.chance(0.45) ? 'D' : 'M');
    dates(nf);
    nf.number = m_random.between(1000, 250000);
    if (!transfer && m_random.chance(0.04))
        nf.complement = nf.number + m_random.between(1, 3);
    // The order matters: category 4 has its own kind and series whatever the origin, and the last
    // branch sees only invoices that the first two left alone.
    if (nf.category == 4) {
        nf.kind = "NFSE";
        nf.series = "A";
    } else if (nf.origin == 'M' && m_random.chance(0.1)) {
        nf.kind = "NF";
        nf.series = "U";
    } else if (m_random.chance(0.1)) {
        nf.series = "2";
    }

    const catalog::Category& category = catalog::category(nf.category);
    // Drawn once per invoice, so its items all share one CFOP and the same rates.
    const TaxProfile profile = taxProfile(nf.category, nf.company, *nf.supplier);
    double products = 0;
    for (int i = 0; i < lines; ++i) {
        nf.items.push_back(item(nf.category, nf.company, profile));
        // Each line is rounded before it is added, so the total matches the sum of the rounded
        // lines. Discounts, surcharges and freight are not part of it.
        products += round2(nf.items.back().quantity * nf.items.back().unitPrice);
    }
    if (m_random.chance(0.25)) {
        // One rate serves the whole invoice, which spreads the freight by line value: 10 pieces at
        // 12.50 and a rate of 0.04 give 5.00.
        const double rate = m_random.amount(0.02, 0.06, 3);
        for (ItemLine& line : nf.items)
            line.freight = round2(line.quantity * line.unitPrice * rate);
    }

    if (m_random.chance(0.7)) {
        nf.costObject = costObject();
        nf.account = category.account;
    }
    // The shares add up to 1 in both cases. The two halves draw their cost objects separately and
    // may get the same one.
    if (m_random.chance(0.3)) {
        nf.invoiceCosts = {{category.account, costObject(), std::nullopt, 0.5, std::nullopt},
                           {category.account, costObject(), std::nullopt, 0.5, std::nullopt}};
    } else {
        nf.invoiceCosts = {{category.account, costObject(), std::nullopt, 1.0, std::nullopt}};
    }
    if (!transfer) {
        for (int days : installmentPlans[std::size_t(m_random.between(0, 5))]) {
            // The plan 28, 56, 0, 0 gives two installments; the plan of zeros gives one, due at
            // day 0, because the list is still empty at its first entry.
            if (days > 0 || nf.installmentDays.empty())
                nf.installmentDays.push_back(days);
            if (days == 0)
                break;
        }
        const double orders = m_random.unit();
        // The limits are cumulative: 1 percent of the invoices have 8 to 14 orders, 20 percent two
        // or three, 55 percent one and 24 percent none. The orders are dated 3 to 45 days before
        // the issue.
        const int count = orders < 0.01   ? int(m_random.between(8, 14))
                          : orders < 0.21 ? int(m_random.between(2, 3))
                          : orders < 0.76 ? 1
                                          : 0;
        for (int i = 0; i < count; ++i)
            nf.purchaseOrderDaysBefore.push_back(nf.issuedDaysBefore +
                                                 int(m_random.between(3, 45)));
    }

    if (nf.category == 4) {
        const bool issExempt = m_random.chance(0.3);
        nf.taxes = {{5, 1, products, 11.0},
                    {6, 1, products, 1.5},
                    {7, issExempt ? 2 : 1, products, issExempt ? 0.0 : m_random.amount(2, 5, 0)}};
    } else if (nf.company == 3 && m_random.chance(0.3)) {
        nf.taxes = {{8, 3, products, 1.5}};
    }
    // Appended after the assignments above, which would otherwise replace this row. Category 4
    // never gets here with situation "00", since its profile has "41".
    if (profile.icmsSituation == "00" && m_random.chance(0.4))
        nf.taxes.push_back({1, 1, products, profile.icmsRate});
    if (m_random.chance(0.1))
        nf.note = std::string(m_random.pick(catalog::invoiceNotes()));
    return nf;
}

Invoice BulkInvoiceGenerator::customerReturn(int lines) {
    Invoice nf;
    nf.category = m_random.chance(0.9) ? 5 : 6;
    nf.company = int(m_random.between(1, 3));
    nf.supplier = returnsSupplier;
    nf.customer = int(m_random.between(1, m_master.customerCount));
    nf.customerReturnRecord = true;
    nf.origin = 'M';
    dates(nf);
    nf.number = m_random.between(1000, 90000);
    const double icms = catalog::company(nf.company).internalIcmsRate;
    for (int i = 0; i < lines; ++i) {
        const int product = int(m_random.between(1, qint64(m_master.productPrices.size())));
        // Warehouse 0 comes up in about 7 percent of the returned lines: 5 percent here, and 2
        // percent of the rest inside warehouse().
        nf.returned.push_back({product, m_random.chance(0.05) ? 0 : warehouse(),
                               double(m_random.between(1, 20)),
                               m_master.productPrices[std::size_t(product - 1)], icms,
                               m_random.chance(0.3) ? 5.0 : 0.0});
    }
    nf.invoiceCosts = {{41101, costObject(), std::nullopt, 1.0, std::nullopt}};
    return nf;
}

TaxProfile BulkInvoiceGenerator::taxProfile(int category, int company, int supplier) {
    const catalog::Company& buyer = catalog::company(company);
    const std::string& sellerState = m_master.suppliers[std::size_t(supplier - 1)].state;
    const bool interstate = sellerState != buyer.state;
    TaxProfile profile;
    // The interstate CFOP is the intrastate one plus 1000, as 1101 becomes 2101.
    profile.cfop = catalog::category(category).intrastateCfop + (interstate ? 1000 : 0);
    double rate = buyer.internalIcmsRate;
    if (interstate) {
        // A seller in the South or Southeast charges 7 percent to a buyer outside them; other
        // interstate pairs use 12. SP to BA gives 7, SP to MG gives 12.
        rate = inSouthOrSoutheast(sellerState) && !inSouthOrSoutheast(buyer.state) ? 7 : 12;
        if (m_random.chance(0.03)) {
            rate = 4; // imported goods
            profile.origin = '1';
        }
    }
    // The cases below may set profile.icmsRate to 0; the local rate keeps the invoice's rate for
    // the rate difference.
    profile.icmsRate = rate;
    profile.pisCofinsSituation = "50";
    profile.pisRate = 1.65;
    profile.cofinsRate = 7.6;
    profile.ipiSituation = "49";

    switch (category) {
    case 1: // industrialisation: ICMS and IPI credited
    case 8: // resale
        profile.icmsSituation = "00";
        // The chances apply in turn, each to what the previous ones left. In category 8 that makes
        // 10 percent "20", 13.5 percent "60" and about 4 percent "10"; category 1 skips the second
        // and gets 4.5 percent "10".
        if (m_random.chance(0.1)) {
            profile.icmsSituation = "20";
            profile.icmsReduction = 41.67;
        } else if (category == 8 && m_random.chance(0.15)) {
            profile.icmsSituation = "60";
            profile.icmsRate = 0;
            profile.stRate = buyer.internalIcmsRate;
            profile.stMargin = 35;
            profile.stChargedBefore = true;
        } else if (m_random.chance(0.05)) {
            profile.icmsSituation = "10";
            profile.stRate = buyer.internalIcmsRate;
            profile.stMargin = 40;
        }
        if (category == 1) {
            profile.ipiSituation = "00";
            profile.ipiRate = double(m_random.pick(ipiRates));
        }
        break;
    case 2: // use and consumption: nothing credited, rate difference when interstate
        profile.icmsSituation = m_random.chance(0.1) ? "40" : "90";
        if (profile.icmsSituation == "40")
            profile.icmsRate = 0;
        profile.pisCofinsSituation = m_random.chance(0.8) ? "70" : "98";
        profile.pisRate = profile.cofinsRate = 0;
        if (interstate) {
            // What is missing up to the buyer's internal rate: 18 internal and 12 on the invoice
            // leave 6.
            profile.rateDifference = buyer.internalIcmsRate - rate;
            profile.specificDifferenceBase = m_random.chance(0.5);
        }
        break;
    case 3: // fixed assets: ICMS credited over the asset's life, rate difference when interstate
        profile.icmsSituation = m_random.chance(0.8) ? "00" : "90";
        profile.ipiSituation = m_random.chance(0.7) ? "00" : "02";
        profile.ipiRate = profile.ipiSituation == "00" ? 5 : 0;
        if (interstate) {
            profile.rateDifference = buyer.internalIcmsRate - rate;
            profile.specificDifferenceBase = m_random.chance(0.5);
        }
        break;
    case 4: // services with parts: outside ICMS and IPI
        profile.icmsSituation = "41";
        profile.icmsRate = 0;
        profile.ipiSituation = "03";
        // The other half keeps situation "50" and the PIS and COFINS rates set before the switch.
        if (m_random.chance(0.5)) {
            profile.pisCofinsSituation = "73";
            profile.pisRate = profile.cofinsRate = 0;
        }
        break;
    // purchase() sends only category 7 here, and customer returns do not use a tax profile.
    default: // transfers between branches
        profile.icmsSituation = interstate ? "00" : "41";
        if (!interstate)
            profile.icmsRate = 0;
        profile.pisCofinsSituation = "98";
        profile.pisRate = profile.cofinsRate = 0;
        break;
    }
    return profile;
}

ItemLine BulkInvoiceGenerator::item(int category, int company, const TaxProfile& profile) {
    ItemLine line;
    line.material = int(m_random.between(1, qint64(m_master.materials.size())));
    const MasterData::Material& material = m_master.materials[std::size_t(line.material - 1)];
    line.warehouse = warehouse();
    // Whole quantities stop at 6 for materials priced above 300, which keeps a single line from
    // dominating the invoice.
    if (material.fractional)
        line.quantity = m_random.amount(0.5, 250, 3);
    else
        line.quantity = double(m_random.between(1, material.price > 300 ? 6 : 200));
    line.unitPrice = round2(material.price * m_random.amount(0.9, 1.1, 3));
    // A line has a percentage or a fixed discount, never both. The fixed one can reach 50, so it
    // needs a line worth more than 100 and takes less than half of it.
    if (m_random.chance(0.15))
        line.discountPercent = double(m_random.pick(discountRates));
    else if (m_random.chance(0.05) && line.quantity * line.unitPrice > 100)
        line.discountValue = m_random.amount(5, 50, 2);
    if (m_random.chance(0.02))
        line.surchargePercent = double(m_random.between(1, 3));
    if (m_random.chance(0.05))
        line.expenses = m_random.amount(5, 80, 2);
    line.taxes = profile;
    line.costs = itemCosts(category, company);
    return line;
}

std::vector<CostShare> BulkInvoiceGenerator::itemCosts(int category, int company) {
    // The same draw is used twice: below 0.01 there are no cost rows, from there to 0.21 two rows,
    // and above that one.
    const double draw = m_random.unit();
    if (draw < 0.01)
        return {}; // the posting of such an invoice is refused
    const catalog::Category& entry = catalog::category(category);
    int account = entry.account;
    if (category == 1 && m_random.chance(0.2))
        account = 31102;
    else if (category == 2 && m_random.chance(0.3))
        account = m_random.chance(0.5) ? 31202 : 31203;
    std::optional<int> asset;
    if (entry.namesAsset) {
        std::vector<int> ofCompany;
        for (const auto& candidate : catalog::assets()) {
            if (candidate.company == company)
                ofCompany.push_back(candidate.id);
        }
        // Each company in companyMix needs at least one asset in the catalog, or there is nothing
        // to pick from. Both rows of a split name the same asset.
        asset = m_random.pick(ofCompany);
    }
    if (draw < 0.21) {
        return {{account, costObject(), asset, 0.6, std::nullopt},
                {account, costObject(), asset, 0.4, std::nullopt}};
    }
    return {{account, costObject(), asset, 1.0, std::nullopt}};
}

} // namespace erp::demo
