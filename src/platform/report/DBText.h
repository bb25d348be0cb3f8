#pragma once

#include "TextElement.h"

namespace report {

// One line with the value of a field of the current row. The display format is a
// number pattern for numbers ("#,0.00;(#,0.00)") or a date-time pattern for dates
// ("dd/mm/yyyy"); without one numbers and dates print their plain text, null prints
// nothing. In group footers and the summary it prints the last row of the group/report.
class DBText : public TextElement, public DataField {
public:
    DBText(QString name, QString fieldName, const QRectF& geometry)
        : TextElement(Kind::DBText, std::move(name), geometry)
        , DataField(std::move(fieldName)) {}

    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern) { m_displayFormat = pattern; }

private:
    QString m_displayFormat;
};

} // namespace report
