// korva-host on a demo ERP database that fails where the plug-in reads it: the host
// reports what failed and exits with an error, never crashes or hangs, and writes no
// half-made picture. On each backend; the faults of the SQLite stand-in's files are SQLite's
// alone.

#include "DemoDatabaseBuilder.h"
#include "ErpFileFault.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "PgConnection.h"
#include "PostgresDatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

class tst_Host : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        erp::DemoOptions options;
        options.directory = folder.path();
        options.scale = erp::DemoDatabaseBuilder::minimumScale();
        options.userName = ErpTestDatabase::userName();
        options.rolePassword = ErpTestDatabase::rolePassword();
        zone = qEnvironmentVariable("TZ");
        if (!ErpTestDatabase::onPostgres()) {
            options.referenceDay = QDate::currentDate(); // the screen opens on today
            erp::DemoDatabaseBuilder::build(options);
            return;
        }
        server = std::make_unique<ErpTestDatabase>(options.scale, 7,
                                                   ErpTestDatabase::Backend::Postgres, false);
        QVERIFY2(server->isValid(), qPrintable(server->failure()));
        try {
            // The host's desktop keeps the server's time, as in an installation: the screen
            // compares the two clocks before it opens, and opens on the host's today.
            zone = QString::fromStdString(
                erp::PgConnection(server->adminConninfo()).queryText("SHOW TimeZone"));
            options.referenceDay =
                QDateTime::currentDateTime().toTimeZone(QTimeZone(zone.toUtf8())).date();
            erp::PostgresDatabaseBuilder::build(server->adminConninfo(), options, false);
        } catch (const Exception& failure) {
            QFAIL(qPrintable(failure.message()));
        }
    }

    void faultReportedAndNonZeroExit_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("reported");
        // The host writes its hand-off rows; the plug-in's DBSync cannot take them.
        if (ErpTestDatabase::onPostgres()) {
            QTest::newRow("DBSync fails")
                << QString()
                << u"CREATE FUNCTION korva.bloqueio() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$BEGIN RAISE EXCEPTION 'tabela de sessão bloqueada'; END$$; "
                   "CREATE TRIGGER bloqueio BEFORE DELETE ON korva.korva_session_dados "
                   "FOR EACH ROW EXECUTE FUNCTION korva.bloqueio()"_s
                << u"DROP TRIGGER bloqueio ON korva.korva_session_dados; "
                   "DROP FUNCTION korva.bloqueio()"_s
                << u"tabela de sessão bloqueada"_s;
            QTest::newRow("the screen's first query fails")
                << QString() << u"ALTER TABLE korva_mat.item_entrada RENAME TO item_entrada_x"_s
                << u"ALTER TABLE korva_mat.item_entrada_x RENAME TO item_entrada"_s
                << u"ITEM_ENTRADA"_s;
            return;
        }
        QTest::newRow("DBSync fails")
            << u"korva_base.db"_s
            << u"CREATE TRIGGER bloqueio BEFORE DELETE ON KORVA_SESSION_DADOS "
               "BEGIN SELECT RAISE(ABORT, 'arquivo base bloqueado'); END"_s
            << u"DROP TRIGGER bloqueio"_s << u"arquivo base bloqueado"_s;
        QTest::newRow("the screen's first query fails")
            << u"korva_mat.db"_s << u"ALTER TABLE ITEM_ENTRADA RENAME TO ITEM_ENTRADA_X"_s
            << u"ALTER TABLE ITEM_ENTRADA_X RENAME TO ITEM_ENTRADA"_s << u"ITEM_ENTRADA"_s;
    }
    void faultReportedAndNonZeroExit() {
        QFETCH(QString, file);
        QFETCH(QString, fault);
        QFETCH(QString, undo);
        QFETCH(QString, reported);
        QVERIFY(execute(file, fault));
        const QString picture = folder.filePath(u"tela.png"_s);
        const auto [code, output] = runHost({u"--screenshot"_s, picture});
        QVERIFY(execute(file, undo));
        QVERIFY2(code > 0, qPrintable(u"exit %1: %2"_s.arg(code).arg(output)));
        // The server folds the names it reports to lower case.
        QVERIFY2(output.contains(reported, Qt::CaseInsensitive), qPrintable(output));
        QVERIFY(!QFile::exists(picture));
    }

    // Each file of the database with a fault before the host opens it: the host names the
    // file and exits with an error, or, where the fault is in nothing it reads or writes,
    // runs as usual.
    void fileFaultBeforeOpening_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fault");
        for (const QString& file : ErpFileFault::files()) {
            for (const auto fault :
                 {ErpFileFault::Locked, ErpFileFault::Deleted, ErpFileFault::Truncated,
                  ErpFileFault::Damaged, ErpFileFault::ReadOnly}) {
                QTest::addRow("%s %s", qPrintable(file), qPrintable(ErpFileFault::name(fault)))
                    << file << int(fault);
            }
        }
    }
    void fileFaultBeforeOpening() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("faults of the SQLite stand-in's files: a server keeps its files to itself");
        QFETCH(QString, file);
        QFETCH(int, fault);
        const auto kind = ErpFileFault::Kind(fault);
        if (kind == ErpFileFault::ReadOnly && !ErpFileFault::permissionsApply())
            QSKIP("read-only files do not stop this user");
        ErpFileFault injected(folder.path(), file, kind);
        QVERIFY2(injected.apply(), qPrintable(injected.failure()));
        const QString picture = folder.filePath(u"tela.png"_s);
        const auto [code, output] = runHost({u"--screenshot"_s, picture});
        QVERIFY2(injected.restore(), qPrintable(injected.failure()));
        QVERIFY2(code >= 0, qPrintable(output));
        if (code == 0 && !ErpFileFault::foundOnOpening(kind)) {
            QVERIFY(QFile::remove(picture));
            return;
        }
        QVERIFY2(code > 0, qPrintable(output));
        QVERIFY2(output.contains(injected.path()), qPrintable(output));
        QVERIFY(!QFile::exists(picture));
    }

    // With the faults gone, the same run saves the picture.
    void screenshotWithoutFault() {
        const QString picture = folder.filePath(u"tela.png"_s);
        const auto [code, output] = runHost({u"--screenshot"_s, picture});
        QVERIFY2(code == 0, qPrintable(output));
        QVERIFY(QFile::exists(picture));
        QFile::remove(picture);
    }

    // A server's connection string never carries the password (the settings do), and a
    // database the host cannot name is refused before anything opens.
    void databaseOption_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("reported");
        QTest::newRow("password in the connection string")
            << u"postgres:host=/nenhum dbname=erp password=segredo"_s << u"takes no password"_s;
        QTest::newRow("empty connection string") << u"postgres:"_s << u"needs a connection"_s;
        QTest::newRow("unknown kind")
            << u"oracle:ERP"_s << u"--db must be sqlite:DIR or postgres:CONNINFO"_s;
    }
    void databaseOption() {
        QFETCH(QString, database);
        QFETCH(QString, reported);
        const auto [code, output] = runHost({}, database);
        QVERIFY2(code > 0, qPrintable(u"exit %1: %2"_s.arg(code).arg(output)));
        QVERIFY2(output.contains(reported), qPrintable(output));
        QVERIFY(!output.contains(u"segredo"_s));
    }

    // A folder without an ERP database is an error that names it, and nothing is made there:
    // only an explicit --create-demo makes the demo database.
    void folderWithoutDatabaseIsRefused_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("folder that does not exist") << false;
        QTest::newRow("empty folder") << true;
    }
    void folderWithoutDatabaseIsRefused() {
        QFETCH(bool, exists);
        const QString dir = emptyFolder.filePath(u"nao-existe"_s);
        if (exists)
            QVERIFY(QDir().mkpath(dir));
        const auto [code, output] = runHost({}, u"sqlite:"_s + dir);
        const QStringList left = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const bool folderLeft = QFileInfo::exists(dir);
        QDir(dir).removeRecursively();
        QVERIFY2(code == 1, qPrintable(u"exit %1: %2"_s.arg(code).arg(output)));
        QVERIFY2(output.contains(dir), qPrintable(output));
        QCOMPARE(folderLeft, exists);
        QCOMPARE(left, QStringList());
    }

