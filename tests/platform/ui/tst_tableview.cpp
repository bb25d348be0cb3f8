// The suite's table view: check marks edited in place into the query's cache, hidden
// columns, captions, row colours drawn by the custom-draw hook, the footer summary, and the
// focused row following the query.

#include "Fonts.h"
#include "ModalDriver.h"
#include "Query.h"
#include "QueryTableModel.h"
#include "TableView.h"
#include "UiTestDatabase.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// Tests the table view through the inner grid that it wraps: mouse and key events go to that grid,
// and the results are read from the view, the query's cache or painted pixels. init() gives the
// view four named columns without fields; a test calls bindColumns() to bind them, then opens the
// query, then shows the view if it clicks or looks at pixels. Columns and fields share one order
// (SEL, ID, NOME, VALOR), so the same index serves for both. Rows count from 0 and records from 1.
class tst_TableView : public QObject {
    Q_OBJECT

private slots:
    void init() {
        query = std::make_unique<db::Query>(u"Data_Base"_s);
        query->setSql({u"SELECT SEL, ID, NOME, VALOR FROM ITEM WHERE ID <= 30 ORDER BY ID"_s});
        view = std::make_unique<ui::TableView>(u"cxGrid1DBTableView1"_s, nullptr);
        view->setFont(ui::defaultScreenFont());
        view->resize(420, 300);
        auto check = view->addColumn(u"grdColunSelecionado"_s);
        // The first text is the field's value for a ticked box, the second for a cleared one.
        check.setCheckBox(u"1"_s, u"0"_s);
        check.setEditable(true);
        check.setWidth(41);
        // The numbers are part of the names only: Column2 to Column4 are the view's columns 1 to
        // 3.
        for (int c = 2; c <= 4; ++c)
            view->addColumn(u"cxGrid1DBTableView1Column%1"_s.arg(c));
        view->setDataSet(query.get());
    }
    void cleanup() {
        view.reset();
        query.reset();
    }

