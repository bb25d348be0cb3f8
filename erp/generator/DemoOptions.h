#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace erp {

// How to build a demo ERP database.
struct DemoOptions {
    QString directory;   // of an SQLite database
    qint64 scale = 2000; // item lines, purchase and returned ones together
    quint64 seed = 1;
    QDate referenceDay;   // the "today" of the data: some invoices are issued on it
    QString userName;     // the database user, an employee of companies 1 and 2
    QString rolePassword; // of the role KORVA_USER; stored hashed only
    // Told the phase ("items", "indexes") and how far it is, now and then.
    std::function<void(const QString& phase, qint64 done, qint64 total)> progress;
};

// What a build made.
struct DemoSummary {
    struct Table {
        QString name; // SCHEMA.TABLE
        qint64 rows = 0;
    };
    QList<Table> tables;
    qint64 invoices = 0;
    qint64 itemLines = 0;
};

} // namespace erp
