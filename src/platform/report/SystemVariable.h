#pragma once

#include "TextElement.h"

namespace report {

// A value the engine supplies: the page number, the number of pages of the whole report
// ("Página 3 de 12": the total is filled in once the last page is complete, without
// producing any page again; until then a page shows "…") or the moment the report was
// generated (fixed for the whole generation). The display format is a number pattern for
// the page number and total and a date-time pattern for the others; the defaults are the
// plain number, the short date format, the long time format and both joined by a blank.
class SystemVariable : public TextElement {
public:
    enum class Type : unsigned char { PageNumber, PrintDate, PrintTime, PrintDateTime, PageCount };

    SystemVariable(QString name, Type type, const QRectF& geometry)
        : TextElement(Kind::SystemVariable, std::move(name), geometry)
        , m_type(type) {}

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern) { m_displayFormat = pattern; }

private:
    Type m_type;
    QString m_displayFormat;
};

} // namespace report
