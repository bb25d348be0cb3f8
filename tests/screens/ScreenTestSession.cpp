/*
 * Sets up and takes down what a screen test run shares. start stops at the first failure and
 * returns its text; stop, which the destructor runs too, undoes the steps in reverse: handler,
 * data module, then the owner's connection.
 */
#include "ScreenTestSession.h"

#include "Exception.h"
#include "GuardedBinding.h"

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
        // Shares the host's connection here, so stop must not close it as admin's own.
        admin = host;
    } else {
        admin = database.connectAsOwner(QStringLiteral("admin"));
        if (!admin.isOpen())
            return database.failure();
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
        // removeDatabase expects no handle to the connection to be left, so the member is emptied
        // first.
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    }
}
