#pragma once

#include <QStringList>

namespace erp {

// korva-erp add-operator --postgres CONNINFO NAME: makes NAME an operator of the ERP database on
// PostgreSQL, a login of its own in the operators' group, with the password of the settings
// (KORVA_PASSWORD / password) when one is set. Returns the process exit code.
class AddOperatorCommand {
public:
    static int run(const QStringList& arguments);
};

} // namespace erp
