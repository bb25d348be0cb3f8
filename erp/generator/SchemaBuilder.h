#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace erp {

// Lays an ERP database out on disk: the main file and one file per schema (ErpLayout.h), each
// created with its tables, views and triggers from the scripts under erp/schema; the indexes
// come in a second step, after the bulk load, because building them then is faster.
class SchemaBuilder {
public:
    // Every file an ERP database in dir consists of, existing or not: the main file, the
    // schema files and their rollback journals.
    static QStringList databaseFiles(const QString& dir);

    // A script of erp/schema by file name ("korva_mat.sql"); empty when there is none.
    static QByteArray script(const QString& fileName);

    // Creates the files with their tables. The directory must exist and hold none of them.
    static void createFiles(const QString& dir);

    // Builds each schema's indexes and query statistics; reports each schema when done.
    static void createIndexes(const QString& dir,
                              const std::function<void(int done, int total)>& progress = {});
};

} // namespace erp
