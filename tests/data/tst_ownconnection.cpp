// The data module's connection of its own, opened from the parameters the host handed over,
// on each backend: a session apart from the host's, prepared by the module's set-up, which
// sees none of the host's hand-off rows (they are private to the session that wrote them and
// are read over the host's session, at the synchronisation).

#include "DataModuleLibrary.h"
#include "DatabaseRoutines.h"
#include "EDatabaseError.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "HandOff.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_OwnConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        qputenv("KORVA_ROLE_PASSWORD", ErpTestDatabase::rolePassword().toUtf8());
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_s);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
        QSqlQuery company(host);
        QVERIFY_SQL(company, company.exec(u"SELECT KORVA__PKG_KORVA__SET_EMPRESA(2)"_s));
    }
    void cleanup() {
        QSqlQuery clear(host);
        QVERIFY_SQL(clear, clear.exec(u"DELETE FROM KORVA.KORVA_SESSION"_s));
    }

    // What the synchronisation does with the host's hand-off, then a query with no handle held:
    // the module connects from the handed-over keys, as the host's user, and prepares its own
    // session (the default company, not the host's).
    void connectsFromTheHandedOverKeys() {
        TDataModule_Library module(emptyFolder.path());
        handOver(erpDatabase.handOffLines());
        module.Database1.setHandle(&host);
        const QString lines = GetParametrosSessao();
        module.Database1.setHandle(nullptr);
        module.Database1.setParams(lines.split(u"\r\n"_s, Qt::SkipEmptyParts));
        QCOMPARE(GetUsuarioBanco(), ErpTestDatabase::userName());
        QVERIFY(module.Database1.hasHandle() && !module.Database1.isAdopted());
        QCOMPARE(GetEmpresa(), QVariant(1));
        module.SetEmpresa(3);
        QCOMPARE(GetEmpresa(), QVariant(3));
        QCOMPARE(hostCompany(), 2);
    }

    // The host hands over again while the module works on its own connection: those rows stay
    // the host's; the module's session reads and deletes nothing of them.
    void ownSessionSeesNoneOfTheHostsHandOff() {
        TDataModule_Library module(emptyFolder.path());
        module.Database1.setParams(erpDatabase.handOffLines());
        QCOMPARE(GetUsuarioBanco(), ErpTestDatabase::userName());
        handOver(erpDatabase.handOffLines());
        QCOMPARE(GetParametrosSessao(), QString());
        QCOMPARE(hostHandOffRows(), erpDatabase.handOffLines().size());
    }

    // A password never travels in a connection string (hand-off rows and settings show it);
    // the refusal does not repeat it.
    void passwordInTheConnectionStringIsRefused() {
        if (!ErpTestDatabase::onPostgres())
            QSKIP("a SQLite connection names a file, no server login");
        TDataModule_Library module(emptyFolder.path());
        module.Database1.setParams(
            {u"SERVER NAME=postgres:"_s + erpDatabase.adminConninfo() + u" password=segredo99"_s,
             u"USER NAME="_s + ErpTestDatabase::userName()});
        try {
            GetUsuarioBanco();
            QFAIL("a password in the connection string must be refused");
        } catch (const db::EDatabaseError& e) {
            QVERIFY2(e.message().contains(u"password"_s), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(u"segredo99"_s), qPrintable(e.message()));
        }
        QVERIFY(!module.Database1.hasHandle());
    }

private:
    void handOver(const QStringList& lines) {
        try {
            writeHandOff(host, lines);
        } catch (const Exception& failure) {
            QFAIL(qPrintable(failure.message()));
        }
    }

    int hostHandOffRows() {
        QSqlQuery count(host);
        if (!count.exec(u"SELECT COUNT(*) FROM KORVA.KORVA_SESSION"_s) || !count.next())
            return -1;
        return count.value(0).toInt();
    }

    int hostCompany() {
        QSqlQuery company(host);
        if (!company.exec(u"SELECT KORVA__PKG_KORVA__GET_EMPRESA()"_s) || !company.next())
            return -1;
        return company.value(0).toInt();
    }

    QTemporaryDir configHome;
    QTemporaryDir emptyFolder;
    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
};

QTEST_MAIN(tst_OwnConnection)
#include "tst_ownconnection.moc"
