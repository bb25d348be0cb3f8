/*
 * Makes the SQLite files of a demo database in a fixed order: check the options and the directory,
 * create the files, write the rows, build the indexes, count the result. The rows go in through
 * one connection to the main file with the other schemas attached, in one transaction; a second
 * connection reads the counts once the indexes are done. Journals are off, which saves writes but
 * leaves nothing to roll back with, and build removes no files when it fails.
 */
#include "DemoDatabaseBuilder.h"

#include "DemoData.h"
#include "ErpLayout.h"
#include "Exception.h"
#include "RoleStore.h"
#include "SchemaBuilder.h"
#include "SqliteDatabase.h"
#include "SqliteRowTarget.h"
#include "SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace erp {

namespace {

constexpr int schemaVersion = 1;

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void attachSchemas(SqliteDatabase& db, const QDir& directory) {
    for (const auto& schema : layout::schemaFiles) {
        db.attach(directory.filePath(toQString(schema.file)), schema.schema);
        const std::string name(schema.schema);
        db.execute("PRAGMA " + name + ".journal_mode = OFF; PRAGMA " + name +
                   ".synchronous = OFF; PRAGMA " + name + ".cache_size = -131072;");
    }
}

// One row with the fixed key 1. The creation time comes from the clock, so builds with equal
// options can still differ here.
void writeBuildRecord(SqliteDatabase& db, const DemoOptions& options) {
    SqliteStatement insert(db, "INSERT INTO main.ERP_BUILD (CODIGO, VERSAO_ESQUEMA, SEMENTE,"
                               " ESCALA, DATA_REFERENCIA, USUARIO_BANCO, CRIADO_EM)"
                               " VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6)");
    insert.bind(1, schemaVersion);
    insert.bind(2, qint64(options.seed));
    insert.bind(3, options.scale);
    insert.bind(4, options.referenceDay.toString(u"yyyy-MM-dd 00:00:00").toStdString());
    insert.bind(5, options.userName.toUpper().toStdString());
    insert.bind(6, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss").toStdString());
    insert.execute();
}

// Reads the table names from each file's own catalogue, so a new table is counted without a change
// here; names beginning with sqlite belong to the engine.
QList<DemoSummary::Table> countRows(SqliteDatabase& db) {
    QList<DemoSummary::Table> tables;
    for (const auto& schema : layout::schemaFiles) {
        const std::string name(schema.schema);
        SqliteStatement list(db, "SELECT name FROM " + name +
                                     ".sqlite_master WHERE type = 'table'"
                                     " AND name NOT LIKE 'sqlite%' ORDER BY name");
        while (list.next()) {
            const std::string table = list.text(0);
            tables.append({QString::fromStdString(name + "." + table),
                           db.queryInteger("SELECT COUNT(*) FROM " + name + "." + table)});
        }
    }
    return tables;
}

} // namespace

qint64 DemoDatabaseBuilder::minimumScale() {
    return DemoData::minimumScale();
}

QStringList DemoDatabaseBuilder::existingFiles(const QString& dir) {
    QStringList existing;
    for (const QString& file : SchemaBuilder::databaseFiles(dir)) {
        if (QFileInfo::exists(file))
            existing << file;
    }
    return existing;
}

DemoSummary DemoDatabaseBuilder::build(const DemoOptions& options) {
    DemoData::check(options);
    // One file of the set is enough to refuse, even one left by a build that failed.
    if (!existingFiles(options.directory).isEmpty()) {
        throw Exception(QStringLiteral("%1 already holds an ERP database")
                            .arg(QDir::toNativeSeparators(options.directory)));
    }
    const QDir directory(options.directory);
    if (!directory.mkpath(QStringLiteral("."))) {
        throw Exception(QStringLiteral("Cannot create the directory %1")
                            .arg(QDir::toNativeSeparators(options.directory)));
    }
    const auto report = [&](const QString& phase, qint64 done, qint64 total) {
        if (options.progress)
            options.progress(phase, done, total);
    };

    SchemaBuilder::createFiles(options.directory);
    DemoSummary summary;
    {
        // The block ends this connection before createIndexes works on the same files.
        SqliteDatabase db(directory.filePath(toQString(layout::mainFile)));
        db.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        attachSchemas(db, directory);
        db.execute("BEGIN");
        writeBuildRecord(db, options);
        RoleStore::setPassword(db, toQString(layout::roleName), options.rolePassword);

        SqliteRowTarget target(db);
        summary.itemLines = DemoData::write(target, options);
        db.execute("COMMIT");
    }

    // Indexes come after the rows because filling unindexed tables is cheaper than updating
    // indexes at each insert.
    SchemaBuilder::createIndexes(options.directory, [&](int done, int total) {
        report(QStringLiteral("indexes"), done, total);
    });

    SqliteDatabase db(directory.filePath(toQString(layout::mainFile)));
    attachSchemas(db, directory);
    summary.tables = countRows(db);
    summary.invoices = db.queryInteger("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA");
    return summary;
}

} // namespace erp
