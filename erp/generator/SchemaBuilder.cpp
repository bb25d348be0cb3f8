/*
 * Builds the SQLite files from SQL scripts held as Qt resources. createFiles() comes first, then
 * the caller loads the rows, then createIndexes() reopens each schema file for its indexes and
 * statistics. Both steps use one short-lived connection per file, closed before the next file is
 * opened.
 */
#include "SchemaBuilder.h"

#include "ErpLayout.h"
#include "Exception.h"
#include "SqliteDatabase.h"

#include <QDir>
#include <QFile>

namespace erp {

namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The script follows the schema's name, not its database file: KORVA with ".sql" gives korva.sql,
// although its file is korva_base.db.
QString scriptName(std::string_view schema, const char* suffix) {
    return toQString(schema).toLower() + QLatin1String(suffix);
}

// Settings for a one-off bulk build: no rollback journal, no waiting for the disk, a large
// page cache. A crash halfway leaves files that init --force replaces.
void tuneForBuild(SqliteDatabase& db) {
    // These settings last only as long as the connection, so both build steps apply them again. A
    // negative cache_size counts KiB: 262144 KiB is 256 MiB.
    db.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
               " PRAGMA cache_size = -262144; PRAGMA temp_store = MEMORY;");
}

} // namespace

QStringList SchemaBuilder::databaseFiles(const QString& dir) {
    const QDir directory(dir);
    QStringList files{directory.filePath(toQString(layout::mainFile))};
    for (const auto& schema : layout::schemaFiles)
        files << directory.filePath(toQString(schema.file));
    // Loops over a copy because the appends would invalidate iterators into files; eight databases
    // give sixteen names.
    const QStringList databases = files;
    for (const QString& file : databases)
        files << file + QLatin1String("-journal");
    return files;
}

QByteArray SchemaBuilder::script(const QString& fileName) {
    QFile file(QStringLiteral(":/erp/schema/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void SchemaBuilder::createFiles(const QString& dir) {
    const QDir directory(dir);
    const auto create = [](const QString& path, const QString& scriptFile) {
        const QByteArray sql = script(scriptFile);
        // Checked before the database is opened, so a missing script leaves no empty file behind.
        if (sql.isEmpty())
            throw Exception(QStringLiteral("Missing schema script %1").arg(scriptFile));
        SqliteDatabase db(path);
        tuneForBuild(db);
        db.execute(sql.toStdString());
    };
    create(directory.filePath(toQString(layout::mainFile)), QStringLiteral("main.sql"));
    for (const auto& schema : layout::schemaFiles)
        create(directory.filePath(toQString(schema.file)), scriptName(schema.schema, ".sql"));
}

void SchemaBuilder::createIndexes(const QString& dir,
                                  const std::function<void(int, int)>& progress) {
    const QDir directory(dir);
    const int total = int(layout::schemaFiles.size());
    int done = 0;
    for (const auto& schema : layout::schemaFiles) {
        SqliteDatabase db(directory.filePath(toQString(schema.file)));
        tuneForBuild(db);
        const QByteArray indexes = script(scriptName(schema.schema, ".indexes.sql"));
        // Unlike a table script, an index script may be absent; the schema is still analyzed and
        // reported.
        if (!indexes.isEmpty())
            db.execute(indexes.toStdString());
        db.execute("ANALYZE");
        if (progress)
            progress(++done, total);
    }
}

} // namespace erp
