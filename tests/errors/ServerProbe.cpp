#include "ServerProbe.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

ServerProbe::ServerProbe(const QSqlDatabase& connection) {
    const QVariant handle = connection.driver()->handle();
    Q_ASSERT(qstrcmp(handle.typeName(), "sqlite3*") == 0);
    m_db = *static_cast<sqlite3* const*>(handle.constData());
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &ServerProbe::traced, this);
}

ServerProbe::~ServerProbe() {
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

void ServerProbe::refuseReading(const QString& table, const QString& column) {
    m_refusedTable = table.toUtf8();
    m_refusedColumn = column.toUtf8();
    // Setting an authorizer expires every prepared statement of the connection.
    sqlite3_set_authorizer(m_db, &ServerProbe::authorize, this);
}

void ServerProbe::reset() {
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    m_steps.clear();
}

int ServerProbe::traced(unsigned type, void* probe, void* statement, void* text) {
    // A trigger's start is traced too, as "-- TRIGGER name" on its statement.
    if (type != SQLITE_TRACE_STMT || qstrncmp(static_cast<const char*>(text), "--", 2) == 0)
        return 0;
    auto* self = static_cast<ServerProbe*>(probe);
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    const QString upper = sql.simplified().toUpper();
    if (upper.contains(u"GRAVA_INCONSISTENCIA"_qs))
        self->m_steps << u"recording"_qs;
    else if (upper.contains(u"ZERA_INCONSISTENCIA"_qs))
        self->m_steps << u"reset"_qs;
    else if (upper.startsWith(u"DELETE"_qs) && upper.contains(u"INCONSISTENCIA_CONTABILIZACAO"_qs))
        self->m_steps << u"delete"_qs;
    else if (upper.startsWith(u"SELECT I.*"_qs))
        self->m_steps << u"listing"_qs;
    return 0;
}

int ServerProbe::authorize(void* probe, int action, const char* table, const char* column,
                           const char*, const char*) {
    const auto* self = static_cast<const ServerProbe*>(probe);
    const bool refused = action == SQLITE_READ && table && column &&
                         sqlite3_stricmp(table, self->m_refusedTable.constData()) == 0 &&
                         sqlite3_stricmp(column, self->m_refusedColumn.constData()) == 0;
    return refused ? SQLITE_DENY : SQLITE_OK;
}
