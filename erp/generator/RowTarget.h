#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace erp {

// Where the demo data's rows go: the one producer of rows (registers, invoices) writes through
// this interface, and each database has its own target (SQLite inserts, PostgreSQL COPY), so
// both get the same rows for the same seed and scale.
class RowTarget {
public:
    // The rows of one table, one at a time: bind every column by its position (from 1), then
    // add() the row. A writer may keep rows back until its target finishes.
    class Writer {
    public:
        virtual ~Writer() = default;
        virtual void bind(int index, qint64 value) = 0;
        virtual void bind(int index, double value) = 0;
        virtual void bind(int index, std::string_view text) = 0;
        virtual void bindBlob(int index, const void* data, int size) = 0;
        virtual void bindNull(int index) = 0;
        virtual void add() = 0;
    };

    virtual ~RowTarget() = default;

    // A writer for SCHEMA.TABLE's columns, named as the schema scripts name them, separated by
    // commas. Failures throw Exception.
    virtual std::unique_ptr<Writer> writer(const std::string& table,
                                           const std::string& columns) = 0;
};

// The rows of one table as the producer writes them, through whichever target it was given.
class RowSink {
public:
    RowSink(RowTarget& target, const std::string& table, const std::string& columns)
        : m_writer(target.writer(table, columns)) {}

    void bind(int index, qint64 value) { m_writer->bind(index, value); }
    void bind(int index, int value) { m_writer->bind(index, qint64(value)); }
    void bind(int index, double value) { m_writer->bind(index, value); }
    void bind(int index, std::string_view text) { m_writer->bind(index, text); }
    void bind(int index, const char* text) { m_writer->bind(index, std::string_view(text)); }
    void bind(int index, const std::string& text) { m_writer->bind(index, std::string_view(text)); }
    void bindBlob(int index, const void* data, int size) { m_writer->bindBlob(index, data, size); }
    void bindNull(int index) { m_writer->bindNull(index); }
    template <typename T> void bind(int index, const std::optional<T>& value) {
        if (value)
            bind(index, *value);
        else
            bindNull(index);
    }

    // Adds the row bound so far; every column must be bound again for the next one.
    void execute() { m_writer->add(); }

private:
    std::unique_ptr<RowTarget::Writer> m_writer;
};

} // namespace erp
