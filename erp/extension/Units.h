#pragma once

#include "Session.h"

// Registration of the ERP's stored program units on one connection. A stored unit
// SCHEMA.PACKAGE.UNIT is the SQL function SCHEMA__PACKAGE__UNIT; a procedure is a function
// whose result is ignored. Each returns an SQLite result code.
namespace korva_erp {

int registerSessionUnits(Session& session);
int registerErrorUnits(Session& session);
int registerAccountingUnits(Session& session);
int registerConcatenationUnits(Session& session);

} // namespace korva_erp
