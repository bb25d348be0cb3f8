/*
 * Adapts a db::Query to the report's pipeline interface by plain delegation, so the report's walk
 * moves the query's own cursor.
 */
#include "QueryPipeline.h"

#include "Query.h"

QueryPipeline::QueryPipeline(QString name, db::Query& query)
    : m_name(std::move(name))
    , m_query(query) {}

void QueryPipeline::first() {
    m_query.first();
}

void QueryPipeline::next() {
    m_query.next();
}

bool QueryPipeline::eof() const {
    return m_query.eof();
}

QStringList QueryPipeline::fieldNames() const {
    return m_query.fieldNames();
}

// Gives the same index that value() hands to the query's field().
int QueryPipeline::fieldIndex(const QString& fieldName) const {
    return m_query.fieldByName(fieldName).index();
}

QVariant QueryPipeline::value(int fieldIndex) const {
    return m_query.field(fieldIndex).value();
}
