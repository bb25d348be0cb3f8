#pragma once

#include "PostgresSession.h"

#include <QMetaType>
#include <QVariant>

#include <vector>

namespace db {

// The rows of one row-returning statement on a PostgreSQL session, read batch by batch
// through a cursor of the session (see PostgresSession): a small first batch, so that the
// first rows come at once, larger ones after. Columns and values are those Qt's PostgreSQL
// driver gives. The cursor is released as soon as its last row came, or when this goes.
class PostgresCursor {
public:
    // Runs the statement and fetches its first batch. `expectSmall`: its last run fit in the
    // first batch, so that it is read whole as a prepared statement (and through a
    // cursor when it turns out larger). Throws EDatabaseError.
    PostgresCursor(PostgresSession& session, const PgCommand& select, const QString& statement,
                   bool expectSmall);
    ~PostgresCursor();
    PostgresCursor(const PostgresCursor&) = delete;
    PostgresCursor& operator=(const PostgresCursor&) = delete;

    int columnCount() const { return int(m_types.size()); }
    QString columnName(int column) const;
    // The type Qt's driver gives the column.
    QMetaType columnType(int column) const;

    // Moves to the next row, fetching a batch of at least `wanted` rows when the one held is
    // used up; false after the last row.
    bool next(int wanted);
    // Value at the current row as Qt's driver gives it; NULL as an invalid QVariant.
    QVariant value(int column) const;
    // The server's text at the current row; a null array for NULL. A `timestamp` as stored,
    // which Qt would read through the machine's local time.
    QByteArray text(int column) const;

    // Whether every row came with the first batch.
    bool wholeInFirstBatch() const { return m_wholeInFirst; }

private:
    void take(PgResult batch);
    void release();

    PostgresSession& m_session;
    QString m_statement;
    QByteArray m_name;
    quint64 m_generation = 0;
    bool m_open = false;         // the server's cursor is ours to release
    bool m_last = false;         // the batch held ends the result
    bool m_wholeInFirst = false; // so did the first one
    PgResult m_batch;
    int m_rows = 0;
    int m_row = -1;
    std::vector<unsigned> m_types; // type OIDs of the columns
};

} // namespace db
