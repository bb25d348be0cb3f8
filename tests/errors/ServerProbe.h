#pragma once

#include <QSqlDatabase>
#include <QStringList>

class ErpTestDatabase;
struct sqlite3;

// Watches and disturbs the demo ERP's session from a test: which statements of the
// accounting road ran, in order, a refused read of one column, as a missing SELECT grant
// refuses it on the server, and refused writes to a table, as a server-side trigger refuses
// them. On SQLite through the connection itself (its statement trace, an authorizer, temporary
// triggers); on PostgreSQL through the server (the session's statements in the server's log,
// column grants and triggers set by the database's owner). Everything it sets is undone by
// reset() and by its destruction.
class ServerProbe {
public:
    ServerProbe(const QSqlDatabase& connection, const ErpTestDatabase& database);
    ~ServerProbe();
    ServerProbe(const ServerProbe&) = delete;
    ServerProbe& operator=(const ServerProbe&) = delete;

    // The steps of the accounting road seen since the last reset, in order: "recording",
    // "listing" (the inconsistency query started), "reset" (the server's record cleared)
    // and "delete" (the table emptied). A statement the server refused for want of a grant
    // never started.
    const QStringList& steps();

    // Refuses from now on every statement that reads `column` of `table`; statements
    // prepared earlier are refused at their next run.
    void refuseReading(const QString& table, const QString& column);

    // Refuses from now on each row that `operation` (INSERT or DELETE) writes in `table`
    // (SCHEMA.TABLE) with the error `message`.
    void refuseWriting(const QString& operation, const QString& table, const QString& message);

    // Stops refusing, forgets the steps seen.
    void reset();

private:
    static int traced(unsigned type, void* probe, void* statement, void* text);
    static int authorize(void* probe, int action, const char* a, const char* b, const char* c,
                         const char* d);
    bool isView(const QString& table) const; // SCHEMA.TABLE, on SQLite
    void note(const QString& sql);
    void readServerLog();
    void admin(const QString& sql) const;

    QSqlDatabase m_connection;
    sqlite3* m_db = nullptr;
    QStringList m_steps;
    QByteArray m_refusedTable;
    QByteArray m_refusedColumn;
    QStringList m_refusedWrites; // operations with a refusing trigger
    // PostgreSQL.
    QString m_adminConninfo;
    QString m_operators; // the role that holds the operators' grants
    QString m_logPath;
    QString m_pidTag; // "[pid]" of the session in the log's lines
    qint64 m_logOffset = 0;
};
