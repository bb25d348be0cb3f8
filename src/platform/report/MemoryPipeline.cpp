/*
 * Walks rows held in memory with a cursor and an end flag. The flag starts true, so first() must
 * run before a walk, also after clear().
 */
#include "MemoryPipeline.h"

#include "Exception.h"

namespace report {

MemoryPipeline::MemoryPipeline(QString name, QStringList fieldNames)
    : m_name(std::move(name))
    , m_fieldNames(std::move(fieldNames)) {}

void MemoryPipeline::addRow(QVariantList values) {
    Q_ASSERT(values.size() == m_fieldNames.size());
    m_rows.append(std::move(values));
}

void MemoryPipeline::clear() {
    m_rows.clear();
    m_current = 0;
    m_eof = true;
}

void MemoryPipeline::first() {
    m_current = 0;
    m_eof = m_rows.isEmpty();
}

void MemoryPipeline::next() {
    // The cursor stops on the last row: with 3 rows it goes 0, 1, 2, and the third call only sets
    // the end flag, so value() still reads row 2.
    if (m_current + 1 < m_rows.size())
        ++m_current;
    else
        m_eof = true;
}

int MemoryPipeline::fieldIndex(const QString& fieldName) const {
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw Exception(QStringLiteral("%1: Field '%2' not found").arg(m_name, fieldName));
}

QVariant MemoryPipeline::value(int fieldIndex) const {
    // True only when there are no rows.
    if (m_current >= m_rows.size())
        return {};
    return m_rows.at(m_current).at(fieldIndex);
}

} // namespace report
