#include "ScreenTestSession.h"

#include "Exception.h"
#include "GuardedBinding.h"

#include <QSqlError>
#include <QSqlQuery>

ScreenTestSession::ScreenTestSession(qint64 scale)
    : database(scale) {}

ScreenTestSession::~ScreenTestSession() {
    stop();
}

QString ScreenTestSession::start() {
    if (!database.isValid())
        return database.failure();
    host = database.connect(QStringLiteral("host"));
    if (!host.isOpen())
        return database.failure();
    if (!ErpTestDatabase::onPostgres()) {
        admin = host;
    } else {
        admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        // A later keyword wins in a connection string.
        for (const QString& part : database.adminConninfo().split(u' ', Qt::SkipEmptyParts)) {
            const QString key = part.section(u'=', 0, 0);
            const QString value = part.section(u'=', 1);
            if (key == u"host")
                admin.setHostName(value);
            else if (key == u"port")
                admin.setPort(value.toInt());
            else if (key == u"dbname")
                admin.setDatabaseName(value);
            else if (key == u"user")
                admin.setUserName(value);
        }
        if (!admin.open())
            return admin.lastError().text();
        QSqlQuery(admin).exec(QStringLiteral("SET lock_timeout = '10s'"));
    }
    dataModule = std::make_unique<TDataModule_Library>(folder.path());
    dataModule->Database1.setHandle(&host);
    ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    return QString();
}

void ScreenTestSession::stop() {
    if (!host.isValid())
        return;
    ui::setExceptionHandler({});
    dataModule.reset();
    if (ErpTestDatabase::onPostgres() && admin.isValid()) {
        admin.close();
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    }
}
