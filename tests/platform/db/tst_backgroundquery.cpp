#include "BackgroundQuery.h"
#include "DbTestSupport.h"

#include <QSignalSpy>

using namespace dbtest;

// Aggregates run away from the UI thread: on a read connection of their own to the same
// SQLite files, told once and only for the latest run; elsewhere on the database's
// connection, after the events already queued.
class tst_BackgroundQuery : public QObject {
    Q_OBJECT

private:
    static constexpr int outcomeWaitMs = 20000;

    // A main file with a table, and a second file attached as OTHER, as the ERP's schemas are.
    struct Files {
        TempDatabase main{{u"CREATE TABLE NOTE (TEXT VARCHAR(20))"_s}};
        QString other = main.dir() + u"/other.db"_s;
        HostConnection host{main.path(), u"comprador"_s};
        db::Database database{u"background"_s};

        Files() {
            for (const QString& sql :
                 {u"ATTACH DATABASE '%1' AS OTHER"_s.arg(other),
                  u"CREATE TABLE OTHER.ITEM (CODE INTEGER, VALUE NUMBER(15,2))"_s,
                  u"INSERT INTO OTHER.ITEM VALUES (1, 10.5), (2, 20), (3, 30.25)"_s}) {
                const QString error = host.exec(sql);
                if (!error.isEmpty())
                    qFatal("%s: %s", qPrintable(sql), qPrintable(error));
            }
            const QSqlDatabase connection = host.database();
            database.setHandle(&connection);
        }
    };

    static QStringList sumStatement() {
        return {u"SELECT COUNT(1) LINES, SUM(VALUE) TOTAL, USER WHO"_s,
                u"  FROM OTHER.ITEM WHERE CODE = DECODE(:CODE, 0, CODE, :CODE)"_s};
    }

    // Waits for the outcome of the pending run, within a bound.
    static bool settled(const db::BackgroundQuery& query) {
        return QTest::qWaitFor([&] { return !query.isPending(); }, outcomeWaitMs);
    }

private slots:
    void runsAsideOnTheSameFiles_data() {
        QTest::addColumn<double>("code");
        QTest::addColumn<QVariantList>("expected"); // LINES, TOTAL, WHO
        QTest::newRow("0 means every code") << 0.0 << QVariantList{3, 60.75, u"COMPRADOR"_s};
        QTest::newRow("one code") << 2.0 << QVariantList{1, 20, u"COMPRADOR"_s};
        QTest::newRow("no line: the aggregate's own row")
            << 9.0 << QVariantList{0, QVariant(), u"COMPRADOR"_s};
    }
    void runsAsideOnTheSameFiles() {
        QFETCH(double, code);
        QFETCH(QVariantList, expected);
        Files files;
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
        Files files;
        QVERIFY(files.host.exec(u"BEGIN IMMEDIATE"_s).isEmpty());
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
        Files files;
        db::BackgroundQuery query(u"background"_s);
        query.setSql({u"SELECT COUNT(1) FROM OTHER.NO_SUCH_TABLE"_s});
        QSignalSpy finished(&query, &db::BackgroundQuery::finished);
        QSignalSpy failed(&query, &db::BackgroundQuery::failed);
        query.start();
        QVERIFY(settled(query));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), u"no such table: OTHER.NO_SUCH_TABLE"_s);
    }

    void onlyTheLatestRunIsTold() {
        Files files;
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
        Files files;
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
    // query goes, and the worker is free for the next run at once.
    void longRunsAreInterrupted() {
        Files files;
        const QStringList endless{
            u"WITH RECURSIVE C(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM C"_s,
            u" WHERE X < 1000000000000) SELECT COUNT(1) FROM C"_s};
        auto query = std::make_unique<db::BackgroundQuery>(u"background"_s);
        QSignalSpy finished(query.get(), &db::BackgroundQuery::finished);
        query->setSql(endless);
        query->start();
        query->setSql(sumStatement()); // abandons the endless run
        query->paramByName(u"CODE"_s).setAsFloat(0);
        query->start();
        QVERIFY(settled(*query));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<db::ResultRow>().value(u"LINES"_s).toInt(), 3);
        query->setSql(endless);
        query->start();
        query.reset(); // must not wait for the endless run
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
        Files files;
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
