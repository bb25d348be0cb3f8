#pragma once

#include "DataPipeline.h"

#include <QList>

namespace report {

// A data pipeline over rows held in memory: for tests, benchmarks and small lists that a
// screen builds itself. Rows are added in print order.
class MemoryPipeline : public DataPipeline {
public:
    MemoryPipeline(QString name, QStringList fieldNames);

    void addRow(QVariantList values);
    void clear();
    int rowCount() const { return int(m_rows.size()); }
    // The current row (0-based); rowCount() before first() on an empty pipeline.
    int currentRow() const { return m_current; }

    QString name() const override { return m_name; }
    void first() override;
    void next() override;
    bool eof() const override { return m_eof; }
    QStringList fieldNames() const override { return m_fieldNames; }
    int fieldIndex(const QString& fieldName) const override;
    QVariant value(int fieldIndex) const override;
    using DataPipeline::value;

private:
    QString m_name;
    QStringList m_fieldNames;
    QList<QVariantList> m_rows;
    int m_current = 0;
    bool m_eof = true;
};

} // namespace report
