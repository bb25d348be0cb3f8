#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace erp {

// How to build a demo ERP database.
struct DemoOptions {
    QString directory;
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

// Builds a demo ERP database in a directory: the schema files, the registers, the fixed invoices
// of DemoScenarios.h and generated invoices up to the scale, the role password's hash, then the
// indexes. The data depend only on the seed, the scale, the reference day and the user name.
class DemoDatabaseBuilder {
public:
    static DemoSummary build(const DemoOptions& options);

    // The item lines of the fixed invoices: the smallest scale there is.
    static qint64 minimumScale();

    // The files of dir that an existing ERP database would have there.
    static QStringList existingFiles(const QString& dir);
};

} // namespace erp
