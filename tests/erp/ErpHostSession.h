#pragma once

#include "Database.h"
#include "ErpTestDatabase.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The demo ERP database with the host's connection to it, adopted by the library's
// "Data_Base" as the host's session: the fixture of the tests that run the library's
// statements through the database engine.
class ErpHostSession {
public:
    // Builds the database and adopts the host's connection; false, with failure() saying
    // why, when either fails.
    bool open();
    // Releases the session, the connection and the database, in that order.
    void close();

    QString failure() const { return m_erp ? m_erp->failure() : QString(); }
    QString directory() const { return m_erp->directory(); }
    // On PostgreSQL: the owner's connection string to the database.
    QString adminConninfo() const { return m_erp->adminConninfo(); }
    QSqlDatabase host() const { return m_host; }

private:
    std::unique_ptr<ErpTestDatabase> m_erp;
    QSqlDatabase m_host;
    std::unique_ptr<db::Database> m_adopted;
};
