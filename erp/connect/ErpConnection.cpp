/*
 * Opens the ERP database on a connection the caller owns, from SQLite files or on a PostgreSQL
 * server. Both ways refuse a wrong driver or an open connection, then open it and test that the
 * ERP is really there: one by loading the extension, the other by looking for the session
 * relation. If that test fails, the connection is closed again before the Exception leaves. The
 * mapping function works on a connection opened earlier and covers the files attached to it by
 * then.
 */
#include "ErpConnection.h"

#include "ErpLayout.h"
#include "Exception.h"
#include "PostgresConninfo.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace erp {

namespace {

sqlite3* handleOf(const QSqlDatabase& db) {
    // Qt hands the driver's handle out in a QVariant. The type name is compared first because the
    // cast below checks nothing itself.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

QString erpExtensionPath() {
    // A variable that is set but empty counts as not set.
    const QString configured = qEnvironmentVariable("KORVA_ERP_EXTENSION");
    return configured.isEmpty() ? QStringLiteral(KORVA_ERP_EXTENSION_BUILD_PATH) : configured;
}

void openErpDatabase(QSqlDatabase& db, const QString& dir, const QString& userName,
                     const QString& extension) {
    if (db.driverName() != QLatin1String("QSQLITE"))
        throw Exception(QStringLiteral("An ERP database on SQLite needs a QSQLITE connection"));
    // Opening again would start a new session and lose the old one's state and hand-off rows.
    if (db.isOpen())
        throw Exception(
            QStringLiteral("The connection %1 is open already").arg(db.connectionName()));
    // The length is passed along with the data, so the constant need not end in a zero byte.
    const QString mainFile = QDir(dir).filePath(
        QString::fromUtf8(layout::mainFile.data(), qsizetype(layout::mainFile.size())));
    // Tested before opening, because SQLite would create a missing file and then work on an empty
    // database.
    if (!QFileInfo(mainFile).isFile()) {
        // Schema files without the main file are a damaged database, not a missing one.
        for (const auto& schema : layout::schemaFiles) {
            if (QFileInfo::exists(QDir(dir).filePath(QString::fromUtf8(schema.file))))
                throw Exception(
                    QStringLiteral("The ERP database in %1 has no main file %2")
                        .arg(QDir::toNativeSeparators(dir), QDir::toNativeSeparators(mainFile)));
        }
        throw Exception(QStringLiteral("No ERP database in %1 (korva-erp init --sqlite %1 "
                                       "builds one)")
                            .arg(QDir::toNativeSeparators(dir)));
    }
    db.setDatabaseName(mainFile);
    db.setUserName(userName);
    if (!db.open()) {
        throw Exception(QStringLiteral("Cannot open %1: %2")
                            .arg(QDir::toNativeSeparators(mainFile), db.lastError().text()));
    }

    sqlite3* handle = handleOf(db);
    QString failure;
    // Failures are collected in one text instead of thrown on the spot, so both cases pass through
    // the same close() below.
    if (!handle) {
        failure = QStringLiteral("the driver gives no SQLite handle");
    } else {
        char* error = nullptr;
        sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        const int code = sqlite3_load_extension(handle, QFile::encodeName(extension).constData(),
                                                "sqlite3_korvaerp_init", &error);
        // Switched off before the result is judged, so a failed load does not leave extension
        // loading enabled.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        if (code != SQLITE_OK)
            failure = QString::fromUtf8(error ? error : sqlite3_errstr(code));
        // SQLite allocated the message, so SQLite has to free it; null is allowed, and the text
        // was copied above.
        sqlite3_free(error);
    }
    if (!failure.isEmpty()) {
        db.close();
        throw Exception(QStringLiteral("Cannot load the ERP extension %1: %2")
                            .arg(QDir::toNativeSeparators(extension), failure));
    }
}

QString erpLoginPassword() {
    const QString fromEnvironment = qEnvironmentVariable("KORVA_PASSWORD");
    // A non-empty variable wins, and the settings file is then not looked at.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".config"));
    const QString path = QDir(base).filePath(QStringLiteral("korva/korva.ini"));
    if (!QFileInfo::exists(path))
        return {};
    return QSettings(path, QSettings::IniFormat)
        .value(QStringLiteral("database/password"))
        .toString();
}

void openErpServerDatabase(QSqlDatabase& db, const QString& conninfo, const QString& userName,
                           const QString& password) {
    if (db.driverName() != QLatin1String("QPSQL"))
        throw Exception(QStringLiteral("An ERP database on PostgreSQL needs a QPSQL connection"));
    if (db.isOpen())
        throw Exception(
            QStringLiteral("The connection %1 is open already").arg(db.connectionName()));
    const auto pairs = db::PostgresConninfo::parse(conninfo);
    if (!pairs)
        // Not repeated: a malformed string may hold a password.
        throw Exception(QStringLiteral("The PostgreSQL connection string is no list of key=value "
                                       "words"));
    db::PostgresConninfo::apply(*pairs, db);
    // Set after the words of the connection string, so the caller's user and password are the last
    // ones put on the connection. A user COMPRADOR logs in as the role comprador.
    db.setUserName(userName.toLower());
    db.setPassword(password);
    const bool opened = db.open();
    // The password stays with the caller's settings, not with the connection.
    db.setPassword(QString());
    if (!opened) {
        // Read before close(), so that closing cannot replace the reason for the failure.
        const QString error = db.lastError().text();
        db.close();
        throw Exception(QStringLiteral("Cannot open the ERP database on PostgreSQL as %1: %2")
                            .arg(userName.toLower(), error));
    }
    QSqlQuery probe(db);
    // to_regclass gives NULL for a relation that does not exist instead of raising an error, so a
    // server without the ERP answers false here. A failed query and an empty result are treated
    // the same way.
    if (!probe.exec(QStringLiteral("SELECT to_regclass('korva.korva_session') IS NOT NULL")) ||
        !probe.next() || !probe.value(0).toBool()) {
        // Assigning an empty query releases the old one's result before its connection is closed.
        probe = QSqlQuery();
        db.close();
        throw Exception(QStringLiteral("No ERP database on the PostgreSQL server (korva-erp init "
                                       "--postgres CONNINFO builds one)"));
    }
}

qint64 mapErpFilesIntoMemory(QSqlDatabase& db) {
    QSqlQuery list(db);
    if (!list.exec(QStringLiteral("PRAGMA database_list")))
        return 0;
    // Column 2 of the list is the file's path. It is empty for a database without a file, which
    // adds 0.
    qint64 size = 0;
    while (list.next())
        size += QFileInfo(list.value(2).toString()).size();
    // Without a schema name the setting reaches every attached database.
    QSqlQuery map(db);
    // The limit holds for each file by itself, so the sum is large enough for any of them: files
    // of 300 and 100 MiB both get a limit of 400 MiB. A sum of 0 must not be sent, since it would
    // turn mapping off.
    if (size == 0 || !map.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(size)))
        return 0;
    return size;
}

} // namespace erp
