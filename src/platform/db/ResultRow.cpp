/*
 * Looks a column's value up by name; the first match wins when names repeat.
 */
#include "ResultRow.h"

namespace db {

QVariant ResultRow::value(const QString& name) const {
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return values[i];
    }
    return QVariant();
}

} // namespace db
