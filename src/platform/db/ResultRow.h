#pragma once

#include <QStringList>
#include <QVariant>

namespace db {

// One row of a result: its column names and values (integers, doubles, texts, blobs;
// NULL and empty texts as null variants).
struct ResultRow {
    QStringList names;
    QVariantList values;

    // The value of the column of that name (without regard to case); null when none.
    QVariant value(const QString& name) const;
};

} // namespace db
