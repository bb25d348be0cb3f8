/*
 * Tests what the data module does when it is created and when it first connects by itself. The
 * constructor takes its settings from environment variables and looks for a translation file in
 * the folder it is given; setParams opens no connection, so the first query, here mostly
 * GetEmpresa, connects and runs the set-up. Tests therefore set a variable, create the module, and
 * put the variable back at once. Errors that the module reports instead of throwing are gathered
 * in one list, emptied before each test.
 */
#include "DataModuleLibrary.h"
#include "DatabaseRoutines.h"
#include "EDatabaseError.h"
#include "ErpTestDatabase.h"
#include "GuardedBinding.h"
#include "InstallationSettings.h"
#include "RoleStore.h"
#include "SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The data module: the optional translation file next to the host executable, and the
// set-up of a connection of its own.
class tst_DataModule : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(configHome.isValid());
        // Points the settings at a temporary folder, so that the tests neither read nor overwrite
        // the settings file of whoever runs them. It must happen before any module is created.
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        qputenv("KORVA_ROLE_PASSWORD", ErpTestDatabase::rolePassword().toUtf8());
        // The handler captures this object and keeps the messages, so that a test can count what
        // was reported while a module was being created.
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    }
    void init() { reported.clear(); }

    void translationFileNextToTheHost_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("today");
        // The null array stands for no file at all; the test asks isNull, so an empty but existing
        // file would be a different case.
        QTest::newRow("no file") << QByteArray() << false << u"Today"_qs;
        // With several sections the second one is used, here Spanish; a file with a single section
        // falls back to that one.
        QTest::newRow("three languages: the second")
            << QByteArray("[Portuguese]\nDateEditToday=Hoje\n[Spanish]\nDateEditToday=Hoy\n"
                          "[English]\nDateEditToday=Today!\n")
            << true << u"Hoy"_qs;
        QTest::newRow("one language")
            << QByteArray("[Portuguese]\nDateEditToday=Hoje\n") << true << u"Hoje"_qs;
    }
    void translationFileNextToTheHost() {
        QFETCH(QByteArray, content);
        QFETCH(bool, active);
        QFETCH(QString, today);
        QTemporaryDir hostFolder;
        if (!content.isNull()) {
            // The file object ends with this block, which closes it and writes its content out
            // before the module looks for it.
            QFile file(hostFolder.filePath(u"traducaodevexpress.ini"_qs));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TDataModule_Library module(hostFolder.path());
        QCOMPARE(module.cxLocalizer.isActive(), active);
        QCOMPARE(ui::suiteText(u"DateEditToday"_qs, u"Today"_qs), today);
        QVERIFY(reported.isEmpty());
    }

    void unreadableTranslationFileIsReportedAndTheModuleCreated() {
        QTemporaryDir hostFolder;
        // A folder under the file's name exists but cannot be opened as a file, even by a root
        // user, whom file permissions would not stop.
        QVERIFY(QDir(hostFolder.path()).mkdir(u"traducaodevexpress.ini"_qs));
        TDataModule_Library module(hostFolder.path());
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().contains(u"traducaodevexpress.ini"_qs),
                 qPrintable(reported.first()));
        QVERIFY(!module.cxLocalizer.isActive());
        QCOMPARE(module.Database1.databaseName(), u"Data_Base"_qs);
    }

    void designTimeParametersComeFromTheSettings() {
        qputenv("KORVA_SERVER_NAME", "DESENV");
        qputenv("KORVA_PASSWORD", "segredo");
        TDataModule_Library module(emptyFolder.path());
        // The constructor has already copied the values, so the variables can go before the
        // checks; a failing check would otherwise leave them set for the later tests.
        qunsetenv("KORVA_SERVER_NAME");
        qunsetenv("KORVA_PASSWORD");
        QCOMPARE(module.Database1.paramValue(u"SERVER NAME"_qs), u"DESENV"_qs);
        QCOMPARE(module.Database1.paramValue(u"PASSWORD"_qs), u"segredo"_qs);
        QCOMPARE(module.Database1.paramValue(u"DEFAULT COMPANY"_qs), u"1"_qs);
        QCOMPARE(module.Database1.paramValue(u"SQLPASSTHRU MODE"_qs), u"SHARED AUTOCOMMIT"_qs);
        QCOMPARE(module.siLangDispatcher_Main.activeLanguage(), 1);
    }

    // A settings file holding a password that others may read is made its owner's alone
    // before the password is used.
    void settingsFileWithAPasswordIsKeptToItsOwner() {
        const QString path = InstallationSettings::filePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            // The inner block matters: QSettings writes the file at the latest when it is
            // destroyed, and the permissions below need a file that exists.
            QSettings file(path, QSettings::IniFormat);
            file.setValue(u"database/password"_qs, u"segredo"_qs);
        }
        const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(path, readable));
        // The folder is opened to others as well, with the owner's execute bit kept because a
        // folder cannot be entered without it.
        QVERIFY(QFile::setPermissions(QFileInfo(path).absolutePath(),
                                      readable | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        const InstallationSettings settings = InstallationSettings::read();
        // The permissions are noted and the file removed before anything is compared, so a failure
        // does not leave its password to the modules of later tests.
        const QFileDevice::Permissions filePermissions = QFile::permissions(path);
        QVERIFY(QFile::remove(path));
        QCOMPARE(settings.password, u"segredo"_qs);
        // On Unix Qt reports the current user's rights beside the owner's; they are masked out so
        // that only owner, group and others are compared.
        QCOMPARE(filePermissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFile::permissions(QFileInfo(path).absolutePath()) &
                     (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    void ownConnectionMakesTheDefaultCompanyCurrent_data() {
        QTest::addColumn<QString>("defaultCompany");
        QTest::addColumn<int>("expected");
        QTest::newRow("given") << u"DEFAULT COMPANY=3"_qs << 3;
        QTest::newRow("missing") << QString() << 1;
        // A value that is no number is no error: company 1 becomes current, as when the parameter
        // is missing.
        QTest::newRow("not a number") << u"DEFAULT COMPANY=abc"_qs << 1;
    }
    void ownConnectionMakesTheDefaultCompanyCurrent() {
        QFETCH(QString, defaultCompany);
        QFETCH(int, expected);
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        TDataModule_Library module(emptyFolder.path());
        QStringList params = ownConnectionParams();
        if (!defaultCompany.isEmpty())
            params << defaultCompany;
        module.Database1.setParams(params);
        QCOMPARE(GetEmpresa(), QVariant(expected));
    }

    // The password is told neither to the operator nor to the server's log, where a refused
    // statement is written.
    void wrongRolePasswordFailsTheQueryThatConnected() {
        const QByteArray wrong = "errada-7Kq2";
        QFile serverLog(serverLogPath());
        if (ErpTestDatabase::onPostgres()) {
            QVERIFY2(serverLog.open(QIODevice::ReadOnly), qPrintable(serverLog.fileName()));
            // Starts at the end of the log, so that the later read returns only what the server
            // wrote during this test.
            serverLog.seek(serverLog.size());
        }
        qputenv("KORVA_ROLE_PASSWORD", wrong);
        TDataModule_Library module(emptyFolder.path());
        // The module took the wrong password when it was created, so putting the right one back
        // here does not help it.
        qputenv("KORVA_ROLE_PASSWORD", ErpTestDatabase::rolePassword().toUtf8());
        module.Database1.setParams(ownConnectionParams());
        try {
            GetEmpresa();
            QFAIL("the role must be refused");
        } catch (const db::EDatabaseError& e) {
            QVERIFY2(e.message().contains(u"KORVA_USER"_qs), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QString::fromLatin1(wrong)), qPrintable(e.message()));
        }
        // The connection stays open without its set-up: no company was made current.
        QCOMPARE(GetEmpresa(), QVariant(0));
        if (ErpTestDatabase::onPostgres()) {
            const QByteArray logged = serverLog.readAll();
            // The refused statement must be in the log in the first place; otherwise the absence
            // of the password below would prove nothing.
            QVERIFY2(logged.contains("KORVA_USER"), logged.constData());
            QVERIFY2(!logged.contains(wrong), logged.constData());
        }
    }

    // The role password reaches the server as a value, whatever characters it holds.
    void rolePasswordOfAnyCharacters_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("starts with a digit") << u"7Q2ZK4M0P1R8S3T6U9V5W2X4Y7Z0A"_qs;
        QTest::newRow("comment marker") << u"pw -- x"_qs;
        QTest::newRow("quotes, blanks and a semicolon") << u"a'b \"c\"; d"_qs;
    }
    void rolePasswordOfAnyCharacters() {
        QFETCH(QString, password);
        // The stored password and the one given to the module change together; the row passes only
        // if both sides treat its characters alike.
        setRolePassword(password);
        qputenv("KORVA_ROLE_PASSWORD", password.toUtf8());
        TDataModule_Library module(emptyFolder.path());
        qputenv("KORVA_ROLE_PASSWORD", ErpTestDatabase::rolePassword().toUtf8());
        module.Database1.setParams(ownConnectionParams() << u"DEFAULT COMPANY=3"_qs);
        QString error;
        QVariant company;
        // The exception is held as text so that the usual password is restored whatever happens;
        // the later tests depend on it.
        try {
            company = GetEmpresa();
        } catch (const db::EDatabaseError& e) {
            error = e.message();
        }
        setRolePassword(ErpTestDatabase::rolePassword());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Company 3 shows that the set-up ran to its end: after a refused role the current company
        // would be 0.
        QCOMPARE(company, QVariant(3));
    }

    // The parameters name company 4, but an adopted connection belongs to the host and is left as
    // it is: no company is current until SetEmpresa is called.
    void adoptedConnectionRunsNoSetUp() {
        QSqlDatabase host = erpDatabase.connect(u"adopted"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
        TDataModule_Library module(emptyFolder.path());
        module.Database1.setParams(ownConnectionParams() << u"DEFAULT COMPANY=4"_qs);
        module.Database1.setHandle(&host);
        QCOMPARE(GetEmpresa(), QVariant(0));
        module.SetEmpresa(2);
        QCOMPARE(GetEmpresa(), QVariant(2));
    }

private:
    // On PostgreSQL the server keeps the role's hash, which only the database's owner writes.
    void setRolePassword(const QString& password) {
        if (ErpTestDatabase::onPostgres()) {
            const QString error = erpDatabase.execAsOwner(
                u"UPDATE korva.role_banco SET hash = public.crypt(?, public.gen_salt('bf', 8))"
                u" WHERE role = ?"_qs,
                {password, u"KORVA_USER"_qs});
            QVERIFY2(error.isEmpty(), qPrintable(error));
            return;
        }
        // On SQLite the hash is written by the role store itself, through a connection of its own
        // to the database files, with the base file attached under the schema name KORVA.
        erp::SqliteDatabase db(erpDatabase.directory() + u"/korva.db"_qs);
        db.attach(erpDatabase.directory() + u"/korva_base.db"_qs, "KORVA");
        erp::RoleStore::setPassword(db, u"KORVA_USER"_qs, password);
    }

    QStringList ownConnectionParams() const { return erpDatabase.handOffLines(); }

    // The test cluster writes its log beside its data folder.
    QString serverLogPath() {
        if (!ErpTestDatabase::onPostgres())
            return {};
        // PostgreSQL shows data_directory only to privileged logins, hence the owner's connection.
        // On failure the path is empty, and opening the log then fails in the caller.
        QSqlQuery query(erpDatabase.connectAsOwner(u"log"_qs));
        if (!query.exec(u"SHOW data_directory"_qs) || !query.next())
            return {};
        return QDir(query.value(0).toString()).filePath(u"../server.log"_qs);
    }

    QTemporaryDir configHome;
    QTemporaryDir emptyFolder;
    ErpTestDatabase erpDatabase;
    QStringList reported;
};

QTEST_MAIN(tst_DataModule)
#include "tst_datamodule.moc"
