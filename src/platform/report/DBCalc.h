#pragma once

#include "TextElement.h"

namespace report {

class Group;

// A running calculation over the detail rows of the report that prints its band: the sum
// of a numeric field, or the count of rows where it is not null. Each detail row adds to
// it before the detail band prints; it restarts at every header of its reset group, and
// at the start of each printing of its (sub-)report.
class DBCalc : public TextElement, public DataField {
public:
    enum class Function : unsigned char { Sum, Count };

    DBCalc(QString name, QString fieldName, const QRectF& geometry)
        : TextElement(Kind::DBCalc, std::move(name), geometry)
        , DataField(std::move(fieldName)) {}

    Function function() const { return m_function; }
    void setFunction(Function function) { m_function = function; }
    Group* resetGroup() const { return m_resetGroup; }
    void setResetGroup(Group* group) { m_resetGroup = group; }
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern) { m_displayFormat = pattern; }

private:
    Function m_function = Function::Sum;
    Group* m_resetGroup = nullptr;
    QString m_displayFormat;
};

} // namespace report