private:
    bool execute(const QString& file, const QString& statement) {
        if (server) {
            try {
                erp::PgConnection(server->adminConninfo()).execute(statement.toStdString());
            } catch (const Exception& failure) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(failure.message()));
                return false;
            }
            return true;
        }
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fault"_s);
            db.setDatabaseName(folder.filePath(file));
            QSqlQuery q(db);
            done = db.open() && q.exec(statement);
            if (!done)
                qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(u"fault"_s);
        return done;
    }

    // Runs the built demo host on the database (the test's SQLite one by default); its exit code
    // (-1 when it crashed or did not finish) and its messages.
    std::pair<int, QString> runHost(const QStringList& arguments, QString database = {}) {
        if (database.isEmpty())
            database =
                server ? u"postgres:"_s + server->adminConninfo() : u"sqlite:"_s + folder.path();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"KORVA_ROLE_PASSWORD"_s, ErpTestDatabase::rolePassword());
        environment.insert(u"XDG_CONFIG_HOME"_s, emptyFolder.path());
        environment.insert(u"XDG_DATA_HOME"_s, emptyFolder.path());
        if (!zone.isEmpty())
            environment.insert(u"TZ"_s, zone);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KORVA_HOST), QStringList{u"--db"_s, database} + arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            return {-1, u"korva-host did not finish"_s};
        }
        const QString output = QString::fromUtf8(process.readAllStandardError());
        if (process.exitStatus() != QProcess::NormalExit)
            return {-1, u"korva-host crashed: "_s + output};
        return {process.exitCode(), output};
    }

    QTemporaryDir folder;
    QTemporaryDir emptyFolder;
    std::unique_ptr<ErpTestDatabase> server; // on PostgreSQL
    QString zone;                            // the host's TZ
};

QTEST_MAIN(tst_Host)
#include "tst_host.moc"
