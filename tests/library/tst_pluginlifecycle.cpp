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
            plugin.DBSync(host);
            QCOMPARE(pendingHandOffRows(), 0);
            plugin.LibExit();
        }
        QSqlQuery q(host);
        QVERIFY_SQL(q, q.exec(u"select count(*) from KORVA_FIS.EMPRESA"_qs));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() > 0);
        if (ErpTestDatabase::onPostgres()) {
            // What the plug-in may leave on a server session is state: a transaction of its
            // own (the first statement of a transaction starts at the transaction's time),
            // cursors, prepared statements.
            QVERIFY_SQL(q, q.exec(u"select now() = statement_timestamp(),"
                                  u" (select count(*) from pg_cursors),"
                                  u" (select count(*) from pg_prepared_statements)"_qs));
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toBool(), "a transaction stayed open on the host's session");
            QCOMPARE(q.value(1).toInt(), 0);
            QCOMPARE(q.value(2).toInt(), 0);
        } else {
            // SQLite's own functions are back once the plug-in is gone.
            QVERIFY_SQL(q, q.exec(u"select upper('comércio')"_qs));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), u"COMéRCIO"_qs);
        }
    }

    // The message is the host's to read after the plug-in is gone.
    void failingSyncReachesTheHost() {
        ErpTestDatabase empty(0, 0, ErpTestDatabase::backend(), false);
        QSqlDatabase bare = empty.connectAsOwner(u"bare"_qs);
        QVERIFY2(bare.isOpen(), qPrintable(empty.failure()));
        QString message;
        try {
            PluginLibrary plugin(QStringLiteral(KORVA_PLUGIN_PATH));
            plugin.DBSync(bare);
            QFAIL("a database without the session table cannot hand anything over");
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.contains(u"korva_session"_qs), qPrintable(message));
    }

    // After LibExit the plug-in answers a new DBSync as at its start, and opens no screen
    // before it.
    void exportsAfterLibExit() {
        PluginLibrary plugin(QStringLiteral(KORVA_PLUGIN_PATH));
        writeLanguage(1);
        plugin.DBSync(host);
        plugin.LibExit();
        try {
            plugin.openConsultation(true);
            QFAIL("a screen opened after LibExit");
        } catch (const std::exception& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(u"DBSync"_qs), e.what());
        }
        writeLanguage(2);
        plugin.DBSync(host);
        QCOMPARE(pendingHandOffRows(), 0);
        plugin.LibExit();
        plugin.LibExit();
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
