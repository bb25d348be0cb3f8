#include "ErpTestDatabase.h"

#include "DemoDatabaseBuilder.h"
#include "ErpConnection.h"
#include "Exception.h"

ErpTestDatabase::ErpTestDatabase(qint64 scale, quint64 seed) {
    erp::DemoOptions options;
    options.directory = m_dir.path();
    options.scale = scale;
    options.seed = seed;
    options.referenceDay = referenceDay();
    options.userName = userName();
    options.rolePassword = rolePassword();
    try {
        erp::DemoDatabaseBuilder::build(options);
    } catch (const Exception& failure) {
        m_failure = failure.message();
    }
}

ErpTestDatabase::~ErpTestDatabase() {
    for (const QString& name : std::as_const(m_connections)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase ErpTestDatabase::connect(const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    m_connections << name;
    try {
        erp::openErpDatabase(db, m_dir.path(), userName());
    } catch (const Exception& failure) {
        m_failure = failure.message();
    }
    return db;
}
