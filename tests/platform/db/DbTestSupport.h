#pragma once

// Shared fixtures of the database engine tests: real SQLite files in a temporary folder,
// a host connection like the host application's, and helpers that report failures with
// the backend's message.

#include "Database.h"
#include "DateTimeText.h"
#include "EDatabaseError.h"
#include "Query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace dbtest {

// Runs `f` and returns the message of the Exception it throws; empty when it throws none.
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// An open connection owned by the "host": a QSqlDatabase of its own name on `path`,
// closed and removed when the object goes.
class HostConnection {
public:
    explicit HostConnection(const QString& path, const QString& userName = QString())
        : m_name(QStringLiteral("host_%1").arg(++counter())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setUserName(userName);
        if (!db.open())
            qFatal("cannot open the host connection: %s", qPrintable(db.lastError().text()));
    }
    ~HostConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    // Runs a statement directly through Qt; returns the error text, empty on success.
    QString exec(const QString& sql) const {
        QSqlQuery q(database());
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    // First column of the first row through Qt, or an invalid QVariant.
    QVariant scalar(const QString& sql) const {
        QSqlQuery q(database());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    QString m_name;
};

// A database file in a temporary folder, created with the given statements.
class TempDatabase {
public:
    explicit TempDatabase(const QStringList& ddl = QStringList()) {
        m_path = m_dir.filePath(QStringLiteral("korva.db"));
        HostConnection setup(m_path);
        for (const QString& sql : ddl) {
            const QString error = setup.exec(sql);
            if (!error.isEmpty())
                qFatal("cannot set up the test database: %s (%s)", qPrintable(error),
                       qPrintable(sql));
        }
    }
    const QString& path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A value as text for comparisons: NULL, date-times in the canonical form, numbers and
// texts as QVariant gives them.
inline QString render(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::QDateTime)
        return db::dateTimeToSqlText(v.toDateTime());
    return v.toString();
}

// Every row of an open query, as "a|b;c|d"; fetches the rest of the rows.
inline QString renderRows(db::Query& q) {
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << render(q.field(c).value());
        rows << cells.join(u'|');
    }
    return rows.join(u';');
}

} // namespace dbtest
