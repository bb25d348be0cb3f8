#pragma once

#include "DemoOptions.h"

namespace erp {

// Builds a demo ERP database on a PostgreSQL server, in the database the connection string
// names: the ERP schemas with the tables and indexes of the SQLite scripts (erp/schema,
// translated by PostgresSchemaTranslator) and what PostgreSQL alone has (erp/schema/postgres),
// the same rows as the SQLite
// build for the same options (loaded with COPY), the indexes, the stored units, the hand-off
// table private to each session and the role KORVA_USER's password hash. Every object belongs to
// the owner role (ownerRole(), no login); the operators' group (operatorsRole(), no login) holds
// the rights the library needs, and the database user's login (neither superuser nor owner) is
// its first member. The connection string names a superuser; options.directory is not used.
class PostgresDatabaseBuilder {
public:
    // Whether the database already holds an ERP database (its schema KORVA).
    static bool holdsErpDatabase(const QString& conninfo);

    // Builds; with replace, drops an ERP database already there first. Without it, an existing
    // one is an error. userPassword: the login's password, set when not empty (only its SCRAM
    // hash is sent).
    static DemoSummary build(const QString& conninfo, const DemoOptions& options, bool replace,
                             const QString& userPassword = {});

    // Makes userName an operator of the ERP databases on the server that conninfo reaches (its
    // database must hold one; conninfo names a superuser): a login of its own in the operators'
    // group, with password set
    // when not empty (only its SCRAM hash is sent). Adding an operator again changes nothing but
    // the password.
    static void addOperator(const QString& conninfo, const QString& userName,
                            const QString& password);

    // The login role of a database user: the name in lower case, as PostgreSQL folds it.
    static QString loginRole(const QString& userName);
    // The roles every ERP database of the server shares, neither of which logs in: the owner of
    // the ERP's objects, and the operators' group, which holds the grants.
    static QString ownerRole();
    static QString operatorsRole();
};

} // namespace erp
