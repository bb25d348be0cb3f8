#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

namespace erp {

// A raw libpq connection for building an ERP database on PostgreSQL: statements, statements
// with values bound apart from their text (passwords never enter a statement), and COPY, which
// the Qt driver cannot do. Failures throw Exception with the server's message.
class PgConnection {
public:
    // Connects with a libpq connection string; notices are not printed.
    explicit PgConnection(const QString& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* handle() const { return m_conn; }

    // Runs one or more statements without values.
    void execute(std::string_view sql);
    // Runs one statement with its values as text ($1, $2, ...; an absent value binds null).
    void execute(std::string_view sql, const std::vector<std::optional<std::string>>& values);
    // The first column of the first row as text; empty when there is no row or it is null.
    std::string queryText(std::string_view sql,
                          const std::vector<std::optional<std::string>>& values = {});

    // Sends statements without waiting for them (one at a time per connection); finish() waits
    // for them and throws when one failed.
    void send(std::string_view sql);
    void finish();

    // COPY ... FROM STDIN: begin, send rows in COPY's text format (any number of times), end.
    void beginCopy(std::string_view copyStatement);
    void sendCopyData(std::string_view rows);
    void endCopy();

    // A name or value quoted for the text of a statement, as the server wants it.
    std::string quotedIdentifier(std::string_view name) const;
    std::string quotedLiteral(std::string_view value) const;

private:
    [[noreturn]] void fail(std::string_view what) const;

    pg_conn* m_conn = nullptr;
    std::string m_sent; // the statements send() is running
};

} // namespace erp
