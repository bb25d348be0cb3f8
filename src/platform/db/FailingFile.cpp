#include "FailingFile.h"

#include "EDatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QtEndian>

#include <sqlite3.h>

#include <utility>

namespace db {

namespace {

bool isFileFailure(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_FULL:
        return true;
    default:
        return false;
    }
}

// Schema name and file of each database of the connection that lives in a file.
QList<std::pair<QString, QString>> filesOf(sqlite3* handle) {
    QList<std::pair<QString, QString>> files;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA database_list", -1, &list, nullptr) != SQLITE_OK)
        return files;
    while (sqlite3_step(list) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list, 1));
        const auto* file = reinterpret_cast<const char*>(sqlite3_column_text(list, 2));
        if (name && file && *file)
            files.append({QString::fromUtf8(name), QString::fromUtf8(file)});
    }
    sqlite3_finalize(list);
    return files;
}

// Whether the statement names the schema, as SCHEMA.OBJECT.
bool named(const QString& schema, const QString& sql) {
    const QRegularExpression qualified(u"(?<![\\w$#])\"?"_qs + QRegularExpression::escape(schema) +
                                           u"\"?\\s*\\."_qs,
                                       QRegularExpression::CaseInsensitiveOption);
    return qualified.match(sql).hasMatch();
}

// A file that cannot be read as the whole database its header describes: missing, not a
// database, shorter than its pages, or failing when its schema is read.
bool unreadable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3", 16)))
        return true;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 pageSize =
        qFromBigEndian<quint16>(bytes + 16) == 1 ? 65536 : qFromBigEndian<quint16>(bytes + 16);
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    // The page count is only valid when written by the same change as the header's counter.
    const bool countValid =
        qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    return countValid && file.size() < qint64(pageSize) * pages;
}

// Whether another connection holds the file locked against reading, asked without waiting.
bool lockedForReading(const QString& path) {
    sqlite3* probe = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &probe, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(probe);
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool faulty(const QString& path, int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return lockedForReading(path);
    case SQLITE_READONLY:
    case SQLITE_FULL:
        return !QFileInfo(path).isWritable();
    default:
        return unreadable(path);
    }
}

} // namespace

QString namingFailingFile(sqlite3* handle, int code, const QString& message, const QString& sql) {
    if (!handle || !isFileFailure(code))
        return message;
    const auto files = filesOf(handle);
    QStringList candidates;
    QStringList faultyFiles;
    for (const auto& [schema, file] : files) {
        // SQLite names the file itself when it cannot open it.
        if (message.contains(file))
            return message;
        if (schema != u"main" && named(schema, sql))
            candidates << file;
        // A statement also reaches files it does not name, through the stored units.
        if (faulty(file, code))
            faultyFiles << file;
    }
    return withFiles(message, faultyFiles.isEmpty() ? candidates : faultyFiles);
}

QString withFiles(const QString& message, const QStringList& files) {
    QStringList shown;
    for (const QString& file : files) {
        if (message.contains(file))
            return message;
        shown << QDir::toNativeSeparators(file);
    }
    return shown.isEmpty() ? message : message + u" ("_qs + shown.join(u", "_qs) + u')';
}

QString namingFailingFile(const QSqlDriver* driver, const QSqlError& error, const QString& sql) {
    const QString text = error.databaseText();
    if (!driver || text.isEmpty())
        return QString();
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return QString();
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber)
        return QString();
    const QString named =
        namingFailingFile(*static_cast<sqlite3* const*>(handle.constData()), code, text, sql);
    return named == text ? QString() : named;
}

EDatabaseError EDatabaseError::fromSqlError(const QSqlError& error, QString statement,
                                            const QSqlDriver* driver) {
    QString named = namingFailingFile(driver, error, statement);
    if (named.isEmpty())
        return fromSqlError(error, std::move(statement));
    return EDatabaseError(std::move(named), std::move(statement));
}

} // namespace db
