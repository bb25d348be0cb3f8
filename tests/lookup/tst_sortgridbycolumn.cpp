// SortGridByColumn on a record grid over the demo ERP data: how the statement is split and
// rewritten (WHERE kept, ORDER BY replaced, the ASC and DESC markers), the bound values kept
// across the reopening, the hourglass taken back, "Erro no filtro!" with the statement from
// before the click, and a grid without a query.

#include "GuardedBinding.h"
#include "LookupTestDatabase.h"
#include "ModalDriver.h"
#include "Query.h"
#include "RecordGrid.h"
#include "SortGridByColumn.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Line break of the expected statements. query->text() joins the lines with it and adds one more
// at the end, so an appended clause starts on a line of its own.
const QString crlf = u"\r\n"_s;

} // namespace

// The database is shared by the whole run, while init() gives each test, and each data row, a new
// query and grid. The tests call SortGridByColumn directly with a column taken from the grid, then
// read the outcome from the query's statement, its rows and the cursor.
class tst_SortGridByColumn : public QObject {
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions, so none of them runs against a
    // database that did not come up.
    void initTestCase() { QVERIFY2(database.isValid(), qPrintable(database.failure())); }
    void init() {
        query = std::make_unique<db::Query>(u"Data_Base"_s);
        grid = std::make_unique<ui::RecordGrid>(u"DBGrid1"_s, nullptr);
        grid->setDataSet(query.get());
        reported.clear();
        // Collects what ui::guarded reports. The lambda holds this fixture, so cleanup() takes it
        // off again.
        ui::setExceptionHandler([this](const Exception& e) { reported << e.message(); });
    }
    void cleanup() {
        ui::setExceptionHandler({});
        grid.reset();
        query.reset();
        // Joined into one string, so that a mismatch prints the recorded failures themselves.
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
    }

