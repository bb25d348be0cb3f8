#include "ServerProbe.h"

#include "ErpTestDatabase.h"
#include "Exception.h"
#include "PgConnection.h"
#include "PostgresDatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

ServerProbe::ServerProbe(const QSqlDatabase& connection, const ErpTestDatabase& database)
    : m_connection(connection) {
    if (!ErpTestDatabase::onPostgres()) {
        const QVariant handle = connection.driver()->handle();
        Q_ASSERT(qstrcmp(handle.typeName(), "sqlite3*") == 0);
        m_db = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &ServerProbe::traced, this);
        return;
    }
    // The session's statements go to the server's log (a setting only a superuser may make:
    // through a function of the owner's), which the cluster writes beside its data folder.
    m_adminConninfo = database.adminConninfo();
    m_operators = erp::PostgresDatabaseBuilder::operatorsRole();
    admin(u"CREATE OR REPLACE FUNCTION public.korva_probe_log_statements() RETURNS void "
          u"LANGUAGE sql SECURITY DEFINER AS $$ SELECT set_config('log_statement', 'all', "
          u"false) $$"_qs);
    QSqlQuery query(m_connection);
    if (!query.exec(u"SELECT public.korva_probe_log_statements(), pg_backend_pid()"_qs) ||
        !query.next())
        qFatal("cannot trace the session: %s", qPrintable(query.lastError().text()));
    m_pidTag = u"[%1]"_qs.arg(query.value(1).toLongLong());
    const QString data =
        QString::fromStdString(erp::PgConnection(m_adminConninfo).queryText("SHOW data_directory"));
    m_logPath = QDir(data).filePath(u"../server.log"_qs);
    m_logOffset = QFile(m_logPath).size();
}

ServerProbe::~ServerProbe() {
    if (m_db) {
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
    }
    reset();
}

const QStringList& ServerProbe::steps() {
    if (!m_db)
        readServerLog();
    return m_steps;
}

void ServerProbe::admin(const QString& sql) const {
    try {
        erp::PgConnection(m_adminConninfo).execute(sql.toStdString());
    } catch (const Exception& failure) {
        qFatal("%s -- %s", qPrintable(failure.message()), qPrintable(sql));
    }
}

void ServerProbe::refuseReading(const QString& table, const QString& column) {
    m_refusedTable = table.toUtf8();
    m_refusedColumn = column.toUtf8();
    if (m_db) {
        // Setting an authorizer expires every prepared statement of the connection.
        sqlite3_set_authorizer(m_db, &ServerProbe::authorize, this);
        return;
    }
    // The operators keep their grant on every other column of the table or view.
    admin(u"DO $$DECLARE t regclass; others text; BEGIN "
          u"SELECT c.oid, string_agg(quote_ident(a.attname), ', ') INTO t, others "
          u"FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
          u"WHERE c.relname = lower('%1') AND c.relkind IN ('r', 'v') AND a.attnum > 0 "
          u"AND NOT a.attisdropped AND a.attname <> lower('%2') GROUP BY c.oid; "
          u"EXECUTE format('REVOKE SELECT ON %s FROM %I', t, '%3'); "
          u"EXECUTE format('GRANT SELECT (%s) ON %s TO %I', others, t, '%3'); END$$"_qs.arg(
              table, column, m_operators));
}

void ServerProbe::refuseWriting(const QString& operation, const QString& table,
                                const QString& message) {
    const QString name = u"korva_probe_refuse_"_qs + operation.toLower();
    m_refusedWrites << operation;
    if (m_db) {
        // A view (a session's own rows of a table) takes its writes through INSTEAD OF
        // triggers; the refusal aborts the statement with whatever they wrote.
        const QString when = isView(table) ? u"INSTEAD OF"_qs : u"BEFORE"_qs;
        const QByteArray sql =
            u"CREATE TEMP TRIGGER %1 %2 %3 ON %4 BEGIN "
            u"SELECT RAISE(ABORT, '%5'); END"_qs.arg(name, when, operation, table, message)
                .toUtf8();
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s -- %s", sqlite3_errmsg(m_db), sql.constData());
        return;
    }
    admin(u"CREATE OR REPLACE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS "
          u"$$BEGIN RAISE EXCEPTION '%2'; END$$"_qs.arg(name, message));
    // A session's view writes its rows into the table behind it, TABLE_DADOS.
    admin(u"DO $$DECLARE t regclass := '%3'::regclass; BEGIN "
          u"IF (SELECT relkind FROM pg_class WHERE oid = t) = 'v' THEN "
          u"t := ('%3' || '_dados')::regclass; END IF; "
          u"EXECUTE format('CREATE TRIGGER %1 BEFORE %2 ON %s FOR EACH ROW "
          u"EXECUTE FUNCTION public.%1()', t); END$$"_qs.arg(name, operation, table));
}

void ServerProbe::reset() {
    if (m_db)
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
    for (const QString& operation : std::as_const(m_refusedWrites)) {
        const QString name = u"korva_probe_refuse_"_qs + operation.toLower();
        if (m_db) {
            sqlite3_exec(m_db, (u"DROP TRIGGER IF EXISTS temp."_qs + name).toUtf8().constData(),
                         nullptr, nullptr, nullptr);
        } else {
            admin(u"DO $$DECLARE t regclass; BEGIN SELECT tgrelid INTO t FROM pg_trigger "
                  u"WHERE tgname = '%1'; IF t IS NOT NULL THEN "
                  u"EXECUTE format('DROP TRIGGER %1 ON %s', t); END IF; END$$"_qs.arg(name));
        }
    }
    m_refusedWrites.clear();
    if (!m_db && !m_refusedTable.isEmpty())
        admin(u"DO $$DECLARE t regclass; BEGIN SELECT oid INTO t FROM pg_class "
              u"WHERE relname = lower('%1') AND relkind IN ('r', 'v'); "
              u"EXECUTE format('GRANT SELECT ON %s TO %I', t, '%2'); END$$"_qs.arg(
                  QString::fromUtf8(m_refusedTable), m_operators));
    m_refusedTable.clear();
    m_refusedColumn.clear();
    m_steps.clear();
    if (!m_db)
        m_logOffset = QFile(m_logPath).size();
}

