#include "ScreenTestSession.h"

#include "Exception.h"
#include "GuardedBinding.h"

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
    dataModule = std::make_unique<TDataModule_Library>(folder.path());
    dataModule->Database1.setHandle(&host);
    ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    return QString();
}

void ScreenTestSession::stop() {
    if (!dataModule)
        return;
    ui::setExceptionHandler({});
    dataModule.reset();
}