    // Each row gives the statement's lines, the index of the clicked column and the whole
    // rewritten statement as one string. The new clauses come in lower case, each after one added
    // space, and the marker closes the text.
    void statementIsRewrittenAroundItsClauses_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        const QString select =
            u"SELECT CODIGO_ALMOXARIFADO \"Código\", NOME FROM KORVA_MAT.ALMOXARIFADO"_s;
        QTest::newRow("neither where nor order by: after the final line break")
            << QStringList{select} << 0
            << select + crlf + u" order by \"Código\" ASC /* ORDER ASC */"_s;
        QTest::newRow("where only: condition trimmed")
            << QStringList{select, u"WHERE  ATIVO = 1  "_s} << 1
            << select + crlf + u" where ATIVO = 1 order by \"NOME\" ASC /* ORDER ASC */"_s;
        QTest::newRow("order by only: replaced")
            << QStringList{select, u"ORDER BY NOME DESC"_s} << 0
            << select + crlf + u" order by \"Código\" ASC /* ORDER ASC */"_s;
        // The two spaces before Where stay with the text ahead of it and the rewrite adds one,
        // hence three before the new where. The line break inside the condition is kept, while the
        // break and spaces before Order By are trimmed.
        QTest::newRow("both, on several lines")
            << QStringList{select, u"  Where ATIVO = 1"_s, u"   AND NOME <> 'X'"_s,
                           u"  Order By 2"_s}
            << 1
            << select + crlf +
                   u"   where ATIVO = 1\r\n   AND NOME <> 'X' order by \"NOME\" ASC /* ORDER ASC */"_s;
        // The clause names just the clicked column, with no direction or marker. It is removed and
        // no new one is added, so the statement ends at its line break.
        QTest::newRow("order by exactly the quoted column: dropped")
            << QStringList{select, u"ORDER BY \"Código\""_s} << 0 << select + crlf;
        // The alias NOWHERE ends in WHERE, so a plain text search would cut the statement inside
        // the quotes.
        const QString aliased =
            u"SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"NOWHERE\" FROM KORVA_MAT.ALMOXARIFADO"_s;
        QTest::newRow("where inside a quoted name is no clause")
            << QStringList{aliased, u"WHERE ATIVO = 1"_s} << 0
            << aliased + crlf + u" where ATIVO = 1 order by \"Código\" ASC /* ORDER ASC */"_s;
        QTest::newRow("keywords inside literals and comments are no clauses")
            << QStringList{select + u" /* where, order by */"_s,
                           u"WHERE NOME <> 'where x order by y'"_s}
            << 1
            << select + u" /* where, order by */\r\n where NOME <> 'where x order by y' order by "
                        u"\"NOME\" ASC /* ORDER ASC */"_s;
        // The inner WHERE and ORDER BY come first in the text but stand inside parentheses. Only
        // the outer ORDER BY 2 may be replaced.
        const QString outer = u"SELECT A.* FROM (SELECT CODIGO_ALMOXARIFADO \"Código\", NOME FROM "
                              u"KORVA_MAT.ALMOXARIFADO WHERE ATIVO = 1 ORDER BY NOME) A"_s;
        QTest::newRow("a subquery's clauses stay in the subquery")
            << QStringList{outer, u"WHERE A.NOME <> 'X'"_s, u"ORDER BY 2"_s} << 0
            << outer + crlf + u" where A.NOME <> 'X' order by \"Código\" ASC /* ORDER ASC */"_s;
    }
    void statementIsRewrittenAroundItsClauses() {
        QFETCH(QStringList, lines);
        QFETCH(int, column);
        QFETCH(QString, expected);
        const modal::Guard noMessage;
        query->setSql(lines);
        query->open();
        SortGridByColumn(*grid, grid->column(column));
        // One list entry: the rewritten statement is set as a single string, with its line breaks
        // inside.
        QCOMPARE(query->sql(), QStringList{expected});
        QVERIFY(query->isActive());
        // Qt keeps override cursors on a stack, so null here means that each one pushed was also
        // popped.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Clicks on column 0 give ascending, descending, ascending. The click on column 1 starts
    // ascending, and the return to column 0 starts ascending again because the clause then names
    // another column.
    void clicksAlternateAndAnotherColumnRestartsAscending() {
        query->setSql(
            {u"SELECT CODIGO_ALMOXARIFADO \"Código\", NOME FROM KORVA_MAT.ALMOXARIFADO"_s});
        query->open();
        const QVariantList ascending =
            database.column(u"SELECT CODIGO_ALMOXARIFADO FROM KORVA_MAT.ALMOXARIFADO ORDER BY 1"_s);
        QVariantList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // The list for column 1 is empty because that click is checked by its clause alone, not by
        // its rows.
        const QList<std::pair<int, QVariantList>> clicks{
            {0, ascending}, {0, descending}, {0, ascending}, {1, {}}, {0, ascending}};
        for (const auto& [column, expected] : clicks) {
            SortGridByColumn(*grid, grid->column(column));
            const QString text = query->text();
            if (column == 1) {
                QVERIFY2(text.endsWith(u" order by \"NOME\" ASC /* ORDER ASC */\r\n"_s),
                         qPrintable(text));
                continue;
            }
            QCOMPARE(codes(), expected);
            // Exactly the clicked column: nothing else in the ORDER BY clause.
            const QString clause = text.mid(text.indexOf(u" order by "_s));
            // Either direction will do here, since the row order compared above already tells
            // which one applied.
            QVERIFY2(clause == u" order by \"Código\" ASC /* ORDER ASC */\r\n"_s ||
                         clause == u" order by \"Código\" DESC /* ORDER DESC */\r\n"_s,
                     qPrintable(clause));
        }
    }

    // Two clicks mean two rewrites and reopenings, and the parameters are set only once, before
    // the first. EMPRESA stands twice in the statement: 0 would compare the column with itself, 1
    // keeps the rows of company 1.
    void boundValuesSurviveTheReopening() {
        query->setSql(
            {u"SELECT NOTA_ENTRADA \"Nota\", DATA_EMISSAO \"Emissão\" FROM KORVA_MAT.NOTA_ENTRADA"_s,
             u"WHERE DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL"_s,
             u"AND CODIGO_EMPRESA = DECODE(:EMPRESA, 0, CODIGO_EMPRESA, :EMPRESA)"_s});
        const QDate day = ErpTestDatabase::referenceDay();
        query->paramByName(u"DATA_INICIAL"_s).setAsDateTime(day.addDays(-5).startOfDay());
        query->paramByName(u"DATA_FINAL"_s).setAsDateTime(day.startOfDay());
        query->paramByName(u"EMPRESA"_s).setAsFloat(1);
        query->open();
        const int rows = query->recordCount();
        // Without rows the later comparison of counts would prove nothing.
        QVERIFY(rows > 0);
        SortGridByColumn(*grid, grid->column(0));
        SortGridByColumn(*grid, grid->column(0));
        QCOMPARE(query->recordCount(), rows);
        QCOMPARE(query->paramByName(u"DATA_INICIAL"_s).value().toDateTime(),
                 day.addDays(-5).startOfDay());
        QCOMPARE(query->paramByName(u"EMPRESA"_s).value().toDouble(), 1.0);
        // DESC shows that the second click recognised the clause written by the first.
        QVERIFY(query->text().contains(u"DESC /* ORDER DESC */"_s));
    }

    void failingReopenShowsTheMessageAndRestoresTheStatement() {
        // A column of the grid that the statement lacks: sorting by it cannot open.
        const QStringList lines{u"SELECT CODIGO_ALMOXARIFADO \"Código\", NOME"_s,
                                u"FROM KORVA_MAT.ALMOXARIFADO ORDER BY 1"_s};
        query->setSql(lines);
        query->open();
        const ui::GridColumn missing = grid->addColumn(u"SEM_CAMPO"_s, u"Sem campo"_s, 60);
        query->setRecNo(3);
        QStringList messages;
        // Set up before the click, because the message box holds the call until it is closed.
        // Without the close() in here the test would hang.
        modal::whenShown([&](QWidget* box) {
            messages << modal::messageText(box);
            QVERIFY(!QApplication::overrideCursor() ||
                    QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            box->close();
        });
        // As a title click runs it: through the guarded binding.
        ui::guarded([&] { SortGridByColumn(*grid, missing); })();
        QCOMPARE(messages, QStringList{u"Erro no filtro!"_s});
        // The user has already seen the box, so the exception handler must not report the failure
        // a second time.
        QCOMPARE(reported, QStringList()); // the silent end
        // The original ORDER BY 1 is back, with the line break that text() puts after the last
        // line.
        QCOMPARE(query->text(), lines.join(crlf) + crlf);
        QVERIFY(query->isActive());
        // The grid must show the rows of the reopened query, not stay empty after the failed
        // attempt.
        QCOMPARE(grid->model()->rowCount(), query->fetchedCount());
        QVERIFY(grid->model()->rowCount() > 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The column is added by hand, as there is no query to supply one. The click must neither fail
    // nor leave a cursor behind.
    void gridWithoutAQueryIsLeftAlone() {
        grid->setDataSet(nullptr);
        grid->addColumn(u"NOME"_s, u"Nome"_s, 100);
        SortGridByColumn(*grid, grid->column(0));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!grid->dataSet());
    }

    // The doubled quotes in the alias stand for single ones in the name, so the field is called
    // Nome "x". The new clause has to double them again, or the quoted name would end too early.
    void columnNamesWithQuotesAreQuotedSafely() {
        query->setSql({u"SELECT NOME \"Nome \"\"x\"\"\" FROM KORVA_MAT.ALMOXARIFADO"_s});
        query->open();
        QCOMPARE(grid->column(0).fieldName(), u"Nome \"x\""_s);
        SortGridByColumn(*grid, grid->column(0));
        QVERIFY2(query->text().contains(u"order by \"Nome \"\"x\"\"\" ASC"_s),
                 qPrintable(query->text()));
        QVERIFY(query->isActive());
        QCOMPARE(reported, QStringList());
    }

private:
    // Walks the query itself from the first row, so it leaves the cursor past the last one.
    QVariantList codes() {
        QVariantList values;
        for (query->first(); !query->eof(); query->next())
            values << query->field(0).value();
        return values;
    }

    // Declared first and so destroyed last, after the grid and the query that use it.
    LookupTestDatabase database;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::RecordGrid> grid;
    QStringList reported;
};

// Creates the QApplication that the grid and the cursor checks need.
QTEST_MAIN(tst_SortGridByColumn)
#include "tst_sortgridbycolumn.moc"
