#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Query;

// Kind of a result column. A column's kind comes from its declared type
// (DATE/DATETIME/TIMESTAMP, INT..., REAL/FLOAT/DOUBLE/NUMBER/NUMERIC/DECIMAL, BLOB); a
// text or undeclared column takes its kind from its first non-null value: canonical
// date-time text makes it DateTime, other text String, a number Float (Oracle numbers
// carry no integer/float distinction). Until such a value is fetched the kind of an
// undeclared column is Unknown. The kind is decided again at every open.
enum class FieldType { Unknown, String, Integer, Float, DateTime, Blob };

// One column of an open query, read at the query's current row. Owned by the query; a
// reference (and its display format) stays valid across reopens until the statement text
// or its columns change, or the query is destroyed.
class Field {
public:
    const QString& fieldName() const { return m_name; } // as the statement names it
    int index() const { return m_index; }
    FieldType dataType() const { return m_type; }

    // Display pattern (number or date-time pattern of the format layer); empty: default.
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern) { m_displayFormat = pattern; }

    // The current row's value, typed by dataType(): QString, double, qint64, QDateTime
    // (local time), QByteArray; a null QVariant for NULL, an empty text, or no current row.
    QVariant value() const;
    bool isNull() const { return value().isNull(); }

    QString asString() const;     // '' for NULL; numbers and date-times as displayText()
    double asFloat() const;       // 0 for NULL; text through the regional settings
    int asInteger() const;        // 0 for NULL; rounded; EConvertError beyond 32 bits
    QDateTime asDateTime() const; // invalid for NULL; EConvertError when not a date-time

    // The value as screens show it: numbers through formatFloat (floatToStr when there
    // is no pattern), date-times through formatDateTime (the short date, plus the long
    // time when not midnight, when there is no pattern); '' for NULL.
    QString displayText() const;
    // The same for a value of this column from another row (Query::valueAt), for grids.
    QString displayTextOf(const QVariant& value) const;

    // Local edit of the current cached row (check marks of a multi-select list); it never
    // reaches the database and is lost when the query closes. Throws EDatabaseError when
    // there is no current row.
    void setValue(const QVariant& value);

    // The typed form of a stored value for a column of the given kind.
    static QVariant typedValue(FieldType type, const QVariant& raw);

private:
    friend class Query;
    friend class QueryPrivate;
    Field(Query* query, int index, QString name)
        : m_query(query)
        , m_index(index)
        , m_name(std::move(name)) {}

    Query* m_query;
    int m_index;
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    QString m_displayFormat;
};

} // namespace db