void ServerProbe::note(const QString& sql) {
    const QString upper = sql.simplified().toUpper();
    if (upper.contains(u"GRAVA_INCONSISTENCIA"_qs))
        m_steps << u"recording"_qs;
    else if (upper.contains(u"ZERA_INCONSISTENCIA"_qs))
        m_steps << u"reset"_qs;
    else if (upper.startsWith(u"DELETE"_qs) && upper.contains(u"INCONSISTENCIA_CONTABILIZACAO"_qs))
        m_steps << u"delete"_qs;
    else if (upper.startsWith(u"SELECT I.*"_qs))
        m_steps << u"listing"_qs;
}

// The session's lines of the log since the last look. Qt's driver prepares with PREPARE and
// runs with EXECUTE, which the log shows as "LOG:  statement: EXECUTE name" followed by
// "DETAIL:  prepare: PREPARE name AS SQL"; the engine's reads go through the extended protocol,
// "LOG:  execute name: SQL", a cursor's as its DECLARE. A statement counts when it runs, as
// SQLite's trace counts it. A statement refused for want of a grant ("ERROR:  permission denied")
// is taken back, as it never started.
void ServerProbe::readServerLog() {
    QFile log(m_logPath);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logOffset))
        qFatal("cannot read the server's log %s", qPrintable(m_logPath));
    const QByteArray text = log.readAll();
    // Only whole lines: the server may be writing the next one.
    const qsizetype end = text.lastIndexOf('\n') + 1;
    m_logOffset += end;
    const QString statement = u"LOG:  statement: "_qs;
    const QString prepared = u"DETAIL:  prepare: "_qs;
    static const QRegularExpression executed(u"LOG:  execute [^:]*: (.*)$"_qs);
    static const QRegularExpression cursorDeclaration(u"^DECLARE \\S+ NO SCROLL CURSOR FOR "_qs,
                                                      QRegularExpression::CaseInsensitiveOption);
    qsizetype lastNoted = -1;
    for (const QByteArray& bytes : text.left(end).split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        if (!line.contains(m_pidTag))
            continue;
        if (line.contains(u"ERROR:  permission denied"_qs)) {
            if (lastNoted >= 0 && lastNoted == m_steps.size() - 1)
                m_steps.removeLast();
            lastNoted = -1;
            continue;
        }
        QString sql;
        if (const qsizetype at = line.indexOf(statement); at >= 0) {
            sql = line.mid(at + statement.size());
            lastNoted = -1;
            const QString head = sql.section(u' ', 0, 0).toUpper();
            if (head == u"PREPARE"_qs || head == u"EXECUTE"_qs || head == u"DEALLOCATE"_qs)
                continue;
        } else if (const QRegularExpressionMatch run = executed.match(line); run.hasMatch()) {
            // The engine's own reads: a statement prepared on the session, or a cursor's
            // declaration, which is the statement starting.
            sql = run.captured(1).remove(cursorDeclaration);
            lastNoted = -1;
        } else if (const qsizetype at = line.indexOf(prepared); at >= 0) {
            const qsizetype as = line.indexOf(u" AS "_qs, at);
            if (as < 0)
                continue;
            sql = line.mid(as + 4);
        } else {
            continue;
        }
        const qsizetype before = m_steps.size();
        note(sql);
        if (m_steps.size() > before)
            lastNoted = m_steps.size() - 1;
    }
}

int ServerProbe::traced(unsigned type, void* probe, void* statement, void* text) {
    // A trigger's start is traced too, as "-- TRIGGER name" on its statement.
    if (type != SQLITE_TRACE_STMT || qstrncmp(static_cast<const char*>(text), "--", 2) == 0)
        return 0;
    auto* self = static_cast<ServerProbe*>(probe);
    self->note(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
    return 0;
}

bool ServerProbe::isView(const QString& table) const {
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = u"SELECT type FROM %1.sqlite_master WHERE name = '%2'"_qs
                               .arg(table.section(u'.', 0, 0), table.section(u'.', 1))
                               .toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s -- %s", sqlite3_errmsg(m_db), sql.constData());
    const bool view =
        sqlite3_step(statement) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "view") == 0;
    sqlite3_finalize(statement);
    return view;
}

// Only the session's own statements are refused, as a grant governs what they name: the reads
// of a view's triggers and of the view's own query are the server's (where the session reads
// through a view, the view's column is what it names).
int ServerProbe::authorize(void* probe, int action, const char* table, const char* column,
                           const char*, const char* inside) {
    const auto* self = static_cast<const ServerProbe*>(probe);
    const bool refused = action == SQLITE_READ && !inside && table && column &&
                         sqlite3_stricmp(table, self->m_refusedTable.constData()) == 0 &&
                         sqlite3_stricmp(column, self->m_refusedColumn.constData()) == 0;
    return refused ? SQLITE_DENY : SQLITE_OK;
}
