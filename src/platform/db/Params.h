#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {

// What a parameter was last given.
enum class ParamType { Unassigned, Null, String, Float, Integer, DateTime };

// One named parameter of a statement. However often its name occurs in the text, it
// carries one value. The bound form follows the library's rules: an empty string binds
// NULL; a date-time binds as the canonical text 'YYYY-MM-DD HH:MM:SS'; a float holding a
// whole number (within 2^53) binds as an integer, as an Oracle NUMBER would compare.
class Param {
public:
    explicit Param(QString name)
        : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    ParamType type() const { return m_type; }
    // The value as assigned (a null QVariant for Null and Unassigned).
    const QVariant& value() const { return m_value; }
    bool isNull() const { return m_bound.isNull(); }

    void setAsString(const QString& value);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDateTime(const QDateTime& value); // an invalid date-time binds NULL
    void clear();                               // NULL
    // By the variant's type: text, floating point, integer, date / date-time, or null.
    // Throws EConvertError for any other type.
    void setValue(const QVariant& value);

    // The value sent to the backend; throws EDatabaseError when never assigned.
    const QVariant& boundValue() const;

private:
    QString m_name;
    ParamType m_type = ParamType::Unassigned;
    QVariant m_value;
    QVariant m_bound;
};

// The parameters of one statement, in order of first appearance in its text; names are
// matched without regard to case.
class ParamList {
public:
    qsizetype count() const { return qsizetype(m_params.size()); }
    Param& operator[](qsizetype index) { return m_params[size_t(index)]; }
    const Param& operator[](qsizetype index) const { return m_params[size_t(index)]; }

    Param* find(const QString& name);
    // Throws EDatabaseError "Parameter 'NAME' not found".
    Param& byName(const QString& name);
    QStringList names() const;

    // Takes a new set of names; parameters whose name remains keep their values.
    void rebuild(const QStringList& names);

private:
    std::vector<Param> m_params;
};

} // namespace db
