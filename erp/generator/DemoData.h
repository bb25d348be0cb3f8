#pragma once

#include "DemoOptions.h"

namespace erp {

class RowTarget;

// The demo data as rows, for any database: the registers, the fixed invoices of
// DemoScenarios.h and generated invoices up to the scale. The rows depend only on the seed, the
// scale, the reference day and the user name, whichever target receives them.
class DemoData {
public:
    // Checks the options a build of any database needs; throws Exception naming the fault.
    static void check(const DemoOptions& options);

    // Writes every row through target, reporting the phase "items"; returns the item lines.
    static qint64 write(RowTarget& target, const DemoOptions& options);

    // The item lines of the fixed invoices: the smallest scale there is.
    static qint64 minimumScale();
};

} // namespace erp
