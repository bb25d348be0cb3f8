#pragma once

#include "RowTarget.h"

#include <QString>

#include <map>
#include <memory>

namespace erp {

class PgConnection;

// Writes the demo data's rows into an ERP database on PostgreSQL with COPY, in COPY's text
// format. The rows of each table gather in a buffer; a table that outgrows it gets a connection
// of its own that streams its rows while the producer goes on (the server parses them on its
// own core), the small tables are copied through the main connection at finish(). The tables
// must exist; rows reach them only at finish() or as they stream, each table's in one COPY.
class PgCopyTarget : public RowTarget {
public:
    // conninfo: for the streaming connections; main: for the small tables.
    PgCopyTarget(const QString& conninfo, PgConnection& main);
    ~PgCopyTarget() override;

    std::unique_ptr<Writer> writer(const std::string& table, const std::string& columns) override;

    // Sends every row still held and ends every COPY; throws Exception when one fails.
    void finish();

    struct Stream;

private:
    QString m_conninfo;
    PgConnection& m_main;
    std::map<std::string, std::unique_ptr<Stream>> m_streams; // by table
};

} // namespace erp
