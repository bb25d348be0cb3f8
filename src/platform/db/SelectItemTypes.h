#pragma once

#include "SqlTokenizer.h"

#include <QList>
#include <QStringList>

namespace db {

// What a query's text alone tells of one select item's type. SQLite declares no type for an
// expression, and stores a date as text: where the text cannot say, the values decide (a
// text that reads as a date-time is a date), as they do for a column SQLite declares nothing
// for; where it can, a function's text result stays the text it is.
struct SelectItemType {
    enum Kind {
        FromValues, // a column, or an expression that may pass one on: the values decide
        Date,       // SYSDATE, or a function passing it on
        NoDate,     // a literal, a concatenation, a text or number function, a stored unit
        Parameter,  // a bound parameter: its bound type decides
    };
    Kind kind = FromValues;
    int parameter = -1; // Parameter: index into the text's parameter names

    bool operator==(const SelectItemType&) const = default;
};

// One type per item of the outermost select list of an Oracle query (the first query of a
// compound one, whose items name and type the columns), in order. Empty when the text is no
// query or has an item that stands for several columns (`*`, `t.*`); the caller then lets
// the values decide for every column. `parameterNames` are the text's, as
// OracleDialect::parameterNames gives them.
QList<SelectItemType> selectItemTypes(const QList<SqlToken>& tokens,
                                      const QStringList& parameterNames);

} // namespace db
