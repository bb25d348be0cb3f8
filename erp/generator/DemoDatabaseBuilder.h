#pragma once

#include "DemoOptions.h"

#include <QStringList>

namespace erp {

// Builds a demo ERP database in a directory: the schema files, the registers, the fixed invoices
// of DemoScenarios.h and generated invoices up to the scale, the role password's hash, then the
// indexes. The data depend only on the seed, the scale, the reference day and the user name.
class DemoDatabaseBuilder {
public:
    static DemoSummary build(const DemoOptions& options);

    // The item lines of the fixed invoices: the smallest scale there is.
    static qint64 minimumScale();

    // The files of dir that an existing ERP database would have there.
    static QStringList existingFiles(const QString& dir);
};

} // namespace erp
