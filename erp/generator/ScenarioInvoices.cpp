/*
 * Builds a fixed list of invoices in memory, each function setting up one case with its own
 * combination of category, taxes, costs and dates. Small helpers fill the parts and the case
 * functions put them together; nothing is drawn at random. The invoices hold inputs such as
 * quantities, prices, rates and shares, while InvoiceWriter works out the amounts. Material,
 * supplier and customer codes must exist in the registers, and the list's order matters because
 * keys are assigned in the order of writing.
 */
#include "ScenarioInvoices.h"

#include "DemoScenarios.h"

namespace erp::demo {

namespace {

// Fully taxed goods: ICMS 00, IPI 00, PIS and COFINS with credit.
TaxProfile taxed(int cfop, double icmsRate, double ipiRate) {
    TaxProfile profile;
    profile.cfop = cfop;
    profile.icmsSituation = "00";
    profile.icmsRate = icmsRate;
    profile.ipiSituation = "00";
    profile.ipiRate = ipiRate;
    profile.pisCofinsSituation = "50";
    // Rates are percentages, not fractions: 1.65 on 100.00 is 1.65.
    profile.pisRate = 1.65;
    profile.cofinsRate = 7.6;
    return profile;
}

// Goods whose taxes the buyer does not credit: situations "other" with the seller's ICMS rate.
TaxProfile untaxed(int cfop, std::string icms, double icmsRate, std::string ipi,
                   std::string pisCofins) {
    // The IPI, PIS and COFINS rates keep the defaults of TaxProfile; a caller that needs them sets
    // them afterwards, as companyWithoutLogo() does.
    TaxProfile profile;
    profile.cfop = cfop;
    profile.icmsSituation = std::move(icms);
    profile.icmsRate = icmsRate;
    profile.ipiSituation = std::move(ipi);
    profile.pisCofinsSituation = std::move(pisCofins);
    return profile;
}

// Taxes and costs are taken by value, so a caller can pass one profile to several lines and alter
// it in between without touching the lines already built.
ItemLine line(int material, int warehouse, double quantity, double unitPrice, TaxProfile taxes,
              std::vector<CostShare> costs) {
    ItemLine item;
    item.material = material;
    item.warehouse = warehouse;
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.taxes = std::move(taxes);
    item.costs = std::move(costs);
    return item;
}

// The fraction is a part of the whole, so the shares of one list should add up to 1, as 0.6 and
// 0.4 do.
CostShare share(int account, std::optional<int> costObject, double fraction = 1.0) {
    CostShare result;
    result.account = account;
    result.costObject = costObject;
    result.fraction = fraction;
    return result;
}

CostShare assetShare(int account, int costObject, int asset) {
    CostShare result = share(account, costObject);
    result.asset = asset;
    return result;
}

// The fraction stays at 1.0 next to the fixed value. This is how a case states costs that need not
// add up to the total.
CostShare fixedShare(int account, int costObject, double value) {
    CostShare result = share(account, costObject);
    result.fixedValue = value;
    return result;
}

// Fills in the head only; lines, costs and installments are left to the caller. Days count
// backwards, so 1 and 0 mean issued the day before it was entered.
Invoice invoice(int company, std::optional<int> supplier, int category, char origin, qint64 number,
                int issuedDaysBefore, int enteredDaysBefore) {
    Invoice result;
    result.company = company;
    result.supplier = supplier;
    result.category = category;
    result.origin = origin;
    result.number = number;
    result.issuedDaysBefore = issuedDaysBefore;
    result.enteredDaysBefore = enteredDaysBefore;
    return result;
}

Invoice todaysPurchase() {
    Invoice nf = invoice(1, 1, 1, 'M', 4521, 0, 0);
    nf.items.push_back(line(9, 1, 500, 0.42, taxed(1101, 17, 5), {share(31101, 101)}));
    nf.items.push_back(line(10, 1, 120, 3.15, taxed(1101, 17, 5), {share(31101, 101)}));
    // 4 x 189.90 is 759.60; the 5% discount takes off 37.98 and leaves 721.62, with the freight of
    // 12.50 kept apart. The line's cost is split 60/40 between two cost objects.
    ItemLine bearing = line(11, 2, 4, 189.90, taxed(1101, 17, 5),
                            {share(31102, 104, 0.6), share(31102, 108, 0.4)});
    bearing.discountPercent = 5;
    bearing.freight = 12.50;
    nf.items.push_back(bearing);
    nf.costObject = 101;
    nf.account = 31101;
    nf.invoiceCosts = {share(31101, 101, 0.7), share(31102, 108, 0.3)};
    nf.installmentDays = {28, 56};
    nf.purchaseOrderDaysBefore = {12, 9};
    return nf;
}

Invoice assetWithComplement() {
    Invoice nf = invoice(1, 2, 3, 'D', 88120, 0, 0);
    nf.complement = 88122;
    TaxProfile profile = taxed(2551, 12, 5);
    profile.rateDifference = 5; // 17% in Santa Catarina against 12% from São Paulo
    profile.specificDifferenceBase = true;
    nf.items.push_back(line(12, 2, 1, 18450.00, profile, {assetShare(13201, 104, 1)}));
    // Only the second line gets the changed flag, because the first already holds its own copy of
    // the profile.
    profile.specificDifferenceBase = false;
    nf.items.push_back(line(13, 2, 2, 3275.50, profile, {assetShare(13201, 104, 4)}));
    nf.costObject = 104;
    nf.account = 13201;
    nf.invoiceCosts = {share(13201, 104)};
    nf.installmentDays = {30, 60, 90, 120};
    // Runs from 40 down to 29, which makes twelve purchase orders on one invoice.
    for (int days = 40; days > 28; --days)
        nf.purchaseOrderDaysBefore.push_back(days);
    nf.note = "ATIVO IMOBILIZADO - INCLUIR NO CONTROLE PATRIMONIAL";
    return nf;
}

Invoice issuedWithTime() {
    Invoice nf = invoice(2, 3, 2, 'D', 30772, 0, 0);
    // Time of day in seconds since midnight: 14:35:10 is 52510.
    nf.issuedAt = 14 * 3600 + 35 * 60 + 10;
    const TaxProfile profile = untaxed(1556, "90", 17, "49", "98");
    nf.items.push_back(line(68, 3, 24, 7.90, profile, {share(31201, 105)}));
    nf.items.push_back(line(69, 3, 3, 64.00, profile, {share(31201, 105)}));
    nf.invoiceCosts = {share(31201, 105)};
    nf.installmentDays = {30};
    return nf;
}

Invoice warehouseZeroAndTaxes() {
    Invoice nf = invoice(2, 4, 4, 'M', 1520, 0, 0);
    nf.items.push_back(line(14, 0, 2, 85.00, untaxed(1933, "40", 0, "02", "73"), {}));
    nf.items.push_back(line(15, 0, 1, 240.00, untaxed(1933, "90", 17, "49", "98"), {}));
    TaxProfile withSt = taxed(1933, 17, 10);
    withSt.icmsSituation = "10";
    withSt.stRate = 17;
    withSt.stMargin = 40;
    nf.items.push_back(line(16, 5, 10, 31.90, withSt, {assetShare(31203, 109, 10)}));
    // Repeats by hand the totals of the three lines above, 2 x 85.00, 1 x 240.00 and 10 x 31.90,
    // together 729.00; a change to a line must be made here too. The last tax row uses 319.00, the
    // third line alone.
    const double services = 170.00 + 240.00 + 319.00;
    nf.taxes = {{5, 1, services, 11.0},
                {6, 1, services, 1.5},
                {7, 2, services, 0.0},
                {8, 3, services, 1.5},
                {1, 1, 319.00, 17.0}};
    nf.invoiceCosts = {share(31301, 104)};
    nf.installmentDays = {28};
    return nf;
}

Invoice withoutItems() {
    Invoice nf = invoice(1, 1, 2, 'M', 4600, 1, 0);
    // With no lines, this freight is the only amount given for the cost share and the installment
    // below.
    nf.invoiceFreight = 350.00;
    nf.invoiceCosts = {share(31401, 107)};
    nf.installmentDays = {30};
    return nf;
}

Invoice customerReturn() {
    Invoice nf = invoice(1, 5, 5, 'M', 7731, 2, 0);
    nf.customer = 1;
    nf.customerReturnRecord = true;
    // The lines go into returned instead of items, so they are written by the returned-item path.
    // There are no installments.
    nf.returned = {{1, 1, 10, 38.90, 17, 0}, {2, 3, 4, 57.50, 17, 0}, {3, 0, 2, 52.40, 17, 0}};
    nf.invoiceCosts = {share(41101, 106)};
    return nf;
}

Invoice transfer() {
    Invoice nf = invoice(1, 6, 7, 'T', 512, 0, 0);
    nf.items.push_back(
        line(17, 1, 50, 12.80, untaxed(1152, "41", 0, "49", "98"), {share(11301, 107)}));
    nf.invoiceCosts = {share(11301, 107)};
    return nf;
}

Invoice purchaseWithReturnRecord() {
    Invoice nf = invoice(3, 7, 1, 'M', 90211, 3, 0);
    nf.customer = 2;
    // Set although the lines are ordinary purchases and returned stays empty: the record depends
    // on this flag, not on there being returned lines.
    nf.customerReturnRecord = true;
    TaxProfile profile = taxed(1101, 19, 0);
    // Replaces the taxed situation that taxed() sets, to go with the IPI rate of 0.
    profile.ipiSituation = "49";
    nf.items.push_back(line(18, 7, 40, 6.35, profile, {share(31101, 113)}));
    nf.invoiceCosts = {share(31101, 113)};
    nf.installmentDays = {30};
    return nf;
}

Invoice purchaseInReturnCategory() {
    Invoice nf = invoice(3, 8, 6, 'D', 45120, 1, 0);
    nf.issuedAt = 9 * 3600 + 12 * 60 + 44;
    TaxProfile profile = taxed(2918, 7, 0);
    profile.ipiSituation = "49";
    nf.items.push_back(line(19, 1, 3, 120.00, profile, {share(41101, 106)}));
    nf.invoiceCosts = {share(41101, 106)};
    nf.installmentDays = {30};
    return nf;
}

Invoice longInvoice() {
    Invoice nf = invoice(1, 9, 1, 'D', 230045, 1, 1);
    nf.issuedAt = 10 * 3600 + 5 * 60;
    // Makes 45 lines, all different by formula. Material 20 is even, so it goes to warehouse 2
    // with quantity 30, price 1.00 + 7.40 = 8.40 and cost object 101 + 2 = 103.
    for (int material = 20; material <= 64; ++material) {
        nf.items.push_back(line(material, material % 2 ? 1 : 2, 10 + material,
                                1.00 + material * 0.37, taxed(1101, 17, 5),
                                {share(31101, 101 + material % 3)}));
    }
    nf.invoiceCosts = {share(31101, 101, 0.5), share(31101, 102, 0.5)};
    nf.installmentDays = {28, 56, 84};
    nf.purchaseOrderDaysBefore = {20, 15, 11};
    return nf;
}

Invoice closedPeriod() {
    // Issued and entered 400 days back. The case depends on the closing date that the
    // configuration row derives from closedPeriodDays, so check both when changing either.
    Invoice nf = invoice(1, 1, 2, 'M', 3900, 400, 400);
    nf.items.push_back(
        line(1, 1, 5, 12.00, untaxed(1556, "90", 17, "49", "98"), {share(31201, 105)}));
    nf.invoiceCosts = {share(31201, 105)};
    nf.installmentDays = {30};
    return nf;
}

Invoice unbalancedCosts() {
    Invoice nf = invoice(2, 10, 2, 'M', 61200, 5, 4);
    const TaxProfile profile = untaxed(1556, "90", 17, "49", "98");
    // The line is worth 10 x 20.00 = 200.00 but its costs come to 150.00, a deliberate gap of
    // 50.00. The next line balances.
    nf.items.push_back(line(65, 3, 10, 20.00, profile,
                            {fixedShare(31201, 105, 100.00), fixedShare(31201, 106, 50.00)}));
    nf.items.push_back(line(2, 3, 1, 50.00, profile, {share(31201, 105)}));
    // A second gap, at invoice level: 100.00 of cost against 250.00 of goods.
    nf.invoiceCosts = {fixedShare(31201, 105, 100.00)};
    nf.installmentDays = {30};
    return nf;
}

Invoice companyWithoutLogo() {
    Invoice nf = invoice(3, 11, 8, 'M', 7781, 0, 0);
    TaxProfile profile = untaxed(1102, "60", 0, "49", "50");
    profile.stRate = 19;
    profile.stMargin = 35;
    profile.stChargedBefore = true;
    // Situation "50" is the one taxed() pairs with these rates, and untaxed() leaves them unset,
    // so they are added here.
    profile.pisRate = 1.65;
    profile.cofinsRate = 7.6;
    nf.items.push_back(line(66, 7, 6, 45.00, profile, {share(11301, 106)}));
    nf.items.push_back(line(67, 7, 12, 8.75, profile, {share(11301, 106)}));
    nf.invoiceCosts = {share(11301, 106)};
    nf.installmentDays = {30};
    return nf;
}

Invoice returnWithoutSupplier() {
    // No supplier at all: the customer set below is the only other party.
    Invoice nf = invoice(1, std::nullopt, 5, 'M', 7790, 2, 2);
    nf.customer = 3;
    nf.customerReturnRecord = true;
    nf.returned = {{4, 1, 3, 41.20, 17, 0}};
    nf.invoiceCosts = {share(41101, 106)};
    return nf;
}

Invoice materialOnTwoLines() {
    Invoice nf = invoice(1, 1, 1, 'M', 4702, 2, 2);
    // The same material at the same price on both lines, differing in warehouse, quantity and cost
    // account, so invoice and material together do not identify a line.
    nf.items.push_back(line(21, 1, 10, 5.00, taxed(1101, 17, 5), {share(31101, 101)}));
    nf.items.push_back(line(21, 2, 4, 5.00, taxed(1101, 17, 5), {share(31102, 104)}));
    nf.costObject = 101;
    nf.account = 31101;
    nf.invoiceCosts = {share(31101, 101)};
    nf.installmentDays = {30};
    return nf;
}

} // namespace

std::vector<Invoice> scenarioInvoices() {
    std::vector<Invoice> invoices{
        todaysPurchase(),
        assetWithComplement(),
        issuedWithTime(),
        warehouseZeroAndTaxes(),
        withoutItems(),
        customerReturn(),
        transfer(),
        purchaseWithReturnRecord(),
        purchaseInReturnCategory(),
        longInvoice(),
        closedPeriod(),
        unbalancedCosts(),
        companyWithoutLogo(),
        returnWithoutSupplier(),
        materialOnTwoLines(),
    };
    // Adding or removing a case means changing scenario::count as well. The check works in debug
    // builds only, since Q_ASSERT is compiled out of release ones.
    Q_ASSERT(qint64(invoices.size()) == scenario::count);
    return invoices;
}

} // namespace erp::demo
