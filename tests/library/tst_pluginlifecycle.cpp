#include "ErpTestDatabase.h"
#include "PluginLibrary.h"

#include <QSqlQuery>
#include <QTest>

// The plug-in as the host drives it: dlopen, DBSync, LibExit, dlclose — many times in one
// process, on one host connection that must stay usable. Under the asan preset this also
// shows that the cycle leaks nothing.
class tst_PluginLifecycle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
    }

    void loadSyncReleaseUnloadHundredTimes() {
        for (int cycle = 1; cycle <= 100; ++cycle) {
            writeLanguage(cycle);
            PluginLibrary plugin(QStringLiteral(KORVA_PLUGIN_PATH));
            plugin.DBSync()(nullptr, &host);
            QCOMPARE(pendingHandOffRows(), 0);
            plugin.LibExit()();
        }
        QSqlQuery q(host);
        QVERIFY_SQL(q, q.exec(u"select upper('comércio'), count(*) from KORVA_FIS.EMPRESA"_qs));
        QVERIFY(q.next());
        // SQLite's own functions are back once the plug-in is gone.
        QCOMPARE(q.value(0).toString(), u"COMéRCIO"_qs);
        QVERIFY(q.value(1).toInt() > 0);
    }

    void failingSyncReachesTheHost() {
        QSqlDatabase bare = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"bare"_qs);
        bare.setDatabaseName(u":memory:"_qs);
        QVERIFY(bare.open());
        {
            PluginLibrary plugin(QStringLiteral(KORVA_PLUGIN_PATH));
            try {
                plugin.DBSync()(nullptr, &bare);
                QFAIL("a database without the session table cannot hand anything over");
            } catch (const std::exception& e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(u"korva_session"_qs), e.what());
            }
            plugin.LibExit()();
        }
        bare.close();
    }

private:
    void writeLanguage(int cycle) {
        QSqlQuery q(host);
        q.prepare(u"insert into korva.korva_session values ('*BDE*LANGUAGE', ?, 1)"_qs);
        q.addBindValue(QString::number(cycle % 3 + 1));
        if (!q.exec())
            qFatal("hand-off not written: %s", qPrintable(q.lastError().text()));
    }
    int pendingHandOffRows() {
        QSqlQuery q(host);
        return q.exec(u"select count(*) from korva.korva_session"_qs) && q.next()
                   ? q.value(0).toInt()
                   : -1;
    }

    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
};

QTEST_MAIN(tst_PluginLifecycle)
#include "tst_pluginlifecycle.moc"
