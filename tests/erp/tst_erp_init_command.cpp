/*
 * Runs the korva-erp tool as a child process and checks its exit code, its two output streams and
 * the database it leaves, on whichever backend ErpTestDatabase reports. korvaErp() starts a run
 * with a controlled environment and returns a Run; the setRole() overloads and itemsFigure() then
 * open the result over a separate connection to see what was really stored. The tests share one
 * temporary settings folder, so those that leave korva.ini there remove it at their end, and
 * others count on finding none. Tests tied to one backend skip themselves on the other.
 */
#include "ErpConnection.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "PgConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// korva-erp init as an operator runs it: usage errors, a new database, refusing to replace one
// without --force, the role password from the environment or the settings file, or a new one
// written to that file and never shown, progress on large scales.
class TestErpInitCommand : public QObject {
    Q_OBJECT

private:
    // The exit code stays -1 unless the tool ended by itself, so a crash or a timeout can't be
    // mistaken for the 0, 1 or 2 the tests expect.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // One folder for the whole test object: a settings file written by one run is seen by the
    // next, and by later tests unless it is removed.
    QTemporaryDir m_config; // stands for $XDG_CONFIG_HOME

    // password: the role's; loginPassword: the database user's login's.
    Run korvaErp(const QStringList& arguments, const QString& password = QString(),
                 const QString& loginPassword = QString()) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Keeps the tool away from the settings of whoever runs the tests.
        environment.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
        // The environment is copied from the shell, which may hold these variables already.
        // Removing them first makes an empty argument mean "not set", which the tests of the
        // settings file depend on.
        environment.remove(u"KORVA_ROLE_PASSWORD"_s);
        environment.remove(u"KORVA_PASSWORD"_s);
        if (!password.isEmpty())
            environment.insert(u"KORVA_ROLE_PASSWORD"_s, password);
        if (!loginPassword.isEmpty())
            environment.insert(u"KORVA_PASSWORD"_s, loginPassword);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KORVA_ERP_TOOL), arguments);
        Run run;
        // Also false when the program could not be started, so both cases come back with -1 and a
        // message. The killed process is waited for, so that it is gone before the QProcess is
        // destroyed.
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished(5000);
            run.err = u"korva-erp did not finish"_s;
            return run;
        }
        // exitCode() means something only after a normal exit.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The file exists only after a run has generated a password or a test has written one.
    QString iniPath() const { return QDir(m_config.path()).filePath(u"korva/korva.ini"_s); }

    // Whether SET_ROLE accepts the password on the database: the error, empty when it does.
    static QString setRole(ErpTestDatabase& erp, const QString& password) {
        // Numbers the connection names ("role check 1", "role check 2"), so that a call never
        // reuses the name of an earlier one.
        static int connections = 0;
        const QString name = u"role check %1"_s.arg(++connections);
        QSqlDatabase db = erp.connect(name);
        if (!db.isOpen())
            return erp.failure();
        QSqlQuery query(db);
        query.prepare(u"SELECT SET_ROLE('KORVA_USER', ?)"_s);
        query.addBindValue(password);
        const QString outcome = query.exec() ? QString() : query.lastError().databaseText();
        // The query lets go of its statement before the connection closes, which is why the error
        // text is copied out first.
        query = QSqlQuery();
        db.close();
        return outcome;
    }

    // Whether SET_ROLE accepts the password on the SQLite database in dir.
    static QString setRole(const QString& dir, const QString& password) {
        // A fixed name is enough here, as the connection is removed again before returning.
        const QString name = u"role check"_s;
        QString outcome;
        {
            // The inner block destroys the query and the handle before removeDatabase(), which
            // warns and breaks them if they are still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            try {
                erp::openErpDatabase(db, dir, u"COMPRADOR"_s);
                QSqlQuery query(db);
                query.prepare(u"SELECT SET_ROLE('KORVA_USER', ?)"_s);
                query.addBindValue(password);
                if (!query.exec())
                    outcome = query.lastError().databaseText();
            } catch (const Exception& failure) {
                // A database that can't be opened counts as a refusal too: the caller sees a text
                // that isn't empty.
                outcome = failure.message();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return outcome;
    }

    // A figure of the item lines that changes with the seed.
    static QString itemsFigure(ErpTestDatabase& erp) {
        static int connections = 0;
        QSqlDatabase db = erp.connect(u"figure %1"_s.arg(++connections));
        QSqlQuery query(db);
        // The three aggregates are joined as count/sum/max. One string is enough to tell two
        // builds apart without comparing their rows.
        if (!query.exec(u"SELECT COUNT(*), SUM(QUANTIDADE), MAX(CODIGO_MATERIAL)"
                        u" FROM KORVA_MAT.ITEM_ENTRADA"_s) ||
            !query.next())
            return query.lastError().text();
        const QString figure = query.value(0).toString() + u'/' + query.value(1).toString() + u'/' +
                               query.value(2).toString();
        query = QSqlQuery();
        db.close();
        return figure;
    }

private slots:
    // Each row gives a command line and a part of the message expected on the error stream. The
    // directory x only completes the command: every row should stop before a database is built.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList() << u"usage: korva-erp init"_s;
        QTest::newRow("no directory") << QStringList{u"init"_s} << u"usage: korva-erp init"_s;
        QTest::newRow("scale below the fixed invoices")
            << QStringList{u"init"_s, u"--sqlite"_s, u"x"_s, u"--scale"_s, u"10"_s}
            << u"--scale must be a whole number of at least"_s;
        QTest::newRow("scale not a number")
            << QStringList{u"init"_s, u"--sqlite"_s, u"x"_s, u"--scale"_s, u"mil"_s}
            << u"--scale must be a whole number"_s;
        // One letter short of --sqlite, so this also shows that an option isn't recognised by its
        // beginning.
        QTest::newRow("unknown option")
            << QStringList{u"init"_s, u"--sqlit"_s, u"x"_s} << u"Unknown option"_s;
    }

    // A role password is supplied so that a missing one can't be the reason for failing. Exit code
    // 2 marks a wrong command line, while a well-formed command that is refused gives 1.
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = korvaErp(arguments, u"x"_s);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // Twice on the same database: refused, then replaced with --force; the role's password
    // works on what each run built.
    void createsAndRefusesToReplace() {
        // Set up with these arguments, the database holds no ERP yet, so the first init below can
        // succeed without --force.
        ErpTestDatabase erp(0, 0, ErpTestDatabase::backend(), false);
        QVERIFY2(erp.failure().isEmpty(), qPrintable(erp.failure()));
        const QString password = u"Senha-Do-Ambiente-7"_s;
        // toolArguments() names the target for the backend in use, so the same test serves both.
        const QStringList init = QStringList{u"init"_s} + erp.toolArguments();
        Run run = korvaErp(init, password);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(u"Created the ERP database "_s), qPrintable(run.out));
        if (!ErpTestDatabase::onPostgres())
            QVERIFY2(run.out.contains(u"Created the ERP database in "_s + erp.directory()),
                     qPrintable(run.out));
        QVERIFY2(run.out.contains(u"KORVA_MAT.ITEM_ENTRADA"_s), qPrintable(run.out));
        QVERIFY2(run.out.contains(u"password from KORVA_ROLE_PASSWORD"_s), qPrintable(run.out));
        QVERIFY(!run.out.contains(password) && !run.err.contains(password));
        QVERIFY(run.err.isEmpty()); // no progress on small scales
        QCOMPARE(setRole(erp, password), QString());
        // Without this check, a SET_ROLE that accepted anything would pass the line above.
        QVERIFY(!setRole(erp, u"outra"_s).isEmpty());
        // A password taken from the environment must not end up in the settings file. This holds
        // only if no earlier test has left one.
        QVERIFY(!QFile::exists(iniPath()));

        // The refused run asks for seed 2 on purpose: if it rebuilt the data anyway, the figure
        // would change, while the same seed could hide it.
        const QString before = itemsFigure(erp);
        run = korvaErp(init + QStringList{u"--seed"_s, u"2"_s}, password);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"already holds an ERP database; use --force"_s),
                 qPrintable(run.err));
        QCOMPARE(itemsFigure(erp), before);

        // The forced run changes both the seed and the password, so new data with the old role
        // hash, or the reverse, would be noticed.
        const QString replaced = u"Outra-Senha-8"_s;
        run = korvaErp(init + QStringList{u"--seed"_s, u"2"_s, u"--force"_s}, replaced);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(u"seed 2"_s), qPrintable(run.out));
        const QString after = itemsFigure(erp);
        QVERIFY2(after != before, qPrintable(after));
        QCOMPARE(setRole(erp, replaced), QString());
        QVERIFY(!setRole(erp, password).isEmpty());
    }

    // bcrypt reads 72 bytes of a password: init refuses a longer role password rather than
    // store one of which only the start counts.
    void refusesRolePasswordsBcryptWouldCut() {
        if (!ErpTestDatabase::onPostgres())
            QSKIP("SQLite keeps a PBKDF2 hash, which reads the whole password");
        ErpTestDatabase erp(0, 0, ErpTestDatabase::backend(), false);
        QVERIFY2(erp.failure().isEmpty(), qPrintable(erp.failure()));
        // The letter k takes one byte in UTF-8, so 73 of them are just one byte over the limit.
        const Run run = korvaErp(QStringList{u"init"_s} + erp.toolArguments(), QString(73, u'k'));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"longer than 72 bytes"_s), qPrintable(run.err));
        QVERIFY(!run.err.contains(QString(73, u'k')));
    }

    // add-operator makes a login of its own in the operators' group, with the password of the
    // settings (only its hash reaches the server); again, it changes nothing else. A database
    // without the ERP is refused.
    void addsOperators() {
        if (!ErpTestDatabase::onPostgres())
            QSKIP("operators' logins are PostgreSQL's");
        ErpTestDatabase erp(0, 0, ErpTestDatabase::backend(), false);
        QVERIFY2(erp.failure().isEmpty(), qPrintable(erp.failure()));
        // The name is given in mixed case, but the role is created as operadora_nova; the catalog
        // query and the connection below use other spellings of it.
        const QStringList add{u"add-operator"_s, u"--postgres"_s, erp.adminConninfo(),
                              u"Operadora_Nova"_s};
        // Must come before init, as the refusal needs a database without the ERP.
        Run run = korvaErp(add);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"holds no ERP database"_s), qPrintable(run.err));
        run = korvaErp({u"add-operator"_s, u"--postgres"_s, erp.adminConninfo()});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(u"usage: korva-erp add-operator"_s), qPrintable(run.err));

        run = korvaErp(QStringList{u"init"_s} + erp.toolArguments(), u"x"_s);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString loginPassword = u"Senha-Da-Operadora-3"_s;
        // The second pass finds the login already there and must report the same success and leave
        // the same role.
        for (int time = 0; time < 2; ++time) {
            run = korvaErp(add, QString(), loginPassword);
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QVERIFY2(run.out.contains(u"login role operadora_nova in korva_operators"_s),
                     qPrintable(run.out));
            QVERIFY(!run.out.contains(loginPassword) && !run.err.contains(loginPassword));
            // Yields "t", PostgreSQL's text for true, only if the role can log in, is no
            // superuser, can't pass on its membership and has its password stored as a SCRAM
            // verifier. pg_authid is read because pg_roles masks the password; it needs the
            // administrator's connection.
            const std::string login =
                erp::PgConnection(erp.adminConninfo())
                    .queryText("SELECT r.rolcanlogin AND NOT r.rolsuper AND NOT m.admin_option"
                               " AND r.rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid r"
                               " JOIN pg_auth_members m ON m.member = r.oid AND m.roleid ="
                               " 'korva_operators'::regrole WHERE r.rolname = 'operadora_nova'");
            QCOMPARE(QString::fromStdString(login), u"t"_s);
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"new operator"_s);
        try {
            // Goes beyond the catalog: the user name, now in upper case, has to be accepted and
            // then be able to read an ERP table.
            erp::openErpServerDatabase(db, erp.adminConninfo(), u"OPERADORA_NOVA"_s, QString());
        } catch (const Exception& failure) {
            QFAIL(qPrintable(failure.message()));
        }
        QSqlQuery query(db);
        QVERIFY_SQL(query, query.exec(u"SELECT count(*) FROM korva_mat.nota_entrada"_s));
        query = QSqlQuery();
        db.close();
        // Dropping the last handle has to precede removeDatabase(), which expects the connection
        // to be out of use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"new operator"_s);
    }

    // Roles belong to the whole server, and several databases of it may be set up at once: two
    // add-operator runs making the same new login together both succeed.
    void addsTheSameOperatorTwiceAtOnce() {
        if (!ErpTestDatabase::onPostgres())
            QSKIP("operators' logins are PostgreSQL's");
        ErpTestDatabase erp(0, 0, ErpTestDatabase::backend(), false);
        QVERIFY2(erp.failure().isEmpty(), qPrintable(erp.failure()));
        const Run init = korvaErp(QStringList{u"init"_s} + erp.toolArguments(), u"x"_s);
        QVERIFY2(init.exitCode == 0, qPrintable(init.err));
        // The process id makes the login new to the server, for instance OPERADOR_4711. A fixed
        // name could be left from an earlier run, and then neither process would be creating it.
        const QStringList add{u"add-operator"_s, u"--postgres"_s, erp.adminConninfo(),
                              u"OPERADOR_%1"_s.arg(QCoreApplication::applicationPid())};
        // Started directly, since korvaErp() waits for its process to end and would run the two
        // one after the other.
        QProcess runs[2];
        for (QProcess& run : runs) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
            environment.insert(u"KORVA_PASSWORD"_s, u"Senha-Do-Operador-5"_s);
            run.setProcessEnvironment(environment);
            run.start(QStringLiteral(KORVA_ERP_TOOL), add);
        }
        for (QProcess& run : runs) {
            // Waiting in turn is enough: both are already running, and the second goes on while
            // the first is waited for.
            QVERIFY(run.waitForFinished(60000));
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                     run.readAllStandardError().constData());
        }
    }

    // Without a setting, init makes a password, keeps it in the settings file for its owner
    // only and never shows it; the next build takes it from there.
    void generatesThePasswordSetting() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("The settings file is the same whatever the backend: tested on SQLite");
        QTemporaryDir dir;
        const QString first = QDir(dir.path()).filePath(u"first"_s);
        // No password is passed and no settings file may exist yet; otherwise init would have
        // nothing to generate.
        Run run = korvaErp({u"init"_s, u"--sqlite"_s, first});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(u"new random password written to "_s + iniPath()),
                 qPrintable(run.out));
        // Mode 0600. Qt reports the rights of the owner and of the current user separately, so
        // when they are the same person both pairs of flags are set.
        QCOMPARE(QFile::permissions(iniPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
        const QString password =
            QSettings(iniPath(), QSettings::IniFormat).value(u"database/rolePassword"_s).toString();
        // Checked apart from the pattern, so that a wrong length shows as a number in the failure.
        // Capitals and digits need no quoting in an INI file.
        QCOMPARE(password.size(), 29);
        QVERIFY(QRegularExpression(u"^[A-Z0-9]{29}$"_s).match(password).hasMatch());
        QVERIFY(!run.out.contains(password) && !run.err.contains(password));
        QCOMPARE(setRole(first, password), QString());

        // A second database in another folder with the same settings: the message must now name
        // the file as the source, and the first password must work here too.
        const QString second = QDir(dir.path()).filePath(u"second"_s);
        run = korvaErp({u"init"_s, u"--sqlite"_s, second});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(u"password from "_s + iniPath()), qPrintable(run.out));
        QCOMPARE(setRole(second, password), QString());
        // Leaves the shared folder without a setting for the tests that follow.
        QVERIFY(QFile::remove(iniPath()));
    }

    // A settings file others may read is tightened, with its folder, before its password is
    // used; the database files that keep the role's hash are their owner's alone.
    void tightensAnExistingSetting() {
        if (ErpTestDatabase::onPostgres())
            QSKIP("The settings file is the same whatever the backend: tested on SQLite");
        QTemporaryDir dir;
        const QString folder = QFileInfo(iniPath()).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        {
            // The block ends the QSettings object, which writes the file. It has to be on disk
            // before its permissions are loosened and the tool reads it.
            QSettings settings(iniPath(), QSettings::IniFormat);
            // Spaces, dashes, a quote and a letter outside ASCII must survive both the INI file
            // and the SQL call.
            settings.setValue(u"database/rolePassword"_s, u"1 senha -- com' espaços"_s);
        }
        // Mode 0644 for the file; with the execute flags added below, 0755 for the folder.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadUser | QFileDevice::WriteUser |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(iniPath(), everyone));
        QVERIFY(QFile::setPermissions(folder, everyone | QFileDevice::ExeOwner |
                                                  QFileDevice::ExeUser | QFileDevice::ExeGroup |
                                                  QFileDevice::ExeOther));
        const QString target = QDir(dir.path()).filePath(u"erp"_s);
        const Run run = korvaErp({u"init"_s, u"--sqlite"_s, target});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QFile::permissions(iniPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
        // Only the bits of group and others are compared, as the owner must keep access to the
        // folder.
        QCOMPARE(QFile::permissions(folder) & (QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        const QStringList files = QDir(target).entryList({u"*.db"_s}, QDir::Files);
        // With an empty list the loop below would pass without checking anything.
        QVERIFY(!files.isEmpty());
        for (const QString& file : files) {
            const auto permissions = QFile::permissions(QDir(target).filePath(file));
            QVERIFY2(!(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther)),
                     qPrintable(file));
        }
        // Any characters work: the password is a bound value.
        QCOMPARE(setRole(target, u"1 senha -- com' espaços"_s), QString());
        QVERIFY(QFile::remove(iniPath()));
    }

    // Progress goes to the error stream and the summary to standard output, so each is looked for
    // in its own place. At the default scale createsAndRefusesToReplace() expects that error
    // stream to be empty.
    void showsProgressOnLargeScales() {
        ErpTestDatabase erp(0, 0, ErpTestDatabase::backend(), false);
        QVERIFY2(erp.failure().isEmpty(), qPrintable(erp.failure()));
        const Run run = korvaErp(QStringList{u"init"_s} + erp.toolArguments() +
                                     QStringList{u"--scale"_s, u"50000"_s},
                                 u"x"_s);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Both phases have to reach their end, not merely begin to report.
        QVERIFY2(run.err.contains(u"items 100%"_s) && run.err.contains(u"indexes 100%"_s),
                 qPrintable(run.err));
        QVERIFY2(run.out.contains(u"50 000 item lines"_s), qPrintable(run.out));
    }
};

// Provides a main() with a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestErpInitCommand)
#include "tst_erp_init_command.moc"
