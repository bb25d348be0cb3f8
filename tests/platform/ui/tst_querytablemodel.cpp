// The rows of a query as a table model: fetching as the view asks, display texts, the
// current row both ways, check marks edited in the cache only, and a query that closes or
// goes away.

#include "GuardedBinding.h"
#include "Query.h"
#include "QueryTableModel.h"
#include "UiTestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives a query and its table model side by side: what one is told to do is checked on the other.
// init() attaches the model while the query is still closed, so a test can set the statement, the
// columns or the options before it opens; rows then reach the model through opening, fetchMore(),
// navigation or the reading of a cell. The table holds 1000 rows with IDs from 1, so zero-based
// row n of the model is record n + 1 of the query. One database serves the whole run, so what a
// test ticks has to stay out of the table.
class tst_QueryTableModel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each data row, so no fetched rows,
    // marks or counts carry over. Tests that declare their own columns have to switch the
    // automatic ones off again.
    void init() {
        query = std::make_unique<db::Query>(u"Data_Base"_s);
        query->setSql({u"SELECT ID, NOME, VALOR, DATA, SEL FROM ITEM ORDER BY ID"_s});
        model = std::make_unique<ui::QueryTableModel>();
        model->setAutomaticColumns(true);
        model->setQuery(query.get());
    }
    // The model goes first, while the query it points to still exists. The opposite order is a
    // case of its own, in closedOrDestroyedQueryLeavesItEmpty().
    void cleanup() {
        model.reset();
        query.reset();
    }

    void rowsComeAsTheViewAsks() {
        query->open();
        QCOMPARE(model->columnCount(), 5);
        const int first = model->rowCount();
        QVERIFY2(first > 0 && first < 1000, qPrintable(QString::number(first)));
        QVERIFY(model->canFetchMore(QModelIndex()));
        model->fetchMore(QModelIndex());
        QVERIFY(model->rowCount() > first);
        // Navigation by code fetches too, and the model takes those rows.
        query->setRecNo(700);
        QCOMPARE(model->rowCount(), 700);
        // Asking for the record count reads the result to its end. It has to come before the two
        // checks below, since it is what brings the remaining 300 rows into the model.
        QCOMPARE(query->recordCount(), 1000);
        QCOMPARE(model->rowCount(), 1000);
        QVERIFY(!model->canFetchMore(QModelIndex()));
    }

    void fetchAllLoadsTheWholeResultAtOpening() {
        // Set before the opening, because the opening is what loads the rows here: nothing in this
        // test calls fetchMore().
        model->setFetchAll(true);
        query->open();
        QCOMPARE(model->rowCount(), 1000);
    }

    void cellsShowDisplayTexts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        // The cells are those of row 2, the record with ID 3. Its VALOR is 3001.5: the pattern
        // groups the thousands and pads to three decimals, giving 3.001,500, while without a
        // pattern the number shows as 3001,5, neither grouped nor padded.
        QTest::newRow("integer") << 0 << QString() << u"3"_s << int(Qt::AlignRight);
        QTest::newRow("text") << 1 << QString() << u"ITEM 3"_s << int(Qt::AlignLeft);
        QTest::newRow("number with a pattern")
            << 2 << u"##,###,###0.000"_s << u"3.001,500"_s << int(Qt::AlignRight);
        QTest::newRow("number without a pattern")
            << 2 << QString() << u"3001,5"_s << int(Qt::AlignRight);
        QTest::newRow("date") << 3 << QString() << u"03/03/2025"_s << int(Qt::AlignLeft);
    }
    void cellsShowDisplayTexts() {
        QFETCH(int, column);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        query->open();
        // The format belongs to the query's field, not to the model, and is set after the opening;
        // the model has to pick it up when the cell is read.
        query->field(column).setDisplayFormat(format);
        const QModelIndex cell = model->index(2, column);
        QCOMPARE(cell.data().toString(), text);
        // The role may carry a vertical flag as well, so only the horizontal part is compared.
        QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, alignment);
    }

    void currentRowFollowsTheQueryBothWays() {
        query->open();
        // The spy starts after the opening, so only the two moves by next() are counted, one
        // signal for each.
        QSignalSpy moved(model.get(), &ui::QueryTableModel::currentRowChanged);
        query->next();
        query->next();
        QCOMPARE(model->currentRow(), 2);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(moved.last().at(0).toInt(), 2);
        // The other direction: zero-based row 9 becomes record 10, and the fields of the query
        // then read from that record.
        model->setCurrentRow(9);
        QCOMPARE(query->recNo(), 10);
        QCOMPARE(query->field(0).asInteger(), 10);
    }

    void checkMarksStayInTheCache() {
        std::vector<ui::ModelColumn> columns(1);
        // The only model column is bound to SEL, which is field 4 of the statement. That is why
        // the cell is (4, 0) in the model but valueAt(4, 4) in the query.
        columns[0].fieldName = u"sel"_s;
        columns[0].checkBox = true;
        columns[0].editable = true;
        model->setAutomaticColumns(false);
        model->setColumns(columns);
        query->open();
        const QModelIndex cell = model->index(4, 0);
        QVERIFY(cell.flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(model->setData(cell, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        // The mark is kept as the number 1 or 0, not as a check state. The SUM below runs as a
        // statement of its own on the table, so a mark that had been written there would make it
        // 1.
        QCOMPARE(query->valueAt(4, 4), QVariant(qint64(1)));
        QCOMPARE(database->scalar(u"SELECT SUM(SEL) FROM ITEM"_s).toInt(), 0);
        QVERIFY(model->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(query->valueAt(4, 4), QVariant(qint64(0)));
    }

    void readOnlyColumnsTakeNoCheckMarks() {
        // SEL is shown here by an automatic column, which is neither a check box nor editable:
        // setData() has to refuse it by returning false, not just leave the flag out.
        query->open();
        QVERIFY(!(model->index(0, 4).flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!model->setData(model->index(0, 4), Qt::Checked, Qt::CheckStateRole));
    }

    void automaticColumnsFollowEachStatement() {
        query->open();
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"NOME"_s);
        query->setSql({u"SELECT NOME AS \"Descrição\" FROM ITEM"_s});
        // Setting another statement on the open query is enough to empty the model; no close() is
        // needed. The columns are built anew at the next opening, going from five to one.
        QCOMPARE(model->rowCount(), 0);
        query->open();
        QCOMPARE(model->columnCount(), 1);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"Descrição"_s);
        QCOMPARE(model->index(0, 0).data().toString(), u"ITEM 1"_s);
    }

    void declaredColumnsBindByNameWithoutRegardToCase() {
        std::vector<ui::ModelColumn> columns(3);
        columns[0].fieldName = u"nome"_s;
        columns[0].title = u"Nome"_s;
        columns[0].titleSet = true;
        // A name the result lacks leaves the column in place with empty cells. The opening does
        // not fail, and the columns after it keep their positions.
        columns[1].fieldName = u"NO_SUCH_FIELD"_s;
        // Bound to no field at all, yet its colour still has to show.
        columns[2].color = QColor(185, 216, 249);
        model->setAutomaticColumns(false);
        model->setColumns(columns);
        query->open();
        QCOMPARE(model->index(0, 0).data().toString(), u"ITEM 1"_s);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"Nome"_s);
        QCOMPARE(model->index(0, 1).data().toString(), QString());
        QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(185, 216, 249));
    }

    void closedOrDestroyedQueryLeavesItEmpty() {
        query->open();
        QVERIFY(model->rowCount() > 0);
        query->close();
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(model->currentRow(), -1);
        query->open();
        // Destroyed while open: the model has to drop its rows and its pointer by itself.
        // cleanup() then finds the query already gone, which is harmless for a null unique_ptr.
        query.reset();
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!model->query());
    }

    void aFailingFetchIsReportedAndEndsTheRows() {
        QStringList reported;
        ui::setExceptionHandler([&](const Exception& e) { reported << e.message(); });
        // The fourth row fails to convert while it is fetched.
        query->setSql({u"SELECT DECODE(CASE WHEN ID = 4 THEN 'x' ELSE ID END, 1, 'um', 'outro') "
                       u"FROM ITEM ORDER BY ID"_s});
        query->open();
        // Removed before the first QCOMPARE, which returns from the function when it fails: the
        // handler holds a reference to the local list.
        ui::setExceptionHandler({});
        QCOMPARE(model->rowCount(), 3);
        // Compared without running the event loop: a failure during the opening is reported at
        // once, unlike one met while a cell is read. The three good rows stay, and canFetchMore()
        // turns false so that a view stops asking.
        QCOMPARE(reported, QStringList{u"ORA-01722: invalid number"_s});
        QVERIFY(!model->canFetchMore(QModelIndex()));
    }

    // Told the result's row count, the model has every row at once; reading a row fetches
    // the rows up to it (and a few more), not the whole result. Without a count the rows
    // come as they are fetched, as ever.
    void knownCountGivesEveryRowAndReadingFetches_data() {
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("toldBeforeOpening");
        // -1 stands for no count known; it is also what expectedRowCount() returns then.
        QTest::newRow("no count") << -1 << false;
        QTest::newRow("count told after the opening") << 1000 << false;
        QTest::newRow("count told before the opening") << 1000 << true;
    }
    void knownCountGivesEveryRowAndReadingFetches() {
        QFETCH(int, expected);
        QFETCH(bool, toldBeforeOpening);
        if (toldBeforeOpening)
            model->setExpectedRowCount(expected);
        query->open();
        if (!toldBeforeOpening)
            model->setExpectedRowCount(expected);
        QCOMPARE(model->expectedRowCount(), expected);
        const int fetched = query->fetchedCount();
        QVERIFY2(fetched < 1000, qPrintable(QString::number(fetched)));
        QCOMPARE(model->rowCount(), expected < 0 ? fetched : expected);
        if (expected >= 0) {
            // Row 899 lies beyond what the opening fetched, so reading it has to fetch at least
            // 900 rows, yet stop short of the whole result.
            QCOMPARE(model->index(899, 1).data().toString(), u"ITEM 900"_s);
            QVERIFY2(query->fetchedCount() >= 900 && query->fetchedCount() < 1000,
                     qPrintable(QString::number(query->fetchedCount())));
            // DATA moves on by one day per ID: ID 3 has 03/03/2025, and ID 900, 897 days later,
            // has 17/08/2027.
            QCOMPARE(model->index(899, 3).data().toString(), u"17/08/2027"_s);
        }
        // Without a count, row 999 is not in the model yet; the move has to fetch up to it all the
        // same. All three cases therefore end with 1000 rows.
        model->setCurrentRow(999);
        QCOMPARE(query->recNo(), 1000);
        QCOMPARE(query->field(1).asString(), u"ITEM 1000"_s);
        QCOMPARE(model->rowCount(), 1000);
    }

    // A count that misses the result (the rows changed between the count and the fetch):
    // further rows show as they come, missing ones go once the end is reached.
    void countThatMissesTheResultFollowsTheRows_data() {
        QTest::addColumn<int>("expected");
        QTest::newRow("result longer than told") << 600;
        QTest::newRow("result shorter than told") << 1500;
    }
    void countThatMissesTheResultFollowsTheRows() {
        QFETCH(int, expected);
        query->open();
        model->setExpectedRowCount(expected);
        QCOMPARE(model->rowCount(), expected);
        // Called for its fetching, not its text. With 600 told it reads the last row the model
        // shows; with 1500 told it asks for row 1499, past the end of the result.
        model->index(expected - 1, 1).data();
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        // Waits with the event loop running, since the row count may settle only there.
        QTRY_COMPARE(model->rowCount(), 1000);
        QCOMPARE(model->index(999, 1).data().toString(), u"ITEM 1000"_s);
    }

    void closingForgetsTheCount() {
        query->open();
        model->setExpectedRowCount(1000);
        query->close();
        // A count belongs to one result: closing resets it, while an opening keeps one told
        // beforehand.
        QCOMPARE(model->expectedRowCount(), -1);
        query->open();
        QCOMPARE(model->rowCount(), query->fetchedCount());
        QVERIFY(model->rowCount() < 1000);
        QVERIFY(model->canFetchMore(QModelIndex()));
    }

    // A row read while the view paints must not open the error dialog there: the failure
    // is reported from the event loop and the rows end where the result failed.
    void aFetchFailingWhileReadingIsReportedLater() {
        QStringList reported;
        ui::setExceptionHandler([&](const Exception& e) { reported << e.message(); });
        query->setSql({u"SELECT DECODE(CASE WHEN ID = 200 THEN 'x' ELSE ID END, 1, 'um', 'outro') "
                       u"FROM ITEM ORDER BY ID"_s});
        query->open();
        // Without this count, row 500 would not exist in the model and reading it could not start
        // the fetch that fails at ID 200.
        model->setExpectedRowCount(1000);
        QCOMPARE(model->index(500, 0).data().toString(), QString());
        QCOMPARE(reported, QStringList());
        QTRY_COMPARE(reported, QStringList{u"ORA-01722: invalid number"_s});
        QTRY_COMPARE(model->rowCount(), 199);
        ui::setExceptionHandler({});
    }

private:
    // Made once for the whole run and declared before the query and the model, so it is destroyed
    // after them.
    std::unique_ptr<UiTestDatabase> database = std::make_unique<UiTestDatabase>();
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::QueryTableModel> model;
};

QTEST_MAIN(tst_QueryTableModel)
#include "tst_querytablemodel.moc"
