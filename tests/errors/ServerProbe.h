#pragma once

#include <QSqlDatabase>
#include <QStringList>

struct sqlite3;

// Watches and disturbs the demo ERP's session from a test: which statements of the
// accounting road ran, in order (SQLite's statement trace on the connection), and a refused
// read of one column (an authorizer), as a missing SELECT grant would refuse it on the server.
// Everything it sets is undone by reset() and by its destruction.
class ServerProbe {
public:
    explicit ServerProbe(const QSqlDatabase& connection);
    ~ServerProbe();
    ServerProbe(const ServerProbe&) = delete;
    ServerProbe& operator=(const ServerProbe&) = delete;

    // The steps of the accounting road seen since the last reset, in order: "recording",
    // "listing" (the inconsistency query started), "reset" (the server's record cleared)
    // and "delete" (the table emptied).
    const QStringList& steps() const { return m_steps; }

    // Refuses from now on every statement that reads `column` of `table`; statements
    // prepared earlier are prepared again at their next run and refused then.
    void refuseReading(const QString& table, const QString& column);

    // Stops refusing, forgets the steps seen.
    void reset();

private:
    static int traced(unsigned type, void* probe, void* statement, void* text);
    static int authorize(void* probe, int action, const char* a, const char* b, const char* c,
                         const char* d);

    sqlite3* m_db;
    QStringList m_steps;
    QByteArray m_refusedTable;
    QByteArray m_refusedColumn;
};
