/*
 * Runs the library's life cycle against a test ERP database and checks the state it leaves behind.
 * One database and one host connection serve the whole run, while each test gets a fresh Library.
 * Where a test needs parameters, it writes hand-off rows through the host connection, calls DBSync
 * on that same connection and reads parameters and language back from the global data module. A
 * failing DBSync and the release by LibExit are covered as well.
 */
#include "DataModuleLibrary.h"
#include "EDatabaseError.h"
#include "ErpTestDatabase.h"
#include "Library.h"
#include "Query.h"
#include "RegionalSettings.h"

#include <QSqlQuery>
#include <QTest>

// Load, DBSync and LibExit as the plug-in runs them, in this process.
class tst_Library : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
    }
    void init() { library = std::make_unique<Library>(); }
    void cleanup() { library.reset(); }

    void loadCreatesTheDataModuleAndTheDateFormat() {
        QVERIFY(DataModule_Library);
        // The shared objects in the load order, the data module last.
        const QStringList loadOrder{u"F_PesquisaGlobal"_qs,
                                    u"F_PesquisaGlobal2"_qs,
                                    u"F_PesquisaGlobal5"_qs,
                                    u"F_PesquisaGlobal5Report"_qs,
                                    u"F_Erro"_qs,
                                    u"DataModule_Library"_qs};
        QStringList created;
        for (const QObject* object : library->application().ownedObjects())
            created << object->objectName();
        // Compares with the tail of the load order, as long as the list of objects found: with two
        // objects, mid(4) expects F_Erro and DataModule_Library. Fewer forms may therefore exist,
        // but none may be missing between the first one present and the data module.
        QCOMPARE(created, loadOrder.mid(loadOrder.size() - created.size()));
        QCOMPARE(library->application().ownedObjects().back(), DataModule_Library);
        QCOMPARE(format::RegionalSettings::global().shortDateFormat, u"dd/mm/yyyy"_qs);
        QVERIFY(!DataModule_Library->Database1.hasHandle());
        QCOMPARE(DataModule_Library->Database1.paramValue(u"NET PROTOCOL"_qs), u"TNS"_qs);
    }

    void handOffReplacesTheParametersAndSetsTheLanguage_data() {
        QTest::addColumn<QStringList>("handOff");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("language");
        QTest::newRow("no hand-off rows") << QStringList() << QStringList() << 1;
        QTest::newRow("language 2")
            << QStringList{u"USER NAME=COMPRADOR"_qs, u"LANGUAGE=2"_qs}
            << QStringList{u"USER NAME=COMPRADOR"_qs, u"LANGUAGE=2"_qs} << 2;
        // The text stays in the parameters as handed over; only the active language falls back to
        // 1.
        QTest::newRow("language not an integer")
            << QStringList{u"LANGUAGE=dois"_qs} << QStringList{u"LANGUAGE=dois"_qs} << 1;
        QTest::newRow("language out of range kept")
            << QStringList{u"LANGUAGE=9"_qs} << QStringList{u"LANGUAGE=9"_qs} << 9;
        QTest::newRow("value holding equals signs")
            << QStringList{u"X=a=b"_qs} << QStringList{u"X=a=b"_qs} << 1;
    }
    void handOffReplacesTheParametersAndSetsTheLanguage() {
        QFETCH(QStringList, handOff);
        QFETCH(QStringList, params);
        QFETCH(int, language);
        writeHandOff(handOff);
        library->DBSync(&host);
        const db::Database& database = DataModule_Library->Database1;
        QCOMPARE(database.params(), params);
        QVERIFY(database.isAdopted());
        QCOMPARE(DataModule_Library->siLangDispatcher_Main.activeLanguage(), language);
        // The value runs from the first equals sign to the end, so X=a=b yields a=b. Rows without
        // X expect an empty string.
        QCOMPARE(database.paramValue(u"X"_qs),
                 params.contains(u"X=a=b"_qs) ? u"a=b"_qs : QString());
    }

    void secondSyncClosesDatasetsAndTakesTheNewHandOff() {
        writeHandOff({u"LANGUAGE=2"_qs});
        library->DBSync(&host);
        db::Query open(u"Data_Base"_qs);
        open.setSql({u"select CODIGO_EMPRESA from KORVA_FIS.EMPRESA"_qs});
        open.open();
        QVERIFY(open.isActive());

        // No rows are written between the two syncs. The empty parameters and language 1 below
        // thus show that the first hand-off was used up and that LANGUAGE=2 did not carry over.
        library->DBSync(&host);
        QVERIFY(!open.isActive());
        QVERIFY(DataModule_Library->Database1.params().isEmpty());
        QCOMPARE(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
        open.open();
        QVERIFY(!open.eof());
    }

    void failingHandOffLeavesTheHandleAdoptedWithThePreviousParameters() {
        ErpTestDatabase empty(0, 0, ErpTestDatabase::backend(), false);
        QSqlDatabase bare = empty.connectAsOwner(u"bare"_qs);
        QVERIFY2(bare.isOpen(), qPrintable(empty.failure()));
        // Copied before the failing call, so the comparison below shows that the old parameters
        // survived although the handle was already adopted.
        const QStringList designTime = DataModule_Library->Database1.params();
        QVERIFY_THROWS_EXCEPTION(db::EDatabaseError, library->DBSync(&bare));
        QVERIFY(DataModule_Library->Database1.isAdopted());
        QCOMPARE(DataModule_Library->Database1.params(), designTime);
        // The locals bare and empty are destroyed when this function returns, which is before
        // cleanup() runs. The later reset there finds a null pointer and does nothing.
        library.reset(); // before the empty database goes
    }

    void libExitFreesAndLeavesTheHostConnectionUsable() {
        library->DBSync(&host);
        // A QPointer turns null when its object is destroyed, so it tells a deleted module from a
        // global that was merely cleared.
        QPointer<QObject> module = DataModule_Library;
        library->LibExit();
        QVERIFY(!DataModule_Library);
        QVERIFY(module.isNull());
        QSqlQuery q(host);
        QVERIFY_SQL(q, q.exec(u"select count(*) from KORVA_FIS.EMPRESA"_qs));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() > 0);
    }

private:
    // Writes one row per line, numbered from 1 in list order. The rows stay on the shared database
    // until a DBSync takes them, so a test that writes without syncing would hand them to the next
    // one.
    void writeHandOff(const QStringList& lines) {
        QSqlQuery q(host);
        int order = 0;
        for (const QString& line : lines) {
            q.prepare(u"insert into korva.korva_session values (?, ?, ?)"_qs);
            // Splits at the first equals sign: X=a=b is stored as name *BDE*X with value a=b.
            const qsizetype equals = line.indexOf(u'=');
            q.addBindValue(QString(u"*BDE*"_qs + line.left(equals)));
            q.addBindValue(line.mid(equals + 1));
            q.addBindValue(++order);
            if (!q.exec())
                qFatal("hand-off not written: %s", qPrintable(q.lastError().text()));
        }
    }

    // Members are destroyed in reverse order: the library first, then the connection it was given,
    // then the database under both.
    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
    std::unique_ptr<Library> library;
};

QTEST_MAIN(tst_Library)
#include "tst_library.moc"
