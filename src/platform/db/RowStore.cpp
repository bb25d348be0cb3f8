/*
 * Keeps rows as columns of 64-bit cells and turns them back into variants on request. Integers and
 * doubles sit in the cell itself; other non-null values go to the column's distinct list and leave
 * their index in the cell. The kind that tells these apart is recorded once per column until two
 * kinds meet. reset comes first, since it creates the columns that the other methods index without
 * a check.
 */
#include "RowStore.h"

#include <QDateTime>

#include <bit>

namespace db {

namespace {

// Distinct values beyond this many per held row (plus a margin) are rebuilt from the rows
// still held, so that a query that lets go of its rows does not keep their texts.
constexpr std::size_t distinctPerRow = 2;
constexpr std::size_t distinctMargin = 1024;

constexpr qint64 msecsPerDay = 86400000;

} // namespace

void RowStore::reset(int columns) {
    m_columns.clear();
    m_columns.resize(std::size_t(columns));
    m_rows = 0;
}

// Returns the value's place in `distinct`, adding it when it is not found. With three values in
// the list, a new text gets index 3, and its next occurrence finds 3 again through textIndex.
std::uint32_t RowStore::distinctIndex(Column& column, const QVariant& value) {
    const auto next = std::uint32_t(column.distinct.size());
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        const auto found = column.textIndex.constFind(text);
        if (found != column.textIndex.cend())
            return *found;
        column.textIndex.insert(text, next);
        break;
    }
    case QMetaType::QDateTime: {
        // Keyed by its date and time as written, never through a time zone conversion.
        const QDateTime dateTime = value.toDateTime();
        const Qt::TimeSpec spec = dateTime.timeSpec();
        // The key has room for the wall clock and one UTC bit only, so date-times with another
        // offset or zone, and invalid ones, are stored unshared.
        if (!dateTime.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC))
            break;
        // Milliseconds since Julian day 0, doubled to free the lowest bit for UTC: day 1 at 5 ms
        // gives 172800010 as local time and 172800011 as UTC.
        const qint64 key =
            (dateTime.date().toJulianDay() * msecsPerDay + dateTime.time().msecsSinceStartOfDay()) *
                2 +
            (spec == Qt::UTC ? 1 : 0);
        const auto found = column.dateTimeIndex.constFind(key);
        if (found != column.dateTimeIndex.cend())
            return *found;
        column.dateTimeIndex.insert(key, next);
        break;
    }
    default:
        break; // kept as it is, not shared
    }
    column.distinct.push_back(value);
    return next;
}

RowStore::Cell RowStore::encode(Column& column, const QVariant& value) {
    if (value.isNull())
        return {Kind::Null, 0};
    // Only these two types are stored in place. An Int, for example, goes to the distinct list,
    // which keeps its variant type; as a qint64 it would come back as LongLong.
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        return {Kind::Integer, std::bit_cast<std::uint64_t>(value.toLongLong())};
    case QMetaType::Double:
        return {Kind::Float, std::bit_cast<std::uint64_t>(value.toDouble())};
    default:
        return {Kind::Distinct, distinctIndex(column, value)};
    }
}

RowStore::Kind RowStore::kindOf(const Column& column, std::size_t cell) {
    return column.mixed ? column.kinds[cell] : column.uniform;
}

// Records the kind of a cell already in `bits`.
void RowStore::setKind(Column& column, std::size_t cell, Kind kind) {
    if (!column.mixed) {
        // A lone cell has no other to disagree with, so its kind becomes the column's.
        if (column.bits.size() == 1)
            column.uniform = kind;
        if (kind == column.uniform)
            return;
        // First cell of another kind: after five integers a null fills `kinds` with six Integer
        // entries, and the last is then set to Null. The column stays mixed until reset.
        column.kinds.assign(column.bits.size(), column.uniform);
        column.mixed = true;
    }
    column.kinds[cell] = kind;
}

void RowStore::append(int column, const QVariant& value) {
    Column& c = m_columns[std::size_t(column)];
    const Cell cell = encode(c, value);
    // The bits go in first, because setKind counts the new cell in bits.size().
    c.bits.push_back(cell.bits);
    if (c.mixed)
        c.kinds.push_back(cell.kind);
    else
        setKind(c, c.bits.size() - 1, cell.kind);
}

QVariant RowStore::value(int row, int column) const {
    const Column& c = m_columns[std::size_t(column)];
    const std::uint64_t bits = c.bits[std::size_t(row)];
    switch (kindOf(c, std::size_t(row))) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
        return QVariant(std::bit_cast<qint64>(bits));
    case Kind::Float:
        return QVariant(std::bit_cast<double>(bits));
    case Kind::Distinct:
        return c.distinct[std::size_t(bits)];
    }
    return QVariant();
}

void RowStore::setValue(int row, int column, const QVariant& value) {
    Column& c = m_columns[std::size_t(column)];
    // The replaced value stays in the distinct list, since other cells may point to it.
    const Cell cell = encode(c, value);
    c.bits[std::size_t(row)] = cell.bits;
    setKind(c, std::size_t(row), cell.kind);
}

void RowStore::dropFront(int rows) {
    if (rows <= 0)
        return;
    // Lowered first, because the limit below is measured against the rows that remain. `rows` must
    // not exceed the rows held.
    m_rows -= rows;
    for (Column& c : m_columns) {
        c.bits.erase(c.bits.begin(), c.bits.begin() + rows);
        if (c.mixed)
            c.kinds.erase(c.kinds.begin(), c.kinds.begin() + rows);
        // With 100 rows left, up to 1224 distinct values are tolerated before a rebuild.
        if (c.distinct.size() <= distinctPerRow * std::size_t(m_rows) + distinctMargin)
            continue;
        // Share out again only the values the rows still held point to.
        Column rebuilt;
        // c.distinct is not moved: the old indexes are still looked up there while the cells
        // receive new ones.
        rebuilt.bits = std::move(c.bits);
        rebuilt.kinds = std::move(c.kinds);
        rebuilt.uniform = c.uniform;
        rebuilt.mixed = c.mixed;
        for (std::size_t cell = 0; cell < rebuilt.bits.size(); ++cell) {
            if (kindOf(rebuilt, cell) == Kind::Distinct)
                rebuilt.bits[cell] = distinctIndex(rebuilt, c.distinct[rebuilt.bits[cell]]);
        }
        c = std::move(rebuilt);
    }
}

} // namespace db
