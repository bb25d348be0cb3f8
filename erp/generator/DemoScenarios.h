#pragma once

#include <QtGlobal>

// What every demo database holds whatever its seed and scale, for the demo, the tests and
// anyone checking a screen against the data. Days count before the reference day ("today").
// The registers are the same for every seed too (MasterDataWriter); suppliers 1 to 11,
// products 1 to 10, companies, warehouses, categories and the tax tables are the fixed ones of
// DemoCatalog.cpp.
namespace erp::demo {

// Accounting is closed up to this many days before the reference day (inclusive).
inline constexpr int closedPeriodDays = 370;
// The generated invoices are issued and entered 1 to bulkWindowDays days before the reference
// day, never on it: the invoices of the reference day are the fixed ones below.
inline constexpr int bulkWindowDays = 365;

// Keys (SEQUENCIAL_NOTA_ENTRADA) of the fixed invoices, written first in this order.
namespace scenario {

// Company 1, supplier 1 (bank data with both digits), category 1, origin 'M', issued and
// entered today at midnight. Items: materials 9 and 10 in warehouse 1, 11 in warehouse 2
// (so the check report prints 10, 11, 9). Taxed ICMS, IPI, PIS and COFINS. Two purchase
// orders, two payable titles with cost rows, invoice cost rows (one on a cost object without
// description). Its posting is accepted.
inline constexpr qint64 todaysPurchase = 1;
// Company 1, supplier 2 (agency without digit), category 3 (names assets), origin 'D', issued
// and entered today at midnight, invoice 88120 with complement 88122. Interstate (CFOP 2551):
// material 12 with a rate difference on its own base, material 13 with a rate difference on the
// ICMS base, both in warehouse 2; their cost rows name asset 1 (described) and asset 4 (not).
// Twelve purchase orders (a text longer than 250 characters) and four installments.
inline constexpr qint64 assetWithComplement = 2;
// Company 2, supplier 3 (no bank data), category 2, origin 'D', issued today at 14:35:10 (so a
// filter on today's midnight leaves it out), entered today. Materials 68 and 69 in warehouse 3.
inline constexpr qint64 issuedWithTime = 3;
// Company 2, supplier 4 (account without digit), category 4 (names assets), issued and entered
// today at midnight. Materials 14 and 15 in warehouse 0 (no warehouse: left out wherever the
// warehouse is joined) without cost rows, material 16 in warehouse 5. Exempt and other
// situations of ICMS, IPI and PIS/COFINS on the first two, taxed ones and ICMS ST on the third;
// invoice taxes INSS (taxed), IRRF (taxed), ISS (exempt), Funrural (other) and an ICMS total
// row. Its posting is refused with two inconsistencies (the two items without cost rows).
inline constexpr qint64 warehouseZeroAndTaxes = 4;
// Company 1, supplier 1, category 2, issued yesterday, entered today, no items (freight only).
// Its posting is refused with one inconsistency.
inline constexpr qint64 withoutItems = 5;
// Company 1, a customer's return (customer 1, category 5, origin 'M', booked under supplier 5),
// issued two days ago, entered today: products PA-1001 (warehouse 1) and KIT-20A (warehouse 3),
// and PA-1002 in warehouse 0.
inline constexpr qint64 customerReturn = 6;
// Company 1, supplier 6, category 7, origin 'T' (transfer), issued and entered today at
// midnight, material 17 in warehouse 1: in the consultation, not in the check report.
inline constexpr qint64 transfer = 7;
// Company 3, supplier 7, category 1, issued three days ago, entered today, material 18 in
// warehouse 7, but a customer return record names it: left out of the check report.
inline constexpr qint64 purchaseWithReturnRecord = 8;
// Company 3, supplier 8, category 6 (a return category) with purchase items (material 19,
// warehouse 1), issued yesterday at 09:12:44, entered today: left out of the check report.
inline constexpr qint64 purchaseInReturnCategory = 9;
// Company 1, supplier 9, category 1, issued and entered yesterday, 45 items (materials 20 to
// 64 in warehouses 1 and 2): a check report of several pages.
inline constexpr qint64 longInvoice = 10;
// Company 1, supplier 1, category 2, issued and entered 400 days ago, in the closed period
// (material 1): its posting is refused with no inconsistency.
inline constexpr qint64 closedPeriod = 11;
// Company 2, supplier 10, category 2, issued five days ago, entered four days ago, materials 65
// and 2. Material 65's cost rows add up to less than the item and the invoice cost rows to less
// than the invoice: its posting is refused with two inconsistencies.
inline constexpr qint64 unbalancedCosts = 12;
// Company 3 (no logo), supplier 11, category 8, issued and entered today at midnight,
// materials 66 and 67 in warehouse 7, ICMS already charged by substitution (situation 60,
// an "other" kind) with its ICMS ST base recorded and no ICMS ST value.
inline constexpr qint64 companyWithoutLogo = 13;

// Company 1, a customer's return (customer 3, category 5, origin 'M') booked without a
// supplier, issued and entered two days ago: product 4 in warehouse 1.
inline constexpr qint64 returnWithoutSupplier = 14;
// Company 1, supplier 1, category 1, issued and entered two days ago, invoice 4702: material
// 21 on two lines (warehouses 1 and 2), each with a cost row of its own (cost objects 101 and
// 104).
inline constexpr qint64 materialOnTwoLines = 15;

inline constexpr qint64 count = 15;

} // namespace scenario

} // namespace erp::demo
