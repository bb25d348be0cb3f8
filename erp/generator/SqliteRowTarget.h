#pragma once

#include "RowTarget.h"

namespace erp {

class SqliteDatabase;

// Writes the demo data's rows into an ERP database on SQLite, one prepared INSERT per table.
class SqliteRowTarget : public RowTarget {
public:
    explicit SqliteRowTarget(SqliteDatabase& db)
        : m_db(db) {}

    std::unique_ptr<Writer> writer(const std::string& table, const std::string& columns) override;

private:
    SqliteDatabase& m_db;
};

} // namespace erp
