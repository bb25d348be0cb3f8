#pragma once

#include "DataPipeline.h"

namespace db {
class Query;
}

// Feeds a report from a query of the database engine: the report walks the query's
// rows (first / next / eof) and reads the fields of its current row, so band events
// that read the query directly see the row being printed; once the walk is over the
// last row stays current. The query is neither opened nor closed here: the screen opens
// it before printing (a closed query fails the report with the query's error), and may
// reopen it between printings, for instance from a band event of the parent report.
// The query must outlive the pipeline.
class QueryPipeline : public report::DataPipeline {
public:
    // `name` is the pipeline's own name in error messages ("BDEPipeline1").
    QueryPipeline(QString name, db::Query& query);

    db::Query& query() const { return m_query; }

    QString name() const override { return m_name; }
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    int fieldIndex(const QString& fieldName) const override;
    QVariant value(int fieldIndex) const override;
    using DataPipeline::value;

private:
    QString m_name;
    db::Query& m_query;
};
