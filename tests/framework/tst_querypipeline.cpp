// Reports fed by database queries: groups, running sums and the last row after the walk,
// a sub-report whose query a band event reopens for every row, empty results, and the
// failures of a missing field and a closed query. Real SQLite, in memory.

#include "QueryPipeline.h"

#include "DBCalc.h"
#include "DBText.h"
#include "Database.h"
#include "Document.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "Page.h"
#include "Query.h"
#include "Report.h"
#include "SubReport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The fixture's Database and the queries of the tests all carry this one name.
constexpr QStringView DatabaseName = u"PipelineTest";

// An in-memory database with orders and their lines, adopted by the engine's Database.
class TestData {
public:
    // The rows are picked so that the expected texts can be worked out by hand: the quantities add
    // up to 4 for Arruela, 10 for Parafuso and 11 for Porca, and order 2 has no lines at all. A
    // failure here ends the whole test program through qFatal.
    TestData() {
        QSqlDatabase connection = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"pipeline"_qs);
        // An SQLite database in memory lives and dies with its connection, so the setup below and
        // the engine have to share this one.
        connection.setDatabaseName(u":memory:"_qs);
        if (!connection.open())
            qFatal("cannot open the test database: %s", qPrintable(connection.lastError().text()));
        const QStringList statements = {
            u"CREATE TABLE PEDIDO (ID INTEGER, MATERIAL TEXT, QUANTIDADE REAL)"_qs,
            u"INSERT INTO PEDIDO VALUES (1, 'Arruela', 2.5), (2, 'Arruela', 1.5),"
            " (3, 'Parafuso', 10), (4, 'Porca', 4), (5, 'Porca', 6), (6, 'Porca', 1)"_qs,
            u"CREATE TABLE LINHA (PEDIDO INTEGER, SEQ INTEGER, TEXTO TEXT)"_qs,
            u"INSERT INTO LINHA VALUES (1, 1, 'primeira de 1'), (1, 2, 'segunda de 1'),"
            " (4, 1, 'única de 4')"_qs,
        };
        QSqlQuery setup(connection);
        for (const QString& sql : statements) {
            if (!setup.exec(sql))
                qFatal("cannot set up the test database: %s", qPrintable(setup.lastError().text()));
        }
        // The engine is handed the address of the member, so the member must hold the open
        // connection first and stay in place until the destructor takes the handle back.
        m_connection = connection;
        database.setHandle(&m_connection);
    }
    ~TestData() {
        // The order matters: the engine lets go of the handle before the connection closes, and
        // the member is emptied because removeDatabase() expects no QSqlDatabase copy still in
        // use. Once the name is free, the next test can add it again.
        database.setHandle(nullptr);
        m_connection.close();
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"pipeline"_qs);
    }

    db::Database database{DatabaseName.toString()};

private:
    QSqlDatabase m_connection;
};

// Runs `f` and returns the message of the exception it throws; empty when none.
QString errorOf(const std::function<void()>& f) {
    // Only Exception is caught; anything else goes through to the caller.
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// Every text of every page, in drawing order, pages separated by "|".
QStringList allTexts(report::Document& document) {
    QStringList texts;
    // The separator goes before every page but the first, so an expected list without "|" also
    // checks that the whole report fits on one page.
    const int pages = document.pageCount();
    for (int number = 1; number <= pages; ++number) {
        if (number > 1)
            texts << u"|"_qs;
        texts << document.page(number)->texts();
    }
    return texts;
}

} // namespace

