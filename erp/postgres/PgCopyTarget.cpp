/*
 * Collects rows as COPY text, one buffer per table, and chooses by size how they reach the server.
 * A writer formats each bound value at once, and add() joins the fields into a line in the table's
 * shared buffer. When the buffer reaches the limit, the table opens its own connection and starts
 * its COPY; smaller tables wait for finish(). Writers refer to data inside the target, so it must
 * outlive them, and rows still buffered are lost unless finish() runs.
 */
#include "PgCopyTarget.h"

#include "Exception.h"
#include "PgConnection.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace erp {

namespace {

// 1,048,576 bytes: with lines of 100 bytes, the 10,486th row starts the stream.
constexpr std::size_t streamFrom = 1 << 20; // bytes of rows from which a table streams

// The COPY statement of a table's columns, names folded as the schema scripts leave them.
std::string copyStatement(const std::string& table, const std::string& columns) {
    return "COPY " + table + " (" + columns + ") FROM STDIN";
}

// Tab and newline separate fields and rows, so inside a value they must be escaped. The backslash
// is too, or a text consisting of \N would be read as null.
void appendEscaped(std::string& rows, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\':
            rows += "\\\\";
            break;
        case '\t':
            rows += "\\t";
            break;
        case '\n':
            rows += "\\n";
            break;
        case '\r':
            rows += "\\r";
            break;
        default:
            rows += c;
        }
    }
}

} // namespace

// Held by pointer in the map, so its address stays the same while writers refer to it.
struct PgCopyTarget::Stream {
    std::string statement;
    std::string rows;                   // COPY text not sent yet
    std::unique_ptr<PgConnection> conn; // set once the table streams
};

namespace {

// Fields stay set after add(), so a column not bound again repeats its last value; one not bound
// yet is sent as null.
class PgRowWriter : public RowTarget::Writer {
public:
    PgRowWriter(PgCopyTarget::Stream& stream, int columnCount, const QString& conninfo)
        : m_stream(stream)
        , m_fields(std::size_t(columnCount))
        , m_conninfo(conninfo) {}

    void bind(int index, qint64 value) override {
        // The longest qint64 takes 20 characters, sign included.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        field(index) = std::string(digits, end);
    }
    void bind(int index, double value) override {
        // The shortest text that reads back as the same double: the value SQLite stores.
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        field(index) = std::string(digits, end);
    }
    void bind(int index, std::string_view text) override {
        std::string escaped;
        appendEscaped(escaped, text);
        field(index) = std::move(escaped);
    }
    void bindBlob(int index, const void* data, int size) override {
        static const char hex[] = "0123456789abcdef";
        // COPY removes one backslash, leaving the \x that starts bytea's hex form. Bytes 0A FF are
        // written as \\x0aff. Hex digits need no escaping.
        std::string text = "\\\\x";
        const auto bytes = static_cast<const unsigned char*>(data);
        for (int i = 0; i < size; ++i) {
            text += hex[bytes[i] >> 4];
            text += hex[bytes[i] & 0x0f];
        }
        field(index) = std::move(text);
    }
    void bindNull(int index) override { field(index).reset(); }

    void add() override {
        std::string& rows = m_stream.rows;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (i > 0)
                rows += '\t';
            rows += m_fields[i] ? *m_fields[i] : std::string("\\N");
        }
        rows += '\n';
        if (rows.size() >= streamFrom) {
            // The COPY begins with the first full buffer and stays open until finish(). This is a
            // separate session, so the table must already be committed to be visible to it.
            if (!m_stream.conn) {
                m_stream.conn = std::make_unique<PgConnection>(m_conninfo);
                m_stream.conn->beginCopy(m_stream.statement);
            }
            m_stream.conn->sendCopyData(rows);
            rows.clear();
        }
    }

private:
    std::optional<std::string>& field(int index) {
        // Indexes start at 1, as in SQLite, and are checked before being shifted to the vector's
        // 0.
        if (index < 1 || std::size_t(index) > m_fields.size())
            throw Exception(QStringLiteral("Column %1 out of range in %2")
                                .arg(index)
                                .arg(QString::fromStdString(m_stream.statement)));
        return m_fields[std::size_t(index - 1)];
    }

    PgCopyTarget::Stream& m_stream;
    std::vector<std::optional<std::string>> m_fields;
    const QString& m_conninfo;
};

} // namespace

PgCopyTarget::PgCopyTarget(const QString& conninfo, PgConnection& main)
    : m_conninfo(conninfo)
    , m_main(main) {}

// Defined here because destroying the map needs the complete Stream type.
PgCopyTarget::~PgCopyTarget() = default;

std::unique_ptr<RowTarget::Writer> PgCopyTarget::writer(const std::string& table,
                                                        const std::string& columns) {
    auto& stream = m_streams[table];
    // Writers for one table share a buffer and a single COPY, so their column lists must match as
    // text: "A, B" and "A,B" count as different.
    const std::string statement = copyStatement(table, columns);
    if (!stream) {
        stream = std::make_unique<Stream>();
        stream->statement = statement;
    } else if (stream->statement != statement) {
        throw Exception(QStringLiteral("The rows of %1 come with two column lists")
                            .arg(QString::fromStdString(table)));
    }
    const auto count = std::count(columns.begin(), columns.end(), ',') + 1;
    return std::make_unique<PgRowWriter>(*stream, int(count), m_conninfo);
}

void PgCopyTarget::finish() {
    // A streaming table sends its remainder and closes its connection; a small one runs a whole
    // COPY on the main connection, which must be idle; a table without rows sends nothing. The
    // first failure throws and leaves the later tables unsent.
    for (auto& [table, stream] : m_streams) {
        if (stream->conn) {
            if (!stream->rows.empty())
                stream->conn->sendCopyData(stream->rows);
            stream->conn->endCopy();
            stream->conn.reset();
        } else if (!stream->rows.empty()) {
            m_main.beginCopy(stream->statement);
            m_main.sendCopyData(stream->rows);
            m_main.endCopy();
        }
        stream->rows.clear();
    }
}

} // namespace erp
