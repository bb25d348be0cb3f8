#pragma once

#include "DataModuleLibrary.h"
#include "ErpTestDatabase.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What the tests of the screens share: a demo ERP database of their own, the host's
// connection to it adopted by the library's data module (its data module folder empty),
// a connection for the tests' own changes to the ERP's data, a folder for the files a test
// writes, and the failures that reach the application-wide handler, collected in `reported`
// instead of shown.
class ScreenTestSession {
public:
    explicit ScreenTestSession(qint64 scale = 2000);
    ~ScreenTestSession();
    ScreenTestSession(const ScreenTestSession&) = delete;
    ScreenTestSession& operator=(const ScreenTestSession&) = delete;

    // Connects the host and installs the handler, for initTestCase; what failed, or an
    // empty text.
    QString start();
    // Lets the handler and the data module go, for cleanupTestCase.
    void stop();

    ErpTestDatabase database;
    QSqlDatabase host;
    // For changes the database user may not make: on PostgreSQL the owner's own session
    // (waiting at most 10 s for a lock), on SQLite the host's connection.
    QSqlDatabase admin;
    QTemporaryDir folder;
    // A test of the plug-in's whole road lets it go and loads the plug-in (Library) instead.
    std::unique_ptr<TDataModule_Library> dataModule;
    QStringList reported;
};
