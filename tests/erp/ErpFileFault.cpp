/*
 * Puts one file of a test database into a chosen faulty state and brings it back. Applying a fault
 * first reads the whole file into memory, and restoring writes that copy back, so the object must
 * live as long as the fault is wanted; its destructor restores. Failures come back as false, with
 * the reason kept in the object.
 */
#include "ErpFileFault.h"

#include "ErpLayout.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

namespace {

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

// A start other than 0 needs ReadWrite, because WriteOnly alone would empty the file and lose the
// bytes before that position.
bool writeAll(const QString& path, const QByteArray& bytes, qint64 at = 0) {
    QFile file(path);
    const QIODevice::OpenMode mode =
        at == 0 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadWrite;
    return file.open(mode) && file.seek(at) && file.write(bytes) == bytes.size();
}

} // namespace

QStringList ErpFileFault::files() {
    QStringList names{text(erp::layout::mainFile)};
    for (const auto& schema : erp::layout::schemaFiles)
        names << text(schema.file);
    return names;
}

QString ErpFileFault::name(Kind kind) {
    switch (kind) {
    case Locked:
        return QStringLiteral("locked");
    case Deleted:
        return QStringLiteral("deleted");
    case Truncated:
        return QStringLiteral("truncated");
    case Damaged:
        return QStringLiteral("damaged");
    case ReadOnly:
        return QStringLiteral("read-only");
    }
    return QString();
}

// The root user may write to read-only files, so the read-only fault has no effect there.
bool ErpFileFault::permissionsApply() {
    return geteuid() != 0;
}

ErpFileFault::ErpFileFault(QString directory, QString file, Kind kind)
    : m_directory(std::move(directory))
    , m_file(std::move(file))
    , m_kind(kind) {}

ErpFileFault::~ErpFileFault() {
    restore();
}

QString ErpFileFault::path() const {
    return QDir(m_directory).filePath(m_file);
}

bool ErpFileFault::fail(const QString& why) {
    m_failure = m_file + u": "_qs + why;
    return false;
}

bool ErpFileFault::apply() {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    m_bytes = file.readAll();
    file.close();
    // Set before the fault is made, so that one that fails halfway is undone too.
    m_applied = true;
    switch (m_kind) {
    case Locked: {
        // The connection stays registered under this name with its transaction open: that holds
        // the lock, and restore finds it by the name.
        m_lockConnection = u"fault-lock-"_qs + m_file;
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, m_lockConnection);
        db.setDatabaseName(path());
        QSqlQuery begin(db);
        // A write makes the lock an exclusive one in every journal mode.
        if (!db.open() || !begin.exec(u"BEGIN EXCLUSIVE"_qs) ||
            !begin.exec(u"CREATE TABLE fault_lock(x)"_qs))
            return fail(begin.lastError().text());
        return true;
    }
    case Deleted:
        return file.remove() || fail(file.errorString());
    case Truncated:
        return file.resize(m_bytes.size() / 2) || fail(file.errorString());
    case Damaged: {
        // The size stays the same: of 101 bytes the first 50 are kept and the other 51
        // overwritten.
        const qint64 half = m_bytes.size() / 2;
        return writeAll(path(), QByteArray(m_bytes.size() - half, '\xA5'), half) ||
               fail(u"cannot overwrite"_qs);
    }
    case ReadOnly:
        return file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther) ||
               fail(file.errorString());
    }
    return false;
}

bool ErpFileFault::restore() {
    if (!m_applied)
        return true;
    // Cleared first, so the destructor does nothing after an explicit restore, even one that
    // failed.
    m_applied = false;
    if (!m_lockConnection.isEmpty()) {
        {
            // These objects must be gone before removeDatabase, which otherwise finds the
            // connection still in use.
            QSqlDatabase db = QSqlDatabase::database(m_lockConnection, false);
            QSqlQuery(db).exec(u"ROLLBACK"_qs);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_lockConnection);
        m_lockConnection.clear();
    }
    // Write permission has to return before the file can be rewritten.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther);
    // The same file (the same inode where it still exists), with its own bytes again.
    QFile file(path());
    // The rollback has already undone a lock, so the file needs no rewriting unless its size
    // differs.
    if (file.exists() && file.size() == m_bytes.size() && m_kind == Locked)
        return true;
    return writeAll(path(), m_bytes) || fail(u"cannot restore"_qs);
}
