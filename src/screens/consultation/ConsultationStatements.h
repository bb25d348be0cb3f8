#pragma once

#include <QStringList>

namespace db {
class Query;
}

// The statements of the consultation "Consulta Materiais Nota Entrada" over the item lines of
// incoming invoices, as the ERP's Oracle SQL, and the display formats of their values. Every
// value reaches them as a bound parameter: :DATA_INICIAL and :DATA_FINAL (the issue date's
// period), :CODALMOX and :CODMATERIAL (0 meaning every warehouse or material).
namespace consultation {

// The item lines with their invoice, supplier, category, material and warehouse, newest issue
// date first. No figure over the whole result (those are ConsultationTotals'), so the
// database streams the lines in the order of its index on the issue date.
QStringList rowsStatement();
// The tables and the filter of the consultation, shared by its rows and its totals.
QStringList fromAndFilter();
// The display formats of the values, on the screen's result and on the listing's.
void setDisplayFormats(db::Query& DataSet);

} // namespace consultation
