#pragma once

#include "ResultRow.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

class QSqlDatabase;
struct sqlite3;

namespace db {

// Where a SQLite connection's data lives: its main file, the databases attached to it by
// schema name, and its session user.
struct SqliteFiles {
    QString mainFile;
    QList<std::pair<QString, QString>> attached; // schema name, file
    QString userName;

    // The files behind `connection`; nothing when it is not a SQLite connection or one of
    // its databases lives only in memory, where no second connection can reach it.
    static std::optional<SqliteFiles> of(const QSqlDatabase& connection);
    bool operator==(const SqliteFiles&) const = default;
};

// A read-only SQLite connection of its own to the files of another, with the engine's
// function pack, so that a worker thread can read while the other connection serves the
// UI thread. One thread uses it; interrupt() may come from any thread while it lives.
class ReadConnection {
public:
    explicit ReadConnection(const SqliteFiles& files); // throws EDatabaseError
    ~ReadConnection();
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    const SqliteFiles& files() const { return m_files; }

    // Runs `sql` (SQLite text, '?' placeholders bound to `values` in order) and returns its
    // first row, or a row without values when there is none. Throws EDatabaseError with
    // SQLite's message, also when interrupted.
    ResultRow firstRow(const QString& sql, const QVariantList& values);
    // Makes a running statement stop with an error as soon as it can.
    void interrupt();

private:
    SqliteFiles m_files;
    sqlite3* m_handle = nullptr;
};

} // namespace db
