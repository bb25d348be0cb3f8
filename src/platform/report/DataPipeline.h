#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// The rows a report (or sub-report) prints: a forward cursor over named fields. The engine
// walks it once per printing: first(), then next() until eof(). As with a dataset, next()
// on the last row sets eof() and leaves that row current, so handlers that run after the
// last detail (summary, report after-print) still read the last row.
// The database engine's queries are adapted to it; MemoryPipeline serves tests.
class DataPipeline {
public:
    virtual ~DataPipeline() = default;

    // The pipeline's own name, used in error messages ("BDEPipeline1").
    virtual QString name() const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    virtual QStringList fieldNames() const = 0;
    // Position of a field, names matched without regard to case; throws the data
    // layer's error when the field does not exist.
    virtual int fieldIndex(const QString& fieldName) const = 0;
    // Value of the current row; a null QVariant for a null value.
    virtual QVariant value(int fieldIndex) const = 0;

    // Value of a field of the current row by name (throws like fieldIndex()).
    QVariant value(const QString& fieldName) const { return value(fieldIndex(fieldName)); }
};

} // namespace report
