/*
 * Splits a libpq connection string into key and value pairs and applies them to a Qt connection.
 * parse makes one pass with a single index and gives up on the first malformed piece, so apply
 * receives complete pairs only.
 */
#include "PostgresConninfo.h"

#include <QSqlDatabase>
#include <QStringList>

namespace db {

std::optional<PostgresConninfo::Pairs> PostgresConninfo::parse(const QString& text) {
    Pairs pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    for (skipBlanks(); i < n; skipBlanks()) {
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            return std::nullopt;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        // Blanks around '=' are allowed, so "port = 5432" reads like "port=5432".
        skipBlanks();
        QString value;
        if (i < n && text[i] == u'\'') {
            // A backslash takes the next character literally, so an escaped quote does not end the
            // value.
            for (++i; i < n && text[i] != u'\''; ++i) {
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value += text[i];
            }
            // The text ended before the closing quote.
            if (i >= n)
                return std::nullopt;
            ++i;
        } else {
            while (i < n && !text[i].isSpace()) {
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        if (key.isEmpty())
            return std::nullopt;
        pairs.append({key, value});
    }
    return pairs;
}

void PostgresConninfo::apply(const Pairs& pairs, QSqlDatabase& connection) {
    QStringList options;
    for (const auto& [key, value] : pairs) {
        if (key == u"host" || key == u"hostaddr")
            connection.setHostName(value);
        else if (key == u"port")
            connection.setPort(value.toInt());
        else if (key == u"dbname")
            connection.setDatabaseName(value);
        else if (key == u"user")
            connection.setUserName(value);
        else if (key == u"password")
            connection.setPassword(value);
        else
            options << key + u'=' + value;
    }
    // Set once with all the words joined, because each call replaces the options set before.
    connection.setConnectOptions(options.join(u';'));
}

} // namespace db
