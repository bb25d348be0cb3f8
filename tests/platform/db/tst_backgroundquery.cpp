#include "BackgroundQuery.h"
#include "DbTestSupport.h"

#include <QSignalSpy>
#include <QTimer>

using namespace dbtest;

// Aggregates run away from the UI thread, told once and only for the latest run: on a read
// connection of their own to the same SQLite files, or on a session of their own to the same
// PostgreSQL database; elsewhere on the database's connection, after the events already queued.
class tst_BackgroundQuery : public QObject {
    Q_OBJECT

private:
    static constexpr int outcomeWaitMs = 20000;

    // A table in a schema of its own, as the ERP's are: on SQLite a second file attached as
    // OTHER, on PostgreSQL the schema OTHER; the host logged in as OPERADOR.
    struct Fixture {
        TempDatabase main{onPostgres() ? QStringList{u"CREATE SCHEMA OTHER"_s,
                                                     u"CREATE TABLE OTHER.ITEM (CODE INTEGER, "
                                                     u"VALUE NUMERIC(15,2))"_s,
                                                     insertItems()}
                                       : QStringList{u"CREATE TABLE NOTE (TEXT VARCHAR(20))"_s}};
        HostConnection host{main, u"operador"_s};
        db::Database database{u"background"_s};

        Fixture() {
            if (!onPostgres()) {
                const QString other = main.dir() + u"/other.db"_s;
                for (const QString& sql :
                     {u"ATTACH DATABASE '%1' AS OTHER"_s.arg(other),
                      u"CREATE TABLE OTHER.ITEM (CODE INTEGER, VALUE NUMBER(15,2))"_s,
                      insertItems()}) {
                    const QString error = host.exec(sql);
                    if (!error.isEmpty())
                        qFatal("%s: %s", qPrintable(sql), qPrintable(error));
                }
            }
            const QSqlDatabase connection = host.database();
            database.setHandle(&connection);
        }
        static QString insertItems() {
            return u"INSERT INTO OTHER.ITEM VALUES (1, 10.5), (2, 20), (3, 30.25)"_s;
        }
        // PostgreSQL: the number of other sessions of the test's database whose statement
        // waits for the advisory lock `key` (taken by the host).
        int waitingForLock(int key) const {
            return host
                .scalar(u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT "
                        u"granted AND objid = %1 AND database = (SELECT oid FROM pg_database "
                        u"WHERE datname = current_database())"_s.arg(key))
                .toInt();
        }
    };

    static QStringList sumStatement() {
        return {u"SELECT COUNT(1) LINES, SUM(VALUE) TOTAL, USER WHO"_s,
                u"  FROM OTHER.ITEM WHERE CODE = DECODE(:CODE, 0, CODE, :CODE)"_s};
    }

    // PostgreSQL: runs a statement as the administrator on the maintenance database (a
    // database's own sessions cannot close it to new ones); the error text, empty on success.
    static QString onTheServer(const QString& sql) {
        QString error;
        {
            QSqlDatabase admin = openPostgres(u"background_admin"_s, postgresConninfo());
            QSqlQuery query(admin);
            if (!query.exec(sql))
                error = query.lastError().text();
        }
        QSqlDatabase::removeDatabase(u"background_admin"_s);
        return error;
    }