// Each test declares query, pipeline, report and document in that order. The report is given the
// pipeline by address, and destruction in reverse order keeps what is pointed at alive for long
// enough.
class tst_QueryPipeline : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Runs before every test function and every data row, so each starts with freshly filled
        // tables.
        m_data = std::make_unique<TestData>();
        m_reported.clear();
        // Errors that reach the handler instead of being thrown are collected here; tests that
        // expect none check that the list stayed empty.
        ui::setExceptionHandler([this](const Exception& e) { m_reported << e.message(); });
    }
    void cleanup() {
        // The handler holds `this`, so it is taken out after every test.
        ui::setExceptionHandler({});
        m_data.reset();
    }

    void groupsAndSumsFromTheQueryRows() {
        db::Query query(DatabaseName.toString());
        // Sorting by ID also keeps equal materials together (1-2, 3, 4-6), which the group needs
        // because it breaks when the value changes.
        query.setSql({u"SELECT ID, MATERIAL, QUANTIDADE FROM PEDIDO ORDER BY ID"_qs});
        query.open();
        QueryPipeline pipeline(u"BDEPipeline1"_qs, query);
        QCOMPARE(pipeline.name(), u"BDEPipeline1"_qs);
        QCOMPARE(pipeline.fieldNames(), (QStringList{u"ID"_qs, u"MATERIAL"_qs, u"QUANTIDADE"_qs}));
        // The field was selected in capitals: the lookup ignores case and counts from 0.
        QCOMPARE(pipeline.fieldIndex(u"quantidade"_qs), 2);

        report::Report report;
        report.setPipeline(&pipeline);
        report::Group* group = report.addGroup(u"ppGroup1"_qs, u"MATERIAL"_qs);
        group->header()->setHeight(5);
        group->header()->addDBText(u"material"_qs, u"MATERIAL"_qs, 0, 0, 40);
        report.detail()->setHeight(5);
        report.detail()->addDBText(u"id"_qs, u"ID"_qs, 10, 0, 20);
        report.detail()
            ->addDBText(u"quantidade"_qs, u"QUANTIDADE"_qs, 40, 0, 20)
            ->setDisplayFormat(u"0.00"_qs);
        group->footer()->setHeight(5);
        auto* sum = group->footer()->addDBCalc(u"soma"_qs, u"QUANTIDADE"_qs, 40, 0, 20);
        // The sum starts again with each group: 2.5 + 1.5 prints 4,00 and Parafuso then prints
        // 10,00, where a sum that ran on would print 14,00.
        sum->setResetGroup(group);
        sum->setDisplayFormat(u"0.00"_qs);
        report.summary()->setHeight(5);
        // The summary has no row of its own; it prints Porca because the last row is still
        // readable after the walk.
        report.summary()->addDBText(u"ultimo"_qs, u"MATERIAL"_qs, 0, 0, 40);

        report::Document document(report);
        QCOMPARE(allTexts(document),
                 (QStringList{u"Arruela"_qs, u"1"_qs, u"2,50"_qs, u"2"_qs, u"1,50"_qs, u"4,00"_qs,
                              u"Parafuso"_qs, u"3"_qs, u"10,00"_qs, u"10,00"_qs, u"Porca"_qs,
                              u"4"_qs, u"4,00"_qs, u"5"_qs, u"6,00"_qs, u"6"_qs, u"1,00"_qs,
                              u"11,00"_qs, u"Porca"_qs}));
        QVERIFY2(m_reported.isEmpty(), qPrintable(m_reported.join(u'\n')));
    }

    // Band events read the query itself: the row being printed, and after the last detail
    // the last row, as a dataset keeps it.
    void bandEventsSeeTheRowBeingPrinted() {
        db::Query query(DatabaseName.toString());
        query.setSql({u"SELECT ID, MATERIAL FROM PEDIDO ORDER BY ID"_qs});
        query.open();
        QueryPipeline pipeline(u"BDEPipeline1"_qs, query);
        report::Report report;
        report.setPipeline(&pipeline);
        report.detail()->setHeight(5);
        report.detail()->addDBText(u"id"_qs, u"ID"_qs, 0, 0, 20);
        QStringList seen;
        // The event reads the query directly, not the pipeline, so it shows that the walk moves
        // the query itself along with the bands.
        report.detail()->setBeforePrint([&] { seen << query.fieldByName(u"ID"_qs).asString(); });
        report.summary()->setBeforePrint(
            [&] { seen << u"fim "_qs + query.fieldByName(u"MATERIAL"_qs).asString(); });

        report::Document document(report);
        // Asking for the page count is what lays the report out; `seen` can only be compared after
        // it.
        QCOMPARE(document.pageCount(), 1);
        QCOMPARE(seen, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs,
                                    u"fim Porca"_qs}));
        // The pipeline is at its end while the query still stands on record 6, which is how the
        // summary event could read Porca.
        QVERIFY(pipeline.eof());
        QCOMPARE(query.recNo(), 6);
    }

    void subReportQueryReopenedForEveryRow() {
        db::Query orders(DatabaseName.toString());
        orders.setSql({u"SELECT ID FROM PEDIDO WHERE ID IN (1, 2, 4) ORDER BY ID"_qs});
        orders.open();
        db::Query lines(DatabaseName.toString());
        lines.setSql({u"SELECT SEQ, TEXTO FROM LINHA WHERE PEDIDO = :PEDIDO ORDER BY SEQ"_qs});
        // `lines` is still closed here; the band event below opens it before the sub-report needs
        // it.
        QueryPipeline ordersPipeline(u"BDEPipeline1"_qs, orders);
        QueryPipeline linesPipeline(u"BDEPipeline2"_qs, lines);

        report::Report report;
        report.setPipeline(&ordersPipeline);
        report::Band* detail = report.detail();
        detail->setHeight(10);
        // Order 1 has two lines of height 5, which alone take up the band's whole height of 10, so
        // the band has to be able to grow.
        detail->setStretch(true);
        detail->addDBText(u"pedido"_qs, u"ID"_qs, 0, 0, 20);
        report::SubReport* sub = detail->addSubReport(u"ppSubReport1"_qs, 20, 5, 150, 5);
        sub->report().setPipeline(&linesPipeline);
        sub->report().detail()->setHeight(5);
        sub->report().detail()->addDBText(u"texto"_qs, u"TEXTO"_qs, 0, 0, 60);
        int opened = 0;
        // This runs before the band prints, so the sub-report finds the lines of the order being
        // printed. The query is closed first because the new parameter value takes effect when it
        // is opened again.
        detail->setBeforePrint([&] {
            lines.close();
            lines.paramByName(u"PEDIDO"_qs).setAsInteger(orders.fieldByName(u"ID"_qs).asInteger());
            lines.open();
            ++opened;
        });

        report::Document document(report);
        // Order 2 opens an empty result, so its number is followed directly by that of order 4.
        QCOMPARE(allTexts(document), (QStringList{u"1"_qs, u"primeira de 1"_qs, u"segunda de 1"_qs,
                                                  u"2"_qs, u"4"_qs, u"única de 4"_qs}));
        // One opening for each of the three orders: the event must not fire twice for a row.
        QCOMPARE(opened, 3);
        QVERIFY2(m_reported.isEmpty(), qPrintable(m_reported.join(u'\n')));
    }

    void emptyResultPrintsNoDetail() {
        db::Query query(DatabaseName.toString());
        query.setSql({u"SELECT ID, MATERIAL FROM PEDIDO WHERE ID < 0"_qs});
        query.open();
        QueryPipeline pipeline(u"BDEPipeline1"_qs, query);
        report::Report report;
        report.setPipeline(&pipeline);
        report.title()->setHeight(5);
        report.title()->addLabel(u"titulo"_qs, u"Pedidos"_qs, 0, 0);
        report.detail()->setHeight(5);
        // The detail band has a field so that a band printed by mistake would show up in the
        // texts.
        report.detail()->addDBText(u"id"_qs, u"ID"_qs, 0, 0, 20);
        report::Document document(report);
        QCOMPARE(allTexts(document), QStringList{u"Pedidos"_qs});
        QVERIFY(pipeline.eof());
    }

    void failures_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing field") << u"NAO_EXISTE"_qs << true << u"NAO_EXISTE"_qs;
        // The field exists in this row, so the closed query is the only cause left.
        QTest::newRow("closed query") << u"ID"_qs << false << u"closed"_qs;
    }
    void failures() {
        QFETCH(QString, field);
        QFETCH(bool, open);
        QFETCH(QString, message);
        db::Query query(DatabaseName.toString());
        query.setSql({u"SELECT ID FROM PEDIDO"_qs});
        if (open)
            query.open();
        // A pipeline can be built on a closed query; the failure is expected later, when the pages
        // are asked for.
        QueryPipeline pipeline(u"BDEPipeline1"_qs, query);
        report::Report report;
        report.setPipeline(&pipeline);
        report.detail()->setHeight(5);
        report.detail()->addDBText(u"campo"_qs, field, 0, 0, 20);
        report::Document document(report);
        // Only this call is guarded, so the error has to come from the layout and not from
        // building the report. Without an exception the message is empty and the check below
        // fails.
        const QString error = errorOf([&] { document.pageCount(); });
        QVERIFY2(error.contains(message, Qt::CaseInsensitive), qPrintable(error));
        // The document remembers the failure after the exception has left it.
        QVERIFY(document.hasFailed());
    }

private:
    std::unique_ptr<TestData> m_data;
    QStringList m_reported;
};

QTEST_MAIN(tst_QueryPipeline)
#include "tst_querypipeline.moc"
