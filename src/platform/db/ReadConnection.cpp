/*
 * Reads single rows through a second, read-only SQLite connection to the files that a Qt
 * connection already has open. SqliteFiles::of asks that connection for its main and attached
 * files; the ReadConnection constructor opens and attaches the same ones under the same schema
 * names, then installs the SQL functions. firstRow prepares, binds and steps one statement and
 * turns its columns into variants. Statements are finalized by their owning pointer on every way
 * out, exceptions included.
 */
#include "ReadConnection.h"

#include "EDatabaseError.h"
#include "FailingFile.h"
#include "OracleValues.h"
#include "SqliteFunctions.h"
#include "SqliteHandles.h"

#include <QSqlDatabase>

#include <memory>

#include <sqlite3.h>

namespace db {

namespace {

// Readers wait this long for a writer of the host's to finish before giving up.
constexpr int busyTimeoutMs = 5000;

// SQLite keeps only the latest message per handle, so read it before another call on the same
// handle can replace it.
QString errorOf(sqlite3* handle) {
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepare(sqlite3* handle, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        // After a failed prepare the pointer is null, so this does nothing and the message is
        // still there for errorOf.
        sqlite3_finalize(statement);
        throw EDatabaseError(namingFailingFile(handle, rc, errorOf(handle), sql), sql);
    }
    return Statement(statement, sqlite3_finalize);
}

// Binds one value at a 1-based index, choosing the SQLite storage class from the variant's type.
// Types without a case of their own, such as dates, go in as the text QVariant::toString gives.
void bind(sqlite3* handle, sqlite3_stmt* statement, int index, const QVariant& value,
          const QString& sql) {
    int rc = SQLITE_OK;
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(statement, index);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local array is gone
        // before the statement is stepped.
        rc = sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw EDatabaseError(errorOf(handle), sql);
}

// Goes by the storage class of this very value, not the column's declared type, so one column may
// give different variant types on different rows. Blobs and texts are copied, because SQLite's
// buffers last only until the next step or finalize.
QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    case SQLITE_TEXT: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column));
        return oracle::nullIfEmpty(text);
    }
    default:
        return QVariant();
    }
}

// A schema name as a quoted identifier.
QString quoted(const QString& name) {
    QString escaped = name;
    // A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace

std::optional<SqliteFiles> SqliteFiles::of(const QSqlDatabase& connection) {
    sqlite3* handle = sqliteHandle(connection);
    if (!handle)
        return std::nullopt;
    SqliteFiles files;
    files.userName = connection.userName();
    const Statement list = prepare(handle, QStringLiteral("PRAGMA database_list"));
    while (sqlite3_step(list.get()) == SQLITE_ROW) {
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1)));
        if (name == u"temp")
            continue;
        // A database in memory has a null or empty file name here. One such database gives up the
        // whole result, rather than returning a list that lacks a schema.
        const char* file = sqlite3_db_filename(handle, name.toUtf8().constData());
        if (!file || !*file)
            return std::nullopt;
        if (name == u"main")
            files.mainFile = QString::fromUtf8(file);
        else
            files.attached.append({name, QString::fromUtf8(file)});
    }
    if (files.mainFile.isEmpty())
        return std::nullopt;
    return files;
}

ReadConnection::ReadConnection(const SqliteFiles& files)
    : m_files(files) {
    const int rc = sqlite3_open_v2(files.mainFile.toUtf8().constData(), &m_handle,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The destructor does not run when the constructor throws, so the catch has to close the
    // handle. SQLite usually hands one out even when opening fails, and closing a null handle does
    // nothing.
    try {
        if (rc != SQLITE_OK)
            throw EDatabaseError(
                withFiles(m_handle ? errorOf(m_handle) : QString::fromUtf8(sqlite3_errstr(rc)),
                          {files.mainFile}));
        // Set before attaching, so that the attach statements wait for a lock as well as the later
        // reads.
        sqlite3_busy_timeout(m_handle, busyTimeoutMs);
        for (const auto& [name, file] : files.attached) {
            const QString attach = QStringLiteral("ATTACH DATABASE ?1 AS ") + quoted(name);
            const Statement statement = prepare(m_handle, attach);
            bind(m_handle, statement.get(), 1, file, attach);
            const int attached = sqlite3_step(statement.get());
            if (attached != SQLITE_DONE) {
                // The main file may be what failed; else the one being attached.
                const QString message = errorOf(m_handle);
                QString named = namingFailingFile(m_handle, attached, message, attach);
                throw EDatabaseError(named == message ? withFiles(message, {file}) : named, attach);
            }
        }
        installSqliteFunctions(m_handle, files.userName);
    } catch (...) {
        sqlite3_close_v2(m_handle);
        throw;
    }
}

ReadConnection::~ReadConnection() {
    sqlite3_close_v2(m_handle);
}

ResultRow ReadConnection::firstRow(const QString& sql, const QVariantList& values) {
    const Statement statement = prepare(m_handle, sql);
    // Placeholders count from 1, so values[0] goes to index 1. A placeholder without a value reads
    // as NULL; a value too many fails to bind and throws.
    for (qsizetype i = 0; i < values.size(); ++i)
        bind(m_handle, statement.get(), int(i + 1), values[i], sql);
    ResultRow row;
    const int columns = sqlite3_column_count(statement.get());
    // Names are taken before the step, so they are filled even when no row comes.
    for (int c = 0; c < columns; ++c)
        row.names << QString::fromUtf8(sqlite3_column_name(statement.get(), c));
    // Stepped once only: finalizing the statement on return ends the read, even if more rows would
    // follow.
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            row.values << columnValue(statement.get(), c);
    } else if (rc != SQLITE_DONE) {
        throw EDatabaseError(namingFailingFile(m_handle, rc, errorOf(m_handle), sql), sql);
    }
    return row;
}

// The running step returns an error code, which firstRow throws. With no statement running this
// has no effect on later ones.
void ReadConnection::interrupt() {
    sqlite3_interrupt(m_handle);
}

} // namespace db
