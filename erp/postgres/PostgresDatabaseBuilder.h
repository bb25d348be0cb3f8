#pragma once

#include "DemoOptions.h"

namespace erp {

// Builds a demo ERP database on a PostgreSQL server, in the database the connection string
// names: the ERP schemas with the tables and indexes of the SQLite scripts (erp/schema,
// translated by PostgresSchemaTranslator) and what PostgreSQL alone has (erp/schema/postgres),
// the same rows as the SQLite
// build for the same options (loaded with COPY), the indexes, the stored units, the hand-off
// table private to each session, the role KORVA_USER's password hash, and the database user as
// a login role (neither superuser nor owner) with the rights the library needs. The connection
// string names a superuser or the database's owner; options.directory is not used.
class PostgresDatabaseBuilder {
public:
    // Whether the database already holds an ERP database (its schema KORVA).
    static bool holdsErpDatabase(const QString& conninfo);

    // Builds; with replace, drops an ERP database already there first. Without it, an existing
    // one is an error. userPassword: the login's password, set when not empty (only its SCRAM
    // hash is sent).
    static DemoSummary build(const QString& conninfo, const DemoOptions& options, bool replace,
                             const QString& userPassword = {});

    // The login role of a database user: the name in lower case, as PostgreSQL folds it.
    static QString loginRole(const QString& userName);
};

} // namespace erp
