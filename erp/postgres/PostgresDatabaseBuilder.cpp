#include "PostgresDatabaseBuilder.h"

#include "DemoData.h"
#include "ErpLayout.h"
#include "Exception.h"
#include "PgConnection.h"
#include "PgCopyTarget.h"
#include "PostgresSchemaTranslator.h"
#include "SchemaBuilder.h"

#include <QDateTime>
#include <QFile>

#include <memory>
#include <vector>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace erp {

namespace {

constexpr int schemaVersion = 1;
// bcrypt's cost for the role password's hash: 2^8 rounds, a few milliseconds per SET ROLE.
constexpr int roleHashCost = 8;

QByteArray script(const QString& name, bool required = true) {
    QFile file(QStringLiteral(":/erp/schema/postgres/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (required)
            throw Exception(QStringLiteral("Missing schema script postgres/%1").arg(name));
        return {};
    }
    return file.readAll();
}

std::string text(const QString& value) {
    return value.toStdString();
}

// The ERP objects PostgreSQL builds its own way, left out of the translated SQLite scripts:
// the role hashes are crypt()'s, which the server checks itself (tables.sql), and the hand-off
// table and the accounting inconsistencies are private to each session through row-level
// security (access.sql) where SQLite has a view over the rows of every session.
const QStringList builtApart{u"KORVA.ROLE_BANCO"_s, u"KORVA.KORVA_SESSION_DADOS"_s,
                             u"KORVA.KORVA_SESSION"_s,
                             u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO_DADOS"_s,
                             u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s};

// A schema's SQLite script ("korva_mat.sql", "korva_mat.indexes.sql") as PostgreSQL
// statements. A schema has no indexes script when it needs no index.
QStringList translated(std::string_view schema, const QString& suffix, bool required) {
    const QString name = QString::fromUtf8(schema.data(), qsizetype(schema.size()));
    const QString file = name.toLower() + suffix;
    const QByteArray sqlite = SchemaBuilder::script(file);
    if (sqlite.isEmpty() && required)
        throw Exception(u"Missing schema script %1"_s.arg(file));
    return PostgresSchemaTranslator(name, builtApart).translate(QString::fromUtf8(sqlite));
}

// One schema per ERP schema with its tables, from the SQLite scripts.
void createSchemas(PgConnection& db) {
    for (const auto& schema : layout::schemaFiles) {
        db.execute("CREATE SCHEMA " + std::string(schema.schema));
        for (const QString& statement : translated(schema.schema, u".sql"_s, true))
            db.execute(text(statement));
    }
}

void dropErpDatabase(PgConnection& db) {
    std::string schemas;
    for (const auto& schema : layout::schemaFiles)
        schemas += (schemas.empty() ? "" : ", ") + std::string(schema.schema);
    db.execute("DROP SCHEMA IF EXISTS " + schemas + " CASCADE");
    db.execute("DROP TABLE IF EXISTS public.erp_build");
    // The units live in public, under the names the library calls them by.
    const std::string units =
        db.queryText("SELECT string_agg(p.oid::regprocedure::text, ', ') FROM pg_proc p"
                     " JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'public'"
                     " AND (p.proname IN ('set_role', 'session_role_enabled') OR p.proname ~ "
                     "'^korva_?[a-z]*__')");
    if (!units.empty())
        db.execute("DROP FUNCTION " + units);
}

void createExtensions(PgConnection& db) {
    db.execute("CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public");
    const bool orafce = !db.queryText("SELECT 1 FROM pg_available_extensions"
                                      " WHERE name = 'orafce'")
                             .empty();
    if (orafce)
        db.execute("CREATE EXTENSION IF NOT EXISTS orafce");
    // The engine's Oracle function pack, where this build carries it.
    const QByteArray functions = script(QStringLiteral("oracle_functions.sql"), false);
    if (!functions.isEmpty())
        db.execute(functions.toStdString());
}

void writeBuildRecord(PgConnection& db, const DemoOptions& options) {
    db.execute("INSERT INTO public.erp_build (codigo, versao_esquema, semente, escala,"
               " data_referencia, usuario_banco, criado_em) VALUES (1, $1, $2, $3, $4, $5, $6)",
               {std::to_string(schemaVersion), std::to_string(options.seed),
                std::to_string(options.scale),
                text(options.referenceDay.toString(u"yyyy-MM-dd 00:00:00")),
                text(options.userName.toUpper()),
                text(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"))});
}

// The role's password reaches the server as a bound value only, which hashes it with a salt of
// its own; the statement's text holds neither.
void storeRolePassword(PgConnection& db, const QString& password) {
    db.execute("INSERT INTO korva.role_banco (role, algoritmo, iteracoes, hash)"
               " VALUES ($1, 'BF-CRYPT', $2, public.crypt($3, public.gen_salt('bf', " +
                   std::to_string(roleHashCost) + ")))",
               {std::string(layout::roleName), std::to_string(1 << roleHashCost), text(password)});
}

// The database user as a login role. Roles belong to the whole server, not to one database:
// another database of the server may have made it already, perhaps at this very moment.
void createLogin(PgConnection& db, const std::string& role, const QString& password) {
    const std::string name = db.quotedIdentifier(role);
    db.execute("DO $$ BEGIN CREATE ROLE " + name +
               " LOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    db.execute("ALTER ROLE " + name + " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOBYPASSRLS");
    if (!password.isEmpty()) {
        char* hash = PQencryptPasswordConn(db.handle(), password.toUtf8().constData(), role.c_str(),
                                           "scram-sha-256");
        if (!hash)
            throw Exception(QStringLiteral("Cannot hash the login's password: %1")
                                .arg(QString::fromUtf8(PQerrorMessage(db.handle()))));
        const std::string literal = db.quotedLiteral(hash);
        PQfreemem(hash);
        db.execute("ALTER ROLE " + name + " PASSWORD " + literal);
    }
}

// What the login may do: read the ERP's tables (not the role hashes), use the hand-off table,
// record and clear accounting inconsistencies.
void grantRights(PgConnection& db, const std::string& role) {
    const std::string name = db.quotedIdentifier(role);
    db.execute("GRANT CONNECT, TEMPORARY ON DATABASE " +
               db.quotedIdentifier(db.queryText("SELECT current_database()")) + " TO " + name);
    for (const auto& schema : layout::schemaFiles) {
        const std::string schemaName(schema.schema);
        db.execute("GRANT USAGE ON SCHEMA " + schemaName + " TO " + name);
        db.execute("GRANT SELECT ON ALL TABLES IN SCHEMA " + schemaName + " TO " + name);
    }
    db.execute("REVOKE ALL ON korva.role_banco FROM " + name);
    db.execute("GRANT SELECT ON public.erp_build TO " + name);
    db.execute("GRANT SELECT, INSERT, UPDATE, DELETE ON korva.korva_session,"
               " korva.korva_session_dados TO " +
               name);
    db.execute("GRANT INSERT, DELETE ON korva_fis.inconsistencia_contabilizacao TO " + name);
}

// The indexes of the SQLite scripts on two connections at once (the server builds each on a
// core of its own), then the statistics.
void createIndexes(const QString& conninfo) {
    constexpr int workers = 2;
    std::string statements[workers];
    int next = 0;
    for (const auto& schema : layout::schemaFiles) {
        for (const QString& statement : translated(schema.schema, u".indexes.sql"_s, false))
            statements[next++ % workers] += text(statement) + ";\n";
    }
    std::vector<std::unique_ptr<PgConnection>> connections;
    for (const std::string& work : statements) {
        auto connection = std::make_unique<PgConnection>(conninfo);
        connection->execute("SET maintenance_work_mem = '256MB'");
        connection->send(work);
        connections.push_back(std::move(connection));
    }
    for (auto& connection : connections)
        connection->finish();
    connections.front()->execute("ANALYZE");
}

QList<DemoSummary::Table> countRows(PgConnection& db) {
    QList<DemoSummary::Table> tables;
    const std::string list =
        db.queryText("SELECT string_agg(upper(table_schema || '.' || table_name), ',' ORDER BY"
                     " upper(table_schema), upper(table_name)) FROM information_schema.tables"
                     " WHERE table_type = 'BASE TABLE' AND table_schema LIKE 'korva%'");
    for (const QString& table : QString::fromStdString(list).split(u',', Qt::SkipEmptyParts)) {
        tables.append(
            {table, QString::fromStdString(db.queryText("SELECT count(*) FROM " + text(table)))
                        .toLongLong()});
    }
    return tables;
}

} // namespace

QString PostgresDatabaseBuilder::loginRole(const QString& userName) {
    return userName.toLower();
}

bool PostgresDatabaseBuilder::holdsErpDatabase(const QString& conninfo) {
    PgConnection db(conninfo);
    return !db.queryText("SELECT to_regnamespace('korva')").empty();
}

DemoSummary PostgresDatabaseBuilder::build(const QString& conninfo, const DemoOptions& options,
                                           bool replace, const QString& userPassword) {
    DemoData::check(options);
    const auto report = [&](const QString& phase, qint64 done, qint64 total) {
        if (options.progress)
            options.progress(phase, done, total);
    };
    PgConnection db(conninfo);
    db.execute("SET client_min_messages = warning");
    if (!db.queryText("SELECT to_regnamespace('korva')").empty()) {
        if (!replace)
            throw Exception(QStringLiteral("The database already holds an ERP database"));
        dropErpDatabase(db);
    }
    createExtensions(db);
    db.execute("BEGIN");
    createSchemas(db);
    db.execute(script(QStringLiteral("tables.sql")).toStdString());
    writeBuildRecord(db, options);
    storeRolePassword(db, options.rolePassword);
    db.execute("COMMIT");

    DemoSummary summary;
    {
        PgCopyTarget target(conninfo, db);
        summary.itemLines = DemoData::write(target, options);
        target.finish();
    }

    report(QStringLiteral("indexes"), 0, 2);
    createIndexes(conninfo);
    report(QStringLiteral("indexes"), 1, 2);
    db.execute("BEGIN");
    db.execute(script(QStringLiteral("units.sql")).toStdString());
    db.execute(script(QStringLiteral("access.sql")).toStdString());
    const std::string login = text(loginRole(options.userName));
    createLogin(db, login, userPassword);
    grantRights(db, login);
    db.execute("COMMIT");
    report(QStringLiteral("indexes"), 2, 2);

    summary.tables = countRows(db);
    summary.invoices =
        QString::fromStdString(db.queryText("SELECT count(*) FROM korva_mat.nota_entrada"))
            .toLongLong();
    return summary;
}

} // namespace erp