    void columnsAreBoundAtRunTimeAndCaptionedByTheirField() {
        bindColumns();
        query->open();
        // No caption was set, so the field's name stands in for it.
        QCOMPARE(view->column(2).caption(), u"NOME"_s);
        QCOMPARE(view->grid()->model()->headerData(2, Qt::Horizontal).toString(), u"NOME"_s);
        // An empty caption counts as one that was set: the header stays blank and does not fall
        // back to SEL.
        view->column(0).setCaption(QString());
        QCOMPARE(view->grid()->model()->headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(view->displayText(4, 1), u"5"_s);
        QCOMPARE(view->tableModel()->rowCount(), 30);
    }

    void hiddenColumnsStayHidden() {
        bindColumns();
        // Hidden before the opening, which sets up the columns of the result; neither that nor a
        // second opening may bring the column back.
        view->column(3).setVisible(false);
        query->open();
        showView();
        QVERIFY(view->grid()->isColumnHidden(3));
        QVERIFY(!view->column(3).isVisible());
        query->close();
        query->open();
        QVERIFY(view->grid()->isColumnHidden(3));
    }

    void clickTicksAndUnticksInTheCacheOnly() {
        bindColumns();
        query->open();
        showView();
        // One click does two things: it makes the row current and turns its mark over. The row
        // above is checked too, to show that only the clicked one changed.
        clickCell(2, 0);
        QCOMPARE(query->recNo(), 3);
        QCOMPARE(query->valueAt(2, 0), QVariant(qint64(1)));
        QCOMPARE(query->valueAt(1, 0), QVariant(qint64(0)));
        clickCell(2, 0);
        QCOMPARE(query->valueAt(2, 0), QVariant(qint64(0)));
        // The click ticks the box and Space then turns it over three times: 1, 0, 1, 0.
        clickCell(5, 0);
        QTest::keyClick(view->grid(), Qt::Key_Space);
        QTest::keyClick(view->grid(), Qt::Key_Space);
        QTest::keyClick(view->grid(), Qt::Key_Space);
        QCOMPARE(query->valueAt(5, 0), QVariant(qint64(0)));
        QCOMPARE(database.scalar(u"SELECT SUM(SEL) FROM ITEM"_s).toInt(), 0);
    }

    void readOnlyColumnsDoNotTick() {
        bindColumns();
        // The column is still a check box; only the editing is off, and that alone must stop the
        // click.
        view->column(0).setEditable(false);
        query->open();
        showView();
        clickCell(2, 0);
        QCOMPARE(query->valueAt(2, 0), QVariant(qint64(0)));
    }

    void customDrawColoursTheRows() {
        bindColumns();
        view->setCustomDrawCell([](ui::TableView& sender, ui::CustomDrawCell& cell) {
            // Tested first, so a focused row keeps its own colours whether its ID is even or odd.
            // The ID is read by the row being painted, not from the query's current record.
            if (cell.selected) {
                cell.textColor = Qt::white;
                cell.background = QColor(10, 36, 106);
            } else if (sender.displayText(cell.row, 1).toInt() % 2 == 0) {
                cell.background = QColor(255, 200, 200);
            }
        });
        query->open();
        showView();
        // Record 3 is row 2, which becomes the selected one. Row 1 holds ID 2, an even number, and
        // turns pink; row 0 holds ID 1, is left untouched by the hook and stays white.
        query->setRecNo(3);
        const QImage picture = view->grid()->viewport()->grab().toImage();
        auto colourAt = [&](int row) {
            const QRect cell = view->grid()->visualRect(view->grid()->model()->index(row, 2));
            // Taken two pixels inside the top right corner, clear of the grid line and of the
            // left-aligned text.
            return QColor(picture.pixel(cell.right() - 2, cell.top() + 2));
        };
        QCOMPARE(colourAt(2), QColor(10, 36, 106));
        QCOMPARE(colourAt(1), QColor(255, 200, 200));
        QCOMPARE(colourAt(0), QColor(Qt::white));
    }

    void footerSumsUpAllRows_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count with thousands")
            << int(ui::FooterSummary::Count) << u"Total:,0"_s << u"Total:1.000"_s;
        // VALOR is 1000.5 times the ID and the IDs 1 to 1000 add up to 500500, so the sum is
        // 500.750.250,00.
        QTest::newRow("sum") << int(ui::FooterSummary::Sum) << u",0.00"_s << u"500.750.250,00"_s;
    }
    void footerSumsUpAllRows() {
        QFETCH(int, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // Replaces the statement limited to 30 rows, so that the summary has to cover a result of
        // 1000.
        query->setSql({u"SELECT SEL, ID, NOME, VALOR FROM ITEM ORDER BY ID"_s});
        bindColumns();
        auto total = view->column(3);
        total.setFooterSummary(ui::FooterSummary(kind), pattern);
        total.setFooterAlignment(Qt::AlignCenter);
        view->setFooterVisible(true);
        query->open();
        QCOMPARE(view->footerText(3), expected);
        // A column without a summary has an empty footer text, even while the footer is shown.
        QCOMPARE(view->footerText(2), QString());
    }

    void focusedRowFollowsTheQuery() {
        bindColumns();
        query->open();
        showView();
        query->setRecNo(7);
        QCOMPARE(view->focusedRow(), 6);
        QCOMPARE(view->grid()->currentIndex().row(), 6);
        clickCell(9, 2);
        QCOMPARE(query->recNo(), 10);
    }

    void doubleClickIsTold() {
        bindColumns();
        query->open();
        showView();
        // The double click lands in the inner grid, but the signal is expected from the view
        // around it.
        QSignalSpy told(view.get(), &ui::TableView::dblClicked);
        QTest::mouseDClick(view->grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
        QCOMPARE(told.count(), 1);
    }

    void bestFitAndAutomaticWidths() {
        bindColumns();
        query->open();
        showView();
        view->applyBestFit();
        const QFontMetrics metrics(view->font());
        // Column 2 is NOME, and ITEM 30 is the text of its last row, so the fit has to allow for
        // it.
        QVERIFY(view->column(2).width() >= metrics.horizontalAdvance(u"ITEM 30"_s));
        view->setAutoWidth(true);
        const auto total = [&] {
            int sum = 0;
            for (int c = 0; c < view->columnCount(); ++c)
                sum += view->column(c).width();
            return sum;
        };
        // With automatic widths the columns together fill the viewport exactly. The sum is taken
        // anew at each try, as the widths may settle only once events have run.
        QTRY_COMPARE(total(), view->grid()->viewport()->width());
    }

    void picture() {
        bindColumns();
        view->column(0).setCaption(QString());
        view->column(1).setCaption(u"Código"_s);
        view->column(3).setFooterSummary(ui::FooterSummary::Count, u"Total:,0"_s);
        view->setFooterVisible(true);
        for (int c = 0; c < 4; ++c)
            view->column(c).setHeaderAlignment(Qt::AlignCenter);
        query->open();
        showView();
        // Ticks two boxes so that the picture shows both states; row 3 ends as the focused one.
        clickCell(1, 0);
        clickCell(3, 0);
        modal::savePicture(view.get(), u"table-view"_s);
    }

private:
    // Binds by field name while the query is still closed, in the order of the statement's fields.
    // The tests call it themselves because the columns start out unbound.
    void bindColumns() {
        const QStringList fields{u"SEL"_s, u"ID"_s, u"NOME"_s, u"VALOR"_s};
        for (int c = 0; c < 4; ++c)
            view->column(c).setFieldName(fields[c]);
    }
    void showView() {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // The positions come from the inner grid and refer to its viewport, where clickCell() sends
    // the mouse events. The cell has to be visible at that moment.
    QPoint cellCentre(int row, int column) const {
        return view->grid()->visualRect(view->grid()->model()->index(row, column)).center();
    }
    void clickCell(int row, int column) {
        QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }

    // Shared by all tests of the run, which is why ticks must remain in the query's cache: a
    // written one would spoil the SUM(SEL) check.
    UiTestDatabase database;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::TableView> view;
};

QTEST_MAIN(tst_TableView)
#include "tst_tableview.moc"
