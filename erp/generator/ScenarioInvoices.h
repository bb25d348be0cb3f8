#pragma once

#include "InvoiceModel.h"

#include <vector>

namespace erp::demo {

// The fixed invoices that DemoScenarios.h describes, in key order. They draw on no chance, so
// every seed and scale holds them alike.
std::vector<Invoice> scenarioInvoices();

} // namespace erp::demo
