/*
 * Reads the rows of a PostgreSQL query in batches and decodes the server's text into Qt values.
 * The constructor gets either the whole result or a first batch through a server cursor; next()
 * then moves through the batch in memory and fetches another when it runs out. Column types are
 * noted from the first batch. The server cursor is released as soon as a short batch shows the
 * end, or at the latest by the destructor. text() and value() read the current row, so next() must
 * have returned true before them.
 */
#include "PostgresCursor.h"

#include <QDate>
#include <QTime>

#include <libpq-fe.h>

#include <algorithm>
#include <limits>

namespace db {

namespace {

// Small, so that a grid paints its first rows at once and a report's detail of an invoice
// comes in one batch; the batches after it are larger.
constexpr int firstBatch = 100;
constexpr int laterBatch = 2000;
constexpr int largestBatch = 20000;

// The server's type numbers of the built-in types that Qt's driver reads as other than text.
enum TypeOid : unsigned {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    TimetzOid = 1266,
    NumericOid = 1700,
};

QMetaType metaTypeOf(unsigned oid) {
    switch (oid) {
    case BoolOid:
        return QMetaType(QMetaType::Bool);
    case Int8Oid:
        return QMetaType(QMetaType::LongLong);
    case Int2Oid:
    case Int4Oid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return QMetaType(QMetaType::Int);
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QMetaType(QMetaType::Double);
    case DateOid:
        return QMetaType(QMetaType::QDate);
    case TimeOid:
    case TimetzOid:
        return QMetaType(QMetaType::QTime);
    case TimestampOid:
    case TimestamptzOid:
        return QMetaType(QMetaType::QDateTime);
    case ByteaOid:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// The names for not-a-number and the infinities are compared by hand when the plain conversion
// refuses the text; anything else unreadable counts as 0.
double doubleOf(const char* text) {
    bool ok = false;
    const double value = QByteArray(text).toDouble(&ok);
    if (ok)
        return value;
    if (qstricmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstricmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return 0;
}

// The counter is shared by all cursors of the process, so two that are open at once get different
// names.
QByteArray cursorName() {
    static quint64 counter = 0;
    return "korva_cursor_" + QByteArray::number(++counter);
}

} // namespace

PostgresCursor::PostgresCursor(PostgresSession& session, const PgCommand& select,
                               const QString& statement, bool expectSmall)
    : m_session(session)
    , m_statement(statement) {
    // The session delivers the result in one piece here, so no cursor is declared and next() has
    // nothing to fetch.
    if (m_session.readsWhole()) {
        take(m_session.readWhole(select, statement));
        m_last = m_wholeInFirst = true;
        return;
    }
    if (expectSmall) {
        PgResult small = m_session.readSmall(select, firstBatch, statement);
        // An empty result object means the rows did not fit the small read, and the code goes on
        // to declare a cursor.
        if (small.get()) {
            take(std::move(small));
            m_last = m_wholeInFirst = true;
            return;
        }
        // Larger than its last run: the rows come through a cursor after all.
    }
    m_name = cursorName();
    PgResult first = m_session.declare(m_name, select, firstBatch, statement);
    m_generation = m_session.generation();
    m_open = true;
    take(std::move(first));
    // Fewer rows than asked for means there are no more, so the server cursor can go at once.
    // Exactly 100 rows leave this open until the next fetch.
    if (m_rows < firstBatch) {
        m_last = m_wholeInFirst = true;
        release();
    }
}

PostgresCursor::~PostgresCursor() {
    release();
}

void PostgresCursor::release() {
    // The flag makes a second call harmless, as the destructor calls this even after the end of
    // the rows has already released the cursor.
    if (m_open) {
        m_open = false;
        m_session.release(m_name, m_generation);
    }
}

void PostgresCursor::take(PgResult batch) {
    m_batch = std::move(batch);
    m_rows = PQntuples(m_batch.get());
    // Stands before the first row; next() moves it to row 0.
    m_row = -1;
    if (m_types.empty()) {
        const int columns = PQnfields(m_batch.get());
        for (int c = 0; c < columns; ++c)
            m_types.push_back(PQftype(m_batch.get(), c));
    }
}

QString PostgresCursor::columnName(int column) const {
    return QString::fromUtf8(PQfname(m_batch.get(), column));
}

QMetaType PostgresCursor::columnType(int column) const {
    return metaTypeOf(m_types[size_t(column)]);
}

bool PostgresCursor::next(int wanted) {
    if (m_row + 1 < m_rows) {
        ++m_row;
        return true;
    }
    if (m_last)
        return false;
    // The caller's wish is kept within limits: 500 becomes 2000 and 50000 becomes 20000.
    const int rows = std::clamp(wanted, laterBatch, largestBatch);
    PgResult batch = m_session.fetch(m_name, m_generation, rows, m_statement);
    take(std::move(batch));
    if (m_rows < rows) {
        m_last = true;
        release();
    }
    // Happens when the rows ended exactly at a batch boundary: a result of 100 rows fills the
    // first batch, and this fetch then brings none.
    if (m_rows == 0)
        return false;
    m_row = 0;
    return true;
}

QByteArray PostgresCursor::text(int column) const {
    PGresult* result = m_batch.get();
    // NULL gives a null byte array, while an empty text gives an empty one that is not null.
    if (PQgetisnull(result, m_row, column))
        return QByteArray();
    return QByteArray(PQgetvalue(result, m_row, column), PQgetlength(result, m_row, column));
}

QVariant PostgresCursor::value(int column) const {
    PGresult* result = m_batch.get();
    if (PQgetisnull(result, m_row, column))
        return QVariant();
    const char* text = PQgetvalue(result, m_row, column);
    // Timestamps have no case of their own and reach the default, so they come back as the
    // server's text although columnType() reports QDateTime.
    switch (metaTypeOf(m_types[size_t(column)]).id()) {
    case QMetaType::Bool:
        return QVariant(text[0] == 't');
    case QMetaType::LongLong:
        return QVariant(QByteArray(text).toLongLong());
    case QMetaType::Int:
        return QVariant(QByteArray(text).toInt());
    case QMetaType::Double:
        return QVariant(doubleOf(text));
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(text), Qt::ISODate));
    case QMetaType::QByteArray: {
        size_t length = 0;
        // libpq allocates this buffer; the bytes are copied into the QByteArray before it is
        // freed.
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        if (!bytes)
            return QVariant();
        QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return QVariant(value);
    }
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, m_row, column)));
    }
}

} // namespace db
