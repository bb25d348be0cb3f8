/*
 * Gets a benchmark its ERP database. ensure() looks for database files in the directory and, when
 * it finds none, starts this same program again with --build, which ends up in build(), and waits
 * for it. Either way it then reads the reference day and the scale back from the main file, so the
 * result describes the data on disk and not the request. A database of another scale that is
 * already there is therefore reused as it is, and the scale asked for has no effect on it.
 */
#include "BenchDatabase.h"

#include "DemoDatabaseBuilder.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// What the build recorded in the main file.
void readBuildRecord(BenchDatabase& database) {
    const QString name = QStringLiteral("bench_build_record");
    {
        // The connection and the query live in this inner block because Qt wants no object left on
        // a connection when removeDatabase() takes its name away.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(database.directory).filePath(QStringLiteral("korva.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw Exception(db.lastError().text());
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT DATA_REFERENCIA, ESCALA FROM main.ERP_BUILD")) ||
            !q.next())
            throw Exception(QStringLiteral("No build record in %1: %2")
                                .arg(database.directory, q.lastError().text()));
        // Keeps the date part only: "2025-03-14 00:00:00" is cut to "2025-03-14", which the ISO
        // format reads.
        database.referenceDay = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
        database.scale = q.value(1).toLongLong();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

BenchDatabase BenchDatabase::ensure(const QString& directory, qint64 scale) {
    BenchDatabase database;
    database.directory = directory;
    if (erp::DemoDatabaseBuilder::existingFiles(directory).isEmpty()) {
        std::printf("building a stand-in database of %lld item lines in %s ...\n",
                    static_cast<long long>(scale), qPrintable(directory));
        // The child writes to the same output, so this line has to leave the buffer first to stand
        // before the child's.
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--build"), directory, QString::number(scale)});
        // -1 waits without a limit; a child that could not be started gives false here too.
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            throw Exception(QStringLiteral("The database build failed"));
        database.built = true;
    }
    readBuildRecord(database);
    return database;
}

void BenchDatabase::build(const QString& directory, qint64 scale) {
    erp::DemoOptions options;
    options.directory = directory;
    options.scale = scale;
    options.seed = seed;
    options.referenceDay = defaultReferenceDay();
    options.userName = QStringLiteral("COMPRADOR");
    options.rolePassword = QStringLiteral("bench");
    erp::DemoDatabaseBuilder::build(options);
}