    // Waits for the outcome of the pending run, within a bound.
    static bool settled(const db::BackgroundQuery& query) {
        return QTest::qWaitFor([&] { return !query.isPending(); }, outcomeWaitMs);
    }

private slots:
    void runsAsideOnTheSameFiles_data() {
        QTest::addColumn<double>("code");
        QTest::addColumn<QVariantList>("expected"); // LINES, TOTAL, WHO
        QTest::newRow("0 means every code") << 0.0 << QVariantList{3, 60.75, u"OPERADOR"_s};
        QTest::newRow("one code") << 2.0 << QVariantList{1, 20, u"OPERADOR"_s};
        QTest::newRow("no line: the aggregate's own row")
            << 9.0 << QVariantList{0, QVariant(), u"OPERADOR"_s};
    }
    void runsAsideOnTheSameFiles() {
        QFETCH(double, code);
        QFETCH(QVariantList, expected);
        Fixture files;
        db::BackgroundQuery query(u"background"_s);
        query.setSql(sumStatement());
        query.paramByName(u"CODE"_s).setAsFloat(code);
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        QSignalSpy failed(&query, &db::BackgroundQuery::failed);
        query.start();
        QVERIFY(query.isPending());
        QCOMPARE(finished.count(), 0); // told in the UI thread's event loop, never at once
        QVERIFY(settled(query));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.count(), 1);
        const auto row = finished.first().first().value<db::ResultRow>();
        QCOMPARE(row.names, (QStringList{u"LINES"_s, u"TOTAL"_s, u"WHO"_s}));
        QCOMPARE(row.values.size(), 3);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(render(row.values[c]), render(expected[c]));
    }

    // The host's uncommitted work is not seen: the run has a connection of its own, and the
    // host's open write transaction does not hold it up.
    void readsWhatIsCommittedWhileTheHostWrites() {
        Fixture files;
        QVERIFY(files.host.exec(onPostgres() ? u"BEGIN"_s : u"BEGIN IMMEDIATE"_s).isEmpty());
        QVERIFY(files.host.exec(u"INSERT INTO OTHER.ITEM VALUES (4, 1000)"_s).isEmpty());
        db::BackgroundQuery query(u"background"_s);
        query.setSql(sumStatement());
        query.paramByName(u"CODE"_s).setAsFloat(0);
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        query.start();
        QVERIFY(settled(query));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<db::ResultRow>().value(u"lines"_s).toInt(), 3);
        QVERIFY(files.host.exec(u"ROLLBACK"_s).isEmpty());
    }

    void failuresBringTheDatabasesMessage() {
        Fixture files;
        db::BackgroundQuery query(u"background"_s);
        query.setSql({u"SELECT COUNT(1) FROM OTHER.NO_SUCH_TABLE"_s});
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        QSignalSpy failed(&query, &db::BackgroundQuery::failed);
        query.start();
        QVERIFY(settled(query));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(),
                 onPostgres() ? u"relation \"other.no_such_table\" does not exist"_s
                              : u"no such table: OTHER.NO_SUCH_TABLE"_s);
    }

    void onlyTheLatestRunIsTold() {
        Fixture files;
        db::BackgroundQuery query(u"background"_s);
        query.setSql(sumStatement());
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        query.paramByName(u"CODE"_s).setAsFloat(1);
        query.start();
        query.paramByName(u"CODE"_s).setAsFloat(0);
        query.start(); // supersedes the first
        QVERIFY(settled(query));
        query.paramByName(u"CODE"_s).setAsFloat(3);
        query.start();
        query.abandon();
        QVERIFY(!query.isPending());
        query.paramByName(u"CODE"_s).setAsFloat(2);
        query.start();
        QVERIFY(settled(query));
        QCoreApplication::processEvents(); // anything still queued for older runs
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished[0].first().value<db::ResultRow>().value(u"LINES"_s).toInt(), 3);
        QCOMPARE(finished[1].first().value<db::ResultRow>().value(u"TOTAL"_s).toDouble(), 20.0);
    }

    void waitingTellsTheOutcomeAtOnceAndOnlyOnce() {
        Fixture files;
        db::BackgroundQuery query(u"background"_s);
        query.setSql(sumStatement());
        query.paramByName(u"CODE"_s).setAsFloat(0);
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        query.start();
        query.waitForOutcome();
        QVERIFY(!query.isPending());
        QCOMPARE(finished.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
    }

    // A statement that would run for minutes is stopped when its run is abandoned or its
    // query goes, and the worker is free for the next run at once. On PostgreSQL the statement
    // waits for a lock the host holds, and the server shows it cancelled while the lock is
    // still held.
    void longRunsAreInterrupted() {
        Fixture files;
        constexpr int lock = 4242;
        const QStringList endless =
            onPostgres()
                ? QStringList{u"SELECT COUNT(1) FROM (SELECT PG_ADVISORY_XACT_LOCK_SHARED(%1) "
                              u"W) L"_s.arg(lock)}
                : QStringList{u"WITH RECURSIVE C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + "
                              u"1 FROM C"_s,
                              u" WHERE X < 1000000000000) SELECT COUNT(1) FROM C"_s};
        if (onPostgres())
            QCOMPARE(files.host.exec(u"SELECT pg_advisory_lock(%1)"_s.arg(lock)), QString());
        const auto runsOnTheServer = [&](int count) {
            return !onPostgres() ||
                   QTest::qWaitFor([&] { return files.waitingForLock(lock) == count; },
                                   outcomeWaitMs);
        };
        auto query = std::make_unique<db::BackgroundQuery>(u"background"_s);
        QSignalSpy finished(query.get(), &db::BackgroundQuery::finished);
        query->setSql(endless);
        query->start();
        QVERIFY(runsOnTheServer(1));
        query->setSql(sumStatement()); // abandons the endless run
        query->paramByName(u"CODE"_s).setAsFloat(0);
        query->start();
        QVERIFY(settled(*query));
        QVERIFY(runsOnTheServer(0));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<db::ResultRow>().value(u"LINES"_s).toInt(), 3);
        query->setSql(endless);
        query->start();
        QVERIFY(runsOnTheServer(1));
        query.reset(); // must not wait for the endless run
        QVERIFY(runsOnTheServer(0));
        QCOMPARE(finished.count(), 1);
    }

    // PostgreSQL: the run has a session of its own, where the server lets it; a server that
    // refuses a second session gets the run on the host's session, after the events queued.
    void runsOnASecondSessionOrOnTheHostsWhenRefused_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("a session of its own") << false;
        QTest::newRow("refused: the host's session") << true;
    }
    void runsOnASecondSessionOrOnTheHostsWhenRefused() {
        if (!onPostgres())
            QSKIP("a second session to the server is PostgreSQL's; SQLite's is a read connection "
                  "to the files, tested above");
        QFETCH(bool, refused);
        Fixture files;
        const QString database = files.main.postgresName();
        const qlonglong host = files.host.scalar(u"SELECT pg_backend_pid()"_s).toLongLong();
        if (refused)
            QCOMPARE(onTheServer(u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(database)),
                     QString());
        db::BackgroundQuery query(u"background"_s);
        query.setSql({u"SELECT PG_BACKEND_PID() PID, COUNT(1) LINES FROM OTHER.ITEM"_s});
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        QSignalSpy failed(&query, &db::BackgroundQuery::failed);
        query.start();
        QCOMPARE(finished.count(), 0);
        const bool ended = settled(query);
        if (refused)
            QCOMPARE(onTheServer(u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(database)),
                     QString());
        QVERIFY(ended);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.count(), 1);
        const auto row = finished.first().first().value<db::ResultRow>();
        QCOMPARE(row.value(u"LINES"_s).toInt(), 3);
        QCOMPARE(row.value(u"PID"_s).toLongLong() == host, refused);
    }

    // PostgreSQL: the UI thread goes on with its events while the statement runs (it waits for
    // a lock the host holds); on the host's own session it could not.
    void theUiThreadAnswersWhileTheStatementRuns() {
        if (!onPostgres())
            QSKIP("on SQLite files the read connection's statement cannot be held up from here "
                  "(the host's writes do not block it, see above)");
        Fixture files;
        constexpr int lock = 4343;
        // On the host's session the run would wait for its own lock: let it fail instead.
        QCOMPARE(files.host.exec(u"SET lock_timeout = '20s'"_s), QString());
        QCOMPARE(files.host.exec(u"SELECT pg_advisory_lock(%1)"_s.arg(lock)), QString());
        db::BackgroundQuery query(u"background"_s);
        query.setSql({u"SELECT COUNT(1) LINES FROM OTHER.ITEM,"_s,
                      u" (SELECT PG_ADVISORY_XACT_LOCK_SHARED(%1) W) L"_s.arg(lock)});
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        QSignalSpy failed(&query, &db::BackgroundQuery::failed);
        query.start();
        bool fired = false;
        QTimer::singleShot(10, this, [&] { fired = true; });
        QVERIFY(QTest::qWaitFor([&] { return fired; }, outcomeWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return files.waitingForLock(lock) == 1; }, outcomeWaitMs));
        QVERIFY(query.isPending());
        QCOMPARE(finished.count() + failed.count(), 0);
        QCOMPARE(files.host.exec(u"SELECT pg_advisory_unlock(%1)"_s.arg(lock)), QString());
        QVERIFY(settled(query));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<db::ResultRow>().value(u"LINES"_s).toInt(), 3);
    }

    // A database only in memory has no file a second connection could open: the run goes
    // to the database's own connection, after the events queued before it.
    void inMemoryDatabasesRunOnTheirConnectionLater() {
        HostConnection host(u":memory:"_s);
        QVERIFY(host.exec(u"CREATE TABLE ITEM (CODE INTEGER, VALUE NUMBER)"_s).isEmpty());
        QVERIFY(host.exec(u"INSERT INTO ITEM VALUES (1, 5), (2, 7)"_s).isEmpty());
        db::Database database(u"memory"_s);
        const QSqlDatabase connection = host.database();
        database.setHandle(&connection);
        db::BackgroundQuery query(u"memory"_s);
        query.setSql({u"SELECT SUM(VALUE) TOTAL FROM ITEM"_s});
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        bool queuedBeforeRan = false;
        QMetaObject::invokeMethod(
            &query, [&] { queuedBeforeRan = finished.isEmpty(); }, Qt::QueuedConnection);
        query.start();
        QCOMPARE(finished.count(), 0);
        QVERIFY(settled(query));
        QVERIFY(queuedBeforeRan);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<db::ResultRow>().value(u"TOTAL"_s).toInt(), 12);
    }

    void statementsThatCannotRunAreRefusedAtTheStart() {
        Fixture files;
        db::BackgroundQuery query(u"background"_s);
        query.setSql(sumStatement());
        QVERIFY(!errorOf([&] { query.start(); }).isEmpty()); // :CODE never given
        QVERIFY(!query.isPending());
        db::BackgroundQuery nowhere(u"no such database"_s);
        nowhere.setSql({u"SELECT 1 FROM DUAL"_s});
        QCOMPARE(errorOf([&] { nowhere.start(); }), u"Unknown database 'no such database'"_s);
        QVERIFY(!nowhere.isPending());
    }
};

QTEST_GUILESS_MAIN(tst_BackgroundQuery)
#include "tst_backgroundquery.moc"
