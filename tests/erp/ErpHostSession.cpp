/*
 * Builds the fixture in steps, each needing the one before; an early return leaves the finished
 * ones standing, so failure() can still ask m_erp.
 */
#include "ErpHostSession.h"

using namespace Qt::StringLiterals;

bool ErpHostSession::open() {
    m_erp = std::make_unique<ErpTestDatabase>();
    if (!m_erp->isValid())
        return false;
    m_host = m_erp->connect(u"host"_s);
    if (!m_host.isOpen())
        return false;
    m_adopted = std::make_unique<db::Database>(u"Data_Base"_s);
    m_adopted->setHandle(&m_host);
    return true;
}

void ErpHostSession::close() {
    m_adopted.reset();
    m_host = QSqlDatabase();
    m_erp.reset();
}
