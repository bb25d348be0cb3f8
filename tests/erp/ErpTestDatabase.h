#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTemporaryDir>

// A demo ERP database built for one test program in a temporary directory, with a fixed
// reference day so that dates in the data can be asserted exactly.
class ErpTestDatabase {
public:
    static QString rolePassword() { return QStringLiteral("SENHADETESTE42"); }
    static QString userName() { return QStringLiteral("COMPRADOR"); }
    static QDate referenceDay() { return QDate(2025, 3, 14); }

    explicit ErpTestDatabase(qint64 scale = 2000, quint64 seed = 7);
    ~ErpTestDatabase();

    bool isValid() const { return !m_failure.isEmpty() ? false : m_dir.isValid(); }
    QString failure() const { return m_failure; }
    QString directory() const { return m_dir.path(); }

    // A new connection of its own, with the ERP extension loaded; closed and removed with this
    // object.
    QSqlDatabase connect(const QString& name);

private:
    QTemporaryDir m_dir;
    QString m_failure;
    QStringList m_connections;
};

// Checks that a query ran, saying why not: the database's message and the statement.
#define QVERIFY_SQL(query, ok)                                                                     \
    QVERIFY2(                                                                                      \
        ok, qPrintable((query).lastError().text() + QStringLiteral(" -- ") + (query).lastQuery()))
