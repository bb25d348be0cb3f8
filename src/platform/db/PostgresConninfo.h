#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QSqlDatabase;

namespace db {

// A libpq connection string ("host=/run/pg port=5432 dbname=erp"), read into the words Qt's
// PostgreSQL driver takes one by one.
class PostgresConninfo {
public:
    using Pairs = QList<std::pair<QString, QString>>;

    // The key=value pairs (values optionally in single quotes, with backslash escapes), or
    // nothing when the text does not read as a connection string.
    static std::optional<Pairs> parse(const QString& text);

    // Sets host, port, database, user and password on `connection` and hands the other words
    // to it as connect options; a later word wins, as in libpq.
    static void apply(const Pairs& pairs, QSqlDatabase& connection);
};

} // namespace db
