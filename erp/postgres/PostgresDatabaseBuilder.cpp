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
// bcrypt reads no more of a password, in bytes; SET_ROLE refuses a longer one too.
constexpr qsizetype bcryptLimit = 72;

// The roles every ERP database of the server shares (access.sql and ownership.sql name them):
// the owner of the ERP's objects and the group of the operators' logins. Neither logs in.
constexpr std::string_view ownerRoleName = "korva_owner";
constexpr std::string_view operatorsRoleName = "korva_operators";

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
// table and the accounting inconsistencies are private to each session through views and
// functions of the owner's (access.sql) where SQLite has views with triggers of its own.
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

// bcrypt would ignore what follows the 72nd byte: such a password is refused, not cut.
void checkRolePassword(const QString& password) {
    if (password.toUtf8().size() > bcryptLimit)
        throw Exception(
            u"The role password is longer than %1 bytes, the most bcrypt reads"_s.arg(bcryptLimit));
}

// The role's password reaches the server as a bound value only, which hashes it with a salt of
// its own; the statement's text holds neither.
void storeRolePassword(PgConnection& db, const QString& password) {
    db.execute("INSERT INTO korva.role_banco (role, algoritmo, iteracoes, hash)"
               " VALUES ($1, 'BF-CRYPT', $2, public.crypt($3, public.gen_salt('bf', " +
                   std::to_string(roleHashCost) + ")))",
               {std::string(layout::roleName), std::to_string(1 << roleHashCost), text(password)});
}

// A role with exactly these rights, made when missing (by someone else, perhaps at this very
// moment: roles belong to the whole server, not to one database), changed only when it differs.
void ensureRole(PgConnection& db, std::string_view role, bool login) {
    const std::string name = db.quotedIdentifier(role);
    const std::string attributes = std::string(login ? "LOGIN" : "NOLOGIN") +
                                   " NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION"
                                   " NOBYPASSRLS INHERIT";
    db.execute("DO $$ BEGIN CREATE ROLE " + name + " " + attributes +
               "; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    const bool asWanted =
        db.queryText("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1 AND rolcanlogin = $2"
                     " AND NOT (rolsuper OR rolcreatedb OR rolcreaterole OR rolreplication OR"
                     " rolbypassrls) AND rolinherit",
                     {std::string(role), login ? "true" : "false"}) == "1";
    if (!asWanted)
        db.execute("ALTER ROLE " + name + " " + attributes);
}

// member (a quoted name) a member of group, without the right to add others to it.
void ensureMember(PgConnection& db, const std::string& group, const std::string& member) {
    const std::string membership =
        db.queryText("SELECT CASE WHEN m.admin_option THEN 'admin' ELSE 'member' END"
                     " FROM pg_catalog.pg_auth_members m"
                     " WHERE m.member = $1::regrole AND m.roleid = $2::regrole",
                     {member, group});
    if (membership.empty())
        db.execute("DO $$ BEGIN GRANT " + group + " TO " + member +
                   "; EXCEPTION WHEN unique_violation THEN NULL; END $$");
    else if (membership == "admin")
        db.execute("REVOKE ADMIN OPTION FOR " + group + " FROM " + member);
}

// The owner and the operators' group, before anything names them. The owner tells the sessions
// apart by the time each started, which the server shows it only as a member of
// pg_read_all_stats.
void ensureSharedRoles(PgConnection& db) {
    ensureRole(db, ownerRoleName, false);
    ensureRole(db, operatorsRoleName, false);
    ensureMember(db, "pg_read_all_stats", std::string(ownerRoleName));
}

// An operator's login: a member of the operators' group, without the right to add others to it
// (nor to the owner). password: set when not empty.
void ensureLogin(PgConnection& db, const std::string& role, const QString& password) {
    if (role == ownerRoleName || role == operatorsRoleName)
        throw Exception(u"%1 is a role of the ERP, not an operator's login"_s.arg(
            QString::fromStdString(role)));
    ensureRole(db, role, true);
    const std::string name = db.quotedIdentifier(role);
    ensureMember(db, std::string(operatorsRoleName), name);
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

// The shared roles and an operator's login. Two changes of one role at once fail ("tuple
// concurrently updated"), and several databases of the server may be set up at once: the roles
// of the server are changed by one set-up at a time, which locks their catalogue against other
// changes (not against reading it, so sessions still log in).
void setUpRoles(PgConnection& db, const std::string& login, const QString& password) {
    db.execute("BEGIN");
    db.execute("LOCK TABLE pg_catalog.pg_authid IN SHARE ROW EXCLUSIVE MODE");
    ensureSharedRoles(db);
    ensureLogin(db, login, password);
    db.execute("COMMIT");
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

QString PostgresDatabaseBuilder::ownerRole() {
    return QString::fromLatin1(ownerRoleName.data(), qsizetype(ownerRoleName.size()));
}

QString PostgresDatabaseBuilder::operatorsRole() {
    return QString::fromLatin1(operatorsRoleName.data(), qsizetype(operatorsRoleName.size()));
}

void PostgresDatabaseBuilder::addOperator(const QString& conninfo, const QString& userName,
                                          const QString& password) {
    PgConnection db(conninfo);
    db.execute("SET client_min_messages = warning");
    if (db.queryText("SELECT to_regnamespace('korva')").empty())
        throw Exception(u"The PostgreSQL database holds no ERP database (korva-erp init --postgres "
                        "CONNINFO builds one)"_s);
    setUpRoles(db, text(loginRole(userName)), password);
}

bool PostgresDatabaseBuilder::holdsErpDatabase(const QString& conninfo) {
    PgConnection db(conninfo);
    return !db.queryText("SELECT to_regnamespace('korva')").empty();
}

DemoSummary PostgresDatabaseBuilder::build(const QString& conninfo, const DemoOptions& options,
                                           bool replace, const QString& userPassword) {
    DemoData::check(options);
    checkRolePassword(options.rolePassword);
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
    setUpRoles(db, text(loginRole(options.userName)), userPassword);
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
    db.execute(script(QStringLiteral("ownership.sql")).toStdString());
    db.execute("COMMIT");
    report(QStringLiteral("indexes"), 2, 2);

    summary.tables = countRows(db);
    summary.invoices =
        QString::fromStdString(db.queryText("SELECT count(*) FROM korva_mat.nota_entrada"))
            .toLongLong();
    return summary;
}

} // namespace erp
