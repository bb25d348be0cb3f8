#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <deque>
#include <vector>

namespace db {

// The rows a query holds, kept compactly: column by column, 8 bytes per cell. Numbers are
// stored as they are; texts and date-times go to a per-column list of distinct values that
// the cells point into, since a result repeats the same names, categories and days on many
// rows. A column whose cells are all of one kind (all numbers, all texts...) keeps no kind
// per cell. Storage grows in small blocks, so a long result never needs one large
// reallocation (and its copy) on the way.
//
// Values come back exactly as they went in (same QVariant type and value). Rows are
// numbered from 0 at the first row held; dropFront() lets go of rows at the front.
class RowStore {
public:
    // Empties the store and sets its number of columns.
    void reset(int columns);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }

    // Adds one row: `append` once per column in column order, then `endRow`.
    void append(int column, const QVariant& value);
    void endRow() { ++m_rows; }

    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);

    // Lets go of the first `rows` rows.
    void dropFront(int rows);

private:
    // What a cell's 8 bytes hold.
    enum class Kind : std::uint8_t {
        Null,
        Integer,  // a qint64
        Float,    // a double's bits
        Distinct, // an index into the column's distinct values
    };
    struct Cell {
        Kind kind;
        std::uint64_t bits;
    };
    struct Column {
        std::deque<std::uint64_t> bits;
        // Per cell, only once the column holds cells of more than one kind.
        std::deque<Kind> kinds;
        Kind uniform = Kind::Null; // the kind of every cell while `kinds` is empty
        bool mixed = false;
        std::vector<QVariant> distinct;
        QHash<QString, std::uint32_t> textIndex;
        QHash<qint64, std::uint32_t> dateTimeIndex; // by wall-clock value and time spec
    };

    Cell encode(Column& column, const QVariant& value);
    static void setKind(Column& column, std::size_t cell, Kind kind);
    static Kind kindOf(const Column& column, std::size_t cell);
    static std::uint32_t distinctIndex(Column& column, const QVariant& value);

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace db
